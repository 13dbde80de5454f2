// Outgoing messages made by scripting-class name: visible ones land as drafts in the Drafts
// mailbox of the sender's account, read back by Python's email package; send() delivers to a
// real SMTP server on 127.0.0.1 or through a sendmail program.
#include "core/mail/MailApplication.h"

#include "support/MailFixtures.h"
#include "support/PrintQString.h"
#include "support/Python.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using platform::MailApplication;
using platform::MailOutgoingMessage;
using platform::MailRecipient;
using platform::MailScriptingError;

using mailtest::texts;

// Fixture with two Maildir accounts in one temporary folder, so the folder a draft's file lands in
// tells which account got it. GoogleTest constructs a new fixture object for each test, which
// gives each one its own folder and its own application object.
class OutgoingMessageTest : public ::testing::Test
{
protected:
    // Runs after the members are constructed, so the application object already exists when the
    // preferences are written. Several tests overwrite the preferences again later, so they count
    // on Mail taking its accounts from the file after this point and not once at construction.
    void SetUp() override
    {
        mailtest::makeMaildir(first());
        mailtest::makeMaildir(second());
        mailtest::writeMailPreferences({mailtest::maildirAccount("First", first(), {"first@example.org"}),
                                        mailtest::maildirAccount("Second", second(), {"second@example.org"})});
    }
    // The preferences path comes from the platform code and not from folder, so the temporary
    // folder's own cleanup is not relied on to remove the file.
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }

    QString first() const { return folder.filePath("first"); }
    QString second() const { return folder.filePath("second"); }
    // The drafts of the store once the event loop has had its turn, at whose end changes are written.
    static QStringList drafts(const QString& store)
    {
        // Without this turn the listing would show the folder as it was before pending changes
        // were written. A test that must see the unwritten state calls filesIn directly instead.
        QCoreApplication::processEvents();
        // A missing .Drafts folder has to count as no drafts: some tests delete the folder and
        // then expect a size of 0.
        return mailtest::filesIn(store + "/.Drafts/cur");
    }
    // Runs the event loop through drafts() and parses the single file found.
    QJsonObject onlyDraft(const QString& store)
    {
        const QStringList saved = drafts(store);
        // EXPECT and not ASSERT, because ASSERT macros return void and this method returns a
        // value. Execution therefore goes on with a wrong count, and value(0) yields an empty
        // string for an empty list where operator[] would be out of range.
        EXPECT_EQ(saved.size(), 1);
        return mailtest::parsedByPython(store + "/.Drafts/cur/" + saved.value(0));
    }

    // The steps every caller takes: make, add to Mail, sender, visibility.
    std::shared_ptr<MailOutgoingMessage> makeMessage(const QString& subject, const QString& content,
                                                     const QString& sender, bool visible)
    {
        auto message =
            mail->make<MailOutgoingMessage>("outgoing message", {{"subject", subject}, {"content", content}});
        // Joining the outgoing messages is a precondition of send(), which throws for a message
        // that was only made.
        mail->outgoingMessages().add(message);
        message->setSender(sender);
        message->setVisible(visible);
        return message;
    }
    // The first account alone, sending through an SMTP server on 127.0.0.1.
    void sendThroughSmtp(quint16 port)
    {
        // Replaces the preferences from SetUp as a whole, so the Second account is gone
        // afterwards. Call it before making the message that is to be sent.
        QVariantMap smtp = mailtest::maildirAccount("First", first(), {"first@example.org"});
        smtp.insert("SMTPHostname", "127.0.0.1");
        smtp.insert("SMTPPortNumber", port);
        mailtest::writeMailPreferences({smtp});
    }
    // The C++ type is the same for to, cc and bcc; only the class name tells them apart, and a
    // list refuses a recipient of another kind when it is added. The address may be a whole batch
    // separated by commas, which is passed on unsplit.
    std::shared_ptr<MailRecipient> recipient(const QString& scriptingClass, const QString& address)
    {
        return mail->make<MailRecipient>(scriptingClass, {{"address", address}});
    }

    // Declared before mail so that it is destroyed after it: members go in reverse order, and an
    // application object writes waiting drafts when it is released, for which the folder must
    // still exist.
    QTemporaryDir folder;
    std::shared_ptr<MailApplication> mail = MailApplication::applicationWithBundleIdentifier("com.apple.Mail");
};

TEST_F(OutgoingMessageTest, AVisibleMessageIsADraftInItsSendersAccountWithEachAddressOfABatch)
{
    auto message = makeMessage("Grüße & news", "Line one\rLine two, café\r", "second@example.org", true);
    // Three addresses in one recipient object. The comma at the end must not produce a fourth,
    // empty one, and the comparison of the whole To list below would show it.
    message->toRecipients().add(recipient("to recipient", "x@example.org,y@example.org,Zoë Doe <z@example.org>,"));
    message->ccRecipients().add(recipient("cc recipient", "c@example.org,"));
    message->bccRecipients().add(recipient("bcc recipient", "h1@example.org,h2@example.org,"));

    // Written once the calls were over: one draft, flagged as a draft, in the sender's account.
    EXPECT_TRUE(drafts(first()).isEmpty());
    const QStringList saved = drafts(second());
    // ASSERT, since the lines below index saved[0].
    ASSERT_EQ(saved.size(), 1);
    // In a Maildir file name ":2," introduces the flags, listed in ASCII order: D for draft, then
    // S for seen.
    EXPECT_TRUE(saved[0].endsWith(":2,DS"));

    const QJsonObject draft = mailtest::parsedByPython(second() + "/.Drafts/cur/" + saved[0]);
    EXPECT_EQ(draft["Subject"].toString(), "Grüße & news");
    EXPECT_EQ(draft["From"].toString(), "second@example.org");
    EXPECT_EQ(texts(draft["To"]), (QStringList{"x@example.org", "y@example.org", "z@example.org"}));
    EXPECT_EQ(texts(draft["Cc"]), QStringList{"c@example.org"});
    EXPECT_EQ(texts(draft["Bcc"]), (QStringList{"h1@example.org", "h2@example.org"}));
    // Scripts end lines with a carriage return alone; each of the two in the content has to come
    // back as a line feed.
    EXPECT_EQ(draft["body"].toString(), "Line one\nLine two, café\n");
    EXPECT_FALSE(draft["Date"].toString().isEmpty());
    EXPECT_FALSE(draft["Message-ID"].toString().isEmpty());
}

TEST_F(OutgoingMessageTest, WhereTheDraftGoes)
{
    struct Case {
        const char* what;
        QString sender;
        bool visible;
        int inFirst;
        int inSecond;
    };
    const Case cases[] = {
        {"visible, no recipient yet", "second@example.org", true, 0, 1},
        {"sender of no account: the first enabled one", "stranger@example.net", true, 1, 0},
        {"letter case aside", "SECOND@example.org", true, 0, 1},
        {"with a display name", "Me <second@example.org>", true, 0, 1},
        {"not visible", "second@example.org", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture, so the draft of the case before would otherwise be counted
        // again.
        QDir(first() + "/.Drafts").removeRecursively();
        QDir(second() + "/.Drafts").removeRecursively();
        makeMessage("s", "b", c.sender, c.visible);
        EXPECT_EQ(drafts(first()).size(), c.inFirst);
        EXPECT_EQ(drafts(second()).size(), c.inSecond);
    }
}

TEST_F(OutgoingMessageTest, ANewSenderMovesTheDraftToItsAccount)
{
    auto message = makeMessage("s", "b", "first@example.org", true);
    // This check also runs the event loop, so the draft really is on disk in the first account
    // before the sender changes. Without it only the final sender's draft might be written, and no
    // move would be tested.
    ASSERT_EQ(drafts(first()).size(), 1);
    message->setSender("second@example.org");
    EXPECT_TRUE(drafts(first()).isEmpty());
    EXPECT_EQ(drafts(second()).size(), 1);
}

TEST_F(OutgoingMessageTest, LineBreaksInTypedTextCannotAddAHeader)
{
    // Goes into the subject, the body, the sender's display name, a recipient's address and a
    // recipient's name, so each way typed text enters the message is tried with the same breaks.
    const QString injected = "\r\nBcc: evil@example.net\r\nX-Injected: yes";
    auto message = makeMessage("Hello" + injected, "Body" + injected, "Me" + injected + " <first@example.org>", true);
    message->toRecipients().add(recipient("to recipient", "x@example.org" + injected + ","));
    message->ccRecipients().add(recipient("cc recipient", "Name" + injected + " <c@example.org>,"));

    const QJsonObject draft = mailtest::parsedByPython(first() + "/.Drafts/cur/" + drafts(first()).value(0));
    // Comparing the complete list of header names catches any extra one, whatever it is called.
    // Sorting keeps the order of headers in the file out of the test.
    QStringList headers = texts(draft["headers"]);
    headers.sort(Qt::CaseInsensitive);
    EXPECT_EQ(headers,
              (QStringList{"Cc", "Content-Transfer-Encoding", "Content-Type", "Date", "From", "Message-Id",
                           "Mime-Version", "Subject", "To"}));
    // Each CR LF pair turns into a single space, so the text survives but stays within one header.
    EXPECT_EQ(draft["Subject"].toString(), "Hello Bcc: evil@example.net X-Injected: yes");
    // The name now holds colons and an at sign, which an address phrase may only contain inside
    // quotes.
    EXPECT_EQ(draft["From"].toString(), "\"Me Bcc: evil@example.net X-Injected: yes\" <first@example.org>");
    // In the body the same breaks are ordinary line ends, so the would-be header appears as a line
    // of text.
    EXPECT_TRUE(draft["body"].toString().startsWith("Body\nBcc: evil@example.net\n"));
}

TEST_F(OutgoingMessageTest, SubjectsAndNamesReadBackAsTyped)
{
    // A name goes in as part of the sender and is read back from the From header; an empty name
    // stands for a sender given as a bare address.
    struct Case {
        const char* what;
        QString subject;
        QString name;
        QString expectedSubject;
        QString expectedName;
    };
    // Longer than the 78 characters recommended for a header line and with its first non-ASCII
    // word some way in, so plain text, a fold and encoded words meet in one header. The space at
    // the fold must be neither lost nor doubled.
    const QString longSubject =
        "Einladung zum Sommerfest der Abteilung für Qualitätssicherung und Öffentlichkeitsarbeit am "
        "Freitag, dem 3. Juli, im Großen Saal";
    // The NUL is joined in as QChar(0) because a string literal converted to QString would end
    // there. In that case "Sub", NUL, "ject" reads back as "Subject", and the form feed before the
    // TAB goes while the TAB stays. In the case of the quoted name, the outer quotes and the
    // backslashes are syntax and do not belong to the name read back.
    const Case cases[] = {
        {"plain", "Hello there", "Ann Smith", "Hello there", "Ann Smith"},
        {"non-ASCII", "Grüße aus Köln", "Zoë Doe", "Grüße aus Köln", "Zoë Doe"},
        {"folded before an encoded word", longSubject, "", longSubject, ""},
        // Readers fold runs of spaces in a name, never in a subject.
        {"spaces beside encoded words", " ff' _;Mc  öü '€ ", "a  ü ", " ff' _;Mc  öü '€ ", "a ü"},
        {"encoded-word look-alike", "=?utf-8?q?x?= is text", "=?utf-8?q?y?=", "=?utf-8?q?x?= is text", "=?utf-8?q?y?="},
        {"specials in a name", "s", "\"Doe, John (work) \\\"JD\\\"\"", "s", "Doe, John (work) \"JD\""},
        {"control characters dropped, TAB kept", QString("Sub") + QChar(0) + "ject\v with\f\tcontrols\x7f",
         QString("An") + QChar(0) + "n\vSm\fith", "Subject with\tcontrols", "AnnSmith"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(first() + "/.Drafts").removeRecursively();
        const QString sender = c.name.isEmpty() ? QString("first@example.org") : c.name + " <first@example.org>";
        makeMessage(c.subject, "b", sender, true);
        const QString path = first() + "/.Drafts/cur/" + drafts(first()).value(0);
        const QJsonObject draft = mailtest::parsedByPython(path);
        EXPECT_EQ(draft["Subject"].toString(), c.expectedSubject);
        EXPECT_EQ(draft["FromName"].toString(), c.expectedName);
        // The raw bytes are checked as well, because a parser may tidy up what it reads and so
        // hide how the header was written.
        const QByteArray raw = mailtest::readFile(path);
        const QByteArray header = raw.left(raw.indexOf("\n\n"));
        // A sender without a name is the bare address; no control character reaches the header.
        if (c.name.isEmpty()) {
            // The line feed put in front lets the pattern match even if From is the very first
            // header, and the one at its end rules out anything after the address.
            EXPECT_TRUE(("\n" + header).contains("\nFrom: first@example.org\n")) << header.constData();
        }
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 there,
        // below 0x20, and count as a control character.
        EXPECT_FALSE(std::any_of(header.begin(), header.end(), [](char b) {
            return (quint8(b) < 0x20 && b != '\n' && b != '\t') || b == 0x7f;
        })) << header.constData();
    }
}

TEST_F(OutgoingMessageTest, EveryAddressOfABatchReachesTheDraftAsItsRecipient)
{
    // Addresses the scanner accepts, beside ordinary ones: each is written as a quoted addr-spec,
    // the UTF-8 ones as they are.
    const QStringList batch = {"a1@example.org",         "a@b@x.org",
                               "a2@example.org",         "a\\b@x.org",
                               "jörg@müller.de",         "a3@example.org",
                               "a.b+tag@example.org",    "x(y)@example.org",
                               "a..b@example.org",       ".lead@example.org",
                               "semi;colon@example.org", "a4@example.org",
                               "o'neil@example.org",     "sq[u]are@example.org",
                               "a5@example.org",         "日本@例え.jp",
                               "a6@example.org"};
    auto message = makeMessage("s", "b", "first@example.org", true);
    message->toRecipients().add(recipient("to recipient", batch.join(',') + ','));
    message->ccRecipients().add(recipient("cc recipient", "\"q u\"@x.org,Quoted Name <\"a@b\"@x.org>,"));

    const QJsonObject draft = onlyDraft(first());
    // Compares the whole list, so a dropped, split or reordered address fails. The ordinary
    // addresses in between show whether an unusual one damages its neighbours.
    EXPECT_EQ(texts(draft["ToAddresses"]), batch);
    EXPECT_EQ(texts(draft["CcAddresses"]), (QStringList{"q u@x.org", "a@b@x.org"}));
}

TEST_F(OutgoingMessageTest, ASenderThatIsNotOneAddressIsRefused)
{
    auto message = makeMessage("s", "b", "first@example.org", true);
    // Covers two addresses with a comma, two with only a space, no address at all, an address
    // followed by a line break and more text, and empty angle brackets.
    for (const QString& sender :
         {QString("me@example.org, you@example.org"), QString("me@example.org you@example.org"), QString("Me"),
          QString("first@example.org\r\nBcc: evil@example.net"), QString("<>")}) {
        SCOPED_TRACE(sender.toStdString());
        EXPECT_THROW(message->setSender(sender), MailScriptingError);
        // A refused call must leave the message as it was, with the sender set before.
        EXPECT_EQ(message->sender(), "first@example.org");
    }
    // One address, with the comma a batch text ends in, is one sender.
    message->setSender("Me <second@example.org>,");
    EXPECT_EQ(onlyDraft(second())["From"].toString(), "Me <second@example.org>");
}

TEST_F(OutgoingMessageTest, RewritesKeepDateAndMessageIdAndNeverChangeADeliveredFile)
{
    auto message = makeMessage("s", "b", "first@example.org", true);
    message->toRecipients().add(recipient("to recipient", "a@example.org,"));
    // Forces the first version onto disk; otherwise both recipients could end up in a single write
    // and nothing would be rewritten.
    const QStringList before = drafts(first());
    ASSERT_EQ(before.size(), 1);
    const QJsonObject earlier = mailtest::parsedByPython(first() + "/.Drafts/cur/" + before[0]);
    // The Date header counts whole seconds, so waiting over one second makes a rewrite that took
    // the current time show up as a different Date.
    QTest::qWait(1100);
    message->toRecipients().add(recipient("to recipient", "b@example.org,"));
    const QStringList after = drafts(first());
    ASSERT_EQ(after.size(), 1);
    // A changed draft is a new file under a new name that replaces the old one, not an edit of the
    // old file in place.
    EXPECT_NE(after[0], before[0]);
    const QJsonObject later = mailtest::parsedByPython(first() + "/.Drafts/cur/" + after[0]);
    EXPECT_EQ(texts(later["To"]), (QStringList{"a@example.org", "b@example.org"}));
    EXPECT_EQ(later["Date"].toString(), earlier["Date"].toString());
    EXPECT_EQ(later["Message-ID"].toString(), earlier["Message-ID"].toString());
}

TEST_F(OutgoingMessageTest, ADraftWaitingForTheEventLoopIsWrittenWhenMailOrTheMessageIsReleased)
{
    // Listed with filesIn throughout this test: drafts() would run the event loop and write the
    // draft before the release under test.
    const QString cur = first() + "/.Drafts/cur";
    // Mail's application object goes first: it writes its messages' drafts.
    auto message = makeMessage("s", "b", "first@example.org", true);
    message->toRecipients().add(recipient("to recipient", "a@example.org,"));
    // Made now because recipient() goes through mail, which is null after the reset below.
    const auto later = recipient("to recipient", "b@example.org,");
    EXPECT_TRUE(mailtest::filesIn(cur).isEmpty());
    // The test still holds the message, so this write comes from the application's release and not
    // from the message's own.
    mail.reset();
    ASSERT_EQ(mailtest::filesIn(cur).size(), 1);
    EXPECT_EQ(texts(mailtest::parsedByPython(cur + "/" + mailtest::filesIn(cur)[0])["To"]),
              QStringList{"a@example.org"});

    // A message released before the event loop runs writes its own draft, replacing the earlier one.
    message->toRecipients().add(later);
    // The change made after the application went is still pending here. A count of 1 afterwards
    // shows that the file with one recipient was replaced and not joined by a second.
    message.reset();
    ASSERT_EQ(mailtest::filesIn(cur).size(), 1);
    EXPECT_EQ(texts(mailtest::parsedByPython(cur + "/" + mailtest::filesIn(cur)[0])["To"]),
              (QStringList{"a@example.org", "b@example.org"}));
}

TEST_F(OutgoingMessageTest, SendDeliversToAnSmtpServerWithBccOnlyInTheEnvelope)
{
    mailtest::SmtpServer server(folder.filePath("received"));
    ASSERT_TRUE(server.listening());
    // The port is known only once the server listens, so the preferences are written after that
    // and before the message is made.
    sendThroughSmtp(server.port());

    auto message = makeMessage("Report", "Text\rof the report\r", "first@example.org", true);
    message->toRecipients().add(recipient("to recipient", "support@example.org"));
    message->bccRecipients().add(recipient("bcc recipient", "hidden@example.org,"));
    // Puts the draft on disk first, so that the empty folder at the end shows send() removed it
    // and not that it was never written.
    ASSERT_EQ(drafts(first()).size(), 1);
    message->send();

    const QStringList received = server.received();
    ASSERT_EQ(received.size(), 1);
    const QJsonObject delivered = mailtest::parsedByPython(received[0]);
    EXPECT_EQ(delivered["Subject"].toString(), "Report");
    EXPECT_EQ(delivered["From"].toString(), "first@example.org");
    EXPECT_EQ(texts(delivered["To"]), QStringList{"support@example.org"});
    EXPECT_TRUE(texts(delivered["Bcc"]).isEmpty());
    EXPECT_TRUE(delivered["body"].toString().startsWith("Text\nof the report\n"));
    const QByteArray raw = mailtest::readFile(received[0]);
    // The server notes the envelope's recipients in X-RcptTo. The hidden address has to appear
    // here, although the message itself carries no Bcc header.
    EXPECT_TRUE(raw.contains("X-RcptTo: support@example.org, hidden@example.org")) << raw.constData();
    // Sent, it is no longer a draft.
    EXPECT_TRUE(drafts(first()).isEmpty());
}

TEST_F(OutgoingMessageTest, AServerOfferingSmtpUtf8GetsTheMessageAsBuilt)
{
    mailtest::SmtpServer server(folder.filePath("received"), {"--smtputf8"});
    ASSERT_TRUE(server.listening());
    sendThroughSmtp(server.port());

    // Not visible, so there is no draft: sending does not depend on one.
    auto message = makeMessage("Grüße aus Köln", "Hallo", "Jörg Müller <first@example.org>", false);
    message->toRecipients().add(recipient("to recipient", "jörg@müller.de,plain@example.org,"));
    message->send();

    const QStringList received = server.received();
    ASSERT_EQ(received.size(), 1);
    const QByteArray raw = mailtest::readFile(received[0]);
    // The subject stays in encoded words even though this server takes raw UTF-8, so the message
    // goes out in the form it was built in.
    EXPECT_TRUE(raw.contains("\nSubject: =?utf-8?")) << raw.constData();
    const QJsonObject delivered = mailtest::parsedByPython(received[0]);
    EXPECT_EQ(delivered["Subject"].toString(), "Grüße aus Köln");
    EXPECT_EQ(delivered["FromName"].toString(), "Jörg Müller");
    EXPECT_EQ(texts(delivered["ToAddresses"]), (QStringList{"jörg@müller.de", "plain@example.org"}));
    // The envelope's recipients, as the server noted them (in an encoded word of its own).
    const qsizetype rcpt = raw.indexOf("X-RcptTo: =?utf-8?b?");
    // ASSERT, because the offset below is counted from rcpt and would point at unrelated bytes if
    // it were -1.
    ASSERT_GE(rcpt, 0) << raw.constData();
    const qsizetype start = rcpt + qstrlen("X-RcptTo: =?utf-8?b?");
    // Decodes the base64 between the encoded word's prefix and its closing "?=".
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(raw.mid(start, raw.indexOf("?=", start) - start))),
              "jörg@müller.de, plain@example.org");
}

TEST_F(OutgoingMessageTest, AServerWithoutSmtpUtf8RefusesOnlyMessagesToUtf8Addresses)
{
    mailtest::SmtpServer server(folder.filePath("received"));
    ASSERT_TRUE(server.listening());
    sendThroughSmtp(server.port());

    auto message = makeMessage("Grüße", "Hallo", "first@example.org", false);
    // Non-ASCII on both sides of the at sign. The subject is non-ASCII too, but that can travel in
    // encoded words, so the address is what calls for the extension.
    message->toRecipients().add(recipient("to recipient", "jörg@müller.de,"));
    try {
        message->send();
        ADD_FAILURE() << "sent";
    } catch (const MailScriptingError& error) {
        EXPECT_TRUE(error.reason().contains("SMTPUTF8")) << error.reason().toStdString();
    }
    // The refusal must come before any message is handed over.
    EXPECT_TRUE(server.received().isEmpty());
}

// Peers that never finish: a sendmail program that sleeps, SMTP servers that send a byte at a
// time, one endless reply line, or continuation lines as fast as they can to the greeting or to
// EHLO. Each send ends by its deadline, the endless replies by their size cap, with an error.
TEST_F(OutgoingMessageTest, AStalledTransportFailsByItsDeadline)
{
    // The script expects client, the accepted connection, to be there already. A byte every 0.1
    // seconds keeps a timeout on silence from running out, so only a deadline over the whole
    // exchange ends the trickles: the 20 bytes of the greeting line take about 2 seconds, and its
    // hyphen announces yet another line. The mode flood matches no branch and falls through to the
    // end, a reply line without a line end. A closed connection raises OSError, which ends the
    // script.
    static const char* peer = R"(
import sys, time
mode = sys.argv[1]
def trickle(line):
    while True:
        for b in line:
            client.send(bytes([b]))
            time.sleep(0.1)
def endless(line):
    while True:
        client.sendall(line * 4096)
try:
    if mode == 'trickle-greeting':
        trickle(b'220-still greeting\r\n')
    if mode == 'endless-greeting':
        endless(b'220-hello\r\n')
    client.sendall(b'220 ready\r\n')
    client.recv(1000)
    if mode == 'trickle-reply':
        trickle(b'250-still answering\r\n')
    if mode == 'endless-reply':
        endless(b'250-hello\r\n')
    client.sendall(b'250-')
    while True:
        client.sendall(b'x' * 65536)
except OSError:
    pass
)";
    const QString sleeper = folder.filePath("sleeping-sendmail");
    // The shell writes its own process id, and exec then keeps that id for sleep, so the file
    // names the very process that has to be gone at the end.
    mailtest::writeFile(sleeper,
                        "#!/bin/sh\necho $$ > '" + folder.filePath("sendmail.pid").toUtf8() + "'\nexec sleep 120\n");
    // Without the execute permission the program could not be started, and the case would fail for
    // that reason instead of by its deadline.
    QFile::setPermissions(sleeper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Short limits keep the six modes quick. Both keys are removed at the end because QSettings
    // outlasts the fixture and would affect later tests.
    QSettings().setValue("mailCommandTimeout", 1);
    QSettings().setValue("mailMessageTimeout", 3);

    for (const char* mode :
         {"sendmail", "trickle-greeting", "trickle-reply", "flood", "endless-greeting", "endless-reply"}) {
        SCOPED_TRACE(mode);
        QVariantMap account = mailtest::maildirAccount("First", first(), {"first@example.org"});
        QProcess server;
        // Wrapped in QByteArray to compare the text; comparing two const char pointers would
        // compare addresses.
        if (QByteArray(mode) == "sendmail") {
            account.insert("SendmailPath", sleeper);
        } else {
            const quint16 port = startPythonServer(server, peer, {mode});
            ASSERT_NE(port, 0);
            account.insert("SMTPHostname", "127.0.0.1");
            account.insert("SMTPPortNumber", port);
        }
        mailtest::writeMailPreferences({account});
        auto message = makeMessage("s", "b", "first@example.org", false);
        message->toRecipients().add(recipient("to recipient", "a@example.org"));
        QElapsedTimer clock;
        clock.start();
        try {
            message->send();
            ADD_FAILURE() << "sent";
        } catch (const MailScriptingError& failure) {
            // Only the endless modes must give the size cap as the reason, along with the server's
            // address; for the others an error of this type in time is enough.
            if (QByteArray(mode).startsWith("endless")) {
                EXPECT_TRUE(failure.reason().contains("512 lines") && failure.reason().contains("127.0.0.1"))
                    << failure.reason().toStdString();
            }
        }
        // Well before the peer would end by itself.
        EXPECT_LT(clock.elapsed(), 30000);
        // In the sendmail mode this process was not started, and both calls then do nothing.
        server.kill();
        server.waitForFinished();
    }
    // The sendmail program that outlived its deadline is gone.
    const pid_t pid = mailtest::readFile(folder.filePath("sendmail.pid")).trimmed().toInt();
    // Guards the next line: an unreadable id becomes 0, and kill(0, 0) addresses the test's own
    // process group, which exists.
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process can be signalled; a nonzero
    // result is expected because it no longer exists.
    EXPECT_NE(::kill(pid, 0), 0);
    QSettings().remove("mailCommandTimeout");
    QSettings().remove("mailMessageTimeout");
}

TEST_F(OutgoingMessageTest, SendHandsTheMessageToTheSendmailProgram)
{
    const QString capture = folder.filePath("capture");
    const QString program = folder.filePath("sendmail");
    mailtest::writeFile(program,
                        "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + capture.toUtf8() + ".args'\ncat > '" +
                            capture.toUtf8() + ".message'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVariantMap account = mailtest::maildirAccount("First", first(), {"first@example.org"});
    account.insert("SendmailPath", program);
    mailtest::writeMailPreferences({account});

    auto message = makeMessage("Via sendmail", "Body", "first@example.org", false);
    message->toRecipients().add(recipient("to recipient", "a@example.org,b@example.org,"));
    message->send();

    const QString arguments = QString::fromUtf8(mailtest::readFile(capture + ".args"));
    EXPECT_TRUE(arguments.contains("first@example.org")) << arguments.toStdString();
    // With one argument per line, the line feed between the addresses shows that each recipient is
    // an argument of its own, not one joined text.
    EXPECT_TRUE(arguments.contains("a@example.org\nb@example.org")) << arguments.toStdString();
    const QJsonObject sent = mailtest::parsedByPython(capture + ".message");
    EXPECT_EQ(sent["Subject"].toString(), "Via sendmail");
    EXPECT_EQ(texts(sent["To"]), (QStringList{"a@example.org", "b@example.org"}));
    EXPECT_TRUE(drafts(first()).isEmpty());
}

TEST_F(OutgoingMessageTest, SendFailuresAreMailScriptingErrorsWithTheReasonGiven)
{
    const QString failing = folder.filePath("failing-sendmail");
    // Reads all its input before failing, so the sender gets to see the exit status and the error
    // text and not a broken pipe.
    mailtest::writeFile(failing, "#!/bin/sh\ncat > /dev/null\necho 'sendmail: queue is full' >&2\nexit 75\n");
    QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A port with no listener, so that connecting is refused at once and no timeout is involved.
    const quint16 closed = mailtest::freePort();
    struct Case {
        const char* what;
        QVariantMap transport;
        // Only a part of the reason; the test looks for it inside the full text.
        QString reason;
    };
    const Case cases[] = {
        {"no SMTP server listening",
         {{"SMTPHostname", "127.0.0.1"}, {"SMTPPortNumber", closed}},
         QStringLiteral("127.0.0.1:%1: Connection refused").arg(closed)},
        {"no such sendmail program", {{"SendmailPath", folder.filePath("no-sendmail")}}, "no-sendmail"},
        {"sendmail program that fails", {{"SendmailPath", failing}}, "exit status 75: sendmail: queue is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QVariantMap account = mailtest::maildirAccount("First", first(), {"first@example.org"});
        // Lays the case's transport keys over the plain account, so each case differs from the
        // others in nothing but how it sends.
        account.insert(c.transport);
        mailtest::writeMailPreferences({account});
        auto message = makeMessage("s", "b", "first@example.org", false);
        message->toRecipients().add(recipient("to recipient", "a@example.org"));
        try {
            message->send();
            ADD_FAILURE() << "sent";
        } catch (const MailScriptingError& failure) {
            EXPECT_TRUE(failure.reason().contains(c.reason)) << failure.reason().toStdString();
        }
    }
}

TEST_F(OutgoingMessageTest, CallsMailCannotCarryOutFail)
{
    // Four ways a make can fail: a class that cannot be made, a sender given as a property where
    // setSender() is needed, a recipient without an address, and a class name that does not fit
    // the C++ type asked for.
    EXPECT_THROW(mail->makeObject("mailbox", {}), MailScriptingError);
    EXPECT_THROW(mail->makeObject("outgoing message", {{"sender", "a@example.org"}}), MailScriptingError);
    EXPECT_THROW(mail->makeObject("to recipient", {{"name", "A"}}), MailScriptingError);
    EXPECT_THROW(mail->make<MailOutgoingMessage>("to recipient", {}), MailScriptingError);

    auto message = mail->make<MailOutgoingMessage>("outgoing message", {{"subject", "s"}});
    EXPECT_THROW(message->toRecipients().add(recipient("cc recipient", "a@example.org")), MailScriptingError);
    // The refused recipient must not stay in the list.
    EXPECT_EQ(message->toRecipients().count(), 0);
    // Not yet among Mail's outgoing messages.
    message->toRecipients().add(recipient("to recipient", "a@example.org"));
    // The recipient added just before rules out an empty recipient list as the cause.
    EXPECT_THROW(message->send(), MailScriptingError);

    // The only account is switched off, so even a sender with its address finds no place for a
    // draft. The error comes out of the calls in makeMessage, where a script can see it, and not
    // from the later write.
    mailtest::writeMailPreferences({mailtest::maildirAccount("Off", first(), {"first@example.org"}, false)});
    EXPECT_THROW(makeMessage("s", "b", "first@example.org", true), MailScriptingError);
}

} // namespace
