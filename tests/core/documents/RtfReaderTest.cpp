// RTF reading: what word processors write (Word, TextEdit, LibreOffice), the control words and
// destinations that matter for the plain text, and refusal of what is not a whole RTF document.
#include "core/documents/RtfReader.h"

#include <QFile>
#include <gtest/gtest.h>

#include "DocumentFixtures.h"
#include "support/PrintQString.h"

using platform::readRtf;

namespace {

struct Case {
    const char* what;
    QByteArray rtf;
    QString text;
};

} // namespace

TEST(RtfReader, ReadsWhatWordProcessorsWrite)
{
    const Case cases[] = {
        {"Word: code page, \\uc1 fallbacks, generator, \\pard",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
         "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n\\pard\\sa200\\sl276\\slmult1\\f0\\fs22"
         "\\lang9 Caf\\'e9 \\u8217\\'92quoted\\u8217\\'92\\par\r\nNext\\par\r\n}\r\n",
         QStringLiteral(u"Café ’quoted’\nNext\n")},
        {"TextEdit: \\uc0, backslash-newline paragraphs, field with braced instruction",
         "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss"
         "\\fcharset0 Helvetica;}\n{\\colortbl;\\red255\\green255\\blue255;}\n{\\*\\expandedcolortbl;;}\n"
         "\\paperw11900\\paperh16840\\vieww11520\\viewh8400\\viewkind0\n\\pard\\tx566\\pardirnatural"
         "\\partightenfactor0\n\n\\f0\\fs24 \\cf0 Na\\'efve \\'93quote\\'94 \\uc0\\u26481 \\u20140 \\\n"
         "mail {\\field{\\*\\fldinst{HYPERLINK \"mailto:bob@example.com\"}}{\\fldrslt bob@example.com}}}",
         QStringLiteral(u"Naïve “quote” 東京\nmail bob@example.com")},
        {"a mailto: link's address follows its result when the result does not show it",
         "{\\rtf1 write {\\field{\\*\\fldinst{HYPERLINK \"mailto:sales%40example.com?subject=Hi\"}}"
         "{\\fldrslt{\\ul Contact us}}} or {\\field{\\*\\fldinst HYPERLINK \"mailto:Bob@Example.com\"}"
         "{\\fldrslt bob@example.com}}.}",
         QStringLiteral(u"write Contact us <sales@example.com> or bob@example.com.")},
        {"named punctuation and special symbols",
         "{\\rtf1 a\\emdash b\\endash c\\lquote d\\rquote e\\ldblquote f\\rdblquote g\\bullet h\\tab i\\~j"
         "\\_k\\-l\\{m\\}n\\\\o}",
         QStringLiteral(u"a—b–c‘d’e“f”g•h\ti\u00A0j\u2011kl{m}n\\o")},
        {"line breaks; raw line ends are not text",
         "{\\rtf1 one\\par two\\line three\\\nfour\r\nfive\\sect six\\page seven}",
         QStringLiteral(u"one\ntwo\nthree\nfourfive\nsix\nseven")},
        {"\\ucN skips N fallback characters, \\'hh counting as one", "{\\rtf1\\uc2\\u26481\\'93\\'8cX\\uc1 \\u233 ey}",
         QStringLiteral(u"東Xéy")},
        {"a group's end stops the fallback skipping and restores \\uc", "{\\rtf1\\uc3{\\u233 a}bcd{\\uc0\\u233 e}f}",
         QStringLiteral(u"ébcdéef")},
        {"negative \\u is an unsigned 16-bit unit", "{\\rtf1\\u-3913?\\u-257?}", QStringLiteral(u"\uF0B7\uFEFF")},
        {"a surrogate pair across control words (as LibreOffice writes it)",
         "{\\rtf1\\uc0 \\u55357\\uc1 \\u56832\\'3f end}", QStringLiteral(u"😀 end")},
        {"a lone surrogate is replaced", "{\\rtf1\\u55357? x\\u56832?}", QStringLiteral(u"\uFFFD x\uFFFD")},
        {"fields show their result only",
         "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x.example\"}{\\fldrslt x.example}}, "
         "page {\\field{\\fldinst PAGE}{\\fldrslt 3}}}",
         QStringLiteral(u"see x.example, page 3")},
        {"destinations without body text",
         "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}"
         "{\\author A}}{\\*\\unknown U}body{\\pict\\pngblip 89504e47}{\\annotation C}"
         "{\\listtext\\'b7\\tab}{\\*\\bkmkstart b} end{\\nonshppict{\\pict 00}}}",
         QStringLiteral(u"body end")},
        {"notes, headers and footers, endnotes, text boxes after the body, each ending its line",
         "{\\rtf1{\\footerr F@x.test}{\\header H@x.test\\par\\par}body{\\*\\footnote\\ftnalt E@x.test}"
         "{\\*\\footnote N@x.test}{\\footnote M@x.test} mid{\\shp{\\*\\shpinst{\\sp{\\sn t}{\\sv 202}}"
         "{\\shptxt T@x.test\\par}}}{\\shprslt{\\*\\do\\dptxbx{\\dptxbxtext T@x.test}}} end}",
         QStringLiteral(u"body mid end\nN@x.test\nM@x.test\nF@x.test\nH@x.test\nE@x.test\nT@x.test\n")},
        {"a note inside a skipped destination stays skipped",
         "{\\rtf1 a{\\*\\pgdsctbl{\\header H}{\\footnote N}{\\shp{\\shptxt S}}}b}", QStringLiteral(u"ab")},
        {"\\bin data is skipped whatever its bytes", "{\\rtf1 a{\\pict\\bin4 }{\\}}b}", QStringLiteral(u"ab")},
        {"\\upr holds an ANSI and a Unicode version; the Unicode one is read",
         "{\\rtf1{\\upr{\\f0 ANSI \\'80}{\\*\\ud{\\f0 Unicode \\u8364\\'80 sign}}}}",
         QStringLiteral(u"Unicode € sign")},
        {"tables: cells end with a tab, rows with a line break",
         "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\trowd\\intbl c\\cell\\cell\\row after}",
         QStringLiteral(u"a\tb\nc\t\nafter")},
        {"Windows-1252 when no code page is given, escaped or raw", "{\\rtf1 \\'80\\'93x\\'94 caf\xe9}",
         QStringLiteral(u"€“x” café")},
        {"another single-byte code page", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", QStringLiteral(u"При")},
        {"a double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'93\\'8c}", QStringLiteral(u"あ東")},
        {"the Macintosh character set", "{\\rtf1\\mac \\'8e}", QStringLiteral(u"é")},
        {"huge parameters and over-long words are harmless",
         "{\\rtf1\\fs99999999999999999999 x \\abcdefghijklmnopqrstuvwxyzabcdefghijklmn y}", QStringLiteral(u"x y")},
        {"what follows the outer group is ignored", "{\\rtf1 a}trailing}", QStringLiteral(u"a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::DocumentText result = readRtf(c.rtf);
        EXPECT_EQ(result.error, QString());
        EXPECT_EQ(result.text, c.text);
    }
}

TEST(RtfReader, ReadsLibreOfficeDocument)
{
    const platform::DocumentText result = readRtf(documentFixture("sample.rtf"));
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.text, sampleText);
}

TEST(RtfReader, ReadsNotesHeadersAndTextBoxesAfterTheBody)
{
    const platform::DocumentText result = readRtf(documentFixture("notes.rtf"));
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.text, notesText);
}

TEST(RtfReader, RefusesWhatIsNotWholeRtf)
{
    const QByteArray sample = documentFixture("sample.rtf");
    QByteArray damagedHeader = sample;
    damagedHeader.replace(0, 5, QByteArray(5, '\0'));
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", QByteArray(), "not an RTF document"},
        {"plain text", "hello {\\rtf1 x}", "not an RTF document"},
        {"damaged header", damagedHeader, "not an RTF document"},
        {"truncated document", sample.left(sample.size() / 2), "may be truncated"},
        {"truncated inside a control word", "{\\rtf1 a\\par", "may be truncated"},
        {"truncated inside \\bin data", "{\\rtf1 a\\bin100 xyz}", "may be truncated"},
        {"groups too deep", "{\\rtf1 " + QByteArray(100000, '{') + QByteArray(100000, '}') + "}",
         "more than 1000 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::DocumentText result = readRtf(c.bytes);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.error.contains(QLatin1String(c.reason))) << qPrintable(result.error);
        EXPECT_EQ(result.text, QString());
    }
}

TEST(RtfReader, FollowsDeepButBoundedNesting)
{
    const QByteArray rtf = "{\\rtf1 " + QByteArray(998, '{') + "deep" + QByteArray(998, '}') + " end}";
    EXPECT_EQ(readRtf(rtf).text, QStringLiteral("deep end"));
}
