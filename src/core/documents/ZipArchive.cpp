// The zip container of Office Open XML and OpenDocument files, read with libzip.
#include "core/documents/ZipArchive.h"

#include <zip.h>

#include <algorithm>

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
    if (!archive_) {
        *error = error_;
        return std::nullopt;
    }
    const zip_int64_t index = zip_name_locate(archive_, name.toUtf8().constData(), 0);
    if (index < 0) {
        *error = QStringLiteral("The document is incomplete: it has no %1.").arg(name);
        return std::nullopt;
    }
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &info) != 0) {
        *error = damaged("cannot be read");
        return std::nullopt;
    }
    if ((info.valid & ZIP_STAT_ENCRYPTION_METHOD) && info.encryption_method != ZIP_EM_NONE) {
        *error = QStringLiteral("The document is encrypted (protected by a password) and cannot be read.");
        return std::nullopt;
    }
    const auto tooLarge = [&] {
        *error =
            QStringLiteral("The document unpacks to far more than its size (it may be a zip bomb) and is not read.");
        return std::nullopt;
    };
    // The stated size is only a hint: the limit is kept on what is actually unpacked.
    if ((info.valid & ZIP_STAT_SIZE) && qint64(std::min<zip_uint64_t>(info.size, INT64_MAX)) > expansionLeft_)
        return tooLarge();
    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file) {
        *error = damaged("cannot be read");
        return std::nullopt;
    }
    QByteArray bytes;
    if (info.valid & ZIP_STAT_SIZE)
        bytes.reserve(qsizetype(info.size));
    char buffer[1 << 16];
    zip_int64_t read = 0;
    while ((read = zip_fread(file, buffer, sizeof buffer)) > 0) {
        if (read > expansionLeft_) {
            zip_fclose(file);
            return tooLarge();
        }
        expansionLeft_ -= read;
        bytes.append(buffer, qsizetype(read));
    }
    zip_fclose(file);
    if (read < 0) {
        *error = damaged("holds a damaged entry");
        return std::nullopt;
    }
    return bytes;
}

} // namespace platform
