/*
 * Drives the order console, where three grids show one shared dataset, ADOQuery5, so loading one
 * list replaces the contents of the others. A user's change to a filter or tab reaches one of the
 * two 查询 handlers, which call runQuery; it gathers the filters with searchOf, has
 * orderConsoleQuery build the statement, binds the grid and opens the list. Printing, export,
 * tracking and deletion then work on that list or its current row. Grid columns depend on captions
 * stored by the login step, and are laid out when a grid is first needed. Code that switches tabs
 * itself must block their signals, or the tab handlers query again and overwrite what was loaded.
 */
#include "orders/console/OrderConsole.h"

#include "core/session/ListOutputs.h"
#include "core/baseinfo/DisplayColumns.h"
#include "core/baseinfo/DisplayGrid.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Rights.h"
#include "orders/console/OrderLists.h"
#include "orders/entry/Tneworder.h"
#include "orders/records/OrderService.h"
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

namespace orb {

namespace {

// The one key for the host, the panel and the navigator hooks; all three look-ups must use the
// same text to meet at the same panel.
const QString orderPanelName = QStringLiteral("ScrollBox20");

// Trims, because the filter boxes can hold typed text and stray blanks would otherwise become part
// of the search condition.
QString orderBoxText(const QComboBox* box)
{
    return box->currentText().trimmed();
}

QString searchingText()
{
    return Tmain::title() + QStringLiteral("----正在查找数据......");
}

} // namespace

// The order of the three calls matters: buildForm creates the controls that registerLists and
// connectHandlers then dereference.
OrderConsole::OrderConsole(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("OrderConsole"));
    buildForm();
    registerLists();
    connectHandlers();
    const QDate today = Clock::today();
    for (QDateEdit* picker : {DateTimePicker2, DateTimePicker61, DateTimePicker11, DateTimePicker62}) {
        // The pickers are already connected at this point, and setting a date from code also emits
        // userDateChanged. Without the blocker, constructing the console would start queries.
        const QSignalBlocker quiet(picker);
        picker->setDate(today);
    }
}

OrderConsole::~OrderConsole() = default;

QString OrderConsole::deleteQuestion() { return QStringLiteral("确定要删除当前订单吗"); }
QString OrderConsole::deleteCaption() { return QStringLiteral("删除订单"); }

void OrderConsole::connectHandlers()
{
    connect(SpeedButton52, &QToolButton::clicked, this, &OrderConsole::SpeedButton52Click);
    connect(SpeedButton23, &QToolButton::clicked, this, &OrderConsole::SpeedButton23Click);
    connect(SpeedButton71, &QToolButton::clicked, this, &OrderConsole::SpeedButton71Click);
    connect(SpeedButton75, &QToolButton::clicked, this, &OrderConsole::SpeedButton75Click);
    connect(SpeedButton73, &QToolButton::clicked, this, &OrderConsole::SpeedButton73Click);
    connect(BitBtn7, &QToolButton::clicked, this, &OrderConsole::BitBtn7Click);
    connect(BitBtn8, &QToolButton::clicked, this, &OrderConsole::BitBtn8Click);
    // currentChanged also fires when code sets the index, unlike clicked, activated and
    // textEdited, which report user actions. That is why showSearchResult and jumpToRecord block
    // the tab widgets, while filling a combo box from code starts no query.
    connect(PageControl19, &QTabWidget::currentChanged, this, &OrderConsole::PageControl19Change);
    connect(PageControl18, &QTabWidget::currentChanged, this, &OrderConsole::PageControl18Change);

    // The view list runs 查询1 as it is; the other filters of the tab switch it to 按条件查询.
    connect(ComboBox11, &QComboBox::activated, this, &OrderConsole::SpeedButton52Click);
    // textEdited comes with every keystroke, so the list is queried again while the user types.
    for (QLineEdit* edit : {Edit3, Edit142})
        connect(edit, &QLineEdit::textEdited, this, &OrderConsole::ComboBox17Change);
    for (QComboBox* box : {ComboBox30, ComboBox31, ComboBox10, ComboBox103}) {
        connect(box, &QComboBox::activated, this, &OrderConsole::ComboBox17Change);
        // The boxes in this loop must be editable, since lineEdit() is null on any other combo
        // box. Choosing an entry and typing one arrive as two different signals, so both are
        // connected.
        connect(box->lineEdit(), &QLineEdit::textEdited, this, &OrderConsole::ComboBox17Change);
    }
    for (QComboBox* box : {ComboBox17, ComboBox25})
        connect(box, &QComboBox::activated, this, &OrderConsole::ComboBox17Change);
    connect(CheckBox1, &QCheckBox::clicked, this, &OrderConsole::ComboBox17Change);
    for (QDateEdit* picker : {DateTimePicker2, DateTimePicker61})
        connect(picker, &QDateEdit::userDateChanged, this, &OrderConsole::ComboBox17Change);

    // The filters of 我的订单 go straight to their query: this tab has no view list that would have to
    // be switched first.
    for (QLineEdit* edit : {Edit5, Edit22})
        connect(edit, &QLineEdit::textEdited, this, &OrderConsole::SpeedButton23Click);
    for (QComboBox* box : {ComboBox163, ComboBox164, ComboBox9, ComboBox169}) {
        connect(box, &QComboBox::activated, this, &OrderConsole::SpeedButton23Click);
        connect(box->lineEdit(), &QLineEdit::textEdited, this, &OrderConsole::SpeedButton23Click);
    }
    for (QComboBox* box : {ComboBox23, ComboBox26})
        connect(box, &QComboBox::activated, this, &OrderConsole::SpeedButton23Click);
    connect(CheckBox5, &QCheckBox::clicked, this, &OrderConsole::SpeedButton23Click);
    for (QDateEdit* picker : {DateTimePicker11, DateTimePicker62})
        connect(picker, &QDateEdit::userDateChanged, this, &OrderConsole::SpeedButton23Click);

    // Each grid gets its own copy of its list value in the styler, because the lambda is called
    // long after the loop variables are gone.
    for (auto [view, which] : {std::pair{DBGridEh1, OrderList::Running},
                               std::pair{DBGridEh36, OrderList::AllTracked},
                               std::pair{DBGridEh37, OrderList::Created}}) {
        view->setCellStyler([this, which = which](const CellContext& cell, CellStyle& style) {
            paintRow(which, cell, style);
        });
        connect(view, &DataGrid::doubleClicked, this, &OrderConsole::gridDoubleClick);
    }
}

// --- Reading the controls -----------------------------------------------------------------------

std::optional<OrderList> OrderConsole::activeList() const
{
    // The case numbers are the order in which buildForm adds the tabs. Index 2, or -1 when no page
    // is current, gives nothing.
    switch (PageControl19->currentIndex()) {
    case 0:
        return PageControl18->currentIndex() == 0 ? OrderList::Running : OrderList::AllTracked;
    case 1:
        return OrderList::Created;
    default:
        return std::nullopt;
    }
}

// The switch covers all three lists; the null return is only reached by a value outside the enum.
// runQuery dereferences the result unchecked, so a new list needs a case here.
DataGrid* OrderConsole::grid(OrderList which) const
{
    switch (which) {
    case OrderList::Running: return DBGridEh1;
    case OrderList::AllTracked: return DBGridEh36;
    case OrderList::Created: return DBGridEh37;
    }
    return nullptr;
}

// Running and AllTracked share the filters of the tracking tab, so the sub-tab makes no difference
// here. Combo texts are trimmed, while the customer name and the custom text are passed on exactly
// as typed.
OrderSearch OrderConsole::searchOf(OrderList which) const
{
    OrderSearch s;
    if (which == OrderList::Created) {
        s.name = Edit5->text();
        s.moneyback = orderBoxText(ComboBox163);
        s.carrystep = orderBoxText(ComboBox164);
        s.region = orderBoxText(ComboBox9);
        s.dateOn = CheckBox5->isChecked();
        s.dateKind = orderBoxText(ComboBox23);
        s.from = DateTimePicker11->date();
        s.to = DateTimePicker62->date();
        s.rep = orderBoxText(ComboBox169);
        s.customItem = orderBoxText(ComboBox26);
        s.customText = Edit22->text();
        return s;
    }
    // runQuery has already turned away a view text that is not recognised, so this fallback only
    // matters to other callers of searchOf.
    s.view = orderViewFromText(ComboBox11->currentText()).value_or(OrderView::ByCondition);
    s.name = Edit3->text();
    s.moneyback = orderBoxText(ComboBox30);
    s.carrystep = orderBoxText(ComboBox31);
    s.region = orderBoxText(ComboBox10);
    s.rep = orderBoxText(ComboBox103);
    s.dateOn = CheckBox1->isChecked();
    s.dateKind = orderBoxText(ComboBox17);
    s.from = DateTimePicker2->date();
    s.to = DateTimePicker61->date();
    s.customItem = orderBoxText(ComboBox25);
    s.customText = Edit142->text();
    return s;
}

Dataset& OrderConsole::list() const
{
    return context_.dataModule1().ADOQuery5();
}

bool OrderConsole::hasRight(const char* right) const
{
    return context_.session().hasRight(QLatin1String(right));
}

// Callers treat 0 as "no order". The open and row checks come before the field is read, and a null
// or non-numeric orderID also ends as 0 through toLongLong.
qint64 OrderConsole::currentOrder() const
{
    const Dataset& orders = list();
    if (!orders.isOpen() || orders.isEmpty() || orders.currentRow() < 0)
        return 0;
    return orders.field(QStringLiteral("orderID")).toLongLong();
}

// --- Queries ------------------------------------------------------------------------------------

void OrderConsole::runQuery(OrderList which)
{
    // Without a database the list stays as it is, and no error is shown.
    Database* db = context_.database();
    if (!db)
        return;
    const BusyCaption busy(&main_, searchingText());
    try {
        // A view text that is none of the three runs nothing.
        if (which != OrderList::Created && !orderViewFromText(ComboBox11->currentText()))
            return;
        OrderQueryInput input;
        input.list = which;
        input.search = searchOf(which);
        input.rep = context_.session().currentRep();
        // Only view scope "2" is the team view. In any other scope the group look-up is skipped,
        // and input.scope keeps its default.
        input.team = context_.session().viewScope() == QStringLiteral("2");
        if (input.team)
            input.scope = GroupScope::ofRep(*db, input.rep);
        input.captions = readUserCaptions(*db);
        input.today = Clock::today();
        // The SQL text and its bound values travel together in one BoundSql, and the dialect comes
        // from the same connection that supplied the scope and captions.
        const BoundSql statement = orderConsoleQuery(db->dialect(), input);
        Dataset& orders = list();
        // The previous result is dropped before the new grid is bound, so that grid does not show
        // rows fetched for another list.
        orders.close();
        // Shown before the read: a list whose read fails is read again by the next action.
        grid(which)->setDataModel(&orders);
        orders.open(statement.sql, statement.params);
    } catch (const std::exception& e) {
        // Failed before the list's own read (the captions, the team's scope): a list not open
        // is read again by making the 查询 again.
        list().readFailedBefore([this, which] { runQuery(which); });
        reportError(&main_, e);
    }
}

// The sub-tab alone picks the list, even when another main tab is in front. The filter handlers,
// the navigator hook and the closing new-order dialog all come through here.
void OrderConsole::SpeedButton52Click()
{
    runQuery(PageControl18->currentIndex() == 0 ? OrderList::Running : OrderList::AllTracked);
}

void OrderConsole::SpeedButton23Click()
{
    runQuery(OrderList::Created);
}

// There is no catch here, so a failed open leaves through the caller before the tab, the grid
// binding or the panel has been changed.
void OrderConsole::showSearchResult(const BoundSql& statement, bool team)
{
    Dataset& orders = list();
    orders.close();
    orders.open(statement.sql, statement.params);
    // The blocked tab switch below skips PageControl19Change, which normally lays this grid out on
    // the first visit, so it has to be done here.
    buildGridOnce(DBGridEh37);
    {
        // Unblocked, moving to index 1 would run 查询2 and replace the search result that was just
        // loaded.
        const QSignalBlocker quiet(PageControl19);
        PageControl19->setCurrentIndex(1);
    }
    DBGridEh37->setDataModel(&orders);
    MainPanel* panel = main_.modulePanel(orderPanelName);
    panel->setTeamView(team);
    main_.showPanel(panel);
}

// An order that is gone still counts as success: the statement returns no rows, the console comes
// to the front with an empty list, and the result is true. Only an exception gives false.
bool OrderConsole::jumpToRecord(qint64 orderID)
{
    try {
        Dataset& orders = list();
        orders.close();
        orders.open(QStringLiteral("SELECT * FROM orders WHERE orderID = ?"), {orderID});
        DataGrid* running = grid(OrderList::Running);
        buildGridOnce(running);
        {
            // Both tab widgets are blocked because either index change would run 查询1 and replace
            // the single order with the filtered list.
            const QSignalBlocker quietTabs(PageControl19);
            const QSignalBlocker quietSubTabs(PageControl18);
            PageControl19->setCurrentIndex(0);
            PageControl18->setCurrentIndex(0);
        }
        running->setDataModel(&orders);
        if (!orders.isEmpty())
            orders.setCurrentRow(0);
        main_.showPanel(main_.modulePanel(orderPanelName));
        return true;
    } catch (const std::exception& e) {
        reportError(&main_, e);
        return false;
    }
}

void OrderConsole::ComboBox17Change()
{
    {
        const QSignalBlocker quiet(ComboBox11);
        // The enum value is used as the item index, so the texts that fill ComboBox11 must stand
        // in the order of OrderView. The switch has to come before the query, which reads the view
        // from this box.
        ComboBox11->setCurrentIndex(int(OrderView::ByCondition));
    }
    SpeedButton52Click();
}

void OrderConsole::buildGridOnce(DataGrid* view)
{
    // A grid fresh from makeGrid has 1 column, the row number, so a count above 1 means it is
    // already laid out. Before the login has delivered captions nothing is built, and a later call
    // tries again.
    if (view && view->columns().size() <= 1 && !gridCaptions_.isEmpty())
        buildDisplayGrid(*view, GridKind::Orders, gridCaptions_, userCaptions_);
}

void OrderConsole::PageControl19Change()
{
    const BusyCaption busy(&main_, searchingText());
    // Tab 0 needs no layout here, as its grids are built by the login step and by the sub-tab
    // handler. Tab 2 runs no query and leaves the shared list as it was.
    switch (PageControl19->currentIndex()) {
    case 0:
        SpeedButton52Click();
        break;
    case 1:
        buildGridOnce(DBGridEh37);
        SpeedButton23Click();
        break;
    default:
        break;
    }
}

void OrderConsole::PageControl18Change()
{
    const BusyCaption busy(&main_, searchingText());
    // Only the second sub-tab is laid out on demand; DBGridEh1 gets its columns at login.
    if (PageControl18->currentIndex() == 1)
        buildGridOnce(DBGridEh36);
    SpeedButton52Click();
}

LoginStep OrderConsole::loginStep()
{
    // Works in two stages: the outer function reads from the database it is given, and the
    // function it returns puts the results into the console. If a read throws, the stored captions
    // and the grid are untouched.
    return [this](Database& db, const Session&) -> std::function<void()> {
        QStringList captions = displayedColumns(db, GridKind::Orders);
        UserCaptions userCaptions = readUserCaptions(db);
        return [this, captions = std::move(captions),
                userCaptions = std::move(userCaptions)]() mutable {
            // Moving out of the captured copies needs the mutable lambda and leaves them spent, so
            // the returned function is meant to run once.
            gridCaptions_ = std::move(captions);
            userCaptions_ = std::move(userCaptions);
            buildGridOnce(DBGridEh1);
        };
    };
}

// Runs per cell, with the row's state and setdate deciding the style and the column deciding
// whether a colour applies. The row is read through cell.sourceRow, not the list's current row.
void OrderConsole::paintRow(OrderList which, const CellContext& cell, CellStyle& style) const
{
    const auto* rows = qobject_cast<const Dataset*>(cell.model);
    if (!rows || rows->isEmpty())
        return;
    const ConsoleRowStyle painted = orderRowStyle(
        which, rows->fieldValue(cell.sourceRow, QStringLiteral("state")).toString(),
        toDate(rows->fieldValue(cell.sourceRow, QStringLiteral("setdate"))), Clock::today());
    // A column without a colour keeps the background the style already had.
    if (const std::optional<int> colour = painted.colourOf(cell.column))
        style.background = colourFromBgr(*colour);
}

// --- Actions ------------------------------------------------------------------------------------

void OrderConsole::SpeedButton71Click()
{
    // The right is tested again although the button is governed by it, because a double click on a
    // grid arrives here without passing the button.
    if (!hasRight("aa19") || list().currentRow() < 0 || currentOrder() == 0)
        return;
    main_.navigator().openDialog(QStringLiteral("Torder"), &main_, 1);
}

void OrderConsole::gridDoubleClick()
{
    SpeedButton71Click();
}

void OrderConsole::SpeedButton75Click()
{
    if (!hasRight("aa20"))
        return;
    // The new-order dialog in its console mode; it has the list queried again when it closes.
    openNewOrder(main_, context_, &main_, 1, [this] { SpeedButton52Click(); });
}

void OrderConsole::SpeedButton73Click()
{
    // A list whose read failed is read again: nothing is asked about a row nobody sees.
    if (!hasRight("aa21") || list().readAgainIfFailed())
        return;
    // The question comes before the order is read, so the id and row used below are those current
    // after the answer.
    if (!MessageBox::askYesNo(&main_, deleteQuestion(), deleteCaption(), MessageBox::Icon::Warning))
        return;
    Database* db = context_.database();
    Dataset& orders = list();
    const qint64 orderID = currentOrder();
    if (!db || orderID == 0)
        return;
    // Only the current row goes, also when several are selected.
    const int row = orders.currentRow();
    try {
        OrderService(*db, context_.session()).remove(orderID);
        // Reached only when remove did not throw, so a refused or failed deletion leaves the row
        // in the list. The row number was taken beforehand so that it belongs to the deleted
        // order.
        orders.forgetRow(row);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void OrderConsole::SpeedButton74Click()
{
    list().close();
}

void OrderConsole::BitBtn7Click()
{
    printListWithRight(context_.session(), "print5", orderListPrintout(), list(), window());
}

void OrderConsole::BitBtn8Click()
{
    exportListWithRight(context_.session(), "excel5", orderListExport(), list(), window());
}

// --- Installation -------------------------------------------------------------------------------

OrderConsole* installOrderConsole(Tmain& main, AppContext& context)
{
    auto* console = new OrderConsole(main, context, main.moduleHost(orderPanelName));
    main.mountModule(orderPanelName, console);
    MainPanel* panel = main.modulePanel(orderPanelName);
    panel->setPageControl(console->PageControl19);
    // The casts give labels and combo boxes one common type, which the braced list needs. Each rep
    // filter is listed with its label so that both follow the team view together.
    for (QWidget* teamOnly : {static_cast<QWidget*>(console->Label484),
                              static_cast<QWidget*>(console->ComboBox103),
                              static_cast<QWidget*>(console->Label604),
                              static_cast<QWidget*>(console->ComboBox169)})
        panel->addTeamOnly(teamOnly);

    ModuleHooks& hooks = main.navigator().hooks(orderPanelName);
    TDataModule1& dataModule = context.dataModule1();
    hooks.beforeQuery = [&dataModule](const Opener& row) {
        if (row.isTeam())
            dataModule.ADOQuery17().close();
    };
    // 查询1 on 跟踪任务, 查询2 on 我的订单, nothing on 订单分析.
    hooks.query = [console](const Opener&) {
        // Asks for the current tab when the hook runs, so opening the console refreshes whichever
        // list was left in front.
        switch (console->PageControl19->currentIndex()) {
        case 0: console->SpeedButton52Click(); break;
        case 1: console->SpeedButton23Click(); break;
        default: break;
        }
    };
    hooks.closed = [console] { console->SpeedButton74Click(); };

    // The second text of each entry must equal the name given to makeBarButton in the layout. The
    // three actions are governed by enabling, print and export by showing or hiding.
    addRightBindings({
        {QStringLiteral("aa19"), QStringLiteral("SpeedButton71"), Governs::Enabled},
        {QStringLiteral("aa20"), QStringLiteral("SpeedButton75"), Governs::Enabled},
        {QStringLiteral("aa21"), QStringLiteral("SpeedButton73"), Governs::Enabled},
        {QStringLiteral("print5"), QStringLiteral("BitBtn7"), Governs::ShownHidden},
        {QStringLiteral("excel5"), QStringLiteral("BitBtn8"), Governs::ShownHidden},
    });
    return console;
}

} // namespace orb
