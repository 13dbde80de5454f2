// Filter matching on every core: the indexed list's entries are filed into shares of the hash
// values, one index per share, each built by one thread in list order (so an entry number is the
// position of the first equal entry); the other list is then looked up in blocks at once. The
// scan's lines are read where they lie, matched and copied as bytes, piece by piece on every core.
#include "core/worksets/FilterMatch.h"

#include "core/extraction/AddressIndex.h"
#include "core/platform/Workers.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

template <class Unit>
using Views = std::vector<std::basic_string_view<Unit>>;

// Lists shorter than this are matched on the calling thread alone.
constexpr std::size_t block = std::size_t(1) << 16;

std::size_t blocksOf(std::size_t count)
{
    return (count + block - 1) / block;
}

template <class List>
std::vector<std::uint32_t> hashesOf(const List& list, platform::Workers& workers)
{
    std::vector<std::uint32_t> hashes(list.size());
    workers.forEach(blocksOf(list.size()), [&](std::size_t b, unsigned) {
        for (std::size_t i = b * block; i < std::min(list.size(), (b + 1) * block); ++i)
            hashes[i] = extraction::hashText(list[i]);
    });
    return hashes;
}

// Where entry i of a list lies, for fetching it ahead of a lookup.
template <class Unit>
const void* placeOf(const Views<Unit>& list, std::size_t i)
{
    return &list[i];
}

// The distinct entries of a list (its views, or LineStarts), in one index per share of the hash
// values.
template <class List>
class SharedIndex
{
public:
    SharedIndex(const List& list, platform::Workers& workers)
        : list_(list), indexes_(list.size() < block ? 1 : workers.count())
    {
        // The hashes serve only the building: the lookups that follow hash their own texts.
        const std::vector<std::uint32_t> hashes = hashesOf(list, workers);
        workers.forEach(indexes_.size(), [&](std::size_t share, unsigned) {
            std::size_t count = 0;
            for (std::uint32_t hash : hashes)
                count += shareOf(hash) == share;
            extraction::AddressIndex& index = indexes_[share];
            index.reserve(count);
            const auto entryAt = [this](std::uint32_t i) { return list_[i]; };
            extraction::FilingQueue<std::uint32_t> queue;
            const auto file = [&](std::uint32_t i) { index.insert(list_[i], hashes[i], i, entryAt); };
            for (std::size_t i = 0; i < list_.size(); ++i) {
                if (shareOf(hashes[i]) != share)
                    continue;
                __builtin_prefetch(index.slotAddress(hashes[i]), 1);
                queue.push(std::uint32_t(i), file);
            }
            queue.flush(file);
        });
    }

    const extraction::AddressIndex& indexFor(std::uint32_t hash) const { return indexes_[shareOf(hash)]; }
    auto entry(std::uint32_t i) const { return list_[i]; }

    // A lookup reads the slot, then the entry it names, then the entry's text: the caller fetches
    // each ahead of the lookup, once what names it has arrived.
    const void* entryAddress(std::uint32_t hash) const
    {
        const std::uint32_t e = indexFor(hash).firstMatch(hash);
        return e ? placeOf(list_, e - 1) : nullptr;
    }
    const void* textAddress(std::uint32_t hash) const
    {
        const std::uint32_t e = indexFor(hash).firstMatch(hash);
        return e ? list_[e - 1].data() : nullptr;
    }

private:
    std::size_t shareOf(std::uint32_t hash) const { return std::size_t((std::uint64_t(hash) * indexes_.size()) >> 32); }

    const List& list_;
    std::vector<extraction::AddressIndex> indexes_;
};

// The entries of a list in blocks, each read on its own by one thread: forEachIn(b, visit) calls
// visit(i, entry) for the entries of block b, numbered in the whole list.
template <class Unit>
class ViewBlocks
{
public:
    explicit ViewBlocks(const Views<Unit>& views) : views_(views) {}

    std::size_t size() const { return views_.size(); }
    std::size_t blocks() const { return blocksOf(views_.size()); }
    template <class Visit>
    void forEachIn(std::size_t b, Visit&& visit) const
    {
        for (std::size_t i = b * block; i < std::min(views_.size(), (b + 1) * block); ++i)
            visit(i, views_[i]);
    }

private:
    const Views<Unit>& views_;
};

// The same for the scan's lines, read where they are: the bytes are cut after line feeds into
// pieces, and the lines of each piece counted, on every core.
class LinePieces
{
public:
    LinePieces(const extraction::Utf8Lines& lines, platform::Workers& workers)
        : bytes_(lines.lines.constData(), std::size_t(lines.lines.size()))
    {
        const std::size_t pieces = std::max<std::size_t>(1, bytes_.size() / pieceBytes);
        starts_.assign(pieces + 1, bytes_.size());
        starts_[0] = 0;
        for (std::size_t k = 1; k < pieces; ++k) {
            const std::size_t feed = bytes_.find('\n', bytes_.size() / pieces * k - 1);
            starts_[k] = feed == std::string_view::npos ? bytes_.size() : feed + 1;
        }
        firsts_.assign(pieces + 1, 0);
        workers.forEach(pieces, [&](std::size_t k, unsigned) {
            firsts_[k + 1] =
                std::size_t(std::count(bytes_.begin() + starts_[k], bytes_.begin() + starts_[k + 1], '\n'));
        });
        for (std::size_t k = 0; k < pieces; ++k)
            firsts_[k + 1] += firsts_[k];
    }

    std::size_t size() const { return firsts_.back(); }
    std::size_t blocks() const { return starts_.size() - 1; }
    template <class Visit>
    void forEachIn(std::size_t k, Visit&& visit) const
    {
        std::size_t at = starts_[k];
        for (std::size_t i = firsts_[k]; i < firsts_[k + 1]; ++i) {
            const std::size_t end = bytes_.find('\n', at);
            visit(i, bytes_.substr(at, end - at));
            at = end + 1;
        }
    }

private:
    friend class LineStarts;

    static constexpr std::size_t pieceBytes = std::size_t(1) << 20;
    std::string_view bytes_;
    std::vector<std::size_t> starts_; // of each piece, and the end
    std::vector<std::size_t> firsts_; // the number of each piece's first line, and the count
};

// The lines by number, as where each starts: half the room of their views, for the list that is
// indexed and held while the other is looked up.
class LineStarts
{
public:
    LineStarts(const LinePieces& pieces, platform::Workers& workers)
        : bytes_(pieces.bytes_), starts_(pieces.size() + 1, bytes_.size())
    {
        workers.forEach(pieces.blocks(), [&](std::size_t k, unsigned) {
            pieces.forEachIn(k, [&](std::size_t i, std::string_view line) {
                starts_[i] = std::size_t(line.data() - bytes_.data());
            });
        });
    }

    std::size_t size() const { return starts_.size() - 1; }
    // The line without its line feed.
    std::string_view operator[](std::size_t i) const
    {
        return bytes_.substr(starts_[i], starts_[i + 1] - 1 - starts_[i]);
    }

private:
    friend const void* placeOf(const LineStarts& list, std::size_t i) { return &list.starts_[i]; }

    std::string_view bytes_;
    std::vector<std::size_t> starts_; // of each line, and the end of the last
};

// For each entry of the looked-up list, the number + 1 of the equal entry of the indexed one, or
// 0. The index's slots, then the entries they name, then their texts are fetched a few lookups
// ahead of their use.
template <class List, class Looked>
std::vector<std::uint32_t> matchesOf(const SharedIndex<List>& index, const Looked& looked, platform::Workers& workers)
{
    const auto entryAt = [&index](std::uint32_t i) { return index.entry(i); };
    std::vector<std::uint32_t> found(looked.size());
    workers.forEach(looked.blocks(), [&](std::size_t b, unsigned) {
        using Text = decltype(index.entry(0));
        struct Pending {
            Text text;
            std::uint32_t i, hash;
        };
        extraction::FilingQueue<Pending> queue;
        const auto file = [&](const Pending& p) {
            found[p.i] = std::uint32_t(index.indexFor(p.hash).find(p.text, p.hash, entryAt) + 1);
        };
        looked.forEachIn(b, [&](std::size_t i, Text text) {
            const std::uint32_t hash = extraction::hashText(text);
            __builtin_prefetch(index.indexFor(hash).slotAddress(hash));
            queue.push({text, std::uint32_t(i), hash}, file);
            if (const Pending* p = queue.pushedBefore(5))
                __builtin_prefetch(index.entryAddress(p->hash));
            if (const Pending* p = queue.pushedBefore(10))
                __builtin_prefetch(index.textAddress(p->hash));
        });
        queue.flush(file);
    });
    return found;
}

// The matches of the looked-up list's entries in the indexed list (numbers + 1, or 0); in keep
// mode, where the filter list is looked up, only the first of equal filter entries keeps its match.
template <class List, class Looked>
std::vector<std::uint32_t> matchesFor(const List& indexed, const Looked& looked, FilterMode mode,
                                      platform::Workers& workers)
{
    std::vector<std::uint32_t> found = matchesOf(SharedIndex<List>(indexed, workers), looked, workers);
    if (mode == FilterMode::Keep) {
        std::vector<bool> kept(indexed.size(), false);
        for (std::uint32_t& match : found) {
            if (match != 0 && kept[match - 1])
                match = 0;
            else if (match != 0)
                kept[match - 1] = true;
        }
    }
    return found;
}

// Whether an entry looked up stays: in remove mode (the main list looked up in the filter list)
// when it has no match, in keep mode (the filter list in the main list) when it has.
bool stays(std::uint32_t match, FilterMode mode)
{
    return (match != 0) == (mode == FilterMode::Keep);
}

Views<char16_t> viewsOf(const QStringList& list)
{
    Views<char16_t> views;
    views.reserve(std::size_t(list.size()));
    for (const QString& text : list)
        views.emplace_back(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    return views;
}

} // namespace

QStringList filterAddresses(const QStringList& mainList, const QStringList& filterList, FilterMode mode)
{
    platform::Workers workers(0);
    const QStringList& indexed = mode == FilterMode::Remove ? filterList : mainList;
    const QStringList& looked = mode == FilterMode::Remove ? mainList : filterList;
    const Views<char16_t> lookedViews = viewsOf(looked);
    const std::vector<std::uint32_t> found = matchesFor(viewsOf(indexed), ViewBlocks(lookedViews), mode, workers);
    QStringList result;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (stays(found[i], mode))
            result.append(looked[qsizetype(i)]);
    return result;
}

extraction::Utf8Lines filterLines(const extraction::Utf8Lines& mainList, const extraction::Utf8Lines& filterList,
                                  FilterMode mode)
{
    platform::Workers workers(0);
    const LinePieces looked(mode == FilterMode::Remove ? mainList : filterList, workers);
    const std::vector<std::uint32_t> found =
        matchesFor(LineStarts(LinePieces(mode == FilterMode::Remove ? filterList : mainList, workers), workers), looked,
                   mode, workers);
    // The lines that stay, piece by piece: each piece's bytes counted, then copied to their place.
    const std::size_t pieces = looked.blocks();
    std::vector<std::size_t> offsets(pieces + 1, 0), counts(pieces + 1, 0);
    workers.forEach(pieces, [&](std::size_t k, unsigned) {
        std::size_t bytes = 0, count = 0;
        looked.forEachIn(k, [&](std::size_t i, std::string_view entry) {
            if (stays(found[i], mode)) {
                bytes += entry.size() + 1;
                ++count;
            }
        });
        offsets[k + 1] = bytes;
        counts[k + 1] = count;
    });
    for (std::size_t k = 0; k < pieces; ++k) {
        offsets[k + 1] += offsets[k];
        counts[k + 1] += counts[k];
    }
    extraction::Utf8Lines result;
    result.lines = QByteArray(qsizetype(offsets.back()), Qt::Uninitialized);
    result.count = counts.back();
    char* const lines = result.lines.data();
    workers.forEach(pieces, [&](std::size_t k, unsigned) {
        char* out = lines + offsets[k];
        looked.forEachIn(k, [&](std::size_t i, std::string_view entry) {
            if (stays(found[i], mode)) {
                out = std::copy(entry.begin(), entry.end(), out);
                *out++ = '\n';
            }
        });
    });
    return result;
}
