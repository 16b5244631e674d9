/*
 * Measures the gaps between timer ticks on an event loop; start() resets the figures and stop()
 * adds the unfinished gap.
 */
#include "Probe.h"

#include <algorithm>

namespace orb::bench {

EventLoopProbe::EventLoopProbe()
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &EventLoopProbe::turned);
}

void EventLoopProbe::start()
{
    turns_ = 0;
    longestNs_ = 0;
    clock_.start();
    lastNs_ = 0;
    timer_.start();
}

void EventLoopProbe::turned()
{
    const qint64 now = clock_.nsecsElapsed();
    longestNs_ = std::max(longestNs_, now - lastNs_);
    lastNs_ = now;
    ++turns_;
}

double EventLoopProbe::stop()
{
    timer_.stop();
    const qint64 now = clock_.nsecsElapsed();
    // Ticks at 5 and 12 ms with a stop at 40 leave gaps of 5, 7 and 28, so 28.0 is returned.
    longestNs_ = std::max(longestNs_, now - lastNs_);
    return longestNs_ / 1e6;
}

} // namespace orb::bench
