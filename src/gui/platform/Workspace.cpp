// The workspace on Qt: the registered applications; web addresses go to the desktop's browser
// through xdg-open.
#include "gui/platform/Workspace.h"

#include "core/platform/Bundle.h"
#include "core/platform/ChildProcess.h"
#include "core/platform/IgnoringExceptions.h"
#include "core/platform/SystemLog.h"
#include "gui/platform/Alert.h"

#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

QVariantMap applicationRecord(const QString& name, const QString& bundleIdentifier)
{
    return {{"NSApplicationName", name}, {"NSApplicationBundleIdentifier", bundleIdentifier}};
}

// The address could not be shown in a browser: the alert gives it, selectable, for the user to copy.
void showCannotOpen(QWidget* window, const QUrl& url, const QString& reason)
{
    const QString address = url.toString();
    systemLog(QStringLiteral("Cannot open %1: %2").arg(address, reason));
    if (window)
        Alert::showFailure(window, qtTrId("workspace.cannotOpen"),
                           qtTrId("workspace.cannotOpen.reason").arg(address, reason), Alert::Style::Warning);
}

} // namespace

Workspace& Workspace::sharedWorkspace()
{
    static Workspace workspace;
    return workspace;
}

QList<QVariantMap> Workspace::launchedApplications() const
{
    QList<QVariantMap> applications{
        applicationRecord(QGuiApplication::applicationDisplayName(),
                          Bundle::mainBundle().infoDictionary().value("CFBundleIdentifier").toString())};
    for (const Registered& application : registered_)
        if (application.isRunning())
            applications.append(applicationRecord(application.name, application.bundleIdentifier));
    return applications;
}

void Workspace::registerApplication(const QString& name, const QString& bundleIdentifier,
                                    std::function<bool()> isRunning)
{
    registered_.removeIf([&name](const Registered& application) { return application.name == name; });
    registered_.append({name, bundleIdentifier, std::move(isRunning)});
}

bool Workspace::openURL(const QUrl& url, UrlOrigin origin, QWidget* window) const
{
    const QString scheme = url.scheme().toLower();
    if (origin == UrlOrigin::Outside && scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        systemLog(
            QStringLiteral("Not opening an address that is neither http nor https: %1").arg(url.toDisplayString()));
        return false;
    }

    // xdg-open is run here rather than through QDesktopServices, which reports success as soon as
    // xdg-open starts: only its exit status says whether a browser took the address.
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        showCannotOpen(window, url, qtTrId("workspace.xdgOpenMissing"));
        return false;
    }
    // The child goes with the window, or the application; a browser that still runs then is left running.
    auto* child = new ChildProcess;
    child->setParent(window ? static_cast<QObject*>(window) : QCoreApplication::instance());
    child->setLaunchPath(xdgOpen);
    child->setArguments({QString::fromLatin1(url.toEncoded())});
    child->setStandardInput(STDIN_FILENO);
    child->setStandardOutput(STDOUT_FILENO);
    child->setStandardError(STDERR_FILENO);
    try {
        IgnoringExceptions mute;
        child->launch();
    } catch (const std::system_error& error) {
        delete child;
        showCannotOpen(window, url, QString::fromLocal8Bit(error.what()));
        return false;
    }
    QObject::connect(child, &ChildProcess::terminated, child, [child, url, window = QPointer<QWidget>(window)] {
        if (child->terminationStatus() != 0)
            showCannotOpen(window, url, qtTrId("workspace.xdgOpenFailed").arg(child->terminationStatus()));
        child->deleteLater();
    });
    return true;
}

} // namespace platform
