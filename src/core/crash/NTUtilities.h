// What the crash report says about where it comes from: the system's name and version, and the
// program's own name and version from its information record.
#pragma once

#include <QString>
#include <QStringList>

class NTUtilities
{
public:
    NTUtilities() = delete;

    // "NAME VERSION_ID (Build kernel-release)" from the os-release record; "Unknown" when it
    // cannot be read. A record without NAME says "Linux" (its documented default), one without
    // VERSION_ID says "?".
    static QString OSVersion();
    // The same from the first of these records that exists (the system's are /etc/os-release,
    // then /usr/lib/os-release).
    static QString OSVersion(const QStringList& osReleasePaths);
    // "CFBundleVersion", or "?.??" when there is none or it is empty.
    static QString applicationVersion();
    // "CFBundleName" as it stands, even empty; without one, the process name.
    static QString applicationName();
};
