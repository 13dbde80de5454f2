// Starting a child process by path with its arguments and the standard streams alone.
#include "core/platform/ChildProcess.h"

#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <linux/close_range.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

// glibc 2.36 declares these without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

extern char** environ;

namespace platform {

namespace {

// posix_spawn's file actions and attributes, released however the launch ends.
struct SpawnSetup {
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

void throwIfFailed(int error, const QString& what)
{
    if (error != 0)
        throw std::system_error(error, std::generic_category(), what.toStdString());
}

} // namespace

ChildProcess::~ChildProcess()
{
    endNotifier_.reset();
    if (running_) {
        std::thread([pid = pid_, pidfd = pidfd_] {
            int status;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            ::close(pidfd);
        }).detach();
    } else if (pidfd_ >= 0) {
        ::close(pidfd_);
    }
}

void ChildProcess::launch()
{
    const QString what = "cannot start " + launchPath_;
    if (launched_)
        throwIfFailed(EBUSY, what + ": it was started before");
    launched_ = true;

    SpawnSetup setup;
    for (int stream = 0; stream < 3; ++stream)
        throwIfFailed(posix_spawn_file_actions_adddup2(&setup.actions, streams_[stream], stream), what);
    // The child gets the standard streams alone, whatever a library opened without close-on-exec.
    throwIfFailed(posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1), what);
    const QByteArray directory = QFile::encodeName(directory_);
    if (!directory.isEmpty())
        throwIfFailed(posix_spawn_file_actions_addchdir_np(&setup.actions, directory.constData()), what);
    // The child starts with every signal at its default and none blocked, whatever this program set.
    sigset_t signalSet;
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&setup.attributes, &signalSet);
    sigfillset(&signalSet);
    posix_spawnattr_setsigdefault(&setup.attributes, &signalSet);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray path = QFile::encodeName(launchPath_);
    std::vector<QByteArray> words{path};
    for (const QString& argument : arguments_)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    throwIfFailed(posix_spawn(&pid, path.constData(), &setup.actions, &setup.attributes, argv.data(), environ), what);
    const int pidfd = pidfd_open(pid, 0);
    if (pidfd < 0) {
        // Without a way to see its end the child cannot be run here.
        const int error = errno;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        throwIfFailed(error, what);
    }
    pid_ = pid;
    pidfd_ = pidfd;
    running_ = true;
    endNotifier_ = std::make_unique<QSocketNotifier>(pidfd_, QSocketNotifier::Read);
    connect(endNotifier_.get(), &QSocketNotifier::activated, this, &ChildProcess::reap);
}

void ChildProcess::reap()
{
    int status = 0;
    pid_t reaped;
    do
        reaped = waitpid(pid_, &status, WNOHANG);
    while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return;
    endNotifier_->setEnabled(false);
    running_ = false;
    // A child that someone else reaped has an unknown end, which counts as a failure.
    status_ = reaped < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
    // The receiver may destroy this object; nothing may follow the signal.
    emit terminated();
}

void ChildProcess::waitUntilExit()
{
    if (!running_)
        return;
    QEventLoop loop;
    connect(this, &ChildProcess::terminated, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void ChildProcess::terminate()
{
    if (running_)
        pidfd_send_signal(pidfd_, SIGTERM, nullptr, 0);
}

} // namespace platform
