#include "exchange/import/ImportProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>

namespace orb {

namespace {

const QString busyText = QStringLiteral("正在导入数据......");

// How often the noted count is shown.
constexpr int shownEveryMs = 100;

// Without a cancel button, and neither Esc nor the window's close ends it: the import cannot be
// broken off half-way, and the dialog holds the window back until it is done.
class ImportProgressDialog : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;

protected:
    void reject() override {}
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

ImportProgress::ImportProgress(QWidget* window, QWidget* panel, QProgressBar* bar)
    : caption_(window, window->windowTitle() + QStringLiteral("----") + busyText)
    , panel_(panel)
    , bar_(bar)
    , dialog_(std::make_unique<ImportProgressDialog>(window))
    , timer_(std::make_unique<QTimer>())
{
    dialog_->setObjectName(QStringLiteral("ImportProgressDialog"));
    dialog_->setWindowTitle(busyText);
    dialog_->setLabelText(busyText);
    dialog_->setCancelButton(nullptr);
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
    QCoreApplication::processEvents();
}

ImportProgress::~ImportProgress()
{
    timer_->stop();
    dialog_->hide();
    if (panel_)
        panel_->hide();
    if (bar_)
        bar_->setValue(0);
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
    return QStringLiteral("已处理 %1 / %2 行").arg(count.written).arg(count.rows);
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
    permille_.store(count.permille, std::memory_order_relaxed);
    stage_.store(count.stage, std::memory_order_release);
}

void ImportProgress::showNoted()
{
    ImportCount count;
    count.stage = stage_.load(std::memory_order_acquire);
    count.rows = rows_.load(std::memory_order_relaxed);
    count.written = written_.load(std::memory_order_relaxed);
    count.permille = permille_.load(std::memory_order_relaxed);
    show(count);
}

void ImportProgress::show(const ImportCount& count)
{
    const int value = barValue(count);
    // The tab's bar first: the dialog's setValue turns the event loop, which paints the window,
    // and the two bars show one figure.
    if (bar_)
        bar_->setValue(value);
    dialog_->setLabelText(countText(count));
    dialog_->setValue(value);
}

} // namespace orb
