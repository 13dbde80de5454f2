// The application's bundle: its resource folder and its information property list.
#include "core/platform/Bundle.h"

#include "core/formats/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace platform {

Bundle& Bundle::mainBundle()
{
    static Bundle bundle;
    return bundle;
}

QString Bundle::bundlePath() const
{
    return QCoreApplication::applicationDirPath();
}

QString Bundle::resourcePath() const
{
    // An empty path passed to setResourcePath() brings the default folder back.
    if (!resourcePath_.isEmpty())
        return resourcePath_;
    // An executable in /opt/q/bin gives /opt/q/share/quorvik: cleanPath() folds the ".." in the
    // text alone.
    return QDir::cleanPath(bundlePath() + "/../share/quorvik");
}

void Bundle::setResourcePath(const QString& path)
{
    resourcePath_ = path;
    // The cached dictionary came from the previous folder; without this, infoDictionary() would
    // keep returning it.
    infoLoaded_ = false;
}

QVariantMap Bundle::infoDictionary() const
{
    if (!infoLoaded_) {
        QFile file(resourcePath() + "/Info.plist");
        info_ = file.open(QIODevice::ReadOnly) ? readPropertyList(file.readAll()).toMap() : QVariantMap();
        // Set after a failed open too, so the empty map stays until setResourcePath() is called.
        infoLoaded_ = true;
    }
    return info_;
}

} // namespace platform
