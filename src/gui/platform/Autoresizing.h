// Springs-and-struts resizing for views laid out by absolute frames: when a container is resized,
// each child moves or stretches by the change as its mask says. The mask is read from the child's
// dynamic property "autoresizingMask" (set in the interface file), as a sum of the flags below.
#pragma once

#include <QObject>

class QWidget;

namespace platform {

enum AutoresizingMask : int {
    ViewNotSizable = 0,
    ViewMinXMargin = 1, // the distance to the left edge changes
    ViewWidthSizable = 2,
    ViewMaxXMargin = 4, // the distance to the right edge changes
    ViewMinYMargin = 8, // the distance to the bottom edge changes
    ViewHeightSizable = 16,
    ViewMaxYMargin = 32, // the distance to the top edge changes
};

// Installs the resizing on the container's direct children; it lives as long as the container.
void enableAutoresizing(QWidget* container);

} // namespace platform
