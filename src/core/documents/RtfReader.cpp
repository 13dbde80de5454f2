// RTF reader: one pass over the bytes with an explicit stack of group states, so its time is
// linear in the input and its memory bounded by the output and the depth limit. The body text
// comes first, then the footnotes, headers and footers, endnotes and text boxes, the order in
// which a Word document holds them.
#include "core/documents/RtfReader.h"

#include "core/formats/MailtoLink.h"
#include "core/formats/Windows1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr int maxGroupDepth = 1000;
constexpr int maxWordLength = 32;

// What a control word does for the plain text.
enum class Meaning : quint8 {
    Skip, // a destination without body text
    Upr,  // a group with an ANSI and a Unicode (\ud) version of the same text
    Ud,
    Uc,       // \ucN: the length of the fallback after each \uN
    Unicode,  // \uN
    CodePage, // \ansicpgN
    Charset,  // \ansi, \mac, \pc, \pca: a code page when \ansicpg gives none
    Break,    // a line break
    Cell,
    Row,
    Character, // one character
    Story,     // a destination whose text is read after the body
    Endnote,   // \ftnalt: the footnote it is in is an endnote
    Shape,     // a drawn shape: only its text box (\shptxt) is read
    ShapeText,
    Field,            // \field: a field, whose result shows
    FieldInstruction, // \fldinst: what the field is; read for the URL of a link
    FieldResult,      // \fldrslt
};

// The parts of the document's text, in the order they are given.
enum Story : char16_t { body, footnotes, headers, endnotes, textBoxes, storyCount };

struct WordMeaning {
    Meaning meaning;
    char16_t value = 0; // the character, the charset's code page, or the story
};

const std::unordered_map<std::string_view, WordMeaning>& controlWords()
{
    static const std::unordered_map<std::string_view, WordMeaning> words = [] {
        std::unordered_map<std::string_view, WordMeaning> table = {
            {"upr", {Meaning::Upr}},
            {"ud", {Meaning::Ud}},
            {"uc", {Meaning::Uc}},
            {"u", {Meaning::Unicode}},
            {"ansicpg", {Meaning::CodePage}},
            {"ansi", {Meaning::Charset, 1252}},
            {"mac", {Meaning::Charset, 10000}},
            {"pc", {Meaning::Charset, 437}},
            {"pca", {Meaning::Charset, 850}},
            {"par", {Meaning::Break}},
            {"line", {Meaning::Break}},
            {"sect", {Meaning::Break}},
            {"page", {Meaning::Break}},
            {"column", {Meaning::Break}},
            {"cell", {Meaning::Cell}},
            {"nestcell", {Meaning::Cell}},
            {"row", {Meaning::Row}},
            {"tab", {Meaning::Character, u'\t'}},
            {"bullet", {Meaning::Character, 0x2022}},
            {"emdash", {Meaning::Character, 0x2014}},
            {"endash", {Meaning::Character, 0x2013}},
            {"emspace", {Meaning::Character, 0x2003}},
            {"enspace", {Meaning::Character, 0x2002}},
            {"qmspace", {Meaning::Character, 0x2005}},
            {"lquote", {Meaning::Character, 0x2018}},
            {"rquote", {Meaning::Character, 0x2019}},
            {"ldblquote", {Meaning::Character, 0x201C}},
            {"rdblquote", {Meaning::Character, 0x201D}},
            {"ltrmark", {Meaning::Character, 0x200E}},
            {"rtlmark", {Meaning::Character, 0x200F}},
            {"zwj", {Meaning::Character, 0x200D}},
            {"zwnj", {Meaning::Character, 0x200C}},
            {"footnote", {Meaning::Story, footnotes}},
            {"ftnalt", {Meaning::Endnote}},
            {"shp", {Meaning::Shape}},
            {"shptxt", {Meaning::ShapeText}},
            {"field", {Meaning::Field}},
            {"fldinst", {Meaning::FieldInstruction}},
            {"fldrslt", {Meaning::FieldResult}},
        };
        for (std::string_view header :
             {"header", "headerf", "headerl", "headerr", "footer", "footerf", "footerl", "footerr"})
            table.emplace(header, WordMeaning{Meaning::Story, headers});
        // Destinations whose text is not part of the body.
        for (std::string_view skipped :
             {"annotation", "atnauthor",         "atndate",   "atnid",    "atnparent",   "atnref",       "atntime",
              "atrfend",    "atrfstart",         "author",    "bkmkend",  "bkmkstart",   "buptim",       "colortbl",
              "comment",    "creatim",           "do",        "doccomm",  "fonttbl",     "generator",    "info",
              "keywords",   "listoverridetable", "listtable", "listtext", "NeXTGraphic", "nonesttables", "nonshppict",
              "objclass",   "objdata",           "operator",  "pict",     "pn",          "pntext",       "pntxta",
              "pntxtb",     "printim",           "revtbl",    "revtim",   "rsidtbl",     "rxe",          "shprslt",
              "stylesheet", "subject",           "tc",        "template", "title",       "txe",          "xe"})
            table.emplace(skipped, WordMeaning{Meaning::Skip});
        return table;
    }();
    return words;
}

// The bytes that end a run of plain text.
bool endsPlainText(char c)
{
    static constexpr auto table = [] {
        std::array<bool, 256> ends{};
        for (unsigned char special : {'{', '}', '\\', '\r', '\n'})
            ends[special] = true;
        return ends;
    }();
    return table[uchar(c)];
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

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
    if (codePage == 1252 || codePage <= 0)
        return std::nullopt;
    if (codePage == 10000)
        name = "macintosh";
    else if (codePage == 65001)
        name = "UTF-8";
    else
        name = "cp" + QByteArray::number(codePage);
    QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    return decoder;
}

struct GroupState {
    bool skip = false;  // inside a destination without body text
    bool inUpr = false; // inside \upr, whose \ud part holds the Unicode text
    bool skipOutsideUpr = false;
    bool inShape = false; // inside a shape, whose text box alone is read
    bool skipOutsideShape = false;
    bool inFieldInstruction = false;
    Story story = body;
    int fallbackCount = 1; // \ucN: characters that follow \uN for readers without Unicode
};

class Parser
{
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
                depth_ = stack.size();
                ++pos;
            } else if (c == '}') {
                flushBytes();
                fallbackLeft_ = 0;
                const Story ended = state.story;
                state = stack.back();
                stack.pop_back();
                depth_ = stack.size();
                if (ended != state.story)
                    endStory(ended, state.story);
                while (!fields_.empty() && stack.size() < fields_.back().depth)
                    endField();
                ++pos;
                if (stack.empty())
                    return finish();
            } else if (c == '\\') {
                pos = controlAt(pos + 1, state);
            } else if (c == '\r' || c == '\n') {
                ++pos;
            } else if (fallbackLeft_ > 0) {
                --fallbackLeft_;
                ++pos;
            } else {
                // A run of plain text up to the next byte with a meaning of its own.
                qsizetype end = pos;
                while (end < size && !endsPlainText(in_[end]))
                    ++end;
                if (!state.skip)
                    addBytes(in_.sliced(pos, end - pos));
                else if (state.inFieldInstruction && !fields_.empty())
                    fields_.back().instruction.append(in_.sliced(pos, end - pos));
                pos = end;
            }
            // The first group holds the whole document, so an empty stack means it never opened.
            if (stack.empty())
                break;
        }
        return DocumentText::refused(
            QStringLiteral("The RTF document ends before it is complete; it may be truncated or damaged."));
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
            if (fallbackLeft_ > 0)
                --fallbackLeft_;
            else if (!state.skip && end > pos + 1)
                addByte(char(value));
            return end;
        }
        flushBytes();
        if (!isLetter(c)) {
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
        if (end + 1 < size && in_[end] == '-' && isDigit(in_[end + 1])) {
            negative = true;
            ++end;
        }
        bool hasParameter = false;
        qint64 parameter = 0;
        for (int digits = 0; end < size && isDigit(in_[end]); ++end, ++digits) {
            hasParameter = true;
            if (digits < 10)
                parameter = parameter * 10 + (in_[end] - '0');
        }
        parameter = std::clamp<qint64>(negative ? -parameter : parameter, INT32_MIN, INT32_MAX);
        if (end < size && in_[end] == ' ')
            ++end;
        const bool afterStar = std::exchange(afterStar_, false);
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
        case '}': addByte(c); break;
        case '~': put(0x00A0); break;
        case '_': put(0x2011); break;
        case '\t': put(u'\t'); break;
        case '\r':
        case '\n': put(u'\n'); break;
        default: // \- optional hyphen, \: index subentry, \| formula, \* handled by the caller
            break;
        }
    }

    void controlWord(std::string_view word, bool hasParameter, int parameter, bool afterStar, GroupState& state)
    {
        const auto found = controlWords().find(word);
        if (found == controlWords().end()) {
            // An unknown word after \* starts a destination to skip; others are formatting.
            if (afterStar)
                state.skip = true;
            return;
        }
        const WordMeaning meaning = found->second;
        if (meaning.meaning == Meaning::Ud && state.inUpr) {
            state.skip = state.skipOutsideUpr;
            state.inUpr = false;
            return;
        }
        if (meaning.meaning == Meaning::Upr) {
            state.skipOutsideUpr = state.skip;
            state.inUpr = true;
            state.skip = true;
            return;
        }
        // Stories and shapes are known destinations: a \* before them changes nothing.
        switch (meaning.meaning) {
        case Meaning::Story: setStory(state, Story(meaning.value)); return;
        case Meaning::Endnote:
            if (state.story == footnotes)
                setStory(state, endnotes);
            return;
        case Meaning::Shape:
            state.skipOutsideShape = state.skip;
            state.inShape = true;
            state.skip = true;
            return;
        case Meaning::ShapeText:
            if (state.inShape) {
                state.skip = state.skipOutsideShape;
                setStory(state, textBoxes);
            }
            return;
        case Meaning::Field: fields_.push_back({QByteArray(), -1, body, depth_}); return;
        case Meaning::FieldInstruction:
            state.skip = true;
            state.inFieldInstruction = true;
            return;
        case Meaning::FieldResult:
            if (!fields_.empty() && !state.skip) {
                flushBytes();
                resolveSurrogate();
                fields_.back().resultStart = text_->size();
                fields_.back().story = state.story;
            }
            return;
        default: break;
        }
        if (afterStar || meaning.meaning == Meaning::Skip) {
            state.skip = true;
            return;
        }
        switch (meaning.meaning) {
        case Meaning::Uc: state.fallbackCount = hasParameter ? std::max(parameter, 0) : 1; return;
        case Meaning::Unicode:
            if (hasParameter && !state.skip)
                emitUnicode(char16_t(parameter & 0xFFFF));
            fallbackLeft_ = state.fallbackCount;
            return;
        case Meaning::CodePage:
            // The document's code page is set once, in its header; a decoder is made at most
            // twice however many times the words repeat.
            if (hasParameter && !codePageGiven_) {
                codePageGiven_ = true;
                decoder_ = decoderForCodePage(parameter);
            }
            return;
        case Meaning::Charset:
            if (!codePageGiven_ && !charsetGiven_) {
                charsetGiven_ = true;
                decoder_ = decoderForCodePage(meaning.value);
            }
            return;
        default: break;
        }
        if (state.skip)
            return;
        switch (meaning.meaning) {
        case Meaning::Break:
            // Notes, headers and text boxes drop their empty paragraphs, as the Word reader does.
            if (state.story == body || (!text_->isEmpty() && !text_->endsWith(u'\n')) || !bytes_.isEmpty())
                put(u'\n');
            break;
        case Meaning::Cell: put(u'\t'); break;
        case Meaning::Row:
            // The tab that ended the row's last cell becomes the line break.
            flushBytes();
            resolveSurrogate();
            if (text_->endsWith(u'\t'))
                text_->back() = u'\n';
            else
                text_->append(u'\n');
            break;
        case Meaning::Character: put(meaning.value); break;
        default: break;
        }
    }

    // At the end of a field's group: the address of a mailto: link follows its result.
    void endField()
    {
        flushBytes();
        resolveSurrogate();
        const Field field = fields_.back();
        fields_.pop_back();
        if (field.resultStart >= 0)
            appendLinkAddress(stories_[field.story], field.resultStart,
                              hyperlinkFieldTarget(QString::fromLatin1(field.instruction)));
    }

    // A note, header or text box ends its story's paragraph, as it does in a Word document, and
    // the text goes on in the enclosing group's story.
    void endStory(Story ended, Story enclosing)
    {
        resolveSurrogate();
        QString& text = stories_[ended];
        if (!text.isEmpty() && !text.endsWith(u'\n'))
            text.append(u'\n');
        text_ = &stories_[enclosing];
    }

    // The group's text goes to the story from here on.
    void setStory(GroupState& state, Story story)
    {
        flushBytes();
        resolveSurrogate();
        state.story = story;
        text_ = &stories_[story];
    }

    void addByte(char byte)
    {
        if (decoder_) {
            bytes_.append(byte);
        } else {
            resolveSurrogate();
            text_->append(QChar(windows1252ToUnicode(uchar(byte))));
        }
    }

    void addBytes(QByteArrayView run)
    {
        if (decoder_) {
            bytes_.append(run);
            return;
        }
        resolveSurrogate();
        const qsizetype start = text_->size();
        text_->resize(start + run.size());
        QChar* out = text_->data() + start;
        for (char byte : run)
            if (byte == '\t' || uchar(byte) >= 0x20)
                *out++ = QChar(windows1252ToUnicode(uchar(byte)));
        text_->resize(out - text_->constData());
    }

    // Decodes the bytes gathered in a code page other than Windows-1252.
    void flushBytes()
    {
        if (bytes_.isEmpty())
            return;
        resolveSurrogate();
        text_->append(decoder_->decode(bytes_));
        bytes_.clear();
    }

    void put(char16_t c)
    {
        flushBytes();
        resolveSurrogate();
        text_->append(QChar(c));
    }

    // \uN gives UTF-16 units; a character beyond the first plane arrives as two of them, possibly
    // with other control words between. A half without its partner becomes U+FFFD.
    void emitUnicode(char16_t unit)
    {
        flushBytes();
        if (QChar::isHighSurrogate(unit)) {
            resolveSurrogate();
            highSurrogate_ = unit;
            return;
        }
        if (QChar::isLowSurrogate(unit)) {
            if (highSurrogate_) {
                text_->append(QChar(*highSurrogate_));
                text_->append(QChar(unit));
                highSurrogate_.reset();
            } else {
                text_->append(QChar(QChar::ReplacementCharacter));
            }
            return;
        }
        resolveSurrogate();
        if (unit >= 0x20 || unit == u'\t')
            text_->append(QChar(unit));
        else if (unit == u'\n' || unit == u'\r')
            text_->append(u'\n');
    }

    void resolveSurrogate()
    {
        if (highSurrogate_) {
            text_->append(QChar(QChar::ReplacementCharacter));
            highSurrogate_.reset();
        }
    }

    DocumentText finish()
    {
        flushBytes();
        resolveSurrogate();
        return {joinedStories(stories_), QString()};
    }

    // A field being read, from its \field to the end of the group holding it.
    struct Field {
        QByteArray instruction;
        qsizetype resultStart; // where its result began in its story; -1 before \fldrslt
        Story story;
        size_t depth; // of the group holding \field
    };

    QByteArrayView in_;
    std::vector<Field> fields_;
    size_t depth_ = 0;
    std::array<QString, storyCount> stories_;
    QString* text_ = &stories_[body];       // the story being read
    QByteArray bytes_;                      // text in a code page other than Windows-1252
    std::optional<QStringDecoder> decoder_; // none: Windows-1252
    std::optional<char16_t> highSurrogate_;
    int fallbackLeft_ = 0;
    bool afterStar_ = false;
    bool codePageGiven_ = false;
    bool charsetGiven_ = false;
};

} // namespace

bool looksLikeRtf(QByteArrayView bytes)
{
    return bytes.startsWith("{\\rtf");
}

DocumentText readRtf(QByteArrayView bytes)
{
    if (!looksLikeRtf(bytes))
        return DocumentText::refused(QStringLiteral("The file is not an RTF document."));
    return Parser(bytes).run();
}

} // namespace platform
