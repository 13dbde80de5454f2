// The main controller's share of the About window: the About command and the short blocking
// fades in and out.
#include "main/QVController.h"

#include "about/AboutWindowController.h"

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
    return platform::WindowController::windowController<AboutWindowController>(aboutWindow_m);
}

void QVController::openAbout(QObject*)
{
    if (aboutWindow_m->isVisible())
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
    aboutWindow_m->setWindowOpacity(0.0);
    about->showWindow(this);
    fade(aboutWindow_m, 0.0f, fadeStep);
}

void QVController::fadeOutAboutWindow()
{
    if (!windowsCanFade()) {
        aboutWindow_m->close();
        return;
    }
    aboutWindow_m->setWindowOpacity(1.0);
    aboutWindowController()->showWindow(this);
    fade(aboutWindow_m, 1.0f, -fadeStep);
    aboutWindow_m->close();
    aboutWindow_m->setWindowOpacity(1.0);
}
