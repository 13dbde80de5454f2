// One way to run a job off the window's thread: the work runs on a thread of its own, then a
// callback gets its result on the thread that owns the Job (the window's), as a queued call. The
// work is given a stop token and a progress channel; progress reaches the Job's thread coalesced
// (one queued call at a time carries the latest value), so a work that reports per item never
// floods the event loop. A Job that goes while its work runs asks the work to stop and waits for
// it; the callback of that run is then not made.
//
//     job_.runThenCallback([text](platform::JobControl& control) { return scan(text, control); },
//                          [this](Lists lists) { show(lists); });
#pragma once

#include <QObject>

#include <atomic>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

namespace platform {

class Job;

// What the work is handed: its stop token and its progress channel. Usable from any thread.
class JobControl
{
public:
    std::stop_token stopToken() const { return stop_; }
    bool stopRequested() const { return stop_.stop_requested(); }
    // The maximum is passed on as it is set; values are coalesced to the latest.
    void setMaximum(qint64 maximum);
    void setProgress(qint64 value);

private:
    friend class Job;
    JobControl(Job& job, std::stop_token stop) : job_(job), stop_(std::move(stop)) {}
    Job& job_;
    std::stop_token stop_;
};

class Job : public QObject
{
    Q_OBJECT
public:
    explicit Job(QObject* parent = nullptr) : QObject(parent) {}
    // Asks a running work to stop and waits for it.
    ~Job() override;

    // From the start of a run until its callback has been made (or the run was abandoned).
    bool isRunning() const { return running_; }

    // Runs work(JobControl&) on a new thread, then done(result) on this object's thread (done() for
    // a work without result). A Job runs one work at a time: a call while one runs is refused
    // (false). Whatever the work holds must be let go before it returns: its result is handed over
    // as it returns. The work's thread has no event loop: what the work posted to it (a deferred
    // call, a deleteLater) is delivered before the result is handed over.
    template <typename Work, typename Done>
    bool runThenCallback(Work work, Done done);

    // The stop token of the work running on the calling thread; one that is never stopped on a
    // thread that runs no work. What a work waits for deep down (a password dialog) ends with it.
    static std::stop_token currentStopToken() { return currentStop_; }

    // Asks the running work to stop; it notices at its next look at the stop token.
    void requestStop();
    // Asks the running work to stop and waits for its thread; the callback is not made.
    void abandon();

signals:
    void maximumChanged(qint64 maximum);
    void progressed(qint64 value);

private:
    friend class JobControl;
    void postMaximum(qint64 maximum);
    void postProgress(qint64 value);
    void finished();
    static void deliverPostedEvents();

    std::jthread thread_;
    bool running_ = false;
    std::atomic<qint64> latest_{0};
    std::atomic<bool> progressPosted_{false};
    static inline thread_local std::stop_token currentStop_;
};

template <typename Work, typename Done>
bool Job::runThenCallback(Work work, Done done)
{
    if (running_)
        return false;
    if (thread_.joinable())
        thread_.join();
    running_ = true;
    progressPosted_.store(false);
    thread_ = std::jthread([this, work = std::move(work), done = std::move(done)](std::stop_token stop) mutable {
        currentStop_ = stop;
        JobControl control(*this, std::move(stop));
        using Result = std::invoke_result_t<Work&, JobControl&>;
        if constexpr (std::is_void_v<Result>) {
            work(control);
            deliverPostedEvents();
            QMetaObject::invokeMethod(
                this,
                [this, done = std::move(done)]() mutable {
                    finished();
                    done();
                },
                Qt::QueuedConnection);
        } else {
            auto result = std::make_shared<std::optional<Result>>(work(control));
            deliverPostedEvents();
            QMetaObject::invokeMethod(
                this,
                [this, result, done = std::move(done)]() mutable {
                    finished();
                    done(std::move(**result));
                },
                Qt::QueuedConnection);
        }
    });
    return true;
}

} // namespace platform
