/*
 * Runs the customer console, whose list tabs share one Dataset, the data module's ADOQuery2. A
 * search gathers the active tab's controls into a ConsoleSearch, has CustomerConsoleQuery build
 * the statement and reads the list on a separate connection while the tab's grid is already
 * attached. Since there is only one list, each load first takes it away from every grid and then
 * gives it to one. Actions use the current or selected rows of that grid. Jumps and outside
 * searches load the list themselves and switch tabs with signals blocked, so that the tab's own
 * search does not replace their rows.
 */
#include "customers/console/CustomerConsole.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/data/OffWindowRead.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/ImportPage.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/MainPresets.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Rights.h"
#include "customers/console/Tstateupdateform.h"
#include "customers/entry/Tnewcustomer.h"
#include "customers/records/CustomerService.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include <initializer_list>

namespace orb {

namespace {

// The mounting, the hooks and both jumps find the panel by this one name, so they have to agree on
// it.
const QString consolePanelName = QStringLiteral("ScrollBox7");

// The hand-over requests of the pool buttons: the Tag, the tab whose grid it reads and the right.
struct PoolRequest {
    // Also the position of the button: connectHandlers() uses tag - 1 as an index, and
    // poolRequestClick() hands the tag on to the dialog.
    int tag;
    ConsoleTab tab;
    const char* right;  // the button is shown with it, and the request made only with it
};
// The tags run from 1 to 8 without a gap because they index an array of eight buttons in
// connectHandlers(). A new row needs a button there and a right binding in
// installCustomerConsole().
constexpr PoolRequest poolRequests[] = {
    {1, ConsoleTab::Potential, "aa22"}, {2, ConsoleTab::Closed, "aa22"}, // 释放
    {3, ConsoleTab::Archive, "aa22"},
    {4, ConsoleTab::Potential, "aa23"}, {5, ConsoleTab::Closed, "aa23"}, // 转向
    {6, ConsoleTab::Archive, "aa23"},
    {7, ConsoleTab::Shared, "aa24"},    {8, ConsoleTab::Reserve, "aa24"}, // 申请占有
};

// Returns null for a tag outside the table; poolRequestClick() then does nothing and
// poolRequestTab() answers with no tab.
const PoolRequest* findPoolRequest(int tag)
{
    for (const PoolRequest& request : poolRequests) {
        if (request.tag == tag)
            return &request;
    }
    return nullptr;
}

// The state update's Tag by tab; the other tabs have none.
std::optional<int> stateUpdateTag(ConsoleTab tab)
{
    // The tags do not follow the tab order, so the tab cannot simply be cast: Archive gives 4,
    // while Reserve, which comes before it, gives none.
    switch (tab) {
    case ConsoleTab::Potential: return 1;
    case ConsoleTab::Closed: return 2;
    case ConsoleTab::Shared: return 3;
    case ConsoleTab::Archive: return 4;
    default: return std::nullopt;
    }
}

const char* const deleteQuestion =
    "确定要删除当前客户吗？如果删除了当前客户,相关的联系人,联系记录,商机记录也同时被删掉.";
const char* const deleteCaption = "删除记录";
const char* const poolDeleteRefusal = "协同跟踪客户和储备客户只能在<资源调配>里删除!";

QString boxText(const QComboBox* box)
{
    return box->currentText().trimmed();
}

} // namespace

CustomerConsole::CustomerConsole(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("CustomerConsole"));
    // The controls have to exist before connectHandlers() connects them, so the form is built
    // first.
    buildForm();
    registerLists();
    connectHandlers();
    // What the main window's creation gives the console's filters: date ranges from the first of
    // the month to today, the view 全部, the archive's date box ticked with 最近联系日期.
    applyPresets(this, formCreatePresets(), Clock::today());
}

CustomerConsole::~CustomerConsole() = default;

QString CustomerConsole::searchingCaption()
{
    return Tmain::title() + QStringLiteral("----正在查找数据......");
}

void CustomerConsole::connectHandlers()
{
    connect(SpeedButton27, &QToolButton::clicked, this, &CustomerConsole::SpeedButton27Click);
    // All find buttons share one slot. It goes by the active tab and not by the button that was
    // pressed.
    for (QToolButton* find :
         {SpeedButton284, SpeedButton285, SpeedButton306, SpeedButton307, SpeedButton286})
        connect(find, &QToolButton::clicked, this, &CustomerConsole::SpeedButton27Click);
    connect(SpeedButton45, &QToolButton::clicked, this, &CustomerConsole::SpeedButton45Click);
    connect(SpeedButton77, &QToolButton::clicked, this, &CustomerConsole::SpeedButton77Click);
    connect(SpeedButton46, &QToolButton::clicked, this, &CustomerConsole::SpeedButton46Click);
    connect(SpeedButton280, &QToolButton::clicked, this, &CustomerConsole::SpeedButton280Click);
    connect(SpeedButton347, &QToolButton::clicked, this, &CustomerConsole::SpeedButton347Click);
    // Ordered by tag, not by button number: tag 4 takes index 3, which is SpeedButton309, and tag
    // 7 takes index 6, SpeedButton315.
    const QToolButton* poolButtons[] = {SpeedButton308, SpeedButton310, SpeedButton312,
                                        SpeedButton309, SpeedButton311, SpeedButton313,
                                        SpeedButton315, SpeedButton314};
    for (const PoolRequest& request : poolRequests) {
        connect(poolButtons[request.tag - 1], &QToolButton::clicked, this,
                [this, tag = request.tag] { poolRequestClick(tag); });
    }
    // Showing another tab runs that tab's search, so code that switches tabs for its own rows has
    // to block this signal, as selectTabQuietly() does.
    connect(PageControl4, &QTabWidget::currentChanged, this, &CustomerConsole::PageControl4Change);

    // Tab 0: only what the user changes switches the view (the program fills these quietly).
    connect(Edit18, &QLineEdit::textEdited, this, &CustomerConsole::conditionEdited);
    connect(Edit128, &QLineEdit::textEdited, this, &CustomerConsole::conditionEdited);
    // These boxes can be typed into as well as picked from: activated reports the pick and the
    // line edit's textEdited the typing, so both are needed.
    for (QComboBox* box : {ComboBox35, ComboBox36}) {
        connect(box, &QComboBox::activated, this, &CustomerConsole::conditionEdited);
        connect(box->lineEdit(), &QLineEdit::textEdited, this, &CustomerConsole::conditionEdited);
    }
    for (QComboBox* box : {ComboBox200, ComboBox201})
        connect(box, &QComboBox::activated, this, &CustomerConsole::conditionEdited);
    connect(CheckBox2, &QCheckBox::clicked, this, &CustomerConsole::conditionEdited);
    // Unlike the signals above, dateChanged also comes when code sets a date, so code that fills
    // these pickers must block it to leave the view alone.
    for (QDateEdit* picker : {DateTimePicker5, DateTimePicker42})
        connect(picker, &QDateEdit::dateChanged, this, &CustomerConsole::conditionEdited);

    // Relies on the list tabs standing first in ConsoleTab with Archive as the last of them; the
    // same number indexes grids_.
    for (int i = 0; i <= int(ConsoleTab::Archive); ++i) {
        const auto tab = ConsoleTab(i);
        DataGrid* view = grids_[std::size_t(i)];
        // Each grid keeps its own tab in the handler, so its rows are coloured by the rules of
        // that tab whichever tab is active.
        view->setCellStyler([this, tab](const CellContext& cell, CellStyle& style) {
            paintRow(tab, cell, style);
        });
        connect(view, &DataGrid::doubleClicked, this, [this, tab] { gridDoubleClick(tab); });
    }
}

// --- Reading the controls -----------------------------------------------------------------------

ConsoleTab CustomerConsole::activeTab() const
{
    // The cast holds only while the pages of PageControl4 stand in the order of ConsoleTab.
    return ConsoleTab(PageControl4->currentIndex());
}

// Null for a tab without a list. Callers test isListTab() first or check the pointer, as
// selectedRows() does.
DataGrid* CustomerConsole::grid(ConsoleTab tab) const
{
    return isListTab(tab) ? grids_[std::size_t(tab)] : nullptr;
}

QWidget* CustomerConsole::page(ConsoleTab tab) const
{
    return pages_[std::size_t(tab)];
}

// Each tab fills only the conditions it has controls for, and the rest keep their defaults.
// Potential alone sets the view, for example, and Reserve sets lastman but no rep.
ConsoleSearch CustomerConsole::searchOf(ConsoleTab tab) const
{
    ConsoleSearch s;
    // The range is handed over even when the box is not ticked; dateOn carries whether it was
    // ticked.
    auto dates = [&s](const QCheckBox* tick, const QComboBox* kind, const QDateEdit* from,
                      const QDateEdit* to) {
        s.dateOn = tick->isChecked();
        s.dateKind = boxText(kind);
        s.from = from->date();
        s.to = to->date();
    };
    auto custom = [&s](const QComboBox* item, const QLineEdit* text) {
        s.customItem = boxText(item);
        // Line edits are passed on as typed, while the texts of the combo boxes are trimmed by
        // boxText().
        s.customText = text->text();
    };
    switch (tab) {
    case ConsoleTab::Potential:
        s.view = consoleViewFromText(ComboBox199->currentText());
        s.name = Edit18->text();
        s.region = boxText(ComboBox35);
        s.followStep = boxText(ComboBox36);
        dates(CheckBox2, ComboBox201, DateTimePicker5, DateTimePicker42);
        s.rep = boxText(ComboBox67);
        custom(ComboBox200, Edit128);
        break;
    case ConsoleTab::Closed:
        s.name = Edit19->text();
        s.region = boxText(ComboBox37);
        s.followStep = boxText(ComboBox38);
        dates(CheckBox3, ComboBox202, DateTimePicker6, DateTimePicker43);
        s.rep = boxText(ComboBox68);
        custom(ComboBox203, Edit129);
        break;
    case ConsoleTab::Shared:
        s.name = Edit154->text();
        s.region = boxText(ComboBox267);
        s.step = boxText(ComboBox276);
        s.followStep = boxText(ComboBox268);
        dates(CheckBox10, ComboBox269, DateTimePicker73, DateTimePicker74);
        custom(ComboBox270, Edit155);
        break;
    case ConsoleTab::Reserve:
        s.name = Edit156->text();
        s.lastman = boxText(ComboBox134);
        s.region = boxText(ComboBox272);
        dates(CheckBox11, ComboBox274, DateTimePicker75, DateTimePicker76);
        custom(ComboBox275, Edit157);
        break;
    case ConsoleTab::Archive:
        s.tel = Edit8->text();
        s.name = Edit17->text();
        s.product = boxText(ComboBox15);
        s.step = boxText(ComboBox32);
        s.region = boxText(ComboBox34);
        s.sort = boxText(ComboBox95);
        s.followStep = boxText(ComboBox96);
        s.followState = boxText(ComboBox170);
        s.relation = boxText(ComboBox97);
        dates(CheckBox7, ComboBox33, DateTimePicker13, DateTimePicker44);
        s.rep = boxText(ComboBox66);
        custom(ComboBox98, Edit130);
        break;
    case ConsoleTab::Persons:
    case ConsoleTab::Analysis:
        break;
    }
    return s;
}

Dataset& CustomerConsole::list() const
{
    return context_.dataModule1().ADOQuery2();
}

// --- The query ------------------------------------------------------------------------------------

void CustomerConsole::detachListGrids()
{
    // Whatever panel loaded the list last, no grid keeps showing rows loaded for another.
    Dataset& customers = list();
    // The search covers the whole main window, because a grid outside this console may also be
    // showing the list.
    for (DataGrid* view : main_.findChildren<DataGrid*>()) {
        if (view->dataModel() == &customers)
            view->setDataModel(nullptr);
    }
}

// Runs the search of the active tab. Besides the find buttons, a tab change, the panel's query
// hook, the new customer window and the retry after a failure all come through here, so it reads
// everything it needs from the controls afresh.
void CustomerConsole::SpeedButton27Click()
{
    // Lives until the function returns, so the early returns below need no cleaning up of their
    // own.
    const BusyCaption busy(&main_, searchingCaption());
    const ConsoleTab tab = activeTab();
    Dataset& customers = list();
    try {
        // The persons tab does not use the shared list. Its search is a callback that may be
        // unset, and then nothing happens.
        if (tab == ConsoleTab::Persons) {
            if (personQuery_)
                personQuery_();
            return;
        }
        Database* db = context_.database();
        // Checked before anything is detached: on a tab without a list, or without a database, the
        // rows now shown stay as they are.
        if (!isListTab(tab) || !db)
            return;
        detachListGrids();
        // The list is shown before it is read: one whose read fails is read again where it
        // shows.
        customers.close();
        grid(tab)->setDataModel(&customers);
        CustomerConsoleQuery query(*db, context_.session());
        const BoundSql statement = query.build(tab, searchOf(tab), Clock::today());
        // Read on a connection of its own: a team's list keeps the window painting.
        openList(customers, statement, &main_, db->settings());
    } catch (const std::exception& e) {
        // Failed before the list's own read (its captions, the team's scope): the next action on
        // the list makes the 查询 again.
        if (isListTab(tab))
            customers.readFailedBefore([this] { SpeedButton27Click(); });
        reportError(&main_, e);
    }
}

void CustomerConsole::openList(Dataset& list, const BoundSql& statement, QWidget* window,
                               const ConnectionSettings& settings)
{
    list.open(statement, readOffWindowThread(window, Tmain::title(), settings));
}

void CustomerConsole::PageControl4Change()
{
    const BusyCaption busy(&main_, searchingCaption());
    // The columns are laid out before the search, so the rows arrive in a finished grid.
    buildGridOnce(activeTab());
    SpeedButton27Click();
}

void CustomerConsole::buildGridOnce(ConsoleTab tab)
{
    // Tab 0's grid is laid out by the login; the others on their first showing, by the same
    // rule, while they still have no more than their initial column.
    if (tab == ConsoleTab::Potential || !isListTab(tab))
        return;
    gridCaptions_.layOutOnce(*grid(tab));
}

LoginStep CustomerConsole::loginStep()
{
    return gridCaptions_.loginStep();
}

void CustomerConsole::SpeedButton45Click()
{
    if (context_.session().hasRight(QStringLiteral("aa4")))
        openContactPlatform();
}

void CustomerConsole::openContactPlatform()
{
    // The opener is supplied from outside the console; until it is set, the call has no effect.
    if (platformOpener_)
        platformOpener_();
}

// Bound to the panel's closed hook. The grid stays attached to the list, and the next search opens
// it again.
void CustomerConsole::SpeedButton47Click()
{
    list().close();
}

void CustomerConsole::conditionEdited()
{
    // The view is switched on behalf of the user's edit, so the box must not announce it as a
    // choice of its own.
    const QSignalBlocker quiet(ComboBox199);
    // The cast needs the items of ComboBox199 in the order of ConsoleView, because searchOf()
    // later turns the displayed text back into a view.
    ComboBox199->setCurrentIndex(int(ConsoleView::ByCondition));
}

void CustomerConsole::gridDoubleClick(ConsoleTab tab)
{
    // In the first three tabs a double click leads to the contact platform, in Reserve and Archive
    // to the customer's details.
    switch (tab) {
    case ConsoleTab::Potential:
    case ConsoleTab::Closed:
    case ConsoleTab::Shared:
        openContactPlatform();
        break;
    case ConsoleTab::Reserve:
    case ConsoleTab::Archive:
        // The detail window reads the customer from the list's current row.
        if (list().isOpen() && !list().isEmpty())
            main_.navigator().openDialog(QStringLiteral("Tcustinfo"), &main_, 4);
        break;
    case ConsoleTab::Persons:
    case ConsoleTab::Analysis:
        break;
    }
}

void CustomerConsole::paintRow(ConsoleTab tab, const CellContext& cell, CellStyle& style) const
{
    // A grid may have no model or one that is not a Dataset; the cast then gives null and the cell
    // keeps its normal look.
    const auto* rows = qobject_cast<const Dataset*>(cell.model);
    if (!rows || rows->isEmpty())
        return;
    // The values are read by sourceRow, the row in the dataset, which need not be the position at
    // which the grid displays it.
    const CustomerRowFacts facts{toDate(rows->fieldValue(cell.sourceRow, QStringLiteral("lastdate"))),
                                 rows->fieldValue(cell.sourceRow, QStringLiteral("followstate"))
                                     .toString()};
    // The colour is decided for each column. When colourOf() returns nothing, the background that
    // the grid set is left alone.
    if (const std::optional<int> colour =
            customerRowStyle(tab, facts, Clock::today()).colourOf(cell.column))
        style.background = colourFromBgr(*colour);
}

// --- Actions ----------------------------------------------------------------------------------

QList<int> CustomerConsole::selectedRows(ConsoleTab tab) const
{
    const DataGrid* view = grid(tab);
    // A grid that has been detached, or that shows another model, has no rows of this list; its
    // row numbers would point at the wrong customers.
    if (!view || view->dataModel() != &list())
        return {};
    return view->selectedSourceRows();
}

QList<qint64> CustomerConsole::selectedCustomerIds(ConsoleTab tab) const
{
    // The ids come in the order of selectedRows(), one for each row, so both lists describe the
    // same selection.
    QList<qint64> ids;
    for (const int row : selectedRows(tab))
        ids.append(list().fieldValue(row, QStringLiteral("custID")).toLongLong());
    return ids;
}

// Tells which tab's selection a request is about when only the tag is known: 8 gives Reserve, 9
// gives nothing.
std::optional<ConsoleTab> CustomerConsole::poolRequestTab(int tag)
{
    if (const PoolRequest* request = findPoolRequest(tag))
        return request->tab;
    return std::nullopt;
}

void CustomerConsole::SpeedButton77Click()
{
    // The button is disabled without the right; the action checks it again.
    if (!context_.session().hasRight(QStringLiteral("aa5")))
        return;
    // The callback runs the active tab's search again, which lists the new customer if it meets
    // the conditions.
    openNewCustomer(&main_, context_, NewCustomerMode::Console, [this] { SpeedButton27Click(); });
}

void CustomerConsole::SpeedButton46Click()
{
    const ConsoleTab tab = activeTab();
    if (!isListTab(tab) || !context_.session().hasRight(QStringLiteral("aa6")))
        return;
    // Refused before the list is touched or a question is asked, because customers of these two
    // tabs are not deleted from the console.
    if (tab == ConsoleTab::Shared || tab == ConsoleTab::Reserve) {
        MessageBox::information(&main_, QString::fromUtf8(poolDeleteRefusal));
        return;
    }
    Dataset& customers = list();
    // A list whose read failed is read again: nothing is asked about a row nobody sees.
    if (customers.readAgainIfFailed())
        return;
    if (!MessageBox::askYesNo(&main_, QString::fromUtf8(deleteQuestion),
                              QString::fromUtf8(deleteCaption), MessageBox::Icon::Warning))
        return;
    Database* db = context_.database();
    // Only the current row goes, also when several are selected.
    const int row = customers.currentRow();
    // The row is looked up after the question was answered, and the grid must still show this
    // list. grid(tab) cannot be null here, since tabs without a list were turned away at the
    // start.
    if (!db || grid(tab)->dataModel() != &customers || row < 0)
        return;
    try {
        CustomerService(*db).deleteCustomer(customers.field(QStringLiteral("custID")).toLongLong());
        // The row leaves the display only after the deletion went through; if that throws, it
        // stays. The search is not run again.
        customers.forgetRow(row);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void CustomerConsole::SpeedButton280Click()
{
    const ConsoleTab tab = activeTab();
    const std::optional<int> tag = stateUpdateTag(tab);
    Database* db = context_.database();
    // The tag is tested first, so on a tab without a state update the list is not even read again.
    if (!tag || !db || list().readAgainIfFailed())
        return;
    // Taken together with the ids before the dialog opens. The callback keeps its own copy, so it
    // marks exactly the rows whose customers were handed to the dialog.
    const QList<int> rows = selectedRows(tab);
    Tstateupdateform dialog(*db, *tag, selectedCustomerIds(tab),
                            [this, rows](const CustomerStateChange& change) {
                                showStateChange(rows, change);
                            },
                            &main_);
    dialog.exec();
}

void CustomerConsole::showStateChange(const QList<int>& rows, const CustomerStateChange& change)
{
    // The rows stay listed with what was written, also when they no longer match the tab.
    Dataset& customers = list();
    auto show = [&customers, &rows](const char* field, const QVariant& value) {
        const QString name = QString::fromLatin1(field);
        // Not every statement need select all four columns; a column that the loaded list lacks is
        // passed over.
        if (!customers.hasField(name))
            return;
        for (const int row : rows)
            customers.setLoadedValue(row, name, value);
    };
    // An empty member means that this value was not changed. If only followStep is set, the other
    // three columns keep what they show.
    if (change.backdate)
        show("backdate", *change.backdate);
    if (change.followStep)
        show("followstep", *change.followStep);
    // The change carries a coded state, while the column displays text, so it is translated first;
    // the same goes for step below.
    if (change.followState)
        show("followstate", followStateText(*change.followState));
    if (change.step)
        show("step", stepText(*change.step));
}

void CustomerConsole::poolRequestClick(int tag)
{
    const PoolRequest* request = findPoolRequest(tag);
    // The order matters: an unknown tag has no right to ask for, and the list is read again only
    // for a user who may make the request.
    if (!request || !context_.session().hasRight(QLatin1String(request->right))
        || list().readAgainIfFailed())
        return;
    // The dialog reads the selection through selectedCustomerIds(); the list is not run again.
    main_.navigator().openDialog(QStringLiteral("Tcustpass"), &main_, tag);
}

void CustomerConsole::SpeedButton347Click()
{
    showExcelImport(main_, ExcelImportTab::Customers);
}

// --- Openers and jumps ------------------------------------------------------------------------

void CustomerConsole::afterOpenerQuery(bool team)
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        // A team view shows both pool tabs without asking; otherwise the database decides for the
        // current rep.
        ConsolePoolTabs shown{true, true};
        if (!team)
            shown = consolePoolTabs(*db, context_.session().currentRep());
        // A hidden tab keeps its index, so the cast between ConsoleTab and the page number stays
        // valid.
        PageControl4->setTabVisible(int(ConsoleTab::Shared), shown.shared);
        PageControl4->setTabVisible(int(ConsoleTab::Reserve), shown.reserve);

        const QSignalBlocker quiet(ComboBox134);
        // Refilling the box would wipe its text. It is kept here and put back at the end, even
        // when it is not among the reps just loaded.
        const QString typed = ComboBox134->currentText();
        ComboBox134->clear();
        ComboBox134->addItems(GroupScope{QStringLiteral("全组"), QStringLiteral("全组")}.reps(*db));
        ComboBox134->setEditText(typed);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void CustomerConsole::clearArchiveSearch()
{
    for (QLineEdit* edit : {Edit8, Edit17, Edit130})
        edit->clear();
    for (QComboBox* box : {ComboBox15, ComboBox32, ComboBox34, ComboBox95, ComboBox96, ComboBox170,
                           ComboBox97, ComboBox66}) {
        // Both calls are needed: a typed text may belong to no item, and then the index is already
        // -1 and resetting it leaves the text standing.
        box->setCurrentIndex(-1);
        box->clearEditText();
    }
    // Only the tick is removed. The kind of date, the two dates and the choice in ComboBox98 stay
    // as the user left them.
    CheckBox7->setChecked(false);
}

void CustomerConsole::selectTabQuietly(ConsoleTab tab)
{
    // With the signal blocked PageControl4Change() does not run, so the grid is laid out by hand
    // here.
    buildGridOnce(tab);
    const QSignalBlocker quiet(PageControl4);
    PageControl4->setCurrentIndex(int(tab));
}

bool CustomerConsole::jumpToRecord(const ConsoleJump& jump)
{
    Database* db = context_.database();
    if (!db)
        return false;
    try {
        const bool followUp = jump.kind == ConsoleJump::Kind::FollowUp;
        // A follow-up jump shows the one customer by custID in the Potential tab; the other kind
        // shows the customers with the same full name in the Archive tab.
        const ConsoleTab tab = followUp ? ConsoleTab::Potential : ConsoleTab::Archive;
        // Built before the list is touched: if it throws, the rows on display remain and the jump
        // returns false.
        const BoundSql statement =
            followUp ? CustomerConsoleQuery::oneCustomer(jump.custID)
                     : CustomerConsoleQuery(*db, context_.session()).sameFullName(jump.name);
        detachListGrids();
        Dataset& customers = list();
        customers.close();
        customers.open(statement);
        // A normal tab change would start the tab's own search and replace the rows that were just
        // read.
        selectTabQuietly(tab);
        grid(tab)->setDataModel(&customers);
        // Shows in the archive's name field what the rows were found by; a follow-up jump goes by
        // id and has no name to show.
        if (!followUp)
            Edit17->setText(jump.name.trimmed());
        main_.showPanel(main_.modulePanel(consolePanelName));
        return true;
    } catch (const std::exception& e) {
        reportError(&main_, e);
        return false;
    }
}

// Unlike jumpToRecord(), this catches nothing: an exception from the read goes on to the caller,
// with the grids already detached.
void CustomerConsole::showSearchResult(const BoundSql& statement, bool team)
{
    detachListGrids();
    Dataset& customers = list();
    customers.close();
    customers.open(statement.sql, statement.params);
    // The rows come from a statement made elsewhere, so the tab's old conditions would wrongly
    // appear to describe them.
    clearArchiveSearch();
    selectTabQuietly(ConsoleTab::Archive);
    grid(ConsoleTab::Archive)->setDataModel(&customers);
    MainPanel* panel = main_.modulePanel(consolePanelName);
    // Set before the panel is shown, so that it opens with its team-only controls already in the
    // right state.
    panel->setTeamView(team);
    main_.showPanel(panel);
}

// --- Installation ---------------------------------------------------------------------------------

CustomerConsole* installCustomerConsole(Tmain& main, AppContext& context)
{
    // The panel's host is the parent and Qt deletes children with it, so the caller gets a pointer
    // it must not delete.
    auto* console = new CustomerConsole(main, context, main.moduleHost(consolePanelName));
    main.mountModule(consolePanelName, console);
    MainPanel* panel = main.modulePanel(consolePanelName);
    panel->setPageControl(console->PageControl4);
    // The type is written out because the list mixes pointers to different widget classes, from
    // which the compiler cannot deduce a common one.
    for (QWidget* teamOnly : std::initializer_list<QWidget*>{
             console->Label479, console->ComboBox67, console->Label480, console->ComboBox68,
             console->Label478, console->ComboBox66})
        panel->addTeamOnly(teamOnly);

    ModuleHooks& hooks = main.navigator().hooks(consolePanelName);
    // The hook below keeps this reference, so the data module has to outlive the panel's hooks.
    TDataModule1& dataModule = context.dataModule1();
    // The team opener closes the statistics list of the analysis tab first.
    hooks.beforeQuery = [&dataModule](const Opener& row) {
        if (row.isTeam())
            dataModule.ADOQuery17().close();
    };
    hooks.query = [console](const Opener&) { console->SpeedButton27Click(); };
    hooks.afterQuery = [console](const Opener& row) { console->afterOpenerQuery(row.isTeam()); };
    hooks.closed = [console] { console->SpeedButton47Click(); };

    // Without aa5 or aa6 the button stays visible but disabled, whereas the pool buttons
    // disappear. Buttons and rights must match poolRequests: SpeedButton311 stands for tag 5,
    // whose right there is aa23 too.
    addRightBindings({
        {QStringLiteral("aa5"), QStringLiteral("SpeedButton77"), Governs::Enabled},
        {QStringLiteral("aa6"), QStringLiteral("SpeedButton46"), Governs::Enabled},
        {QStringLiteral("aa22"), QStringLiteral("SpeedButton308"), Governs::ShownHidden},
        {QStringLiteral("aa22"), QStringLiteral("SpeedButton310"), Governs::ShownHidden},
        {QStringLiteral("aa22"), QStringLiteral("SpeedButton312"), Governs::ShownHidden},
        {QStringLiteral("aa23"), QStringLiteral("SpeedButton309"), Governs::ShownHidden},
        {QStringLiteral("aa23"), QStringLiteral("SpeedButton311"), Governs::ShownHidden},
        {QStringLiteral("aa23"), QStringLiteral("SpeedButton313"), Governs::ShownHidden},
        {QStringLiteral("aa24"), QStringLiteral("SpeedButton315"), Governs::ShownHidden},
        {QStringLiteral("aa24"), QStringLiteral("SpeedButton314"), Governs::ShownHidden},
    });
    return console;
}

} // namespace orb
