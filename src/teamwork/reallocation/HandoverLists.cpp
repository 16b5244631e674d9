/*
 * Builds the request list and the history list on two sub-tabs of the console and runs their
 * buttons. Both grids share one dataset, so show() closes it, blanks the other grid and reopens it
 * with the statement HandoverService supplies. Every action on selected rows therefore first
 * checks that its own grid is still attached to that dataset; row numbers would otherwise point
 * into the other list. Deletes and confirmations go through a short-lived HandoverService, and
 * exceptions end in reportError on the main window.
 */
#include "teamwork/reallocation/HandoverLists.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/ListRegistry.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"
#include "teamwork/reallocation/HandoverService.h"
#include "teamwork/reallocation/ReallocationConsole.h"
#include "teamwork/reallocation/ReallocationService.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// One grid column: the dataset field it shows, its heading and its width.
struct HandoverColumn {
    const char* field;
    const char* title;
    int width;
};

// Creates the grid, stores it in the caller's member and fills its columns. The first entry
// becomes the row-number column and passes on only its field name, so the title and width given
// for "id" have no effect; the remaining entries use all three values.
DataGrid* handoverGrid(DataGrid*& member, const char* name,
                       std::initializer_list<HandoverColumn> columns, QWidget* parent)
{
    member = named(new DataGrid(parent), QLatin1String(name));
    QList<GridColumn> grid;
    for (const HandoverColumn& c : columns)
        grid.append(grid.isEmpty() ? rowNumberColumn(QLatin1String(c.field))
                                   : fixedColumn(c.field, c.title, c.width));
    member->setColumns(grid);
    applyConsoleGridLook(*member);
    return member;
}

// Stacks an empty button bar above the grid and returns the bar for the caller to fill. The grid
// has to exist before this call, and its stretch of 1 gives it the spare height.
QHBoxLayout* handoverPage(QWidget* sheet, QWidget* grid)
{
    auto* root = new QVBoxLayout(sheet);
    root->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    root->addLayout(bar);
    root->addWidget(grid, 1);
    return bar;
}

} // namespace

// The console is the QObject parent, so it owns this object and deletes it. Its sub-tab widget and
// sheets must already be built, because both build methods place controls on them.
HandoverLists::HandoverLists(Tmain& main, AppContext& context, ReallocationConsole& console)
    : QObject(&console)
    , main_(main)
    , context_(context)
    , console_(console)
{
    buildRequests();
    buildHistory();
    connect(console_.PageControl21, &QTabWidget::currentChanged, this,
            &HandoverLists::PageControl21Change);
}

void HandoverLists::buildRequests()
{
    QWidget* sheet = console_.TabSheet_requests;
    handoverGrid(DBGridEh58, "DBGridEh58",
                 {{"id", "序号", 40}, {"namefull", "客户全称", 140}, {"changestate", "状态", 50},
                  {"wantman", "申请人", 60}, {"wantdate", "申请日期", 80},
                  {"wanttime", "申请时间", 60}, {"nowman", "正在跟踪人", 70},
                  {"nextman", "转给人", 60}, {"actman", "调配操作人", 70},
                  {"actdate", "调配日期", 80}, {"acttime", "调配时间", 60},
                  {"changetype", "流转类型", 60}, {"reason", "原因", 160}},
                 sheet);
    QHBoxLayout* bar = handoverPage(sheet, DBGridEh58);
    bar->addWidget(makeBarButton(SpeedButton319, "SpeedButton319", "刷新", sheet));
    bar->addWidget(new QLabel(QStringLiteral("申请人"), sheet));
    ComboBox273 = namedComboBox(QStringLiteral("ComboBox273"), sheet);
    bar->addWidget(ComboBox273);
    bar->addWidget(makeBarButton(SpeedButton316, "SpeedButton316", "删除", sheet));
    bar->addWidget(makeBarButton(SpeedButton317, "SpeedButton317", "调配确认", sheet));
    bar->addStretch(1);
    context_.lists().add(ListSource::reps(), ComboBox273, ListTarget{{QString()}, false});

    connect(SpeedButton319, &QToolButton::clicked, this, &HandoverLists::SpeedButton319Click);
    onUserChange(ComboBox273, this, &HandoverLists::ComboBox273Change);
    connect(SpeedButton316, &QToolButton::clicked, this, &HandoverLists::SpeedButton316Click);
    connect(SpeedButton317, &QToolButton::clicked, this, &HandoverLists::SpeedButton317Click);
    connect(DBGridEh58, &DataGrid::doubleClicked, this, &HandoverLists::gridDblClick);
}

void HandoverLists::buildHistory()
{
    QWidget* sheet = console_.TabSheet_history;
    handoverGrid(DBGridEh59, "DBGridEh59",
                 {{"id", "序号", 40}, {"namefull", "客户全称", 140}, {"changestate", "状态", 50},
                  {"actdate", "调配日期", 80}, {"acttime", "调配时间", 60},
                  {"nowman", "正在跟踪人", 70}, {"nextman", "转给人", 60},
                  {"actman", "调配操作人", 70}, {"changetype", "流转类型", 60},
                  {"wantman", "申请人", 60}, {"wantdate", "申请日期", 80},
                  {"wanttime", "申请时间", 60}, {"reason", "原因", 160}},
                 sheet);
    QHBoxLayout* bar = handoverPage(sheet, DBGridEh59);
    CheckBox17 = named(new QCheckBox(QStringLiteral("调配操作日期  从："), sheet),
                       QStringLiteral("CheckBox17"));
    bar->addWidget(CheckBox17);
    bar->addWidget(popupDateEdit(DateTimePicker77, QStringLiteral("DateTimePicker77"), sheet));
    bar->addWidget(new QLabel(QStringLiteral("到"), sheet));
    bar->addWidget(popupDateEdit(DateTimePicker78, QStringLiteral("DateTimePicker78"), sheet));
    bar->addWidget(makeBarButton(SpeedButton320, "SpeedButton320", "删除", sheet));
    bar->addStretch(1);
    // The dates are set before the signals are connected below, because QDateEdit reports a date
    // set by code as well; in the other order, building the page would already run history
    // queries.
    DateTimePicker77->setDate(Clock::today());
    DateTimePicker78->setDate(Clock::today());

    connect(CheckBox17, &QCheckBox::clicked, this, &HandoverLists::historyQuery);
    connect(DateTimePicker77, &QDateEdit::userDateChanged, this, &HandoverLists::historyQuery);
    connect(DateTimePicker78, &QDateEdit::userDateChanged, this, &HandoverLists::historyQuery);
    connect(SpeedButton320, &QToolButton::clicked, this, &HandoverLists::SpeedButton320Click);
    connect(DBGridEh59, &DataGrid::doubleClicked, this, &HandoverLists::gridDblClick);
}

// The one dataset behind both grids. Comparing a grid's model with its address tells which list is
// loaded.
Dataset& HandoverLists::rows() const { return context_.dataModule1().ADOQuery34(); }

// Loads the statement into the shared dataset and makes the given grid its only viewer of the two.
// Errors from the read pass to the calling handler, which reports them.
void HandoverLists::show(DataGrid* grid, const BoundSql& statement)
{
    Dataset& list = rows();
    list.close();
    // The other list shows the same dataset; it stays blank until its own query. This one is
    // shown before the read: a list whose read fails is read again by its next action.
    for (DataGrid* other : {DBGridEh58, DBGridEh59})
        if (other != grid)
            other->setDataModel(nullptr);
    grid->setDataModel(&list);
    list.open(statement.sql, statement.params);
}

void HandoverLists::SpeedButton319Click()
{
    try {
        if (context_.database())
            show(DBGridEh58, HandoverService::requests(ComboBox273->currentText()));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void HandoverLists::ComboBox273Change() { SpeedButton319Click(); }

void HandoverLists::historyQuery()
{
    try {
        if (!context_.database())
            return;
        // Without the tick the range stays empty and history() returns executed rows of every
        // date; with it, both chosen days are included.
        std::optional<std::pair<QDate, QDate>> range;
        if (CheckBox17->isChecked())
            range = std::pair{DateTimePicker77->date(), DateTimePicker78->date()};
        show(DBGridEh59, HandoverService::history(range));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// Deletes the selected log rows of either list. A grid blanked by the other list's query is turned
// away here, since its row numbers would be looked up in rows it does not show.
void HandoverLists::removeSelected(DataGrid* grid)
{
    Database* db = context_.database();
    if (!db || grid->dataModel() != &rows())
        return;
    try {
        deleteSelectedRows(*grid, [this, db](const QList<int>& selected) {
            QList<qint64> ids;
            // The selection holds row numbers, while the service deletes by id, so each row is
            // translated while the dataset is still loaded.
            for (const int row : selected)
                ids.append(rows().fieldValue(row, QStringLiteral("id")).toLongLong());
            HandoverService(*db, context_.session()).remove(ids);
            return selected;
        });
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void HandoverLists::SpeedButton316Click() { removeSelected(DBGridEh58); }
void HandoverLists::SpeedButton320Click() { removeSelected(DBGridEh59); }

// Confirms the selected requests in three steps: collect their ids, ask, then let the service
// decide which are still pending. If the list had failed and is read again here, the click ends
// there, so that nothing is confirmed from rows the user has not yet seen.
void HandoverLists::SpeedButton317Click()
{
    Database* db = context_.database();
    if (!db || (DBGridEh58->dataModel() == &rows() && rows().readAgainIfFailed()))
        return;
    try {
        QList<qint64> ids;
        // With the history list loaded this stays empty, and the user gets the no-rows message
        // instead of a confirmation of the wrong ids.
        if (DBGridEh58->dataModel() == &rows())
            for (const int row : DBGridEh58->selectedSourceRows())
                ids.append(rows().fieldValue(row, QStringLiteral("id")).toLongLong());
        if (ids.isEmpty()) {
            MessageBox::information(&main_, ReallocationService::noRowsMessage());
            return;
        }
        if (!MessageBox::askYesNo(&main_, HandoverService::confirmQuestion(int(ids.size()))))
            return;
        const HandoverConfirmation done = HandoverService(*db, context_.session()).confirm(ids);
        // The confirmed rows stay listed until the next 刷新.
        for (const int row : DBGridEh58->selectedSourceRows()) {
            // Changes the loaded row only; confirm() has already written the state to the
            // database. Skipped rows are marked as well.
            rows().setLoadedValue(row, QStringLiteral("changestate"),
                                  HandoverService::executedState());
        }
        // Both lines can appear together: of three selected requests with one already confirmed,
        // the text is the success line followed by the skipped line with 1. If all three were
        // skipped, only the second line is shown.
        QStringList text;
        if (done.confirmed > 0)
            text.append(HandoverService::confirmedMessage());
        if (done.skipped > 0)
            text.append(HandoverService::skippedMessage(done.skipped));
        MessageBox::information(&main_, text.join(u'\n'));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// Reloads the list of the sub-tab just opened, which the other list may have blanked. Index 1 is
// the requests and 2 the history; the other pages need no query here.
void HandoverLists::PageControl21Change()
{
    const int page = console_.PageControl21->currentIndex();
    if (page == 1)
        SpeedButton319Click();
    else if (page == 2)
        historyQuery();
}

// Opens the customer dialog for the current row, and does nothing when the list is closed, empty
// or has no current row.
void HandoverLists::gridDblClick()
{
    Dataset& list = rows();
    if (list.currentRow() < 0 || !list.isOpen() || list.isEmpty())
        return;
    main_.navigator().openDialog(QStringLiteral("Tcustinfo"), &main_, 10);
}

// The returned object belongs to the console, so callers must not delete it.
HandoverLists* installHandoverLists(Tmain& main, AppContext& context, ReallocationConsole& console)
{
    return new HandoverLists(main, context, console);
}

} // namespace orb
