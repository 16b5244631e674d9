// Works off the window's thread: one thread, kept from one work to the next, the works one after
// another; a work started from that thread runs there and then, one started from the window's
// loop while another runs waits for it; the user's stop is the work under way's only.

#include "platform/WorkStop.h"
#include "platform/ui/OffWindowThread.h"
#include "support/TestRunner.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <stdexcept>

namespace tst_off_window_thread {

using namespace orb;

class TestOffWindowThread : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theWorksShareOneThreadKeptBetweenThem();
    void aWorkStartedThereRunsThereAndThen();
    void aWorkStartedWhileAnotherRunsWaitsForIt();
    void theUsersStopIsTheWorkUnderWaysOnly();
};

void TestOffWindowThread::theWorksShareOneThreadKeptBetweenThem()
{
    QVERIFY(!onOffWindowThread());
    QThread* first = nullptr;
    QThread* second = nullptr;
    bool thereFirst = false;
    runOffWindowThread([&] {
        first = QThread::currentThread();
        thereFirst = onOffWindowThread();
    });
    // What the first threw does not end the thread.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, runOffWindowThread([] { throw std::runtime_error("坏了"); }));
    runOffWindowThread([&] { second = QThread::currentThread(); });
    QVERIFY(thereFirst);
    QVERIFY(first != QCoreApplication::instance()->thread());
    QCOMPARE(second, first);
    QVERIFY(first->isRunning());
}

void TestOffWindowThread::aWorkStartedThereRunsThereAndThen()
{
    QList<int> order;
    QThread* inner = nullptr;
    QThread* outer = nullptr;
    runOffWindowThread([&] {
        outer = QThread::currentThread();
        order << 1;
        runOffWindowThread([&] {
            inner = QThread::currentThread();
            order << 2;
        });
        order << 3;
    });
    QCOMPARE(order, (QList<int>{1, 2, 3}));
    QCOMPARE(inner, outer);
}

// The first work holds until the second has been asked for from a timer of the window's loop and
// posted (the window's loop turns again only inside the second's wait); the second runs on the
// same thread after the first has ended, and both callers return. Works run side by side would
// show two threads, or the first not yet ended when the second starts.
void TestOffWindowThread::aWorkStartedWhileAnotherRunsWaitsForIt()
{
    QSemaphore secondAsked;
    QSemaphore loopTurned;
    QList<int> order;
    QThread* firstThread = nullptr;
    QThread* secondThread = nullptr;
    std::atomic<bool> firstEnded{false};
    bool firstEndedBeforeSecond = false;
    bool secondReturned = false;
    std::atomic<bool> turned{false};
    QTimer::singleShot(0, this, [&] {
        secondAsked.release();
        runOffWindowThread([&] {
            secondThread = QThread::currentThread();
            firstEndedBeforeSecond = firstEnded;
            order << 2;
        });
        secondReturned = true;
    });
    runOffWindowThread([&] {
        firstThread = QThread::currentThread();
        // Generous: each wait ends as soon as the window's loop has turned.
        turned = secondAsked.tryAcquire(1, 30000);
        // Heard once the window's thread turns its loop again: in the second's wait, after the
        // second work was posted.
        QMetaObject::invokeMethod(this, [&loopTurned] { loopTurned.release(); }, Qt::QueuedConnection);
        turned = turned && loopTurned.tryAcquire(1, 30000);
        order << 1;
        firstEnded = true;
    });
    QVERIFY(turned);
    QTRY_VERIFY_WITH_TIMEOUT(secondReturned, 30000);
    QCOMPARE(order, (QList<int>{1, 2}));
    QCOMPARE(secondThread, firstThread);
    QVERIFY(firstEndedBeforeSecond);
}

ORB_GUILESS_TEST(TestOffWindowThread)
// The user's stop, asked from the window's loop while a work runs: that work sees it (by the
// user, not the program's end) and ends early; the next work runs unasked, and a stop asked while
// no work runs does nothing.
void TestOffWindowThread::theUsersStopIsTheWorkUnderWaysOnly()
{
    stopOffWindowWork();
    StopAsked before = StopAsked::ByUser;
    runOffWindowThread([&before] { before = stopAsked(); });
    QCOMPARE(before, StopAsked::No);

    std::atomic<bool> started = false;
    StopAsked seen = StopAsked::No;
    bool stopSeen = false;
    QTimer::singleShot(0, [&started] {
        QVERIFY(QTest::qWaitFor([&started] { return started.load(); }, 60000));
        stopOffWindowWork();
    });
    runOffWindowThread([&] {
        started = true;
        // The work looks between its steps.
        stopSeen = QTest::qWaitFor([] { return stopAsked() != StopAsked::No; }, 60000);
        seen = stopAsked();
    });
    QVERIFY(stopSeen);
    QCOMPARE(seen, StopAsked::ByUser);
    StopAsked after = StopAsked::ByUser;
    runOffWindowThread([&after] { after = stopAsked(); });
    QCOMPARE(after, StopAsked::No);
}

} // namespace tst_off_window_thread
#include "tst_off_window_thread.moc"
