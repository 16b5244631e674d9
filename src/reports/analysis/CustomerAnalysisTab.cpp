/*
 * Runs the customer analysis from one page and shows its result. The filter controls are read
 * afresh into a CustomerAnalysisFilter for each run and each drill-down, and CustomerAnalysis
 * turns that into statements. A run fills the data module's statistics list, which the chart and
 * the grid both read, and puts the number of customers without a value in a box of its own. A
 * double click on a group or on that box fills the customer list with the rows behind the figure
 * and opens the details window.
 */
#include "reports/analysis/CustomerAnalysisTab.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/MainPresets.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "platform/Clock.h"
#include "platform/charts/BarChart.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ErrorReport.h"
#include "reports/analysis/SalesAnalysisTab.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

const QString analysisPanelName = QStringLiteral("ScrollBox7");

// The callers cast the position to an enum, so each text list must keep the order of its enum:
// 收集日期, the second date text, gives 1, which is AnalysisDateKind::Collectdate. A text the list
// lacks gives -1, raised here to 0, the first entry.
int indexIn(const QStringList& texts, const QComboBox* box)
{
    return std::max(0, int(texts.indexOf(box->currentText().trimmed())));
}

} // namespace

CustomerAnalysisTab::CustomerAnalysisTab(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("CustomerAnalysisTab"));
    buildForm();
    // The controls exist only after buildForm. Grid and chart are bound to the same list, so one
    // run serves both.
    DBGridEh52->setDataModel(&statistics());
    DBChart_fx->setSource(&statistics(), QStringLiteral("xnum"), QStringLiteral("ynum"));
    // Connected before the presets are applied, so that a change of the date kind made there would
    // already show or hide the range.
    connectHandlers();
    // The range starts from the first of the month to today, as the main window sets it.
    applyPresets(this, formCreatePresets(), Clock::today());
}

CustomerAnalysisTab::~CustomerAnalysisTab() = default;

QString CustomerAnalysisTab::analysingCaption()
{
    return Tmain::title() + QStringLiteral("----正在分析数据......");
}

void CustomerAnalysisTab::connectHandlers()
{
    connect(SpeedButton_fx, &QToolButton::clicked, this, &CustomerAnalysisTab::SpeedButton_fxClick);
    connect(ComboBox_fxdate, &QComboBox::currentIndexChanged, this,
            &CustomerAnalysisTab::ComboBox_fxdateChange);
    connect(DBGridEh52, &DataGrid::doubleClicked, this, &CustomerAnalysisTab::DBGridEh52DblClick);
    // QLineEdit has no double-click signal, so the tab watches the events of the box.
    Edit_fxempty->installEventFilter(this);
}

bool CustomerAnalysisTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit_fxempty && event->type() == QEvent::MouseButtonDblClick) {
        Edit_fxemptyDblClick();
        // The box does not get the event, so it does not select the word under the pointer.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The list belongs to the data module and is looked up on each call; the tab keeps no pointer to
// it.
Dataset& CustomerAnalysisTab::statistics() const
{
    return context_.dataModule1().ADOQuery17();
}

CustomerAnalysisFilter CustomerAnalysisTab::filter() const
{
    CustomerAnalysisFilter f;
    f.dateKind = AnalysisDateKind(indexIn(analysisDateKindTexts(), ComboBox_fxdate));
    // The dates are passed on even while the pickers are hidden; the date kind tells whether they
    // count.
    f.from = DateTimePicker67->date();
    f.to = DateTimePicker68->date();
    f.step = ComboBox_fxstep->currentText().trimmed();
    f.followState = ComboBox_fxstate->currentText().trimmed();
    f.repKind = AnalysisRepKind(indexIn(analysisRepKindTexts(), ComboBox_fxman));
    f.rep = ComboBox252->currentText().trimmed();
    f.pool = AnalysisPool(indexIn(analysisPoolTexts(), ComboBox_fxpool));
    return f;
}

void CustomerAnalysisTab::setGridColumns(const QString& groupingCaption)
{
    DBGridEh52->setColumns(analysisResultColumns(groupingCaption, QStringLiteral("数量")));
}

// --- Handlers -------------------------------------------------------------------------------------

void CustomerAnalysisTab::ComboBox_fxdateChange()
{
    // Index 0 is 全部, which needs no range.
    const bool ranged = ComboBox_fxdate->currentIndex() > 0;
    DateTimePicker67->setVisible(ranged);
    Label_fxto->setVisible(ranged);
    DateTimePicker68->setVisible(ranged);
}

void CustomerAnalysisTab::SpeedButton_fxClick()
{
    // Held until the handler returns, so it spans the early returns and the error report too.
    const BusyCaption busy(&main_, analysingCaption());
    // 特殊分析 has no analysis of its own.
    if (!RadioButton_fx1->isChecked())
        return;
    // Refusals and database errors are caught here, since an exception must not leave a slot into
    // Qt's event loop.
    try {
        Database* db = context_.database();
        if (!db)
            return;
        // A text that names no grouping is refused before anything changes.
        const AnalysisGrouping grouping = CustomerAnalysis::grouping(ComboBox_fxitem->currentText());
        // The caption comes from the grouping, not from the box, so a text typed with blanks
        // around it is shown trimmed.
        Edit_fxname->setText(grouping.caption);
        setGridColumns(grouping.caption);
        CustomerAnalysis analysis(*db, context_.session());
        if (const std::optional<qint64> empty =
                analysis.run(grouping.caption, filter(), statistics()))
            Edit_fxempty->setText(QString::number(*empty));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void CustomerAnalysisTab::DBGridEh52DblClick()
{
    Dataset& groups = statistics();
    if (groups.currentRow() < 0 || !groups.isOpen())
        return;
    // The key goes back as the run stored it, for a date as yyyy-MM-dd.
    drillDown(groups.field(QStringLiteral("xnum")).toString().trimmed());
}

void CustomerAnalysisTab::Edit_fxemptyDblClick()
{
    drillDown(QString());
}

void CustomerAnalysisTab::drillDown(const QString& key)
{
    // Nothing to show until an analysis has run.
    if (statistics().readAgainIfFailed() || !statistics().isOpen())
        return;
    try {
        Database* db = context_.database();
        if (!db)
            return;
        // The filters as they are now, with the key of the figure clicked.
        CustomerAnalysis analysis(*db, context_.session());
        const std::optional<BoundSql> statement =
            analysis.drillDown(ComboBox_fxitem->currentText(), filter(), key);
        // Without a scope the customer list keeps its rows and no window opens.
        if (!statement)
            return;
        Dataset& customers = context_.dataModule1().ADOQuery2();
        customers.close();
        customers.open(statement->sql, statement->params);
        // Comes last, when the list already holds the new rows.
        main_.navigator().openDialog(QStringLiteral("Toppthing"), &main_, 2);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// --- Installation ---------------------------------------------------------------------------------

CustomerAnalysisTab* installCustomerAnalysis(Tmain& main, AppContext& context,
                                             CustomerConsole& console)
{
    QWidget* page = console.page(ConsoleTab::Analysis);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page owns the tab as its Qt parent, so the returned pointer must not be deleted by the
    // caller.
    auto* tab = new CustomerAnalysisTab(main, context, page);
    layout->addWidget(tab);
    MainPanel* panel = main.modulePanel(analysisPanelName);
    panel->setAnalysisBox(tab->ComboBox_fxitem);
    panel->addTeamOnly(tab->ComboBox252);
    return tab;
}

} // namespace orb
