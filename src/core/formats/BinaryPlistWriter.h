// Writing a binary property list ("bplist00") object by object, in time linear in its size
// (libplist's writer looks for equal objects in a table that slows down with the square of their
// number: seconds for a work set of a few hundred thousand addresses).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

class BinaryPlistWriter
{
public:
    using Ref = std::size_t;

    // Equal strings are written once: a string's Ref is that of the first equal one, unless the
    // caller knows that it differs from every other string of the list (Uniqueness::known).
    enum class Uniqueness { lookedUp, known };
    Ref string(QStringView text, Uniqueness uniqueness = Uniqueness::lookedUp);
    // The same for a text given as UTF-8, in which the three-byte form of a surrogate code point (as
    // WTF-8 stores a lone surrogate) stands for that code unit.
    Ref utf8String(std::string_view text, Uniqueness uniqueness = Uniqueness::lookedUp);
    // The same for a string known to differ from every other one (Uniqueness::known) whose bytes stay
    // where they are, unchanged, until the list is written: they are converted as they are written
    // rather than copied first.
    Ref utf8StringInPlace(std::string_view text);
    Ref integer(int64_t value);
    Ref boolean(bool value);
    Ref uid(uint64_t value);
    Ref array();
    Ref dictionary();

    void append(Ref array, Ref item);
    // Room for this many more items in the array.
    void reserve(Ref array, std::size_t items);
    // Keys keep the order in which they were first set; setting a key again replaces its value.
    void set(Ref dictionary, const QString& key, Ref value);

    // Room for this many more objects, bytes of scalars and strings in place without growing.
    void reserveObjects(std::size_t objects, std::size_t bytes, std::size_t stringsInPlace = 0);

    // How many objects have been written.
    std::size_t size() const { return objects_.size(); }

    // The property list whose top object is top.
    QByteArray data(Ref top) const;
    // The same handed to write piece by piece, the scalars straight from where they are kept; stops
    // once write returns false.
    void write(Ref top, const std::function<bool(QByteArrayView)>& write) const;

private:
    // A scalar's bytes, marker and all, lie in scalars_; a container's items in containers_; a
    // string in place is described in inPlace_. size is the bytes the object takes in the list.
    static constexpr std::int32_t scalar = -1, stringInPlace = -2;
    struct Object {
        std::size_t start;      // in scalars_, or in inPlace_
        std::uint32_t size;     // a scalar's or a string in place's
        std::int32_t container; // the index in containers_, scalar or stringInPlace
    };
    struct InPlace {
        const char* utf8;
        std::uint32_t bytes;
        std::uint32_t units; // of UTF-16; as many as bytes when all are ASCII
    };
    struct Container {
        bool isDictionary = false;
        // The items' Refs, in 32 bits, which number the objects of any list that fits in memory.
        std::vector<std::uint32_t> keys;   // a dictionary's
        std::vector<std::uint32_t> values; // an array's items, a dictionary's values
    };
    // Adds the scalar whose bytes were appended to scalars_ from start on.
    Ref addScalar(std::size_t start);
    Ref addContainer(bool isDictionary);
    // The string whose bytes were appended from start on, or the equal one written before.
    Ref internString(std::size_t start, Uniqueness uniqueness);
    std::string_view bytesOf(Ref ref) const;

    std::vector<Object> objects_;
    std::vector<Container> containers_;
    QByteArray scalars_;
    std::vector<InPlace> inPlace_;
    // An open-addressing table of the strings written: the hash of a string's bytes and its Ref + 1
    // (0: a free slot), compared by the bytes in scalars_.
    struct Slot {
        std::size_t hash;
        Ref entry;
    };
    std::vector<Slot> strings_;
    std::size_t stringCount_ = 0;
};

} // namespace platform
