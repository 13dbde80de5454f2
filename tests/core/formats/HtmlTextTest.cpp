// HTML parts reduced to the text a reader sees.
#include "core/formats/HtmlText.h"

#include "support/PrintQString.h"

#include <gtest/gtest.h>

namespace {

using platform::htmlToPlainText;

TEST(HtmlTextTest, TextAsAReaderSeesIt)
{
    struct Case {
        const char* what;
        QString html;
        QString text;
    };
    const Case cases[] = {
        {"blocks break lines, once per run of boundaries", "<p>one</p><p>two</p><div><div>three</div></div>",
         "one\ntwo\nthree\n"},
        {"explicit breaks all count", "a<br>b<br/><br>c", "a\nb\n\nc"},
        {"inline markup and cells",
         "<b>bold</b> <a href=\"mailto:x@example.com\">x@example.com</a><table><tr><td>1</td><td>2</td></tr></table>",
         "bold x@example.com\n1 2 \n"},
        {"entities", "caf&eacute; &amp; cr&#232;me &lt;a@example.com&gt;&nbsp;end", "café & crème <a@example.com> end"},
        {"numeric entities, C1 codes as Windows-1252, beyond Unicode as U+FFFD",
         "&#x41;&#66;&#150;&#x1F600;&#1114112;&#0;",
         QString("AB\u2013") + QString::fromUcs4(U"\U0001F600", 1) + "\uFFFD\uFFFD"},
        {"what is no entity stays as written", "AT&T &unknown; &#xZZ; &amp &copy 2026 &hellipx",
         "AT&T &unknown; &#xZZ; & \u00A9 2026 &hellipx"},
        {"a no-break space does not collapse", "a&nbsp;&nbsp;b", "a  b"},
        {"hidden content",
         "<head><title>T</title><style>p{}</style><script>if (a<b) x()</script></head><!-- <p>no</p> -->shown",
         "shown"},
        {"white space collapses", "  several\n\n  spaces\there  ", "several spaces here "},
        {"a '<' that starts no tag", "1 < 2 and 3 <= 4", "1 < 2 and 3 <= 4"},
        {"'>' inside a quoted attribute", "<a title=\"a>b\">link</a>", "link"},
        {"letter case of tags", "<P>x</P><BR>y<SCRIPT>z</SCRIPT>", "x\n\ny"},
        {"an unterminated tag ends the text", "before<a href=\"x", "before"},
        {"an unterminated script hides the rest", "before<script>var a", "before"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(htmlToPlainText(c.html), c.text) << c.what;
}

TEST(HtmlTextTest, DeeplyNestedTablesGiveTheirText)
{
    const QString html = QString("<table><tr><td>").repeated(20000) + "deep@example.com";
    EXPECT_EQ(htmlToPlainText(html).trimmed(), "deep@example.com");
}

} // namespace
