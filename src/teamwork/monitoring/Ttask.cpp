/*
 * Runs the today's-tasks dialog, which shows a rep what is due and what he has done, and leads on
 * to the module where the work is carried out. The constructor ties the four grids to datasets of
 * the data module, and each showing reloads those datasets and the count labels through load. A
 * task button queries its list into the dataset of the target module, brings up that module's
 * panel and closes the dialog. Panels, tabs and grids are looked up by object name, so renaming
 * one elsewhere breaks the link without a compile error.
 */
#include "teamwork/monitoring/Ttask.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ErrorReport.h"
#include "prospects/leads/LeadPlatform.h"
#include "teamwork/monitoring/MyOffice.h"
#include "teamwork/monitoring/TodayTasks.h"

#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>

namespace orb {

namespace {

// A page control of a module panel, found by name; chosen without running its change handler.
void taskSelectTab(QWidget* panel, const char* control, int index)
{
    // A missing panel or control is passed over quietly, here and in taskBindGrid, so callers need
    // not test for it.
    if (!panel)
        return;
    if (auto* tabs = panel->findChild<QTabWidget*>(QLatin1String(control))) {
        // Silences only the tab widget's own signals until the end of the block; the visible page
        // still changes.
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(index);
    }
}

void taskBindGrid(QWidget* panel, const char* grid, Dataset& list)
{
    if (!panel)
        return;
    if (auto* view = panel->findChild<DataGrid*>(QLatin1String(grid)))
        view->setDataModel(&list);
}

} // namespace

Ttask::Ttask(Tmain& main, AppContext& context, QWidget* parent)
    : QDialog(parent), main_(main), context_(context)
{
    // Creates the grids, so it has to run before they are bound below.
    buildForm();
    TDataModule1& dm = context_.dataModule1();
    // Binding once is enough: load reopens these same dataset objects and never replaces them.
    waitOpportunityGrid->setDataModel(&dm.waitopportunity());
    waitCustomerGrid->setDataModel(&dm.waitcustomer());
    waitMaterialGrid->setDataModel(&dm.waitmaterial());
    waitMywarnGrid->setDataModel(&dm.waitmywarn());
}

Ttask::~Ttask() = default;

void Ttask::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Ttask::FormShow()
{
    // Caught here because FormShow is called from an event handler, and exceptions must not pass
    // through Qt's event loop.
    try {
        load();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Ttask::load()
{
    Database* db = context_.database();
    if (!db)
        return;
    // Rep, day and time are read once and used for both lists and counts, so a reminder falling
    // due during loading cannot be in the grid but not in its number.
    const QString rep = context_.session().currentRep();
    const QDate today = Clock::today();
    const QTime now = Clock::now().time();
    TDataModule1& dm = context_.dataModule1();
    const auto openList = [](Dataset& list, const BoundSql& sql) { list.open(sql.sql, sql.params); };
    openList(dm.waitopportunity(), TodayTasks::waitOpportunity(db->dialect(), rep, today));
    openList(dm.waitcustomer(), TodayTasks::waitCustomer(db->dialect(), rep, today));
    openList(dm.waitmaterial(), TodayTasks::waitMaterial(db->dialect(), rep));
    openList(dm.waitmywarn(), TodayTasks::waitMywarn(rep, today, now));
    const TodayTaskCounts c = TodayTasks::compute(*db, rep, today, now);
    waitOpportunityCount->setText(QString::number(c.opportunities));
    waitCustomerCount->setText(QString::number(c.customers));
    waitMaterialCount->setText(QString::number(c.material));
    waitMywarnCount->setText(QString::number(c.reminders));
    // Entry i goes to label i, so the order here must match the order of the labels in doneCounts.
    const std::array<int, doneCount> done{c.orders, c.newOpportunities, c.newCustomers,
                                          c.developedLeads, c.collectedMaterial, c.sources,
                                          c.contactedCustomers, c.contactRecords};
    for (int i = 0; i < doneCount; ++i)
        doneCounts[i]->setText(QString::number(done[i]));
}

// A console opened on its due list in the personal view, on its first tab.
void Ttask::openConsole(Dataset& due, const BoundSql& list, Dataset& rows, const char* panelName,
                        const char* grid, const char* tabs)
{
    try {
        // Tests the list loaded when the dialog was shown. If it is empty, no console is opened,
        // but the dialog still closes.
        if (due.count() > 0) {
            rows.open(list.sql, list.params);
            main_.setViewScope(QStringLiteral("1"));
            QWidget* panel = main_.modulePanel(QLatin1String(panelName));
            taskBindGrid(panel, grid, rows);
            main_.showPanel(panel);
            taskSelectTab(panel, tabs, 0);
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    // Stands outside the try block, so the dialog also closes after an error has been reported.
    accept();
}

void Ttask::opportunitiesClick()
{
    TDataModule1& dm = context_.dataModule1();
    // The due list only decides whether to go on; the console gets its own query, with the day
    // read again at the click.
    openConsole(dm.waitopportunity(),
                TodayTasks::opportunityConsoleList(context_.session().currentRep(), Clock::today()),
                dm.ADOQuery4(), "ScrollBox13", "DBGridEh7", "PageControl13");
}

void Ttask::customersClick()
{
    TDataModule1& dm = context_.dataModule1();
    openConsole(dm.waitcustomer(),
                TodayTasks::customerConsoleList(context_.session().currentRep(), Clock::today()),
                dm.ADOQuery2(), "ScrollBox7", "DBGridEh9", "PageControl4");
}

void Ttask::materialClick()
{
    // Does not go through openConsole, because this panel needs its grid built first and has two
    // tab controls to set.
    try {
        if (context_.dataModule1().waitmaterial().count() > 0) {
            QWidget* panel = main_.modulePanel(QStringLiteral("ScrollBox4"));
            // The grid is prepared before taskBindGrid looks for it by name, since that call does
            // nothing when it finds no grid.
            auto* platform = panel ? panel->findChild<LeadPlatform*>() : nullptr;
            if (platform)
                platform->buildGridOnce();
            const BoundSql list = TodayTasks::ownMaterialList(context_.session().currentRep());
            Dataset& rows = context_.dataModule1().ADOQuery32();
            rows.open(list.sql, list.params);
            main_.setViewScope(QStringLiteral("1"));
            taskSelectTab(panel, "PageControl3", 0);
            taskSelectTab(panel, "PageControl23", 0);
            main_.showPanel(panel);
            taskBindGrid(panel, "DBGridEh8", rows);
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    accept();
}

void Ttask::remindersClick()
{
    try {
        // Queried anew with the time of the click, so reminders that have passed while the dialog
        // was open drop out. Unlike the other lists, it opens the panel even when there are no
        // rows.
        const BoundSql list = TodayTasks::waitMywarn(context_.session().currentRep(),
                                                     Clock::today(), Clock::now().time());
        context_.dataModule1().ADOQuery31().open(list.sql, list.params);
        // The reminder page of 我的设置, as far as it is built.
        QWidget* panel = main_.modulePanel(QStringLiteral("ScrollBox34"));
        if (auto* tabs = panel ? panel->findChild<QTabWidget*>(QStringLiteral("PageControl11"))
                               : nullptr) {
            for (int i = 0; i < tabs->count(); ++i) {
                // The page is found by its caption, not by a fixed index, and blanks around the
                // caption are ignored. If no page matches, the current tab stays.
                if (tabs->tabText(i).trimmed() == QStringLiteral("提醒管理")) {
                    const QSignalBlocker quiet(tabs);
                    tabs->setCurrentIndex(i);
                }
            }
        }
        main_.showPanel(panel);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    accept();
}

void Ttask::detailsClick()
{
    try {
        QWidget* panel = main_.modulePanel(QStringLiteral("ScrollBox22"));
        // The review opens only if the panel exists and contains a MyOffice; otherwise the click
        // just closes the dialog.
        if (auto* office = panel ? panel->findChild<MyOffice*>() : nullptr)
            office->showReview();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    accept();
}

void installTodayTasks(Tmain& main, AppContext& context)
{
    // The lambda keeps references, so main and context must outlive the connection. Each click
    // creates a new dialog on the stack; exec blocks until it closes, and it is destroyed right
    // after.
    main.connectStripPicture(QStringLiteral("Image_task"), &main, [&main, &context] {
        Ttask window(main, context, &main);
        window.exec();
    });
}

} // namespace orb
