// Filter matching on every core: the indexed list's entries are filed into shares of the hash
// values, one index per share, each built by one thread in list order (so an entry number is the
// position of the first equal entry); the other list is then looked up in blocks at once.
#include "core/worksets/FilterMatch.h"

#include "core/extraction/AddressIndex.h"
#include "core/platform/Workers.h"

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

template <class Unit>
std::vector<std::uint32_t> hashesOf(const Views<Unit>& list, platform::Workers& workers)
{
    std::vector<std::uint32_t> hashes(list.size());
    workers.forEach(blocksOf(list.size()), [&](std::size_t b, unsigned) {
        for (std::size_t i = b * block; i < std::min(list.size(), (b + 1) * block); ++i)
            hashes[i] = extraction::hashText(list[i]);
    });
    return hashes;
}

// The distinct entries of a list, in one index per share of the hash values.
template <class Unit>
class SharedIndex
{
public:
    SharedIndex(const Views<Unit>& list, platform::Workers& workers)
        : list_(list), hashes_(hashesOf(list, workers)), indexes_(list.size() < block ? 1 : workers.count())
    {
        workers.forEach(indexes_.size(), [&](std::size_t share, unsigned) {
            std::size_t count = 0;
            for (std::uint32_t hash : hashes_)
                count += shareOf(hash) == share;
            extraction::AddressIndex& index = indexes_[share];
            index.reserve(count);
            const auto entryAt = [this](std::uint32_t i) { return list_[i]; };
            extraction::FilingQueue<std::uint32_t> queue;
            const auto file = [&](std::uint32_t i) { index.insert(list_[i], hashes_[i], i, entryAt); };
            for (std::size_t i = 0; i < list_.size(); ++i) {
                if (shareOf(hashes_[i]) != share)
                    continue;
                __builtin_prefetch(index.slotAddress(hashes_[i]), 1);
                queue.push(std::uint32_t(i), file);
            }
            queue.flush(file);
        });
    }

    const extraction::AddressIndex& indexFor(std::uint32_t hash) const { return indexes_[shareOf(hash)]; }
    std::basic_string_view<Unit> entry(std::uint32_t i) const { return list_[i]; }

private:
    std::size_t shareOf(std::uint32_t hash) const { return std::size_t((std::uint64_t(hash) * indexes_.size()) >> 32); }

    const Views<Unit>& list_;
    std::vector<std::uint32_t> hashes_;
    std::vector<extraction::AddressIndex> indexes_;
};

// The positions of the entries the filter leaves: of the main list's when removing, of the filter
// list's when keeping, in order. The index's slots are fetched a few lookups ahead of their use.
template <class Unit>
std::vector<std::size_t> filteredPositions(const Views<Unit>& mainList, const Views<Unit>& filterList, FilterMode mode)
{
    platform::Workers workers(0);
    const Views<Unit>& indexed = mode == FilterMode::Remove ? filterList : mainList;
    const Views<Unit>& looked = mode == FilterMode::Remove ? mainList : filterList;
    const SharedIndex<Unit> index(indexed, workers);
    const auto entryAt = [&index](std::uint32_t i) { return index.entry(i); };
    // For each entry looked up, the number + 1 of the equal indexed entry, or 0.
    std::vector<std::uint32_t> found(looked.size());
    workers.forEach(blocksOf(looked.size()), [&](std::size_t b, unsigned) {
        extraction::FilingQueue<std::pair<std::uint32_t, std::uint32_t>> queue;
        const auto file = [&](const std::pair<std::uint32_t, std::uint32_t>& item) {
            found[item.first] =
                std::uint32_t(index.indexFor(item.second).find(looked[item.first], item.second, entryAt) + 1);
        };
        for (std::size_t i = b * block; i < std::min(looked.size(), (b + 1) * block); ++i) {
            const std::uint32_t hash = extraction::hashText(looked[i]);
            __builtin_prefetch(index.indexFor(hash).slotAddress(hash));
            queue.push({std::uint32_t(i), hash}, file);
        }
        queue.flush(file);
    });
    std::vector<std::size_t> positions;
    positions.reserve(mode == FilterMode::Remove ? looked.size() : std::min(looked.size(), indexed.size()));
    if (mode == FilterMode::Remove) {
        for (std::size_t i = 0; i < looked.size(); ++i)
            if (found[i] == 0)
                positions.push_back(i);
        return positions;
    }
    std::vector<bool> kept(indexed.size(), false);
    for (std::size_t i = 0; i < looked.size(); ++i) {
        if (found[i] != 0 && !kept[found[i] - 1]) {
            kept[found[i] - 1] = true;
            positions.push_back(i);
        }
    }
    return positions;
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
    const QStringList& source = mode == FilterMode::Remove ? mainList : filterList;
    QStringList result;
    const std::vector<std::size_t> positions = filteredPositions(viewsOf(mainList), viewsOf(filterList), mode);
    result.reserve(qsizetype(positions.size()));
    for (std::size_t position : positions)
        result.append(source[qsizetype(position)]);
    return result;
}

extraction::Utf8Lines filterLines(const extraction::Utf8Lines& mainList, const extraction::Utf8Lines& filterList,
                                  FilterMode mode)
{
    const Views<char> mainLines = mainList.entries();
    const Views<char> filterLines = filterList.entries();
    const Views<char>& source = mode == FilterMode::Remove ? mainLines : filterLines;
    const std::vector<std::size_t> positions = filteredPositions(mainLines, filterLines, mode);
    std::size_t bytes = 0;
    for (std::size_t position : positions)
        bytes += source[position].size() + 1;
    extraction::Utf8Lines result;
    result.lines.resize(qsizetype(bytes));
    char* out = result.lines.data();
    for (std::size_t position : positions) {
        out = std::copy(source[position].begin(), source[position].end(), out);
        *out++ = '\n';
    }
    result.count = positions.size();
    return result;
}
