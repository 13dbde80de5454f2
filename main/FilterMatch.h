// Applying a filter list to an address list: remove the filter's addresses from it, or keep only
// them. Pure logic; matching is exact and case-sensitive, in time linear in the two lengths.
#pragma once

#include <QStringList>

enum class FilterMode { Remove, Keep };

// Remove: the main list without every address the filter list holds, in the main list's order.
// Keep: the filter list's addresses that the main list holds, in the filter list's order, each once.
QStringList filterAddresses(const QStringList& mainList, const QStringList& filterList, FilterMode mode);
