// Pipes to and from a child process: each end is a handle that reads or writes through the event
// loop of the thread using it, or reads at once, without ever raising SIGPIPE in this process.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace platform {

// One end of a pipe, owning its descriptor. It lives on, and notifies on, the thread that uses it.
class FileHandle : public QObject
{
    Q_OBJECT

public:
    explicit FileHandle(int descriptor);
    ~FileHandle() override;

    int fileDescriptor() const { return descriptor_; }

    // Reads one chunk as soon as there is data or the end of file, and hands it to readCompleted
    // (an empty chunk at the end of file, or when reading fails). One chunk per call.
    void readInBackgroundAndNotify();
    // What can be read now without waiting, as one chunk; empty when nothing is there or at the end.
    QByteArray availableData();
    // Blocks until the end of file; a read still waiting in the background is cancelled.
    QByteArray readDataToEndOfFile();
    // Writes the data as the reader takes it, then closes this end so the reader sees the end of
    // file. A reader that goes away early loses the rest, and nothing else happens.
    void writeInBackgroundAndClose(const QByteArray& data);
    void closeFile();

signals:
    void readCompleted(const QByteArray& chunk);

private:
    QSocketNotifier& notifier(int type);
    void readChunk();
    void writeMore();

    int descriptor_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QByteArray toWrite_;
    qsizetype written_ = 0;
};

// A pipe: the descriptors close on exec, so a child gets only the end it is handed.
class Pipe
{
public:
    Pipe();

    FileHandle* fileHandleForReading() { return reading_.get(); }
    FileHandle* fileHandleForWriting() { return writing_.get(); }

private:
    std::unique_ptr<FileHandle> reading_;
    std::unique_ptr<FileHandle> writing_;
};

} // namespace platform
