#include "platform/WorkStop.h"

#include <QThread>

#include <atomic>

namespace orb {

namespace {

// The thread whose work under way the user asked to stop; none mostly, and a work looks at every
// row.
std::atomic<const QThread*> userStopped = nullptr;

} // namespace

StopAsked stopAsked()
{
    const QThread* thread = QThread::currentThread();
    if (thread->isInterruptionRequested())
        return StopAsked::ByProgramEnd;
    return userStopped.load(std::memory_order_acquire) == thread ? StopAsked::ByUser : StopAsked::No;
}

void askUserStop(const QThread* thread)
{
    userStopped.store(thread, std::memory_order_release);
}

void userStopOver(const QThread* thread)
{
    const QThread* expected = thread;
    userStopped.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

} // namespace orb
