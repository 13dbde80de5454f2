// The zip container of Office Open XML and OpenDocument files, read with libzip.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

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

private:
    zip* archive_ = nullptr;
    qint64 expansionLeft_ = 0;
    QString error_;
};

} // namespace platform
