// Property-list bytes parsed into libplist's tree, refusing input that the library would not
// survive: lists nested deeper than it recurses safely, or binary lists whose shared references
// would expand into a tree far larger than the file. Every property list from outside is read
// through here.
#pragma once

#include <QByteArray>

#include <memory>
#include <vector>

namespace platform {

// Deeper than any property list a program writes, shallow enough for libplist's recursion.
constexpr int maxPropertyListDepth = 512;

struct PlistFree {
    void operator()(void* node) const;
};
// A libplist node (plist_t) and everything below it.
using PlistTree = std::unique_ptr<void, PlistFree>;

// The tree of an XML or binary property list; null when the bytes are not one, or are refused.
PlistTree parsePropertyListTree(const QByteArray& bytes);

// The items of a libplist array node, in order. libplist finds an item by its index by walking
// the array, so arrays are read through an iterator, once.
std::vector<void*> propertyListArrayItems(void* array);

} // namespace platform
