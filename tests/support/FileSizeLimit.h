// A full disk as a test makes one: the size of the files this process (and the children it starts)
// may write is limited, so that a write past the limit fails with EFBIG ("File too large")
// instead of raising SIGXFSZ.
#pragma once

#include <QScopeGuard>

#include <csignal>

#include <sys/resource.h>

namespace mailtest {

template <typename Call>
auto withFileSizeLimit(rlim_t bytes, Call&& call)
{
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    });
    return call();
}

} // namespace mailtest
