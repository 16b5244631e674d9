#include "core/data/IndexStepBeside.h"

#include "core/data/AppDatabase.h"
#include "core/schema/Schema.h"
#include "platform/db/StatementCancel.h"

#include <QCoreApplication>
#include <QMutex>
#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <memory>

namespace orb {

namespace {

// What the program and a running step share: whether the step is to stop, and the cancel of
// the statement its connection runs, there while that connection is open.
struct StepControl {
    std::atomic<bool> stop = false;
    QMutex mutex;
    std::unique_ptr<StatementCancel> cancel;

    void stopNow()
    {
        stop = true;
        const QMutexLocker lock(&mutex);
        if (cancel)
            cancel->cancel();
    }
};

struct Step {
    ConnectionSettings settings;
    std::shared_ptr<StepControl> control = std::make_shared<StepControl>();
    std::unique_ptr<QThread> thread;

    ~Step()
    {
        if (thread)
            thread->wait();
    }
};

void runStep(const ConnectionSettings& settings, StepControl& control)
{
    try {
        const std::unique_ptr<Database> db = openWorkConnection(settings);
        QSqlDatabase connection = db->connection();
        {
            const QMutexLocker lock(&control.mutex);
            control.cancel = std::make_unique<StatementCancel>(connection);
        }
        const auto noCancel = qScopeGuard([&control] {
            const QMutexLocker lock(&control.mutex);
            control.cancel.reset();
        });
        if (!control.stop)
            changeIndexesConcurrently(connection, &control.stop);
    } catch (const std::exception& e) {
        qWarning("schema: indexes left for the next start, the program works without them: %s", e.what());
    }
}

// Ends a running step. A cancel request that reaches the server between two statements finds
// none to end and is lost: it is sent again until the thread has ended.
void stop(Step& step)
{
    step.control->stopNow();
    while (!step.thread->wait(QDeadlineTimer(100)))
        step.control->stopNow();
}

// The step now or last run; whether the application's end stops it.
QMutex& stepMutex()
{
    static QMutex mutex;
    return mutex;
}
std::shared_ptr<Step> current;
bool stoppedAtEnd = false;

void stopAtApplicationEnd()
{
    stopIndexStep();
    const QMutexLocker lock(&stepMutex());
    current.reset();
    // A later application object registers again.
    stoppedAtEnd = false;
}

bool running(const std::shared_ptr<Step>& step)
{
    return step && !step->thread->isFinished();
}

} // namespace

void startIndexStepBeside(const ConnectionSettings& settings)
{
    if (!QCoreApplication::instance()) {
        StepControl control;
        runStep(settings, control);
        return;
    }
    const QMutexLocker lock(&stepMutex());
    if (running(current)) {
        if (current->settings == settings)
            return;
        stop(*current);
    }
    if (!stoppedAtEnd) {
        qAddPostRoutine(stopAtApplicationEnd);
        stoppedAtEnd = true;
    }
    auto step = std::make_shared<Step>();
    step->settings = settings;
    step->thread.reset(QThread::create([settings, control = step->control] { runStep(settings, *control); }));
    step->thread->setObjectName(QStringLiteral("index step"));
    step->thread->start();
    current = std::move(step);
}

bool indexStepRunning()
{
    const QMutexLocker lock(&stepMutex());
    return running(current);
}

bool waitForIndexStep(QDeadlineTimer deadline)
{
    std::shared_ptr<Step> step;
    {
        const QMutexLocker lock(&stepMutex());
        step = current;
    }
    return !step || step->thread->wait(deadline);
}

void stopIndexStep()
{
    const QMutexLocker lock(&stepMutex());
    if (running(current))
        stop(*current);
}

} // namespace orb
