// A received message's sender as its From header gives it, never an address vmime makes up.
#include "core/mail/MessageText.h"

#include "support/NestedMessage.h"
#include "support/PrintQString.h"

#include <gtest/gtest.h>

namespace {

using platform::ReceivedMessage;

// Parses raw message bytes into a ReceivedMessage and checks what it reports: the sender, the text
// content and, for a message whose structure exceeds the bounds, a refusal. Each message is built
// in memory, so no account or store takes part. Sender and content are independent in one respect
// that callers rely on: a refused message still gives its sender, while its content is empty. The
// tests go from the header alone, through the unwrapping of plain text, to generated messages on
// either side of the bounds.
TEST(MessageTextTest, SenderIsWhatTheHeaderSays)
{
    struct Case {
        const char* what;
        QByteArray from;
        QString sender;
    };
    // A bare word such as foo is kept as the address without a domain being added, while a name of
    // several words without an address gives nothing. Groups are flattened: the members are listed
    // and the name Team is dropped. Quotes around a display name are removed, so "Doe, John" comes
    // out with a bare comma, and the result is for showing, not for splitting at commas again.
    // Quotes in a local part stay, since the address needs them. The blank between two adjacent
    // encoded words is dropped, giving JörgMüller. Raw bytes that are not valid UTF-8 are read as
    // Windows-1252.
    const Case cases[] = {
        {"no domain", "foo", "foo"},
        {"a name without an address", "Just A Name", ""},
        {"an empty address", "MAILER DAEMON <>", ""},
        {"an empty header", "", ""},
        {"an empty group", "undisclosed-recipients:;", ""},
        {"several addresses", "a@b.example, c@d.example", "a@b.example, c@d.example"},
        {"a group's members", "Team: Ann <ann@example.org>, bob@example.org;, carl@example.org",
         "Ann <ann@example.org>, bob@example.org, carl@example.org"},
        {"the name in a comment", "bbb@ddd.com (John X. Doe)", "John X. Doe <bbb@ddd.com>"},
        {"a comment beside a name is no part of it", "Ann (work) <ann@example.org>", "Ann <ann@example.org>"},
        {"a quoted name with a comma", "\"Doe, John\" <j@d.example>", "Doe, John <j@d.example>"},
        {"an escaped quote", "\"Jo \\\"JJ\\\" Doe\" <jo@example.org>", "Jo \"JJ\" Doe <jo@example.org>"},
        {"a quoted local part", "\"first last\"@example.org", "\"first last\"@example.org"},
        {"angle brackets only", "<foo@bar.baz>", "foo@bar.baz"},
        {"an obsolete route", "<@relay.x.org:routed@x.org>", "routed@x.org"},
        {"a route of two hosts, with a name", "Ann <@a.example, @[192.0.2.1]:ann@example.org>",
         "Ann <ann@example.org>"},
        {"a colon in a quoted local part is no route", "<\"a:b\"@example.org>", "\"a:b\"@example.org"},
        {"RFC 2047 words", "=?utf-8?q?J=C3=B6rg?= =?utf-8?b?TcO8bGxlcg==?= <j@x.de>", "JörgMüller <j@x.de>"},
        {"RFC 2047 Latin-1 holding Windows-1252", "=?iso-8859-1?q?=93Ren=E9e=94?= <renee@example.fr>",
         "\u201CRenée\u201D <renee@example.fr>"},
        {"raw UTF-8", "Zoë <zoe@example.org>", "Zoë <zoe@example.org>"},
        {"raw Windows-1252", "Zo\xeb \x93Z\x94 <zoe@example.org>", "Zoë \u201CZ\u201D <zoe@example.org>"},
        {"folded", "Ann\r\n <ann@example.org>,\r\n\tbob@example.org", "Ann <ann@example.org>, bob@example.org"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReceivedMessage("From: " + c.from + "\r\nSubject: s\r\n\r\nbody\r\n").sender(), c.sender) << c.what;
    // Bare LF line ends are accepted as well as CRLF, and a missing header gives the same empty
    // sender as an empty one.
    EXPECT_EQ(ReceivedMessage("Subject: no From\n\nbody\n").sender(), "");
}

TEST(MessageTextTest, FlowedTextIsUnwrapped)
{
    // Has no line end, so that a further parameter can be appended to the content type before the
    // blank line.
    const QByteArray header = "From: a@example.org\nContent-Type: text/plain; charset=utf-8; format=flowed";
    // A blank at the end of "soft " joins the next line to it. The one leading space before
    // "stuffed" is removed as stuffing, but the no-break space after it is text and stays. The
    // signature line "-- " also ends in a blank and must still not be joined with "sig".
    EXPECT_EQ(ReceivedMessage(header + "\n\nsoft \nbreak\nhard\n \xc2\xa0stuffed\n-- \nsig\n").content(),
              "soft break\nhard\n\u00A0stuffed\n-- \nsig\n");
    // With delsp=yes the blank that marks the soft break is deleted too, so "long.na " and "me"
    // join into "long.name".
    EXPECT_EQ(ReceivedMessage(header + "; delsp=yes\n\nlong.na \nme@example.org\n").content(),
              "long.name@example.org\n");
    // Lines join only within one quote depth, and the repeated marks vanish: "> a " and "> b"
    // become "> a b", then depth two starts its own line. The last "e " has nothing to join and
    // keeps its blank.
    EXPECT_EQ(ReceivedMessage(header + "\n\n> a \n> b\n>> c \n>> d\ne \n").content(), "> a b\n>> c d\ne \n");
}

// vmime recurses once per level of multipart, keeps every part and makes an object of every
// header field: a message that could make it overrun the stack or take memory far beyond its size
// is read for its header only, and says why; one within the bounds is read whole, however the
// type is spelled.
TEST(MessageTextTest, StructureBeyondTheParsersBoundsIsReadForTheHeaderOnly)
{
    struct Case {
        const char* what;
        QByteArray message;
        bool refused;
    };
    // The cases come in pairs around each bound: 50 levels pass and 100 do not; 2,000 parts pass
    // and 20,000 do not. 60 levels are refused here because of the 8 MB they enclose, as 60
    // searches of that text add up to about 480 MB. 150,000 header fields are refused, but as many
    // body lines are not, and lines beginning with -- count as nothing in a message that is no
    // multipart. The odd spellings of the type must not slip past the check.
    const Case cases[] = {
        {"5,000 levels", nestedMultipartMessage(5000), true},
        {"5,000 levels with a space before the slash", nestedMultipartMessage(5000, " /"), true},
        {"5,000 levels with a tab before the slash", nestedMultipartMessage(5000, "\t/"), true},
        {"5,000 levels with blanks around the slash", nestedMultipartMessage(5000, " \t/ "), true},
        {"5,000 levels without a subtype", nestedMultipartMessage(5000, ";"), true},
        {"5,000 levels, the type folded onto the next line",
         nestedMultipartMessage(5000).replace("Content-Type: multipart", "CONTENT-type :\r\n\tMultiPart"), true},
        {"20,000 parts", manyPartsMessage(20000), true},
        {"100 levels", nestedMultipartMessage(100), true},
        // vmime searches each multipart's range for its boundary: 60 levels over 8 MB would take
        // it seconds.
        {"60 levels around 8 MB of text",
         nestedMultipartMessage(60).replace("inner@nest.test\n", "inner@nest.test\n" + QByteArray(8 << 20, 'x')), true},
        {"a header of 2 MB",
         "From: sender@nest.test\nX-Long: " + QByteArray("word ").repeated(400000) + "\n\ninner@nest.test\n", true},
        {"a part's header of 150,000 fields",
         "From: sender@nest.test\nContent-Type: multipart/mixed; boundary=b\n\n--b\n" +
             QByteArray("X-A: b\n").repeated(150000) + "\ninner@nest.test\n--b--\n",
         true},
        {"a part of 150,000 lines that are no fields",
         "From: sender@nest.test\nContent-Type: multipart/mixed; boundary=b\n\n--b\n\n" +
             QByteArray("inner@nest.test\n").repeated(150000) + "--b--\n",
         false},
        {"50 levels with blanks around the slash", nestedMultipartMessage(50, " / "), false},
        {"2,000 parts", manyPartsMessage(2000), false},
        {"no multipart, 20,000 lines beginning with --",
         "From: sender@nest.test\n\ninner@nest.test\n" + QByteArray("--b\n").repeated(20000), false},
    };
    for (const Case& c : cases) {
        const ReceivedMessage message(c.message);
        // Expected for refused messages too, so a listing can still say who wrote them.
        EXPECT_EQ(message.sender(), "sender@nest.test") << c.what;
        EXPECT_EQ(!message.refusal().isEmpty(), c.refused) << c.what << ": " << message.refusal().toStdString();
        if (c.refused)
            EXPECT_EQ(message.content(), "") << c.what;
        else
            EXPECT_NE(message.content(), "") << c.what;
    }
    // Text from the innermost of the 50 levels arrives, which the check for non-empty content
    // alone would not show.
    EXPECT_TRUE(ReceivedMessage(nestedMultipartMessage(50, " / ")).content().contains("inner@nest.test"));
}

} // namespace
