// Drafts that an IMAP server does not take: a real Dovecot whose quota refuses them after the first
// few, and the same server behind a proxy that closes the connection in the middle of an APPEND.
// Every draft the store reports delivered is on the server, every other one has an error with the
// server's own answer, the server and the account.
#include "core/mail/ImapStore.h"

#include "support/CuttingImapProxy.h"
#include "support/Dovecot.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"
#include "support/Python.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::ImapStore;

// Drives ImapStore directly, with settings built in code, so no preferences file is involved. Each
// test compares two accounts of the same run: what appendDrafts() wrote into every draft, and how
// many files the server really holds.
class ImapDraftFailuresTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Dovecot::installed())
            GTEST_SKIP() << "dovecot is not installed (scripts/install-deps installs dovecot-imapd)";
        mailtest::makeMaildir(store);
    }

    static platform::MailAccountSettings account(quint16 port)
    {
        platform::MailAccountSettings settings;
        settings.name = "Work";
        settings.type = "IMAPAccount";
        settings.hostname = "127.0.0.1";
        settings.portNumber = port;
        settings.username = "tester";
        settings.passwordCommand = "/bin/echo " + Dovecot::password();
        return settings;
    }
    // Twenty drafts of about 1.5 KB each.
    static QList<ImapStore::Draft> drafts()
    {
        QList<ImapStore::Draft> made;
        for (int i = 0; i < 20; ++i) {
            QByteArray message = "From: me@example.org\r\nTo: r" + QByteArray::number(i) +
                "@example.org\r\nSubject: Draft " + QByteArray::number(i) + "\r\n\r\n";
            for (int line = 0; line < 20; ++line)
                message += "The text of the draft, line " + QByteArray::number(line) + ", long enough to weigh.\r\n";
            // Only the message is filled in, so whatever stands in delivered or error after the
            // call was put there by appendDrafts().
            made.append({message, {}, {}, {}});
        }
        return made;
    }
    // Counts on disk, independently of what the store reports. A Maildir message may be in new or
    // in cur, depending on whether a client has seen it yet.
    qsizetype draftsOnServer() const
    {
        return mailtest::filesIn(store + "/.Drafts/cur").size() + mailtest::filesIn(store + "/.Drafts/new").size();
    }

    QTemporaryDir folder;
    // Must stay below folder: members are initialised in the order of their declaration, and this
    // one reads the folder's path.
    const QString store = folder.filePath("Mail");
};

TEST_F(ImapDraftFailuresTest, AQuotaRefusesTheLaterDraftsWithTheServersReason)
{
    // The twenty drafts together are far larger than 8 KB, so the quota runs out partway. How many
    // fit is left open, and the checks after the loop ask for at least one delivered and one
    // refused.
    Dovecot dovecot(store, Dovecot::Options{.draftsMailbox = "Drafts", .quotaKilobytes = 8});
    ASSERT_TRUE(dovecot.running()) << dovecot.failure().toStdString();
    QList<ImapStore::Draft> appended = drafts();
    ImapStore(account(dovecot.port())).appendDrafts(appended);

    qsizetype delivered = 0;
    for (qsizetype i = 0; i < appended.size(); ++i) {
        SCOPED_TRACE(i);
        const ImapStore::Draft& draft = appended.at(i);
        // Delivered ones come first, each with the UID the server gave, then only refusals.
        EXPECT_NE(draft.delivered.isEmpty(), draft.error.isEmpty());
        if (!draft.delivered.isEmpty()) {
            // Holds only while no refusal has come before: if draft 3 were refused and draft 4
            // delivered, the count would be 3 and i would be 4.
            EXPECT_EQ(delivered++, i);
            // The mailbox is new, so its UIDs start at 1 and draft i gets i + 1.
            EXPECT_EQ(draft.delivered.toUInt(), uint(i + 1));
        } else {
            EXPECT_TRUE(draft.error.contains("NO [OVERQUOTA] Quota exceeded (mailbox for user is full)") &&
                        draft.error.contains(QStringLiteral("127.0.0.1:%1").arg(dovecot.port())) &&
                        draft.error.contains("\"Work\""))
                << draft.error.toStdString();
        }
    }
    EXPECT_GT(delivered, 0);
    EXPECT_LT(delivered, appended.size());
    EXPECT_EQ(draftsOnServer(), delivered);
}

TEST_F(ImapDraftFailuresTest, AConnectionClosedInTheMiddleOfAnAppendFailsThatDraftAndTheRest)
{
    Dovecot dovecot(store, Dovecot::Options{.draftsMailbox = "Drafts"});
    ASSERT_TRUE(dovecot.running()) << dovecot.failure().toStdString();
    // Counted from 1: with 5, the drafts at indexes 0 to 3 are delivered, those from index 4 on
    // fail, and four files remain on the server.
    const int cutDraft = 5;
    QProcess proxy;
    const quint16 port = startPythonServer(proxy, mailtest::cuttingImapProxy,
                                           {QString::number(dovecot.port()), QString::number(cutDraft)});
    ASSERT_NE(port, 0) << proxy.readAllStandardError().constData();

    QList<ImapStore::Draft> appended = drafts();
    // Connects to the proxy's port, not Dovecot's, so the errors below must name the proxy's.
    ImapStore(account(port)).appendDrafts(appended);
    ASSERT_TRUE(proxy.waitForFinished(10000));

    for (qsizetype i = 0; i < appended.size(); ++i) {
        SCOPED_TRACE(i);
        const ImapStore::Draft& draft = appended.at(i);
        if (i < cutDraft - 1) {
            EXPECT_FALSE(draft.delivered.isEmpty()) << draft.error.toStdString();
            EXPECT_TRUE(draft.error.isEmpty()) << draft.error.toStdString();
        } else {
            EXPECT_TRUE(draft.delivered.isEmpty()) << draft.delivered.toStdString();
            // Which of the three reasons appears depends on timing: the client may read the end of
            // the connection, or still be sending when the other side is gone.
            EXPECT_TRUE(
                QRegularExpression(QStringLiteral("\"Work\".*127\\.0\\.0\\.1:%1: (the server closed the connection|"
                                                  "Connection reset by peer|Broken pipe)")
                                       .arg(port))
                    .match(draft.error)
                    .hasMatch())
                << draft.error.toStdString();
        }
    }
    EXPECT_EQ(draftsOnServer(), cutDraft - 1);
}

} // namespace
