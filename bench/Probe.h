#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace orb::bench {

// Watches the event loop of the thread it lives on (the window's) while a path runs: a timer
// that fires whenever the loop turns, at most every few milliseconds, and the longest time
// between two of its turns, counted from start() to stop(). A path that never lets the loop
// turn stands still for its whole time.
class EventLoopProbe : public QObject {
public:
    // How often the probe asks to run: the figure's resolution, and no load on the machine.
    static constexpr int intervalMs = 5;

    EventLoopProbe();
    void start();
    // The longest gap in milliseconds, the last stretch up to now included.
    double stop();
    int turns() const { return turns_; }

private:
    void turned();

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 longestNs_ = 0;
    int turns_ = 0;
};

} // namespace orb::bench
