// The workspace on Qt: Mail is the mail component, web addresses go to the desktop's browser.
#include "platform/Workspace.h"

#include "mailcomponent/MailApplication.h"
#include "platform/Bundle.h"
#include "platform/SystemLog.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace platform {
namespace {

const QString mailName = QStringLiteral("Mail");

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
    QList<QVariantMap> applications{
        applicationRecord(QGuiApplication::applicationDisplayName(),
                          Bundle::mainBundle().infoDictionary().value("CFBundleIdentifier").toString())};
    const auto mail = MailApplication::applicationWithBundleIdentifier(MailApplication::bundleIdentifier);
    if (mail->isRunning())
        applications.append(applicationRecord(mailName, MailApplication::bundleIdentifier));
    return applications;
}

bool Workspace::openURL(const QUrl& url, UrlOrigin origin) const
{
    const QString scheme = url.scheme().toLower();
    if (origin == UrlOrigin::Outside && scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        systemLog(
            QStringLiteral("Not opening an address that is neither http nor https: %1").arg(url.toDisplayString()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace platform
