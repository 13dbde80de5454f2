// The zip container of Office Open XML and OpenDocument files, read with libzip.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct zip;

namespace platform {

// A zip archive held in memory. What its entries may expand to is limited in all, in proportion
// to the archive's size, so that a small archive that unpacks to gigabytes (a zip bomb) is refused
// instead of filling memory.
class ZipArchive
{
public:
    explicit ZipArchive(QByteArrayView bytes);
    ~ZipArchive();

    // Why the archive cannot be read; empty when it can.
    QString error() const { return error_; }
    bool contains(const QString& name) const;
    // The entry's bytes, or nullopt with the reason (missing, encrypted, damaged, too large).
    std::optional<QByteArray> entry(const QString& name, QString* error);
    // Hands the entry's bytes to consume a block at a time as they are unpacked, so that a large
    // entry is never held whole; the reason when it cannot be read, or the one consume gives (a
    // text not empty) to stop. Empty when all of it was read.
    QString readEntry(const QString& name, const std::function<QString(QByteArrayView block)>& consume);

private:
    zip* archive_ = nullptr;
    qint64 expansionLeft_ = 0;
    QString error_;
};

} // namespace platform
