// The binary property-list layout: "bplist00", the objects, each a marker byte (type in the high
// nibble, a count of up to 14 in the low one, else 15 and the count as an integer object) and its
// bytes in big-endian order, then the table of the objects' offsets and a 32-byte trailer.
#include "platform/BinaryPlistWriter.h"

#include <algorithm>

namespace platform {
namespace {

// How many bytes (1, 2, 4 or 8) hold the value.
int widthOf(uint64_t value)
{
    // Each limit is inclusive: 255 takes 1 byte, 256 takes 2 and 65536 takes 4.
    return value <= 0xff ? 1 : value <= 0xffff ? 2 : value <= 0xffffffffu ? 4 : 8;
}

void appendUnsigned(QByteArray& out, uint64_t value, int width)
{
    // Starts with the highest byte: 0x1234 in width 2 uses shifts 8 and 0, giving 0x12, 0x34.
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xff);
}

// An integer object: positive values in the fewest of 1, 2 or 4 bytes, others in 8 (negative
// ones as their two's complement).
void appendInteger(QByteArray& out, int64_t value)
{
    const int width = value < 0 ? 8 : widthOf(uint64_t(value));
    // The low nibble is the power of two of the width, not the width itself: 300 becomes 0x11,
    // 0x01, 0x2c.
    out += char(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3));
    appendUnsigned(out, uint64_t(value), width);
}

void appendMarker(QByteArray& out, int type, std::size_t count)
{
    // Type 5 with count 14 is the single byte 0x5e; count 15 becomes 0x5f, 0x10, 0x0f.
    if (count < 15) {
        out += char((type << 4) | int(count));
    } else {
        out += char((type << 4) | 0x0f);
        appendInteger(out, int64_t(count));
    }
}

} // namespace

BinaryPlistWriter::Ref BinaryPlistWriter::add(Object object)
{
    // A Ref is an index into this list. Objects are never removed or reordered, so a Ref stays
    // valid as the list grows.
    objects_.push_back(std::move(object));
    return objects_.size() - 1;
}

BinaryPlistWriter::Ref BinaryPlistWriter::string(const QString& text)
{
    if (auto it = strings_.constFind(text); it != strings_.constEnd())
        return it.value();
    Object object;
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        appendMarker(object.encoded, 0x5, std::size_t(text.size()));
        object.encoded += text.toLatin1();
    } else {
        // The count is in UTF-16 units, not characters or bytes, so a surrogate pair counts as
        // two.
        appendMarker(object.encoded, 0x6, std::size_t(text.size()));
        for (QChar c : text)
            appendUnsigned(object.encoded, c.unicode(), 2);
    }
    const Ref ref = add(std::move(object));
    strings_.insert(text, ref);
    return ref;
}

BinaryPlistWriter::Ref BinaryPlistWriter::integer(int64_t value)
{
    Object object;
    appendInteger(object.encoded, value);
    return add(std::move(object));
}

BinaryPlistWriter::Ref BinaryPlistWriter::boolean(bool value)
{
    Object object;
    object.encoded = QByteArray(1, value ? '\x09' : '\x08');
    return add(std::move(object));
}

BinaryPlistWriter::Ref BinaryPlistWriter::uid(uint64_t value)
{
    Object object;
    const int width = widthOf(value);
    // Here the low nibble is the byte count less one, unlike an integer's: 300 becomes 0x81, 0x01,
    // 0x2c.
    object.encoded += char(0x80 | (width - 1));
    appendUnsigned(object.encoded, value, width);
    return add(std::move(object));
}

BinaryPlistWriter::Ref BinaryPlistWriter::array()
{
    Object object;
    object.isContainer = true;
    return add(std::move(object));
}

BinaryPlistWriter::Ref BinaryPlistWriter::dictionary()
{
    Object object;
    object.isContainer = true;
    object.isDictionary = true;
    return add(std::move(object));
}

void BinaryPlistWriter::append(Ref array, Ref item)
{
    objects_[array].values.push_back(item);
}

void BinaryPlistWriter::set(Ref dictionary, const QString& key, Ref value)
{
    // Must come before the reference below is taken: a new key is added to objects_, which may
    // reallocate and leave an earlier reference dangling.
    const Ref keyRef = string(key);
    Object& object = objects_[dictionary];
    for (std::size_t i = 0; i < object.keys.size(); ++i) {
        // Comparing indexes is enough, because string() gives equal texts the same Ref.
        if (object.keys[i] == keyRef) {
            object.values[i] = value;
            return;
        }
    }
    object.keys.push_back(keyRef);
    object.values.push_back(value);
}

QByteArray BinaryPlistWriter::data(Ref top) const
{
    // One width serves all references in the file. It is taken from the object count, so 256
    // objects use 2 bytes although the highest index is 255.
    const int refSize = widthOf(objects_.size());
    QByteArray out("bplist00");
    std::vector<uint64_t> offsets;
    offsets.reserve(objects_.size());
    for (const Object& object : objects_) {
        offsets.push_back(uint64_t(out.size()));
        if (!object.isContainer) {
            out += object.encoded;
            continue;
        }
        // A dictionary's count is its number of pairs; all the key references come first, then the
        // values in matching order.
        appendMarker(out, object.isDictionary ? 0xd : 0xa, object.values.size());
        for (Ref key : object.keys)
            appendUnsigned(out, key, refSize);
        for (Ref value : object.values)
            appendUnsigned(out, value, refSize);
    }
    const uint64_t offsetTable = uint64_t(out.size());
    // The table starts after the last object, so a width that holds its position holds every
    // offset in it.
    const int offsetSize = widthOf(offsetTable);
    for (uint64_t offset : offsets)
        appendUnsigned(out, offset, offsetSize);
    // The trailer's 32 bytes are 6 zeros, the two widths and three 8-byte numbers.
    out += QByteArray(6, '\0');
    out += char(offsetSize);
    out += char(refSize);
    appendUnsigned(out, objects_.size(), 8);
    appendUnsigned(out, top, 8);
    appendUnsigned(out, offsetTable, 8);
    return out;
}

} // namespace platform
