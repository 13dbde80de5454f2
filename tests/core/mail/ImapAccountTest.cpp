// IMAP accounts against a real Dovecot on 127.0.0.1 that requires STARTTLS, with a self-signed
// certificate the account trusts through its CertificateFile and the password from a password
// command: the selection of flagged inbox messages leaves every flag as it was, drafts go whole
// to the Drafts mailbox with \Draft, and a refused login or certificate fails the call clearly.
#include "core/mail/MailApplication.h"

#include "BatchDraft.h"
#include "RefusedCall.h"
#include "support/Dovecot.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"
#include "support/TlsCertificate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::MailApplication;
using platform::MailOutgoingMessage;
using platform::MailRecipient;

// What an IMAP client over STARTTLS sees: the mailboxes with their attributes, and for one
// mailbox every message's flags and bytes.
const char* imapLook = R"(
import imaplib, json, ssl, sys
port, password, mailbox = int(sys.argv[1]), sys.argv[2], sys.argv[3]
imap = imaplib.IMAP4('127.0.0.1', port)
imap.starttls(ssl._create_unverified_context())
imap.login('tester', password)
typ, listed = imap.list()
out = {'mailboxes': [line.decode() for line in listed], 'messages': []}
typ, data = imap.select('"' + mailbox + '"', readonly=True)
if typ == 'OK' and int(data[0]):
    typ, data = imap.fetch('1:*', '(FLAGS BODY.PEEK[])')
    for item in data:
        if isinstance(item, tuple):
            flags = item[0].decode().split('FLAGS (')[1].split(')')[0]
            out['messages'].append({'flags': sorted(flags.split()), 'raw': item[1].decode('utf-8', 'replace')})
imap.logout()
print(json.dumps(out))
)";

// Each test gets its own temporary folder with a fresh certificate and an empty Maildir. A test
// starts a server on that Maildir, writes an account record with the server's port to the mail
// preferences, and then works through MailApplication. The port is known once the server exists,
// so the preferences come second. What happened is checked through look(), a separate client that
// shares no code with the one under test.
class ImapAccountTest : public ::testing::Test
{
protected:
    // A skip or a failed assertion here keeps the test body from running, but TearDown still runs.
    void SetUp() override
    {
        if (!Dovecot::installed())
            GTEST_SKIP() << "dovecot is not installed (scripts/install-deps installs dovecot-imapd)";
        certificate = TlsCertificate::make(folder.path());
        ASSERT_TRUE(certificate.valid()) << "openssl cannot make a certificate";
        store = folder.filePath("Mail");
        mailtest::makeMaildir(store);
    }
    // The path takes nothing from this fixture, so the file has to be removed by hand, while
    // QTemporaryDir deletes the folder itself. An account left behind would name a server that is
    // gone.
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }

    // Without TLS both certificate paths are passed empty. An empty draftsMailbox or separator
    // leaves that choice unset in the options.
    std::unique_ptr<Dovecot> startDovecot(const QString& draftsMailbox = {}, bool tls = true,
                                          const QString& separator = {}, const QStringList& mailboxes = {})
    {
        auto server = std::make_unique<Dovecot>(store,
                                                Dovecot::Options{tls ? certificate.certificate : QString(),
                                                                 tls ? certificate.key : QString(), draftsMailbox,
                                                                 separator, mailboxes});
        // ASSERT_TRUE returns without a value and so cannot be used in a function that returns
        // one. The caller therefore gets the object even when the server did not start, with the
        // failure already recorded.
        EXPECT_TRUE(server->running()) << server->failure().toStdString();
        return server;
    }
    // A record that fits the server from startDovecot() with its default arguments, with a test's
    // own keys laid over it. The password reaches the account as the output of a command, here
    // echo.
    QVariantMap account(quint16 port, const QVariantMap& changes = {}) const
    {
        const QVariantMap record{{"AccountName", "Work"},
                                 {"AccountType", "IMAPAccount"},
                                 {"EmailAddresses", QStringList{"me@example.org"}},
                                 {"Hostname", "127.0.0.1"},
                                 {"PortNumber", port},
                                 {"Username", "tester"},
                                 {"SSLEnabled", true},
                                 {"CertificateFile", certificate.certificate},
                                 {"PasswordCommand", "/bin/echo " + Dovecot::password()}};
        return mailtest::changed(record, changes);
    }
    // Looking must not alter what is compared: the script selects the mailbox read-only and
    // fetches with BODY.PEEK, so neither step sets \Seen. A mailbox that cannot be selected still
    // gives an object, with its "messages" empty. An empty object means that the script printed no
    // result, and its error output is then shown.
    QJsonObject look(quint16 port, const QString& mailbox) const
    {
        QProcess python;
        python.start("/usr/bin/python3", {"-c", imapLook, QString::number(port), Dovecot::password(), mailbox});
        python.waitForFinished(60000);
        const QJsonObject seen = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        EXPECT_FALSE(seen.isEmpty()) << python.readAllStandardError().constData();
        return seen;
    }
    // Makes a visible draft as batch creation does and lets the event loop write it.
    static std::shared_ptr<MailOutgoingMessage> makeDraft(const QStringList& recipients)
    {
        // The subject is not ASCII on purpose, so that a test can see whether the header was
        // encoded. The draft is written during the 50 ms wait, before this returns.
        return mailtest::makeBatchDraft("Grüße", "The whole text.\n", "Me <me@example.org>", recipients, 50);
    }

    // Outlives the servers, which are local variables of the test bodies and are destroyed before
    // the fixture and this folder.
    QTemporaryDir folder;
    TlsCertificate certificate;
    QString store;
};

// The sender is repeated in the text, so a body matched to the wrong message shows up when content
// and sender are compared.
QByteArray message(const QString& from)
{
    return "From: " + from.toUtf8() + "\nTo: me@example.org\nSubject: hello\n\nText from " + from.toUtf8() + "\n";
}

// A message whose text is read part by part: its structure, then the text part, not the attachment.
QByteArray multipartMessage(const QString& from)
{
    return "From: " + from.toUtf8() +
        "\nTo: me@example.org\nSubject: parts\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
        "--b\nContent-Type: text/plain; charset=utf-8\n\nText from " +
        from.toUtf8() +
        "\n\n--b\nContent-Type: application/octet-stream\nContent-Disposition: attachment; filename=a.bin\n"
        "Content-Transfer-Encoding: base64\n\n" +
        QByteArray("not text, not fetched").toBase64() + "\n--b--\n";
}

TEST_F(ImapAccountTest, SelectionIsTheFlaggedInboxMessagesAndChangesNoFlag)
{
    // The letters are Maildir flags: F is flagged, S seen, T trashed, which IMAP shows as
    // \Flagged, \Seen and \Deleted. Of the seven messages, five carry F, and the one that is also
    // deleted must stay out, which leaves four.
    mailtest::deliver(store, "1700000001.M1P1.host", "F", message("first@example.org"));
    mailtest::deliver(store, "1700000002.M1P1.host", "S", message("seen@example.org"));
    mailtest::deliver(store, "1700000003.M1P1.host", "FS", message("second@example.org"));
    mailtest::deliver(store, "1700000004.M1P1.host", "FT", message("deleted@example.org"));
    mailtest::deliver(store, "1700000005.M1P1.host", "", message("plain@example.org"));
    mailtest::deliver(store, "1700000006.M1P1.host", "F", message("third@example.org"));
    mailtest::deliver(store, "1700000007.M1P1.host", "F", multipartMessage("fourth@example.org"));
    const auto dovecot = startDovecot();
    mailtest::writeMailPreferences({account(dovecot->port())});
    // The state to compare with, taken before the selection touches the mailbox. All seven
    // messages must be in it, or the comparison at the end would prove less.
    const QJsonArray before = look(dovecot->port(), "INBOX")["messages"].toArray();
    ASSERT_EQ(before.size(), 7);

    const auto selection = MailApplication::applicationWithBundleIdentifier("com.apple.Mail")->selection();
    QStringList senders;
    // Reading the content is part of the test: an IMAP server sets \Seen when a body is fetched
    // without PEEK, so the second look has to come after this loop.
    for (const auto& selected : selection) {
        senders.append(selected->sender());
        EXPECT_EQ(selected->content(), "Text from " + selected->sender() + "\n");
    }
    EXPECT_EQ(senders,
              (QStringList{"first@example.org", "second@example.org", "third@example.org", "fourth@example.org"}));
    // No \Seen on the unread ones, whether read whole, by header fields or part by part; nothing
    // else changed either.
    const QJsonArray after = look(dovecot->port(), "INBOX")["messages"].toArray();
    // The loop indexes both arrays by the size of one, so the sizes must agree first.
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].toObject(), before[i].toObject()) << "message " << i;
}

// Every case starts from an empty store, makes one draft through the application and then looks
// for it under the name the server uses. The cases differ in who names the mailbox (server,
// account key or neither) and in whether its parent levels exist.
TEST_F(ImapAccountTest, DraftsGoWholeToTheDraftsMailboxWithTheDraftFlag)
{
    struct Case {
        const char* what;
        QString specialUse;      // the mailbox the server marks \Drafts
        QVariant draftsMailbox;  // the account's DraftsMailbox key
        QString expected;        // where the draft lands, as the server names it
        QString separator{};     // the server's hierarchy separator ("." when empty)
        QStringList mailboxes{}; // made before the server starts
    };
    // The key separates levels with "/" and is plain Unicode, while the server's name has its own
    // separator and modified UTF-7. "Archiv/Entwürfe 2026" thus becomes "Archiv.Entw&APw-rfe 2026"
    // on a server with ".": the ü is U+00FC, whose 16 bits are APw in base64, set between "&" and
    // "-".
    const Case cases[] = {
        {"the server's \\Drafts mailbox wins over the key", "Brouillons", "Other", "Brouillons"},
        {"the key names it when the server does not", {}, "Pending", "Pending"},
        {"\"Drafts\" without either, made when missing", {}, {}, "Drafts"},
        {"a \\Drafts mailbox under a parent that cannot be selected",
         "[Gmail]/Drafts",
         "Other",
         "[Gmail]/Drafts",
         "/",
         {"[Gmail]/Sent Mail"}},
        {"a nested key made level by level with the server's \".\"",
         {},
         "Archiv/Entwürfe 2026",
         "Archiv.Entw&APw-rfe 2026",
         "."},
        {"a nested key under an existing level with \"/\"",
         {},
         "Archiv/Entwürfe 2026",
         "Archiv/Entw&APw-rfe 2026",
         "/",
         {"Archiv"}},
    };
    const QStringList recipients = mailtest::numberedAddresses(40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A mailbox left by the case before would hide a failure to create one, and its draft
        // would be counted too. That case's server has already gone out of scope, so the store is
        // not emptied under it.
        QDir(store).removeRecursively();
        mailtest::makeMaildir(store);
        const auto dovecot = startDovecot(c.specialUse, true, c.separator, c.mailboxes);
        mailtest::writeMailPreferences({account(dovecot->port(), {{"DraftsMailbox", c.draftsMailbox}})});
        makeDraft(recipients);

        // The script sends the name as it is given, without encoding it, which is why the expected
        // names are written in the server's form.
        const QJsonObject seen = look(dovecot->port(), c.expected);
        const QJsonArray drafts = seen["messages"].toArray();
        ASSERT_EQ(drafts.size(), 1) << QJsonDocument(seen).toJson().constData() << dovecot->failure().toStdString();
        EXPECT_TRUE(drafts[0].toObject()["flags"].toArray().contains(QStringLiteral("\\Draft")));
        const QString raw = drafts[0].toObject()["raw"].toString();
        // "=?" opens an encoded word, the form a header needs for the non-ASCII "Grüße".
        EXPECT_TRUE(raw.contains("Subject: =?")) << raw.toStdString();
        // The first and the last of the forty addresses together with the body show that the draft
        // was not written halfway through the adding of recipients.
        EXPECT_TRUE(raw.contains("r1@example.org") && raw.contains("r40@example.org") &&
                    raw.contains("The whole text."))
            << raw.toStdString();
        // No other mailbox was made for it.
        const QString mailboxes = QJsonDocument(seen["mailboxes"].toArray()).toJson();
        for (const char* other : {"\"Other\"", "\"Drafts\"", "\"Pending\""}) {
            if (c.expected != QString(other).remove('"')) {
                EXPECT_FALSE(mailboxes.contains(other)) << mailboxes.toStdString();
            }
        }
        // No mailbox with a separator at its end.
        for (const QJsonValue& listed : seen["mailboxes"].toArray()) {
            // The closing quote is optional because a server may list a name bare or quoted:
            // Archiv/ and "Archiv/" both match, while "Archiv/Entw&APw-rfe 2026" does not.
            EXPECT_FALSE(QRegularExpression(R"([./]"?$)").match(listed.toString()).hasMatch())
                << listed.toString().toStdString();
        }
    }
}

// A message on an IMAP server cannot be edited, so a changed draft is appended anew and its
// predecessor marked \Deleted. The test follows one message through three states: written,
// changed, sent.
TEST_F(ImapAccountTest, ADraftChangedLaterOrSentLeavesTheEarlierOneMarkedDeleted)
{
    const auto dovecot = startDovecot("Drafts");
    mailtest::SmtpServer smtp(folder.filePath("received"));
    ASSERT_TRUE(smtp.listening());
    mailtest::writeMailPreferences(
        {account(dovecot->port(), {{"SMTPHostname", "127.0.0.1"}, {"SMTPPortNumber", smtp.port()}})});
    const auto message = makeDraft({"r1@example.org"});
    const auto mail = MailApplication::applicationWithBundleIdentifier("com.apple.Mail");
    // Changes the message after its first version is already on the server. The wait that follows
    // lets the event loop write the second one, without which the look below would find a single
    // draft.
    message->toRecipients().add(mail->make<MailRecipient>("to recipient", {{"address", "r2@example.org"}}));
    QTest::qWait(50);

    const auto deleted = [](const QJsonValue& draft) {
        return draft.toObject()["flags"].toArray().contains(QStringLiteral("\\Deleted"));
    };
    QJsonArray drafts = look(dovecot->port(), "Drafts")["messages"].toArray();
    // Both versions are still listed, since marking a message \Deleted does not remove it until
    // the mailbox is expunged. The older one comes first.
    ASSERT_EQ(drafts.size(), 2);
    EXPECT_TRUE(deleted(drafts[0]));
    EXPECT_FALSE(deleted(drafts[1]));
    const QString raw = drafts[1].toObject()["raw"].toString();
    EXPECT_TRUE(raw.contains("r1@example.org") && raw.contains("r2@example.org")) << raw.toStdString();

    message->send();
    EXPECT_EQ(smtp.received().size(), 1);
    drafts = look(dovecot->port(), "Drafts")["messages"].toArray();
    // Still two: sending neither adds a third draft nor expunges the earlier ones, it marks the
    // last version deleted as well.
    ASSERT_EQ(drafts.size(), 2);
    EXPECT_TRUE(deleted(drafts[1]));
}

TEST_F(ImapAccountTest, ARefusedLoginOrCertificateFailsTheCallAndWritesNoDraft)
{
    const QString wrong = "not-the-password-42";
    // Each row departs from a working setup in one place: in the account record or, in the third
    // row, in the server, which is started without a certificate. The strings at the end of a row
    // are parts of the expected error.
    const mailtest::RefusedConnection cases[] = {
        {"a wrong password",
         {{"PasswordCommand", "/bin/echo " + wrong}},
         true,
         {"127.0.0.1", "refused the login", "tester", "Authentication failed"}},
        {"a certificate the account does not trust",
         {{"CertificateFile", QVariant()}},
         true,
         {"certificate of 127.0.0.1 is not trusted", "issuer"}},
        {"a server without STARTTLS when TLS is asked for", {}, false, {"127.0.0.1", "does not offer STARTTLS"}},
        {"a login without TLS to another machine",
         {{"SSLEnabled", false}, {"Hostname", "imap.example.org"}},
         true,
         {"imap.example.org", "unencrypted"}},
        {"a password command that fails",
         {{"PasswordCommand", "/bin/false"}},
         true,
         {"password command", "Work", "exit status 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(store).removeRecursively();
        mailtest::makeMaildir(store);
        const auto dovecot = startDovecot("Drafts", c.tls);
        mailtest::writeMailPreferences({account(dovecot->port(), c.changes)});
        mailtest::expectRefused(c, [] { makeDraft({"someone@example.org"}); }, {wrong, Dovecot::password()});
        // Gives a write that was put off to the event loop the time to happen, so that the empty
        // folders below mean something.
        QTest::qWait(50);
        // Looks at the files instead of calling look(), whose script needs STARTTLS and would fail
        // on the server that does not offer it. Both folders are checked because a Maildir message
        // may lie in either.
        EXPECT_TRUE(mailtest::filesIn(store + "/.Drafts/cur").isEmpty());
        EXPECT_TRUE(mailtest::filesIn(store + "/.Drafts/new").isEmpty());
    }
}

} // namespace
