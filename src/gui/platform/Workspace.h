// The workspace: which applications run, opening a web address in the desktop's browser. The
// applications the program stands in for (the mail component) register with it from above.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class QWidget;

namespace platform {

class Workspace
{
public:
    static Workspace& sharedWorkspace();

    // A record per running application, with "NSApplicationName" and
    // "NSApplicationBundleIdentifier": this program, and each registered application while it
    // says it runs.
    QList<QVariantMap> launchedApplications() const;
    // Lists the application while isRunning() answers true; registering a name again replaces it.
    void registerApplication(const QString& name, const QString& bundleIdentifier, std::function<bool()> isRunning);

    // Where an address comes from: the program's own settings, or outside input (a downloaded
    // file, a document), which may only open http and https addresses.
    enum class UrlOrigin { Program, Outside };
    // Hands the address to xdg-open and returns at once: true when xdg-open started, false when
    // the address was refused or xdg-open could not start. When it cannot start, or ends with a
    // failure (3: no browser), an alert on the window shows the address to copy.
    bool openURL(const QUrl& url, UrlOrigin origin, QWidget* window) const;

private:
    Workspace() = default;

    struct Registered {
        QString name;
        QString bundleIdentifier;
        std::function<bool()> isRunning;
    };
    QList<Registered> registered_;
};

} // namespace platform
