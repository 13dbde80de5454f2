// A window's frame kept on its screen and between runs, as an autosaved window frame is.
#pragma once

#include <QString>

class QWidget;

namespace platform {

// Gives the window the frame last saved under the name (or centres it on its screen when none is
// saved), then fits it into the visible frame of its screen: no larger than that area, down to
// the window's minimum size, and with its title bar on the screen. From then on the frame, and
// whether the window is maximised, are saved under the name whenever the window closes.
void setFrameAutosaveName(QWidget* window, const QString& name);

} // namespace platform
