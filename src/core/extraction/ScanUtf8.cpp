// The scan on every core, of UTF-8 bytes and of UTF-16 text: pieces cut at word breaks, scanned at
// once, joined in order.
#include "core/extraction/ScanUtf8.h"

#include "core/extraction/AddressIndex.h"
#include "core/extraction/ScanRules.h"
#include "core/formats/PlainText.h"
#include "core/platform/Workers.h"

#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace extraction {

using platform::Workers;

namespace {

// Below this a text is not worth cutting or checking in parallel.
constexpr std::size_t minimumPiece = std::size_t(1) << 20;

// A piece's scan tells how far it got in steps of about this many units, not after every candidate:
// the count is shared by all threads.
constexpr std::size_t reportStep = std::size_t(1) << 16;

// The lines of a list of texts: UTF-8 bytes or UTF-16 code units.
template <class Unit>
struct Lines;

template <>
struct Lines<char> {
    using Buffer = QByteArray;
    static const char* units(const QByteArray& b) { return b.constData(); }
    static char* units(QByteArray& b) { return b.data(); }
};

template <>
struct Lines<char16_t> {
    using Buffer = QString;
    static const char16_t* units(const QString& b) { return reinterpret_cast<const char16_t*>(b.constData()); }
    static char16_t* units(QString& b) { return reinterpret_cast<char16_t*>(b.data()); }
};

// Distinct texts end to end, each followed by a line feed, and how many.
template <class Unit>
struct Joined {
    typename Lines<Unit>::Buffer lines;
    std::size_t count = 0;
};

// The distinct texts one thread found in the pieces it scanned, in order of discovery, with their
// hashes. An entry is a slice of the scanned text, which outlives the lists: its offset from a base
// (the start of the piece it was found in, or a later point of a piece longer than offsets reach)
// and its length, so that a text is neither copied nor held twice before the joined lines are
// written.
template <class Unit>
class FoundList
{
public:
    // Room for as many distinct texts as this much text holds when most of its addresses are
    // distinct (a contact export: one in a hundred bytes or so), so that the index seldom grows.
    // The arrays reserve address space alone, which costs nothing until written: room for twice
    // as many.
    void reserveFor(std::size_t textSize)
    {
        const std::size_t entries = textSize / 128;
        entries_.reserve(entries * 2);
        if (hashed_)
            hashes_.reserve(entries * 2);
        index_.reserve(entries);
    }

    // Keeps no hashes: the list of a text scanned as one piece is joined with no other.
    void keepNoHashes() { hashed_ = false; }

    // The texts added from now on lie in this piece.
    void beginPiece(const Unit* piece) { bases_.push_back({size(), piece}); }

    // A lookup reads the index slot, then the entry it names, then the entry's text: the caller
    // prefetches each a few candidates ahead of the lookup, once the one before it has arrived.
    const void* slotAddress(std::uint32_t hash) const { return index_.slotAddress(hash); }
    const void* entryAddress(std::uint32_t hash) const
    {
        const std::uint32_t e = index_.firstMatch(hash);
        return e ? &entries_[e - 1] : nullptr;
    }
    const void* textAddress(std::uint32_t hash) const
    {
        const std::uint32_t e = index_.firstMatch(hash);
        return e ? at(e - 1).data() : nullptr;
    }

    void add(rules::View<Unit> text, std::uint32_t hash)
    {
        if (!index_.insert(text, hash, size(), [this](std::uint32_t i) { return at(i); }))
            return;
        if (text.size() > UINT32_MAX) [[unlikely]]
            throw std::bad_alloc(); // a text of 4 Gi units has no slice here
        if (std::size_t(text.data() - bases_.back().base) > UINT32_MAX - text.size()) [[unlikely]]
            bases_.push_back({size(), text.data()});
        entries_.push_back({std::uint32_t(text.data() - bases_.back().base), std::uint32_t(text.size())});
        if (hashed_)
            hashes_.push_back(hash);
    }

    // Groups the entry numbers by the share of the hash values that the join hands to each of
    // shares threads, in entry order within each share, so that a thread of the join reads only
    // its own entries.
    void groupByShare(unsigned shares)
    {
        shareStarts_.assign(shares + 1, 0);
        for (std::uint32_t hash : hashes_)
            ++shareStarts_[shareOf(hash, shares) + 1];
        for (unsigned s = 0; s < shares; ++s)
            shareStarts_[s + 1] += shareStarts_[s];
        byShare_ = LargeArray<std::uint32_t>::zeroed(entries_.size());
        std::vector<std::uint32_t> next(shareStarts_.begin(), shareStarts_.end() - 1);
        for (std::uint32_t i = 0; i < entries_.size(); ++i)
            byShare_[next[shareOf(hashes_[i], shares)]++] = i;
    }

    // The entry numbers of share s, in increasing order, after groupByShare().
    std::span<const std::uint32_t> share(unsigned s) const
    {
        return {byShare_.begin() + shareStarts_[s], byShare_.begin() + shareStarts_[s + 1]};
    }

    static unsigned shareOf(std::uint32_t hash, unsigned shares)
    {
        return unsigned((std::uint64_t(hash) * shares) >> 32);
    }

    // The index, once every text has been added: the join's tables use its pages again.
    AddressIndex takeIndex() { return std::move(index_); }
    // Lets go of the hashes and the grouping once the join has read them.
    void releaseHashes()
    {
        hashes_ = LargeArray<std::uint32_t>();
        byShare_ = LargeArray<std::uint32_t>();
    }

    // Fetches entry i and its hash ahead of reading them.
    void prefetchEntry(std::size_t i) const
    {
        __builtin_prefetch(&entries_[i]);
        __builtin_prefetch(&hashes_[i]);
    }

    std::uint32_t size() const { return std::uint32_t(entries_.size()); }
    std::uint32_t hashAt(std::size_t i) const { return hashes_[i]; }
    std::uint32_t sizeAt(std::size_t i) const { return entries_[i].size; }

    // Entry i, and the same given the start of the piece it was found in.
    rules::View<Unit> at(std::size_t i) const { return at(i, baseOf(i)); }
    rules::View<Unit> at(std::size_t i, const Unit* base) const
    {
        return {base + entries_[i].offset, entries_[i].size};
    }
    // The base of entry i: the last one set at or before it (most often the last of all).
    const Unit* baseOf(std::size_t i) const
    {
        if (i >= bases_.back().first)
            return bases_.back().base;
        const auto after =
            std::upper_bound(bases_.begin(), bases_.end(), i, [](std::size_t e, const Base& b) { return e < b.first; });
        return (after - 1)->base;
    }
    // Whether the entries first..end all lie at the base of entry first: those of one piece do,
    // unless it is longer than offsets reach.
    bool sameBase(std::uint32_t first, std::uint32_t end) const
    {
        const auto after = std::upper_bound(bases_.begin(), bases_.end(), std::size_t(first),
                                            [](std::size_t e, const Base& b) { return e < b.first; });
        return after == bases_.end() || after->first >= end;
    }

private:
    struct Entry {
        std::uint32_t offset, size;
    };
    struct Base {
        std::size_t first; // the first entry at this base
        const Unit* base;
    };
    LargeArray<Entry> entries_;
    LargeArray<std::uint32_t> hashes_;
    AddressIndex index_;
    std::vector<Base> bases_;
    bool hashed_ = true;
    LargeArray<std::uint32_t> byShare_;
    std::vector<std::uint32_t> shareStarts_;
};

// One thread's good and bad lists, on cache lines of their own. A thread keeps them over all the
// pieces it scans, so that a text met in several of them is filed once.
template <class Unit>
struct alignas(64) ThreadLists {
    FoundList<Unit> good;
    FoundList<Unit> bad;

    // A text waits in the queue while its slot in the index is fetched.
    struct Pending {
        rules::View<Unit> text;
        std::uint32_t hash;
        FoundList<Unit>* list;
    };
    FilingQueue<Pending> pending;

    static void file(const Pending& p) { p.list->add(p.text, p.hash); }

    void addEmail(rules::View<Unit> a)
    {
        const rules::Verdict verdict = rules::classify(a);
        if (verdict == rules::Verdict::None)
            return;
        FoundList<Unit>* list = verdict == rules::Verdict::Good ? &good : &bad;
        const std::uint32_t hash = hashText(a);
        __builtin_prefetch(list->slotAddress(hash));
        pending.push({a, hash, list}, file);
        if (const Pending* p = pending.pushedBefore(5))
            __builtin_prefetch(p->list->entryAddress(p->hash));
        if (const Pending* p = pending.pushedBefore(10))
            __builtin_prefetch(p->list->textAddress(p->hash));
    }

    void beginPiece(const Unit* piece)
    {
        good.beginPiece(piece);
        bad.beginPiece(piece);
    }

    // Files what is still queued, at the end of a piece.
    void flush() { pending.flush(file); }
};

// Entries first..end of one thread's list: those it found in one piece, which it had not met in
// the pieces it scanned before.
struct Slice {
    unsigned list;
    std::uint32_t first, end;
};

// A piece of the text and what its scan added to the lists of the thread that scanned it.
template <class Unit>
struct Piece {
    rules::View<Unit> text;
    unsigned thread = 0;
    std::uint32_t goodFirst = 0, goodEnd = 0, badFirst = 0, badEnd = 0;
    bool stopped = false; // the scan of the piece was stopped before its end
};

// Cuts a text into pieces of about the given size, each after the first starting at a one-unit word
// break, so that no candidate spans two pieces.
template <class Unit>
void cutPieces(rules::View<Unit> text, std::size_t pieceSize, std::vector<Piece<Unit>>& pieces)
{
    std::size_t start = 0;
    while (text.size() - start > pieceSize + pieceSize / 2) {
        std::size_t cut = start + pieceSize;
        while (cut < text.size() && !(rules::classOf(text[cut]) & rules::WordBreak))
            ++cut;
        if (cut == text.size())
            break;
        pieces.push_back({text.substr(start, cut - start)});
        start = cut;
    }
    pieces.push_back({text.substr(start)});
}

// Copies the kept entries first..end of a list, each followed by a line feed, to out.
template <class Unit, class Keep>
void writeLines(const FoundList<Unit>& list, std::uint32_t first, std::uint32_t end, Unit* out, Keep&& keep)
{
    if (first == end)
        return;
    const bool oneBase = list.sameBase(first, end);
    const Unit* base = list.baseOf(first);
    for (std::uint32_t i = first; i < end; ++i) {
        // The texts, spread over the scanned text, are fetched a few entries ahead.
        if (oneBase && i + 8 < end)
            __builtin_prefetch(list.at(i + 8, base).data());
        if (!keep(i))
            continue;
        const rules::View<Unit> entry = oneBase ? list.at(i, base) : list.at(i);
        std::memcpy(out, entry.data(), entry.size() * sizeof(Unit));
        out[entry.size()] = Unit('\n');
        out += entry.size() + 1;
    }
}

// Joins the slices of the threads' lists of one kind in piece order, keeping the first of equal
// texts. Each thread rules on the texts of one share of the hash values, walking every slice in
// order and keeping the numbers of the first discoveries, so the threads need no lock; then each
// slice copies the texts it keeps to their place in the joined lines. A list's hashes are let go
// before the lines are made.
template <class Unit>
Joined<Unit> joinInOrder(const std::vector<FoundList<Unit>*>& lists, const std::vector<Slice>& slices, Workers& workers)
{
    Joined<Unit> joined;
    if (slices.size() == 1 && slices.front().first == 0 && slices.front().end == lists[slices.front().list]->size()) {
        // One thread's whole list: distinct already.
        const FoundList<Unit>& list = *lists[slices.front().list];
        lists[slices.front().list]->releaseHashes();
        std::size_t units = 0;
        for (std::uint32_t i = 0; i < list.size(); ++i)
            units += list.sizeAt(i) + 1;
        joined.count = list.size();
        joined.lines = typename Lines<Unit>::Buffer(qsizetype(units), Qt::Uninitialized);
        adviseHugePages(Lines<Unit>::units(joined.lines), units * sizeof(Unit));
        writeLines(list, 0, list.size(), Lines<Unit>::units(joined.lines), [](std::uint32_t) { return true; });
        return joined;
    }

    // Entries are numbered across the lists: entry i of list l is number starts[l] + i.
    std::vector<std::uint32_t> starts{0};
    for (const FoundList<Unit>* list : lists)
        starts.push_back(starts.back() + list->size());
    const auto entryNumbered = [&](std::uint32_t n) {
        const std::size_t l = std::size_t(std::upper_bound(starts.begin(), starts.end(), n) - starts.begin()) - 1;
        return lists[l]->at(n - starts[l]);
    };

    // The numbers of the first discoveries of one share of the hash values, in piece order; where
    // each slice's ones begin among them, and the units their lines take.
    struct Share {
        std::vector<std::uint32_t> firsts;
        std::vector<std::size_t> sliceStarts;
        std::vector<std::size_t> sliceUnits;
    };
    const unsigned shares = workers.count();
    std::vector<Share> byShare(shares);
    std::vector<AddressIndex> tables;
    for (FoundList<Unit>* list : lists)
        tables.push_back(list->takeIndex());
    workers.forEach(shares, [&](std::size_t s, unsigned) {
        Share& share = byShare[s];
        std::size_t inShare = 0;
        for (const FoundList<Unit>* list : lists)
            inShare += list->share(unsigned(s)).size();
        share.firsts.reserve(inShare);
        share.sliceStarts.reserve(slices.size() + 1);
        share.sliceUnits.reserve(slices.size());
        AddressIndex seen = s < tables.size() ? std::move(tables[s]) : AddressIndex();
        seen.clearFor(inShare);
        const auto entryAt = [&](std::uint32_t j) { return entryNumbered(share.firsts[j]); };
        // A thread's slices come in increasing order of entries, so one cursor per list walks its share.
        std::vector<std::size_t> cursors(lists.size(), 0);
        for (const Slice& slice : slices) {
            share.sliceStarts.push_back(share.firsts.size());
            const FoundList<Unit>& list = *lists[slice.list];
            const std::span<const std::uint32_t> mine = list.share(unsigned(s));
            const bool oneBase = slice.first == slice.end || list.sameBase(slice.first, slice.end);
            const Unit* base = oneBase && slice.first != slice.end ? list.baseOf(slice.first) : nullptr;
            std::size_t units = 0;
            std::size_t& c = cursors[slice.list];
            for (; c < mine.size() && mine[c] < slice.end; ++c) {
                // What the lookups a few entries ahead read is fetched meanwhile: their entries and
                // hashes, then their slots.
                if (c + 16 < mine.size())
                    list.prefetchEntry(mine[c + 16]);
                if (c + 8 < mine.size())
                    __builtin_prefetch(seen.slotAddress(list.hashAt(mine[c + 8])));
                const std::uint32_t i = mine[c];
                if (seen.insert(oneBase ? list.at(i, base) : list.at(i), list.hashAt(i),
                                std::uint32_t(share.firsts.size()), entryAt)) {
                    share.firsts.push_back(starts[slice.list] + i);
                    units += list.sizeAt(i) + 1;
                }
            }
            share.sliceUnits.push_back(units);
        }
        share.sliceStarts.push_back(share.firsts.size());
    });
    workers.forEach(lists.size(), [&](std::size_t l, unsigned) { lists[l]->releaseHashes(); });

    std::vector<std::size_t> offsets(slices.size() + 1, 0);
    for (std::size_t k = 0; k < slices.size(); ++k) {
        for (const Share& share : byShare)
            offsets[k + 1] += share.sliceUnits[k];
        offsets[k + 1] += offsets[k];
    }
    for (const Share& share : byShare)
        joined.count += share.firsts.size();
    // Not filled first: each thread writes its slices' part, touching its pages for the first time.
    joined.lines = typename Lines<Unit>::Buffer(qsizetype(offsets.back()), Qt::Uninitialized);
    Unit* const base = Lines<Unit>::units(joined.lines);
    adviseHugePages(base, offsets.back() * sizeof(Unit));
    workers.forEach(slices.size(), [&](std::size_t k, unsigned) {
        const Slice& slice = slices[k];
        std::vector<char> keep(slice.end - slice.first, 0);
        const std::uint32_t first = starts[slice.list] + slice.first;
        for (const Share& share : byShare) {
            for (std::size_t j = share.sliceStarts[k]; j < share.sliceStarts[k + 1]; ++j)
                keep[share.firsts[j] - first] = 1;
        }
        writeLines(*lists[slice.list], slice.first, slice.end, base + offsets[k],
                   [&](std::uint32_t i) { return keep[i - slice.first] != 0; });
    });
    return joined;
}

// Whether [p, end) is valid UTF-8 when followed by ASCII: so a chunk that starts at the first byte
// of a character and ends before the first byte of another is judged on its own.
bool validUtf8Scalar(const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        std::ptrdiff_t more;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
            high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (end - p <= more || p[1] < low || p[1] > high)
            return false;
        for (std::ptrdiff_t k = 2; k <= more; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        p += more + 1;
    }
    return true;
}

#if defined(__x86_64__)
#define QV_SSSE3 __attribute__((target("ssse3")))

// The same judgement sixteen bytes at a time (the table method of Keiser and Lemire, "Validating
// UTF-8 in less than one instruction per byte"): three table lookups on the nibbles of each byte
// and the one before it flag every bad pair, and the bytes two and three back say where a
// continuation byte must follow another.
class Utf8Blocks
{
public:
    QV_SSSE3 Utf8Blocks()
    {
        constexpr char tooShort = 1 << 0, tooLong = 1 << 1, overlong3 = 1 << 2, tooLarge = 1 << 3, surrogate = 1 << 4,
                       overlong2 = 1 << 5, tooLarge1000 = 1 << 6, overlong4 = 1 << 6;
        constexpr char twoConts = char(1 << 7);
        constexpr char carry = tooShort | tooLong | twoConts;
        constexpr char large = carry | tooLarge | tooLarge1000;
        // By the high nibble of the byte before.
        byte1High_ = _mm_setr_epi8(tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, tooLong, twoConts,
                                   twoConts, twoConts, twoConts, tooShort | overlong2, tooShort,
                                   tooShort | overlong3 | surrogate, tooShort | tooLarge | tooLarge1000 | overlong4);
        // By the low nibble of the byte before.
        byte1Low_ =
            _mm_setr_epi8(carry | overlong3 | overlong2 | overlong4, carry | overlong2, carry, carry, carry | tooLarge,
                          large, large, large, large, large, large, large, large, large | surrogate, large, large);
        // By the high nibble of the byte itself.
        byte2High_ = _mm_setr_epi8(tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort, tooShort,
                                   tooLong | overlong2 | twoConts | overlong3 | tooLarge1000 | overlong4,
                                   tooLong | overlong2 | twoConts | overlong3 | tooLarge,
                                   tooLong | overlong2 | twoConts | surrogate | tooLarge,
                                   tooLong | overlong2 | twoConts | surrogate | tooLarge, tooShort, tooShort, tooShort,
                                   tooShort);
        // A lead byte this close to the end of a block needs bytes of the next one.
        unfinished_ = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, char(0xF0 - 1), char(0xE0 - 1),
                                    char(0xC0 - 1));
        previous_ = error_ = _mm_setzero_si128();
    }

    // Four blocks at once: text is mostly ASCII, and a run of it needs only the check that no
    // character before it was left unfinished.
    QV_SSSE3 void check4(__m128i a, __m128i b, __m128i c, __m128i d)
    {
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) {
            error_ = _mm_or_si128(error_, _mm_subs_epu8(previous_, unfinished_));
            previous_ = d;
            return;
        }
        check(a);
        check(b);
        check(c);
        check(d);
    }

    QV_SSSE3 void check(__m128i input)
    {
        if (_mm_movemask_epi8(input) == 0) {
            error_ = _mm_or_si128(error_, _mm_subs_epu8(previous_, unfinished_));
        } else {
            const __m128i lowNibble = _mm_set1_epi8(0x0F);
            const __m128i prev1 = _mm_alignr_epi8(input, previous_, 15);
            const __m128i prev2 = _mm_alignr_epi8(input, previous_, 14);
            const __m128i prev3 = _mm_alignr_epi8(input, previous_, 13);
            const __m128i flags = _mm_and_si128(
                _mm_and_si128(_mm_shuffle_epi8(byte1High_, _mm_and_si128(_mm_srli_epi16(prev1, 4), lowNibble)),
                              _mm_shuffle_epi8(byte1Low_, _mm_and_si128(prev1, lowNibble))),
                _mm_shuffle_epi8(byte2High_, _mm_and_si128(_mm_srli_epi16(input, 4), lowNibble)));
            const __m128i third = _mm_subs_epu8(prev2, _mm_set1_epi8(char(0xE0 - 0x80)));
            const __m128i fourth = _mm_subs_epu8(prev3, _mm_set1_epi8(char(0xF0 - 0x80)));
            const __m128i mustContinue = _mm_and_si128(_mm_or_si128(third, fourth), _mm_set1_epi8(char(0x80)));
            error_ = _mm_or_si128(error_, _mm_xor_si128(mustContinue, flags));
        }
        previous_ = input;
    }

    QV_SSSE3 bool valid() const { return _mm_movemask_epi8(_mm_cmpeq_epi8(error_, _mm_setzero_si128())) == 0xFFFF; }

private:
    __m128i byte1High_, byte1Low_, byte2High_, unfinished_, previous_, error_;
};

QV_SSSE3 bool validUtf8Ssse3(const unsigned char* p, const unsigned char* end)
{
    Utf8Blocks blocks;
    const auto load = [](const unsigned char* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
    for (; end - p >= 64; p += 64)
        blocks.check4(load(p), load(p + 16), load(p + 32), load(p + 48));
    for (; end - p >= 16; p += 16)
        blocks.check(load(p));
    // The rest padded with ASCII, then one block of ASCII to end the last character.
    alignas(16) unsigned char tail[16] = {};
    std::memcpy(tail, p, std::size_t(end - p));
    blocks.check(_mm_load_si128(reinterpret_cast<const __m128i*>(tail)));
    blocks.check(_mm_setzero_si128());
    return blocks.valid();
}

bool validUtf8Chunk(const unsigned char* p, const unsigned char* end)
{
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    return ssse3 ? validUtf8Ssse3(p, end) : validUtf8Scalar(p, end);
}
#else
bool validUtf8Chunk(const unsigned char* p, const unsigned char* end)
{
    return validUtf8Scalar(p, end);
}
#endif

} // namespace

std::vector<std::string_view> Utf8Lines::entries() const
{
    std::vector<std::string_view> result;
    result.reserve(count);
    std::string_view rest(lines.constData(), std::size_t(lines.size()));
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        result.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    return result;
}

Utf8Lines Utf8Lines::fromList(const QStringList& list)
{
    Utf8Lines result;
    for (const QString& entry : list) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < entry.size(); ++i) {
            const char16_t unit = entry[i].unicode();
            if (!QChar::isSurrogate(unit))
                continue;
            if (QChar::isHighSurrogate(unit) && i + 1 < entry.size() && entry[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            result.lines += QStringView(entry).sliced(start, i - start).toUtf8();
            result.lines += char(0xE0 | (unit >> 12));
            result.lines += char(0x80 | ((unit >> 6) & 0x3F));
            result.lines += char(0x80 | (unit & 0x3F));
            start = i + 1;
        }
        result.lines += QStringView(entry).sliced(start).toUtf8();
        result.lines += '\n';
    }
    result.count = std::size_t(list.size());
    return result;
}

QString Utf8Lines::text() const
{
    return textOf(std::string_view(lines.constData(), std::size_t(lines.size())));
}

QString Utf8Lines::textOf(std::string_view rest)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString result;
    // UTF-8 has no ED A0-BF: that is a lone surrogate's form, read back as the code unit.
    for (std::size_t at = 0; (at = rest.find('\xED', at)) != std::string_view::npos;) {
        if (at + 2 >= rest.size() || (uchar(rest[at + 1]) & 0xE0) != 0xA0) {
            ++at;
            continue;
        }
        result += decoder.decode(QByteArrayView(rest.data(), qsizetype(at)));
        result += QChar(char16_t(0xD000 | ((rest[at + 1] & 0x3F) << 6) | (rest[at + 2] & 0x3F)));
        rest.remove_prefix(at + 3);
        at = 0;
    }
    result += decoder.decode(QByteArrayView(rest.data(), qsizetype(rest.size())));
    return result;
}

QStringList Utf8Lines::list() const
{
    QStringList result = text().split(u'\n');
    result.removeLast();
    return result;
}

namespace {

// The scan of the texts, one after the other, on every core: each cut into pieces, the pieces
// scanned at once, their lists joined in order. stop() is asked before each candidate of every piece;
// the lists are then those of the pieces before the first one stopped and of that one up to its
// stop, the lists of one pass stopped there. scanned(n) is told, from any thread, that n more units
// have been scanned. accept(piece) is asked before a piece is scanned; false counts as a stop at
// its start. All three are called from several threads at once.
template <class Unit, class Stop, class Scanned, class Accept>
std::pair<Joined<Unit>, Joined<Unit>> scanPieces(const std::vector<rules::View<Unit>>& texts, unsigned threads,
                                                 Stop&& stop, Scanned&& scanned, Accept&& accept)
{
    Workers workers(threads);
    threads = workers.count();
    std::size_t total = 0;
    for (rules::View<Unit> text : texts)
        total += text.size();
    // Many pieces a thread, so that a thread held up elsewhere delays little: a thread files a text
    // met in several of its pieces once, so small pieces cost little. One piece for one thread.
    const std::size_t pieceSize =
        threads == 1 ? total + 1 : std::max(minimumPiece, total / (std::size_t(threads) * 16) + 1);
    std::vector<Piece<Unit>> pieces;
    for (rules::View<Unit> text : texts)
        cutPieces(text, pieceSize, pieces);

    std::vector<ThreadLists<Unit>> found(threads);
    if (pieces.size() == 1) {
        found.front().good.keepNoHashes();
        found.front().bad.keepNoHashes();
    }
    workers.forEach(pieces.size(), [&](std::size_t k, unsigned thread) {
        Piece<Unit>& piece = pieces[k];
        ThreadLists<Unit>& lists = found[thread];
        lists.good.reserveFor(total / threads); // at a thread's first piece; then there is room
        piece.thread = thread;
        lists.beginPiece(piece.text.data());
        piece.goodFirst = lists.good.size();
        piece.badFirst = lists.bad.size();
        // Written to the piece once at the end: the pieces lie side by side and other threads'
        // pieces share their cache lines.
        bool stopped = !accept(piece.text);
        std::size_t reported = 0;
        if (!stopped) {
            rules::scan(
                piece.text, lists, [&] { return stopped = stopped || stop(); },
                [&](std::size_t cursor) {
                    if (cursor - reported >= reportStep) {
                        scanned(cursor - reported);
                        reported = cursor;
                    }
                });
        }
        if (!stopped)
            scanned(piece.text.size() - reported);
        lists.flush();
        piece.goodEnd = lists.good.size();
        piece.badEnd = lists.bad.size();
        piece.stopped = stopped;
    });
    // The lists of one piece are joined as they are.
    workers.forEach(found.size(), [&](std::size_t t, unsigned) {
        if (pieces.size() == 1) {
            found[t].good.takeIndex();
            found[t].bad.takeIndex();
        } else {
            found[t].good.groupByShare(threads);
            found[t].bad.groupByShare(threads);
        }
    });

    std::vector<FoundList<Unit>*> good, bad;
    for (ThreadLists<Unit>& lists : found) {
        good.push_back(&lists.good);
        bad.push_back(&lists.bad);
    }
    std::vector<Slice> goodSlices, badSlices;
    for (const Piece<Unit>& piece : pieces) {
        goodSlices.push_back({piece.thread, piece.goodFirst, piece.goodEnd});
        badSlices.push_back({piece.thread, piece.badFirst, piece.badEnd});
        if (piece.stopped)
            break;
    }
    return {joinInOrder(good, goodSlices, workers), joinInOrder(bad, badSlices, workers)};
}

} // namespace

std::optional<Utf8Lists> scanUtf8(const std::vector<std::string_view>& texts, unsigned threads)
{
    // Each piece is checked as its scan begins, while the other threads scan theirs: the pieces
    // start before an ASCII byte and end before one or at the end of a text, so each is judged on
    // its own. A piece that is not UTF-8 stops the others.
    std::atomic<bool> invalid{false};
    auto [good, bad] = scanPieces(
        texts, threads, [&] { return invalid.load(std::memory_order_relaxed); }, [](std::size_t) {},
        [&](std::string_view piece) {
            const auto* begin = reinterpret_cast<const unsigned char*>(piece.data());
            if (validUtf8Chunk(begin, begin + piece.size()))
                return true;
            invalid.store(true, std::memory_order_relaxed);
            return false;
        });
    if (invalid.load())
        return std::nullopt;
    return Utf8Lists{{std::move(good.lines), good.count}, {std::move(bad.lines), bad.count}};
}

// The entries of a list that batches append to, found by an index over the list's own lines: each
// text is held once, as the list hands it out.
bool DistinctUtf8Lines::add(std::string_view entry)
{
    const auto entryAt = [this](std::uint32_t i) {
        const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : std::size_t(lines_.lines.size());
        return std::string_view(lines_.lines.constData() + starts_[i], end - 1 - starts_[i]);
    };
    if (!index_.insert(entry, hashText(entry), std::uint32_t(starts_.size()), entryAt))
        return false;
    starts_.push_back(std::size_t(lines_.lines.size()));
    lines_.lines.append(entry.data(), qsizetype(entry.size()));
    lines_.lines.append('\n');
    ++lines_.count;
    return true;
}

Utf8Lines DistinctUtf8Lines::take()
{
    starts_ = {};
    index_ = {};
    return std::exchange(lines_, {});
}

BatchedUtf8Scan::BatchedUtf8Scan(qsizetype batchBytes, unsigned threads) : batchBytes_(batchBytes), threads_(threads)
{}

BatchedUtf8Scan::~BatchedUtf8Scan() = default;

void BatchedUtf8Scan::add(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    batch_ += utf8;
    batch_ += ' ';
    added_ += std::size_t(utf8.size()) + 1;
    if (batch_.size() >= batchBytes_)
        scanBatch();
}

void BatchedUtf8Scan::scanBatch()
{
    // QString::toUtf8() makes valid UTF-8 of any text.
    const Utf8Lists found =
        scanUtf8({std::string_view(batch_.constData(), std::size_t(batch_.size()))}, threads_).value();
    batch_.clear();
    for (std::string_view entry : found.good.entries())
        good_.add(entry);
    for (std::string_view entry : found.bad.entries())
        bad_.add(entry);
}

Utf8Lists BatchedUtf8Scan::finish()
{
    if (!batch_.isEmpty())
        scanBatch();
    return {good_.take(), bad_.take()};
}

ScannedLists scanTextOnEveryCore(QStringView text, const std::function<bool()>& shouldStop,
                                 const std::function<void(qsizetype)>& reached, unsigned threads)
{
    std::atomic<qsizetype> scanned{0};
    auto [good, bad] = scanPieces(
        std::vector<rules::View<char16_t>>{{text.utf16(), std::size_t(text.size())}}, threads,
        [&] { return shouldStop && shouldStop(); },
        [&](std::size_t more) {
            const qsizetype now = scanned.fetch_add(qsizetype(more), std::memory_order_relaxed) + qsizetype(more);
            if (reached)
                reached(now);
        },
        [](rules::View<char16_t>) { return true; });
    const auto list = [](QString& lines) {
        QStringList result = lines.split(QLatin1Char('\n'));
        result.removeLast();
        return result;
    };
    return {list(good.lines), list(bad.lines)};
}

bool isValidUtf8(std::string_view bytes, unsigned threads)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* limit = data + bytes.size();
    if (bytes.size() < 4 * minimumPiece || threads == 1)
        return validUtf8Chunk(data, limit);
    Workers workers(threads);

    // Chunks start at a byte that begins a character (moved on over at most three continuation bytes),
    // so each judges whole sequences.
    const std::size_t chunks = std::size_t(workers.count()) * 4;
    std::vector<const unsigned char*> starts{data};
    for (std::size_t k = 1; k < chunks; ++k) {
        const unsigned char* cut = data + bytes.size() / chunks * k;
        for (int step = 0; step < 3 && cut < limit && (*cut & 0xC0) == 0x80; ++step)
            ++cut;
        starts.push_back(cut);
    }
    starts.push_back(limit);
    std::atomic<bool> valid{true};
    workers.forEach(chunks, [&](std::size_t k, unsigned) {
        if (valid.load(std::memory_order_relaxed) && !validUtf8Chunk(starts[k], starts[k + 1]))
            valid.store(false, std::memory_order_relaxed);
    });
    return valid.load();
}

std::optional<Utf8PlainText> utf8PlainText(std::string_view bytes, unsigned threads, Utf8Check check)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const QString text = platform::decodePlainText(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
        if (!QStringView(text).isValidUtf16())
            return std::nullopt;
        return Utf8PlainText(text.toStdString());
    }
    if (check == Utf8Check::ByTheScan || isValidUtf8(bytes, threads)) {
        // decodePlainText drops one leading byte-order mark.
        if (bytes.starts_with("\xEF\xBB\xBF"))
            bytes.remove_prefix(3);
        return Utf8PlainText(bytes);
    }
    return latin1PlainText(bytes);
}

Utf8PlainText latin1PlainText(std::string_view bytes)
{
    // ISO 8859-1: each byte is the character of that number, two bytes in UTF-8 from 0x80 on.
    std::size_t high = 0;
    for (char c : bytes)
        high += static_cast<unsigned char>(c) >> 7;
    std::string converted;
    converted.resize(bytes.size() + high);
    char* out = converted.data();
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            *out++ = c;
        } else {
            *out++ = char(0xC0 | (b >> 6));
            *out++ = char(0x80 | (b & 0x3F));
        }
    }
    return Utf8PlainText(std::move(converted));
}

} // namespace extraction
