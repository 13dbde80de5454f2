// A child process: an executable started from its path with a list of arguments (never through a
// shell), in a working directory, on the standard streams given; its end comes through the event loop.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>

#include <memory>
#include <sys/types.h>

namespace platform {

class ChildProcess : public QObject
{
    Q_OBJECT

public:
    ChildProcess() = default;
    // A child that still runs is left to end by itself and is reaped then, in the background.
    ~ChildProcess() override;

    void setCurrentDirectoryPath(const QString& path) { directory_ = path; }
    void setLaunchPath(const QString& path) { launchPath_ = path; }
    void setArguments(const QStringList& arguments) { arguments_ = arguments; }
    // Descriptors that become the child's standard input, output and error.
    void setStandardInput(int descriptor) { streams_[0] = descriptor; }
    void setStandardOutput(int descriptor) { streams_[1] = descriptor; }
    void setStandardError(int descriptor) { streams_[2] = descriptor; }

    // Starts the child, once. Throws std::system_error when it cannot start (missing or
    // non-executable file, missing directory, a second launch).
    void launch();
    // Runs the event loop, without user input, until the child has ended or this object is destroyed.
    void waitUntilExit();
    bool isRunning() const { return running_; }
    // Sends SIGTERM to the child if it runs.
    void terminate();
    // After the end: the exit status, or the number of the signal that ended the child.
    int terminationStatus() const { return status_; }

signals:
    void terminated();

private:
    void reap();

    QString directory_;
    QString launchPath_;
    QStringList arguments_;
    int streams_[3] = {-1, -1, -1};
    bool launched_ = false;
    bool running_ = false;
    pid_t pid_ = -1;
    int pidfd_ = -1;
    std::unique_ptr<QSocketNotifier> endNotifier_;
    int status_ = 0;
};

} // namespace platform
