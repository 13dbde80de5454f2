// Mail's preferences file for the benchmarks that read mail: written once before they run.
#pragma once

#include "core/formats/PropertyList.h"
#include "core/mail/MailPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantList>

// Writes Mail.plist with these "MailAccounts" records; false when it cannot be written.
inline bool writeMailAccounts(const QVariantList& accounts)
{
    QDir().mkpath(QFileInfo(platform::mailPreferencesPath()).path());
    QFile preferences(platform::mailPreferencesPath());
    return preferences.open(QIODevice::WriteOnly) &&
        preferences.write(platform::writePropertyList(QVariantMap{{"MailAccounts", accounts}})) >= 0;
}
