#include "platform/WorkStop.h"

#include <QMutex>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <vector>

namespace orb {

namespace {

struct UserStops {
    QMutex mutex;
    std::vector<const QThread*> threads;
    // How many there are: a work looks at every row, and mostly none is asked.
    std::atomic<int> count = 0;
};

UserStops& userStops()
{
    static UserStops stops;
    return stops;
}

} // namespace

StopAsked stopAsked()
{
    const QThread* thread = QThread::currentThread();
    if (thread->isInterruptionRequested())
        return StopAsked::ByProgramEnd;
    UserStops& stops = userStops();
    if (stops.count.load(std::memory_order_acquire) == 0)
        return StopAsked::No;
    const QMutexLocker lock(&stops.mutex);
    return std::find(stops.threads.cbegin(), stops.threads.cend(), thread) != stops.threads.cend() ? StopAsked::ByUser
                                                                                                  : StopAsked::No;
}

void askUserStop(const QThread* thread)
{
    UserStops& stops = userStops();
    const QMutexLocker lock(&stops.mutex);
    if (std::find(stops.threads.cbegin(), stops.threads.cend(), thread) != stops.threads.cend())
        return;
    stops.threads.push_back(thread);
    stops.count.store(int(stops.threads.size()), std::memory_order_release);
}

void userStopOver(const QThread* thread)
{
    UserStops& stops = userStops();
    const QMutexLocker lock(&stops.mutex);
    std::erase(stops.threads, thread);
    stops.count.store(int(stops.threads.size()), std::memory_order_release);
}

} // namespace orb
