// The main controller's share of the About window: the About command and the short blocking
// fades in and out.
#include "gui/mainwindow/QVController.h"

#include "gui/about/AboutWindowController.h"

#include <QGuiApplication>
#include <QThread>
#include <QWidget>

namespace {

constexpr float fadeStep = 0.1f;
constexpr int fadeSteps = 10;
constexpr int fadePauseMs = 20;

// Only X11 sets a window's opacity; elsewhere (Wayland, offscreen) the window simply shows or
// closes.
bool windowsCanFade()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The event loop does not run during a fade, so each step is painted and sent to the window
// system at once.
void setOpacityNow(QWidget* window, float opacity)
{
    window->setWindowOpacity(opacity);
    window->repaint();
    QGuiApplication::sync();
}

// Moves the window's opacity from the given one by the step, one pause per step.
void fade(QWidget* window, float opacity, float step)
{
    for (int i = 0; i < fadeSteps; ++i) {
        opacity += step;
        setOpacityNow(window, opacity);
        QThread::msleep(fadePauseMs);
    }
}

} // namespace

AboutWindowController* QVController::aboutWindowController() const
{
    return windows_.about;
}

void QVController::openAbout(QObject*)
{
    if (windows_.about->window()->isVisible())
        fadeOutAboutWindow();
#if QV_UPDATE_CHECK
    if (shouldShowNewVersion()) {
        showNewVersionInfo();
        return;
    }
#endif
    AboutWindowController* about = aboutWindowController();
    about->setType(AboutWindowController::aboutViewType);
    about->showWindow(this);
}

void QVController::fadeInAboutWindow()
{
    AboutWindowController* about = aboutWindowController();
    if (!windowsCanFade()) {
        about->showWindow(this);
        return;
    }
    windows_.about->window()->setWindowOpacity(0.0);
    about->showWindow(this);
    fade(windows_.about->window(), 0.0f, fadeStep);
}

void QVController::fadeOutAboutWindow()
{
    if (!windowsCanFade()) {
        windows_.about->window()->close();
        return;
    }
    windows_.about->window()->setWindowOpacity(1.0);
    aboutWindowController()->showWindow(this);
    fade(windows_.about->window(), 1.0f, -fadeStep);
    windows_.about->window()->close();
    windows_.about->window()->setWindowOpacity(1.0);
}
