// The threads of one job, shared by the scan, the filter, mail reading and the mailbox reader: the calling thread and helpers from a
// thread pool, each taking the next item of the work in turn.
#pragma once

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <latch>
#include <memory>

namespace platform {

// The threads of one job: the calling thread and helpers from a thread pool, which stay between the
// job's phases. Without a number, one per core, from the application's pool.
class Workers
{
public:
    explicit Workers(unsigned threads)
    {
        if (threads == 0) {
            pool_ = QThreadPool::globalInstance();
            count_ = unsigned(std::max(1, pool_->maxThreadCount()));
        } else {
            own_ = std::make_unique<QThreadPool>();
            own_->setMaxThreadCount(int(threads));
            pool_ = own_.get();
            count_ = threads;
        }
    }

    unsigned count() const { return count_; }

    // Runs work(i, thread) for every i below n, each thread taking the next i in turn, so that the
    // items one thread runs come in increasing order. thread numbers the threads from 0 (the
    // calling thread) to count() - 1.
    template <class Work>
    void forEach(std::size_t n, Work&& work)
    {
        std::atomic<std::size_t> next{0};
        auto run = [&](unsigned thread) {
            for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < n;)
                work(i, thread);
        };
        const std::size_t helpers = std::min<std::size_t>(count_, n) - (n > 0);
        // The first exception of any thread (running out of memory) ends the work and is rethrown
        // here, on the calling thread.
        std::exception_ptr failure;
        std::atomic_flag failed;
        auto guarded = [&](unsigned thread) {
            try {
                run(thread);
            } catch (...) {
                next.store(n, std::memory_order_relaxed);
                if (!failed.test_and_set())
                    failure = std::current_exception();
            }
        };
        std::latch done{std::ptrdiff_t(helpers)};
        for (std::size_t h = 0; h < helpers; ++h) {
            pool_->start([&, h] {
                guarded(unsigned(h + 1));
                done.count_down();
            });
        }
        guarded(0);
        done.wait();
        if (failure)
            std::rethrow_exception(failure);
    }

private:
    std::unique_ptr<QThreadPool> own_;
    QThreadPool* pool_ = nullptr;
    unsigned count_ = 1;
};

} // namespace platform
