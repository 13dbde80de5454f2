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

// The character classes, one bit each, and for UTF-8 the bytes that may begin or end a non-ASCII
// word break or begin the ellipsis, which are then looked at more closely.
enum : std::uint16_t {
    WordBreak = 1,
    StartMarker = 2,
    EndMarker = 4,
    Confusing = 8,
    BadChar = 16,
    AtSign = 32,
    FullStop = 64,
    Colon = 128,
    BreakLead = 256,
    BreakTail = 512,
    EllipsisLead = 1024,
};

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
    // UTF-8 only: C2 85, C2 A0, E1 9A 80, E2 80 80-8A, E2 80 A8/A9/AF, E2 81 9F, E3 80 80; E2 80 A6.
    add("\xC2\xE1\xE2\xE3", BreakLead);
    for (int c = 0x80; c <= 0x8A; ++c)
        table[c] |= BreakTail;
    add("\x85\xA0\xA8\xA9\xAF\x9F", BreakTail);
    add("\xE2", EllipsisLead);
    return table;
}();

// The non-ASCII word breaks: Unicode Zs, NEL, the line and paragraph separators.
constexpr bool isNonAsciiWordBreak(char32_t c)
{
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
        c == 0x202F || c == 0x205F || c == 0x3000;
}

constexpr char32_t horizontalEllipsis = 0x2026;

// The classes of a code unit. A UTF-16 unit is a whole character (surrogates belong to no class);
// a UTF-8 byte outside ASCII gets only the hints above.
constexpr std::uint16_t classOf(char16_t u)
{
    if (u < 0x80)
        return byteClasses[u];
    return isNonAsciiWordBreak(u) ? WordBreak : u == horizontalEllipsis ? Confusing : 0;
}

constexpr std::uint16_t classOf(char b)
{
    return byteClasses[static_cast<unsigned char>(b)];
}

// How word breaks, the ellipsis and UTF-16 lengths look in one kind of code unit.
template <class Unit>
struct Units;

template <>
struct Units<char16_t> {
    // The length of the word break that starts at text[i], or 0.
    static std::size_t wordBreakAt(View<char16_t> text, std::size_t i) { return classOf(text[i]) & WordBreak; }
    // The length of the word break that ends just before text[i], or 0.
    static std::size_t wordBreakBefore(View<char16_t> text, std::size_t i) { return wordBreakAt(text, i - 1); }
    static bool ellipsisAt(View<char16_t>, std::size_t) { return false; } // a Confusing unit already
    static bool utf16LengthAbove(View<char16_t> text, std::size_t n) { return text.size() > n; }
};

// Valid UTF-8 only: every ASCII byte is a character of its own, so the ASCII classes hold
// bytewise; the non-ASCII word breaks and the ellipsis have the fixed forms listed above.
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

    static bool ellipsisAt(View<char> text, std::size_t i)
    {
        return i + 2 < text.size() && byte(text[i + 1]) == 0x80 && byte(text[i + 2]) == 0xA6;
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
// the last end marker that follows. One pass finds all three.
template <class Unit>
std::optional<View<Unit>> trimmed(View<Unit> candidate)
{
    if (!Units<Unit>::utf16LengthAbove(candidate, 5))
        return std::nullopt;
    constexpr std::size_t none = View<Unit>::npos;
    std::size_t firstStart = none, lastEnd = none;
    for (std::size_t i = 0; i < candidate.size(); ++i) {
        const std::uint16_t k = classOf(candidate[i]);
        if (!(k & (StartMarker | EndMarker | Confusing | EllipsisLead)))
            continue;
        if ((k & Confusing) || ((k & EllipsisLead) && Units<Unit>::ellipsisAt(candidate, i)))
            return std::nullopt;
        if ((k & StartMarker) && firstStart == none)
            firstStart = i;
        if (k & EndMarker)
            lastEnd = i;
    }
    const std::size_t begin = firstStart == none ? 0 : firstStart + 1;
    const std::size_t end = lastEnd != none && lastEnd >= begin ? lastEnd : candidate.size();
    return candidate.substr(begin, end - begin);
}

enum class Verdict { Good, Bad, None };

// Classifies a trimmed text, cutting it to the text filed: everything up to and including its first
// "mailto:" goes, then one final full stop. It is bad if it holds a colon, quotation mark,
// apostrophe, vertical line or two full stops in a row. A text without an at sign is no address.
template <class Unit>
Verdict classify(View<Unit>& a)
{
    // A final full stop is no part of a "mailto:", so it may go first.
    if (!a.empty() && a.back() == Unit('.'))
        a.remove_suffix(1);
    std::uint16_t all = 0;
    bool twoStops = false;
    auto survey = [&] {
        all = 0;
        twoStops = false;
        std::uint16_t previous = 0;
        for (Unit u : a) {
            const std::uint16_t k = classOf(u);
            all |= k;
            twoStops |= (k & previous & FullStop) != 0;
            previous = k;
        }
    };
    survey();
    if (all & Colon) {
        static constexpr Unit mailto[] = {'m', 'a', 'i', 'l', 't', 'o', ':'};
        const std::size_t prefix = a.find(View<Unit>(mailto, 7));
        if (prefix != a.npos) {
            a.remove_prefix(prefix + 7);
            survey();
        }
    }
    if (!(all & AtSign))
        return Verdict::None;
    return (all & BadChar) || twoStops ? Verdict::Bad : Verdict::Good;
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
