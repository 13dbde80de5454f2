// The job runner's hand-over between the work's thread and the Job's.
#include "core/platform/Job.h"

#include <QCoreApplication>
#include <QEvent>

namespace platform {

void JobControl::setMaximum(qint64 maximum)
{
    job_.postMaximum(maximum);
}

void JobControl::setProgress(qint64 value)
{
    job_.postProgress(value);
}

Job::~Job()
{
    abandon();
}

void Job::requestStop()
{
    thread_.request_stop();
}

void Job::abandon()
{
    thread_.request_stop();
    if (thread_.joinable())
        thread_.join();
    // The run's callback and progress, if already queued, are dropped with it.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    running_ = false;
}

void Job::postMaximum(qint64 maximum)
{
    QMetaObject::invokeMethod(
        this, [this, maximum] { emit maximumChanged(maximum); }, Qt::QueuedConnection);
}

void Job::postProgress(qint64 value)
{
    latest_.store(value, std::memory_order_relaxed);
    // One queued call at a time: it takes the latest value when it runs.
    if (progressPosted_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            progressPosted_.store(false);
            emit progressed(latest_.load(std::memory_order_relaxed));
        },
        Qt::QueuedConnection);
}

void Job::deliverPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Job::finished()
{
    running_ = false;
    // The work has returned; its thread ends as soon as it has queued this call.
    if (thread_.joinable())
        thread_.join();
}

} // namespace platform
