// The selection: the flagged messages in the inbox of each enabled account of real Maildir
// stores, with their senders and plain-text contents as a user reads them.
#include "core/mail/MailApplication.h"
#include "core/mail/MessageText.h"

#include "support/MailFixtures.h"
#include "support/PrintQString.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::MailApplication;
using platform::MailScriptingError;

std::shared_ptr<MailApplication> mail()
{
    return MailApplication::applicationWithBundleIdentifier("com.apple.Mail");
}

QStringList senders(const QList<std::shared_ptr<platform::MailMessage>>& messages)
{
    QStringList texts;
    for (const auto& message : messages)
        texts.append(message->sender());
    return texts;
}

// Reads the sender and content of every message, as the harvesting jobs do.
void readAll(const QList<std::shared_ptr<platform::MailMessage>>& messages)
{
    for (const auto& message : messages) {
        (void)message->sender();
        (void)message->content();
    }
}

class SelectionTest : public ::testing::Test
{
protected:
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }
    QString store(const QString& name)
    {
        const QString root = folder.filePath(name);
        mailtest::makeMaildir(root);
        return root;
    }
    QTemporaryDir folder;
};

TEST_F(SelectionTest, SendersAndContentsReadAsAUserReadsThem)
{
    struct Case {
        const char* fixture;
        QString sender;
        QString content;
    };
    const Case cases[] = {
        {"quoted-printable-latin1.eml", "Jörg Müller <joerg@example.de>",
         "Grüße aus München, schreib an anna@example.org\n"},
        {"base64-utf8.eml", "Ivan Petrov <ivan@example.ru>", "Привет! Пишите: ivan@example.ru\n"},
        {"alternative.eml", "Alt Sender <alt@example.com>", "Plain version, café"},
        {"html-only.eml", "news@example.com", "Hello world & x@example.com\nsecond line\n"},
        {"mixed-with-attachments.eml", "Mix <mix@example.com>", "First text\nSecond text: 10 €"},
        {"no-sender.eml", "", "Text without a sender.\n"},
        // Python's email test data (see fixtures/mail/README.md).
        {"python-msg_01.eml", "John X. Doe <bbb@ddd.com>", "\nHi,\n\nDo you like this message?\n\n-Me\n"},
        {"python-msg_05.eml", "foo",
         "Yadda yadda yadda\n\nYadda yadda yadda\n\nFrom: nobody@python.org\n\nYadda yadda yadda\n"},
        {"python-msg_06.eml", "Barry A. Warsaw <barry@python.org>",
         "From: Barry A. Warsaw <barry@python.org>\nTo: barry@python.org\nSubject: testing\n"
         "Date: Thu, 13 Sep 2001 17:28:28 -0400\n\n\n"},
        {"python-msg_14.eml", "John X. Doe <bbb@ddd.com>",
         "\nHi,\n\nI'm sorry but I'm using a drainbread ISP, which although big and\nwealthy can't seem to generate "
         "standard compliant email. :(\n\nThis message has a Content-Type: header with no subtype.  I hope you\ncan "
         "still read it.\n\n-Me\n"},
        // A bounce from "MAILER DAEMON <>"; its long report is not restated here.
        {"python-msg_43.eml", "", nullptr},
        {"python-msg_44.eml", "Barry A. Warsaw <barry@python.org>", ""},
        {"windows-1252-labelled-latin1.eml", "Renée “Ren” Dupont <renee@example.fr>",
         "Write to “someone@example.com” – café, 10 €.\n"},
        {"flowed.eml", "Flo <flo@example.net>",
         "This paragraph was wrapped by the sender, and so was the address: long.name@example.org is not cut.\n"
         "> quoted text that flows on\n>> deeper\n\n-- \nFlo\n"},
    };
    const QString inbox = store("inbox");
    // Delivery times in the order of the table.
    int time = 1700000000;
    for (const Case& c : cases)
        mailtest::deliver(inbox, QStringLiteral("%1.M1P1.host").arg(++time), "FS", mailtest::fixture(c.fixture));
    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"})});

    const auto selection = mail()->selection();
    ASSERT_EQ(selection.size(), std::size(cases));
    for (qsizetype i = 0; i < selection.size(); ++i) {
        SCOPED_TRACE(cases[i].fixture);
        EXPECT_EQ(selection[i]->sender(), cases[i].sender);
        if (!cases[i].content.isNull()) {
            EXPECT_EQ(selection[i]->content(), cases[i].content);
        }
        // C1 control characters (U+0080-U+009F) are what Windows-1252 read as Latin-1 leaves.
        EXPECT_FALSE(
            QRegularExpression("[\\x{80}-\\x{9f}]").match(selection[i]->sender() + selection[i]->content()).hasMatch());
    }
}

TEST_F(SelectionTest, SendersAreReadFromTheHeaderAloneWhereverItEnds)
{
    // The header is read a few kilobytes at a time up to its empty line: the sender must be the
    // one the whole message gives, wherever that line falls.
    const QByteArray received = "Received: from relay.example.net by mx.example.org; Mon, 1 Jan 2024 00:00:00\n";
    const QByteArray longHeader = received.repeated(40000 / received.size());
    // A header of exactly `size` bytes: head, then a field padding it, ending in eol.
    const auto padded = [](const QByteArray& head, qsizetype size, const QByteArray& eol) {
        return head + "X-Pad: " + QByteArray("p").repeated(size - head.size() - 7 - eol.size()) + eol;
    };
    const QByteArray lfHead = "From: Lf <lf@example.org>\n", crlfHead = "From: Crlf <crlf@example.org>\r\n";
    const struct {
        const char* name;
        QByteArray message;
        QString sender;
    } cases[] = {
        {"From after 40 KB of fields", longHeader + "From: Late <late@example.org>\n\nbody\n",
         "Late <late@example.org>"},
        {"CR LF lines", "From: Crlf <crlf@example.org>\r\nSubject: s\r\n\r\nFrom: body@example.org\r\n",
         "Crlf <crlf@example.org>"},
        // The empty line just after the first 16 KB read, and across it.
        {"LF empty line after a read", padded(lfHead, 16384, "\n") + "\nFrom: body@example.org\n",
         "Lf <lf@example.org>"},
        {"CR LF empty line after a read", padded(crlfHead, 16384, "\r\n") + "\r\nbody\r\n", "Crlf <crlf@example.org>"},
        {"CR LF empty line across a read", padded(crlfHead, 16385, "\r\n") + "\r\nbody\r\n", "Crlf <crlf@example.org>"},
        {"no empty line", "Subject: s\nFrom: only@example.org\n", "only@example.org"},
        {"From only in the body", "Subject: s\n\nFrom: body@example.org\n", ""},
    };
    const QString inbox = store("inbox");
    int time = 1700000000;
    for (const auto& c : cases)
        mailtest::deliver(inbox, QStringLiteral("%1.M1P1.host").arg(++time), "F", c.message);
    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"})});
    const auto selection = mail()->selection();
    ASSERT_EQ(selection.size(), std::size(cases));
    for (qsizetype i = 0; i < selection.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(selection[i]->sender(), cases[i].sender);
        EXPECT_EQ(platform::ReceivedMessage(cases[i].message).sender(), cases[i].sender);
    }
}

TEST_F(SelectionTest, FlaggedInboxMessagesOfEnabledAccountsInAccountThenDeliveryOrder)
{
    auto message = [](const QString& from) { return QByteArray("From: " + from.toUtf8() + "\nSubject: s\n\nbody\n"); };
    const QString first = store("first");
    const QString off = store("off");
    const QString second = store("second");
    // Delivery order is by time, also where the names' digits differ in count.
    mailtest::deliver(first, "1700000020.M1P1.host", "FS", message("late@example.org"));
    mailtest::deliver(first, "999999999.M1P1.host", "F", message("early@example.org"));
    mailtest::deliver(first, "1700000010.M2P1.host", "RS", message("unflagged@example.org"));
    mailtest::deliver(first, "1700000011.M3P1.host", nullptr, message("new@example.org"));
    mailtest::deliver(first + "/.Archive", "1700000012.M4P1.host", "F", message("archived@example.org"));
    mailtest::deliver(off, "1700000001.M1P1.host", "F", message("disabled@example.org"));
    mailtest::deliver(second, "1600000000.M1P1.host", "DFS", message("second@example.org"));
    // Deleted ('T') but still flagged: waiting for the user's mail program to expunge it.
    mailtest::deliver(second, "1600000001.M1P1.host", "FST", message("deleted@example.org"));
    mailtest::writeMailPreferences({
        mailtest::maildirAccount("First", first, {"a@example.org"}),
        mailtest::maildirAccount("Off", off, {"b@example.org"}, false),
        QVariantMap{{"AccountName", "Remote"},
                    {"AccountType", "IMAPAccount"},
                    {"isActive", false},
                    {"Hostname", "imap.example.org"}},
        mailtest::maildirAccount("Second", second, {"c@example.org"}),
    });
    const QStringList before = mailtest::snapshot(folder.path());

    const auto selection = mail()->selection();
    EXPECT_EQ(senders(selection), (QStringList{"early@example.org", "late@example.org", "second@example.org"}));
    readAll(selection);
    // Nothing was moved, renamed or rewritten: new/ stays new for the user's other mail programs.
    EXPECT_EQ(mailtest::snapshot(folder.path()), before);
}

TEST_F(SelectionTest, DeeplyNestedMultipartsAreReadUpToAReasonableDepth)
{
    auto nested = [](int levels) {
        QByteArray message =
            "From: Deep <deep@example.org>\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b0\n\n";
        for (int i = 0; i < levels; ++i)
            message += "--b" + QByteArray::number(i) + "\nContent-Type: multipart/mixed; boundary=b" +
                QByteArray::number(i + 1) + "\n\n";
        return message + "--b" + QByteArray::number(levels) + "\nContent-Type: text/plain\n\ninner@example.org\n";
    };
    const QString inbox = store("inbox");
    mailtest::deliver(inbox, "1700000001.M1P1.host", "F", nested(20));
    // Deep enough to overrun vmime's recursive parser: only the header is read.
    mailtest::deliver(inbox, "1700000002.M1P1.host", "F", nested(5000));
    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"})});

    const auto selection = mail()->selection();
    ASSERT_EQ(selection.size(), 2);
    EXPECT_EQ(selection[0]->content(), "inner@example.org\n");
    EXPECT_EQ(selection[1]->sender(), "Deep <deep@example.org>");
    EXPECT_EQ(selection[1]->content(), "");
}

TEST_F(SelectionTest, NoFlaggedMessageGivesAnEmptySelection)
{
    const QString inbox = store("inbox");
    mailtest::deliver(inbox, "1700000001.M1P1.host", "S", "From: a@example.org\n\nx\n");
    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"})});
    EXPECT_TRUE(mail()->selection().isEmpty());
}

TEST_F(SelectionTest, FailuresAreMailScriptingErrors)
{
    const QString inbox = store("inbox");
    mailtest::deliver(inbox, "1700000001.M1P1.host", "F", "From: a@example.org\n\nx\n");
    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"}),
                                    mailtest::maildirAccount("Gone", folder.filePath("missing"), {"g@example.org"})});
    // A store of an enabled account that does not open fails the whole selection.
    EXPECT_THROW(mail()->selection(), MailScriptingError);
}

TEST_F(SelectionTest, MessagesRenamedOrRemovedByAnotherProgramAreFoundAgainOrLeftOut)
{
    const QString inbox = store("inbox");
    auto message = [](const char* from) { return QByteArray("From: ") + from + "\n\nbody of " + from + "\n"; };
    const QString reflagged = mailtest::deliver(inbox, "1700000001.M1P1.host", "F", message("reflagged@example.org"));
    const QString unread = mailtest::deliver(inbox, "1700000002.M1P1.host", "FS", message("unread@example.org"));
    const QString removed = mailtest::deliver(inbox, "1700000003.M1P1.host", "F", message("removed@example.org"));
    mailtest::deliver(inbox, "1700000004.M1P1.host", "F", message("kept@example.org"));
    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"})});
    const auto selection = mail()->selection();
    ASSERT_EQ(selection.size(), 4);

    // Between the selection and its reading another mail program marks one as replied, moves
    // one back to new/ and expunges one.
    ASSERT_TRUE(QFile::rename(reflagged, inbox + "/cur/1700000001.M1P1.host:2,FRS"));
    ASSERT_TRUE(QFile::rename(unread, inbox + "/new/1700000002.M1P1.host"));
    ASSERT_TRUE(QFile::remove(removed));
    EXPECT_EQ(senders(selection), (QStringList{"reflagged@example.org", "unread@example.org", "", "kept@example.org"}));
    EXPECT_EQ(selection[1]->content(), "body of unread@example.org\n");
    EXPECT_EQ(selection[2]->content(), "");
}

TEST_F(SelectionTest, OnlyRegularFilesAreReadWhateverTheirNames)
{
    const QString inbox = store("inbox");
    const QByteArray cur = QFile::encodeName(inbox + "/cur/");
    auto message = [](const char* from) { return QByteArray("From: ") + from + "\n\nbody\n"; };
    // A name that is no UTF-8 and one that Qt would take for a resource path.
    const QByteArray latin1Name = "1700000001.M1P1.h\xf6st:2,F";
    {
        QFile file;
        const int fd = ::open((cur + latin1Name).constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(file.open(fd, QIODevice::WriteOnly, QFile::AutoCloseHandle));
        file.write(message("latin1-name@example.org"));
    }
    mailtest::deliver(inbox, "", "F", message("colon-name@example.org"));
    // Links out of the folder, to a pipe nobody writes, to an endless device, to a regular file,
    // and a pipe in the folder itself: none is a message of the inbox.
    const QByteArray pipe = QFile::encodeName(folder.filePath("pipe"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    const QString outside = writeFile(folder.filePath("outside.eml"), message("outside@example.org"));
    ASSERT_EQ(::symlink(pipe.constData(), (cur + "1700000002.M1P1.host:2,F").constData()), 0);
    ASSERT_EQ(::symlink("/dev/zero", (cur + "1700000003.M1P1.host:2,F").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), (cur + "1700000004.M1P1.host:2,F").constData()), 0);
    ASSERT_EQ(::mkfifo((cur + "1700000005.M1P1.host:2,F").constData(), 0600), 0);
    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"})});

    EXPECT_EQ(senders(mail()->selection()), (QStringList{"colon-name@example.org", "latin1-name@example.org"}));
    // A link put in a message's place after the selection was taken is not followed either.
    const auto selection = mail()->selection();
    ASSERT_EQ(::unlink((cur + latin1Name).constData()), 0);
    ASSERT_EQ(::symlink("/dev/zero", (cur + latin1Name).constData()), 0);
    EXPECT_EQ(selection[1]->content(), "");
    // QTemporaryDir cannot name it to remove it.
    ::unlink((cur + latin1Name).constData());
}

TEST_F(SelectionTest, MessagesBeyondTheSizeLimitAreReadForTheirStart)
{
    const QString inbox = store("inbox");
    const QByteArray body = QByteArray("start@example.org ") + QByteArray("x").repeated(4096) + " end@example.org\n";
    mailtest::deliver(inbox, "1700000001.M1P1.host", "F", "From: big@example.org\n\n" + body);
    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", inbox, {"me@example.org"})});
    EXPECT_EQ(mail()->selection()[0]->content(), body);

    QSettings().setValue("maximumMessageSize", 1024);
    const auto selection = mail()->selection();
    QSettings().remove("maximumMessageSize");
    EXPECT_EQ(selection[0]->sender(), "big@example.org");
    EXPECT_TRUE(selection[0]->content().startsWith("start@example.org "));
    EXPECT_FALSE(selection[0]->content().contains("end@example.org"));
}

} // namespace
