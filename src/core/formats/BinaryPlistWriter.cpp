// The binary property-list layout: "bplist00", the objects, each a marker byte (type in the high
// nibble, a count of up to 14 in the low one, else 15 and the count as an integer object) and its
// bytes in big-endian order, then the table of the objects' offsets and a 32-byte trailer.
#include "core/formats/BinaryPlistWriter.h"

#include <QHashFunctions>

#include <algorithm>

namespace platform {
namespace {

// How many bytes (1, 2, 4 or 8) hold the value.
int widthOf(uint64_t value)
{
    return value <= 0xff ? 1 : value <= 0xffff ? 2 : value <= 0xffffffffu ? 4 : 8;
}

void appendUnsigned(QByteArray& out, uint64_t value, int width)
{
    char bytes[8];
    for (int i = 0; i < width; ++i)
        bytes[i] = char((value >> ((width - 1 - i) * 8)) & 0xff);
    out.append(bytes, width);
}

// An integer object: positive values in the fewest of 1, 2 or 4 bytes, others in 8 (negative
// ones as their two's complement).
void appendInteger(QByteArray& out, int64_t value)
{
    const int width = value < 0 ? 8 : widthOf(uint64_t(value));
    out += char(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3));
    appendUnsigned(out, uint64_t(value), width);
}

void appendMarker(QByteArray& out, int type, std::size_t count)
{
    if (count < 15) {
        out += char((type << 4) | int(count));
    } else {
        out += char((type << 4) | 0x0f);
        appendInteger(out, int64_t(count));
    }
}

} // namespace

BinaryPlistWriter::Ref BinaryPlistWriter::addScalar(std::size_t start)
{
    objects_.push_back({start, std::uint32_t(std::size_t(scalars_.size()) - start), -1});
    return objects_.size() - 1;
}

BinaryPlistWriter::Ref BinaryPlistWriter::addContainer(bool isDictionary)
{
    containers_.emplace_back().isDictionary = isDictionary;
    objects_.push_back({0, 0, std::int32_t(containers_.size() - 1)});
    return objects_.size() - 1;
}

std::string_view BinaryPlistWriter::bytesOf(Ref ref) const
{
    return {scalars_.constData() + objects_[ref].start, objects_[ref].size};
}

BinaryPlistWriter::Ref BinaryPlistWriter::internString(std::size_t start, Uniqueness uniqueness)
{
    if (uniqueness == Uniqueness::known)
        return addScalar(start);
    const std::string_view bytes(scalars_.constData() + start, std::size_t(scalars_.size()) - start);
    const std::size_t hash = qHash(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if ((stringCount_ + 1) * 2 > strings_.size()) {
        std::vector<Slot> old(std::max<std::size_t>(64, strings_.size() * 2), Slot{0, 0});
        old.swap(strings_);
        for (const Slot& slot : old) {
            if (slot.entry == 0)
                continue;
            std::size_t i = slot.hash & (strings_.size() - 1);
            while (strings_[i].entry != 0)
                i = (i + 1) & (strings_.size() - 1);
            strings_[i] = slot;
        }
    }
    const std::size_t mask = strings_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = strings_[i];
        if (slot.entry == 0) {
            slot = {hash, addScalar(start) + 1};
            ++stringCount_;
            return slot.entry - 1;
        }
        if (slot.hash == hash && bytesOf(slot.entry - 1) == bytes) {
            scalars_.truncate(qsizetype(start));
            return slot.entry - 1;
        }
    }
}

BinaryPlistWriter::Ref BinaryPlistWriter::string(QStringView text, Uniqueness uniqueness)
{
    const std::size_t start = std::size_t(scalars_.size());
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        appendMarker(scalars_, 0x5, std::size_t(text.size()));
        scalars_ += text.toLatin1();
    } else {
        appendMarker(scalars_, 0x6, std::size_t(text.size()));
        const qsizetype at = scalars_.size();
        scalars_.resize(at + 2 * text.size());
        char* out = scalars_.data() + at;
        for (QChar c : text) {
            *out++ = char(c.unicode() >> 8);
            *out++ = char(c.unicode() & 0xff);
        }
    }
    return internString(start, uniqueness);
}

BinaryPlistWriter::Ref BinaryPlistWriter::utf8String(std::string_view text, Uniqueness uniqueness)
{
    const std::size_t start = std::size_t(scalars_.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    // A UTF-16 unit for each byte that starts a character, two for a four-byte form.
    std::size_t units = 0;
    bool ascii = true;
    for (const unsigned char* q = p; q < end; ++q) {
        units += (*q & 0xC0) != 0x80;
        units += *q >= 0xF0;
        ascii = ascii && *q < 0x80;
    }
    if (ascii) {
        appendMarker(scalars_, 0x5, text.size());
        scalars_.append(text.data(), qsizetype(text.size()));
        return internString(start, uniqueness);
    }
    appendMarker(scalars_, 0x6, units);
    const qsizetype at = scalars_.size();
    scalars_.resize(at + qsizetype(2 * units));
    char* out = scalars_.data() + at;
    const auto put = [&out](char32_t unit) {
        *out++ = char(unit >> 8);
        *out++ = char(unit & 0xff);
    };
    while (p < end) {
        const unsigned char lead = *p++;
        char32_t c = lead;
        int more = 0;
        if (lead >= 0xF0) {
            c = lead & 0x07;
            more = 3;
        } else if (lead >= 0xE0) {
            c = lead & 0x0F;
            more = 2;
        } else if (lead >= 0xC0) {
            c = lead & 0x1F;
            more = 1;
        }
        for (; more > 0 && p < end; --more)
            c = (c << 6) | (*p++ & 0x3F);
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return internString(start, uniqueness);
}

BinaryPlistWriter::Ref BinaryPlistWriter::integer(int64_t value)
{
    const std::size_t start = std::size_t(scalars_.size());
    appendInteger(scalars_, value);
    return addScalar(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::boolean(bool value)
{
    const std::size_t start = std::size_t(scalars_.size());
    scalars_ += value ? '\x09' : '\x08';
    return addScalar(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::uid(uint64_t value)
{
    const std::size_t start = std::size_t(scalars_.size());
    const int width = widthOf(value);
    scalars_ += char(0x80 | (width - 1));
    appendUnsigned(scalars_, value, width);
    return addScalar(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::array()
{
    return addContainer(false);
}

BinaryPlistWriter::Ref BinaryPlistWriter::dictionary()
{
    return addContainer(true);
}

void BinaryPlistWriter::append(Ref array, Ref item)
{
    containers_[std::size_t(objects_[array].container)].values.push_back(item);
}

void BinaryPlistWriter::reserve(Ref array, std::size_t items)
{
    std::vector<Ref>& values = containers_[std::size_t(objects_[array].container)].values;
    values.reserve(values.size() + items);
}

void BinaryPlistWriter::reserveObjects(std::size_t objects, std::size_t bytes)
{
    objects_.reserve(objects_.size() + objects);
    scalars_.reserve(scalars_.size() + qsizetype(bytes));
}

void BinaryPlistWriter::set(Ref dictionary, const QString& key, Ref value)
{
    const Ref keyRef = string(key);
    Container& container = containers_[std::size_t(objects_[dictionary].container)];
    for (std::size_t i = 0; i < container.keys.size(); ++i) {
        if (container.keys[i] == keyRef) {
            container.values[i] = value;
            return;
        }
    }
    container.keys.push_back(keyRef);
    container.values.push_back(value);
}

QByteArray BinaryPlistWriter::data(Ref top) const
{
    QByteArray out;
    out.reserve(scalars_.size() + qsizetype(objects_.size()) * 16 + 64);
    write(top, [&out](QByteArrayView piece) {
        out.append(piece);
        return true;
    });
    return out;
}

void BinaryPlistWriter::write(Ref top, const std::function<bool(QByteArrayView)>& write) const
{
    const int refSize = widthOf(objects_.size());
    // What is not a scalar (containers, the offset table, the trailer) goes through this buffer;
    // runs of scalars are handed over where they lie.
    constexpr qsizetype bufferSize = 1 << 20;
    QByteArray buffer("bplist00");
    buffer.reserve(bufferSize + 64);
    uint64_t offset = 0; // of the first byte not yet handed over
    bool writing = true;
    const auto flush = [&] {
        writing = writing && write(buffer);
        offset += uint64_t(buffer.size());
        buffer.clear();
    };
    // How many bytes each object takes: the offset table is made from them after the objects.
    const auto sizeOf = [&](const Object& object) {
        if (object.container < 0)
            return uint64_t(object.size);
        const Container& container = containers_[std::size_t(object.container)];
        QByteArray marker;
        appendMarker(marker, 0, container.values.size());
        return uint64_t(marker.size()) + uint64_t(container.keys.size() + container.values.size()) * uint64_t(refSize);
    };
    for (Ref ref = 0; ref < objects_.size() && writing;) {
        if (objects_[ref].container < 0) {
            flush();
            // The scalars from here to the next container lie one after the other.
            const std::size_t start = objects_[ref].start;
            std::size_t end = start;
            for (; ref < objects_.size() && objects_[ref].container < 0; ++ref)
                end = objects_[ref].start + objects_[ref].size;
            writing = writing && write(QByteArrayView(scalars_.constData() + start, qsizetype(end - start)));
            offset += end - start;
            continue;
        }
        const Container& container = containers_[std::size_t(objects_[ref].container)];
        appendMarker(buffer, container.isDictionary ? 0xd : 0xa, container.values.size());
        for (const std::vector<Ref>* refs : {&container.keys, &container.values}) {
            for (Ref item : *refs) {
                appendUnsigned(buffer, item, refSize);
                if (buffer.size() >= bufferSize)
                    flush();
            }
        }
        ++ref;
    }
    const uint64_t offsetTable = offset + uint64_t(buffer.size());
    const int offsetSize = widthOf(offsetTable);
    uint64_t objectOffset = 8;
    for (const Object& object : objects_) {
        appendUnsigned(buffer, objectOffset, offsetSize);
        objectOffset += sizeOf(object);
        if (buffer.size() >= bufferSize)
            flush();
    }
    buffer += QByteArray(6, '\0');
    buffer += char(offsetSize);
    buffer += char(refSize);
    appendUnsigned(buffer, objects_.size(), 8);
    appendUnsigned(buffer, top, 8);
    appendUnsigned(buffer, offsetTable, 8);
    flush();
}

} // namespace platform
