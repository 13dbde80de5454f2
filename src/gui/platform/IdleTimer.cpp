// The idle timer: watching the user's input and telling the delegate once the user idles.
#include "gui/platform/IdleTimer.h"

#include <QCoreApplication>
#include <QEvent>

#include <cmath>

namespace platform {

IdleTimer::IdleTimer(double intervalSeconds, QObject* delegate, QObject* parent) : QObject(parent), delegate_(delegate)
{
    timer_.setSingleShot(true);
    timer_.setInterval(int(std::lround(intervalSeconds * 1000.0)));
    connect(&timer_, &QTimer::timeout, this, &IdleTimer::beginsIdling);
    QCoreApplication::instance()->installEventFilter(this);
    timer_.start();
}

void IdleTimer::stop()
{
    stopped_ = true;
    timer_.stop();
    QCoreApplication::instance()->removeEventFilter(this);
}

bool IdleTimer::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
        // Input ends any idle period; the next one begins after a full interval without input.
        if (!stopped_)
            timer_.start();
        break;
    default: break;
    }
    return false;
}

void IdleTimer::beginsIdling()
{
    if (delegate_ && delegate_->metaObject()->indexOfMethod("timerBeginsIdling(platform::IdleTimer*)") >= 0)
        QMetaObject::invokeMethod(delegate_, "timerBeginsIdling", Qt::DirectConnection,
                                  Q_ARG(platform::IdleTimer*, this));
}

} // namespace platform
