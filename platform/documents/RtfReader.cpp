// RTF reader: one pass over the bytes with an explicit stack of group states, so its time is
// linear in the input and its memory bounded by the output and the depth limit.
#include "platform/documents/RtfReader.h"

#include "platform/documents/Windows1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr int maxGroupDepth = 1000;
// Longer words are read past with their number and closing space, but never looked up.
constexpr int maxWordLength = 32;

// Destinations whose text is not part of the body.
constexpr std::array<std::string_view, 60> skippedDestinations = {
    "annotation", "atnauthor", "atndate", "atnid", "atnparent", "atnref", "atntime", "atrfend",
    "atrfstart", "author", "bkmkend", "bkmkstart", "buptim", "colortbl", "comment", "creatim",
    "do", "doccomm", "fldinst", "fonttbl", "footer", "footerf", "footerl", "footerr", "footnote",
    "header", "headerf", "headerl", "headerr", "info", "keywords", "listoverridetable",
    "listtable", "listtext", "nonesttables", "nonshppict", "objclass", "objdata", "operator",
    "pict", "pn", "pntext", "pntxta", "pntxtb", "printim", "revtbl", "revtim", "rsidtbl", "rxe",
    "shp", "shprslt", "stylesheet", "subject", "tc", "template", "title", "txe", "xe", "NeXTGraphic",
    "generator",
};

// Control words that stand for one character.
struct NamedCharacter {
    std::string_view word;
    char16_t character;
};
constexpr std::array<NamedCharacter, 15> namedCharacters = {{
    {"bullet", 0x2022}, {"emdash", 0x2014}, {"emspace", 0x2003}, {"endash", 0x2013},
    {"enspace", 0x2002}, {"ldblquote", 0x201C}, {"lquote", 0x2018}, {"ltrmark", 0x200E},
    {"qmspace", 0x2005}, {"rdblquote", 0x201D}, {"rquote", 0x2019}, {"rtlmark", 0x200F},
    {"tab", u'\t'}, {"zwj", 0x200D}, {"zwnj", 0x200C},
}};

bool isSkippedDestination(std::string_view word)
{
    return std::find(skippedDestinations.begin(), skippedDestinations.end(), word)
        != skippedDestinations.end();
}

std::optional<char16_t> namedCharacter(std::string_view word)
{
    for (const NamedCharacter& named : namedCharacters)
        if (named.word == word)
            return named.character;
    return std::nullopt;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns -1 for a character that is no hex digit, which is how controlAt finds the end of \'hh.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The decoder of a Windows code page number, when Qt has that code page; Windows-1252 is
// decoded by our own table.
std::optional<QStringDecoder> decoderForCodePage(int codePage)
{
    QByteArray name;
    // Returning none makes the parser use Windows-1252, so a zero, negative or unknown number
    // still gives text. Most other numbers become a name: 1251 asks Qt for "cp1251".
    if (codePage == 1252 || codePage <= 0)
        return std::nullopt;
    if (codePage == 10000)
        name = "macintosh";
    else if (codePage == 65001)
        name = "UTF-8";
    else
        name = "cp" + QByteArray::number(codePage);
    // Stateless means that each decode call stands alone, so flushBytes has to pass the bytes of a
    // character together.
    QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    return decoder;
}

// The settings a group inherits: run() saves a copy at '{' and brings it back at '}', so a change
// made inside a group ends with it. The code page is not among them and stays in force after the
// group that set it.
struct GroupState {
    bool skip = false;         // inside a destination without body text
    bool inUpr = false;        // inside \upr, whose \ud part holds the Unicode text
    bool skipOutsideUpr = false;
    int fallbackCount = 1;     // \ucN: characters that follow \uN for readers without Unicode
};

// Besides the output, the parser holds text still pending: undecoded bytes and half of a surrogate
// pair. Both are settled before later text is appended, which keeps the text in order. An object
// reads one document, and the viewed bytes must outlive it.
class Parser {
public:
    explicit Parser(QByteArrayView in) : in_(in) {}

    DocumentText run()
    {
        std::vector<GroupState> stack;
        GroupState state;
        qsizetype pos = 0;
        const qsizetype size = in_.size();
        while (pos < size) {
            const char c = in_[pos];
            if (c == '{') {
                flushBytes();
                fallbackLeft_ = 0;
                if (stack.size() >= size_t(maxGroupDepth))
                    return DocumentText::refused(
                        QStringLiteral("The RTF document nests its groups more than %1 levels deep.")
                            .arg(maxGroupDepth));
                stack.push_back(state);
                ++pos;
            } else if (c == '}') {
                flushBytes();
                fallbackLeft_ = 0;
                // The stack has an entry here: readRtf lets in only input that starts with '{',
                // and the loop ends when the last group closes.
                state = stack.back();
                stack.pop_back();
                ++pos;
                // Whatever follows the closing brace of the first group is not read.
                if (stack.empty())
                    return finish();
            } else if (c == '\\') {
                pos = controlAt(pos + 1, state);
            } else if (c == '\r' || c == '\n') {
                // Line breaks in the source are neither text nor counted as fallback characters.
                ++pos;
            } else if (fallbackLeft_ > 0) {
                --fallbackLeft_;
                ++pos;
            } else {
                // A run of plain text up to the next byte with a meaning of its own.
                qsizetype end = pos;
                while (end < size && in_[end] != '{' && in_[end] != '}' && in_[end] != '\\'
                       && in_[end] != '\r' && in_[end] != '\n')
                    ++end;
                if (!state.skip)
                    addBytes(in_.sliced(pos, end - pos));
                pos = end;
            }
            // The first group holds the whole document, so an empty stack means it never opened.
            if (stack.empty())
                break;
        }
        return DocumentText::refused(QStringLiteral(
            "The RTF document ends before it is complete; it may be truncated or damaged."));
    }

private:
    // Reads the control word or symbol after a backslash at pos; returns the position after it.
    qsizetype controlAt(qsizetype pos, GroupState& state)
    {
        const qsizetype size = in_.size();
        if (pos >= size)
            return pos;
        const char c = in_[pos];
        if (c == '\'') {
            // \'hh: one byte in the document's code page.
            int value = 0;
            qsizetype end = pos + 1;
            for (int i = 0; i < 2 && end < size && hexValue(in_[end]) >= 0; ++i, ++end)
                value = value * 16 + hexValue(in_[end]);
            // An escaped byte counts as one fallback character. This branch comes before
            // flushBytes so that neighbouring bytes stay together: in code page 932, \'82\'A0 is
            // two bytes but one character.
            if (fallbackLeft_ > 0)
                --fallbackLeft_;
            else if (!state.skip && end > pos + 1)
                addByte(char(value));
            return end;
        }
        // Bytes gathered so far are decoded now, before a word can change the code page or add
        // text after them.
        flushBytes();
        if (!isLetter(c)) {
            // The mark is for the next control word; another symbol in between clears it.
            afterStar_ = c == '*';
            if (fallbackLeft_ > 0) {
                --fallbackLeft_;
                return pos + 1;
            }
            symbol(c, state);
            return pos + 1;
        }
        qsizetype end = pos;
        while (end < size && isLetter(in_[end]))
            ++end;
        const std::string_view word(in_.data() + pos, size_t(end - pos));
        bool negative = false;
        // A minus sign belongs to the word only when a digit follows. In "\par-x" it is text,
        // after the line break.
        if (end + 1 < size && in_[end] == '-' && isDigit(in_[end + 1])) {
            negative = true;
            ++end;
        }
        bool hasParameter = false;
        qint64 parameter = 0;
        for (int digits = 0; end < size && isDigit(in_[end]); ++end, ++digits) {
            hasParameter = true;
            // Ten digits fit into 64 bits; further ones are read past but not added. 99999999999
            // is held as 9999999999, and the clamp then makes it 2147483647.
            if (digits < 10)
                parameter = parameter * 10 + (in_[end] - '0');
        }
        parameter = std::clamp<qint64>(negative ? -parameter : parameter, INT32_MIN, INT32_MAX);
        // One space closes the word and is part of it; a second space is text.
        if (end < size && in_[end] == ' ')
            ++end;
        const bool afterStar = std::exchange(afterStar_, false);
        // Comes before the tests for fallback and skipping, because the data may hold braces and
        // backslashes that must not be parsed. The length is cut to the bytes left, so too large a
        // number leads to the end of the input and no further.
        if (word == "bin") {
            // \binN: N bytes of binary data, one character for the fallback count.
            const qint64 length = hasParameter ? std::max<qint64>(parameter, 0) : 0;
            if (fallbackLeft_ > 0)
                --fallbackLeft_;
            return end + std::min<qint64>(length, size - end);
        }
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return end;
        }
        if (word.size() <= size_t(maxWordLength))
            controlWord(word, hasParameter, int(parameter), afterStar, state);
        return end;
    }

    void symbol(char c, GroupState& state)
    {
        if (state.skip)
            return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            addByte(c);
            break;
        case '~':
            put(0x00A0);
            break;
        case '_':
            put(0x2011);
            break;
        case '\t':
            put(u'\t');
            break;
        // A backslash before CR LF gives one line break: the CR is taken here, and run() passes
        // over the LF.
        case '\r':
        case '\n':
            put(u'\n');
            break;
        default: // \- optional hyphen, \: index subentry, \| formula, \* handled by the caller
            break;
        }
    }

    void controlWord(std::string_view word, bool hasParameter, int parameter, bool afterStar,
                     GroupState& state)
    {
        if (word == "ud" && state.inUpr) {
            state.skip = state.skipOutsideUpr;
            state.inUpr = false;
            return;
        }
        if (word == "upr") {
            state.skipOutsideUpr = state.skip;
            state.inUpr = true;
            state.skip = true;
            return;
        }
        // A starred word is skipped even when it is unknown. The skip lasts until the group
        // closes.
        if (afterStar || isSkippedDestination(word)) {
            state.skip = true;
            return;
        }
        if (word == "uc") {
            state.fallbackCount = hasParameter ? std::max(parameter, 0) : 1;
        } else if (word == "u") {
            // Units above 32767 are written as negative numbers, and the mask brings them back:
            // -10179 becomes 0xD83D.
            if (hasParameter && !state.skip)
                emitUnicode(char16_t(parameter & 0xFFFF));
            fallbackLeft_ = state.fallbackCount;
        } else if (word == "ansicpg") {
            if (hasParameter)
                setCodePage(parameter);
        } else if (word == "ansi") {
            setCodePage(1252);
        } else if (word == "mac") {
            setCodePage(10000);
        } else if (word == "pc") {
            setCodePage(437);
        } else if (word == "pca") {
            setCodePage(850);
        } else if (state.skip) {
            return;
        } else if (word == "par" || word == "line" || word == "sect" || word == "page"
                   || word == "column") {
            put(u'\n');
        } else if (word == "cell" || word == "nestcell") {
            put(u'\t');
        } else if (word == "row") {
            // An unpaired half belongs to the last cell, so it is settled before the row is
            // closed. "a\cell b\cell\row" gives a, tab, b and a line break.
            resolveSurrogate();
            appendRowEnd(text_);
        } else if (const std::optional<char16_t> named = namedCharacter(word)) {
            put(*named);
        }
    }

    void setCodePage(int codePage)
    {
        decoder_ = decoderForCodePage(codePage);
    }

    void addByte(char byte)
    {
        if (decoder_) {
            bytes_.append(byte);
        } else {
            resolveSurrogate();
            text_.append(QChar(windows1252ToUnicode(uchar(byte))));
        }
    }

    void addBytes(QByteArrayView run)
    {
        if (decoder_) {
            bytes_.append(run);
            return;
        }
        resolveSurrogate();
        // Control characters other than the tab are dropped from plain text.
        for (char byte : run)
            if (byte == '\t' || uchar(byte) >= 0x20)
                text_.append(QChar(windows1252ToUnicode(uchar(byte))));
    }

    // Decodes the bytes gathered in a code page other than Windows-1252.
    void flushBytes()
    {
        // Bytes are gathered only while a decoder is set, and controlAt flushes them before the
        // code page can change, so decoder_ has a value below.
        if (bytes_.isEmpty())
            return;
        resolveSurrogate();
        text_.append(decoder_->decode(bytes_));
        bytes_.clear();
    }

    void put(char16_t c)
    {
        flushBytes();
        resolveSurrogate();
        text_.append(QChar(c));
    }

    // \uN gives UTF-16 units; a character beyond the first plane arrives as two of them, possibly
    // with other control words between. A half without its partner becomes U+FFFD.
    void emitUnicode(char16_t unit)
    {
        flushBytes();
        if (QChar::isHighSurrogate(unit)) {
            // A high half that is still waiting has lost its partner, so it is replaced before
            // this one takes its place.
            resolveSurrogate();
            highSurrogate_ = unit;
            return;
        }
        if (QChar::isLowSurrogate(unit)) {
            // 0xD83D followed by 0xDE00 is appended as the pair for U+1F600.
            if (highSurrogate_) {
                text_.append(QChar(*highSurrogate_));
                text_.append(QChar(unit));
                highSurrogate_.reset();
            } else {
                text_.append(QChar(QChar::ReplacementCharacter));
            }
            return;
        }
        resolveSurrogate();
        if (unit >= 0x20 || unit == u'\t')
            text_.append(QChar(unit));
        else if (unit == u'\n' || unit == u'\r')
            text_.append(u'\n');
    }

    void resolveSurrogate()
    {
        if (highSurrogate_) {
            text_.append(QChar(QChar::ReplacementCharacter));
            highSurrogate_.reset();
        }
    }

    DocumentText finish()
    {
        flushBytes();
        resolveSurrogate();
        return {text_, QString()};
    }

    QByteArrayView in_;
    QString text_;
    QByteArray bytes_;                     // text in a code page other than Windows-1252
    std::optional<QStringDecoder> decoder_; // none: Windows-1252
    // The first half of a pair, waiting for the second. Braces leave it alone, so the halves may
    // stand in different groups.
    std::optional<char16_t> highSurrogate_;
    int fallbackLeft_ = 0;
    bool afterStar_ = false;
};

} // namespace

// Only the first five bytes are compared, so a blank before the brace makes the test fail.
bool looksLikeRtf(QByteArrayView bytes)
{
    return bytes.startsWith("{\\rtf");
}

DocumentText readRtf(QByteArrayView bytes)
{
    if (!looksLikeRtf(bytes))
        return DocumentText::refused(QStringLiteral("The file is not an RTF document."));
    // The test above also ensures that the parser meets an opening brace first, which its group
    // stack relies on.
    return Parser(bytes).run();
}

} // namespace platform
