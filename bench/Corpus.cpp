// The corpus generator: prose and addresses drawn from fixed tables by a seeded generator of our own,
// so that a seed gives the same bytes everywhere.
#include "bench/Corpus.h"

#include <array>
#include <string_view>
#include <vector>

namespace bench {

namespace {

// SplitMix64: small, fast, and fully defined by its arithmetic.
class Random
{
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // The state advances by an odd constant, so it passes through all 2^64 values before one
    // repeats; the shifts and multiplications then scatter its bits. Overflow is intended:
    // unsigned arithmetic wraps the same way on every platform.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A number below n.
    std::size_t below(std::size_t n) { return std::size_t((static_cast<unsigned __int128>(next()) * n) >> 64); }

    // below() takes the upper half of a 128-bit product, so the index runs from 0 to N - 1; with N
    // = 4 it is simply the top two bits of the number drawn. The reference points into the
    // caller's table.
    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& items)
    {
        return items[below(N)];
    }

private:
    // The whole state of the generator. Every draw moves it on, so adding, dropping or reordering
    // a draw anywhere changes all the text after it for a given seed.
    std::uint64_t state_;
};

// A weight counts relative to the sum of its table, not in percent: the plain space has 600 of 990
// among the separators, about three in five.
struct Weighted {
    std::string_view text;
    unsigned weight;
};

// Lays the weights end to end and finds the stretch that the roll falls into. With the separators
// a roll of 620 is past the space's 600, becomes 20, and lies within the line feed's 60.
template <std::size_t N>
std::string_view pickWeighted(Random& random, const std::array<Weighted, N>& items)
{
    unsigned total = 0;
    for (const Weighted& item : items)
        total += item.weight;
    std::size_t roll = random.below(total);
    for (const Weighted& item : items) {
        if (roll < item.weight)
            return item.text;
        roll -= item.weight;
    }
    // Reached only if all weights are 0; otherwise the roll starts below the total and one of the
    // items takes it.
    return items.back().text;
}

// Every kind of word break, the plain space most often.
constexpr std::array<Weighted, 22> separators{{
    {" ", 600},
    {"\n", 60},
    {"\t", 30},
    {"\r\n", 30},
    {"\r", 10},
    {", ", 80},
    {"; ", 20},
    {",", 20},
    {";", 10},
    {"\v", 10},
    {"\f", 10},
    {"\xC2\xA0", 20},
    {"\xE2\x80\x82", 10},
    {"\xE3\x80\x80", 10},
    {"\xE1\x9A\x80", 5},
    {"\xE2\x80\xAF", 5},
    {"\xE2\x81\x9F", 5},
    {"\xC2\x85", 10},
    {"\xE2\x80\xA8", 10},
    {"\xE2\x80\xA9", 10},
    {"\xE2\x80\x8A", 5},
    {"  ", 20},
}};

// The size must match the list: too small a number does not compile, too large a one leaves empty
// strings for pick() to draw. Punctuation, numbers and a web address stand among the words so that
// the scanner meets text that only resembles parts of an address.
constexpr std::array<std::string_view, 96> words{
    "the",        "of",      "and",        "to",      "in",
    "a",          "is",      "that",       "for",     "it",
    "as",         "was",     "with",       "be",      "by",
    "on",         "not",     "he",         "this",    "are",
    "or",         "his",     "from",       "at",      "which",
    "but",        "have",    "an",         "had",     "they",
    "you",        "were",    "their",      "one",     "all",
    "we",         "can",     "her",        "has",     "there",
    "been",       "if",      "more",       "when",    "will",
    "would",      "who",     "so",         "no",      "meeting",
    "contact",    "please",  "write",      "thanks",  "regards",
    "newsletter", "list",    "subscribe",  "address", "reply",
    "forward",    "message", "Tuesday",    "agenda",  "minutes",
    "project",    "draft",   "(see",       "below)",  "\"quoted\"",
    "'single'",   "end.",    "etc.",       "e.g.",    "http://example.test/page",
    "10%",        "#tag",    "$5",         "wow!",    "...",
    "a.b",        "café",    "naïve",      "Grüße",   "façade",
    "Zürich",     "mañana",  "Ærøskøbing", "東京",    "日本語",
    "Привет",     "Ελλάδα",  "😀",          "„so“",    "—",
    "…",
};

// Used for the part before the at sign and, with a capital, for the names of people. Some hold a
// full stop, a hyphen, an underscore or letters outside ASCII, so addresses get these without
// further code.
constexpr std::array<std::string_view, 40> names{
    "anna", "ben",   "carla",  "dev",  "eric",  "fatima",     "george",   "hana",       "ivan",    "julia",
    "kofi", "lena",  "marco",  "nina", "oscar", "paula",      "quinn",    "rosa",       "sam",     "tara",
    "umar", "vera",  "will",   "xena", "yusuf", "zoe",        "info",     "sales",      "support", "office",
    "team", "hello", "jürgen", "zoë",  "søren", "list-admin", "no_reply", "first.last", "a.b.c",   "x",
};

// An entry with a full stop of its own gives a domain of three labels, such as mx.mail.test.
constexpr std::array<std::string_view, 24> domains{
    "example", "mail",   "post",  "office", "corp",  "lists", "news",    "univ",
    "school",  "shop",   "net",   "home",   "web",   "cloud", "inbox",   "letters",
    "straße",  "müller", "alpha", "beta",   "gamma", "delta", "mx.mail", "eu.corp",
};

// Repeating an entry is its weight: "test" fills four of the eight places and so ends half of the
// addresses. All are reserved names, so no address belongs to a real host.
constexpr std::array<std::string_view, 8> tops{"test", "example",   "invalid", "test",
                                               "test", "localhost", "example", "test"};

// Cuts a text of at least size bytes at a character boundary, then pads it with spaces to size.
void cutToSize(std::string& out, std::size_t size)
{
    // When the text is exactly size bytes long, out[cut] is the string's closing null, which is no
    // continuation byte, and nothing is cut.
    std::size_t cut = size;
    // Steps back over UTF-8 continuation bytes to the start of a character. With size 10 and a
    // two-byte letter in bytes 9 and 10, cut becomes 9, the letter goes whole and one space fills
    // the gap.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
        --cut;
    out.resize(cut);
    out.append(size - cut, ' ');
}

// Four shapes with equal chances: anna.ben, anna1734, anna_ben and plain anna. Nothing keeps the
// results distinct; the same address can come twice.
std::string freshAddress(Random& random)
{
    std::string a(random.pick(names));
    switch (random.below(4)) {
    case 0:
        a += '.';
        a += random.pick(names);
        break;
    case 1: a += std::to_string(random.below(10000)); break;
    case 2:
        a += '_';
        a += random.pick(names);
        break;
    default: break;
    }
    a += '@';
    a += random.pick(domains);
    // One domain in eight gets a number, as in corp42.test, which widens the small table.
    if (random.below(8) == 0)
        a += std::to_string(random.below(100));
    a += '.';
    a += random.pick(tops);
    return a;
}

class Generator
{
public:
    explicit Generator(std::uint64_t seed) : random_(seed)
    {
        // The pool is drawn from the same random numbers as the text, so changing its size changes
        // the whole corpus, not just the addresses.
        pool_.reserve(poolSize);
        for (std::size_t i = 0; i < poolSize; ++i)
            pool_.push_back(freshAddress(random_));
    }

    // An address: most often a known one (a few hundred of them very often), else a new one.
    std::string address()
    {
        // Three in ten are new, three in ten come from the first 500 of the pool, four in ten from
        // all 50,000. One of the first 500 is thus about 76 times as likely as any other entry.
        switch (random_.below(10)) {
        case 0:
        case 1:
        case 2: return freshAddress(random_);
        case 3:
        case 4:
        case 5: return pool_[random_.below(hotSize)];
        default: return pool_[random_.below(poolSize)];
        }
    }

    // One token with an address in one of the forms the rules treat differently.
    void appendAddressToken(std::string& out)
    {
        // Drawn before the form is chosen, so the random numbers advance even for the forms that
        // leave it out. The at sign is always found: freshAddress() puts in exactly one.
        const std::string a = address();
        const std::size_t at = a.find('@');
        // The number of case labels is the form's share in a hundred: nine for angle brackets,
        // three for mailto. Labels 0 to 50 are special forms, which leaves 49 in a hundred for the
        // bare address.
        switch (random_.below(100)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            out += '<';
            out += a;
            out += '>';
            break;
        case 9:
        case 10:
        case 11:
            out += "mailto:";
            out += a;
            break;
        case 12:
        case 13:
        case 14:
            out += "<mailto:";
            out += a;
            out += '>';
            break;
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
            out += a;
            out += '.';
            break;
        case 20:
        case 21:
            out += '(';
            out += a;
            out += ").";
            break;
        case 22:
        case 23:
            out += "\"Some Name\" <";
            out += a;
            out += '>';
            break;
        case 24:
            out += '\'';
            out += a;
            out += '\'';
            break;
        case 25:
        case 26:
            out += a;
            out += "..";
            break;
        case 27:
        case 28:
            out += a.substr(0, at);
            out += "..";
            out += a.substr(at);
            break;
        case 29:
            out += a;
            out += '!';
            break;
        case 30:
            out += "http://host.test/~";
            out += a;
            break;
        case 31:
            out += a;
            out += "|";
            break;
        case 32:
            out += a;
            out += "\xE2\x80\xA6";
            break;
        case 33:
            out += a;
            out += "...";
            break;
        case 34:
        case 35:
            // Changes ASCII letters only, byte by byte: jürgen becomes JüRGEN, and the bytes of
            // the ü stay valid UTF-8.
            for (char c : a)
                out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
            break;
        case 36:
            out += "name:";
            out += a;
            break;
        case 37:
            out += "x(a:";
            out += a;
            out += ')';
            break;
        case 38: out += "a@b.c"; break;
        case 39:
            // An at sign with nothing before it, as in @anna.
            out += '@';
            out += random_.pick(names);
            break;
        case 40:
            out += a;
            out += "<zz";
            break;
        case 41:
            out += a;
            out += ':';
            break;
        case 42:
            out += a;
            out += '@';
            out += random_.pick(domains);
            break;
        case 43:
            out += "[";
            out += a;
            out += "]";
            break;
        case 44:
            out += "{";
            out += a;
            out += "}.";
            break;
        // As word processors type them: typographic quotes, apostrophes in names, fullwidth brackets.
        case 45:
            out += "\xE2\x80\x9C";
            out += a;
            out += "\xE2\x80\x9D";
            break;
        case 46:
            out += "\xC2\xBB";
            out += a;
            out += "\xC2\xAB";
            break;
        case 47:
            out += "\xE2\x80\x98";
            out += a;
            out += "\xE2\x80\x99.";
            break;
        case 48:
            out += "o'";
            out += a;
            break;
        case 49:
            out += "d\xE2\x80\x99";
            out += a;
            break;
        case 50:
            out += "\xEF\xBC\x9C";
            out += a;
            out += "\xEF\xBC\x9E";
            break;
        default: out += a; break;
        }
    }

    std::string make(std::size_t size)
    {
        std::string out;
        // The last token and its separator may run past size; the spare room is there so that this
        // need not move the text.
        out.reserve(size + 256);
        while (out.size() < size) {
            // One token in twelve is an address form, the others are words.
            if (random_.below(12) == 0)
                appendAddressToken(out);
            else
                out += random_.pick(words);
            out += pickWeighted(random_, separators);
        }
        // The loop has left at least size bytes, which cutToSize() relies on.
        cutToSize(out, size);
        return out;
    }

private:
    // hotSize must not exceed poolSize, as both serve as bounds for an index into the pool.
    static constexpr std::size_t poolSize = 50000;
    static constexpr std::size_t hotSize = 500;
    Random random_;
    std::vector<std::string> pool_;
};

// Records where most addresses are new: rows of a contact export and the From lines of a list
// archive. Each new address carries a serial number of its own, so that it is distinct from every
// other; now and then an earlier one comes back, from anywhere before, and a few are malformed.
class DistinctGenerator
{
public:
    explicit DistinctGenerator(std::uint64_t seed) : random_(seed) {}

    std::string make(std::size_t size)
    {
        std::string out;
        out.reserve(size + 512);
        while (out.size() < size) {
            if (random_.below(5) < 4)
                appendContactRow(out);
            else
                appendArchiveMessage(out);
        }
        cutToSize(out, size);
        return out;
    }

private:
    // A new address, an earlier one, or a malformed one.
    std::string address()
    {
        // Of a thousand rolls, 0 to 29 give a malformed address, 30 to 70 an earlier one and the
        // other 929 a new one.
        const std::size_t roll = random_.below(1000);
        if (roll < 30)
            return malformed();
        // With nothing seen yet, the roll falls through to a new address.
        if (roll < 71 && !seen_.empty())
            return seen_[random_.below(seen_.size())];
        seen_.push_back(fresh("."));
        return seen_.back();
    }

    // The serial number stands right before the at sign, and no name ends in a digit, so no two
    // results are equal. malformed() takes numbers from the same count, which leaves gaps among
    // the well-formed addresses.
    std::string fresh(std::string_view separator)
    {
        std::string a(random_.pick(names));
        a += separator;
        a += random_.pick(names);
        a += std::to_string(++serial_);
        a += '@';
        a += random_.pick(domains);
        a += '.';
        a += random_.pick(tops);
        return a;
    }

    // Two full stops in a row, an apostrophe after a letter or a vertical line: reported as bad,
    // most of them once.
    std::string malformed()
    {
        // Two in ten repeat an earlier malformed address, once there is one. They are kept apart
        // from seen_, so address() never returns one as an earlier good address.
        if (random_.below(10) < 2 && !badSeen_.empty())
            return badSeen_[random_.below(badSeen_.size())];
        static constexpr std::array<std::string_view, 3> separators{"..", "'", "|"};
        badSeen_.push_back(fresh(random_.pick(separators)));
        return badSeen_.back();
    }

    // The second part is any entry of the word table, so names with brackets, quotes or letters of
    // other scripts occur too.
    void appendName(std::string& out)
    {
        std::string first(random_.pick(names));
        if (first[0] >= 'a' && first[0] <= 'z')
            first[0] = char(first[0] - 'a' + 'A');
        out += first;
        out += ' ';
        out += random_.pick(words);
    }

    // 10482;"Anna meeting";anna.ben1734@corp.test;+49 30 5550182;D-80331 Zürich;client since 2019
    void appendContactRow(std::string& out)
    {
        out += std::to_string(++row_);
        out += ";\"";
        appendName(out);
        out += "\";";
        out += address();
        out += ";+49 30 ";
        // The lowest value is added first so that the number of digits is fixed: seven here, five
        // for the postcode below.
        out += std::to_string(1000000 + random_.below(9000000));
        out += ";D-";
        out += std::to_string(10000 + random_.below(90000));
        out += ' ';
        out += random_.pick(words);
        out += ";client since ";
        // Years from 1990 to 2024.
        out += std::to_string(1990 + random_.below(35));
        out += "\r\n";
    }

    // From anna.ben1734@corp.test  Tue Jan  2 16:50:08 2007
    // From: "Anna meeting" <anna.ben1734@corp.test>
    // Subject: Re: agenda
    void appendArchiveMessage(std::string& out)
    {
        // Drawn once and written twice, so every message repeats its address within a few bytes,
        // on top of the repeats that address() makes.
        const std::string a = address();
        out += "From ";
        out += a;
        out += "  Tue Jan  2 16:50:08 2007\nFrom: \"";
        appendName(out);
        out += "\" <";
        out += a;
        out += ">\nSubject: Re: ";
        out += random_.pick(words);
        out += "\n\n";
    }

    Random random_;
    // Holds every new address so far, so that a repeat can come from any distance back; it grows
    // with the size of the text.
    std::vector<std::string> seen_;
    std::vector<std::string> badSeen_;
    std::size_t serial_ = 0;
    std::size_t row_ = 10000;
};

} // namespace

// A generator of its own for each call, so earlier calls have no influence. Its pool of 50,000
// addresses is built each time, even for a short text.
std::string makeCorpus(std::uint64_t seed, std::size_t size)
{
    return Generator(seed).make(size);
}

// Builds no pool: the serial and row numbers start afresh with each call.
std::string makeDistinctCorpus(std::uint64_t seed, std::size_t size)
{
    return DistinctGenerator(seed).make(size);
}

} // namespace bench
