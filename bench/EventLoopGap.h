// The longest time the UI thread went without turning its event loop, seen by a 10 ms timer on it.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace bench {

class EventLoopGap
{
public:
    // Starts watching at once; onTick, if given, is called at every tick as well.
    explicit EventLoopGap(std::function<void()> onTick = {})
    {
        probe_.setTimerType(Qt::PreciseTimer);
        probe_.setInterval(10);
        QObject::connect(&probe_, &QTimer::timeout, [this, onTick = std::move(onTick)] {
            longestNs_ = std::max(longestNs_, sinceTick_.nsecsElapsed());
            sinceTick_.restart();
            ++ticks_;
            if (onTick)
                onTick();
        });
        sinceTick_.start();
        probe_.start();
    }

    // The longest gap so far, the one still running included.
    double longestMs() const { return std::max(longestNs_, sinceTick_.nsecsElapsed()) / 1e6; }
    int ticks() const { return ticks_; }
    void stop() { probe_.stop(); }

private:
    QTimer probe_;
    QElapsedTimer sinceTick_;
    qint64 longestNs_ = 0;
    int ticks_ = 0;
};

} // namespace bench
