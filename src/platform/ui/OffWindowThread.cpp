#include "platform/ui/OffWindowThread.h"

#include "platform/WorkStop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <exception>
#include <vector>

namespace orb {

namespace {

// The thread the works run on, one after another, kept from the first work until the program
// quits: what a work keeps for the next one (a server connection) stays warm there. A thread of
// Qt's with an event loop: the works may start programs (QProcess) and open connections there.
struct WorkThread {
    QThread thread;
    QObject context; // lives on the thread: the works are posted to it
    std::vector<std::function<void()>> atEnd;
};

QMutex& workThreadMutex()
{
    static QMutex mutex;
    return mutex;
}

WorkThread*& workThreadSlot()
{
    static WorkThread* slot = nullptr;
    return slot;
}

// As the application ends: what the works kept is let go on the thread that holds it, then the
// thread ends. A later application starts a thread of its own.
void endWorkThread()
{
    WorkThread* work = nullptr;
    {
        const QMutexLocker lock(&workThreadMutex());
        work = std::exchange(workThreadSlot(), nullptr);
    }
    if (!work)
        return;
    QMetaObject::invokeMethod(
        &work->context,
        [work] {
            for (auto release = work->atEnd.rbegin(); release != work->atEnd.rend(); ++release)
                (*release)();
            work->atEnd.clear();
        },
        Qt::BlockingQueuedConnection);
    work->thread.quit();
    work->thread.wait();
    delete work;
}

// The works the window's thread waits for now (one, or more nested in its event loop).
int worksWaitedFor = 0;

WorkThread& workThread()
{
    const QMutexLocker lock(&workThreadMutex());
    WorkThread*& slot = workThreadSlot();
    if (!slot) {
        slot = new WorkThread;
        slot->thread.setObjectName(QStringLiteral("off-window work"));
        slot->context.moveToThread(&slot->thread);
        slot->thread.start();
        qAddPostRoutine(endWorkThread);
    }
    return *slot;
}

} // namespace

bool onOffWindowThread()
{
    const QMutexLocker lock(&workThreadMutex());
    const WorkThread* work = workThreadSlot();
    return work && QThread::currentThread() == &work->thread;
}

void atOffWindowThreadEnd(std::function<void()> release)
{
    Q_ASSERT(onOffWindowThread());
    workThread().atEnd.push_back(std::move(release));
}

void runOffWindowThread(const std::function<void()>& work, QEventLoop::ProcessEventsFlags events)
{
    // A work that starts another from the thread runs it there and then.
    if (onOffWindowThread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    QSemaphore ended;
    QEventLoop loop;
    std::atomic<bool> done = false;
    QMetaObject::invokeMethod(
        &workThread().context,
        [&work, &failure, &ended, &loop, &done] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            done = true;
            // Queued: a work that ends before the loop turns still ends it. Posted before the
            // caller is let go, while the loop is still there.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            ended.release();
        },
        Qt::QueuedConnection);
    ++worksWaitedFor;
    loop.exec(events);
    // The loop ends early only when the program is told to quit: the work is asked to stop (a
    // long one looks between its steps) and waited for.
    if (!done)
        workThread().thread.requestInterruption();
    ended.acquire();
    // A stop the user asked for was this work's: the next one runs.
    if (--worksWaitedFor == 0)
        userStopOver(&workThread().thread);
    if (failure)
        std::rethrow_exception(failure);
}

void stopOffWindowWork()
{
    if (worksWaitedFor > 0)
        askUserStop(&workThread().thread);
}

OffWindowWorkHeld::OffWindowWorkHeld()
    : held_(worksWaitedFor > 0)
{
    if (held_)
        holdForUserQuestion(&workThread().thread);
}

OffWindowWorkHeld::~OffWindowWorkHeld()
{
    if (held_)
        userQuestionOver(&workThread().thread);
}

bool offWindowWorkWaitsForAnswer()
{
    return worksWaitedFor > 0 && waitsForAnswer(&workThread().thread);
}

} // namespace orb
