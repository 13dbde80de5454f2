// In the application, a signal handler only writes to a pipe; the pipe's notifier quits the loop on
// the UI thread. Without a loop, the handler itself removes the temporary files and ends.
#include "core/platform/TerminationSignals.h"

#include "core/platform/TextFile.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

int signalPipe[2] = {-1, -1};

void noteSignal(int)
{
    const char byte = 1;
    (void)!write(signalPipe[1], &byte, 1);
}

constexpr int terminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

void removeTemporaryFilesAndEnd(int signal)
{
    removeTemporaryFilesOfWrites();
    // The handler was reset to the default action on entry: the signal, blocked while the handler
    // runs, ends the program as soon as it returns.
    raise(signal);
}

} // namespace

void endOnTerminationSignals()
{
    struct sigaction action = {};
    action.sa_handler = removeTemporaryFilesAndEnd;
    sigemptyset(&action.sa_mask);
    for (int signal : terminationSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESETHAND;
    for (int signal : terminationSignals)
        sigaction(signal, &action, nullptr);
}

void quitOnTerminationSignals()
{
    if (signalPipe[0] >= 0 || pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        while (read(signalPipe[0], bytes, sizeof bytes) > 0) {}
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : terminationSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace platform
