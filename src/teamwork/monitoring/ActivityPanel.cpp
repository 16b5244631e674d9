/*
 * Lists a team's or a rep's activity on tabbed pages; one class serves both, and the kind decides
 * whose rows are read. The page, together with the contact view box, gives an ActivityView, and
 * this selects the dataset, the grid, the statement and the dialog for a double click. The
 * datasets belong to the data module and several views share them, so a grid may lose its rows
 * when another view is queried. The handlers for changed controls all end in runQuery, directly or
 * through a click on queryButton.
 */
#include "teamwork/monitoring/ActivityPanel.h"

#include "core/data/AppContext.h"
#include "core/data/OffWindowRead.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "teamwork/monitoring/SharedListGrids.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace orb {

namespace {

const QString monitorPanelName = QStringLiteral("ScrollBox73");

// The dialog and its Tag (monitor, review) a double click opens; none for the sources.
struct ActivityDialog {
    const char* name;
    int monitorTag;
    int reviewTag;
};

// The tags belong to the view, not to the dialog: NewCustomers and ContactCustomers both open
// Tcustinfo with 5 in the monitor, but with 8 and 7 in the review. A view without a dialog gives
// nullopt, and the double click then does nothing.
std::optional<ActivityDialog> activityDialog(ActivityView view)
{
    switch (view) {
    case ActivityView::NewOrders: return ActivityDialog{"Torder", 3, 4};
    case ActivityView::NewOpportunities: return ActivityDialog{"Toppmodform", 2, 3};
    case ActivityView::NewCustomers: return ActivityDialog{"Tcustinfo", 5, 8};
    case ActivityView::NewRawData: return ActivityDialog{"Tmaterialform", 4, 4};
    case ActivityView::NewSources: return std::nullopt;
    case ActivityView::ContactRecords: return ActivityDialog{"Tcontactform", 3, 4};
    case ActivityView::ContactCustomers: return ActivityDialog{"Tcustinfo", 5, 7};
    case ActivityView::LeadContacts: return ActivityDialog{"Tmaterialform", 6, 6};
    }
    return std::nullopt;
}

} // namespace

ActivityPanel::ActivityPanel(ActivityKind kind, Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , kind_(kind)
    , main_(main)
    , context_(context)
{
    setObjectName(kind == ActivityKind::Monitor ? QStringLiteral("TeamMonitor")
                                                : QStringLiteral("WorkReview"));
    buildForm();
    // Both dates today, one day, the member empty, the first page, 新联系记录 without the result
    // filter.
    const QDate today = Clock::today();
    for (QDateEdit* date : {firstDate, lastDate}) {
        const QSignalBlocker quiet(date);
        date->setDate(today);
    }
    dateModeBox->setCurrentIndex(0);
    toLabel->hide();
    lastDate->hide();
    resultLabel->hide();
    resultBox->hide();
    // memberBox can be null, so it is tested here and in connectHandlers; runQuery reads it only
    // for the monitor kind.
    if (memberBox)
        memberBox->setCurrentIndex(-1);
    // Connected after the settings above, so that none of them starts a query.
    connectHandlers();
}

ActivityPanel::~ActivityPanel() = default;

QString ActivityPanel::searchingText()
{
    return Tmain::title() + QStringLiteral("----正在查找数据......");
}

void ActivityPanel::connectHandlers()
{
    // Only the user's changes query (the program's fills are quiet).
    connect(queryButton, &QToolButton::clicked, this, &ActivityPanel::runQuery);
    connect(pages, &QTabWidget::currentChanged, this, &ActivityPanel::runQuery);
    if (memberBox)
        onUserChange(memberBox, this, &ActivityPanel::runQuery);
    onUserChange(resultBox, this, &ActivityPanel::runQuery);
    for (QDateEdit* date : {firstDate, lastDate})
        connect(date, &QDateEdit::userDateChanged, this, &ActivityPanel::runQuery);
    // Qt emits activated only for the user's choice, also when the same entry is picked again, so
    // setting the index in code does not query.
    connect(dateModeBox, &QComboBox::activated, this, &ActivityPanel::dateModeChange);
    connect(contactViewBox, &QComboBox::activated, this, &ActivityPanel::contactViewChange);
    for (size_t v = 0; v < grids.size(); ++v) {
        // A grid's position in grids is the number of its ActivityView, which grid() relies on
        // too. The view is captured by value, so each connection keeps its own.
        const auto view = ActivityView(v);
        connect(grids[v], &DataGrid::doubleClicked, this, [this, view] { gridDblClick(view); });
    }
}

std::optional<ActivityView> ActivityPanel::activeView() const
{
    return ActivityQuery::viewOfPage(pages->currentIndex(), contactViewBox->currentText());
}

DataGrid* ActivityPanel::grid(ActivityView view) const
{
    return grids[size_t(view)];
}

// NewCustomers and ContactCustomers share ADOQuery2, NewRawData and LeadContacts share ADOQuery7,
// so querying one view of a pair replaces the rows of the other. ContactRecords leaves the switch
// for the final return.
Dataset& ActivityPanel::list(ActivityView view) const
{
    TDataModule1& data = context_.dataModule1();
    switch (view) {
    case ActivityView::NewOrders: return data.ADOQuery27();
    case ActivityView::NewOpportunities: return data.ADOQuery26();
    case ActivityView::NewCustomers:
    case ActivityView::ContactCustomers: return data.ADOQuery2();
    case ActivityView::NewRawData:
    case ActivityView::LeadContacts: return data.ADOQuery7();
    case ActivityView::NewSources: return data.ADOQuery6();
    case ActivityView::ContactRecords: break;
    }
    return data.ADOQuery25();
}

// Colours are set per tab and do not follow the selection by themselves, so runQuery calls this
// each time, even for a page that yields no view.
void ActivityPanel::highlightActiveTab()
{
    QTabBar* tabs = pages->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setTabTextColor(i, i == tabs->currentIndex() ? QColor(Qt::red)
                                                           : palette().color(QPalette::WindowText));
}

// findChildren walks the whole widget tree, so with the main window this also reaches grids of
// other modules. Datasets are compared by address, and grids showing another one keep their rows.
void blankGridsOfList(QWidget& window, Dataset& rows)
{
    for (DataGrid* view : window.findChildren<DataGrid*>()) {
        if (view->dataModel() == &rows)
            view->setDataModel(nullptr);
    }
}

void ActivityPanel::runQuery()
{
    try {
        Database* db = context_.database();
        if (!db)
            return;
        // Lives until the try block ends, so the early return and an exception end it as well.
        const BusyCaption busy(&main_, searchingText());
        highlightActiveTab();
        const std::optional<ActivityView> view = activeView();
        if (!view)
            return;
        // The contact grids share this page in a stack, so the one for the chosen view has to be
        // brought to the front before it is filled.
        if (pages->currentIndex() == 8)
            contactStack->setCurrentWidget(grid(*view));
        // The group is read before the shared list leaves the grids that show it: a read that
        // fails leaves them showing the rows their actions work on.
        const QString rep = context_.session().currentRep();
        const bool monitor = kind_ == ActivityKind::Monitor;
        const GroupScope scope = monitor ? GroupScope::ofRep(*db, rep) : GroupScope{};
        Dataset& rows = list(*view);
        // Detached before the refill, so other grids on the same dataset do not show rows of a
        // query that is not theirs. The view's own grid is attached again below.
        if (ActivityQuery::listsCustomers(*view) || ActivityQuery::listsRawData(*view))
            blankGridsOfList(main_, rows);
        // The person is the member box's text in the monitor and the current rep in the review.
        const BoundSql sql = ActivityQuery::build(
            *view, kind_, scope, monitor ? memberBox->currentText() : rep,
            dateModeBox->currentText(), firstDate->date(), lastDate->date(), resultBox->currentText());
        rows.close();
        // A month of a whole company's contacts is long: paged for this open only, the other
        // modules keep their own way of loading the shared lists. In the embedded database
        // its keys are read on a connection of their own, the window painting meanwhile, and
        // the grid shows the list's first rows as soon as they are read.
        grid(*view)->setDataModel(&rows);
        rows.openInPages(sql, readOffWindowThreadIfEmbedded(&main_, Tmain::title(), db->settings()),
                         Dataset::FirstPage::Early);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void ActivityPanel::dateModeChange()
{
    // The second date shows only in the mode at index 1. Its value is passed to the query in
    // either mode, so hiding it does not clear it.
    const bool range = dateModeBox->currentText().trimmed() == activityDateModes().at(1);
    toLabel->setVisible(range);
    lastDate->setVisible(range);
    // Runs the query through the button's own connection; unlike a direct call, a click does
    // nothing while the button is disabled.
    queryButton->click();
}

void ActivityPanel::contactViewChange()
{
    // The result filter shows only for the contact view at index 2. Visibility is settled before
    // the click starts the query.
    const bool leads = contactViewBox->currentText().trimmed() == activityContactViews().at(2);
    resultLabel->setVisible(leads);
    resultBox->setVisible(leads);
    queryButton->click();
}

void ActivityPanel::gridDblClick(ActivityView view)
{
    const std::optional<ActivityDialog> dialog = activityDialog(view);
    const Dataset& rows = list(view);
    // The grid may have been detached when another view took over the shared dataset, and the
    // current row would then belong to a different list.
    if (!dialog || grid(view)->dataModel() != &rows || rows.isEmpty() || rows.currentRow() < 0)
        return;
    // For NewOrders this opens Torder with tag 3 from the monitor and tag 4 from the review.
    const int tag = kind_ == ActivityKind::Monitor ? dialog->monitorTag : dialog->reviewTag;
    main_.navigator().openDialog(QLatin1String(dialog->name), &main_, tag);
}

ActivityPanel* installTeamMonitor(Tmain& main, AppContext& context)
{
    auto* panel = new ActivityPanel(ActivityKind::Monitor, main, context, main.moduleHost(monitorPanelName));
    main.mountModule(monitorPanelName, panel);
    ModuleHooks& hooks = main.navigator().hooks(monitorPanelName);
    // The captured pointer is used at each opening, so the panel has to outlive the hook.
    hooks.query = [panel](const Opener&) { panel->queryButton->click(); };
    return panel;
}

ActivityPanel* createWorkReview(Tmain& main, AppContext& context, QWidget* parent)
{
    // Neither mounted nor hooked to the navigator here: the caller places the panel and starts its
    // first query, and owns it when parent is null.
    return new ActivityPanel(ActivityKind::Review, main, context, parent);
}

} // namespace orb
