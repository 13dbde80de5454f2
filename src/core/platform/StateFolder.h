// The program's state folder, $XDG_STATE_HOME/quorvik (~/.local/state/quorvik by default): the
// work set kept between runs, crash reports. What it holds is the user's own, so the folder is
// made for the user alone.
#pragma once

#include <QString>

namespace platform {

// The folder's path; it need not exist.
QString stateFolder();

// The path of an entry of the folder, made first (mode 0700) when missing.
QString stateFilePath(const QString& name);

} // namespace platform
