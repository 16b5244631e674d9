/*
 * Runs the five-tab console that finds records and moves them to another holder or deletes them.
 * query() turns a tab's controls into a statement, remembers it per tab in lastQuery_ and loads it
 * into the dataset the tab shares with the data module. move() takes its ids from the selected
 * rows or from that remembered statement, applies the change and queries again. Control arrays are
 * indexed by the tab's number, so pages, enum and arrays must keep the same order.
 */
#include "teamwork/reallocation/ReallocationConsole.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/rawdata/RawDataService.h"
#include "customers/records/CustomerService.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "teamwork/reallocation/ReallocationService.h"
#include "teamwork/reallocation/Tdelsameform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>

namespace orb {

namespace {

// Host, mounting and hooks are all looked up by this name, so the three uses must agree.
const QString consolePanelName = QStringLiteral("ScrollBox70");

// The box's text without outer blanks, so that a padded entry still matches.
QString boxText(const QComboBox* box)
{
    return box->currentText().trimmed();
}

// Sets the tab's mode to querying by condition. Signals are blocked so that this change by code
// does not set off handlers of the box itself.
void setByCondition(QComboBox* mode)
{
    const QSignalBlocker quiet(mode);
    mode->setCurrentText(candidateByCondition());
}

} // namespace

// The order matters: the form creates the controls that the lists and handlers then use, and the
// default dates come last.
ReallocationConsole::ReallocationConsole(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("ReallocationConsole"));
    buildForm();
    registerLists();
    connectHandlers();

    // Each date range starts on the first of the month and ends today, its box ticked.
    const QDate today = Clock::today();
    for (QCheckBox* box : {CheckBox12, CheckBox13, CheckBox14, CheckBox15})
        box->setChecked(true);
    for (auto [from, to] : {std::pair{DateTimePicker50, DateTimePicker51},
                            std::pair{DateTimePicker52, DateTimePicker53},
                            std::pair{DateTimePicker54, DateTimePicker55},
                            std::pair{DateTimePicker56, DateTimePicker57}}) {
        // The handlers are already connected and QDateEdit also reports dates set by code, so both
        // pickers are silenced. The ticks above need no such guard, because clicked is not emitted
        // by setChecked.
        const QSignalBlocker quietFrom(from);
        const QSignalBlocker quietTo(to);
        from->setDate(QDate(today.year(), today.month(), 1));
        to->setDate(today);
    }
}

ReallocationConsole::~ReallocationConsole() = default;

QString ReallocationConsole::searchingText()
{
    return Tmain::title() + QStringLiteral("----正在查找数据......");
}

QString ReallocationConsole::movingText()
{
    return Tmain::title() + QStringLiteral("----正在调配数据......");
}

void ReallocationConsole::connectHandlers()
{
    connect(SpeedButton233, &QToolButton::clicked, this, &ReallocationConsole::SpeedButton233Click);
    connect(PageControl15, &QTabWidget::currentChanged, this,
            &ReallocationConsole::PageControl15Change);
    connect(DBGridEh22, &DataGrid::doubleClicked, this, &ReallocationConsole::DBGridEh22DblClick);
    connect(DBGridEh23, &DataGrid::doubleClicked, this, &ReallocationConsole::DBGridEh23DblClick);
    connect(DBGridEh24, &DataGrid::doubleClicked, this, &ReallocationConsole::DBGridEh24DblClick);
    connect(DBGridE4, &DataGrid::doubleClicked, this, &ReallocationConsole::DBGridE4DblClick);
    connect(SpeedButton287, &QToolButton::clicked, this, &ReallocationConsole::SpeedButton287Click);
    connect(SpeedButton210, &QToolButton::clicked, this, &ReallocationConsole::SpeedButton210Click);
    connect(SpeedButton214, &QToolButton::clicked, this, &ReallocationConsole::SpeedButton214Click);
    connect(SpeedButton215, &QToolButton::clicked, this, &ReallocationConsole::SpeedButton215Click);
    connect(SpeedButton274, &QToolButton::clicked, this, &ReallocationConsole::SpeedButton274Click);
    connect(SpeedButton304, &QToolButton::clicked, this, &ReallocationConsole::SpeedButton304Click);
    connect(SpeedButton42, &QToolButton::clicked, this, &ReallocationConsole::SpeedButton42Click);
    connect(SpeedButton43, &QToolButton::clicked, this, &ReallocationConsole::SpeedButton43Click);
    connect(SpeedButton305, &QToolButton::clicked, this, &ReallocationConsole::SpeedButton305Click);

    // Only what the user changes counts: a filter edit puts its tab back to 按条件查询 without
    // querying; the sources' filters query at once.
    auto onUserChange = [this](std::initializer_list<QWidget*> controls, auto handler) {
        for (QWidget* control : controls) {
            // Each kind of control has its own signal for a change by the user. A control of a
            // kind not tested here would be passed over without an error, so a new kind needs its
            // own branch.
            if (auto* edit = qobject_cast<QLineEdit*>(control)) {
                connect(edit, &QLineEdit::textEdited, this, handler);
            } else if (auto* box = qobject_cast<QComboBox*>(control)) {
                connect(box, &QComboBox::activated, this, handler);
                // An editable box reports typing only through its line edit; activated covers
                // picking an entry from the list.
                if (box->lineEdit())
                    connect(box->lineEdit(), &QLineEdit::textEdited, this, handler);
            } else if (auto* tick = qobject_cast<QCheckBox*>(control)) {
                connect(tick, &QCheckBox::clicked, this, handler);
            } else if (auto* picker = qobject_cast<QDateEdit*>(control)) {
                connect(picker, &QDateEdit::userDateChanged, this, handler);
            }
        }
    };
    onUserChange({CheckBox12, DateTimePicker50, DateTimePicker51, ComboBox114, ComboBox115,
                  ComboBox117, ComboBox129, ComboBox119, ComboBox118, Edit24, ComboBox210, Edit9},
                 &ReallocationConsole::ComboBox125Change);
    onUserChange({CheckBox13, DateTimePicker52, DateTimePicker53, ComboBox121, ComboBox122,
                  ComboBox124, Edit32, Edit33, ComboBox212, Edit16},
                 &ReallocationConsole::ComboBox213Change);
    onUserChange({CheckBox14, ComboBox215, DateTimePicker54, DateTimePicker55, ComboBox126,
                  ComboBox216, ComboBox127, Edit104, Edit105, ComboBox217, Edit136},
                 &ReallocationConsole::ComboBox214Change);
    onUserChange({CheckBox15, DateTimePicker56, DateTimePicker57, ComboBox185, ComboBox188,
                  ComboBox189, ComboBox186, Edit122, ComboBox220, Edit137},
                 &ReallocationConsole::ComboBox218Change);
    // The sources tab has no mode box to reset, so its filters go straight to the query.
    onUserChange({ComboBox192, ComboBox193, ComboBox195, ComboBox196, Edit121},
                 &ReallocationConsole::SpeedButton233Click);
}

// --- Reading the controls -----------------------------------------------------------------------

ReallocationTab ReallocationConsole::activeTab() const
{
    // The page index is taken as the enum value, so moving a page means changing the enum and the
    // arrays indexed by it.
    return ReallocationTab(PageControl15->currentIndex());
}

// Copies the controls of one tab into a filter set; fields the tab has no control for keep their
// defaults. Box texts arrive trimmed, line edits as typed.
CandidateFilters ReallocationConsole::filters(ReallocationTab tab) const
{
    CandidateFilters f;
    // The dates are filled in even when the box is unticked; dateOn tells whether they count.
    auto dates = [&f](QCheckBox* on, QComboBox* kind, QDateEdit* from, QDateEdit* to) {
        f.dateOn = on->isChecked();
        f.dateKind = boxText(kind);
        f.from = from->date();
        f.to = to->date();
    };
    auto custom = [&f](QComboBox* item, QLineEdit* text) {
        f.customItem = boxText(item);
        f.customText = text->text();
    };
    switch (tab) {
    case ReallocationTab::Customers:
        f.name = Edit24->text();
        f.holder = boxText(ComboBox114);
        f.step = boxText(ComboBox115);
        f.region = boxText(ComboBox117);
        f.relation = boxText(ComboBox118);
        f.sort = boxText(ComboBox119);
        f.followState = boxText(ComboBox129);
        dates(CheckBox12, ComboBox120, DateTimePicker50, DateTimePicker51);
        custom(ComboBox210, Edit9);
        break;
    case ReallocationTab::Opportunities:
        f.name = Edit32->text();
        f.product = Edit33->text();
        f.holder = boxText(ComboBox121);
        f.region = boxText(ComboBox122);
        f.sellStep = boxText(ComboBox124);
        dates(CheckBox13, ComboBox211, DateTimePicker52, DateTimePicker53);
        custom(ComboBox212, Edit16);
        break;
    case ReallocationTab::Orders:
        f.name = Edit104->text();
        f.product = Edit105->text();
        f.holder = boxText(ComboBox126);
        f.region = boxText(ComboBox127);
        f.moneyBack = boxText(ComboBox216);
        dates(CheckBox14, ComboBox215, DateTimePicker54, DateTimePicker55);
        custom(ComboBox217, Edit136);
        break;
    case ReallocationTab::RawData:
        f.converted = RadioButton33->isChecked();
        f.name = Edit122->text();
        f.holder = boxText(ComboBox185);
        f.devpState = boxText(ComboBox186);
        f.region = boxText(ComboBox188);
        f.calling = boxText(ComboBox189);
        dates(CheckBox15, ComboBox225, DateTimePicker56, DateTimePicker57);
        custom(ComboBox220, Edit137);
        break;
    case ReallocationTab::Sources:
        f.title = Edit121->text();
        f.collectman = boxText(ComboBox192);
        f.type = boxText(ComboBox193);
        f.area = boxText(ComboBox195);
        f.calling = boxText(ComboBox196);
        break;
    }
    return f;
}

// The grids stand in the order of the enum: customers, opportunities, orders, raw data, sources.
DataGrid* ReallocationConsole::grid(ReallocationTab tab) const
{
    const std::array<DataGrid*, 5> grids = {DBGridEh22, DBGridEh23, DBGridEh24, DBGridE4, DBGridE3};
    return grids[size_t(tab)];
}

// The datasets belong to the data module, and grids elsewhere may show them too. Check the grid's
// model against this before using row numbers.
Dataset& ReallocationConsole::list(ReallocationTab tab) const
{
    TDataModule1& data = context_.dataModule1();
    switch (tab) {
    case ReallocationTab::Customers: return data.ADOQuery2();
    case ReallocationTab::Opportunities: return data.ADOQuery26();
    case ReallocationTab::Orders: return data.ADOQuery5();
    case ReallocationTab::RawData: return data.ADOQuery7();
    case ReallocationTab::Sources: break;
    }
    return data.ADOQuery6();
}

// Returns the key values of the rows to move, either those selected in the grid or, with the tab's
// "all" button checked, every row its last query finds.
QList<qint64> ReallocationConsole::rowsToMove(ReallocationTab tab) const
{
    const std::array<QRadioButton*, 5> allRows = {RadioButton19, RadioButton21, RadioButton23,
                                                  RadioButton25, RadioButton27};
    const QString key = CandidateQuery::keyColumn(tab);
    QList<qint64> ids;
    if (!allRows[size_t(tab)]->isChecked()) {
        const Dataset& rows = list(tab);
        // The grid may have been detached by another query on the shared dataset; its selection
        // then says nothing about these rows, and no ids are returned.
        if (grid(tab)->dataModel() != &rows)
            return ids;
        for (const int row : grid(tab)->selectedSourceRows())
            ids.append(rows.fieldValue(row, key).toLongLong());
        return ids;
    }
    // Every row of the tab's last query, also those a paged list has not fetched yet.
    const std::optional<BoundSql>& last = lastQuery_[size_t(tab)];
    Database* db = context_.database();
    // No statement is remembered before the first query, or when the last one could not be built,
    // so "all" then means no rows.
    if (!last || !db)
        return ids;
    // Runs the remembered statement again rather than reading the controls, so filters edited
    // since the last query have no influence. The rows are those matching now, which can differ
    // from what the grid shows.
    QueryRows rows = db->query(last->sql, last->params);
    while (rows.next())
        ids.append(rows.value(key).toLongLong());
    return ids;
}

// --- The query ----------------------------------------------------------------------------------

void ReallocationConsole::detachOtherGrids(Dataset& rows, DataGrid* own)
{
    // Other modules' grids over a shared list show nothing until they load it again.
    for (DataGrid* view : main_.findChildren<DataGrid*>()) {
        // With `own` null, the calling tab's grid is cleared as well, and query() attaches it
        // again after the read.
        if (view != own && view->dataModel() == &rows)
            view->setDataModel(nullptr);
    }
}

// Reloads one tab: read the filters and the rep's group, build the statement, then swap the rows
// in the shared dataset. Exceptions pass to the caller, since both a plain query and move() use it
// and report errors themselves.
void ReallocationConsole::query(ReallocationTab tab)
{
    Database* db = context_.database();
    if (!db)
        return;
    const BusyCaption busy(&main_, searchingText());
    Dataset& rows = list(tab);
    CandidateFilters f = filters(tab);
    // The user's captions are read only when a custom item and a text are both given, which spares
    // a read on ordinary queries.
    if (!f.customItem.isEmpty() && !f.customText.trimmed().isEmpty())
        f.captions = readUserCaptions(*db);
    const std::array<QComboBox*, 5> modes = {ComboBox125, ComboBox213, ComboBox214, ComboBox218,
                                             nullptr};
    // The sources tab has no mode box, and its mode stays an empty string.
    const QString mode = modes[size_t(tab)] ? boxText(modes[size_t(tab)]) : QString();
    const GroupScope scope = GroupScope::ofRep(*db, context_.session().currentRep());
    std::optional<BoundSql>& last = lastQuery_[size_t(tab)];
    last = CandidateQuery::build(db->dialect(), tab, f, mode, scope, Clock::today());
    // With no statement for these filters, the loaded rows and the grid stay as they were, but the
    // remembered statement is now empty, so "all rows" moves nothing.
    if (!last)
        return;
    // The shared lists leave the other modules' grids once the captions and the group are read:
    // a read that fails leaves those grids showing the rows their actions work on.
    if (tab == ReallocationTab::Customers || tab == ReallocationTab::RawData)
        detachOtherGrids(rows, nullptr);
    // The grid is attached only once the new rows are open. The statement was remembered before,
    // so a failed read leaves it available to "all rows".
    rows.close();
    CandidateQuery::open(rows, tab, *last);
    grid(tab)->setDataModel(&rows);
}

// Queries the tab in front. The search button, a change of tab, the source filters and the opening
// of the panel all come through here, so their errors are reported in one place.
void ReallocationConsole::SpeedButton233Click()
{
    try {
        query(activeTab());
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// Loads the tab just opened; on the customers tab it also returns to the first sub-tab, so that
// the candidates show and not one of the hand-over logs.
void ReallocationConsole::PageControl15Change()
{
    SpeedButton233Click();
    if (activeTab() == ReallocationTab::Customers)
        PageControl21->setCurrentIndex(0);
}

// Runs whenever the module's query hook fires. A failure while reading the areas is reported, and
// the query of the active tab still follows.
void ReallocationConsole::openPanel()
{
    // The 相关地区 list offers the areas the sources hold now.
    if (Database* db = context_.database()) {
        try {
            QStringList areas;
            QueryRows rows = db->query(QStringLiteral("SELECT DISTINCT area FROM source"));
            while (rows.next())
                areas.append(rows.value(0).toString().trimmed());
            // Refilling would disturb what the user has typed, so the text is saved, the list
            // replaced, and the text put back, all without signals.
            const QSignalBlocker quiet(ComboBox195);
            const QString typed = ComboBox195->currentText();
            ComboBox195->clear();
            ComboBox195->addItems(areas);
            // Adding items to an empty box selects the first one; clearing the selection keeps
            // that area from becoming a filter.
            ComboBox195->setCurrentIndex(-1);
            ComboBox195->setEditText(typed);
        } catch (const std::exception& e) {
            reportError(&main_, e);
        }
    }
    SpeedButton233Click();
}

// Each tab resets only its own mode box and leaves the rows as they are until the next query.
void ReallocationConsole::ComboBox125Change() { setByCondition(ComboBox125); }
void ReallocationConsole::ComboBox213Change() { setByCondition(ComboBox213); }
void ReallocationConsole::ComboBox214Change() { setByCondition(ComboBox214); }
void ReallocationConsole::ComboBox218Change() { setByCondition(ComboBox218); }

// --- Records ------------------------------------------------------------------------------------

void ReallocationConsole::openRecord(ReallocationTab tab, const char* dialog, int tag)
{
    const Dataset& rows = list(tab);
    // The dialog is opened only when this grid still shows the tab's dataset and a row is current;
    // a detached grid would open a record the user cannot see.
    if (grid(tab)->dataModel() != &rows || rows.isEmpty() || rows.currentRow() < 0)
        return;
    main_.navigator().openDialog(QLatin1String(dialog), &main_, tag);
}

void ReallocationConsole::DBGridEh22DblClick() { openRecord(ReallocationTab::Customers, "Tcustinfo", 9); }
void ReallocationConsole::DBGridEh23DblClick() { openRecord(ReallocationTab::Opportunities, "Toppmodform", 4); }
void ReallocationConsole::DBGridEh24DblClick() { openRecord(ReallocationTab::Orders, "Torder", 5); }
void ReallocationConsole::DBGridE4DblClick() { openRecord(ReallocationTab::RawData, "Tmaterialform", 3); }

// --- Moves --------------------------------------------------------------------------------------

void ReallocationConsole::SpeedButton287Click()
{
    // The hand-over dialog reads the rows and the target from here and does the move.
    main_.navigator().openDialog(QStringLiteral("Tcustpass"), &main_, 9);
}

// The common course of the four moves: collect ids, apply, query again, report. `apply` is a plain
// function pointer, so the lambdas passed in cannot capture anything and get the database, ids and
// receiver as arguments.
void ReallocationConsole::move(ReallocationTab tab, QComboBox* target, bool busyCaption,
                               void (*apply)(Database&, const QList<qint64>&, const QString&))
{
    Database* db = context_.database();
    if (!db)
        return;
    // Held in an optional so that the caption lasts until the function ends, and only for the
    // moves that ask for it.
    std::optional<BusyCaption> busy;
    if (busyCaption)
        busy.emplace(&main_, movingText());
    try {
        // The ids must be collected before the change, since moved rows may no longer match the
        // remembered statement. If the change throws, neither the new query nor the success
        // message follows.
        apply(*db, rowsToMove(tab), boxText(target));
        query(tab);
        MessageBox::information(&main_, ReallocationService::doneMessage());
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void ReallocationConsole::SpeedButton210Click()
{
    move(ReallocationTab::Opportunities, ComboBox123, true,
         [](Database& db, const QList<qint64>& ids, const QString& to) {
             ReallocationService(db).moveOpportunities(ids, to);
         });
}

void ReallocationConsole::SpeedButton214Click()
{
    move(ReallocationTab::Orders, ComboBox128, true,
         [](Database& db, const QList<qint64>& ids, const QString& to) {
             ReallocationService(db).moveOrders(ids, to);
         });
}

void ReallocationConsole::SpeedButton215Click()
{
    move(ReallocationTab::RawData, ComboBox187, true,
         [](Database& db, const QList<qint64>& ids, const QString& to) {
             ReallocationService(db).moveRawData(ids, to);
         });
}

void ReallocationConsole::SpeedButton274Click()
{
    // The only move made without the busy caption.
    move(ReallocationTab::Sources, ComboBox194, false,
         [](Database& db, const QList<qint64>& ids, const QString& to) {
             ReallocationService(db).moveSources(ids, to);
         });
}

// --- Deletes ------------------------------------------------------------------------------------

void ReallocationConsole::removeRows(ReallocationTab tab)
{
    Database* db = context_.database();
    DataGrid* view = grid(tab);
    // Without this check, the row numbers of a detached grid would pick ids from rows loaded for
    // another view.
    if (!db || view->dataModel() != &list(tab))
        return;
    try {
        deleteSelectedRows(*view, [this, db, tab](const QList<int>& selected) {
            QList<qint64> ids;
            // Row numbers are turned into ids by the tab's own key column, which differs between
            // customers and raw data.
            for (const int row : selected)
                ids.append(list(tab).fieldValue(row, CandidateQuery::keyColumn(tab)).toLongLong());
            // A customer goes with everything that hangs on it, all of them or none.
            DuplicateCleanup(*db).remove(tab == ReallocationTab::RawData ? DuplicateTable::RawData
                                                                         : DuplicateTable::Customers,
                                         ids);
            return selected;
        });
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void ReallocationConsole::SpeedButton304Click() { removeRows(ReallocationTab::Customers); }

void ReallocationConsole::SpeedButton43Click()
{
    // The dialog learns its table from the enum's number, here 1 for raw data and 2 in the
    // customers' handler, so those values must stay as they are. exec() holds this handler until
    // the dialog closes.
    Tdelsameform dialog(context_, int(DuplicateTable::RawData), &main_);
    dialog.exec();
}

void ReallocationConsole::SpeedButton305Click()
{
    Tdelsameform dialog(context_, int(DuplicateTable::Customers), &main_);
    dialog.exec();
}
void ReallocationConsole::SpeedButton42Click() { removeRows(ReallocationTab::RawData); }

// --- Installation -------------------------------------------------------------------------------

ReallocationConsole* installReallocationConsole(Tmain& main, AppContext& context)
{
    // The module host is the widget's parent and therefore its owner; the caller gets the pointer
    // for use, not to delete.
    auto* console = new ReallocationConsole(main, context, main.moduleHost(consolePanelName));
    main.mountModule(consolePanelName, console);
    ModuleHooks& hooks = main.navigator().hooks(consolePanelName);
    // The hook keeps a bare pointer to the console, so it must not be called after the console is
    // gone. Each call refreshes the areas and the active tab.
    hooks.query = [console](const Opener&) { console->openPanel(); };
    return console;
}

} // namespace orb
