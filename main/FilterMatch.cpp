#include "main/FilterMatch.h"

#include "extraction/AddressIndex.h"

#include <string_view>
#include <vector>

namespace {

template <class Unit>
using Views = std::vector<std::basic_string_view<Unit>>;

// A hash index of the list's distinct entries; an entry number is the position of the first
// equal entry in the list.
template <class Unit>
extraction::AddressIndex indexOf(const Views<Unit>& list)
{
    extraction::AddressIndex index;
    index.reserve(list.size());
    auto entryAt = [&list](std::uint32_t i) { return list[i]; };
    extraction::FilingQueue<std::pair<std::uint32_t, std::uint32_t>> queue;
    const auto file = [&](const std::pair<std::uint32_t, std::uint32_t>& item) {
        index.insert(list[item.first], item.second, item.first, entryAt);
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::uint32_t hash = extraction::hashText(list[i]);
        __builtin_prefetch(index.slotAddress(hash), 1);
        queue.push({std::uint32_t(i), hash}, file);
    }
    queue.flush(file);
    return index;
}

// The positions of the entries the filter leaves: of the main list's when removing, of the filter
// list's when keeping, in order. The index's slots are fetched a few lookups ahead of their use.
template <class Unit>
std::vector<std::size_t> filteredPositions(const Views<Unit>& mainList, const Views<Unit>& filterList, FilterMode mode)
{
    const Views<Unit>& indexed = mode == FilterMode::Remove ? filterList : mainList;
    const Views<Unit>& looked = mode == FilterMode::Remove ? mainList : filterList;
    const extraction::AddressIndex index = indexOf(indexed);
    auto entryAt = [&indexed](std::uint32_t i) { return indexed[i]; };
    std::vector<bool> kept(mode == FilterMode::Keep ? indexed.size() : 0, false);
    std::vector<std::size_t> positions;
    positions.reserve(mode == FilterMode::Remove ? looked.size() : std::min(looked.size(), indexed.size()));
    extraction::FilingQueue<std::pair<std::uint32_t, std::uint32_t>> queue;
    const auto file = [&](const std::pair<std::uint32_t, std::uint32_t>& item) {
        const std::int64_t entry = index.find(looked[item.first], item.second, entryAt);
        if (mode == FilterMode::Remove) {
            if (entry < 0)
                positions.push_back(item.first);
        } else if (entry >= 0 && !kept[std::size_t(entry)]) {
            kept[std::size_t(entry)] = true;
            positions.push_back(item.first);
        }
    };
    for (std::size_t i = 0; i < looked.size(); ++i) {
        const std::uint32_t hash = extraction::hashText(looked[i]);
        __builtin_prefetch(index.slotAddress(hash));
        queue.push({std::uint32_t(i), hash}, file);
    }
    queue.flush(file);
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
    result.lines.reserve(qsizetype(bytes));
    for (std::size_t position : positions) {
        result.lines.append(source[position].data(), qsizetype(source[position].size()));
        result.lines.append('\n');
    }
    result.count = positions.size();
    return result;
}
