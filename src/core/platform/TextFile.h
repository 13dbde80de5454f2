// Reading and writing the program's files. Reading takes regular files alone, within a size cap;
// writing replaces a regular file atomically (a failed or interrupted write leaves the old file
// whole), text in UTF-8, so pure ASCII content gives the very bytes an ASCII file would have.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace platform {

// Returns an empty text on success, otherwise the reason the file could not be written.
QString writeTextFile(const QString& path, const QString& text);

// How a path that is a symbolic link is taken: a file the user names is reached through it; the
// program's own state files are never followed, so that a link planted there cannot redirect them.
enum class Links { followed, notFollowed };

// Removes the temporary files of the writes in progress, which would otherwise stay beside the
// files they were to replace. Safe to call from a signal handler, on any thread.
void removeTemporaryFilesOfWrites() noexcept;

// The most bytes a file is read with: far more than a work set or document holds (a work set of a
// million addresses in each pane takes about 100 MB), and few enough that a reader's working
// copies of it still fit in memory.
inline constexpr qint64 maximumReadSize = qint64(1) << 30;

// Opens a regular file for reading without waiting: a named pipe, a device or a folder is refused
// rather than opened for good, so that nothing blocks on a pipe no one writes to or reads a device
// that never ends. Not following links, a link at the path is refused too. Returns the descriptor
// (close-on-exec) positioned at the start, or -1 with the reason in reason.
int openRegularFile(const QByteArray& nativePath, Links links, QString& reason);

struct FileBytes {
    QByteArray bytes;
    QString error; // why the file could not be read; empty when it was

    bool ok() const { return error.isEmpty(); }
};
// The bytes of the regular file at the path, read with system calls; a file larger than
// maximumSize is refused.
FileBytes readFileBytes(const QByteArray& nativePath, Links links = Links::followed,
                        qint64 maximumSize = maximumReadSize);

// Writes the bytes to the file at a path given as the system's bytes, which need not be UTF-8. A
// regular file, or one not there yet, is replaced atomically with the same permissions (a symbolic
// link is followed); anything else, such as a named pipe or a device, is written in place as a
// shell's > does. Not following links, whatever is at the path (a link itself, a pipe) is replaced
// by a new file for the user alone, unless it is a regular file. Returns an empty text on success,
// otherwise the reason.
QString writeFileBytes(const QByteArray& nativePath, QByteArrayView bytes, Links links = Links::followed);

// The same for bytes handed over in pieces, so that a large file need not be held whole in memory:
// produce(write) calls write(piece) for each piece in order, and may stop once write returns false.
using BytesProducer = std::function<void(const std::function<bool(QByteArrayView)>& write)>;
QString writeFilePieces(const QByteArray& nativePath, const BytesProducer& produce, Links links = Links::followed);

// The path with its last extension, if any, replaced by the given one: "list.csv" and "list"
// both become "list.txt" for "txt". Only the file name is looked at, never the folders.
QString replacingExtension(const QString& path, const QString& extension);

} // namespace platform
