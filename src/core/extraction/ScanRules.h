// The address rules as one template over the code unit: char16_t for UTF-16 text (QString) and
// char for valid UTF-8 bytes, which give the same candidates, trims and verdicts as their UTF-16 form.
#pragma once

#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace extraction::rules {

template <class Unit>
using View = std::basic_string_view<Unit>;

// The character classes, one bit each; for UTF-8 also the bytes that may begin or end a non-ASCII
// word break, and those that may begin a non-ASCII character of another class, whose class is then
// read from the whole character.
enum : std::uint16_t {
    WordBreak = 1,
    StartMarker = 2,
    EndMarker = 4,
    Confusing = 8,
    BadChar = 16,
    AtSign = 32,
    FullStop = 64,
    Colon = 128, // the colon of "mailto:"
    BreakLead = 256,
    BreakTail = 512,
    SequenceLead = 1024,
    Apostrophe = 2048, // no marker between two letters
};

// Quotation marks, apostrophes and colons: start and end markers and bad characters.
constexpr std::uint16_t QuoteLike = StartMarker | EndMarker | BadChar;

constexpr std::array<std::uint16_t, 256> byteClasses = [] {
    std::array<std::uint16_t, 256> table{};
    auto add = [&](std::string_view members, std::uint16_t bit) {
        for (unsigned char c : members)
            table[c] |= bit;
    };
    for (int c = 0x09; c <= 0x0D; ++c)
        table[c] |= WordBreak;
    add(" ,;", WordBreak);
    add(" :<({[\"'", StartMarker);
    add(" :)>}]\"'", EndMarker);
    add("/!#$%", Confusing);
    add(":\"'|", BadChar);
    add("@", AtSign);
    add(".", FullStop);
    add(":", Colon);
    add("'", Apostrophe);
    // UTF-8 only: C2 85, C2 A0, E1 9A 80, E2 80 80-8A, E2 80 A8/A9/AF, E2 81 9F, E3 80 80.
    add("\xC2\xE1\xE2\xE3", BreakLead);
    for (int c = 0x80; c <= 0x8A; ++c)
        table[c] |= BreakTail;
    add("\x85\xA0\xA8\xA9\xAF\x9F", BreakTail);
    // The first bytes of U+0080-00BF, U+2000-2FFF and U+F000-FFFF: the typographic quotation
    // marks, the ellipsis and the fullwidth brackets and colon.
    add("\xC2\xE2\xEF", SequenceLead);
    return table;
}();

// The classes of U+2000-20FF: word breaks, typographic quotation marks, the ellipsis.
constexpr std::array<std::uint16_t, 256> punctuationClasses = [] {
    std::array<std::uint16_t, 256> table{};
    for (int c = 0x00; c <= 0x0A; ++c)
        table[c] = WordBreak;
    table[0x28] = table[0x29] = table[0x2F] = table[0x5F] = WordBreak;
    for (int c = 0x18; c <= 0x1F; ++c) // ‘ ’ ‚ ‛ “ ” „ ‟
        table[c] = QuoteLike;
    table[0x19] |= Apostrophe;
    table[0x39] = table[0x3A] = QuoteLike; // ‹ ›
    table[0x26] = Confusing;               // …
    return table;
}();

// The classes of U+FF00-FFFF: the fullwidth brackets and colon.
constexpr std::array<std::uint16_t, 256> fullwidthClasses = [] {
    std::array<std::uint16_t, 256> table{};
    table[0x1A] = QuoteLike;                                             // ：
    table[0x1C] = table[0x08] = table[0x3B] = table[0x5B] = StartMarker; // ＜ （ ［ ｛
    table[0x1E] = table[0x09] = table[0x3D] = table[0x5D] = EndMarker;   // ＞ ） ］ ｝
    return table;
}();

// The classes of a character of the BMP. The non-ASCII word breaks are the Unicode Zs, NEL and
// the line and paragraph separators; surrogates belong to no class.
constexpr std::uint16_t classOf(char16_t u)
{
    if (u < 0x80)
        return byteClasses[u];
    switch (u >> 8) {
    case 0x00: return u == 0x85 || u == 0xA0 ? WordBreak : u == 0xAB || u == 0xBB ? QuoteLike : 0; // « »
    case 0x16: return u == 0x1680 ? WordBreak : 0;
    case 0x20: return punctuationClasses[u & 0xFF];
    case 0x30: return u == 0x3000 ? WordBreak : 0;
    case 0xFF: return fullwidthClasses[u & 0xFF];
    default: return 0;
    }
}

// A UTF-8 byte: an ASCII character's classes, else only the hints above.
constexpr std::uint16_t classOf(char b)
{
    return byteClasses[static_cast<unsigned char>(b)];
}

// How word breaks, characters and UTF-16 lengths look in one kind of code unit.
template <class Unit>
struct Units;

template <>
struct Units<char16_t> {
    // The length of the word break that starts at text[i], or 0.
    static std::size_t wordBreakAt(View<char16_t> text, std::size_t i) { return classOf(text[i]) & WordBreak; }
    // The length of the word break that ends just before text[i], or 0.
    static std::size_t wordBreakBefore(View<char16_t> text, std::size_t i) { return wordBreakAt(text, i - 1); }
    static bool utf16LengthAbove(View<char16_t> text, std::size_t n) { return text.size() > n; }
    // The classes of the character at text[i], and in next where it ends; a unit is a whole
    // character here.
    static std::uint16_t classAt(View<char16_t> text, std::size_t i, std::size_t& next)
    {
        next = i + 1;
        return classOf(text[i]);
    }

    // Whether the characters just before text[i] and at text[next] are letters.
    static bool betweenLetters(View<char16_t> text, std::size_t i, std::size_t next)
    {
        if (i == 0 || next >= text.size())
            return false;
        char32_t before = text[i - 1], after = text[next];
        if (QChar::isLowSurrogate(before) && i >= 2 && QChar::isHighSurrogate(text[i - 2]))
            before = QChar::surrogateToUcs4(text[i - 2], char16_t(before));
        if (QChar::isHighSurrogate(after) && next + 1 < text.size() && QChar::isLowSurrogate(text[next + 1]))
            after = QChar::surrogateToUcs4(char16_t(after), text[next + 1]);
        return QChar::isLetter(before) && QChar::isLetter(after);
    }
};

// Valid UTF-8 only: every ASCII byte is a character of its own, so the ASCII classes hold
// bytewise; the non-ASCII word breaks have the fixed forms listed above, and every other non-ASCII
// character with a class begins with a byte marked SequenceLead.
template <>
struct Units<char> {
    static constexpr unsigned char byte(char c) { return static_cast<unsigned char>(c); }

    static constexpr bool isBreak3(unsigned char a, unsigned char b, unsigned char c)
    {
        return (a == 0xE2 && b == 0x80 && (c <= 0x8A || c == 0xA8 || c == 0xA9 || c == 0xAF)) ||
            (a == 0xE2 && b == 0x81 && c == 0x9F) || (a == 0xE1 && b == 0x9A && c == 0x80) ||
            (a == 0xE3 && b == 0x80 && c == 0x80);
    }

    static std::size_t wordBreakAt(View<char> text, std::size_t i)
    {
        const std::uint16_t k = classOf(text[i]);
        if (!(k & (WordBreak | BreakLead)))
            return 0;
        if (k & WordBreak)
            return 1;
        const unsigned char a = byte(text[i]);
        if (a == 0xC2)
            return i + 1 < text.size() && (byte(text[i + 1]) == 0x85 || byte(text[i + 1]) == 0xA0) ? 2 : 0;
        return i + 2 < text.size() && isBreak3(a, byte(text[i + 1]), byte(text[i + 2])) ? 3 : 0;
    }

    // i may lie inside a character: the byte patterns match whole characters only.
    static std::size_t wordBreakBefore(View<char> text, std::size_t i)
    {
        const std::uint16_t k = classOf(text[i - 1]);
        if (!(k & (WordBreak | BreakTail)))
            return 0;
        if (k & WordBreak)
            return 1;
        const unsigned char last = byte(text[i - 1]);
        if (i >= 2 && byte(text[i - 2]) == 0xC2)
            return (last == 0x85 || last == 0xA0) ? 2 : 0;
        return i >= 3 && isBreak3(byte(text[i - 3]), byte(text[i - 2]), last) ? 3 : 0;
    }

    // The code point of the character that starts at text[i], and its length in bytes. Bytes cut
    // short (only in text that is not UTF-8) read as U+FFFD.
    static char32_t decodeAt(View<char> text, std::size_t i, std::size_t& length)
    {
        const unsigned char lead = byte(text[i]);
        length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + length > text.size()) {
            length = 1;
            return 0xFFFD;
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (byte(text[i + k]) & 0x3F);
        return c;
    }

    // The classes of the character at text[i], which begins with a SequenceLead byte (those of the
    // same character in UTF-16), and in next where it ends.
    static std::uint16_t classAt(View<char> text, std::size_t i, std::size_t& next)
    {
        std::size_t length;
        const char32_t c = decodeAt(text, i, length);
        next = i + length;
        return classOf(char16_t(c));
    }

    static bool betweenLetters(View<char> text, std::size_t i, std::size_t next)
    {
        if (i == 0 || next >= text.size())
            return false;
        std::size_t start = i - 1, length;
        while (start > 0 && i - start < 4 && (byte(text[start]) & 0xC0) == 0x80)
            --start;
        return QChar::isLetter(decodeAt(text, start, length)) && QChar::isLetter(decodeAt(text, next, length));
    }

    // One UTF-16 unit per character, two for the four-byte ones; so at most three bytes a unit.
    static bool utf16LengthAbove(View<char> text, std::size_t n)
    {
        if (text.size() <= n)
            return false;
        if (text.size() > 3 * n)
            return true;
        std::size_t units = 0;
        for (char c : text)
            units += ((byte(c) & 0xC0) != 0x80) + (byte(c) >= 0xF0);
        return units > n;
    }
};

// Trims a candidate down to the address: nullopt when it holds a confusing character or is five
// UTF-16 code units long or shorter; otherwise the part after its first start marker, cut before
// the last end marker that follows. An apostrophe between two letters is part of the word, no
// marker. One pass finds all three.
template <class Unit>
std::optional<View<Unit>> trimmed(View<Unit> candidate)
{
    if (!Units<Unit>::utf16LengthAbove(candidate, 5))
        return std::nullopt;
    constexpr std::size_t none = View<Unit>::npos;
    std::size_t begin = none, lastEnd = none;
    for (std::size_t i = 0; i < candidate.size(); ++i) {
        std::uint16_t k = classOf(candidate[i]);
        if (!(k & (StartMarker | EndMarker | Confusing | SequenceLead)))
            continue;
        std::size_t next = i + 1; // just after the character
        if (k & (SequenceLead | Apostrophe)) [[unlikely]] {
            if (k & SequenceLead)
                k = Units<Unit>::classAt(candidate, i, next);
            if ((k & Apostrophe) && Units<Unit>::betweenLetters(candidate, i, next))
                k = 0;
        }
        if (k & Confusing)
            return std::nullopt;
        if ((k & StartMarker) && begin == none)
            begin = next;
        if (k & EndMarker)
            lastEnd = i;
        i = next - 1;
    }
    if (begin == none)
        begin = 0;
    const std::size_t end = lastEnd != none && lastEnd >= begin ? lastEnd : candidate.size();
    return candidate.substr(begin, end - begin);
}

enum class Verdict { Good, Bad, None };

// The classes found in a text, and whether two full stops follow each other in it.
struct Survey {
    std::uint16_t all = 0;
    bool twoStops = false;
};

template <class Unit>
Survey surveyOf(View<Unit> a)
{
    std::uint16_t all = 0, previous = 0;
    bool twoStops = false;
    for (Unit u : a) {
        const std::uint16_t k = classOf(u);
        all |= k;
        twoStops |= (k & previous & FullStop) != 0;
        previous = k;
    }
    // UTF-8: the classes of the few non-ASCII characters that have one, read whole.
    if (all & SequenceLead) [[unlikely]] {
        for (std::size_t i = 0, next; i < a.size(); i = next) {
            next = i + 1;
            if (classOf(a[i]) & SequenceLead)
                all |= Units<Unit>::classAt(a, i, next);
        }
    }
    return {all, twoStops};
}

// Classifies a trimmed text, cutting it to the text filed: everything up to and including its first
// "mailto:" goes, then one final full stop. It is bad if it holds a colon, quotation mark,
// apostrophe, vertical line or two full stops in a row, or begins or ends with its at sign. A text
// without an at sign is no address.
template <class Unit>
Verdict classify(View<Unit>& a)
{
    // A final full stop is no part of a "mailto:", so it may go first.
    if (!a.empty() && a.back() == Unit('.'))
        a.remove_suffix(1);
    Survey found = surveyOf(a);
    if (found.all & Colon) {
        static constexpr Unit mailto[] = {'m', 'a', 'i', 'l', 't', 'o', ':'};
        const std::size_t prefix = a.find(View<Unit>(mailto, 7));
        if (prefix != a.npos) {
            a.remove_prefix(prefix + 7);
            found = surveyOf(a);
        }
    }
    if (!(found.all & AtSign))
        return Verdict::None;
    const bool bare = a.front() == Unit('@') || a.back() == Unit('@');
    return (found.all & BadChar) || found.twoStops || bare ? Verdict::Bad : Verdict::Good;
}

// The first at sign at or after from, or npos.
inline std::size_t findAt(View<char16_t> text, std::size_t from)
{
    const qsizetype p = QStringView(text.data(), qsizetype(text.size())).indexOf(u'@', qsizetype(from));
    return p < 0 ? text.npos : std::size_t(p);
}

inline std::size_t findAt(View<char> text, std::size_t from)
{
    if (from >= text.size())
        return text.npos;
    const void* p = std::memchr(text.data() + from, '@', text.size() - from);
    return p ? std::size_t(static_cast<const char*>(p) - text.data()) : text.npos;
}

// The scan from cursor c: each at sign anchors the whole run between the word breaks around it;
// the cursor then moves to the word break that ended the run. Lists has addEmail(View<Unit>);
// stop() is asked before each candidate, reached(end) told the end of each one after it was filed.
template <class Unit, class Lists, class Stop, class Reached>
void scan(View<Unit> text, Lists& lists, Stop&& stop, Reached&& reached)
{
    std::size_t c = 0;
    for (;;) {
        const std::size_t p = findAt(text, c);
        if (p == text.npos || stop())
            return;
        std::size_t s = p;
        while (s > c && !Units<Unit>::wordBreakBefore(text, s))
            --s;
        std::size_t e = p + 1;
        while (e < text.size() && !Units<Unit>::wordBreakAt(text, e))
            ++e;
        if (const std::optional<View<Unit>> r = trimmed(text.substr(s, e - s)))
            lists.addEmail(*r);
        c = e;
        reached(c);
    }
}

} // namespace extraction::rules
