#include "platform/ui/WorkProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace orb {

namespace {

// How often the dialog and the windows are brought up to date: four times a second, often
// enough to see it move, seldom enough that repainting the windows costs the work little.
constexpr qint64 workProgressRepaintMs = 250;

// A QProgressDialog counts in int; long totals are shown in steps of a thousandth.
int workProgressUnits(qint64 done, qint64 total)
{
    if (total <= 0)
        return 0;
    return int(done * 1000 / total);
}

} // namespace

WorkProgress::WorkProgress(QWidget* parent, const QString& title, qint64 total, qint64 shownFrom)
    : total_(total)
{
    if (total < shownFrom)
        return;
    dialog_ = std::make_unique<QProgressDialog>(parent);
    dialog_->setObjectName(QStringLiteral("WorkProgressDialog"));
    dialog_->setWindowTitle(title);
    dialog_->setCancelButton(nullptr);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    dialog_->setRange(0, 1000);
    show(0);
    dialog_->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceShown_.start();
}

WorkProgress::~WorkProgress()
{
    if (dialog_)
        dialog_->hide();
}

QString WorkProgress::doneText(qint64 done, qint64 total)
{
    return QStringLiteral("已处理 %1 / %2 行").arg(done).arg(total);
}

void WorkProgress::show(qint64 done)
{
    dialog_->setLabelText(doneText(done, total_));
    dialog_->setValue(workProgressUnits(done, total_));
}

void WorkProgress::step(qint64 done)
{
    if (!dialog_ || (done < total_ && sinceShown_.elapsed() < workProgressRepaintMs))
        return;
    show(done);
    // Paints and timers only: what the user clicks meanwhile waits until the work is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceShown_.restart();
}

} // namespace orb
