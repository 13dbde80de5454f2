// The IMAP response reader and name encodings: LIST answers as large providers and Dovecot give
// them, mailbox names in modified UTF-7 both ways, FETCH answers with literals, and answers that
// break a bound refused with a reason instead of read.
#include "core/mail/ImapProtocol.h"

#include "core/mail/MailScriptingError.h"
#include "support/PrintQString.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Feeds raw server bytes to the response reader and checks the values that come out, with no
// connection involved. The helper wraps the bytes as an input and has readImapResponse parse one
// answer into nested items; the tests then pass that answer to the LIST parser or the body
// structure planner, or index its items directly. A partial fetch runs in a fixed order: structure
// to plan, plan to fetch items, then the same plan with the returned sections to one message. An
// answer that breaks a limit or the syntax leaves the helper as a MailScriptingError, while a
// readable answer that does not suit the next step gives false or an empty optional there.
ImapResponse read(const QByteArray& bytes, const ImapLimits& limits = {})
{
    ImapBytesInput input(bytes);
    return readImapResponse(input, limits);
}

TEST(ImapProtocolTest, ListAnswersGiveNameSeparatorAndAttributes)
{
    struct Case {
        QByteArray answer;
        QString name;
        QChar separator;
        QStringList levels;
        bool noselect, drafts;
    };
    // In the quoted Archiv name, &APw- is base64 for the bytes 00 FC, so it decodes to ü before
    // the name is split at its separator. The {12} case sends My/Entw&APw- as a literal of exactly
    // 12 bytes, which must decode just as a quoted name does. With NIL there is no hierarchy: the
    // separator is a null QChar and Flat.Name stays one level despite its dot.
    const Case cases[] = {
        {"* LIST (\\Noselect \\HasChildren) \"/\" [Gmail]", "[Gmail]", '/', {"[Gmail]"}, true, false},
        {"* LIST (\\HasNoChildren \\Drafts) \"/\" [Gmail]/Drafts",
         "[Gmail]/Drafts",
         '/',
         {"[Gmail]", "Drafts"},
         false,
         true},
        {"* LIST (\\HasNoChildren) \".\" \"Archiv.Entw&APw-rfe 2026\"",
         "Archiv.Entwürfe 2026",
         '.',
         {"Archiv", "Entwürfe 2026"},
         false,
         false},
        {"* LIST () \"/\" \"say \\\"hi\\\" \\\\ there\"",
         "say \"hi\" \\ there",
         '/',
         {"say \"hi\" \\ there"},
         false,
         false},
        {"* LIST (\\Drafts) \"/\" {12}\r\nMy/Entw&APw-\r\n", "My/Entw\u00fc", '/', {"My", "Entw\u00fc"}, false, true},
        {"* LIST (\\Noinferiors) NIL Flat.Name", "Flat.Name", QChar(), {"Flat.Name"}, false, false},
        {"* LSUB () \".\" INBOX", "INBOX", '.', {"INBOX"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.constData());
        // A new mailbox for each answer, so a value left by the case before cannot satisfy this
        // one's checks.
        ImapMailbox mailbox;
        ASSERT_TRUE(parseListResponse(read(c.answer), &mailbox));
        EXPECT_EQ(mailbox.name, c.name);
        EXPECT_EQ(mailbox.separator, c.separator);
        EXPECT_EQ(mailbox.levels(), c.levels);
        // Asked in lower case although the answers spell it \Noselect: attributes are compared
        // without regard to case.
        EXPECT_EQ(mailbox.has("\\noselect"), c.noselect);
        EXPECT_EQ(mailbox.has("\\Drafts"), c.drafts);
    }
    ImapMailbox mailbox;
    // An answer of another kind, or a LIST that ends before the name, is reported by false and not
    // by an exception, so a caller has to check the result before using the mailbox.
    EXPECT_FALSE(parseListResponse(read("* 3 EXISTS"), &mailbox));
    EXPECT_FALSE(parseListResponse(read("* LIST (\\Noselect) \"/\""), &mailbox));
}

TEST(ImapProtocolTest, MailboxNamesInModifiedUtf7BothWays)
{
    // Both directions are checked on the same pairs. A plain & is written &-, because & opens an
    // encoded run. The runs are base64 of UTF-16 with a comma in place of the slash, as in
    // &U,BTFw-, since a slash may be the hierarchy separator. The emoji lies outside the 16-bit
    // range and becomes the surrogates D83D DCE8, encoded together as 2D3c6A.
    const std::pair<QString, QByteArray> cases[] = {
        {"Drafts", "Drafts"},
        {"Entwürfe 2026", "Entw&APw-rfe 2026"},
        {"Tom & Jerry", "Tom &- Jerry"},
        {"~peter/mail/\u53f0\u5317/\u65e5\u672c\u8a9e", "~peter/mail/&U,BTFw-/&ZeVnLIqe-"},
        {"Brouillons d'été", "Brouillons d'&AOk-t&AOk-"},
        {"\U0001F4E8 post", "&2D3c6A- post"},
    };
    for (const auto& [name, wire] : cases) {
        SCOPED_TRACE(wire.constData());
        EXPECT_EQ(toModifiedUtf7(name), wire);
        EXPECT_EQ(fromModifiedUtf7(wire), name);
    }
    // Not modified UTF-7: taken as it stands.
    EXPECT_EQ(fromModifiedUtf7("Half &AOk"), "Half &AOk");
    // Two base64 digits carry 12 bits, too few for one 16-bit unit, so the run decodes to nothing
    // usable and the whole name is kept unchanged.
    EXPECT_EQ(fromModifiedUtf7("Odd &AO-"), "Odd &AO-");
}

TEST(ImapProtocolTest, StatusAndFetchAnswers)
{
    // The code is the text inside the brackets. serverText() gives the status word and everything
    // after it, without the tag and the line end, ready to be shown in an error.
    const ImapResponse refused = read("a7 NO [OVERQUOTA] Quota exceeded (mailbox for user is full)\r\n");
    EXPECT_EQ(refused.tag, "a7");
    EXPECT_EQ(refused.code, "OVERQUOTA");
    EXPECT_EQ(refused.serverText(), "NO [OVERQUOTA] Quota exceeded (mailbox for user is full)");
    EXPECT_EQ(read("a8 OK [APPENDUID 1700 42] Append completed.").code, "APPENDUID 1700 42");

    // The literal's 21 bytes are the 19 characters of the From line and its CRLF. That CRLF
    // belongs to the value and does not end the answer: parsing goes on after it with FLAGS in the
    // same parentheses.
    const ImapResponse fetch = read("* 3 FETCH (UID 42 BODY[HEADER.FIELDS (FROM SENDER)] {21}\r\n"
                                    "From: a@example.org\r\n FLAGS (\\Flagged \\Seen))\r\n");
    ASSERT_EQ(fetch.items.size(), 3);
    // Items 0 and 1 are the message number and FETCH; item 2 is the list of alternating names and
    // values. BODY[HEADER.FIELDS (FROM SENDER)] counts as one name despite its blanks and
    // parentheses, otherwise the values after it would shift.
    const QList<ImapValue>& pairs = fetch.items.at(2).items;
    ASSERT_EQ(pairs.size(), 6);
    EXPECT_EQ(pairs.at(1).text, "42");
    EXPECT_EQ(pairs.at(2).text, "BODY[HEADER.FIELDS (FROM SENDER)]");
    EXPECT_EQ(pairs.at(3).text, "From: a@example.org\r\n");
    EXPECT_EQ(pairs.at(5).items.size(), 2);

    // A large literal outside a FETCH, or in one the reader is not keeping, is read past.
    ImapLimits dropping;
    // Ten bytes exceed the four that may be kept, so the value stays in its place, empty and
    // marked skipped. The mark tells it from a literal that really was empty, and the bytes are
    // still consumed so that the closing parenthesis is found.
    dropping.keptLiteral = 4;
    const ImapResponse skipped = read("* 1 FETCH (BODY[] {10}\r\n0123456789)\r\n", dropping);
    EXPECT_TRUE(skipped.items.at(2).items.at(1).skipped);
    EXPECT_TRUE(skipped.items.at(2).items.at(1).text.isEmpty());
}

TEST(ImapProtocolTest, AMultipartMessageIsFetchedWithoutItsAttachmentsAndPutTogetherAgain)
{
    // A text, an image attached, and an alternative of plain text and HTML; then a single part.
    const ImapResponse structure = read(
        "* 1 FETCH (UID 7 BODYSTRUCTURE ((\"text\" \"plain\" (\"charset\" \"utf-8\") NIL NIL \"7bit\" 12 1 NIL NIL NIL NIL)"
        "(\"image\" \"png\" (\"name\" \"a.png\") NIL NIL \"base64\" 40000 NIL (\"attachment\" NIL) NIL NIL)"
        "((\"text\" \"plain\" NIL NIL NIL \"7bit\" 3 1)(\"text\" \"html\" NIL NIL NIL \"7bit\" 10 1) \"alternative\" "
        "(\"boundary\" \"in\"))"
        " \"mixed\" (\"boundary\" \"out\") NIL NIL NIL))\r\n");
    const ImapValue& value = structure.items.at(2).items.at(3);
    // All leaves together: 12 + 40000 + 3 + 10 bytes. The plan below counts 25 of them, since the
    // attached image's 40000 are not fetched.
    EXPECT_EQ(bodyStructureBytes(value), 40025);
    const auto plan = planFromBodyStructure(value);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->bytes, 25);
    // The image, part 2, is asked for by its MIME header only, and the inner multipart, part 3, by
    // its header and its children. PEEK keeps the fetch from setting the \Seen flag.
    EXPECT_EQ(planFetchItems(*plan),
              "BODY.PEEK[HEADER] BODY.PEEK[1.MIME] BODY.PEEK[1] BODY.PEEK[2.MIME] "
              "BODY.PEEK[3.MIME] BODY.PEEK[3.1.MIME] BODY.PEEK[3.1] BODY.PEEK[3.2.MIME] "
              "BODY.PEEK[3.2]");
    const QMap<QByteArray, QByteArray> sections{
        {"HEADER", "Content-Type: multipart/mixed; boundary=out\r\n\r\n"},
        {"1.MIME", "Content-Type: text/plain\r\n\r\n"},
        {"1", "Hello there\n"},
        {"2.MIME", "Content-Type: image/png\r\n\r\n"},
        {"3.MIME", "Content-Type: multipart/alternative; boundary=in\r\n\r\n"},
        {"3.1.MIME", "\r\n"},
        {"3.1", "Hi!"},
        {"3.2.MIME", "Content-Type: text/html\r\n\r\n"},
        {"3.2", "<p>Hi!</p>"},
    };
    // The CRLF before each delimiter is added here and is not part of the body, which is why
    // "Hello there\n" is followed by another line end. The image keeps its header with an empty
    // body, so the part numbering and the knowledge that something is attached survive. Part 3.1
    // has an empty header and so begins with just the blank line.
    EXPECT_EQ(messageFromPlan(*plan, sections),
              "Content-Type: multipart/mixed; boundary=out\r\n\r\n"
              "--out\r\nContent-Type: text/plain\r\n\r\nHello there\n\r\n"
              "--out\r\nContent-Type: image/png\r\n\r\n\r\n"
              "--out\r\nContent-Type: multipart/alternative; boundary=in\r\n\r\n"
              "--in\r\n\r\nHi!\r\n--in\r\nContent-Type: text/html\r\n\r\n<p>Hi!</p>\r\n--in--\r\n\r\n"
              "--out--\r\n");
    // A section the server did not send, a single part or a multipart without its boundary: the
    // whole message is fetched instead.
    QMap<QByteArray, QByteArray> missing = sections;
    // One absent section is enough to give no message, rather than one with a silent gap.
    missing.remove("3.1");
    EXPECT_FALSE(messageFromPlan(*plan, missing));
    EXPECT_FALSE(planFromBodyStructure(
        read("* 1 FETCH (BODYSTRUCTURE (\"text\" \"plain\" NIL NIL NIL \"7bit\" 3 1))").items.at(2).items.at(1)));
    EXPECT_FALSE(planFromBodyStructure(
        read("* 1 FETCH (BODYSTRUCTURE ((\"text\" \"plain\" NIL NIL NIL \"7bit\" 3 1) \"mixed\"))")
            .items.at(2)
            .items.at(1)));
}

TEST(ImapProtocolTest, AnswersBeyondABoundAreRefused)
{
    ImapLimits limits;
    limits.literal = 1 << 20;
    limits.line = 1 << 18;
    // 200,000 parentheses stay below the line bound of 262144, so it is the nesting bound that has
    // to stop this answer.
    const QByteArray deep = QByteArray(100000, '(') + QByteArray(100000, ')');
    // Each piece is a tiny line with an empty literal, which passes both bounds taken singly.
    // Together they make 3,000,000 bytes, so the line bound has to count across the literals of
    // one answer.
    QByteArray manyLiterals = "* 1 FETCH (";
    for (int i = 0; i < 600000; ++i)
        manyLiterals += "{0}\r\n";
    // The huge literal is refused on its announced size, before its content is awaited: no byte
    // follows it here, and the reason is still the size and not a closed connection.
    const std::pair<QByteArray, const char*> cases[] = {
        {"* 1 FETCH (UID 1 BODYSTRUCTURE " + deep + ")\r\n", "nests parentheses deeper than 64"},
        {"* 1 FETCH (UID 1 BODY[] {999999999999}\r\n", "literal of 999999999999 bytes, more than the 1048576"},
        {"* OK " + QByteArray(1 << 19, 'a') + "\r\n", "longer than 262144"},
        {manyLiterals, "longer than 262144"},
        {"* 1 FETCH (UID 1 BODY[] \"open\r\n", "quoted string without its end"},
        {"* 1 FETCH (UID 1\r\n", "ends inside parentheses"},
        {"* 1 FETCH (UID 1))\r\n", "closes a parenthesis"},
        {"* 1 FETCH (BODY[ {3}\r\n", "bracket"},
        {"* 1 FETCH (BODY[] {12x}\r\n", "literal that is not IMAP"},
        {"a1 HELLO there\r\n", "is not IMAP"},
        {"* 1 FETCH (BODY[] {10}\r\nshort", "closed the connection"},
    };
    for (const auto& [answer, reason] : cases) {
        SCOPED_TRACE(reason);
        try {
            // The value is dropped, since only the exception matters. ADD_FAILURE records the miss
            // without leaving the loop, so the remaining cases still run.
            read(answer, limits);
            ADD_FAILURE() << "read";
        } catch (const MailScriptingError& failure) {
            EXPECT_TRUE(failure.reason().contains(reason)) << failure.reason().toStdString();
        }
    }
}

} // namespace
