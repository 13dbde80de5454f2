// Writing to a pipe or socket whose reader has gone: the write fails with EPIPE instead of the
// process being killed by SIGPIPE.
#pragma once

#include <csignal>

namespace platform {

// For as long as it lives, SIGPIPE is held back for this thread; one raised meanwhile is taken
// when it ends, unless one was already pending before.
class SigpipeGuard
{
public:
    SigpipeGuard();
    ~SigpipeGuard();
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t previousMask_;
    bool alreadyPending_ = false;
};

} // namespace platform
