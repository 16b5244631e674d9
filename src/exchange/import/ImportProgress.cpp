#include "exchange/import/ImportProgress.h"

#include "exchange/import/ImportTexts.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OffWindowThread.h"

#include <QChildEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace orb {

namespace {

const QString busyText = QStringLiteral("正在导入数据......");

// How often the noted count is shown.
constexpr int shownEveryMs = 100;

// Room left between the dialog and a message shown beside it.
constexpr int besideGap = 8;

// The dialog holds the window back until the import has ended: Esc and its × do what its 停止
// does (ask, then stop the import), and neither closes it by itself. A message it shows (the
// question whether to stop, a failure of the stop) comes below it, or above it where the screen
// ends, not over it: the count stays readable while the user answers.
class ImportProgressDialog : public QProgressDialog {
public:
    ImportProgressDialog(QWidget* parent, std::function<void()> askToStop)
        : QProgressDialog(parent)
        , askToStop_(std::move(askToStop))
    {
    }

protected:
    void reject() override { askToStop_(); }
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        askToStop_();
    }
    void childEvent(QChildEvent* event) override
    {
        QProgressDialog::childEvent(event);
        if (event->polished()) {
            if (auto* box = qobject_cast<QMessageBox*>(event->child()))
                box->installEventFilter(this);
        }
    }
    // Placed before its own show puts it in the middle of the dialog: a window placed already
    // keeps its place.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                placeBeside(box);
        }
        return QProgressDialog::eventFilter(watched, event);
    }

private:
    void placeBeside(QWidget* box) const
    {
        const QRect dialog = frameGeometry();
        const QSize size = box->sizeHint();
        const QRect screen = this->screen()->availableGeometry();
        QPoint at(dialog.center().x() - size.width() / 2, dialog.bottom() + besideGap);
        if (at.y() + size.height() > screen.bottom())
            at.setY(dialog.top() - besideGap - size.height());
        if (at.y() < screen.top())
            return;
        at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - size.width())));
        box->move(at);
    }

    std::function<void()> askToStop_;
};

} // namespace

ImportProgress::ImportProgress(QWidget* window, QWidget* panel, QProgressBar* bar, std::function<void()> stop,
                               std::function<bool()> waitsForServer, std::function<void()> giveUp)
    : caption_(window, window->windowTitle() + QStringLiteral("----") + busyText)
    , panel_(panel)
    , bar_(bar)
    , dialog_(std::make_unique<ImportProgressDialog>(window, [this] { askToStop(); }))
    , timer_(std::make_unique<QTimer>())
    , stop_(std::move(stop))
    , waitsForServer_(std::move(waitsForServer))
    , giveUp_(std::move(giveUp))
    , stopAgain_(std::make_unique<QTimer>())
{
    dialog_->setObjectName(QStringLiteral("ImportProgressDialog"));
    dialog_->setWindowTitle(busyText);
    dialog_->setLabelText(busyText);
    // A bar of its own, set straight: the dialog's setValue turns the event loop inside the
    // timer's call, and a question asked from there (停止 clicked meanwhile) would hold the timer,
    // and the count shown, until it is answered.
    dialogBar_ = new QProgressBar;
    dialog_->setBar(dialogBar_);
    stopButton_ = new QPushButton(QStringLiteral("停止"));
    stopButton_->setObjectName(QStringLiteral("ImportStopButton"));
    // Qt's own button goes first, and with it the Esc shortcut it came with: a second one beside
    // the new button's would leave Esc ambiguous, and dead.
    dialog_->setCancelButton(nullptr);
    dialog_->setCancelButton(stopButton_);
    // The button asks first: the dialog is not reset and hidden as a cancel would.
    QObject::disconnect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), nullptr);
    QObject::connect(dialog_.get(), &QProgressDialog::canceled, [this] { askToStop(); });
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(0);
    dialog_->setRange(0, 100);
    dialog_->setValue(0);
    dialog_->show();
    if (bar_) {
        bar_->setRange(0, 100);
        bar_->setValue(0);
    }
    if (panel_)
        panel_->show();
    timer_->setInterval(shownEveryMs);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { showNoted(); });
    timer_->start();
    stopAgain_->setSingleShot(true);
    stopAgain_->setTimerType(Qt::PreciseTimer);
    stopAgain_->setInterval(stopAgainAfter);
    QObject::connect(stopAgain_.get(), &QTimer::timeout, [this] {
        offeredAgain_ = true;
        stopButton_->setEnabled(true);
    });
    QCoreApplication::processEvents();
}

ImportProgress::~ImportProgress()
{
    timer_->stop();
    stopAgain_->stop();
    dialog_->hide();
    if (panel_)
        panel_->hide();
    if (bar_)
        bar_->setValue(0);
}

void ImportProgress::askToStop()
{
    // Stopping: asked again only once 停止 is offered again, and then once.
    const auto askable = [this] { return !stopped_ || (offeredAgain_ && !givenUp_); };
    if (!askable())
        return;
    try {
        // A user who asks to stop gets no more rows than he saw written: the import waits for
        // the answer between two parts, or in the copy or the check, holding no lock.
        const OffWindowWorkHeld held;
        const bool again = stopped_;
        if (!MessageBox::askYesNo(dialog_.get(), importStopQuestion()) || !askable() || stopped_ != again)
            return;
        stopButton_->setEnabled(false);
        if (again) {
            givenUp_ = true;
            giveUp_();
            return;
        }
        stopped_ = true;
        stop_();
        if (giveUp_)
            stopAgain_->start();
    } catch (const std::exception& e) {
        reportError(dialog_.get(), e);
    }
}

int ImportProgress::percent(qint64 row, qint64 rows)
{
    if (rows <= 0)
        return 0;
    // Rounded down: 100 % is all of it, not 99.5 % of it.
    return int(row * 100 / rows);
}

QString ImportProgress::countText(const ImportCount& count)
{
    switch (count.stage) {
    case ImportCount::Stage::Copying:
        return QStringLiteral("正在复制文件......");
    case ImportCount::Stage::Checking:
        return QStringLiteral("正在检查文件......");
    case ImportCount::Stage::Writing:
        break;
    }
    return QStringLiteral("已处理 %1 / %2 行，已写入 %3 行").arg(count.written).arg(count.rows).arg(count.committed);
}

QString ImportProgress::serverWaitText()
{
    return QStringLiteral("正在停止导入，等待数据库服务器......");
}

int ImportProgress::barValue(const ImportCount& count)
{
    if (count.stage != ImportCount::Stage::Writing)
        return percent(count.permille, 1000);
    return percent(count.written, count.rows);
}

void ImportProgress::note(const ImportCount& count)
{
    // The stage is kept last and read first: a count shown as written has its total.
    rows_.store(count.rows, std::memory_order_relaxed);
    written_.store(count.written, std::memory_order_relaxed);
    committed_.store(count.committed, std::memory_order_relaxed);
    permille_.store(count.permille, std::memory_order_relaxed);
    stage_.store(count.stage, std::memory_order_release);
}

void ImportProgress::showNoted()
{
    ImportCount count;
    count.stage = stage_.load(std::memory_order_acquire);
    count.rows = rows_.load(std::memory_order_relaxed);
    count.written = written_.load(std::memory_order_relaxed);
    count.committed = committed_.load(std::memory_order_relaxed);
    count.permille = permille_.load(std::memory_order_relaxed);
    show(count);
}

void ImportProgress::show(const ImportCount& count)
{
    const int value = barValue(count);
    if (bar_)
        bar_->setValue(value);
    QString text = countText(count);
    if (stopped_ && waitsForServer_ && waitsForServer_())
        text += QLatin1Char('\n') + serverWaitText();
    dialog_->setLabelText(text);
    dialogBar_->setValue(value);
}

} // namespace orb
