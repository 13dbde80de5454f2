// Converting frames between the bottom-left convention and Qt's top-left one.
#include "gui/platform/Geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace platform {
namespace {

// QRect::bottom() is the last row inside the rectangle, so one is added to get the edge: a screen
// 1080 high at y 0 gives 1080. Without a screen the result is 0.
int primaryScreenBottom()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().bottom() + 1 : 0;
}

int parentHeight(const QWidget* view)
{
    return view->parentWidget() ? view->parentWidget()->height() : 0;
}

} // namespace

// The y is the gap below the view: in a parent 200 high, a child at y 30 with height 50 gets 200 -
// 80 = 120.
Rect frame(const QWidget* view)
{
    const QRect g = view->geometry();
    return {float(g.x()), float(parentHeight(view) - (g.y() + g.height())), float(g.width()), float(g.height())};
}

void setFrame(QWidget* view, const Rect& frame)
{
    // The height is rounded first and the same integer places the top, so the bottom edge stays at
    // the rounded y whatever fraction the height had.
    const int height = int(std::lround(frame.height));
    const int y = parentHeight(view) - int(std::lround(frame.y)) - height;
    view->setGeometry(int(std::lround(frame.x)), y, int(std::lround(frame.width)), height);
}

Rect fromScreenRect(const QRect& rect)
{
    return {float(rect.x()), float(primaryScreenBottom() - (rect.y() + rect.height())), float(rect.width()),
            float(rect.height())};
}

QRect toScreenRect(const Rect& frame)
{
    const int height = int(std::lround(frame.height));
    return {int(std::lround(frame.x)), primaryScreenBottom() - int(std::lround(frame.y)) - height,
            int(std::lround(frame.width)), height};
}

Rect windowFrame(const QWidget* window)
{
    return fromScreenRect(window->geometry());
}

void setWindowFrame(QWidget* window, const Rect& frame)
{
    window->setGeometry(toScreenRect(frame));
}

} // namespace platform
