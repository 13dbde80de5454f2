// The creation loop that the window's command and quorvik-extract share, on real Maildir accounts:
// the drafts are read back by Python's email package. The recipient modes, the sender's full
// name, texts beyond ASCII, and a Mail that fails part way through.
#include "core/mailing/BatchCreation.h"

#include "core/mailing/BatchGrouping.h"
#include "support/Dovecot.h"
#include "support/FileSizeLimit.h"
#include "support/MailFailingAtCall.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using mailtest::byFirstAddress;
using mailtest::texts;
class BatchCreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString& store : {home, work, plain})
            mailtest::makeMaildir(store);
        QVariantMap homeAccount = mailtest::maildirAccount("Home", home, {"me@example.org"});
        homeAccount.insert("FullUserName", QString::fromUtf8("Jörg Müller"));
        QVariantMap workAccount = mailtest::maildirAccount("Work", work, {"boss@work.example"});
        workAccount.insert("FullUserName", "Dee \"D\" Miller, Jr.");
        mailtest::writeMailPreferences(
            {homeAccount, workAccount, mailtest::maildirAccount("Plain", plain, {"plain@example.org"})});
        message.subject = "News";
        message.content = "Hello,\nthe news.";
        message.sender = "me@example.org";
        message.toAddress = "list@example.org";
    }
    void TearDown() override
    {
        platform::MailApplication::setFactory({});
        QFile::remove(platform::mailPreferencesPath());
    }

    BatchCreationResult create(const QStringList& batches)
    {
        const auto mail =
            platform::MailApplication::applicationWithBundleIdentifier(platform::MailApplication::bundleIdentifier);
        return createBatchMessages(*mail, message, batches);
    }

    QTemporaryDir folder;
    const QString home = folder.filePath("home");
    const QString work = folder.filePath("work");
    const QString plain = folder.filePath("plain");
    BatchMessage message;
};

TEST_F(BatchCreationTest, OneDraftPerBatchWithTheBatchInTheChosenField)
{
    const QStringList list = mailtest::numberedAddresses(10);
    struct Case {
        const char* what;
        int mode;
        const char* batchField; // where the batch goes; null: nowhere
        QStringList to;         // the To field when the batch is elsewhere
    };
    const Case cases[] = {
        {"To: the To address is not used", int(RecipientMode::To), "To", {}},
        {"Cc", int(RecipientMode::Cc), "Cc", {"list@example.org"}},
        {"Bcc", int(RecipientMode::Bcc), "Bcc", {"list@example.org"}},
        {"any other tag gives no recipient", 0, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(home + "/.Drafts/cur").removeRecursively();
        QDir().mkpath(home + "/.Drafts/cur");
        message.recipientMode = c.mode;
        const BatchCreationResult result = create(groupedEmails(list, 3));
        EXPECT_EQ(result.created, 4);
        EXPECT_FALSE(result.failure);

        const QStringList paths = mailtest::draftsOnceThere(home, 4);
        ASSERT_EQ(paths.size(), 4);
        EXPECT_TRUE(mailtest::draftsIn(work).isEmpty());
        const QJsonArray drafts = mailtest::parsedAllByPython(paths);
        ASSERT_EQ(drafts.size(), 4);
        QStringList all;
        for (const QJsonObject& draft : byFirstAddress(drafts, c.batchField ? c.batchField : "To", list)) {
            EXPECT_EQ(draft["Subject"].toString(), "News");
            EXPECT_EQ(draft["body"].toString().trimmed(), "Hello,\nthe news.");
            for (const char* field : {"To", "Cc", "Bcc"}) {
                const QStringList got = texts(draft[field]);
                if (c.batchField && QLatin1String(field) == QLatin1String(c.batchField))
                    all += got;
                else if (QLatin1String(field) == QLatin1String("To"))
                    EXPECT_EQ(got, c.to);
                else
                    EXPECT_EQ(got, QStringList());
            }
        }
        EXPECT_EQ(all, c.batchField ? list : QStringList());
    }
}

TEST_F(BatchCreationTest, EachBatchIsOneDraftWithTheRestInTheLast)
{
    for (const auto& [count, drafts] :
         {std::pair{10, QList<qsizetype>{3, 3, 3, 1}}, std::pair{9, QList<qsizetype>{3, 3, 3}}}) {
        SCOPED_TRACE(count);
        QDir(home + "/.Drafts/cur").removeRecursively();
        QDir().mkpath(home + "/.Drafts/cur");
        const QStringList list = mailtest::numberedAddresses(count);
        EXPECT_EQ(create(groupedEmails(list, 3)).created, drafts.size());
        const QStringList paths = mailtest::draftsOnceThere(home, drafts.size());
        ASSERT_EQ(paths.size(), drafts.size());
        QList<qsizetype> sizes;
        for (const QJsonObject& draft : byFirstAddress(mailtest::parsedAllByPython(paths), "To", list))
            sizes.append(texts(draft["To"]).size());
        EXPECT_EQ(sizes, drafts);
    }
}

// What an IMAP client is shown of the Drafts mailbox: for each draft, whether the size the server
// gives is the size of the message it sends, and the message's Cc addresses.
const char* imapDrafts = R"(
import email, imaplib, json, sys
from email import policy
imap = imaplib.IMAP4('127.0.0.1', int(sys.argv[1]))
imap.login('tester', sys.argv[2])
typ, data = imap.select('Drafts', readonly=True)
drafts = []
if int(data[0]):
    typ, data = imap.fetch('1:*', '(RFC822.SIZE BODY.PEEK[])')
    for item in data:
        if isinstance(item, tuple):
            size = int(item[0].split(b'RFC822.SIZE ')[1].split()[0])
            m = email.message_from_bytes(item[1], policy=policy.default)
            cc = [a.username + '@' + a.domain for a in m['Cc'].addresses] if m['Cc'] else []
            drafts.append({'whole': size == len(item[1]), 'cc': cc, 'body': m.get_content()})
imap.logout()
print(json.dumps(drafts))
)";

TEST_F(BatchCreationTest, AnImapServerListsEveryDraftWholeRightAfterCreation)
{
    if (!Dovecot::installed())
        GTEST_SKIP() << "dovecot is not installed (scripts/install-deps installs dovecot-imapd)";
    Dovecot dovecot(home);
    ASSERT_TRUE(dovecot.running()) << dovecot.failure().toStdString();
    QStringList list = mailtest::numberedAddresses(68);
    list.insert(20, "a@b@x.org");
    list.insert(50, "a\\b@x.org");
    message.recipientMode = int(RecipientMode::Cc);

    const BatchCreationResult result = create(groupedEmails(list, 7));
    EXPECT_EQ(result.created, 10);
    ASSERT_EQ(mailtest::draftsOnceThere(home, 10).size(), 10);

    QProcess client;
    client.start("/usr/bin/python3", {"-c", imapDrafts, QString::number(dovecot.port()), Dovecot::password()});
    ASSERT_TRUE(client.waitForFinished(60000));
    const QJsonArray drafts = QJsonDocument::fromJson(client.readAllStandardOutput()).array();
    ASSERT_EQ(drafts.size(), 10) << client.readAllStandardError().constData();
    QStringList seen;
    for (const QJsonValue& draft : drafts) {
        EXPECT_TRUE(draft["whole"].toBool());
        EXPECT_EQ(draft["body"].toString().replace("\r\n", "\n").trimmed(), message.content);
        seen += texts(draft["cc"]);
    }
    std::sort(seen.begin(), seen.end());
    std::sort(list.begin(), list.end());
    EXPECT_EQ(seen, list);
}

TEST_F(BatchCreationTest, TextsBeyondAsciiAndAddressesSurviveWhole)
{
    message.subject = QString::fromUtf8("Grüße aus Köln – 日本語");
    message.content = QString::fromUtf8("Liebe Grüße,\r\nZoë\r\n");
    EXPECT_EQ(create({"o'neil@example.org,first.last+tag@example.org,"}).created, 1);
    const QStringList paths = mailtest::draftsOnceThere(home, 1);
    ASSERT_EQ(paths.size(), 1);
    const QJsonObject draft = mailtest::parsedByPython(paths[0]);
    EXPECT_EQ(draft["Subject"].toString(), message.subject);
    EXPECT_EQ(draft["body"].toString(), QString::fromUtf8("Liebe Grüße,\nZoë\n"));
    EXPECT_EQ(texts(draft["To"]), (QStringList{"o'neil@example.org", "first.last+tag@example.org"}));
}

TEST_F(BatchCreationTest, TheSenderCarriesItsAccountsFullName)
{
    struct Case {
        const char* sender;
        QString store;
        QString from;
        const char* account;
    };
    const Case cases[] = {
        {"me@example.org", home, QString::fromUtf8("Jörg Müller <me@example.org>"), "Home"},
        {"boss@work.example", work, "\"Dee \\\"D\\\" Miller, Jr.\" <boss@work.example>", "Work"},
        {"plain@example.org", plain, "plain@example.org", "Plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        message.sender = c.sender;
        EXPECT_EQ(create({"r1@example.org,"}).created, 1);
        const QStringList paths = mailtest::draftsOnceThere(c.store, 1);
        ASSERT_EQ(paths.size(), 1);
        EXPECT_EQ(mailtest::parsedByPython(paths[0])["From"].toString(), c.from);
        EXPECT_EQ(senderAccountName(c.sender), c.account);
    }
    EXPECT_EQ(senderAccountName("nobody@example.org"), "");
}

TEST_F(BatchCreationTest, NoBatchMakesNothing)
{
    const BatchCreationResult result = create({});
    EXPECT_EQ(result.created, 0);
    EXPECT_FALSE(result.failure);
    EXPECT_TRUE(mailtest::draftsOnceThere(home, 0).isEmpty());
}

TEST_F(BatchCreationTest, AFailingCallEndsTheLoopAndKeepsTheMessagesMadeBefore)
{
    // In the To mode each message takes three calls on Mail: make it, reach the outgoing
    // messages, make its recipient. Call 3k + 1 fails on making message k + 1, call 3k + 3 on its
    // recipient, when the message is half made: it is put away without a draft.
    struct Case {
        int failAt;
        qsizetype kept;
    };
    for (const Case c : {Case{1, 0}, Case{4, 1}, Case{10, 3}, Case{6, 1}, Case{15, 4}}) {
        SCOPED_TRACE(c.failAt);
        QDir(home + "/.Drafts/cur").removeRecursively();
        QDir().mkpath(home + "/.Drafts/cur");
        MailFailingAtCall mail(c.failAt);
        const BatchCreationResult result =
            createBatchMessages(mail, message, groupedEmails(mailtest::numberedAddresses(10), 2));
        EXPECT_EQ(result.created, c.kept);
        EXPECT_EQ(result.failure, QString("Mail stopped answering"));
        QList<qsizetype> rest;
        for (qsizetype batch = c.kept + 1; batch <= 5; ++batch)
            rest.append(batch);
        EXPECT_EQ(result.notCreated, rest);
        EXPECT_EQ(mailtest::draftsOnceThere(home, c.kept).size(), c.kept);
    }
}

TEST_F(BatchCreationTest, ADraftTheStoreDoesNotTakeIsNotCountedAndEndsTheLoop)
{
    // Four batches of three; the addresses of the last two batches are long, their drafts large.
    QStringList list = mailtest::numberedAddresses(6);
    for (int i = 0; i < 6; ++i)
        list.append(QStringLiteral("long%1@%2.example").arg(i).arg(QString(1500, 'x')));
    struct Case {
        const char* what;
        std::function<void()> prepare;
        rlim_t fileSizeLimit;
        qsizetype created;
        QList<qsizetype> notCreated;
        QString reason;
    };
    const Case cases[] = {
        {"the disk takes no more at the third draft", [] {}, 3000, 2, {3, 4}, "File too large"},
        {"the Drafts mailbox cannot be made",
         [this] {
             QDir(home + "/.Drafts").removeRecursively();
             QDir().mkpath(home + "/.Drafts");
             QFile(home + "/.Drafts/tmp").open(QIODevice::WriteOnly);
         },
         RLIM_INFINITY,
         0,
         {1, 2, 3, 4},
         home + "/.Drafts/tmp"},
        {"a recipient that is no address", [&list] { list[4] = "@x.org"; }, RLIM_INFINITY, 1, {2, 3, 4}, "\"@x.org\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(home).removeRecursively();
        mailtest::makeMaildir(home);
        c.prepare();
        const BatchCreationResult result =
            mailtest::withFileSizeLimit(c.fileSizeLimit, [&] { return create(groupedEmails(list, 3)); });
        EXPECT_EQ(result.created, c.created);
        EXPECT_EQ(result.notCreated, c.notCreated);
        ASSERT_TRUE(result.failure);
        EXPECT_TRUE(result.failure->contains(c.reason)) << result.failure->toStdString();
        EXPECT_EQ(mailtest::draftsIn(home).size(), c.created);
        // A draft that failed leaves nothing half-written behind.
        EXPECT_TRUE(mailtest::filesIn(home + "/.Drafts/tmp").isEmpty());
    }
}

TEST_F(BatchCreationTest, BatchNumbersReadAsRuns)
{
    EXPECT_EQ(batchRanges({}), "");
    EXPECT_EQ(batchRanges({7}), "7");
    EXPECT_EQ(batchRanges({3, 5, 11, 12, 13, 20}), QString::fromUtf8("3, 5, 11–13, 20"));
}

} // namespace
