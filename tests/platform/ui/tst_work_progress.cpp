// WorkProgress: work run off the window's thread while the window's event loop turns, what the
// work throws, the dialog following the rows done (also those done before the work went off the
// thread), and the dialog of work of unknown size shown once it runs long.

#include "platform/ui/WorkProgress.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QProgressDialog>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <stdexcept>

namespace tst_work_progress {

using namespace orb;

namespace {

// Generous: the waits below end as soon as their condition holds.
constexpr int patienceMs = 30000;

// Waits on the work's thread until `condition`, read on the window's thread, holds (a timer of
// the window's thread checks it): the window's loop must turn for it ever to hold.
bool waitForWindow(const std::function<bool()>& condition)
{
    QSemaphore held;
    QTimer* check = nullptr;
    QObject* window = QApplication::instance();
    QMetaObject::invokeMethod(
        window,
        [&] {
            check = new QTimer;
            QObject::connect(check, &QTimer::timeout, [&held, &condition, &check] {
                if (check->isActive() && condition()) {
                    check->stop();
                    held.release();
                }
            });
            check->start(5);
        },
        Qt::BlockingQueuedConnection);
    const bool holds = held.tryAcquire(1, patienceMs);
    QMetaObject::invokeMethod(window, [&check] { delete check; }, Qt::BlockingQueuedConnection);
    return holds;
}

} // namespace

class TestWorkProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workRunsWhileTheWindowTurns();
    void whatTheWorkThrowsIsThrownToTheCaller();
    void theDialogFollowsTheRowsDone();
    void workOfUnknownSizeShowsOnceItRunsLong();
};

// The work waits for the window's timers to run: it ends only because the loop turns.
void TestWorkProgress::workRunsWhileTheWindowTurns()
{
    QWidget window;
    window.show();
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(1);
    std::atomic<bool> sawTurns{false};
    std::atomic<bool> onOwnThread{false};
    WorkProgress progress(&window, QStringLiteral("测试"), 10);
    progress.runOffThread([&](const WorkProgress::Done& done) {
        onOwnThread = QThread::currentThread() != QApplication::instance()->thread();
        sawTurns = waitForWindow([&ticks] { return ticks >= 5; });
        done(10);
    });
    QVERIFY(onOwnThread);
    QVERIFY(sawTurns);
    QVERIFY(ticks >= 5);
}

void TestWorkProgress::whatTheWorkThrowsIsThrownToTheCaller()
{
    WorkProgress progress(nullptr, QStringLiteral("测试"), 10);
    QString caught;
    try {
        progress.runOffThread([](const WorkProgress::Done&) { throw std::runtime_error("坏了"); });
    } catch (const std::runtime_error& e) {
        caught = QString::fromUtf8(e.what());
    }
    QCOMPARE(caught, QStringLiteral("坏了"));
}

// A long piece of work: its dialog shows the rows the work reports from its own thread.
void TestWorkProgress::theDialogFollowsTheRowsDone()
{
    QWidget window;
    window.show();
    const qint64 total = WorkProgress::defaultShownFrom * 2;
    WorkProgress progress(&window, QStringLiteral("测试"), total);
    QProgressDialog* dialog = progress.dialog();
    QVERIFY(dialog);
    std::atomic<bool> shown{false};
    progress.runOffThread([&](const WorkProgress::Done& done) {
        done(total / 2);
        shown = waitForWindow([&] {
            return dialog->isVisible() && dialog->labelText() == WorkProgress::doneText(total / 2, total)
                && dialog->value() == 500;
        });
        done(total);
    });
    QVERIFY(shown);
    QCOMPARE(dialog->labelText(), WorkProgress::doneText(total, total));

    // Rows done on the window's thread, the rest of the work off it reporting none (a
    // workbook's closing): the dialog keeps the rows done.
    WorkProgress closing(&window, QStringLiteral("测试"), total);
    closing.step(total);
    closing.runOffThread([](const WorkProgress::Done&) {});
    QCOMPARE(closing.dialog()->labelText(), WorkProgress::doneText(total, total));
    QCOMPARE(closing.dialog()->value(), closing.dialog()->maximum());
}

void TestWorkProgress::workOfUnknownSizeShowsOnceItRunsLong()
{
    QWidget window;
    window.show();
    WorkProgress progress(&window, QStringLiteral("数据备份"), QStringLiteral("正在备份数据......"));
    QCOMPARE(progress.dialog(), nullptr); // a step that ends at once shows nothing
    std::atomic<bool> shown{false};
    progress.runOffThread([&](const WorkProgress::Done&) {
        shown = waitForWindow([&] {
            QProgressDialog* dialog = progress.dialog();
            return dialog && dialog->isVisible() && dialog->labelText() == QStringLiteral("正在备份数据......")
                && dialog->windowTitle() == QStringLiteral("数据备份");
        });
    });
    QVERIFY(shown);
}

ORB_TEST(TestWorkProgress)
} // namespace tst_work_progress
#include "tst_work_progress.moc"
