// The binary property-list layout: "bplist00", the objects, each a marker byte (type in the high
// nibble, a count of up to 14 in the low one, else 15 and the count as an integer object) and its
// bytes in big-endian order, then the table of the objects' offsets and a 32-byte trailer.
#include "core/formats/BinaryPlistWriter.h"

#include <QHashFunctions>

#include <algorithm>
#include <limits>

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

std::size_t markerSize(std::size_t count)
{
    return count < 15 ? 1 : 2 + std::size_t(widthOf(count));
}

// How many UTF-16 units the UTF-8 bytes make: one for each byte that starts a character, two for a
// four-byte form; and whether all of them are ASCII.
std::size_t unitsOf(std::string_view text, bool& ascii)
{
    std::size_t units = 0;
    unsigned char any = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0;
        any |= b;
    }
    ascii = any < 0x80;
    return units;
}

// Writes the UTF-16 units of the UTF-8 bytes from out on, big-endian, and returns the end: a
// four-byte form gives a pair of surrogates, the three-byte form of a surrogate code point (as
// WTF-8 stores a lone surrogate) that code unit. At most two bytes for each byte read.
char* putUtf16(const unsigned char* p, const unsigned char* end, char* out)
{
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
    return out;
}

} // namespace

BinaryPlistWriter::Ref BinaryPlistWriter::addScalar(std::size_t start)
{
    objects_.push_back({start, std::uint32_t(std::size_t(scalars_.size()) - start), scalar});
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
    bool ascii = true;
    const std::size_t units = unitsOf(text, ascii);
    if (ascii) {
        appendMarker(scalars_, 0x5, text.size());
        scalars_.append(text.data(), qsizetype(text.size()));
        return internString(start, uniqueness);
    }
    appendMarker(scalars_, 0x6, units);
    const qsizetype at = scalars_.size();
    scalars_.resize(at + qsizetype(2 * units));
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    putUtf16(p, p + text.size(), scalars_.data() + at);
    return internString(start, uniqueness);
}

BinaryPlistWriter::Ref BinaryPlistWriter::utf8StringInPlace(std::string_view text)
{
    // An object's size has 32 bits, and so has the length of a string in place: a longer one is copied.
    if (text.size() > (std::numeric_limits<std::uint32_t>::max() - 16) / 2)
        return utf8String(text, Uniqueness::known);
    bool ascii = true;
    const std::size_t units = unitsOf(text, ascii);
    // Told from ASCII by their count: bytes that are not UTF-8 could make as many units.
    if (!ascii && units == text.size())
        return utf8String(text, Uniqueness::known);
    inPlace_.push_back({text.data(), std::uint32_t(text.size()), std::uint32_t(units)});
    objects_.push_back(
        {inPlace_.size() - 1, std::uint32_t(markerSize(units) + (ascii ? units : 2 * units)), stringInPlace});
    return objects_.size() - 1;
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
    containers_[std::size_t(objects_[array].container)].values.push_back(std::uint32_t(item));
}

void BinaryPlistWriter::reserve(Ref array, std::size_t items)
{
    std::vector<std::uint32_t>& values = containers_[std::size_t(objects_[array].container)].values;
    values.reserve(values.size() + items);
}

void BinaryPlistWriter::reserveObjects(std::size_t objects, std::size_t bytes, std::size_t stringsInPlace)
{
    objects_.reserve(objects_.size() + objects);
    scalars_.reserve(scalars_.size() + qsizetype(bytes));
    inPlace_.reserve(inPlace_.size() + stringsInPlace);
}

void BinaryPlistWriter::set(Ref dictionary, const QString& key, Ref value)
{
    const Ref keyRef = string(key);
    Container& container = containers_[std::size_t(objects_[dictionary].container)];
    for (std::size_t i = 0; i < container.keys.size(); ++i) {
        if (container.keys[i] == keyRef) {
            container.values[i] = std::uint32_t(value);
            return;
        }
    }
    container.keys.push_back(std::uint32_t(keyRef));
    container.values.push_back(std::uint32_t(value));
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
    // Small pieces (containers, strings in place, short runs of scalars, the offset table, the
    // trailer) are gathered in this buffer; long runs of scalars are handed over where they lie.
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
    const auto put = [&](const char* bytes, std::size_t size) {
        if (qsizetype(size) < bufferSize / 16) {
            buffer.append(bytes, qsizetype(size));
            if (buffer.size() >= bufferSize)
                flush();
            return;
        }
        flush();
        writing = writing && write(QByteArrayView(bytes, qsizetype(size)));
        offset += size;
    };
    // A string in place: its UTF-16 form is made in the buffer a piece at a time, each piece ending
    // before the first byte of a character.
    const auto putInPlace = [&](const InPlace& string) {
        const bool ascii = string.units == string.bytes;
        appendMarker(buffer, ascii ? 0x5 : 0x6, string.units);
        if (ascii) {
            put(string.utf8, string.bytes);
            return;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(string.utf8);
        const auto* const end = p + string.bytes;
        while (p < end && writing) {
            const unsigned char* cut = end - p > bufferSize / 2 ? p + bufferSize / 2 : end;
            for (int step = 0; step < 3 && cut < end && (*cut & 0xC0) == 0x80; ++step)
                --cut;
            const qsizetype at = buffer.size();
            buffer.resize(at + 2 * (cut - p));
            buffer.truncate(putUtf16(p, cut, buffer.data() + at) - buffer.constData());
            p = cut;
            if (buffer.size() >= bufferSize)
                flush();
        }
    };
    // How many bytes each object takes: the offset table is made from them after the objects.
    const auto sizeOf = [&](const Object& object) {
        if (object.container < 0)
            return uint64_t(object.size);
        const Container& container = containers_[std::size_t(object.container)];
        return uint64_t(markerSize(container.values.size())) +
            uint64_t(container.keys.size() + container.values.size()) * uint64_t(refSize);
    };
    for (Ref ref = 0; ref < objects_.size() && writing;) {
        if (objects_[ref].container == scalar) {
            // The scalars from here to the next other object lie one after the other.
            const std::size_t start = objects_[ref].start;
            std::size_t end = start;
            for (; ref < objects_.size() && objects_[ref].container == scalar; ++ref)
                end = objects_[ref].start + objects_[ref].size;
            put(scalars_.constData() + start, end - start);
            continue;
        }
        if (objects_[ref].container == stringInPlace) {
            putInPlace(inPlace_[objects_[ref].start]);
            ++ref;
            continue;
        }
        const Container& container = containers_[std::size_t(objects_[ref].container)];
        appendMarker(buffer, container.isDictionary ? 0xd : 0xa, container.values.size());
        for (const std::vector<std::uint32_t>* refs : {&container.keys, &container.values}) {
            for (const std::uint32_t item : *refs) {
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
