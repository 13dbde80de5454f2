// Saved messages and mailboxes written by Python's email and mailbox modules, read through the
// mail component's parser: every header address and each body, message after message.
#include "core/documents/MailDocument.h"

#include "core/documents/DocumentReader.h"

#include <QBuffer>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DocumentFixtures.h"
#include "support/NestedMessage.h"
#include "support/PrintQString.h"

namespace {

// Three messages: plain text with a line that begins with "From " (which mbox quotes), HTML with a plain alternative
// missing, and one with Reply-To, Sender and an encoded name; the mailbox and the first as .eml.
const char* writeMail = R"(
import mailbox, sys
from email.message import EmailMessage
from email import generator, policy

def message(sender, to, subject, **extra):
    m = EmailMessage()
    m['From'], m['To'], m['Subject'] = sender, to, subject
    for k, v in extra.items():
        m[k.replace('_', '-')] = v
    return m

first = message('Anna <anna@mbox.test>', 'bob@mbox.test', 'Plain', Cc='"Carol, C." <carol@mbox.test>')
first.set_content('From the start: write to dave@mbox.test\n')
second = message('erin@mbox.test', 'frank@mbox.test', 'HTML')
second.set_content('<p>Call <b>gina@mbox.test</b>&nbsp;now</p>', subtype='html')
third = message('Zo\u00eb <zoe@mbox.test>', 'hank@mbox.test', 'Replies',
                Reply_To='reply@mbox.test', Sender='sender@mbox.test')
third.set_content('Body three.\n')

box = mailbox.mbox(sys.argv[1])
for m in (first, second, third):
    box.add(m)
box.flush()
with open(sys.argv[2], 'wb') as f:
    generator.BytesGenerator(f, policy=policy.SMTP).flatten(first)
)";

const QStringList mailboxAddresses = {"anna@mbox.test", "bob@mbox.test",   "carol@mbox.test", "dave@mbox.test",
                                      "erin@mbox.test", "frank@mbox.test", "gina@mbox.test",  "zoe@mbox.test",
                                      "hank@mbox.test", "reply@mbox.test", "sender@mbox.test"};

} // namespace

TEST(MailDocument, ReadsMessagesWrittenByPython)
{
    QTemporaryDir folder;
    const QString mbox = folder.filePath(QStringLiteral("archive.mbox"));
    const QString eml = folder.filePath(QStringLiteral("first.EML"));
    runPython(writeMail, {}, {mbox, eml});

    const platform::DocumentText streamed = platform::readDocument(mbox);
    EXPECT_EQ(streamed.error, QString());
    EXPECT_EQ(addressesOf(streamed.text), mailboxAddresses);
    EXPECT_TRUE(streamed.text.contains(QLatin1String("\nFrom the start: write")));
    EXPECT_TRUE(streamed.text.contains(QStringLiteral(u"From: Zoë <zoe@mbox.test>\n")));
    // The same bytes read at once, as quorvik-extract reads a mapped file.
    EXPECT_EQ(platform::readDocumentBytes(readFile(mbox), QStringLiteral("mbox")).text, streamed.text);

    const platform::DocumentText message = platform::readDocument(eml);
    EXPECT_EQ(message.error, QString());
    EXPECT_EQ(message.text,
              QStringLiteral("From: Anna <anna@mbox.test>\nTo: bob@mbox.test\n"
                             "Cc: Carol, C. <carol@mbox.test>\n\nFrom the start: write to "
                             "dave@mbox.test\n"));
}

TEST(MailDocument, SeparatesMessagesOnlyAtFromLinesAfterAnEmptyLine)
{
    const struct {
        const char* what;
        QByteArray mbox;
        QString text;
    } cases[] = {
        {"mboxrd quoting", "From a@x Mon Jan  1 00:00:00 2024\nFrom: a@x.test\n\n>>From here\n>From there\n",
         "From: a@x.test\n\n>From here\nFrom there\n"},
        {"a From line inside a paragraph is text",
         "From x\nFrom: a@x.test\n\nline\nFrom b@x.test\n\nFrom y\nFrom: c@x.test\n\nnext\n",
         "From: a@x.test\n\nline\nFrom b@x.test\n\nFrom: c@x.test\n\nnext\n"},
        {"CRLF lines and no From line at the start", "From: a@x.test\r\n\r\nbody\r\n", "From: a@x.test\n\nbody\n"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = c.mbox;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const platform::DocumentText result = platform::readMailbox(buffer);
        EXPECT_EQ(result.error, QString());
        EXPECT_EQ(result.text, c.text);
    }
}

// A mailbox of several megabytes is read in blocks and its messages parsed in batches: messages
// and quoted lines that straddle a block, and thousands of messages, come out whole and in order,
// whether joined or handed over batch by batch.
TEST(MailDocument, ALargeMailboxKeepsEveryMessageWholeAndInOrder)
{
    QByteArray mbox;
    QString expected;
    for (int i = 0; i < 6000; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray pad = QByteArray(i % 97 * 23, 'x');
        mbox += "From p" + n + "@x.test Mon Jan  1 00:00:00 2024\nFrom: p" + n + "@x.test\n\nbody " + n + ' ' + pad +
            "\n>From quoted " + n + "\n\n";
        if (i > 0)
            expected += u'\n';
        expected += QStringLiteral("From: p%1@x.test\n\nbody %1 %2\nFrom quoted %1\n").arg(QString::number(i), pad);
    }
    ASSERT_GT(mbox.size(), 6 << 20);
    QBuffer buffer(&mbox);
    buffer.open(QIODevice::ReadOnly);
    const platform::DocumentText result = platform::readMailbox(buffer);
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.text, expected);

    // Handed over a batch at a time, each piece ending at a line break, the pieces join to the text.
    QStringList pieces;
    EXPECT_EQ(platform::readDocumentBytes(mbox, QStringLiteral("MBOX"), [&](QString piece) { pieces << piece; }),
              QString());
    EXPECT_GT(pieces.size(), 1);
    for (const QString& piece : pieces)
        EXPECT_TRUE(piece.endsWith(u'\n'));
    EXPECT_EQ(pieces.join(QString()), expected);
}

// A message nested 5,000 levels deep (280 KB, the type written "multipart /mixed") would overrun
// vmime's stack: a saved message is refused with the reason, and in a mailbox only its addresses
// are read while the others are read whole.
TEST(MailDocument, AMessageBeyondTheParsersBoundsIsRefused)
{
    QTemporaryDir folder;
    const QByteArray hostile = nestedMultipartMessage(5000, " /");
    ASSERT_GT(hostile.size(), 280000);
    const QString eml = writeFile(folder.filePath(QStringLiteral("deep.eml")), hostile);
    const platform::DocumentText message = platform::readDocument(eml);
    EXPECT_EQ(message.text, QString());
    EXPECT_TRUE(message.error.contains(QLatin1String("multipart"))) << message.error.toStdString();

    const QString mbox = writeFile(folder.filePath(QStringLiteral("deep.mbox")),
                                   "From x\n" + hostile + "\nFrom y\nFrom: after@nest.test\n\nbody@nest.test\n");
    const platform::DocumentText box = platform::readDocument(mbox);
    EXPECT_EQ(box.error, QString());
    EXPECT_EQ(box.text, "From: sender@nest.test\n\nFrom: after@nest.test\n\nbody@nest.test\n");
}

// Of a message larger than the limit only the first part is read, also from a mailbox of one
// endless line; the next message is read whole, and a "From " line of any length is no text.
TEST(MailDocument, AMessageLargerThanTheLimitIsReadForItsFirstPart)
{
    QSettings().setValue("maximumMessageSize", 64 << 10);
    const QByteArray endless = "From x\nFrom: first@big.test\n\nfirst-body@big.test " + QByteArray(1 << 20, 'a');
    const QByteArray next = "\nFrom " + QByteArray(200 << 10, 'y') + "\nFrom: next@big.test\n\nnext-body@big.test\n";
    QTemporaryDir folder;
    const platform::DocumentText endlessBox = platform::readDocument(writeFile(folder.filePath("a.mbox"), endless));
    EXPECT_EQ(endlessBox.error, QString());
    EXPECT_TRUE(endlessBox.text.startsWith("From: first@big.test\n\nfirst-body@big.test aaaa"));
    EXPECT_LE(endlessBox.text.size(), 65 << 10);

    const platform::DocumentText box =
        platform::readDocument(writeFile(folder.filePath("b.mbox"), endless + "\n" + next));
    EXPECT_EQ(addressesOf(box.text),
              QStringList({"first@big.test", "first-body@big.test", "next@big.test", "next-body@big.test"}));
    EXPECT_FALSE(box.text.contains("yyyy"));
    EXPECT_LE(box.text.size(), 65 << 10);

    const platform::DocumentText message = platform::readDocument(writeFile(folder.filePath("c.eml"), endless.mid(7)));
    EXPECT_EQ(message.error, QString());
    EXPECT_EQ(message.text.size(), endlessBox.text.size());
    QSettings().remove("maximumMessageSize");
}
