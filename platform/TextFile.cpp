// Writing the program's files, atomically where they are regular files.
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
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

// Loops because write() may take only part of the bytes: for 10 bytes, results of 4, -1 with EINTR
// and 6 move done through 4, 4 and 10.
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
    // Once a piece fails, written stays false: later pieces are not attempted, and the producer
    // sees false and can stop early.
    produce([&](QByteArrayView piece) { return written = written && writeAll(fd, piece); });
    int error = written && (!sync || ::fsync(fd) == 0) ? 0 : errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error ? systemReason(error) : QString();
}

} // namespace

QString writeTextFile(const QString& path, const QString& text)
{
    return writeFileBytes(QFile::encodeName(path), text.toUtf8());
}

QString writeFileBytes(const QByteArray& nativePath, QByteArrayView bytes, Links links)
{
    // The producer can ignore write's result because writeAndClose() remembers a failure itself.
    return writeFilePieces(
        nativePath, [bytes](const std::function<bool(QByteArrayView)>& write) { write(bytes); }, links);
}

QString writeFilePieces(const QByteArray& nativePath, const BytesProducer& produce, Links links)
{
    QByteArray target = nativePath;
    struct stat info;
    bool exists = false;
    if (links == Links::followed) {
        // Resolving links first makes the rename replace the file they lead to, not the link. A
        // path that cannot be resolved, such as a new file's, is used as given.
        if (char* resolved = ::realpath(nativePath.constData(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
        exists = ::stat(target.constData(), &info) == 0;
        if (exists && !S_ISREG(info.st_mode)) {
            // A device or pipe is written in place, since a rename would put a regular file where
            // it stands; fsync is skipped because such targets may reject it.
            const int fd = ::open(target.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            return fd < 0 ? systemReason(errno) : writeAndClose(fd, produce, false);
        }
    } else {
        // A symbolic link does not count as existing here: the rename replaces it with a new file
        // created with mode 0600.
        exists = ::lstat(target.constData(), &info) == 0 && S_ISREG(info.st_mode);
    }

    // A new file beside the target, renamed over it once it is complete.
    const mode_t mode = exists ? (info.st_mode & 07777) : links == Links::followed ? 0666 : 0600;
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        // The same folder means the same file system, which rename() needs. O_EXCL turns a taken
        // name into EEXIST, the only error retried.
        temporary = target + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return systemReason(errno);
    }
    if (fd < 0)
        return systemReason(EEXIST);
    // The umask applies to a new file only: a replaced file keeps its permissions whole.
    if (exists)
        ::fchmod(fd, mode);
    // Synced before the rename, so that the target's name does not pass to data still waiting to
    // reach the disk.
    QString reason = writeAndClose(fd, produce, true);
    if (reason.isEmpty() && ::rename(temporary.constData(), target.constData()) != 0)
        reason = systemReason(errno);
    if (!reason.isEmpty())
        ::unlink(temporary.constData());
    return reason;
}

QString replacingExtension(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf('.');
    // A leading dot belongs to the name: for "txt", ".profile" becomes ".profile.txt", while
    // "a.tar.gz" becomes "a.tar.txt".
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString folder = path.left(path.size() - name.size());
    return folder + stem + '.' + extension;
}

} // namespace platform
