// Core dumps of the program, through the soft limit of their size.
#include "core/platform/CoreDumps.h"

#include <sys/resource.h>

namespace platform {

void allowCoreDumps(bool allowed)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_CORE, &limit) != 0)
        return;
    limit.rlim_cur = allowed ? limit.rlim_max : 0;
    setrlimit(RLIMIT_CORE, &limit);
}

} // namespace platform
