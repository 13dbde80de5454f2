// The workspace: which applications run, opening a web address.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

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
    bool openURL(const QUrl& url, UrlOrigin origin) const;

private:
    Workspace() = default;
};

} // namespace platform
