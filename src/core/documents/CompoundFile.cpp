// Compound-file reading: every sector number, chain and size is checked against the file, chains
// are followed at most as many steps as the file has sectors (so a loop is found in linear time),
// and nothing is allocated beyond what the file's size allows.
#include "core/documents/CompoundFile.h"

#include "core/documents/LittleEndian.h"

#include <algorithm>

namespace platform {

namespace {

// Opens a compound file held in memory and returns named streams from its root. Construction does
// all the parsing: the header yields the sector size and allocation table, which the directory
// pass needs to find the entries, the mini stream and the root's children. A failure leaves a
// reason in error_, and the lookups test that before touching the parsed state. Later stream
// requests follow the stored tables and copy the data out, changing nothing in the object.
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 noStream = 0xFFFFFFFF;
constexpr qint64 headerSize = 512;
constexpr qint64 directoryEntrySize = 128;
constexpr qint64 miniSectorSize = 64;
constexpr int headerFatEntries = 109;
constexpr quint8 storageType = 1;
constexpr quint8 streamType = 2;
constexpr quint8 rootType = 5;

const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

QString damaged(const QString& what)
{
    return QStringLiteral("The compound document is damaged or truncated: %1.").arg(what);
}

} // namespace

bool CompoundFile::hasSignature(QByteArrayView bytes)
{
    // The length is given explicitly because the array also holds the literal's terminating zero,
    // which is not part of the signature.
    return bytes.startsWith(QByteArrayView(signature, 8));
}

CompoundFile::CompoundFile(QByteArrayView bytes) : bytes_(bytes)
{
    // The reads of le16() and le32() do not check bounds themselves, so this minimum covers every
    // fixed header field read later. The last of the 109 table entries ends exactly at 0x4C + 4 *
    // 109 = 512.
    if (!hasSignature(bytes) || bytes.size() < headerSize) {
        error_ = QStringLiteral("The file is not a compound document.");
        return;
    }
    if (readHeaderAndFat())
        readDirectory();
}

bool CompoundFile::readHeaderAndFat()
{
    majorVersion_ = le16(bytes_, 0x1A);
    const quint16 sectorShift = le16(bytes_, 0x1E);
    // Only two pairings pass: version 3 with 512-byte sectors (1 << 9) and version 4 with
    // 4096-byte ones (1 << 12). The shift is therefore known to be small before it is used, and
    // the value 6 at 0x20 matches the 64-byte miniSectorSize.
    if (!((majorVersion_ == 3 && sectorShift == 9) || (majorVersion_ == 4 && sectorShift == 12)) ||
        le16(bytes_, 0x1C) != 0xFFFE || le16(bytes_, 0x20) != 6) {
        error_ = QStringLiteral("The compound document has an unknown format version.");
        return false;
    }
    sectorSize_ = qint64(1) << sectorShift;
    // The header takes up a whole sector, so with 4096-byte sectors the 512 bytes checked by the
    // constructor are not enough. The sector count below rounds up: 1300 bytes with 512-byte
    // sectors give (1300 - 1) / 512 = 2 sectors after the header.
    if (bytes_.size() < sectorSize_) {
        error_ = damaged(QStringLiteral("it ends within its header"));
        return false;
    }
    // A last sector cut short is tolerated as long as nothing needed lies beyond the end.
    sectorCount_ = (bytes_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_;
    miniStreamCutoff_ = le32(bytes_, 0x38);

    const quint32 fatSectorCount = le32(bytes_, 0x2C);
    // Bounding the count by the file's sectors must come before the reserve() calls, which take
    // their size from it.
    if (fatSectorCount == 0 || fatSectorCount > sectorCount_ || miniStreamCutoff_ != 4096) {
        error_ = damaged(QStringLiteral("its header is not valid"));
        return false;
    }
    // The sectors of the allocation table: the first 109 are listed in the header, the rest in a
    // chain of further sectors, each ending with the number of the next.
    std::vector<quint32> fatSectors;
    fatSectors.reserve(fatSectorCount);
    for (int i = 0; i < headerFatEntries && fatSectors.size() < fatSectorCount; ++i)
        fatSectors.push_back(le32(bytes_, 0x4C + 4 * i));
    // One slot is kept for the link to the next sector, which leaves 127 table entries in a
    // 512-byte sector and 1023 in a 4096-byte one.
    const qint64 perDifatSector = sectorSize_ / 4 - 1;
    quint32 difat = le32(bytes_, 0x44);
    for (qint64 steps = 0; fatSectors.size() < fatSectorCount; ++steps) {
        // Sector 0 follows the header, hence the added one. Widening to 64 bits first keeps
        // 0xFFFFFFFF + 1 from wrapping round to the header's own offset.
        const qint64 offset = (qint64(difat) + 1) * sectorSize_;
        if (difat >= sectorCount_ || steps >= sectorCount_ || !fits(bytes_, offset, sectorSize_)) {
            error_ = damaged(QStringLiteral("its list of allocation-table sectors is broken"));
            return false;
        }
        for (qint64 j = 0; j < perDifatSector && fatSectors.size() < fatSectorCount; ++j)
            fatSectors.push_back(le32(bytes_, offset + 4 * j));
        difat = le32(bytes_, offset + 4 * perDifatSector);
    }
    const qint64 perSector = sectorSize_ / 4;
    fat_.reserve(size_t(fatSectorCount * perSector));
    // The order of the list matters, since fat_[n] must describe sector n. With 128 entries in a
    // sector, the link of sector 130 is entry 2 of the second listed sector.
    for (quint32 sector : fatSectors) {
        const qint64 offset = (qint64(sector) + 1) * sectorSize_;
        if (sector >= sectorCount_ || !fits(bytes_, offset, sectorSize_)) {
            error_ = damaged(QStringLiteral("its allocation table lies outside the file"));
            return false;
        }
        for (qint64 j = 0; j < perSector; ++j)
            fat_.push_back(le32(bytes_, offset + 4 * j));
    }
    return true;
}

bool CompoundFile::readDirectory()
{
    const auto directory = chain(le32(bytes_, 0x30), fat_, sectorCount_);
    if (!directory) {
        error_ = damaged(QStringLiteral("its directory is broken"));
        return false;
    }
    const qint64 perSector = sectorSize_ / directoryEntrySize;
    for (quint32 sector : *directory) {
        if (!fits(bytes_, (qint64(sector) + 1) * sectorSize_, sectorSize_)) {
            error_ = damaged(QStringLiteral("its directory is incomplete"));
            return false;
        }
        for (qint64 k = 0; k < perSector; ++k) {
            const qint64 offset = (qint64(sector) + 1) * sectorSize_ + k * directoryEntrySize;
            Entry entry;
            // The stored length is in bytes and includes the terminating zero: 26 bytes give 26 /
            // 2 - 1 = 12 characters. The cap of 32 units keeps the loop inside the 64-byte name
            // field, and a length of zero gives -1, so the loop does not run.
            const int nameUnits = std::min<int>(le16(bytes_, offset + 0x40) / 2, 32) - 1;
            for (int i = 0; i < nameUnits; ++i)
                entry.name.append(QChar(le16(bytes_, offset + 2 * i)));
            entry.type = quint8(bytes_[offset + 0x42]);
            entry.left = le32(bytes_, offset + 0x44);
            entry.right = le32(bytes_, offset + 0x48);
            entry.child = le32(bytes_, offset + 0x4C);
            entry.start = le32(bytes_, offset + 0x74);
            entry.size = le32(bytes_, offset + 0x78);
            // Version 3 files may leave garbage in the upper half of the size.
            if (majorVersion_ == 4)
                entry.size |= quint64(le32(bytes_, offset + 0x7C)) << 32;
            // Unused slots are kept too, because the left, right and child numbers are positions
            // in this list.
            entries_.push_back(entry);
        }
    }
    if (entries_.empty() || entries_.front().type != rootType) {
        error_ = damaged(QStringLiteral("its directory has no root"));
        return false;
    }

    // Small streams live in the mini stream (the root's own data), in 64-byte sectors chained by
    // the mini allocation table.
    const Entry& root = entries_.front();
    // With an empty root, miniStream_ and miniFat_ stay empty, which is no error in itself.
    if (root.size > 0) {
        const auto sectors = chain(root.start, fat_, sectorCount_);
        const auto data = sectors ? gather(*sectors, sectorSize_, bytes_, sectorSize_, root.size) : std::nullopt;
        if (!data) {
            error_ = damaged(QStringLiteral("its mini stream is broken"));
            return false;
        }
        miniStream_ = *data;
        if (le32(bytes_, 0x40) > 0) {
            const auto miniFatSectors = chain(le32(bytes_, 0x3C), fat_, sectorCount_);
            if (!miniFatSectors) {
                error_ = damaged(QStringLiteral("its mini allocation table is broken"));
                return false;
            }
            miniFat_.reserve(miniFatSectors->size() * size_t(sectorSize_ / 4));
            for (quint32 sector : *miniFatSectors) {
                const qint64 offset = (qint64(sector) + 1) * sectorSize_;
                // Each entry is checked separately, so a sector cut short still gives its complete
                // entries. chain() refuses numbers beyond the end of the table.
                for (qint64 j = 0; j < sectorSize_ / 4 && fits(bytes_, offset + 4 * j, 4); ++j)
                    miniFat_.push_back(le32(bytes_, offset + 4 * j));
            }
        }
    }

    // The root's children form a tree through their left and right siblings; each entry is
    // visited at most once, so a damaged tree cannot loop.
    std::vector<bool> visited(entries_.size(), false);
    std::vector<quint32> pending{root.child};
    while (!pending.empty()) {
        const quint32 id = pending.back();
        pending.pop_back();
        // The range test must precede visited[id], as the number comes straight from the file.
        if (id == noStream || id >= entries_.size() || visited[id])
            continue;
        visited[id] = true;
        const Entry& entry = entries_[id];
        // A storage is listed but its child is not followed, so streams nested inside it are never
        // found by name.
        if (entry.type == streamType || entry.type == storageType)
            rootChildren_.push_back(id);
        pending.push_back(entry.left);
        pending.push_back(entry.right);
    }
    return true;
}

std::optional<std::vector<quint32>> CompoundFile::chain(quint32 start, const std::vector<quint32>& table,
                                                        qint64 sectorLimit) const
{
    std::vector<quint32> sectors;
    for (quint32 sector = start; sector != endOfChain; sector = table[sector]) {
        // The tests run before table[sector] is read in the loop header. With table[5] = 7 and
        // table[7] = endOfChain, a start of 5 gives {5, 7}; were table[7] = 5, the list would grow
        // to sectorLimit and be refused. A start of endOfChain gives an empty list, not a failure.
        if (sector >= sectorLimit || sector >= table.size() || qint64(sectors.size()) >= sectorLimit)
            return std::nullopt;
        sectors.push_back(sector);
    }
    return sectors;
}

std::optional<QByteArray> CompoundFile::gather(const std::vector<quint32>& sectors, qint64 sectorSize,
                                               QByteArrayView source, qint64 sourceOffset, quint64 size) const
{
    // Checking the claimed size against the chain first keeps reserve() within what the sectors
    // can hold.
    if (size > quint64(sectors.size()) * quint64(sectorSize))
        return std::nullopt;
    QByteArray data;
    data.reserve(qsizetype(size));
    qint64 remaining = qint64(size);
    for (quint32 sector : sectors) {
        if (remaining == 0)
            break;
        const qint64 offset = sourceOffset + qint64(sector) * sectorSize;
        // The last sector is taken only as far as needed: 100 bytes from two 64-byte sectors are
        // copied as 64 + 36. Only those bytes must exist, which is what lets a stream end in a
        // shortened final sector.
        const qint64 length = std::min(remaining, sectorSize);
        if (!fits(source, offset, length))
            return std::nullopt;
        data.append(source.sliced(offset, length));
        remaining -= length;
    }
    return data;
}

// The pointer leads into entries_, which does not change after construction. If names repeat, the
// first match in rootChildren_ wins.
const CompoundFile::Entry* CompoundFile::rootStream(QStringView name) const
{
    for (quint32 id : rootChildren_) {
        const Entry& entry = entries_[id];
        if (entry.type == streamType && name.compare(entry.name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

bool CompoundFile::hasStream(QStringView name) const
{
    return error_.isEmpty() && rootStream(name);
}

// The error pointer must not be null, and it is written only on failure. A stream of no bytes can
// be a success, so callers must test the optional and not the length.
std::optional<QByteArray> CompoundFile::stream(QStringView name, QString* error) const
{
    const Entry* entry = error_.isEmpty() ? rootStream(name) : nullptr;
    if (!entry) {
        *error = error_.isEmpty() ? QStringLiteral("The compound document has no stream \"%1\".").arg(name) : error_;
        return std::nullopt;
    }
    std::optional<QByteArray> data;
    // The size alone picks the table: 4095 bytes are looked up in the mini stream, 4096 in
    // ordinary sectors. Start numbers count from different places in the two, and mini sectors
    // begin at offset 0 because no header precedes them.
    if (entry->size < miniStreamCutoff_) {
        const qint64 miniSectors = (miniStream_.size() + miniSectorSize - 1) / miniSectorSize;
        if (const auto sectors = chain(entry->start, miniFat_, miniSectors))
            data = gather(*sectors, miniSectorSize, miniStream_, 0, entry->size);
    } else if (const auto sectors = chain(entry->start, fat_, sectorCount_)) {
        data = gather(*sectors, sectorSize_, bytes_, sectorSize_, entry->size);
    }
    if (!data)
        *error = damaged(QStringLiteral("the stream \"%1\" is incomplete").arg(name));
    return data;
}

} // namespace platform
