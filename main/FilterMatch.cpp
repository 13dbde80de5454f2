// Removing a filter list's addresses from an address list, or keeping only them.
#include "main/FilterMatch.h"

#include "extraction/AddressIndex.h"

#include <string_view>
#include <vector>

namespace {

std::u16string_view viewOf(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

// A hash index of the list's distinct entries; an entry number is the position of the first
// equal entry in the list.
extraction::AddressIndex indexOf(const QStringList& list)
{
    extraction::AddressIndex index;
    index.reserve(std::size_t(list.size()));
    auto entryAt = [&list](std::uint32_t i) { return viewOf(list[i]); };
    for (qsizetype i = 0; i < list.size(); ++i) {
        const std::u16string_view text = viewOf(list[i]);
        index.insert(text, extraction::hashText(text), std::uint32_t(i), entryAt);
    }
    return index;
}

} // namespace

QStringList filterAddresses(const QStringList& mainList, const QStringList& filterList, FilterMode mode)
{
    QStringList result;
    if (mode == FilterMode::Remove) {
        const extraction::AddressIndex drop = indexOf(filterList);
        auto entryAt = [&filterList](std::uint32_t i) { return viewOf(filterList[i]); };
        result.reserve(mainList.size());
        for (const QString& address : mainList) {
            const std::u16string_view text = viewOf(address);
            if (drop.find(text, extraction::hashText(text), entryAt) < 0)
                result.append(address);
        }
        return result;
    }
    const extraction::AddressIndex present = indexOf(mainList);
    auto entryAt = [&mainList](std::uint32_t i) { return viewOf(mainList[i]); };
    std::vector<bool> kept(std::size_t(mainList.size()), false);
    for (const QString& address : filterList) {
        const std::u16string_view text = viewOf(address);
        const std::int64_t entry = present.find(text, extraction::hashText(text), entryAt);
        if (entry >= 0 && !kept[std::size_t(entry)]) {
            kept[std::size_t(entry)] = true;
            result.append(address);
        }
    }
    return result;
}
