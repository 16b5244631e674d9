/*
 * Connects the buttons to two page steps that share one browser, and keeps list, gauge and task
 * row in line with them. A click checks that work is left, switches the buttons and starts the
 * step with a callback that posts its counter; the step's finished signal leads through
 * stepEnded() to the messages. The stored list file is the common ground: it is reloaded before
 * saving and after building. closing_ mutes the end handlers while done() stops whatever still
 * runs.
 */
#include "harvester/process/TfrmProcess.h"

#include "harvester/extract/ExtractionRun.h"
#include "harvester/extract/TfrmTest.h"
#include "harvester/pages/PageSource.h"
#include "harvester/pages/WebPageSource.h"
#include "harvester/process/TaskFolder.h"
#include "harvester/process/TfrmLogin.h"
#include "harvester/process/UrlList.h"
#include "harvester/process/UrlListBuilder.h"
#include "harvester/tasks/GridLayout.h"
#include "harvester/tasks/HarvesterMessages.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "harvester/tasks/TfrmMain.h"
#include "platform/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QEvent>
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

QString TfrmProcess::noListMessage()
{
    return QStringLiteral("列表文件没有找到，请先生成列表。");
}

QString TfrmProcess::allSavedMessage()
{
    return QStringLiteral("已经保存了所有网页。要重新处理，请修改任务参数。");
}

QString TfrmProcess::unsavedPagesMessage(const QList<PageSaver::UnsavedPage>& pages)
{
    QString text = QStringLiteral("以下网页未能打开，没有保存：");
    for (const PageSaver::UnsavedPage& page : pages)
        text += QLatin1Char('\n') + QString::number(page.number) + QStringLiteral("  ")
              + page.address;
    return text;
}

TfrmProcess::TfrmProcess(Database& db, HarvesterSettings& settings, Dataset& tasks,
                         PageSource* pages, QWidget* parent)
    : QDialog(parent)
    , db_(db)
    , settings_(settings)
    , tasks_(tasks)
{
    // Must not be null: it is dereferenced here and handed to both steps by reference.
    wbGet = pages;
    wbGet->setParent(this);
    builder_ = new UrlListBuilder(*wbGet, this);
    saver_ = new PageSaver(*wbGet, this);
    buildLayout();

    connect(btnCreateLst, &QPushButton::clicked, this, [this] { btnCreateLstClick(); });
    connect(btnSaveHtml, &QPushButton::clicked, this, [this] { btnSaveHtmlClick(); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(builder_, &UrlListBuilder::statusChanged, this, &TfrmProcess::showStatus);
    connect(builder_, &UrlListBuilder::finished, this, [this] { listBuilt(); });
    connect(saver_, &PageSaver::statusChanged, this, &TfrmProcess::showStatus);
    // Page numbers go to the gauge unscaled, since LoadUrlList() has set its maximum to the number
    // of addresses.
    connect(saver_, &PageSaver::progressed, gHint, &QProgressBar::setValue);
    connect(saver_, &PageSaver::finished, this, [this] { pagesSaved(); });
    connectFieldTab();
    if (QWidget* main = mainWindow())
        main->installEventFilter(this);

    // Comes last because it uses the controls made by buildLayout() and the browser.
    FormCreate();
}

TfrmProcess::~TfrmProcess()
{
    // No page callback may reach a window on its way out.
    builder_->disconnect(this);
    // The steps are children of this window and are deleted only by the QObject base, after this
    // body and after the window's own members are gone.
    saver_->disconnect(this);
    extraction_->disconnect(this);
    wbGet->stop();
    if (QWidget* main = mainWindow())
        main->removeEventFilter(this);
}

TaskValues TfrmProcess::task() const
{
    // Read from the dataset's current row on each call, so a counter just posted is seen at once.
    // The row has to stay current while the window is open.
    return taskValuesOf(tasks_);
}

QString TfrmProcess::taskFolder() const
{
    // Qualified because this member hides the free function of the same name.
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

bool TfrmProcess::isSavingPages() const
{
    return saver_->isRunning();
}

void TfrmProcess::showStatus(const QString& text)
{
    StatusBar1->showMessage(text);
}

void TfrmProcess::FormCreate()
{
    // A field list that fails to open is reported, and the rest of the window is still set up.
    try {
        openFieldList();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    wbGet->load(QStringLiteral("about:blank"));
    PageControl1->setCurrentIndex(0);
    // The gauge sits at the status bar's right end.
    StatusBar1->addPermanentWidget(gHint);
    StatusBar1->setContentsMargins(0, 0, 3, 0);
    // taskFolder() depends on this, so it is set before FormShow() looks for the list. It is then
    // kept for the life of the window, even if the settings change.
    workRoot_ = orb::workRoot(settings_);
    showStatus(idleStatus());
    cbTest->setChecked(true);
}

void TfrmProcess::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // Qt calls this for hiding and for each later showing too; shown_ lets FormShow() run for the
    // first showing only. The base call comes first, so an error box appears over a visible
    // window.
    if (visible && !shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmProcess::FormShow()
{
    try {
        LoadUrlList();
        separator_ = settings_.separator();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmProcess::showList(const QStringList& lines)
{
    ListBox1->clear();
    ListBox1->addItems(lines);
    // Selects the last line, the summary, which also scrolls it into view. An empty list gives -1,
    // meaning no current row.
    ListBox1->setCurrentRow(int(lines.size()) - 1);
}

QStringList TfrmProcess::listLines() const
{
    QStringList lines;
    for (int i = 0; i < ListBox1->count(); ++i)
        lines.append(ListBox1->item(i)->text());
    return lines;
}

void TfrmProcess::setGauge(int maximum, int position)
{
    // A range of 0 to 0 would make the gauge a busy indicator.
    gHint->setRange(0, std::max(maximum, 1));
    // A list of only the summary gives maximum 0, so the range becomes 0 to 1 and a stored counter
    // of 3 shows as 1.
    gHint->setValue(std::clamp(position, 0, gHint->maximum()));
}

bool TfrmProcess::LoadUrlList()
{
    const std::optional<QStringList> lines = orb::loadUrlList(taskFolder());
    if (!lines)
        return false;
    showList(*lines);
    // The summary is not a page: 6 lines with a SaveCurrent of 2 show as 2 of 5.
    setGauge(int(lines->size()) - 1, task().SaveCurrent);
    return true;
}

bool TfrmProcess::postTaskCounter(const QString& field, int value)
{
    tasks_.setField(field, value);
    if (tasks_.post())
        return true;
    // Gives up the refused edit. The false returned below makes PageSaver::counted() end its run.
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
        // Tested before the buttons are switched, because only the end of a step switches them
        // back.
        if (!UrlListBuilder::hasPagesLeft(values)) {
            MessageBox::information(this, allListedMessage(), hintCaption());
            return;
        }
        showStepRunning(btnCreateLst);
        builder_->start(values, taskFolder(), [this](int resCurrent) {
            return postTaskCounter(QStringLiteral("ResCurrent"), resCurrent);
        });
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmProcess::showStepRunning(QPushButton* button)
{
    button->setText(QStringLiteral("停止"));
    (button == btnCreateLst ? btnSaveHtml : btnCreateLst)->setEnabled(false);
}

bool TfrmProcess::stepEnded(QPushButton* button, const QString& caption)
{
    button->setText(caption);
    (button == btnCreateLst ? btnSaveHtml : btnCreateLst)->setEnabled(true);
    showStatus(idleStatus());
    // The buttons and status are reset even while closing; only windows and messages are held
    // back.
    if (closing_)
        return false;
    restoreWindows();
    return true;
}

void TfrmProcess::listBuilt()
{
    if (!stepEnded(btnCreateLst, QStringLiteral("生成列表")))
        return;
    try {
        // Runs before the error is rethrown, so a build that ended early still shows the list
        // stored so far.
        LoadUrlList();
        if (const std::exception_ptr error = builder_->error())
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    // Outside the try block, so pages that failed are named even after an error was reported.
    if (!builder_->failedPages().isEmpty())
        MessageBox::information(this, unopenedPagesMessage(builder_->failedPages()),
                                hintCaption());
}

void TfrmProcess::btnSaveHtmlClick()
{
    if (saver_->isRunning()) {
        // finished() is emitted inside this call, so pagesSaved() has already reset the buttons
        // when it returns.
        saver_->stop();
        return;
    }
    try {
        // Reloads the file first, so the pages fetched are those of the stored list and not of
        // whatever ListBox1 held.
        if (!LoadUrlList()) {
            MessageBox::information(this, noListMessage(), hintCaption());
            return;
        }
        const QStringList lines = listLines();
        const int saveCurrent = task().SaveCurrent;
        if (!PageSaver::hasPagesLeft(int(lines.size()), saveCurrent)) {
            MessageBox::information(this, allSavedMessage(), hintCaption());
            return;
        }
        // Has to precede start(): a run that fails on its first page ends inside that call, and
        // the button would then be left reading "停止".
        showStepRunning(btnSaveHtml);
        saver_->start(lines, saveCurrent, taskFolder(), [this](int saved) {
            return postTaskCounter(QStringLiteral("SaveCurrent"), saved);
        });
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmProcess::pagesSaved()
{
    if (!stepEnded(btnSaveHtml, QStringLiteral("保存网页")))
        return;
    try {
        if (const std::exception_ptr error = saver_->error())
            std::rethrow_exception(error);
    } catch (const PageFileError& e) {
        // This refusal is shown with its own text and caption; other exceptions go through
        // reportError().
        MessageBox::error(this, e.message(), errorCaption());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    if (!saver_->unsavedPages().isEmpty())
        MessageBox::information(this, unsavedPagesMessage(saver_->unsavedPages()), hintCaption());
}

QWidget* TfrmProcess::mainWindow() const
{
    // window() climbs to the top-level window, as the parent may be a widget inside it. Callers
    // must expect null when there is no parent.
    return parentWidget() ? parentWidget()->window() : nullptr;
}

void TfrmProcess::restoreWindows()
{
    for (QWidget* window : {mainWindow(), static_cast<QWidget*>(this)}) {
        // Restoring the main window can already bring this one back through eventFilter(); the
        // test then leaves it alone.
        if (window && window->isMinimized())
            window->showNormal();
    }
}

void TfrmProcess::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Maximising and restoring raise the same event, so the state itself is tested as well.
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    if (QWidget* main = mainWindow(); main && !main->isMinimized())
        main->showMinimized();
}

bool TfrmProcess::eventFilter(QObject* watched, QEvent* event)
{
    // The main window shown again brings this window back with it: it would wait, minimised,
    // behind a main window that takes no input.
    if (watched == mainWindow() && event->type() == QEvent::WindowStateChange
        && !mainWindow()->isMinimized() && isVisible() && isMinimized())
        showNormal();
    return QDialog::eventFilter(watched, event);
}

void TfrmProcess::Button6Click()
{
    try {
        const QStringList lines
            = replaceInLines(listLines(), Edit1->text().trimmed(), Edit2->text().trimmed());
        showList(lines);
        // Stored at once, because btnSaveHtmlClick() reads the list from the file and would
        // otherwise fetch the old addresses.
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
    // QDialog turns a close into reject() and so into done(), which gives this button and the
    // title bar the same shutdown.
    close();
}

void TfrmProcess::done(int result)
{
    // Set before the stops: they emit finished() synchronously, and the end handlers would
    // otherwise open message boxes over a closing window.
    closing_ = true;
    builder_->stop();
    saver_->stop();
    extraction_->stop();
    // The test views belong to this window.
    for (TfrmTest* view : findChildren<TfrmTest*>(Qt::FindDirectChildrenOnly))
        view->close();
    // A layout that cannot be saved is reported but does not keep the window open.
    try {
        saveGridLayout(settings_, fieldGridSection(), *dbGrid1);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    QDialog::done(result);
    // The dialog is hidden, not destroyed, so the flag is cleared in case it is shown again.
    closing_ = false;
}

void installRunWindow(TfrmMain& main, PageSourceFactory pages)
{
    // The factory is captured by value because the runner is called after this function has
    // returned.
    main.setTaskRunner([pages](TfrmMain& owner) {
        const QString login = owner.tasks().field(QStringLiteral("LoginAddr")).toString().trimmed();
        if (!login.isEmpty()) {
            TfrmLogin window(&owner);
            window.navigate(login);
            // Blocks until the login window is closed. Its result is not looked at, so the run
            // window follows either way.
            window.exec();
        }
        // Ownership passes to the run window, which makes the source its child; both go when the
        // runner returns.
        PageSource* source = pages ? pages() : new WebPageSource;
        TfrmProcess window(owner.database(), owner.settings(), owner.tasks(), source, &owner);
        window.setWindowTitle(
            TfrmProcess::captionFor(owner.tasks().field(QStringLiteral("TaskName")).toString()));
        window.exec();
    });
}

} // namespace orb
