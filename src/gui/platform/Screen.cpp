// The visible frame of a window's screen, in the bottom-left convention.
#include "gui/platform/Screen.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

namespace platform {
namespace {

std::optional<Rect>& visibleFrameOverride()
{
    static std::optional<Rect> frame;
    return frame;
}

constexpr int frameAnimationMs = 200;

} // namespace

Rect visibleFrame(const QWidget* window)
{
    if (visibleFrameOverride())
        return *visibleFrameOverride();
    // The screen under the window's centre: a window placed before it is shown knows no other.
    const QScreen* screen = window ? QGuiApplication::screenAt(window->geometry().center()) : nullptr;
    if (!screen)
        screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? fromScreenRect(screen->availableGeometry()) : Rect{};
}

void overrideVisibleFrame(std::optional<Rect> frame)
{
    visibleFrameOverride() = frame;
}

void animateWindowFrame(QWidget* window, const Rect& frame)
{
    auto* animation = new QPropertyAnimation(window, "geometry", window);
    animation->setDuration(frameAnimationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(toScreenRect(frame));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

float minimumWindowHeight(const QWidget* window)
{
    return float(std::max(window->minimumHeight(), window->minimumSizeHint().height()));
}

} // namespace platform
