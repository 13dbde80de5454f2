// The zip container of Office Open XML and OpenDocument files, read with libzip.
#include "core/documents/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Office documents compress their XML some ten to thirty times; a hundred times the archive's
// size, and at least 64 MiB, leaves room for every real document.
constexpr qint64 expansionFactor = 100;
constexpr qint64 smallestExpansion = 64ll << 20;
constexpr qint64 largestExpansion = 1ll << 30;

QString damaged(const char* reason)
{
    return QStringLiteral("The document is damaged or truncated: its zip container %1.").arg(QLatin1StringView(reason));
}

} // namespace

ZipArchive::ZipArchive(QByteArrayView bytes)
    : expansionLeft_(std::clamp(qint64(bytes.size()) * expansionFactor, smallestExpansion, largestExpansion))
{
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), zip_uint64_t(bytes.size()), 0, &zipError);
    if (source) {
        archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
        if (!archive_)
            zip_source_free(source);
    }
    if (!archive_) {
        error_ = bytes.startsWith("PK")
            ? damaged("cannot be read")
            : QStringLiteral("The file is not a zip archive, as Office and OpenDocument files are.");
    }
    zip_error_fini(&zipError);
}

ZipArchive::~ZipArchive()
{
    if (archive_)
        zip_discard(archive_);
}

bool ZipArchive::contains(const QString& name) const
{
    return archive_ && zip_name_locate(archive_, name.toUtf8().constData(), 0) >= 0;
}

std::optional<QByteArray> ZipArchive::entry(const QString& name, QString* error)
{
    QByteArray bytes;
    *error = readEntry(name, [&](QByteArrayView block) {
        bytes.append(block);
        return QString();
    });
    if (!error->isEmpty())
        return std::nullopt;
    return bytes;
}

QString ZipArchive::readEntry(const QString& name, const std::function<QString(QByteArrayView block)>& consume)
{
    if (!archive_)
        return error_;
    const zip_int64_t index = zip_name_locate(archive_, name.toUtf8().constData(), 0);
    if (index < 0)
        return QStringLiteral("The document is incomplete: it has no %1.").arg(name);
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &info) != 0)
        return damaged("cannot be read");
    if ((info.valid & ZIP_STAT_ENCRYPTION_METHOD) && info.encryption_method != ZIP_EM_NONE)
        return QStringLiteral("The document is encrypted (protected by a password) and cannot be read.");
    const QString tooLarge =
        QStringLiteral("The document unpacks to far more than its size (it may be a zip bomb) and is not read.");
    // The stated size is only a hint: the limit is kept on what is actually unpacked.
    if ((info.valid & ZIP_STAT_SIZE) && qint64(std::min<zip_uint64_t>(info.size, INT64_MAX)) > expansionLeft_)
        return tooLarge;
    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file)
        return damaged("cannot be read");
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closing(file, zip_fclose);
    std::vector<char> buffer(1 << 18);
    zip_int64_t read = 0;
    while ((read = zip_fread(file, buffer.data(), buffer.size())) > 0) {
        if (read > expansionLeft_)
            return tooLarge;
        expansionLeft_ -= read;
        if (QString stopped = consume(QByteArrayView(buffer.data(), qsizetype(read))); !stopped.isEmpty())
            return stopped;
    }
    if (read < 0)
        return damaged("holds a damaged entry");
    return QString();
}

} // namespace platform
