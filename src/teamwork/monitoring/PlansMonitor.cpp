/*
 * Lets a manager search the plans of the group's reps, edit the current one and delete selected
 * ones. query opens the search in the data module's ADOQuery12 and attaches the grid to it; from
 * then on each change of the current row refills the edit fields through showCurrentPlan. Saving
 * and deleting go through PlanService. Since the dataset does not belong to this panel, the code
 * checks that the grid is attached to it before using its current row or selection.
 */
#include "teamwork/monitoring/PlansMonitor.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/OptionalDateEdit.h"
#include "teamwork/monitoring/SharedListGrids.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace orb {

namespace {

const QString plansPanelName = QStringLiteral("ScrollBox99");

} // namespace

PlansMonitor::PlansMonitor(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("PlansMonitor"));
    buildForm();
    // The range is on, from the first of the month to today.
    const QDate today = Clock::today();
    CheckBox6->setChecked(true);
    DateTimePicker63->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker64->setDate(today);
    connectHandlers();
}

PlansMonitor::~PlansMonitor() = default;

QString PlansMonitor::savedText()
{
    return QStringLiteral("已保存最新的计划信息.");
}

Dataset& PlansMonitor::list() const
{
    return context_.dataModule1().ADOQuery12();
}

void PlansMonitor::connectHandlers()
{
    connect(SpeedButton41, &QToolButton::clicked, this, &PlansMonitor::SpeedButton41Click);
    connect(SpeedButton39, &QToolButton::clicked, this, &PlansMonitor::SpeedButton39Click);
    connect(SpeedButton40, &QToolButton::clicked, this, &PlansMonitor::SpeedButton40Click);
    // `this` is the context of the connection, so it ends with the panel although the dataset
    // lives on in the data module. The test ignores row changes that occur while this grid does
    // not show the dataset.
    connect(&list(), &Dataset::currentRowChanged, this, [this] {
        if (DBGridEh48->dataModel() == &list())
            showCurrentPlan();
    });
}

// Without a current row the fields are cleared, so no values of an earlier plan stay on screen. A
// rep who is not in the box gives index -1, which leaves no entry selected.
void PlansMonitor::showCurrentPlan()
{
    const Dataset& rows = list();
    const bool shown = DBGridEh48->dataModel() == &rows && rows.currentRow() >= 0;
    const QString rep = shown ? rows.field(QStringLiteral("xsdb")).toString().trimmed() : QString();
    {
        const QSignalBlocker quiet(DBEditEh6);
        DBEditEh6->setCurrentIndex(DBEditEh6->findText(rep));
    }
    DBDateTimeEditEh2->setDate(shown ? rows.field(QStringLiteral("setdate")).toDate() : QDate());
    DBMemo1->setPlainText(shown ? rows.field(QStringLiteral("morning")).toString() : QString());
    DBMemo3->setPlainText(shown ? rows.field(QStringLiteral("afternoon")).toString() : QString());
}

// `id` is the plan to select again after loading; 0 means none. Without a database the method
// returns and leaves the list and the fields as they are.
void PlansMonitor::query(qint64 id)
{
    Database* db = context_.database();
    if (!db)
        return;
    const GroupScope scope = GroupScope::ofRep(*db, context_.session().currentRep());
    {
        // The plan's rep can only become one of the group's reps.
        const QSignalBlocker quiet(DBEditEh6);
        DBEditEh6->clear();
        DBEditEh6->addItems(scope.reps(*db));
    }
    std::optional<PlanDateRange> dates;
    // With the box unchecked `dates` stays empty and the search covers plans of every date.
    if (CheckBox6->isChecked())
        dates = PlanDateRange{DateTimePicker63->date(), DateTimePicker64->date()};
    const BoundSql sql = PlanService::search(db->dialect(), scope, dates, ComboBox227->currentText(),
                                             Edit143->text());
    Dataset& rows = list();
    // Called before the rows are replaced; this grid is attached again only after the new result
    // is open.
    blankGridsOfList(main_, rows);
    rows.close();
    rows.open(sql.sql, sql.params);
    DBGridEh48->setDataModel(&rows);
    // The row is looked up by planID because a new date can move the plan in the list. It can also
    // drop out: a plan moved to next month is missing when the range ends today, and then no row
    // is selected here.
    if (id != 0 && rows.rowOf(QStringLiteral("planID"), id) >= 0)
        rows.setCurrentRow(rows.rowOf(QStringLiteral("planID"), id));
    // On the first search the grid gets its model only after open, so the handler above skips the
    // signals sent before that. This call fills the fields in any case, and clears them for an
    // empty result.
    showCurrentPlan();
}

void PlansMonitor::SpeedButton41Click()
{
    try {
        query();
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void PlansMonitor::SpeedButton39Click()
{
    try {
        Database* db = context_.database();
        const Dataset& rows = list();
        // An empty list has no plan to store.
        if (!db || DBGridEh48->dataModel() != &rows || rows.currentRow() < 0)
            return;
        // The id comes from the current row and the other values from the edit fields. The counts
        // keep their default 0, which is harmless only because saveTeam does not store them.
        PlanRecord plan;
        plan.id = rows.field(QStringLiteral("planID")).toLongLong();
        plan.setdate = DBDateTimeEditEh2->date();
        plan.rep = DBEditEh6->currentText();
        plan.morning = DBMemo1->toPlainText();
        plan.afternoon = DBMemo3->toPlainText();
        PlanService(*db).saveTeam(plan, GroupScope::ofRep(*db, context_.session().currentRep()));
        // Reloads with the plan's id so that it stays selected. If saveTeam throws, this line is
        // not reached and the user's entries remain in the fields.
        query(plan.id);
        MessageBox::information(&main_, savedText());
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void PlansMonitor::SpeedButton40Click()
{
    try {
        Database* db = context_.database();
        if (!db || DBGridEh48->dataModel() != &list())
            return;
        // The selected row numbers are turned into planIDs before anything is deleted, since they
        // are valid only for the list as loaded. All rows are returned because remove either
        // deletes every id or throws.
        deleteSelectedRows(*DBGridEh48, [this, db](const QList<int>& selected) {
            QList<qint64> ids;
            for (const int row : selected)
                ids.append(list().fieldValue(row, QStringLiteral("planID")).toLongLong());
            PlanService(*db).remove(ids);
            return selected;
        });
        // The current row may be another one after deleting, or none, so the fields are filled
        // again.
        showCurrentPlan();
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

PlansMonitor* installPlansMonitor(Tmain& main, AppContext& context)
{
    auto* monitor = new PlansMonitor(main, context, main.moduleHost(plansPanelName));
    main.mountModule(plansPanelName, monitor);
    ModuleHooks& hooks = main.navigator().hooks(plansPanelName);
    // Opening the panel runs the button's handler and not query itself, so a failed search is
    // reported by the handler's catch. The hook holds a plain pointer, so the monitor has to
    // outlive it.
    hooks.query = [monitor](const Opener&) { monitor->SpeedButton41Click(); };
    return monitor;
}

} // namespace orb
