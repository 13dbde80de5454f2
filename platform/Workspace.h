// The workspace: which applications run, opening a web address in the desktop's browser.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class QWidget;

namespace platform {

class Workspace
{
public:
    static Workspace& sharedWorkspace();

    // A record per running application, with "NSApplicationName" and
    // "NSApplicationBundleIdentifier": this program, and "Mail" while its stores open.
    QList<QVariantMap> launchedApplications() const;

    // Where an address comes from: the program's own settings, or outside input (a downloaded
    // file, a document), which may only open http and https addresses.
    enum class UrlOrigin { Program, Outside };
    // Hands the address to xdg-open and returns at once: true when xdg-open started, false when
    // the address was refused or xdg-open could not start. When it cannot start, or ends with a
    // failure (3: no browser), an alert on the window shows the address to copy.
    bool openURL(const QUrl& url, UrlOrigin origin, QWidget* window) const;

private:
    Workspace() = default;
};

} // namespace platform
