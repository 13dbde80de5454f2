// The ends of a child process's pipes, read and written through the event loop.
#include "core/platform/Pipe.h"

#include "core/platform/SigpipeGuard.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype chunkSize = 64 * 1024;

// One read of up to chunkSize bytes; an error reads as the end of file.
QByteArray readOnce(int descriptor)
{
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    ssize_t count;
    do
        count = ::read(descriptor, chunk.data(), size_t(chunk.size()));
    while (count < 0 && errno == EINTR);
    chunk.resize(count > 0 ? qsizetype(count) : 0);
    return chunk;
}

bool readable(int descriptor)
{
    pollfd poll{descriptor, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&poll, 1, 0);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// A write to a pipe whose reader has gone fails with EPIPE here instead of killing the program.
ssize_t writeWithoutSigpipe(int descriptor, const char* data, size_t size)
{
    ssize_t count;
    int error;
    {
        const SigpipeGuard guard;
        do
            count = ::write(descriptor, data, size);
        while (count < 0 && errno == EINTR);
        error = errno;
    }
    errno = error;
    return count;
}

} // namespace

FileHandle::FileHandle(int descriptor) : descriptor_(descriptor)
{}

FileHandle::~FileHandle()
{
    closeFile();
}

// A pipe end goes one way, so one notifier, made on first use, serves it.
QSocketNotifier& FileHandle::notifier(int type)
{
    if (!notifier_) {
        notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Type(type));
        connect(notifier_.get(), &QSocketNotifier::activated, this,
                type == QSocketNotifier::Read ? &FileHandle::readChunk : &FileHandle::writeMore);
    }
    return *notifier_;
}

void FileHandle::readInBackgroundAndNotify()
{
    if (descriptor_ >= 0)
        notifier(QSocketNotifier::Read).setEnabled(true);
}

void FileHandle::readChunk()
{
    // availableData may have taken what woke the notifier; a read now would block.
    if (!readable(descriptor_))
        return;
    notifier_->setEnabled(false);
    const QByteArray chunk = readOnce(descriptor_);
    // The receiver may destroy this handle; nothing may follow the signal.
    emit readCompleted(chunk);
}

QByteArray FileHandle::availableData()
{
    return descriptor_ >= 0 && readable(descriptor_) ? readOnce(descriptor_) : QByteArray();
}

QByteArray FileHandle::readDataToEndOfFile()
{
    if (notifier_)
        notifier_->setEnabled(false);
    QByteArray data;
    if (descriptor_ < 0)
        return data;
    for (QByteArray chunk = readOnce(descriptor_); !chunk.isEmpty(); chunk = readOnce(descriptor_))
        data += chunk;
    return data;
}

void FileHandle::writeInBackgroundAndClose(const QByteArray& data)
{
    if (descriptor_ < 0)
        return;
    toWrite_ = data;
    written_ = 0;
    // This end alone turns non-blocking; the reader's end is a file description of its own.
    fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
    notifier(QSocketNotifier::Write);
    writeMore();
}

void FileHandle::writeMore()
{
    while (written_ < toWrite_.size()) {
        const ssize_t count =
            writeWithoutSigpipe(descriptor_, toWrite_.constData() + written_, size_t(toWrite_.size() - written_));
        if (count > 0) {
            written_ += count;
        } else if (count < 0 && errno == EAGAIN) {
            notifier_->setEnabled(true);
            return;
        } else {
            break; // the reader has gone: the rest has nowhere to go
        }
    }
    closeFile();
}

void FileHandle::closeFile()
{
    // A notifier stays until the handle goes, disabled, so it is never deleted inside its own signal.
    if (notifier_)
        notifier_->setEnabled(false);
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    toWrite_.clear();
}

Pipe::Pipe()
{
    // A pipe that cannot be made leaves both ends without a descriptor; starting a child on it fails.
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0)
        ends[0] = ends[1] = -1;
    reading_ = std::make_unique<FileHandle>(ends[0]);
    writing_ = std::make_unique<FileHandle>(ends[1]);
}

} // namespace platform
