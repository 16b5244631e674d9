/*
 * Shows a sales analysis as a form and turns its boxes into a statistics run and into lists of
 * records. The constructor builds the controls and connects them; a start click reads the boxes
 * into a filter and runs the analysis into a dataset of the data module, which the grid and the
 * chart both read. A double click on a row or on the empty value reads the boxes afresh and fills
 * the tab's own detail list. The derived tabs add no behaviour here: they pick a definition and a
 * table of control names, and the install functions put them on a page and hand their boxes to a
 * panel.
 */
#include "reports/analysis/SalesAnalysisTab.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/ListRegistry.h"
#include "core/session/ListSources.h"
#include "platform/TextList.h"
#include "platform/Clock.h"
#include "platform/charts/BarChart.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/Colours.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/SearchRows.h"
#include "reports/analysis/CustomerAnalysisTab.h"
#include "reports/drilldown/Toppthing.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// A fixed list: not editable, so only its own texts reach the analysis.
QComboBox* salesFixedList(QComboBox*& member, const char* name, const QStringList& items,
                          QWidget* parent)
{
    // makeNamed sets the member through the reference, so the pointer is usable from the next line
    // on and the caller's field is filled as well.
    makeNamed(member, name, parent)->addItems(items);
    member->setEditable(false);
    member->setCurrentIndex(0);
    // Returned so that a caller can add the box to a layout or set its width in the same
    // expression.
    return member;
}

QStringList captionsOf(const QList<SalesColumn>& table)
{
    // The table's order is kept, so a box index equals the table index; dateKindChange relies on
    // the first date kind being index 0.
    QStringList out;
    for (const SalesColumn& c : table)
        out << c.first;
    return out;
}

} // namespace

SalesAnalysisTab::SalesAnalysisTab(Tmain& main, AppContext& context,
                                   const SalesAnalysisDefinition& definition,
                                   const SalesAnalysisTabNames& names, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
    , def_(definition)
    , detailTag_(names.detailTag)
    , detail_(new Dataset(nullptr, QStringLiteral("analysisDetail"), this))
{
    // Must come first: everything below uses controls that are null until buildForm has created
    // them.
    buildForm(names);
    grid->setDataModel(&statistics());
    // The field names are those of the grid columns, xnum for the key and ynum for its figure, so
    // one run feeds both displays.
    chart->setSource(&statistics(), QStringLiteral("xnum"), QStringLiteral("ynum"));
    connect(start, &QToolButton::clicked, this, &SalesAnalysisTab::startClick);
    connect(dateKind, &QComboBox::currentIndexChanged, this, &SalesAnalysisTab::dateKindChange);
    connect(grid, &DataGrid::doubleClicked, this, &SalesAnalysisTab::gridDblClick);
    // QLineEdit has no double-click signal, so the click is caught in eventFilter.
    empty->installEventFilter(this);
    // The range starts from the first of the month to today.
    const QDate today = Clock::today();
    // On the 17th the range is the 1st to the 17th; on the 1st both ends are the same day. The
    // dates are set although the pickers are still hidden, so they are ready when a date kind is
    // chosen.
    from->setDate(QDate(today.year(), today.month(), 1));
    to->setDate(today);
}

SalesAnalysisTab::~SalesAnalysisTab() = default;

Dataset& SalesAnalysisTab::statistics() const
{
    // The dataset belongs to the data module and not to the tab, so tabs on the same context share
    // it and a run in one replaces the rows of the other.
    return context_.dataModule1().ADOQuery17();
}

SalesAnalysisFilter SalesAnalysisTab::filter() const
{
    // A new snapshot on each call: later changes to the boxes do not reach a filter already taken.
    SalesAnalysisFilter f;
    f.grouping = grouping->currentText().trimmed();
    f.measure = measureText();
    f.dateKind = dateKind->currentText().trimmed();
    // Both dates are read even while the pickers are hidden; the date kind 全部 has no column that
    // they could restrict.
    f.from = from->date();
    f.to = to->date();
    f.state = state->currentText().trimmed();
    // The box exists only where the names table has one. Otherwise the text stays empty, which
    // means every payment state.
    if (payment)
        f.payment = payment->currentText().trimmed();
    f.repColumn = repColumn->currentText().trimmed();
    f.rep = rep->currentText().trimmed();
    return f;
}

QList<GridColumn> analysisResultColumns(const QString& groupingCaption,
                                        const QString& measureCaption)
{
    GridColumn key;
    key.field = QStringLiteral("xnum");
    key.title = groupingCaption;
    key.width = 100;
    // The two footers count differently: keys with the figures 3, 5 and 2 show 3 under the key and
    // 10 under the measure.
    key.footer = GridFooter::count();
    GridColumn value;
    value.field = QStringLiteral("ynum");
    value.title = measureCaption;
    value.width = 50;
    value.footer = GridFooter::sum(QStringLiteral("ynum"));
    return {key, value};
}

QString SalesAnalysisTab::measureText() const
{
    // A count-only analysis has no measure box, so the fixed first text, 数量, stands in for the
    // choice. The label in buildForm shows the same text.
    return measure ? measure->currentText().trimmed() : salesMeasureTexts().first();
}

void SalesAnalysisTab::setGridColumns(const QString& groupingCaption, const QString& measureCaption)
{
    // White titles on the dark blue of the tab's boxes.
    QList<GridColumn> columns = analysisResultColumns(groupingCaption, measureCaption);
    // By reference, so the colour lands in the list passed on below; analysisResultColumns itself
    // stays free of this tab's colours.
    for (GridColumn& c : columns)
        c.titleForeground = Qt::white;
    grid->setColumns(columns);
}

void SalesAnalysisTab::dateKindChange()
{
    // Index 0 is 全部. A box without a selection has index -1 and hides the range too. Hiding keeps
    // the dates, so they reappear unchanged.
    const bool ranged = dateKind->currentIndex() > 0;
    from->setVisible(ranged);
    toLabel->setVisible(ranged);
    to->setVisible(ranged);
}

void SalesAnalysisTab::startClick()
{
    if (!radio->isChecked())
        return;
    // Declared outside the try block, so it lives until the function returns, through an early
    // return and through the error report as well.
    const BusyCaption busy(&main_, CustomerAnalysisTab::analysingCaption());
    try {
        // Without a database the click ends quietly and the form keeps what it shows.
        Database* db = context_.database();
        if (!db)
            return;
        // Made for this click only: it holds references to the database, the session and the
        // definition, and must not outlive them.
        SalesAnalysis analysis(*db, context_.session(), def_);
        // Read once, so the headings and the figures come from the same choices.
        const SalesAnalysisFilter f = filter();
        // A text that names no grouping is refused before anything changes.
        const SalesGrouping g = analysis.grouping(f.grouping);
        name->setText(g.caption);
        setGridColumns(g.caption, f.measure);
        // Without a view scope there is no value and the box keeps its text. A null value, from a
        // sum that found no rows, becomes an empty text, while a count of 7 shows as 7.
        if (const std::optional<QVariant> value = analysis.run(f, statistics()))
            empty->setText(value->toString().trimmed());
    } catch (const std::exception& e) {
        // Qt does not support exceptions leaving a slot, so refusals and database errors have to
        // end here.
        reportError(&main_, e);
    }
}

bool SalesAnalysisTab::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the double click from the line edit, which would otherwise select a
    // word. All other events go on to the base class.
    if (watched == empty && event->type() == QEvent::MouseButtonDblClick) {
        emptyDblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SalesAnalysisTab::gridDblClick()
{
    openDetail(true);
}

void SalesAnalysisTab::emptyDblClick()
{
    openDetail(false);
}

// The filters as they are now, with the key of the current row or the empty value.
void SalesAnalysisTab::openDetail(bool ofCurrentKey)
{
    try {
        Database* db = context_.database();
        if (!db)
            return;
        SalesAnalysis analysis(*db, context_.session(), def_);
        const SalesAnalysisFilter f = filter();
        // Product lines are refused whether or not anything has run.
        analysis.requireDetail(f);
        // Nothing to show until an analysis has run.
        Dataset& keys = statistics();
        // The empty value needs only an open dataset, while a row's records also need a current
        // row. With an open result of no rows, a double click on the grid does nothing but one on
        // the empty box goes on.
        if (!keys.isOpen() || (ofCurrentKey && keys.currentRow() < 0))
            return;
        // An empty key asks for the records without a value, so both double clicks share the call
        // below.
        const QString key =
            ofCurrentKey ? keys.field(QStringLiteral("xnum")).toString().trimmed() : QString();
        // False means no view scope: the list is untouched and no window opens. The same list
        // serves every detail of this tab, so a new one replaces the rows of the last.
        if (analysis.openDetail(f, key, *detail_))
            openToppthing(&main_, *detail_, detailTag_);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void SalesAnalysisTab::buildForm(const SalesAnalysisTabNames& names)
{
    // Creating the layout with the tab as parent installs it. The rows below are added from top to
    // bottom: filters, conditions with the start button, then chart and grid.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    auto label = [this](const QString& text) { return new QLabel(text, this); };

    auto* first = new QHBoxLayout;
    makeNamed(radio, names.radio, this)->setText(QStringLiteral("基本分析"));
    radio->setChecked(true);
    first->addWidget(radio);
    first->addSpacing(12);
    first->addWidget(label(QStringLiteral("项：")));
    salesFixedList(grouping, names.grouping, names.designedGroupings, this)->setMinimumWidth(scaledWidth(100, this));
    // The longest designed list has 13 groupings and Qt shows ten by default, so the popup would
    // scroll without this.
    grouping->setMaxVisibleItems(14);
    first->addWidget(grouping);
    // names.measure goes to whichever control is made. In the count-only case measure stays null,
    // which measureText and the palette loop below check.
    if (def_.countOnly) {
        makeNamed(measureLabel, names.measure, this)->setText(salesMeasureTexts().first());
        first->addWidget(measureLabel);
    } else {
        first->addWidget(label(QStringLiteral("-----")));
        first->addWidget(salesFixedList(measure, names.measure, salesMeasureTexts(), this));
    }
    // The grouping and the measure in white on dark blue.
    for (QComboBox* box : {grouping, measure}) {
        if (!box)
            continue;
        // A copy is changed and set back, since palette() gives read-only access.
        QPalette dark = box->palette();
        // Which of the two roles paints a combo box depends on the style, so both get the colour.
        // 8404992 is 0x804000, read as blue 128, green 64, red 0.
        for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base})
            dark.setColor(role, colourFromBgr(8404992));
        for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text})
            dark.setColor(role, Qt::white);
        box->setPalette(dark);
    }
    first->addSpacing(12);
    first->addWidget(label(names.dateCaption));
    first->addWidget(salesFixedList(dateKind, names.dateKind, captionsOf(def_.dateKinds), this));
    // makeNamed runs in the braces, so from and to exist before the loop body starts. They begin
    // hidden to match date kind index 0, as dateKindChange is not connected yet.
    for (QDateEdit* picker : {makeNamed(from, names.from, this), makeNamed(to, names.to, this)}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->hide();
    }
    makeNamed(toLabel, names.toLabel, this)->setText(QStringLiteral("到"));
    toLabel->hide();
    first->addWidget(from);
    first->addWidget(toLabel);
    first->addWidget(to);
    first->addStretch(1);
    root->addLayout(first);

    auto* second = new QHBoxLayout;
    second->addWidget(label(names.stateCaption));
    second->addWidget(salesFixedList(state, names.state, stateTextsOf(def_), this));
    // The list starts on its first text and 全部 is its last, so a tab designed for 全部 would
    // otherwise open with a narrower state.
    state->setCurrentText(names.designedState);
    if (names.payment) {
        second->addWidget(label(names.paymentCaption));
        // Without fixed texts the box starts with 全部 alone, and installOrderAnalysis registers it
        // to be filled from the login's lists.
        const QStringList fixed = def_.paymentTexts;
        second->addWidget(salesFixedList(payment, names.payment,
                                         fixed.isEmpty() ? QStringList{QStringLiteral("全部")} : fixed,
                                         this));
    }
    second->addSpacing(8);
    // It starts on the first rep column, the same one that an empty text stands for.
    second->addWidget(salesFixedList(repColumn, names.repColumn, captionsOf(def_.repColumns), this));
    salesFixedList(rep, names.rep, {QString()}, this)->setMinimumWidth(scaledWidth(90, this));
    // Must follow salesFixedList, which switches editing off for every box it makes.
    rep->setEditable(names.typedRep);
    second->addWidget(rep);
    second->addSpacing(8);
    makeNamed(start, names.button, this)->setText(QStringLiteral("开始分析"));
    start->setMinimumWidth(scaledWidth(80, start));
    second->addWidget(start);
    second->addStretch(1);
    root->addLayout(second);

    auto* body = new QHBoxLayout;
    makeNamed(chart, names.chart, this)->setBackgroundColour(colourFromBgr(16744448));
    body->addWidget(chart, 1);
    auto* right = new QVBoxLayout;
    makeNamed(grid, names.grid, this)->setToolTip(QStringLiteral("双击可以查看详情"));
    // Wide enough for the two columns and for the row of the empty value below them.
    grid->setFixedWidth(scaledWidth(215, grid));
    grid->setTitleColour(colourFromBgr(8404992));
    right->addWidget(grid, 1);
    auto* emptyRow = new QHBoxLayout;
    emptyRow->setSpacing(4);
    emptyRow->addWidget(label(QStringLiteral("另:")));
    makeNamed(name, names.name, this)->setReadOnly(true);
    // 地区 is the first designed grouping in each names table, so the caption agrees with the
    // grouping box before the first run.
    name->setText(QStringLiteral("地区"));
    name->setFixedWidth(scaledWidth(50, name));
    emptyRow->addWidget(name);
    emptyRow->addWidget(label(QStringLiteral("为空的有:")));
    makeNamed(empty, names.empty, this)->setReadOnly(true);
    empty->setText(QStringLiteral("0"));
    empty->setFixedWidth(scaledWidth(50, empty));
    empty->setToolTip(QStringLiteral("双击可以查看详情"));
    emptyRow->addWidget(empty);
    emptyRow->addStretch(1);
    right->addLayout(emptyRow);
    body->addLayout(right);
    root->addLayout(body, 1);
    // Last, because it needs the grid, the name box and the measure control. It gives the empty
    // grid the titles 地区 and 数量.
    setGridColumns(name->text(), measureText());
}

namespace {

const SalesAnalysisTabNames& opportunityAnalysisNames()
{
    // Filled by position, so the entries must keep the order of the struct's members; two swapped
    // control names would still compile. The nullptr is the payment box, and its caption further
    // down is left empty because buildForm reads it only when there is a box.
    static const SalesAnalysisTabNames names = {
        "RadioButton36", "ComboBox226", "ComboBox228", "ComboBox229", "DateTimePicker65",
        "Label693", "DateTimePicker66", "ComboBox231", nullptr, "ComboBox247", "ComboBox230",
        "SpeedButton256", "DBChart5", "DBGridEh51", "Edit147", "Edit146",
        textList({"地区", "行业", "成功率", "商机来源", "重要程度", "销售进程", "销售结果", "原因分析",
                  "回访日期", "最近联系日期", "创建日期", "销售代表", "创建人"}),
        QStringLiteral("正进行"), QStringLiteral("状态："), Toppthing::Opportunities,
        QStringLiteral("时间条件："), {}, false,
    };
    return names;
}

const SalesAnalysisTabNames& orderAnalysisNames()
{
    // With a payment box and its caption, and with a rep box that cannot be typed into.
    static const SalesAnalysisTabNames names = {
        "RadioButton44", "ComboBox260", "ComboBox266", "ComboBox261", "DateTimePicker71",
        "Label762", "DateTimePicker72", "ComboBox262", "ComboBox265", "ComboBox263", "ComboBox264",
        "SpeedButton303", "DBChart8", "DBGridEh55", "Edit153", "Edit152",
        textList({"地区", "行业", "创建日期", "回访日期", "跟单进程", "跟踪人", "销售代表", "进行状态",
                  "回款状态", "回款日期", "出货状态"}),
        QStringLiteral("全部"), QStringLiteral("进行状态："), Toppthing::Orders,
        QStringLiteral("时间条件："), QStringLiteral("回款状态："), false,
    };
    return names;
}

const SalesAnalysisTabNames& leadAnalysisNames()
{
    // The third entry names a label instead of a box, as this analysis only counts. The payment
    // box serves as the condition 生成客户, and the final true makes the rep box editable.
    static const SalesAnalysisTabNames names = {
        "RadioButton42", "ComboBox254", "Label755", "ComboBox255", "DateTimePicker69",
        "Label753", "DateTimePicker70", "ComboBox256", "ComboBox259", "ComboBox257", "ComboBox258",
        "SpeedButton302", "DBChart7", "DBGridEh53", "Edit151", "Edit150",
        textList({"地区", "行业", "收集人", "收集日期", "开发人", "开发日期", "开发状态", "开发结果",
                  "生成客户"}),
        QStringLiteral("全部"), QStringLiteral("开发状态："), Toppthing::RawData,
        QStringLiteral("日期："), QStringLiteral("生成客户："), true,
    };
    return names;
}

} // namespace

// The base class keeps a reference to the definition, which must outlive the tab. The names are
// read only during construction.
OpportunityAnalysisTab::OpportunityAnalysisTab(Tmain& main, AppContext& context, QWidget* parent)
    : SalesAnalysisTab(main, context, opportunityAnalysis(), opportunityAnalysisNames(), parent)
{
}

OrderAnalysisTab::OrderAnalysisTab(Tmain& main, AppContext& context, QWidget* parent)
    : SalesAnalysisTab(main, context, orderAnalysis(), orderAnalysisNames(), parent)
{
}

LeadAnalysisTab::LeadAnalysisTab(Tmain& main, AppContext& context, QWidget* parent)
    : SalesAnalysisTab(main, context, leadAnalysis(), leadAnalysisNames(), parent)
{
}

namespace {

void placeSalesAnalysisTab(Tmain& main, SalesAnalysisTab* tab, QWidget* page,
                           const QString& panelName)
{
    // A page made empty for its filler may come with a layout of its own.
    QLayout* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
    // Set on a layout the page brought along too, so the tab fills the page to its edges either
    // way.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tab);
    // The panel is used at once, so it must exist under this name before the tab is installed.
    MainPanel* panel = main.modulePanel(panelName);
    panel->setAnalysisBox(tab->grouping);
    panel->addTeamOnly(tab->rep);
}

} // namespace

OpportunityAnalysisTab* installOpportunityAnalysis(Tmain& main, AppContext& context, QWidget* page)
{
    auto* tab = new OpportunityAnalysisTab(main, context, page);
    placeSalesAnalysisTab(main, tab, page, QStringLiteral("ScrollBox13"));
    return tab;
}

OrderAnalysisTab* installOrderAnalysis(Tmain& main, AppContext& context, QWidget* page)
{
    // The page is the parent and so deletes the tab; the returned pointer does not own it.
    auto* tab = new OrderAnalysisTab(main, context, page);
    placeSalesAnalysisTab(main, tab, page, QStringLiteral("ScrollBox20"));
    // 全部 first, then the payment states the login reads.
    context.lists().add(ListSource::options(QStringLiteral("回款状态")), tab->payment,
                        ListTarget{{QStringLiteral("全部")}, false});
    return tab;
}

LeadAnalysisTab* installLeadAnalysis(Tmain& main, AppContext& context, QWidget* page)
{
    auto* tab = new LeadAnalysisTab(main, context, page);
    // Only this tab gets an object name of its own here.
    tab->setObjectName(QStringLiteral("Panel76"));
    placeSalesAnalysisTab(main, tab, page, QStringLiteral("ScrollBox4"));
    return tab;
}

} // namespace orb
