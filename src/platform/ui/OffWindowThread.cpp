#include "platform/ui/OffWindowThread.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

namespace orb {

void runOffWindowThread(const std::function<void()>& work, QEventLoop::ProcessEventsFlags events)
{
    std::exception_ptr failure;
    // A thread of Qt's: the work may start programs (QProcess) and open connections there.
    const std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Queued: a work that ends before the loop turns still ends it.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    loop.exec(events);
    // The loop ends early only when the program is told to quit: the work is waited for.
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace orb
