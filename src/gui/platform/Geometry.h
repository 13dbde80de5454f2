// Frames in the desktop convention the controllers compute in: origin at the bottom left, y
// growing upward, lengths as 32-bit floats. A view's frame is in its parent's coordinates; a
// window's frame and a screen's visible frame are in screen coordinates, measured from the bottom
// of the primary screen. This is the one place where Qt's top-left coordinates are converted.
#pragma once

#include <QRect>

class QWidget;

namespace platform {

struct Point {
    float x = 0;
    float y = 0;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    Point origin() const { return {x, y}; }
    bool operator==(const Rect&) const = default;
};

Rect frame(const QWidget* view);
void setFrame(QWidget* view, const Rect& frame);

// A window's frame is its client area: the decorations belong to the window manager.
Rect windowFrame(const QWidget* window);
void setWindowFrame(QWidget* window, const Rect& frame);

Rect fromScreenRect(const QRect& rect);
QRect toScreenRect(const Rect& frame);

} // namespace platform
