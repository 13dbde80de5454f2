// The window controllers' base: its window, finding a window's controller, showing it.
#include "gui/platform/WindowController.h"

namespace platform {

WindowController::WindowController(QWidget* window, QObject* parent) : QObject(parent)
{
    setWindow(window);
}

void WindowController::setWindow(QWidget* window)
{
    window_ = window;
    if (window)
        window->setProperty("windowController", QVariant::fromValue<QObject*>(this));
}

void WindowController::showWindow(QObject*)
{
    if (!window_)
        return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace platform
