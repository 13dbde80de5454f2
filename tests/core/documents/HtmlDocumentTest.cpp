// Saved web pages: the text a browser shows, in the charset it would choose, with the addresses of
// mailto: links; deep and broken markup read in one pass.
#include "core/documents/HtmlDocument.h"

#include <gtest/gtest.h>

#include "DocumentFixtures.h"
#include "support/PrintQString.h"

using platform::readHtml;

TEST(HtmlDocument, ReadsTheVisibleTextInItsCharset)
{
    const struct {
        const char* what;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"UTF-8 without a declaration", "<p>Zo\xc3\xab</p>", QStringLiteral(u"Zoë\n")},
        {"a meta charset", "<meta charset=\"windows-1251\"><p>\xc8\xe2\xe0\xed</p>", QStringLiteral(u"Иван\n")},
        {"an http-equiv declaration, Latin-1 read as Windows-1252",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">caf\xe9 \x93q\x94",
         QStringLiteral(u"café “q”")},
        {"a UTF-16 byte-order mark", QByteArray("\xff\xfe<\0b\0>\0\xe9\0", 10), QStringLiteral(u"é")},
        // Bytes that declare UTF-16 in a meta are ASCII-compatible: browsers read them as UTF-8.
        {"a meta charset of UTF-16", "<meta charset=\"utf-16\"><p>Write to ann@ab.test, Zo\xc3\xab</p>",
         QStringLiteral(u"Write to ann@ab.test, Zoë\n")},
        {"an http-equiv declaration of UTF-16LE",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-16LE\"><p>bo@ab.test</p>",
         QStringLiteral(u"bo@ab.test\n")},
        {"a meta charset of UTF-16 after a UTF-16 byte-order mark",
         QByteArray("\xfe\xff\0<\0m\0e\0t\0a\0 \0c\0h\0a\0r\0s\0e\0t\0=\0u\0t\0f\0-\0\x31\0\x36\0>\0\xe9", 46),
         QStringLiteral(u"é")},
        {"scripts and styles left out, entities decoded",
         "<style>p{}</style><script>var a = '<p>x</p>';</script>A &amp; B &eacute;", QStringLiteral(u"A & B é")},
        {"a mailto: link's address after its text, hidden or encoded",
         "<a href=\"mailto:info&#64;shop.test?subject=Hi\">Contact us</a>, <a href='MAILTO:ann%40shop.test'>ann@shop.test</a>,"
         " <A HREF=mailto:bo@shop.test><img src=x></a> and <a href=\"https://shop.test\">shop</a>",
         QStringLiteral(u"Contact us <info@shop.test>, ann@shop.test, <bo@shop.test> and shop")},
        {"a link's own address shown only inside a longer one, or after a sentence",
         "<a href=\"mailto:an@shop.test\">x.an@shop.test</a> <a href=\"mailto:an@shop.test\">an@shop.test-x</a>"
         " <a href=\"mailto:an@shop.test\">an@shop.tester</a> <a href=\"mailto:an@shop.test\">AN@Shop.test.</a>",
         QStringLiteral(u"x.an@shop.test <an@shop.test> an@shop.test-x <an@shop.test> an@shop.tester <an@shop.test> "
                        u"AN@Shop.test.")},
        {"a link to several addresses shows them all or has them after it",
         "<a href=\"mailto:a@shop.test,b@shop.test\">b@shop.test, a@shop.test</a>;"
         " <a href=\"mailto:a@shop.test,b@shop.test\">a@shop.test</a>",
         QStringLiteral(u"b@shop.test, a@shop.test; a@shop.test <a@shop.test,b@shop.test>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::DocumentText result = readHtml(c.bytes);
        EXPECT_EQ(result.error, QString());
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(HtmlDocument, LibreOfficePagesGiveTheAddressesOfTheirSource)
{
    EXPECT_EQ(addressesOf(readHtml(documentFixture("sample.html")).text), addressesOf(sampleText));
    EXPECT_EQ(readHtml(documentFixture("links.html")).text, linksText);
}

TEST(HtmlDocument, ReadsDeepAndBrokenMarkup)
{
    const QByteArray deep = QByteArray("<div><span><a href=\"mailto:x@deep.test\">").repeated(100000) + "in@deep.test";
    EXPECT_EQ(addressesOf(readHtml(deep).text), QStringList{"in@deep.test"});
    const QByteArray unclosed = QByteArray("<a href=\"mailto:a@b.test\">x</a><p title=\"").repeated(1000);
    EXPECT_EQ(addressesOf(readHtml(unclosed).text), QStringList{"a@b.test"});
}
