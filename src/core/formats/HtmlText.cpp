// HTML reduced to text in one linear pass: tags dropped, block boundaries turned into line breaks,
// white space collapsed and entities decoded as a browser does, without building a document (which
// takes time far beyond the size of a deeply nested one).
#include "core/formats/HtmlText.h"

#include "core/formats/MailtoLink.h"
#include "core/formats/Windows1252.h"

#include <QHash>
#include <QSet>

namespace platform {
namespace {

const QSet<QString> blockElements = {"address", "article",  "aside",  "blockquote", "center", "dd",  "div", "dl",
                                     "dt",      "fieldset", "footer", "form",       "h1",     "h2",  "h3",  "h4",
                                     "h5",      "h6",       "header", "hr",         "li",     "nav", "ol",  "p",
                                     "pre",     "section",  "table",  "tr",         "ul"};
// Elements whose content is never shown.
const QSet<QString> hiddenElements = {"script", "style", "title"};

// The named entities mail is written with: HTML's Latin-1 set, its typographic marks and symbols.
const QHash<QString, char32_t> namedEntities = {
    {"quot", 0x22},     {"amp", 0x26},      {"apos", 0x27},     {"lt", 0x3C},       {"gt", 0x3E},
    {"nbsp", 0xA0},     {"iexcl", 0xA1},    {"cent", 0xA2},     {"pound", 0xA3},    {"curren", 0xA4},
    {"yen", 0xA5},      {"brvbar", 0xA6},   {"sect", 0xA7},     {"uml", 0xA8},      {"copy", 0xA9},
    {"ordf", 0xAA},     {"laquo", 0xAB},    {"not", 0xAC},      {"shy", 0xAD},      {"reg", 0xAE},
    {"macr", 0xAF},     {"deg", 0xB0},      {"plusmn", 0xB1},   {"sup2", 0xB2},     {"sup3", 0xB3},
    {"acute", 0xB4},    {"micro", 0xB5},    {"para", 0xB6},     {"middot", 0xB7},   {"cedil", 0xB8},
    {"sup1", 0xB9},     {"ordm", 0xBA},     {"raquo", 0xBB},    {"frac14", 0xBC},   {"frac12", 0xBD},
    {"frac34", 0xBE},   {"iquest", 0xBF},   {"Agrave", 0xC0},   {"Aacute", 0xC1},   {"Acirc", 0xC2},
    {"Atilde", 0xC3},   {"Auml", 0xC4},     {"Aring", 0xC5},    {"AElig", 0xC6},    {"Ccedil", 0xC7},
    {"Egrave", 0xC8},   {"Eacute", 0xC9},   {"Ecirc", 0xCA},    {"Euml", 0xCB},     {"Igrave", 0xCC},
    {"Iacute", 0xCD},   {"Icirc", 0xCE},    {"Iuml", 0xCF},     {"ETH", 0xD0},      {"Ntilde", 0xD1},
    {"Ograve", 0xD2},   {"Oacute", 0xD3},   {"Ocirc", 0xD4},    {"Otilde", 0xD5},   {"Ouml", 0xD6},
    {"times", 0xD7},    {"Oslash", 0xD8},   {"Ugrave", 0xD9},   {"Uacute", 0xDA},   {"Ucirc", 0xDB},
    {"Uuml", 0xDC},     {"Yacute", 0xDD},   {"THORN", 0xDE},    {"szlig", 0xDF},    {"agrave", 0xE0},
    {"aacute", 0xE1},   {"acirc", 0xE2},    {"atilde", 0xE3},   {"auml", 0xE4},     {"aring", 0xE5},
    {"aelig", 0xE6},    {"ccedil", 0xE7},   {"egrave", 0xE8},   {"eacute", 0xE9},   {"ecirc", 0xEA},
    {"euml", 0xEB},     {"igrave", 0xEC},   {"iacute", 0xED},   {"icirc", 0xEE},    {"iuml", 0xEF},
    {"eth", 0xF0},      {"ntilde", 0xF1},   {"ograve", 0xF2},   {"oacute", 0xF3},   {"ocirc", 0xF4},
    {"otilde", 0xF5},   {"ouml", 0xF6},     {"divide", 0xF7},   {"oslash", 0xF8},   {"ugrave", 0xF9},
    {"uacute", 0xFA},   {"ucirc", 0xFB},    {"uuml", 0xFC},     {"yacute", 0xFD},   {"thorn", 0xFE},
    {"yuml", 0xFF},     {"OElig", 0x152},   {"oelig", 0x153},   {"Scaron", 0x160},  {"scaron", 0x161},
    {"Yuml", 0x178},    {"fnof", 0x192},    {"circ", 0x2C6},    {"tilde", 0x2DC},   {"ensp", 0x2002},
    {"emsp", 0x2003},   {"thinsp", 0x2009}, {"zwnj", 0x200C},   {"zwj", 0x200D},    {"lrm", 0x200E},
    {"rlm", 0x200F},    {"ndash", 0x2013},  {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},
    {"sbquo", 0x201A},  {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bdquo", 0x201E},  {"dagger", 0x2020},
    {"Dagger", 0x2021}, {"bull", 0x2022},   {"hellip", 0x2026}, {"permil", 0x2030}, {"prime", 0x2032},
    {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"euro", 0x20AC},   {"trade", 0x2122},  {"larr", 0x2190},
    {"uarr", 0x2191},   {"rarr", 0x2192},   {"darr", 0x2193},   {"harr", 0x2194},   {"minus", 0x2212},
    {"commat", 0x40},   {"period", 0x2E},   {"lowbar", 0x5F},   {"hyphen", 0x2010}, {"dash", 0x2010}};
// Older HTML lets these stand without their semicolon.
const QSet<QString> entitiesWithoutSemicolon = {"amp", "lt", "gt", "quot", "nbsp", "copy", "reg"};
constexpr qsizetype longestEntityName = 8;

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

bool isHtmlSpace(QChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The character of the entity starting with the '&' at `at`, and where the text goes on after it;
// no character when what follows the '&' is no entity.
char32_t decodeEntity(const QString& html, qsizetype at, qsizetype* next)
{
    qsizetype i = at + 1;
    if (i < html.size() && html[i] == '#') {
        const bool hex = i + 1 < html.size() && (html[i + 1] == 'x' || html[i + 1] == 'X');
        i += hex ? 2 : 1;
        const qsizetype digits = i;
        char32_t code = 0;
        for (; i < html.size(); ++i) {
            const char16_t u = html[i].unicode();
            int digit = -1;
            if (u >= '0' && u <= '9')
                digit = u - '0';
            else if (hex && u >= 'a' && u <= 'f')
                digit = u - 'a' + 10;
            else if (hex && u >= 'A' && u <= 'F')
                digit = u - 'A' + 10;
            if (digit < 0)
                break;
            // Beyond the last code point the value stays out of range.
            if (code <= 0x10FFFF)
                code = code * (hex ? 16 : 10) + char32_t(digit);
        }
        if (i == digits)
            return 0;
        *next = i < html.size() && html[i] == ';' ? i + 1 : i;
        // As browsers read them: C1 codes as Windows-1252, what is no character as U+FFFD.
        if (code >= 0x80 && code < 0xA0)
            return windows1252ToUnicode(uchar(code));
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            return 0xFFFD;
        return code;
    }
    const qsizetype nameStart = i;
    while (i < html.size() && i - nameStart <= longestEntityName && html[i].unicode() < 0x80 &&
           html[i].isLetterOrNumber())
        ++i;
    const QString name = html.mid(nameStart, i - nameStart);
    const auto entity = namedEntities.constFind(name);
    if (entity == namedEntities.constEnd())
        return 0;
    if (i < html.size() && html[i] == ';')
        *next = i + 1;
    else if (entitiesWithoutSemicolon.contains(name))
        *next = i;
    else
        return 0;
    return *entity;
}

// The text being made: runs of white space become one space, none at the start of a line.
class PlainText
{
public:
    explicit PlainText(qsizetype size) { text_.reserve(size); }
    void space() { space_ = true; }
    void character(char32_t c)
    {
        flushSpace();
        // A no-break space reads as a space that does not collapse.
        if (c == 0xA0)
            text_ += ' ';
        else if (QChar::requiresSurrogates(c))
            text_.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
        else
            text_ += QChar(char16_t(c));
        lineStart_ = false;
    }
    void lineBreak()
    {
        flushSpace();
        text_ += '\n';
        lineStart_ = true;
    }
    // After a link that began at `start` (a position()).
    void linkEnded(qsizetype start, QStringView url)
    {
        const qsizetype size = text_.size();
        appendLinkAddress(text_, start, url);
        if (text_.size() != size)
            lineStart_ = false;
    }
    qsizetype position() const { return text_.size(); }
    QString finished()
    {
        flushSpace();
        return text_;
    }

private:
    void flushSpace()
    {
        if (space_ && !lineStart_)
            text_ += ' ';
        space_ = false;
    }
    QString text_;
    bool space_ = false;
    bool lineStart_ = true;
};

// The value of the attribute `name` in the tag text html[from, end), its entities decoded.
QString attributeValue(const QString& html, qsizetype from, qsizetype end, QLatin1StringView name)
{
    qsizetype i = from;
    while (i < end) {
        while (i < end && (isHtmlSpace(html[i]) || html[i] == '/'))
            ++i;
        const qsizetype nameStart = i;
        while (i < end && !isHtmlSpace(html[i]) && html[i] != '=' && html[i] != '/')
            ++i;
        const bool wanted = QStringView(html).sliced(nameStart, i - nameStart).compare(name, Qt::CaseInsensitive) == 0;
        while (i < end && isHtmlSpace(html[i]))
            ++i;
        if (i >= end || html[i] != '=') {
            if (i == nameStart)
                ++i;
            continue;
        }
        ++i;
        while (i < end && isHtmlSpace(html[i]))
            ++i;
        qsizetype valueStart = i, valueEnd;
        if (i < end && (html[i] == '"' || html[i] == '\'')) {
            const QChar quote = html[i];
            valueStart = ++i;
            while (i < end && html[i] != quote)
                ++i;
            valueEnd = i++;
        } else {
            while (i < end && !isHtmlSpace(html[i]))
                ++i;
            valueEnd = i;
        }
        if (!wanted)
            continue;
        QString value;
        for (qsizetype k = valueStart; k < valueEnd;) {
            qsizetype next = k + 1;
            const char32_t decoded = html[k] == '&' ? decodeEntity(html, k, &next) : 0;
            if (decoded)
                value += QString::fromUcs4(&decoded, 1);
            else
                value += html[k];
            k = decoded ? next : k + 1;
        }
        return value;
    }
    return {};
}

} // namespace

QString htmlToPlainText(const QString& html, HtmlLinks links)
{
    PlainText text(html.size());
    // A run of block boundaries makes one line break; none before the first text.
    bool atBreak = true;
    auto lineBreak = [&](bool always) {
        if (always || !atBreak)
            text.lineBreak();
        atBreak = true;
    };

    // The link being read: its address and where its text began.
    QString linkUrl;
    qsizetype linkStart = 0;

    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == '&') {
            qsizetype next = i + 1;
            const char32_t decoded = decodeEntity(html, i, &next);
            text.character(decoded ? decoded : U'&');
            atBreak = false;
            i = next;
            continue;
        }
        if (c != '<') {
            if (isHtmlSpace(c)) {
                text.space();
            } else {
                text.character(c.unicode());
                if (!c.isSpace())
                    atBreak = false;
            }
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
            text.character(U'<');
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
        if (links == HtmlLinks::WithMailtoAddress && name == QLatin1String("a")) {
            if (!closing) {
                linkUrl = attributeValue(html, nameEnd, end, QLatin1StringView("href"));
                linkStart = text.position();
            } else if (!linkUrl.isEmpty()) {
                text.linkEnded(linkStart, linkUrl);
                atBreak = false;
                linkUrl.clear();
            }
        }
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
            text.space();
        }
    }
    return text.finished();
}

} // namespace platform
