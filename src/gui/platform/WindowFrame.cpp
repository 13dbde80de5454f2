// Autosaved window frames, kept on a screen.
#include "gui/platform/WindowFrame.h"

#include "gui/platform/Screen.h"

#include <QEvent>
#include <QSettings>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace platform {
namespace {

QString settingsGroup(const QString& name)
{
    // Saving and restoring both build their group here: the name "main" gives the key
    // windowFrames/main/geometry.
    return QStringLiteral("windowFrames/") + name;
}

// The height of the window manager's title bar: measured once the window has one, else the style's.
int titleBarHeight(const QWidget* window)
{
    const int decorations = window->frameGeometry().height() - window->geometry().height();
    return decorations > 0 ? decorations : window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
}

void fitIntoScreen(QWidget* window, bool centre)
{
    const QRect visible = toScreenRect(visibleFrame(window));
    if (visible.isEmpty())
        return;
    // The area the window's content may take: the visible frame less the title bar above it.
    const QRect area = visible.adjusted(0, titleBarHeight(window), 0, 0);
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    QRect frame = window->geometry();
    // The minimum is applied last and so wins: in an area of 1000 x 700, a 1200 x 500 frame with a
    // 300 x 800 minimum becomes 1000 x 800.
    frame.setSize(frame.size().boundedTo(area.size()).expandedTo(minimum));
    if (centre)
        frame.moveCenter(area.center());
    // QRect::right() is left + width - 1, hence the + 1: in an area from 0 to 999, a frame 400
    // wide may start at 600 at most. The max() keeps the bounds in order, as std::clamp needs,
    // when the frame is wider than the area; it then starts at the area's left edge.
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    window->setGeometry(frame);
}

class FrameSaver : public QObject
{
public:
    FrameSaver(QWidget* window, const QString& name) : QObject(window), name_(name) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter runs before the window's own close handling, so a close that the window then
        // refuses is saved too.
        if (event->type() == QEvent::Close) {
            const auto* window = static_cast<QWidget*>(watched);
            QSettings settings;
            settings.beginGroup(settingsGroup(name_));
            settings.setValue("geometry", window->isMaximized() ? window->normalGeometry() : window->geometry());
            settings.setValue("maximized", window->isMaximized());
        }
        return false;
    }

private:
    QString name_;
};

} // namespace

void setFrameAutosaveName(QWidget* window, const QString& name)
{
    QSettings settings;
    settings.beginGroup(settingsGroup(name));
    const QRect saved = settings.value("geometry").toRect();
    if (saved.isValid())
        window->setGeometry(saved);
    // The saved frame is set before this call because its centre decides which screen it is fitted
    // to.
    fitIntoScreen(window, !saved.isValid());
    if (settings.value("maximized").toBool())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    window->installEventFilter(new FrameSaver(window, name));
}

} // namespace platform
