// Writing a binary property list ("bplist00") object by object, in time linear in its size
// (libplist's writer looks for equal objects in a table that slows down with the square of their
// number: seconds for a work set of a few hundred thousand addresses).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace platform {

class BinaryPlistWriter
{
public:
    using Ref = std::size_t;

    // Equal strings are written once.
    Ref string(const QString& text);
    Ref integer(int64_t value);
    Ref boolean(bool value);
    Ref uid(uint64_t value);
    Ref array();
    Ref dictionary();

    void append(Ref array, Ref item);
    // Keys keep the order in which they were first set; setting a key again replaces its value.
    void set(Ref dictionary, const QString& key, Ref value);

    // The property list whose top object is top.
    QByteArray data(Ref top) const;

private:
    struct Object {
        QByteArray encoded; // a scalar, marker and all
        bool isContainer = false;
        bool isDictionary = false;
        std::vector<Ref> keys;   // a dictionary's
        std::vector<Ref> values; // an array's items, a dictionary's values
    };
    Ref add(Object object);

    std::vector<Object> objects_;
    QHash<QString, Ref> strings_;
};

} // namespace platform
