// Nothing in a test can read the system log back, so a test program that includes this header
// (in one of its files) provides syslog(3) itself and keeps what platform::systemLog gives it: the
// text when the format is "%s", else "format:" and the format. Any thread may log.
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstdarg>
#include <cstring>
#include <syslog.h>

namespace capturedSystemLog {

inline QMutex mutex;
inline QStringList logged;

inline QStringList entries()
{
    const QMutexLocker locker(&mutex);
    return logged;
}

inline void clear()
{
    const QMutexLocker locker(&mutex);
    logged.clear();
}

} // namespace capturedSystemLog

extern "C" void syslog(int, const char* format, ...)
{
    QString entry;
    if (std::strcmp(format, "%s") != 0) {
        entry = QString("format:") + format;
    } else {
        va_list arguments;
        va_start(arguments, format);
        entry = QString::fromUtf8(va_arg(arguments, const char*));
        va_end(arguments);
    }
    const QMutexLocker locker(&capturedSystemLog::mutex);
    capturedSystemLog::logged << entry;
}
