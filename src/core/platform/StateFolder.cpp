// Finding and making the program's state folder under $XDG_STATE_HOME.
#include "core/platform/StateFolder.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString stateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable reads as empty, which is not absolute, so it takes the home default just
    // as a relative path does.
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/quorvik");
}

QString stateFilePath(const QString& name)
{
    const QString folder = stateFolder();
    QDir().mkpath(QFileInfo(folder).path());
    // Makes only the last level, hence mkpath first; an existing folder keeps its permissions.
    QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder + '/' + name;
}

} // namespace platform
