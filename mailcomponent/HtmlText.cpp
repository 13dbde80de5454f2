// HTML reduced to text. Qt's HTML import needs time far beyond the size of a deeply nested
// document (minutes for a few hundred kilobytes of nested tables), so only the text, its entities
// and its line breaks reach it: one pass over the markup drops the structure first.
#include "mailcomponent/HtmlText.h"

#include <QSet>
#include <QTextDocumentFragment>

namespace platform {
namespace {

const QSet<QString> blockElements = {
    "address", "article", "aside", "blockquote", "center", "dd", "div", "dl", "dt", "fieldset",
    "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "li", "nav", "ol", "p",
    "pre", "section", "table", "tr", "ul"};
// Elements whose content is never shown.
const QSet<QString> hiddenElements = {"script", "style", "title"};

// The position of the '>' that ends the tag starting at `from`, quoted attribute values aside;
// -1 when the tag does not end.
qsizetype tagEnd(const QString& html, qsizetype from)
{
    QChar quote;
    for (qsizetype i = from; i < html.size(); ++i) {
        const QChar c = html[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return -1;
}

} // namespace

QString htmlToPlainText(const QString& html)
{
    QString flat;
    flat.reserve(html.size());
    // A run of block boundaries makes one line break; none before the first text.
    bool atBreak = true;
    auto lineBreak = [&](bool always) {
        if (always || !atBreak)
            flat += QLatin1String("<br>");
        atBreak = true;
    };

    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c != '<') {
            flat += c;
            if (!c.isSpace())
                atBreak = false;
            ++i;
            continue;
        }
        if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? html.size() : end + 3;
            continue;
        }
        const QChar next = i + 1 < html.size() ? html[i + 1] : QChar();
        if (!next.isLetter() && next != '/' && next != '!' && next != '?') {
            // A '<' that starts no tag is text.
            flat += QLatin1String("&lt;");
            atBreak = false;
            ++i;
            continue;
        }
        const qsizetype end = tagEnd(html, i + 1);
        if (end < 0)
            break;
        const bool closing = next == '/';
        qsizetype nameEnd = i + (closing ? 2 : 1);
        while (nameEnd < end && html[nameEnd].isLetterOrNumber())
            ++nameEnd;
        const QString name = html.mid(i + (closing ? 2 : 1), nameEnd - i - (closing ? 2 : 1)).toLower();
        i = end + 1;

        if (!closing && hiddenElements.contains(name)) {
            const qsizetype close = html.indexOf("</" + name, i, Qt::CaseInsensitive);
            const qsizetype closeEnd = close < 0 ? -1 : tagEnd(html, close + 2);
            i = closeEnd < 0 ? html.size() : closeEnd + 1;
        } else if (name == QLatin1String("br")) {
            lineBreak(true);
        } else if (blockElements.contains(name)) {
            lineBreak(false);
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            flat += ' ';
        }
    }
    return QTextDocumentFragment::fromHtml(flat).toPlainText();
}

} // namespace platform
