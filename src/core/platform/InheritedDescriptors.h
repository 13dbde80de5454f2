// What a child process the program starts inherits: its standard streams, nothing else.
#pragma once

#include <linux/close_range.h>
#include <unistd.h>

namespace platform {

// For a child between fork and exec (QProcess's child process modifier, the crash handler's
// symbolizer): every descriptor but the standard streams is closed by the exec, whoever opened it
// without close-on-exec. Kept apart from ChildProcess, so that a program that only throws (and so
// reaches the crash handler) does not pull in the process classes and all they link.
inline void closeDescriptorsOnExec()
{
    ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
}

} // namespace platform
