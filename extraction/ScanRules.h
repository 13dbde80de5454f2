// The address rules as one template over the code unit: char16_t for UTF-16 text (QString) and
// char for valid UTF-8 bytes, which give the same candidates, trims and verdicts as their UTF-16 form.
#pragma once

#include <QStringView>

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

namespace extraction::rules {

template <class Unit>
using View = std::basic_string_view<Unit>;

// The ASCII members of the character classes, one bit each.
enum : unsigned char { WordBreak = 1, StartMarker = 2, EndMarker = 4, Confusing = 8, BadChar = 16 };

constexpr std::array<unsigned char, 128> asciiClasses = [] {
    std::array<unsigned char, 128> table{};
    for (int c = 0x09; c <= 0x0D; ++c)
        table[c] |= WordBreak;
    for (unsigned char c : std::string_view(" ,;"))
        table[c] |= WordBreak;
    for (unsigned char c : std::string_view(" :<({[\"'"))
        table[c] |= StartMarker;
    for (unsigned char c : std::string_view(" :)>}]\"'"))
        table[c] |= EndMarker;
    for (unsigned char c : std::string_view("/!#$%"))
        table[c] |= Confusing;
    for (unsigned char c : std::string_view(":\"'|"))
        table[c] |= BadChar;
    return table;
}();

template <class Unit>
constexpr bool isAscii(Unit u)
{
    return static_cast<std::make_unsigned_t<Unit>>(u) < 0x80;
}

template <class Unit>
constexpr bool hasClass(Unit u, unsigned char classes)
{
    return isAscii(u) && (asciiClasses[static_cast<unsigned char>(u)] & classes);
}

// The non-ASCII word breaks: Unicode Zs, NEL, the line and paragraph separators.
constexpr bool isNonAsciiWordBreak(char32_t c)
{
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028
        || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

constexpr char32_t horizontalEllipsis = 0x2026;

// How word breaks, the ellipsis and UTF-16 lengths look in one kind of code unit.
template <class Unit>
struct Units;

template <>
struct Units<char16_t> {
    // The length of the word break that starts at text[i], or 0.
    static std::size_t wordBreakAt(View<char16_t> text, std::size_t i)
    {
        const char16_t u = text[i];
        return (isAscii(u) ? hasClass(u, WordBreak) : isNonAsciiWordBreak(u)) ? 1 : 0;
    }
    // The length of the word break that ends just before text[i], or 0; text[0, i) is whole characters.
    static std::size_t wordBreakBefore(View<char16_t> text, std::size_t i) { return wordBreakAt(text, i - 1); }
    static bool holdsEllipsis(View<char16_t> text) { return text.find(char16_t(horizontalEllipsis)) != text.npos; }
    static bool utf16LengthAbove(View<char16_t> text, std::size_t n) { return text.size() > n; }
    static std::size_t utf16Length(View<char16_t> text) { return text.size(); }
};

// Valid UTF-8 only. Every ASCII byte is a character of its own, so the ASCII markers are found
// bytewise; the non-ASCII word breaks are two or three bytes: C2 85, C2 A0, E1 9A 80, E2 80 80-8A,
// E2 80 A8/A9/AF, E2 81 9F, E3 80 80; the ellipsis is E2 80 A6.
template <>
struct Units<char> {
    static constexpr unsigned char byte(char c) { return static_cast<unsigned char>(c); }

    static constexpr bool isBreak3(unsigned char a, unsigned char b, unsigned char c)
    {
        return (a == 0xE2 && b == 0x80 && (c <= 0x8A || c == 0xA8 || c == 0xA9 || c == 0xAF))
            || (a == 0xE2 && b == 0x81 && c == 0x9F) || (a == 0xE1 && b == 0x9A && c == 0x80)
            || (a == 0xE3 && b == 0x80 && c == 0x80);
    }

    static std::size_t wordBreakAt(View<char> text, std::size_t i)
    {
        const unsigned char a = byte(text[i]);
        if (a < 0x80)
            return (asciiClasses[a] & WordBreak) ? 1 : 0;
        if (a == 0xC2 && i + 1 < text.size())
            return (byte(text[i + 1]) == 0x85 || byte(text[i + 1]) == 0xA0) ? 2 : 0;
        if (a >= 0xE1 && a <= 0xE3 && i + 2 < text.size())
            return isBreak3(a, byte(text[i + 1]), byte(text[i + 2])) ? 3 : 0;
        return 0;
    }

    static std::size_t wordBreakBefore(View<char> text, std::size_t i)
    {
        const unsigned char last = byte(text[i - 1]);
        if (last < 0x80)
            return (asciiClasses[last] & WordBreak) ? 1 : 0;
        if (last >= 0xC0 || i < 2)
            return 0;
        if (byte(text[i - 2]) == 0xC2)
            return (last == 0x85 || last == 0xA0) ? 2 : 0;
        return i >= 3 && isBreak3(byte(text[i - 3]), byte(text[i - 2]), last) ? 3 : 0;
    }

    static bool holdsEllipsis(View<char> text) { return text.find("\xE2\x80\xA6") != text.npos; }

    // One UTF-16 unit per character, two for the four-byte characters.
    static std::size_t utf16Length(View<char> text)
    {
        std::size_t n = 0;
        for (char c : text) {
            const unsigned char b = byte(c);
            n += (b & 0xC0) != 0x80;
            n += b >= 0xF0;
        }
        return n;
    }

    // A character takes at most three bytes per UTF-16 unit, and never fewer than one.
    static bool utf16LengthAbove(View<char> text, std::size_t n)
    {
        if (text.size() <= n)
            return false;
        if (text.size() > 3 * n)
            return true;
        return utf16Length(text) > n;
    }
};

template <class Unit>
bool holdsClass(View<Unit> text, unsigned char classes)
{
    for (Unit u : text)
        if (hasClass(u, classes))
            return true;
    return false;
}

// Trims a candidate down to the address: nullopt when it holds a confusing character or is five
// code units long or shorter; otherwise the part after its first start marker and before the last
// end marker that follows.
template <class Unit>
std::optional<View<Unit>> trimmed(View<Unit> candidate)
{
    if (holdsClass(candidate, Confusing) || Units<Unit>::holdsEllipsis(candidate))
        return std::nullopt;
    if (!Units<Unit>::utf16LengthAbove(candidate, 5))
        return std::nullopt;
    View<Unit> r = candidate;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (hasClass(r[i], StartMarker)) {
            r.remove_prefix(i + 1);
            break;
        }
    }
    for (std::size_t i = r.size(); i > 0; --i) {
        if (hasClass(r[i - 1], EndMarker)) {
            r = r.substr(0, i - 1);
            break;
        }
    }
    return r;
}

enum class Verdict { Good, Bad, None };

// Classifies a trimmed text: drops everything up to and including its first "mailto:" and one
// final full stop, then it is bad if it holds a colon, quotation mark, apostrophe, vertical line or
// two full stops in a row. A text without an at sign is no address and goes nowhere.
template <class Unit>
Verdict classify(View<Unit>& a)
{
    static constexpr Unit mailto[] = {'m', 'a', 'i', 'l', 't', 'o', ':'};
    const std::size_t prefix = a.find(View<Unit>(mailto, 7));
    if (prefix != a.npos)
        a.remove_prefix(prefix + 7);
    if (!a.empty() && a.back() == Unit('.'))
        a.remove_suffix(1);
    if (a.find(Unit('@')) == a.npos)
        return Verdict::None;
    if (holdsClass(a, BadChar))
        return Verdict::Bad;
    static constexpr Unit twoStops[] = {'.', '.'};
    return a.find(View<Unit>(twoStops, 2)) != a.npos ? Verdict::Bad : Verdict::Good;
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
