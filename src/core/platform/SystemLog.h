// The system log, for diagnostics that have no window to go to.
#pragma once

#include <QString>

namespace platform {

// Writes one message to syslog(3) under the program's name. The text is passed as an argument of
// a "%s" format, so nothing in it is ever read as a format.
void systemLog(const QString& message);

} // namespace platform
