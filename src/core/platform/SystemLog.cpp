// Writing diagnostics to the system log.
#include "core/platform/SystemLog.h"

#include <syslog.h>

namespace platform {

void systemLog(const QString& message)
{
    static const bool opened = [] {
        openlog("quorvik", LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
    syslog(LOG_NOTICE, "%s", message.toUtf8().constData());
}

} // namespace platform
