// Holding SIGPIPE back on the calling thread while a guard lives, and taking one raised meanwhile.
#include "core/platform/SigpipeGuard.h"

#include <pthread.h>
#include <time.h>

namespace platform {
namespace {

sigset_t pipeSignal()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

} // namespace

SigpipeGuard::SigpipeGuard()
{
    const sigset_t set = pipeSignal();
    pthread_sigmask(SIG_BLOCK, &set, &previousMask_);
    sigset_t pending;
    sigpending(&pending);
    alreadyPending_ = sigismember(&pending, SIGPIPE);
}

SigpipeGuard::~SigpipeGuard()
{
    if (!alreadyPending_) {
        const sigset_t set = pipeSignal();
        const timespec noWait{};
        sigtimedwait(&set, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

} // namespace platform
