#include "harvester/process/TfrmProcess.h"

#include "harvester/pages/PageSource.h"
#include "harvester/pages/WebPageSource.h"
#include "harvester/process/TaskFolder.h"
#include "harvester/process/UrlList.h"
#include "harvester/process/UrlListBuilder.h"
#include "harvester/tasks/HarvesterMessages.h"
#include "harvester/tasks/TfrmMain.h"
#include "platform/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace orb {

QString TfrmProcess::captionFor(const QString& taskName)
{
    return QStringLiteral("执行任务 - ") + taskName;
}

QString TfrmProcess::idleStatus()
{
    return QStringLiteral(" 就绪 ");
}

QString TfrmProcess::allListedMessage()
{
    return QStringLiteral("已经生成了所有列表。要重新处理，请修改任务参数。");
}

QString TfrmProcess::unopenedPagesMessage(const QStringList& addresses)
{
    return QStringLiteral("以下网页未能打开：\n") + addresses.join(QLatin1Char('\n'));
}

TfrmProcess::TfrmProcess(Database& db, HarvesterSettings& settings, Dataset& tasks,
                         PageSource* pages, QWidget* parent)
    : QDialog(parent)
    , db_(db)
    , settings_(settings)
    , tasks_(tasks)
{
    wbGet = pages;
    wbGet->setParent(this);
    builder_ = new UrlListBuilder(*wbGet, this);
    buildLayout();

    connect(btnCreateLst, &QPushButton::clicked, this, [this] { btnCreateLstClick(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(builder_, &UrlListBuilder::statusChanged, this, &TfrmProcess::showStatus);
    connect(builder_, &UrlListBuilder::finished, this, [this] { listBuilt(); });

    FormCreate();
}

TfrmProcess::~TfrmProcess()
{
    // No page callback may reach a window on its way out.
    builder_->disconnect(this);
    wbGet->stop();
}

TaskValues TfrmProcess::task() const
{
    return taskValuesOf(tasks_);
}

QString TfrmProcess::taskFolder() const
{
    return orb::taskFolder(workRoot_, task().TaskName);
}

QString TfrmProcess::statusText() const
{
    return StatusBar1->currentMessage();
}

bool TfrmProcess::isBuildingList() const
{
    return builder_->isRunning();
}

void TfrmProcess::showStatus(const QString& text)
{
    StatusBar1->showMessage(text);
}

void TfrmProcess::FormCreate()
{
    wbGet->load(QStringLiteral("about:blank"));
    PageControl1->setCurrentIndex(0);
    // The gauge sits at the status bar's right end.
    StatusBar1->addPermanentWidget(gHint);
    StatusBar1->setContentsMargins(0, 0, 3, 0);
    workRoot_ = orb::workRoot(settings_);
    showStatus(idleStatus());
}

void TfrmProcess::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    if (visible && !shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmProcess::FormShow()
{
    try {
        LoadUrlList();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmProcess::showList(const QStringList& lines)
{
    ListBox1->clear();
    ListBox1->addItems(lines);
    ListBox1->setCurrentRow(int(lines.size()) - 1);
}

void TfrmProcess::setGauge(int maximum, int position)
{
    // A range of 0 to 0 would make the gauge a busy indicator.
    gHint->setRange(0, std::max(maximum, 1));
    gHint->setValue(std::clamp(position, 0, gHint->maximum()));
}

bool TfrmProcess::LoadUrlList()
{
    const std::optional<QStringList> lines = orb::loadUrlList(taskFolder());
    if (!lines)
        return false;
    showList(*lines);
    setGauge(int(lines->size()) - 1, task().SaveCurrent);
    return true;
}

bool TfrmProcess::postTaskCounter(const QString& field, int value)
{
    tasks_.setField(field, value);
    if (tasks_.post())
        return true;
    tasks_.cancel();
    return false;
}

void TfrmProcess::btnCreateLstClick()
{
    if (builder_->isRunning()) {
        builder_->stop();
        return;
    }
    try {
        const TaskValues values = task();
        if (!UrlListBuilder::hasPagesLeft(values)) {
            MessageBox::information(this, allListedMessage(), hintCaption());
            return;
        }
        btnSaveHtml->setEnabled(false);
        btnCreateLst->setText(QStringLiteral("停止"));
        builder_->start(values, taskFolder(), [this](int resCurrent) {
            return postTaskCounter(QStringLiteral("ResCurrent"), resCurrent);
        });
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmProcess::listBuilt()
{
    btnCreateLst->setText(QStringLiteral("生成列表"));
    btnSaveHtml->setEnabled(true);
    showStatus(idleStatus());
    if (closing_)
        return;
    try {
        LoadUrlList();
        if (const std::exception_ptr error = builder_->error())
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    if (!builder_->failedPages().isEmpty())
        MessageBox::information(this, unopenedPagesMessage(builder_->failedPages()),
                                hintCaption());
}

void TfrmProcess::Button6Click()
{
    try {
        QStringList lines;
        for (int i = 0; i < ListBox1->count(); ++i)
            lines.append(ListBox1->item(i)->text());
        lines = replaceInLines(lines, Edit1->text().trimmed(), Edit2->text().trimmed());
        showList(lines);
        writeUrlList(taskFolder(), lines);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmProcess::Button1Click()
{
    Shell::openLocalFolder(taskFolder());
}

void TfrmProcess::Button2Click()
{
    close();
}

void TfrmProcess::done(int result)
{
    closing_ = true;
    builder_->stop();
    QDialog::done(result);
    closing_ = false;
}

void installRunWindow(TfrmMain& main, PageSourceFactory pages)
{
    main.setTaskRunner([pages](TfrmMain& owner) {
        PageSource* source = pages ? pages() : new WebPageSource;
        TfrmProcess window(owner.database(), owner.settings(), owner.tasks(), source, &owner);
        window.setWindowTitle(
            TfrmProcess::captionFor(owner.tasks().field(QStringLiteral("TaskName")).toString()));
        window.exec();
    });
}

} // namespace orb
