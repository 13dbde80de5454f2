// The workspace on Qt: the registered applications, web addresses go to the desktop's browser.
#include "platform/Workspace.h"

#include "platform/Bundle.h"
#include "platform/SystemLog.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace platform {
namespace {

QVariantMap applicationRecord(const QString& name, const QString& bundleIdentifier)
{
    return {{"NSApplicationName", name}, {"NSApplicationBundleIdentifier", bundleIdentifier}};
}

} // namespace

Workspace& Workspace::sharedWorkspace()
{
    static Workspace workspace;
    return workspace;
}

QList<QVariantMap> Workspace::launchedApplications() const
{
    // This program's own record comes first and needs no check, since it is running.
    QList<QVariantMap> applications{
        applicationRecord(QGuiApplication::applicationDisplayName(),
                          Bundle::mainBundle().infoDictionary().value("CFBundleIdentifier").toString())};
    // Each query asks isRunning afresh; it must be callable and must not register applications,
    // which would change the list under this loop.
    for (const Registered& application : registered_)
        if (application.isRunning())
            applications.append(applicationRecord(application.name, application.bundleIdentifier));
    return applications;
}

void Workspace::registerApplication(const QString& name, const QString& bundleIdentifier,
                                    std::function<bool()> isRunning)
{
    // Names stay unique: registering one again drops the old entry and appends the new one at the
    // end.
    registered_.removeIf([&name](const Registered& application) { return application.name == name; });
    registered_.append({name, bundleIdentifier, std::move(isRunning)});
}

bool Workspace::openURL(const QUrl& url, UrlOrigin origin) const
{
    const QString scheme = url.scheme().toLower();
    // An outside address without a scheme is refused too, as its scheme is empty; addresses from
    // the program itself pass with any scheme.
    if (origin == UrlOrigin::Outside && scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // toDisplayString() leaves out a password, so none reaches the log.
        systemLog(
            QStringLiteral("Not opening an address that is neither http nor https: %1").arg(url.toDisplayString()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace platform
