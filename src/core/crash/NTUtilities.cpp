// The system's name and version and the application's, as the crash report states them.
#include "core/crash/NTUtilities.h"

#include "core/crash/OSRelease.h"
#include "core/platform/Bundle.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

QString NTUtilities::OSVersion()
{
    return OSVersion({QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")});
}

QString NTUtilities::OSVersion(const QStringList& osReleasePaths)
{
    // The first record that exists is the system's; a later one counts only when it is absent.
    for (const QString& path : osReleasePaths) {
        QFile record(path);
        if (!record.exists())
            continue;
        // A record that exists but cannot be opened ends the search, so the result is "Unknown"
        // even if a later one is readable.
        if (!record.open(QIODevice::ReadOnly))
            break;
        const QHash<QString, QString> values = crash::parseOSRelease(record.readAll());
        // The multi-argument arg() fills all places in one pass, so a "%2" inside NAME stays as
        // text. The defaults serve missing keys only: an empty NAME stays empty.
        return QStringLiteral("%1 %2 (Build %3)")
            .arg(values.value(QStringLiteral("NAME"), QStringLiteral("Linux")),
                 values.value(QStringLiteral("VERSION_ID"), QStringLiteral("?")), QSysInfo::kernelVersion());
    }
    return QStringLiteral("Unknown");
}

QString NTUtilities::applicationVersion()
{
    const QString version =
        platform::Bundle::mainBundle().infoDictionary().value(QStringLiteral("CFBundleVersion")).toString();
    return version.isEmpty() ? QStringLiteral("?.??") : version;
}

QString NTUtilities::applicationName()
{
    const QVariantMap info = platform::Bundle::mainBundle().infoDictionary();
    // Looking up the entry rather than its value tells a missing name from an empty one, which is
    // returned as it is.
    const auto name = info.constFind(QStringLiteral("CFBundleName"));
    if (name != info.cend())
        return name->toString();
    // applicationFilePath() needs the application object, so without one the name is empty.
    if (!QCoreApplication::instance())
        return QString();
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}
