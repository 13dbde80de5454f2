// Reading regular files within a cap, and writing the program's files, atomically where they are
// regular files.
#include "core/platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The temporary files of the writes in progress, in fixed slots that a signal handler reads
// without locks: a slot is claimed, filled with the path, then published; the handler takes a
// published slot for itself before it removes the file, so that no write refills it meanwhile. A
// write that finds no free slot, or whose path is too long for one, goes on unregistered.
enum SlotState : int { freeSlot, fillingSlot, publishedSlot, removingSlot };
struct TemporarySlot {
    std::atomic<int> state{freeSlot};
    char path[PATH_MAX];
};
std::array<TemporarySlot, 16> temporarySlots;

TemporarySlot* registerTemporary(const QByteArray& path)
{
    if (path.size() >= PATH_MAX)
        return nullptr;
    for (TemporarySlot& slot : temporarySlots) {
        int expected = freeSlot;
        if (!slot.state.compare_exchange_strong(expected, fillingSlot, std::memory_order_acquire))
            continue;
        std::memcpy(slot.path, path.constData(), std::size_t(path.size()) + 1);
        slot.state.store(publishedSlot, std::memory_order_release);
        return &slot;
    }
    return nullptr;
}

void unregisterTemporary(TemporarySlot* slot)
{
    int expected = publishedSlot;
    if (slot)
        slot->state.compare_exchange_strong(expected, freeSlot, std::memory_order_release);
}

bool writeAll(int fd, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno != EINTR)
            return false;
        done += std::max<ssize_t>(written, 0);
    }
    return true;
}

// Writes and closes fd; the reason of the first failure, or an empty text.
QString writeAndClose(int fd, const BytesProducer& produce, bool sync)
{
    bool written = true;
    produce([&](QByteArrayView piece) { return written = written && writeAll(fd, piece); });
    int error = written && (!sync || ::fsync(fd) == 0) ? 0 : errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error ? systemReason(error) : QString();
}

} // namespace

void removeTemporaryFilesOfWrites() noexcept
{
    for (TemporarySlot& slot : temporarySlots) {
        int expected = publishedSlot;
        if (slot.state.compare_exchange_strong(expected, removingSlot, std::memory_order_acquire))
            ::unlink(slot.path);
    }
}

int openRegularFile(const QByteArray& nativePath, Links links, QString& reason)
{
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::notFollowed ? O_NOFOLLOW : 0);
    const int fd = ::open(nativePath.constData(), flags);
    if (fd < 0) {
        reason = systemReason(errno);
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0)
        reason = systemReason(errno);
    else if (S_ISDIR(info.st_mode))
        reason = systemReason(EISDIR);
    else if (!S_ISREG(info.st_mode))
        reason = QStringLiteral("It is not a regular file (it is a named pipe, a socket or a device).");
    if (reason.isEmpty())
        return fd;
    ::close(fd);
    return -1;
}

FileBytes readFileBytes(const QByteArray& nativePath, Links links, qint64 maximumSize)
{
    FileBytes file;
    const int fd = openRegularFile(nativePath, links, file.error);
    if (fd < 0)
        return file;
    const QString tooLarge =
        QStringLiteral("The file is larger than %1 MB, the most that is read.").arg(maximumSize / 1000000);
    struct stat info = {};
    if (::fstat(fd, &info) == 0 && info.st_size > maximumSize) {
        ::close(fd);
        file.error = tooLarge;
        return file;
    }
    // One byte more than the file has, so that its end is seen at once; a file that grows while it
    // is read is followed up to the cap.
    file.bytes.resize(qsizetype(std::min<qint64>(info.st_size, maximumSize)) + 1);
    qsizetype size = 0;
    for (;;) {
        if (size == file.bytes.size()) {
            if (size > maximumSize) {
                file.error = tooLarge;
                break;
            }
            file.bytes.resize(qsizetype(std::min<qint64>(2 * qint64(size), maximumSize + 1)));
        }
        const ssize_t count = ::read(fd, file.bytes.data() + size, std::size_t(file.bytes.size() - size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            file.error = systemReason(errno);
        if (count <= 0)
            break;
        size += count;
    }
    ::close(fd);
    if (file.ok())
        file.bytes.truncate(size);
    else
        file.bytes.clear();
    return file;
}

QString writeTextFile(const QString& path, const QString& text)
{
    return writeFileBytes(QFile::encodeName(path), text.toUtf8());
}

QString writeFileBytes(const QByteArray& nativePath, QByteArrayView bytes, Links links)
{
    return writeFilePieces(
        nativePath, [bytes](const std::function<bool(QByteArrayView)>& write) { write(bytes); }, links);
}

QString writeFilePieces(const QByteArray& nativePath, const BytesProducer& produce, Links links)
{
    QByteArray target = nativePath;
    struct stat info;
    bool exists = false;
    if (links == Links::followed) {
        if (char* resolved = ::realpath(nativePath.constData(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
        exists = ::stat(target.constData(), &info) == 0;
        if (exists && !S_ISREG(info.st_mode)) {
            const int fd = ::open(target.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            return fd < 0 ? systemReason(errno) : writeAndClose(fd, produce, false);
        }
    } else {
        exists = ::lstat(target.constData(), &info) == 0 && S_ISREG(info.st_mode);
    }

    // A new file beside the target, renamed over it once it is complete.
    const mode_t mode = exists ? (info.st_mode & 07777) : links == Links::followed ? 0666 : 0600;
    QByteArray temporary;
    TemporarySlot* registered = nullptr;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        // Noted before it is made, so that a termination signal removes it from its first moment
        // until it is renamed or removed (a random name of that many bits is never another's).
        registered = registerTemporary(temporary);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        const int error = errno;
        if (fd < 0)
            unregisterTemporary(registered);
        if (fd < 0 && error != EEXIST)
            return systemReason(error);
    }
    if (fd < 0)
        return systemReason(EEXIST);
    // The umask applies to a new file only: a replaced file keeps its permissions whole.
    if (exists)
        ::fchmod(fd, mode);
    QString reason = writeAndClose(fd, produce, true);
    if (reason.isEmpty() && ::rename(temporary.constData(), target.constData()) != 0)
        reason = systemReason(errno);
    if (!reason.isEmpty())
        ::unlink(temporary.constData());
    unregisterTemporary(registered);
    return reason;
}

QString replacingExtension(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf('.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString folder = path.left(path.size() - name.size());
    return folder + stem + '.' + extension;
}

} // namespace platform
