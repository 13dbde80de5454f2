// quorvik-extract --send-drafts end to end, as a child process: drafts made by --drafts into a
// real Dovecot's Drafts mailbox, recorded in a work set, then sent through a real submission
// server (aiosmtpd with STARTTLS and a login). What arrives is read back from the server's
// Maildir: the envelope's recipients (X-RcptTo), the header, the text, the times of arrival.
#include "support/Dovecot.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"
#include "support/Python.h"
#include "support/QuorvikExtract.h"
#include "support/TlsCertificate.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include <signal.h>

namespace {

const QString smtpPassword = QStringLiteral("s3cret-submission");

// A draft replaced on the server as a mail client saves an edit: the new text appended under the
// same Message-ID, the old one expunged.
const char* editor = R"(
import email, imaplib, sys
from email import policy
port, password, subject, text = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
imap = imaplib.IMAP4('127.0.0.1', port)
imap.login('tester', password)
imap.select('Drafts')
typ, data = imap.search(None, 'SUBJECT', '"%s"' % subject)
number = data[0].split()[0]
typ, data = imap.fetch(number, '(BODY.PEEK[])')
m = email.message_from_bytes(data[0][1], policy=policy.SMTP)
m.set_content(text)
imap.append('Drafts', '(\\Draft \\Seen)', None, m.as_bytes())
imap.store(number, '+FLAGS', '\\Deleted')
imap.expunge()
imap.logout()
)";

// The messages of a mailbox over IMAP: each one's Message-ID, To, Cc, Bcc and body.
const char* lister = R"(
import email, imaplib, json, sys
from email import policy
port, password, mailbox = int(sys.argv[1]), sys.argv[2], sys.argv[3]
imap = imaplib.IMAP4('127.0.0.1', port)
imap.login('tester', password)
typ, data = imap.select('"%s"' % mailbox, readonly=True)
out = []
if typ == 'OK' and int(data[0]):
    typ, data = imap.fetch('1:*', '(FLAGS BODY.PEEK[])')
    for item in data:
        if isinstance(item, tuple):
            m = email.message_from_bytes(item[1], policy=policy.default)
            out.append({'id': m['Message-ID'], 'bcc': str(m['Bcc'] or ''), 'deleted': b'\\Deleted' in item[0]})
imap.logout()
print(json.dumps(out))
)";

class QuorvikExtractSendDrafts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Dovecot::installed())
            GTEST_SKIP() << "dovecot is not installed (scripts/install-deps installs dovecot-imapd)";
        certificate = TlsCertificate::make(folder.path());
        ASSERT_TRUE(certificate.valid());
        mailtest::makeMaildir(store);
        dovecot = std::make_unique<Dovecot>(store, Dovecot::Options{.draftsMailbox = "Drafts", .sentMailbox = "Sent"});
        ASSERT_TRUE(dovecot->running()) << dovecot->failure().toStdString();
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(folder.filePath("no-bus")));
    }
    void TearDown() override
    {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QFile::remove(platform::mailPreferencesPath());
    }

    // The submission server, refusing a recipient when one is given.
    std::unique_ptr<mailtest::SmtpServer> startSmtp(const QString& refused = {})
    {
        auto server = std::make_unique<mailtest::SmtpServer>(
            mailtest::SmtpServer::Submission{certificate.certificate, certificate.key, "sender", smtpPassword, refused},
            folder.filePath("received"));
        EXPECT_TRUE(server->listening());
        QVariantMap record{{"AccountName", "Work"},
                           {"AccountType", "IMAPAccount"},
                           {"EmailAddresses", QStringList{"me@work.test"}},
                           {"Hostname", "127.0.0.1"},
                           {"PortNumber", dovecot->port()},
                           {"Username", "tester"},
                           {"PasswordCommand", "/bin/echo " + Dovecot::password()},
                           {"SMTPHostname", "127.0.0.1"},
                           {"SMTPPortNumber", server->port()},
                           {"SMTPUsername", "sender"},
                           {"SMTPSSLEnabled", true},
                           {"CertificateFile", certificate.certificate},
                           {"SMTPPasswordCommand", "/bin/echo " + smtpPassword}};
        mailtest::writeMailPreferences({record});
        return server;
    }

    // Drafts of the addresses, two a batch in Bcc with a fixed To, recorded in the work set.
    void makeDrafts(const QStringList& addresses)
    {
        const QString message = writeFile(folder.filePath("message.txt"), "The news of the week.\n");
        const QString list = writeFile(folder.filePath("list.txt"), addresses.join(' ').toUtf8());
        const Outcome run =
            extract({"--batch", "2", "--drafts", "--mode", "bcc", "--to", "team@work.test", "--from", "me@work.test",
                     "--subject", "News", "--message", message, "--save-set", workSet, list});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }

    Outcome send(int rate) { return extract({"--send-drafts", workSet, "--rate", QString::number(rate)}); }

    QJsonArray mailbox(const QString& name) const
    {
        return QJsonDocument::fromJson(
                   runPython(lister, {}, {QString::number(dovecot->port()), Dovecot::password(), name}))
            .array();
    }
    // The envelope recipients of every message that arrived, one list a message, in arrival order.
    QList<QStringList> arrivals(const mailtest::SmtpServer& server) const
    {
        QStringList paths = server.received();
        std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
            return QFileInfo(a).lastModified() < QFileInfo(b).lastModified();
        });
        QList<QStringList> recipients;
        for (const QString& path : paths) {
            const QByteArray raw = mailtest::readFile(path);
            const qsizetype at = raw.indexOf("\nX-RcptTo: ");
            const QByteArray line = raw.mid(at + 11, raw.indexOf('\n', at + 1) - at - 11);
            QStringList list;
            for (const QByteArray& address : line.split(','))
                list.append(QString::fromUtf8(address.trimmed()));
            recipients.append(list);
        }
        return recipients;
    }
    // Every recipient that arrived, in order.
    QStringList allArrived(const mailtest::SmtpServer& server) const
    {
        QStringList all;
        for (const QStringList& list : arrivals(server))
            all += list;
        return all;
    }

    QTemporaryDir folder;
    const QString store = folder.filePath("Mail");
    const QString workSet = folder.filePath("mailing.qvdc");
    TlsCertificate certificate;
    std::unique_ptr<Dovecot> dovecot;
};

// The recipients every message must reach, with the fixed To of each: a1 a2 | a3 a4 | ...
QStringList expectedRecipients(const QStringList& addresses)
{
    QStringList expected;
    for (qsizetype i = 0; i < addresses.size(); i += 2)
        expected += QStringList{"team@work.test"} + addresses.mid(i, 2);
    return expected;
}

TEST_F(QuorvikExtractSendDrafts, SendsEachDraftAsItNowStandsWithoutBccThenFilesItInSent)
{
    const auto server = startSmtp();
    const QStringList addresses = mailtest::numberedAddresses(9, "x.test");
    makeDrafts(addresses);
    ASSERT_EQ(mailbox("Drafts").size(), 5);
    // One draft is edited on the server after it was made.
    runPython(editor, {}, {QString::number(dovecot->port()), Dovecot::password(), "News", "Edited by hand.\n"});

    const Outcome run = send(600);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out).count("\nsent ") + run.out.startsWith("sent "), 5) << run.out.constData();
    EXPECT_TRUE(run.err.contains("5 sent through 127.0.0.1:")) << run.err.constData();

    const QStringList received = server->received();
    ASSERT_EQ(received.size(), 5);
    QStringList arrived = allArrived(*server);
    QStringList expected = expectedRecipients(addresses);
    arrived.sort();
    expected.sort();
    EXPECT_EQ(arrived, expected);
    qsizetype edited = 0;
    for (const QJsonValue& value : mailtest::parsedAllByPython(received)) {
        const QJsonObject message = value.toObject();
        EXPECT_FALSE(mailtest::texts(message["headers"]).contains("Bcc"))
            << message["headers"].toString().toStdString();
        EXPECT_EQ(mailtest::texts(message["To"]), QStringList{"team@work.test"});
        edited += message["body"].toString() == "Edited by hand.\n";
    }
    EXPECT_EQ(edited, 1);

    // Sent holds the copies, with the Bcc the user wrote; Drafts holds nothing, not even marked.
    const QJsonArray sent = mailbox("Sent");
    EXPECT_EQ(sent.size(), 5);
    for (const QJsonValue& copy : sent)
        EXPECT_FALSE(copy.toObject()["bcc"].toString().isEmpty());
    EXPECT_TRUE(mailbox("Drafts").isEmpty());

    // Sent once, never again.
    const Outcome again = send(600);
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(server->received().size(), 5);
}

TEST_F(QuorvikExtractSendDrafts, KeepsTheRateByTheGapsBetweenMessages)
{
    const auto server = startSmtp();
    makeDrafts(mailtest::numberedAddresses(24, "x.test"));
    const Outcome run = send(600);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QList<qint64> times;
    for (const QString& path : server->received())
        times.append(QFileInfo(path).lastModified().toMSecsSinceEpoch());
    ASSERT_EQ(times.size(), 12);
    std::sort(times.begin(), times.end());
    QList<qint64> gaps;
    for (qsizetype i = 1; i < times.size(); ++i)
        gaps.append(times[i] - times[i - 1]);
    const double mean = double(times.last() - times.first()) / double(gaps.size());
    QStringList shown;
    for (const qint64 gap : gaps)
        shown.append(QString::number(gap));
    const std::string gapsShown = shown.join(" ms, ").toStdString();
    // 600 a minute is one every 100 ms, start to start; arrivals vary with each exchange's length.
    EXPECT_GE(*std::min_element(gaps.begin(), gaps.end()), 60) << gapsShown;
    EXPECT_GE(mean, 95) << gapsShown;
    EXPECT_LE(mean, 1000) << gapsShown;
}

TEST_F(QuorvikExtractSendDrafts, ARefusedRecipientStopsTheRunWithTheServersReason)
{
    const QStringList addresses = mailtest::numberedAddresses(6, "x.test");
    const auto server = startSmtp("r3@x.test");
    makeDrafts(addresses);
    const Outcome run = send(600);
    EXPECT_EQ(run.exitCode, 2);
    const QString err = QString::fromUtf8(run.err);
    for (const QString& part :
         {QStringLiteral("1 sent through 127.0.0.1:%1").arg(server->port()), QStringLiteral("The account \"Work\""),
          QStringLiteral("RCPT was answered 550"), QStringLiteral("Recipient address rejected")})
        EXPECT_TRUE(err.contains(part)) << err.toStdString() << " / " << part.toStdString();
    EXPECT_EQ(server->received().size(), 1);
    // The refused draft and the one after it stay in Drafts.
    EXPECT_EQ(mailbox("Drafts").size(), 2);
    EXPECT_EQ(mailbox("Sent").size(), 1);
}

TEST_F(QuorvikExtractSendDrafts, KilledMidRunThenResumedSendsEachMessageOnce)
{
    const auto server = startSmtp();
    const QStringList addresses = mailtest::numberedAddresses(10, "x.test");
    makeDrafts(addresses);
    QProcess tool;
    tool.start(QV_BIN "/quorvik-extract", {"--send-drafts", workSet, "--rate", "60"});
    ASSERT_TRUE(tool.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (server->received().size() < 2 && clock.elapsed() < 60000)
        QTest::qWait(20);
    ASSERT_EQ(server->received().size(), 2) << tool.readAllStandardError().constData();
    // Within the second between two messages: the second is logged, filed and removed by now.
    QTest::qWait(400);
    ::kill(pid_t(tool.processId()), SIGKILL);
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(server->received().size(), 2);

    const Outcome resumed = send(600);
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
    EXPECT_TRUE(resumed.err.contains("3 sent through")) << resumed.err.constData();
    QStringList arrived = allArrived(*server);
    QStringList expected = expectedRecipients(addresses);
    arrived.sort();
    expected.sort();
    EXPECT_EQ(arrived, expected);
    EXPECT_TRUE(mailbox("Drafts").isEmpty());
}

// A server without UIDPLUS and SPECIAL-USE, and without a Sent mailbox: the copies go to a Sent
// made for them, and the drafts sent stay marked \Deleted, since a plain EXPUNGE would also take
// the message the user had marked deleted in Drafts.
TEST_F(QuorvikExtractSendDrafts, WithoutUidplusTheDraftsStayMarkedAndNoOtherMessageGoes)
{
    dovecot.reset();
    dovecot = std::make_unique<Dovecot>(
        store, Dovecot::Options{.draftsMailbox = "Drafts", .capabilities = "IMAP4rev1 LITERAL+ IDLE NAMESPACE"});
    ASSERT_TRUE(dovecot->running()) << dovecot->failure().toStdString();
    const auto server = startSmtp();
    makeDrafts(mailtest::numberedAddresses(4, "x.test"));
    mailtest::deliver(store + "/.Drafts", "1700000001.M1P1.host", "DST",
                      "From: me@work.test\nTo: old@x.test\nMessage-ID: <old@host>\nSubject: Old\n\nold\n");

    const Outcome run = send(600);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(server->received().size(), 2);
    EXPECT_EQ(mailbox("Sent").size(), 2);
    const QJsonArray drafts = mailbox("Drafts");
    EXPECT_EQ(drafts.size(), 3);
    for (const QJsonValue& draft : drafts)
        EXPECT_TRUE(draft.toObject()["deleted"].toBool()) << draft.toObject()["id"].toString().toStdString();
    // Marked, they are not found again: a second run sends nothing.
    EXPECT_EQ(send(600).out, "");
    EXPECT_EQ(server->received().size(), 2);
}

// A quota that takes two drafts of three: the work set records the two saved, which can be sent.
// The mailbox being full, the copy of the first in Sent is refused: the run stops with the
// server's answer, and the next run goes on with the second, never the first again.
TEST_F(QuorvikExtractSendDrafts, TheDraftsSavedBeforeARefusalCanBeSentAndAFullSentStopsTheRun)
{
    dovecot.reset();
    dovecot = std::make_unique<Dovecot>(
        store, Dovecot::Options{.draftsMailbox = "Drafts", .quotaKilobytes = 9, .sentMailbox = "Sent"});
    ASSERT_TRUE(dovecot->running()) << dovecot->failure().toStdString();
    const auto server = startSmtp();
    const QString message = writeFile(folder.filePath("message.txt"), QByteArray(4000, 'x') + '\n');
    const QString list = writeFile(folder.filePath("list.txt"), "a1@x.test a2@x.test a3@x.test");
    const Outcome made = extract({"--batch", "1", "--drafts", "--mode", "to", "--from", "me@work.test", "--subject",
                                  "Big", "--message", message, "--save-set", workSet, list});
    ASSERT_EQ(made.exitCode, 2) << made.err.toStdString();
    ASSERT_TRUE(made.err.contains("2 of 3 drafts saved")) << made.err.constData();

    for (const QStringList& arrived : {QStringList{"a1@x.test"}, QStringList{"a1@x.test", "a2@x.test"}}) {
        const Outcome run = send(600);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains("1 sent through 127.0.0.1:")) << run.err.constData();
        EXPECT_TRUE(run.err.contains("of the account \"Work\" answered APPEND to Sent with NO [OVERQUOTA]"))
            << run.err.constData();
        EXPECT_EQ(allArrived(*server), arrived);
    }
}

TEST_F(QuorvikExtractSendDrafts, SendsNothingWithoutTheArgumentsItNeeds)
{
    const auto server = startSmtp();
    makeDrafts(mailtest::numberedAddresses(2, "x.test"));
    const std::pair<QStringList, QString> usages[] = {
        {{"--send-drafts", workSet}, "--send-drafts needs --rate N"},
        {{"--rate", "20"}, "--rate needs --send-drafts"},
        {{"--send-drafts", workSet, "--rate", "0"}, "--rate takes a whole number from 1 to 6000, not 0"},
        {{"--send-drafts", workSet, "--rate", "fast"}, "not fast"},
        {{"--send-drafts", workSet, "--rate", "20", "--batch", "2"}, "--send-drafts takes no other option"},
        {{"--send-drafts", workSet, "--rate", "20", "list.txt"}, "--send-drafts takes no other option and no input"},
        {{"--send-drafts"}, "--send-drafts needs a value"},
    };
    for (const auto& [arguments, reason] : usages) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome run = extract(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(run.err).section('\n', 0, 0).contains(reason)) << run.err.toStdString();
    }
    // A work set without drafts sends nothing either.
    const QString plain = folder.filePath("plain.qvdc");
    ASSERT_EQ(extract({"--save-set", plain, folder.filePath("list.txt")}).exitCode, 0);
    const Outcome none = extract({"--send-drafts", plain, "--rate", "20"});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.contains("records no drafts")) << none.err.constData();
    EXPECT_TRUE(server->received().isEmpty());
}

} // namespace
