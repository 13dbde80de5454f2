// Applying a filter list to an address list: remove the filter's addresses from it, or keep only
// them. Pure logic; matching is exact and case-sensitive, in time linear in the two lengths.
#pragma once

#include "core/extraction/ScanUtf8.h"

#include <QStringList>

enum class FilterMode { Remove, Keep };

// Remove: the main list without every address the filter list holds, in the main list's order.
// Keep: the filter list's addresses that the main list holds, in the filter list's order, each once.
QStringList filterAddresses(const QStringList& mainList, const QStringList& filterList, FilterMode mode);

// The same on the scan's lines, matched as bytes: their form is one-to-one with the UTF-16 texts,
// so the result is the lines of filterAddresses() on the lists, without converting them.
extraction::Utf8Lines filterLines(const extraction::Utf8Lines& mainList, const extraction::Utf8Lines& filterList,
                                  FilterMode mode);
