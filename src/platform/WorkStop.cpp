#include "platform/WorkStop.h"

#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace orb {

namespace {

// The thread whose work under way the user asked to stop; none mostly, and a work looks at every
// row.
std::atomic<const QThread*> userStopped = nullptr;

// The thread whose user is asked whether to stop its work, the thread whose work waits at a look
// for that answer now, and what wakes it.
std::atomic<const QThread*> heldForQuestion = nullptr;
std::atomic<const QThread*> waitingForAnswer = nullptr;
std::mutex questionMutex;
std::condition_variable questionOver;

// How often a held work looks whether the program ends: the interruption request wakes nobody.
constexpr std::chrono::milliseconds endLookedForEvery{20};

void wakeHeld()
{
    // Under the mutex: a work about to wait has either seen the change or is woken by it.
    const std::lock_guard lock(questionMutex);
    questionOver.notify_all();
}

} // namespace

StopAsked stopAsked()
{
    const QThread* thread = QThread::currentThread();
    if (thread->isInterruptionRequested())
        return StopAsked::ByProgramEnd;
    return userStopped.load(std::memory_order_acquire) == thread ? StopAsked::ByUser : StopAsked::No;
}

StopAsked stopAskedOnceAnswered(const std::function<void()>& meanwhile, std::chrono::milliseconds every)
{
    const QThread* thread = QThread::currentThread();
    const StopAsked asked = stopAsked();
    if (asked != StopAsked::No || heldForQuestion.load(std::memory_order_acquire) != thread)
        return asked;
    waitingForAnswer.store(thread, std::memory_order_release);
    const auto waited = qScopeGuard([] { waitingForAnswer.store(nullptr, std::memory_order_release); });
    auto due = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::unique_lock lock(questionMutex);
            questionOver.wait_for(lock, endLookedForEvery, [thread] {
                return heldForQuestion.load(std::memory_order_acquire) != thread
                    || userStopped.load(std::memory_order_acquire) == thread;
            });
        }
        const StopAsked answered = stopAsked();
        if (answered != StopAsked::No || heldForQuestion.load(std::memory_order_acquire) != thread)
            return answered;
        const auto now = std::chrono::steady_clock::now();
        if (meanwhile && std::chrono::duration_cast<std::chrono::milliseconds>(now - due) >= every) {
            due = now;
            meanwhile();
        }
    }
}

void askUserStop(const QThread* thread)
{
    userStopped.store(thread, std::memory_order_release);
    wakeHeld();
}

void userStopOver(const QThread* thread)
{
    const QThread* expected = thread;
    userStopped.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

void holdForUserQuestion(const QThread* thread)
{
    heldForQuestion.store(thread, std::memory_order_release);
}

bool waitsForAnswer(const QThread* thread)
{
    return waitingForAnswer.load(std::memory_order_acquire) == thread;
}

void userQuestionOver(const QThread* thread)
{
    const QThread* expected = thread;
    heldForQuestion.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    wakeHeld();
}

} // namespace orb
