// Mutes the crash reporter on the calling thread for as long as the guard lives. Code that throws
// and catches as part of its normal work (the mail component, vmime, the document readers, child
// processes) runs inside one, so that its expected exceptions open no crash window. The hook asks
// on the thread that throws, so the mute is counted per thread: a guard on one thread never
// lowers another's, and guards nest.
#pragma once

namespace platform {

class IgnoringExceptions
{
public:
    IgnoringExceptions() noexcept { ++depth_; }
    ~IgnoringExceptions() { --depth_; }
    IgnoringExceptions(const IgnoringExceptions&) = delete;
    IgnoringExceptions& operator=(const IgnoringExceptions&) = delete;

    // Whether a guard lives on the calling thread.
    static bool active() noexcept { return depth_ > 0; }

private:
    static inline thread_local int depth_ = 0;
};

} // namespace platform
