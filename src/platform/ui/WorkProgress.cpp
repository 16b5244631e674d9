#include "platform/ui/WorkProgress.h"

#include "platform/ui/OffWindowThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <climits>

namespace orb {

namespace {

// A QProgressDialog counts in int; long totals are shown in steps of a thousandth.
int workProgressUnits(qint64 done, qint64 total)
{
    if (total <= 0)
        return 0;
    return int(done * 1000 / total);
}

std::unique_ptr<QProgressDialog> workProgressDialog(QWidget* parent, const QString& title)
{
    auto dialog = std::make_unique<QProgressDialog>(parent);
    dialog->setObjectName(QStringLiteral("WorkProgressDialog"));
    dialog->setWindowTitle(title);
    dialog->setCancelButton(nullptr);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // Shown when this class says so, never by the dialog's own timer.
    dialog->setMinimumDuration(INT_MAX);
    return dialog;
}

} // namespace

WorkProgress::WorkProgress(QWidget* parent, const QString& title, qint64 total, qint64 shownFrom)
    : total_(total)
{
    running_.start();
    if (total < shownFrom)
        return;
    dialog_ = workProgressDialog(parent, title);
    dialog_->setRange(0, 1000);
    show(0);
    dialog_->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceShown_.start();
}

WorkProgress::WorkProgress(QWidget* parent, const QString& title, const QString& label)
    : sized_(false)
    , parent_(parent)
    , title_(title)
    , label_(label)
{
    // The dialog is made once it is due: most such work ends well before.
    running_.start();
    sinceShown_.start();
}

WorkProgress::~WorkProgress()
{
    if (dialog_)
        dialog_->hide();
}

QProgressDialog* WorkProgress::dialog() const
{
    return dialog_.get();
}

QString WorkProgress::doneText(qint64 done, qint64 total)
{
    return QStringLiteral("已处理 %1 / %2 行").arg(done).arg(total);
}

void WorkProgress::setLabel(const QString& label)
{
    if (sized_)
        return;
    label_ = label;
    if (dialog_)
        dialog_->setLabelText(label);
}

void WorkProgress::show(qint64 done)
{
    if (!sized_) {
        if (!dialog_ && running_.elapsed() >= unknownShownAfterMs) {
            dialog_ = workProgressDialog(parent_, title_);
            dialog_->setRange(0, 0); // a moving bar
            dialog_->setLabelText(label_);
            dialog_->show();
        }
        return;
    }
    done_ = done;
    dialog_->setLabelText(doneText(done, total_));
    dialog_->setValue(workProgressUnits(done, total_));
}

void WorkProgress::turn(qint64 done)
{
    show(done);
    // Paints and timers only: what the user clicks meanwhile waits until the work is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceShown_.restart();
}

void WorkProgress::step(qint64 done)
{
    if ((sized_ && !dialog_) || ((!sized_ || done < total_) && sinceShown_.elapsed() < repaintMs))
        return;
    turn(done);
}

void WorkProgress::runOffThread(const std::function<void(const Done& done)>& work)
{
    std::atomic<qint64> done{done_};
    QTimer repaint;
    repaint.setInterval(int(repaintMs));
    QObject::connect(&repaint, &QTimer::timeout, &repaint, [this, &done] {
        if (dialog_ || !sized_)
            show(done.load(std::memory_order_relaxed));
    });
    repaint.start();
    runOffWindowThread(
        [&] { work([&done](qint64 rows) { done.store(rows, std::memory_order_relaxed); }); },
        QEventLoop::ExcludeUserInputEvents);
    repaint.stop();
    // The dialog comes to the end the work reported, painted, as step() brings it there.
    if (dialog_ && sized_)
        turn(done.load());
}

} // namespace orb
