/*
 * Turns the filters of the active page into a list of opportunities and lets the user act on its
 * rows. searchOf reads the controls, SpeedButton34Click adds the session's scope, the captions and
 * today's date, and loadList reads the resulting statement into the one Dataset that both grids
 * share; showSearchResult and jumpToRecord enter at loadList with a statement of their own. Since
 * other windows can load that Dataset too, selection and deletion first check that the page's grid
 * is still bound to it. installOpportunityConsole mounts the console and hooks its query and close
 * to the navigator.
 */
#include "opportunities/console/OpportunityConsole.h"

#include "core/session/ListOutputs.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Rights.h"
#include "opportunities/console/OpportunityLists.h"
#include "opportunities/console/Toppchange.h"
#include "opportunities/console/TstateupdateSform.h"
#include "opportunities/entry/Tnewoppty.h"
#include "opportunities/records/OpportunityService.h"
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

// The key of this console in the main window: host, mounting, panel and navigator hooks are looked
// up by the same text, so they have to change together.
const QString opportunityPanelName = QStringLiteral("ScrollBox13");

// Reads the text and not the index, because the editable boxes accept words that are not in their
// list. Blanks at the ends are cut, so an entry of blanks alone counts as empty.
QString opportunityBoxText(const QComboBox* box)
{
    return box->currentText().trimmed();
}

} // namespace

// The order matters: registerLists and connectHandlers use control pointers that are null until
// buildForm has run. Connecting after the build also keeps the currentChanged of the first addTab
// from starting a query.
OpportunityConsole::OpportunityConsole(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("OpportunityConsole"));
    buildForm();
    registerLists();
    connectHandlers();
    // The date filters start at today.
    const QDate today = Clock::today();
    for (QDateEdit* picker : {DateTimePicker8, DateTimePicker46, DateTimePicker14, DateTimePicker47}) {
        // The pickers are connected by now, so an unblocked setDate would emit dateChanged and run
        // the list while the console is still being constructed.
        const QSignalBlocker quiet(picker);
        picker->setDate(today);
    }
}

OpportunityConsole::~OpportunityConsole() = default;

void OpportunityConsole::connectHandlers()
{
    connect(SpeedButton34, &QToolButton::clicked, this, &OpportunityConsole::SpeedButton34Click);
    connect(SpeedButton59, &QToolButton::clicked, this, &OpportunityConsole::SpeedButton59Click);
    connect(SpeedButton62, &QToolButton::clicked, this, &OpportunityConsole::SpeedButton62Click);
    connect(SpeedButton60, &QToolButton::clicked, this, &OpportunityConsole::SpeedButton60Click);
    connect(SpeedButton281, &QToolButton::clicked, this, &OpportunityConsole::SpeedButton281Click);
    connect(BitBtn2, &QToolButton::clicked, this, &OpportunityConsole::BitBtn2Click);
    connect(BitBtn1, &QToolButton::clicked, this, &OpportunityConsole::BitBtn1Click);
    connect(PageControl13, &QTabWidget::currentChanged, this,
            &OpportunityConsole::PageControl13Change);

    // Only what the user changes runs the list (the program fills these quietly). Page 0's
    // filters switch its view to 按条件查询 first; its view runs the list directly.
    connect(ComboBox205, &QComboBox::activated, this, &OpportunityConsole::SpeedButton34Click);
    // Picks the signal by the control's type. textEdited, activated and clicked stay silent when
    // code sets a value; dateChanged does not, which is why code that sets a picker blocks its
    // signals first.
    const auto watch = [this](QWidget* control, void (OpportunityConsole::*handler)()) {
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::textEdited, this, handler);
        else if (auto* box = qobject_cast<QComboBox*>(control)) {
            // An editable box needs two connections: activated reports a chosen entry, and the
            // inner line edit reports typing. lineEdit() is null for a box that is not editable.
            connect(box, &QComboBox::activated, this, handler);
            if (box->lineEdit())
                connect(box->lineEdit(), &QLineEdit::textEdited, this, handler);
        } else if (auto* tick = qobject_cast<QCheckBox*>(control))
            connect(tick, &QCheckBox::clicked, this, handler);
        else if (auto* picker = qobject_cast<QDateEdit*>(control))
            connect(picker, &QDateEdit::dateChanged, this, handler);
    };
    // ComboBox205 is left out on purpose: sent through conditionEdited, a view the user has just
    // chosen would be replaced by the by-condition view at once.
    for (QWidget* control : std::initializer_list<QWidget*>{
             Edit21, ComboBox43, ComboBox44, CheckBox4, ComboBox207, DateTimePicker8,
             DateTimePicker46, ComboBox204, Edit134, ComboBox64})
        watch(control, &OpportunityConsole::conditionEdited);
    for (QWidget* control : std::initializer_list<QWidget*>{
             Edit106, Edit107, ComboBox153, ComboBox154, ComboBox155, ComboBox156, ComboBox157,
             ComboBox158, CheckBox8, ComboBox208, DateTimePicker14, DateTimePicker47,
             ComboBox209, Edit135, ComboBox49})
        watch(control, &OpportunityConsole::SpeedButton34Click);

    for (const OpportunityPage page : {OpportunityPage::Running, OpportunityPage::All}) {
        DataGrid* view = grid(page);
        // page is captured by value, since the loop variable is gone by the time a cell is
        // painted.
        view->setCellStyler([this, page](const CellContext& cell, CellStyle& style) {
            paintRow(page, cell, style);
        });
        connect(view, &DataGrid::doubleClicked, this, &OpportunityConsole::SpeedButton59Click);
    }
}

// --- Reading the controls -----------------------------------------------------------------------

OpportunityPage OpportunityConsole::activePage() const
{
    // The cast relies on the tabs being added in the order of the enum's values: index 0 is
    // Running, 1 is All and 2 is Analysis. Reordering the tabs in buildForm would break it.
    return OpportunityPage(PageControl13->currentIndex());
}

DataGrid* OpportunityConsole::grid(OpportunityPage page) const
{
    // grids_ has two slots, so Analysis has to be turned away before the page is used as an index.
    return page == OpportunityPage::Analysis ? nullptr : grids_[std::size_t(page)];
}

OpportunitySearch OpportunityConsole::searchOf(OpportunityPage page) const
{
    // Fields for which a page has no control keep their defaults: page 0 leaves product and city
    // unset, page 1 leaves view unset, and Analysis returns the search untouched.
    OpportunitySearch s;
    // The kind and the range are copied even when the tick is off; dateOn alone carries the tick.
    auto dates = [&s](const QCheckBox* tick, const QComboBox* kind, const QDateEdit* from,
                      const QDateEdit* to) {
        s.dateOn = tick->isChecked();
        s.dateKind = opportunityBoxText(kind);
        s.from = from->date();
        s.to = to->date();
    };
    switch (page) {
    case OpportunityPage::Running:
        s.view = ComboBox205->currentText();
        s.name = Edit21->text();
        s.importance = opportunityBoxText(ComboBox43);
        s.step = opportunityBoxText(ComboBox44);
        dates(CheckBox4, ComboBox207, DateTimePicker8, DateTimePicker46);
        s.rep = opportunityBoxText(ComboBox64);
        s.customItem = opportunityBoxText(ComboBox204);
        s.customText = Edit134->text();
        break;
    case OpportunityPage::All:
        s.name = Edit106->text();
        s.product = Edit107->text();
        s.importance = opportunityBoxText(ComboBox153);
        s.state = opportunityBoxText(ComboBox154);
        s.result = opportunityBoxText(ComboBox155);
        s.source = opportunityBoxText(ComboBox156);
        s.step = opportunityBoxText(ComboBox157);
        s.city = opportunityBoxText(ComboBox158);
        dates(CheckBox8, ComboBox208, DateTimePicker14, DateTimePicker47);
        s.rep = opportunityBoxText(ComboBox49);
        s.customItem = opportunityBoxText(ComboBox209);
        s.customText = Edit135->text();
        break;
    case OpportunityPage::Analysis:
        break;
    }
    return s;
}

Dataset& OpportunityConsole::list() const
{
    return context_.dataModule1().ADOQuery4();
}

// --- The query ------------------------------------------------------------------------------------

void OpportunityConsole::SpeedButton34Click()
{
    // Everything the statement needs is gathered before loadList touches the list. Without a
    // database, or when no statement comes back, the method returns and the rows already shown
    // stay.
    try {
        const OpportunityPage page = activePage();
        if (page == OpportunityPage::Analysis) {
            // The analysis runs from its own button.
            context_.dataModule1().ADOQuery17().close();
            return;
        }
        Database* db = context_.database();
        if (!db)
            return;
        const Session& session = context_.session();
        OpportunityQueryInput input;
        input.page = page;
        input.search = searchOf(page);
        input.currentRep = session.currentRep();
        input.viewScope = session.viewScope();
        input.scope = GroupScope::ofRep(*db, session.currentRep());
        input.captions = readUserCaptions(*db);
        // Taken anew on each run, so a console left open past midnight queries with the new day.
        input.today = Clock::today();
        const std::optional<BoundSql> statement = opportunityConsoleQuery(db->dialect(), input);
        if (!statement)
            return; // the list stays as it was
        loadList(*statement, grid(page));
    } catch (const std::exception& e) {
        // Failed before the list's own read (the captions, the team's scope): a list not open
        // is read again by making the 查询 again.
        list().readFailedBefore([this] { SpeedButton34Click(); });
        reportError(&main_, e);
    }
}

// At most one grid of the main window is bound to the list afterwards, which selectedRows and the
// deletion rely on. A failing open throws to the caller with `shown` already bound:
// SpeedButton34Click and jumpToRecord report the error, showSearchResult passes it on.
void OpportunityConsole::loadList(const BoundSql& statement, DataGrid* shown)
{
    Dataset& opportunities = list();
    // Whatever window loaded the list last, no grid keeps showing rows loaded for another.
    for (DataGrid* view : main_.findChildren<DataGrid*>()) {
        if (view->dataModel() == &opportunities)
            view->setDataModel(nullptr);
    }
    // Closed before the new grid is bound, so that grid does not start out on the rows of the
    // previous statement.
    opportunities.close();
    if (shown)
        shown->setDataModel(&opportunities);
    opportunities.open(statement);
}

void OpportunityConsole::PageControl13Change()
{
    // Lives until the end of the method, so it spans the query below as well.
    const BusyCaption busy(&main_, Tmain::title() + QStringLiteral("----正在查找数据......"));
    if (activePage() == OpportunityPage::All)
        gridCaptions_.layOutOnce(*DBGridEh21);
    // Switching tabs has to query again: both pages share one list, and the last load detached the
    // grid of the page now shown.
    SpeedButton34Click();
}

void OpportunityConsole::showSearchResult(const BoundSql& statement, bool team)
{
    // Loading comes first, so if it throws, the tab and the panel in front stay as they were.
    loadList(statement, grid(OpportunityPage::All));
    // A plain tab change would run the page's own filters and replace the rows just loaded.
    showPageWithoutQuery(OpportunityPage::All);
    MainPanel* panel = main_.modulePanel(opportunityPanelName);
    panel->setTeamView(team);
    main_.showPanel(panel);
}

bool OpportunityConsole::jumpToRecord(const BoundSql& statement)
{
    try {
        loadList(statement, grid(OpportunityPage::Running));
        Dataset& opportunities = list();
        showPageWithoutQuery(OpportunityPage::Running);
        // An empty list has no row 0 to make current; the console is still brought to the front
        // and the result is still true.
        if (!opportunities.isEmpty())
            opportunities.setCurrentRow(0);
        main_.showPanel(main_.modulePanel(opportunityPanelName));
        return true;
    } catch (const std::exception& e) {
        reportError(&main_, e);
        return false;
    }
}

void OpportunityConsole::showPageWithoutQuery(OpportunityPage page)
{
    // The blocked signal below keeps PageControl13Change from running, so the layout it would have
    // done for this page is done here.
    if (page == OpportunityPage::All)
        gridCaptions_.layOutOnce(*DBGridEh21);
    // Silences the tab widget's currentChanged and with it the query; the page itself still
    // changes.
    const QSignalBlocker quiet(PageControl13);
    PageControl13->setCurrentIndex(int(page));
}

void OpportunityConsole::conditionEdited()
{
    {
        // The view has to be switched before the query, because searchOf reads the text of
        // ComboBox205. The cast needs the box's items in the order of ConsoleView.
        const QSignalBlocker quiet(ComboBox205);
        ComboBox205->setCurrentIndex(int(ConsoleView::ByCondition));
    }
    SpeedButton34Click();
}

void OpportunityConsole::beforeOpenerQuery(bool team)
{
    if (!team)
        return;
    // Without the blocker dateChanged would reach conditionEdited, which switches the view and
    // runs the list ahead of the opener's own query. The end of the range, DateTimePicker46, is
    // left alone.
    const QSignalBlocker quiet(DateTimePicker8);
    DateTimePicker8->setDate(Clock::today());
}

void OpportunityConsole::paintRow(OpportunityPage page, const CellContext& cell,
                                  CellStyle& style) const
{
    // The cast gives null when the grid has no Dataset bound, as after loadList has detached it;
    // the cell then keeps its style.
    const auto* rows = qobject_cast<const Dataset*>(cell.model);
    if (!rows || rows->isEmpty())
        return;
    const OpportunityRowFacts facts{
        rows->fieldValue(cell.sourceRow, QStringLiteral("importance")).toString(),
        toDate(rows->fieldValue(cell.sourceRow, QStringLiteral("lastdate"))),
        rows->fieldValue(cell.sourceRow, QStringLiteral("state")).toString()};
    // The colour depends on the column as well as the row. A column without a colour of its own
    // keeps the background it already had.
    if (const std::optional<int> colour =
            opportunityRowStyle(page, facts, Clock::today()).colourOf(cell.column))
        style.background = colourFromBgr(*colour);
}

// --- Actions ----------------------------------------------------------------------------------

QList<int> OpportunityConsole::selectedRows(OpportunityPage page) const
{
    const DataGrid* view = grid(page);
    // Row numbers mean something only in the list they were selected in. Once another window has
    // taken over the list this grid is detached, and the answer is empty.
    if (!view || view->dataModel() != &list())
        return {};
    return view->selectedSourceRows();
}

QList<qint64> OpportunityConsole::selectedOpportunityIds(OpportunityPage page) const
{
    // One id is added for each selected row, in the same order: rows 2 and 5 give two ids, the
    // first belonging to row 2.
    QList<qint64> ids;
    for (const int row : selectedRows(page))
        ids.append(list().fieldValue(row, QStringLiteral("optyID")).toLongLong());
    return ids;
}

// Calling an empty std::function throws, so an opener that was not set is tested for as well as
// the right.
void OpportunityConsole::SpeedButton59Click()
{
    // The button is disabled without the right; a double click checks it here.
    if (context_.session().hasRight(QStringLiteral("aa1")) && startSelling_)
        startSelling_();
}

// The callback reads the active page when a save is committed, so it lists the page in front at
// that moment, not the one from which the dialog was opened.
void OpportunityConsole::SpeedButton62Click()
{
    if (!context_.session().hasRight(QStringLiteral("aa2")))
        return;
    // Every committed save lists the page again, while the dialog stays open.
    openNewOppty(main_, context_, &main_, int(NewOpportunityMode::Console),
                 [this] { SpeedButton34Click(); });
}

void OpportunityConsole::SpeedButton60Click()
{
    const OpportunityPage page = activePage();
    // A list whose read failed is read again: nothing is asked about a row nobody sees.
    if (page == OpportunityPage::Analysis || !context_.session().hasRight(QStringLiteral("aa3"))
        || list().readAgainIfFailed())
        return;
    if (!MessageBox::askYesNo(&main_, QStringLiteral("确定要删除当前记录吗"),
                              QStringLiteral("删除记录"), MessageBox::Icon::Warning))
        return;
    Dataset& opportunities = list();
    Database* db = context_.database();
    // Only the current row goes, also when several are selected.
    const int row = opportunities.currentRow();
    // grid(page) is not null here, as Analysis returned above. The comparison keeps a list that
    // another window has loaded from losing a row through this page; a negative row means that
    // none is current.
    if (!db || grid(page)->dataModel() != &opportunities || row < 0)
        return;
    try {
        const RemovedOpportunity removed =
            OpportunityService(*db, context_.session())
                .remove(opportunities.field(QStringLiteral("optyID")).toLongLong());
        // Reached only when remove has returned: if it throws, the row stays listed and the error
        // is shown. The list is not queried again.
        opportunities.forgetRow(row);
        if (removed.lastRunningGone) {
            Toppchange box(*db, removed.custID, &main_);
            box.exec();
        }
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void OpportunityConsole::SpeedButton281Click()
{
    const OpportunityPage page = activePage();
    Database* db = context_.database();
    if (page == OpportunityPage::Analysis || !db || list().currentRow() < 0)
        return;
    // The rows are fixed before the dialog opens and copied into the callback, so the written
    // values go to the rows whose ids the dialog received. The page is passed counting from 1:
    // Running as 1, All as 2.
    const QList<int> rows = selectedRows(page);
    TstateupdateSform dialog(*db, context_.session(), int(page) + 1, selectedOpportunityIds(page),
                             [this, rows](const QVariantMap& columns) {
                                 showStateChange(rows, columns);
                             },
                             &main_);
    dialog.exec();
}

void OpportunityConsole::showStateChange(const QList<int>& rows, const QVariantMap& columns)
{
    // The rows stay listed with what was written, also when they no longer match the view.
    Dataset& opportunities = list();
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        // A written column that the list did not select has nowhere to be shown and is skipped.
        // With three columns, one of them unknown, and four rows, eight values are set.
        if (!opportunities.hasField(it.key()))
            continue;
        for (const int row : rows)
            opportunities.setLoadedValue(row, it.key(), it.value());
    }
}

void OpportunityConsole::SpeedButton61Click()
{
    // The grid stays bound to the closed list; the next loadList detaches it.
    list().close();
}

void OpportunityConsole::BitBtn2Click()
{
    // Hands over the list as last loaded, without running the filters again, and names the right
    // to be checked. BitBtn1Click does the same for the export.
    printListWithRight(context_.session(), "print1", opportunityListPrintout(), list(), window());
}

void OpportunityConsole::BitBtn1Click()
{
    exportListWithRight(context_.session(), "excel1", opportunityListExport(), list(), window());
}

// --- Installation ---------------------------------------------------------------------------------

OpportunityConsole* installOpportunityConsole(Tmain& main, AppContext& context)
{
    // The module's host becomes the Qt parent and so owns the console. The hooks below keep a
    // plain pointer to it and must not be called after it is destroyed.
    auto* console = new OpportunityConsole(main, context, main.moduleHost(opportunityPanelName));
    main.mountModule(opportunityPanelName, console);
    MainPanel* panel = main.modulePanel(opportunityPanelName);
    panel->setPageControl(console->PageControl13);
    // The rep filters of both pages go in with their captions, so that no caption is left standing
    // when setTeamView hides its box.
    for (QWidget* teamOnly : std::initializer_list<QWidget*>{
             console->Label243, console->ComboBox64, console->Label466, console->ComboBox49})
        panel->addTeamOnly(teamOnly);

    ModuleHooks& hooks = main.navigator().hooks(opportunityPanelName);
    // Only beforeQuery looks at the opener, to learn whether it is a team. The query hook ignores
    // it and reads the filters as they stand after that step.
    hooks.beforeQuery = [console](const Opener& row) { console->beforeOpenerQuery(row.isTeam()); };
    hooks.query = [console](const Opener&) { console->SpeedButton34Click(); };
    hooks.closed = [console] { console->SpeedButton61Click(); };

    // Buttons are bound by object name, so these texts have to match the names given in the
    // layout. The first three are greyed out without their right, the last two disappear.
    addRightBindings({
        {QStringLiteral("aa1"), QStringLiteral("SpeedButton59"), Governs::Enabled},
        {QStringLiteral("aa2"), QStringLiteral("SpeedButton62"), Governs::Enabled},
        {QStringLiteral("aa3"), QStringLiteral("SpeedButton60"), Governs::Enabled},
        {QStringLiteral("print1"), QStringLiteral("BitBtn2"), Governs::ShownHidden},
        {QStringLiteral("excel1"), QStringLiteral("BitBtn1"), Governs::ShownHidden},
    });
    return console;
}

} // namespace orb
