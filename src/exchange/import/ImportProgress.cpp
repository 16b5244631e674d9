#include "exchange/import/ImportProgress.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QProgressDialog>

namespace orb {

namespace {

const QString busyText = QStringLiteral("正在导入数据......");

} // namespace

ImportProgress::ImportProgress(QWidget* window, QWidget* panel, QProgressBar* bar)
    : caption_(window, window->windowTitle() + QStringLiteral("----") + busyText)
    , panel_(panel)
    , bar_(bar)
    , dialog_(std::make_unique<QProgressDialog>(window))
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
    QCoreApplication::processEvents();
}

ImportProgress::~ImportProgress()
{
    dialog_->hide();
    if (panel_)
        panel_->hide();
    if (bar_)
        bar_->setValue(0);
}

int ImportProgress::percent(int row, int rows)
{
    if (rows <= 0)
        return 0;
    return int((qint64(row) * 100 + rows - 1) / rows);
}

void ImportProgress::show(int row, int rows)
{
    const int value = percent(row, rows);
    if (value == shownPercent_)
        return;
    shownPercent_ = value;
    if (rows > 0)
        dialog_->setLabelText(QStringLiteral("已处理 %1 / %2 行").arg(row).arg(rows));
    dialog_->setValue(value);
    if (bar_)
        bar_->setValue(value);
    QCoreApplication::processEvents();
}

} // namespace orb
