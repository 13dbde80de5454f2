// The application's bundle: where its resources are and what its information record says.
#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

class Bundle
{
public:
    static Bundle& mainBundle();

    // The folder holding the executable.
    QString bundlePath() const;
    // share/quorvik beside the executable's folder: the build tree and an installation alike.
    QString resourcePath() const;
    // The keys of Info.plist (CFBundleName, CFBundleShortVersionString, ...); empty if unreadable.
    QVariantMap infoDictionary() const;

    // Tests point the bundle at a resource folder of their own.
    void setResourcePath(const QString& path);

private:
    Bundle() = default;
    QString resourcePath_;
    mutable QVariantMap info_;
    mutable bool infoLoaded_ = false;
};

} // namespace platform
