/*
 * Creates the widgets of the My Office page, names them, stores them in the class's members and
 * connects their signals to the handlers. buildForm is the entry: it makes the tab widget, lets
 * the three page builders fill the first tabs and takes the review and the plans from their own
 * factory functions. The builders load no figures; labels start at "0" and spin boxes at their
 * lower limit. Each connection is made after the widgets it concerns are set up, so that building
 * the form does not run a handler.
 */
#include "teamwork/monitoring/MyOffice.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "platform/charts/BarChart.h"
#include "platform/charts/WholeSteps.h"
#include "platform/ui/FormBuilder.h"
#include "teamwork/monitoring/ActivityPanel.h"
#include "teamwork/monitoring/PlansPage.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace orb {

namespace {

// Takes the member by reference, so one call creates the label, stores it in the class and returns
// it for the layout. The label belongs to `parent`, and the member is a plain pointer to it.
QLabel* officeValue(QLabel*& member, const char* name, QWidget* parent)
{
    member = named(new QLabel(QStringLiteral("0"), parent), QLatin1String(name));
    member->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    return member;
}

// A new spin box holds 0, and setRange moves that into the range: a year box starts at 1900 and a
// month box at 1. The callers connect valueChanged only later, so this first change reaches no
// handler.
QSpinBox* officeSpin(QSpinBox*& member, const char* name, int low, int high, QWidget* parent)
{
    member = named(new QSpinBox(parent), QLatin1String(name));
    member->setRange(low, high);
    return member;
}

} // namespace

void MyOffice::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    PageControl6 = named(new QTabWidget(this), "PageControl6");
    PageControl6->setTabPosition(QTabWidget::South);
    root->addWidget(PageControl6);
    // The order of the addTab calls gives the tab indexes, which must match the Tab enum: today is
    // 0, progress 1, ranking 2, review 3 and plans 4. A tab inserted here needs the same place in
    // the enum.
    PageControl6->addTab(buildToday(), QStringLiteral("  My Office  "));
    PageControl6->addTab(buildProgress(), QStringLiteral("   销售进度   "));
    PageControl6->addTab(buildRanking(), QStringLiteral("   销售排行   "));
    review = createWorkReview(main_, context_, PageControl6);
    PageControl6->addTab(review, QStringLiteral("   工作回顾   "));
    plans = createPlansPage(main_, context_, PageControl6);
    PageControl6->addTab(plans, QStringLiteral("   工作计划   "));
    // Connected last because QTabWidget signals currentChanged when its first tab is added. An
    // earlier connection would run PageControl6Change while the members of the later tabs are
    // still null.
    connect(PageControl6, &QTabWidget::currentChanged, this, &MyOffice::PageControl6Change);
}

QWidget* MyOffice::buildToday()
{
    // The page has no parent yet; addTab in buildForm takes it over, and with it the widgets
    // created below.
    auto* page = named(new QWidget, "TabSheet_today");
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    // This column and the picture at the end both have stretch 1, so they share the width evenly
    // as far as their minimum sizes allow.
    layout->addLayout(left, 1);
    auto* forecast = new QGroupBox(QStringLiteral("今日工作预告"), page);
    auto* grid = new QGridLayout(forecast);
    grid->addWidget(new QLabel(QStringLiteral("< 等待回访 >"), forecast), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("商机："), forecast), 1, 0);
    grid->addWidget(officeValue(Label192, "Label192", forecast), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("客户："), forecast), 2, 0);
    grid->addWidget(officeValue(Label198, "Label198", forecast), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("< 新建目标 >"), forecast), 0, 2, 1, 2);
    // The three arrays run in parallel, one entry per row. `values` holds the addresses of the
    // member pointers, so that officeValue can set them. For i = 2 the label 线索： goes to row 3,
    // column 2, and DBText14 to row 3, column 3; row 0 is taken by the heading.
    const char* goals[] = {"订单：", "商机：", "线索：", "原始资料：", "资源库："};
    QLabel** values[] = {&DBText12, &DBText13, &DBText14, &DBText15, &DBText16};
    const char* names[] = {"DBText12", "DBText13", "DBText14", "DBText15", "DBText16"};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(goals[i]), forecast), i + 1, 2);
        grid->addWidget(officeValue(*values[i], names[i], forecast), i + 1, 3);
    }
    left->addWidget(forecast);
    auto* day = new QGroupBox(QStringLiteral("今日工作安排"), page);
    auto* dayLayout = new QGridLayout(day);
    DBMemo7 = named(new QPlainTextEdit(day), "DBMemo7");
    DBMemo8 = named(new QPlainTextEdit(day), "DBMemo8");
    DBMemo7->setReadOnly(true);
    DBMemo8->setReadOnly(true);
    dayLayout->addWidget(new QLabel(QStringLiteral("上午："), day), 0, 0, Qt::AlignTop);
    dayLayout->addWidget(DBMemo7, 0, 1);
    dayLayout->addWidget(new QLabel(QStringLiteral("下午："), day), 1, 0, Qt::AlignTop);
    dayLayout->addWidget(DBMemo8, 1, 1);
    left->addWidget(day, 1);
    SpeedButton78 = namedToolButton(QStringLiteral("SpeedButton78"), QStringLiteral("自我激励"), page);
    left->addWidget(SpeedButton78, 0, Qt::AlignLeft);
    Image11 = named(new QLabel(page), "Image11");
    // The picture is stretched to the label's size without keeping its proportions. The minimum
    // size keeps the space open while the label has no picture.
    Image11->setScaledContents(true);
    Image11->setMinimumSize(200, 150);
    layout->addWidget(Image11, 1);
    connect(SpeedButton78, &QToolButton::clicked, this, &MyOffice::SpeedButton78Click);
    return page;
}

QWidget* MyOffice::buildProgress()
{
    auto* page = named(new QWidget, "TabSheet_progress");
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    bar->addWidget(new QLabel(QStringLiteral("监控年月："), page));
    // These limits agree with SalesProgress::curve, which throws for a year before 1900 or a month
    // outside 1 to 12.
    bar->addWidget(officeSpin(SpinEdit1, "SpinEdit1", 1900, 9999, page));
    bar->addWidget(new QLabel(QStringLiteral("年"), page));
    bar->addWidget(officeSpin(SpinEdit2, "SpinEdit2", 1, 12, page));
    bar->addWidget(new QLabel(QStringLiteral("月"), page));
    ComboBox147 = namedComboBox(QStringLiteral("ComboBox147"), page, false);
    // Other members' curves are for the team right, whose login enables the box.
    ComboBox147->setEnabled(false);
    bar->addWidget(ComboBox147);
    bar->addWidget(new QLabel(QStringLiteral("本月销售目标："), page));
    Edit113 = namedLineEdit(QStringLiteral("Edit113"), page);
    bar->addWidget(Edit113);
    bar->addStretch(1);

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("销售进度曲线"));
    chart->legend()->hide();
    LineSeries1 = new QLineSeries(chart);
    LineSeries1->setObjectName(QStringLiteral("LineSeries1"));
    LineSeries1->setColor(Qt::red);
    LineSeries1->setPointsVisible(true);
    LineSeries1->setMarkerSize(5);
    LineSeries1->setPointLabelsVisible(true);
    LineSeries1->setPointLabelsFormat(QStringLiteral("@yPoint"));
    // The label of a point at the top of the axis stands above the plot.
    LineSeries1->setPointLabelsClipping(false);
    // The order matters to Qt Charts: a series can be attached to an axis only when both already
    // belong to the same chart. The chart owns the series and the axes from then on, and the view
    // made below owns the chart.
    chart->addSeries(LineSeries1);
    auto* days = new QDateTimeAxis(chart);
    days->setFormat(QStringLiteral("dd"));
    chart->addAxis(days, Qt::AlignBottom);
    LineSeries1->attachAxis(days);
    auto* values = new QValueAxis(chart);
    setWholeSteps(*values, 0);
    chart->addAxis(values, Qt::AlignLeft);
    LineSeries1->attachAxis(values);
    DBChart1 = named(new QChartView(chart, page), "DBChart1");
    DBChart1->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(DBChart1, 1);

    // valueChanged also fires when code sets a new value, so setting year and month from code runs
    // the handler once for each unless the signals are blocked. The combo box uses activated,
    // which only a choice by the user sends.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &MyOffice::SpinEdit1Change);
    connect(SpinEdit2, &QSpinBox::valueChanged, this, &MyOffice::SpinEdit1Change);
    connect(ComboBox147, &QComboBox::activated, this, &MyOffice::SpinEdit1Change);
    // The target box has no signal connected; its events pass through MyOffice::eventFilter before
    // the box handles them.
    Edit113->installEventFilter(this);
    return page;
}

QWidget* MyOffice::buildRanking()
{
    auto* page = named(new QWidget, "TabSheet_ranking");
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    bar->addWidget(officeSpin(SpinEdit3, "SpinEdit3", 1900, 9999, page));
    bar->addWidget(new QLabel(QStringLiteral("年"), page));
    bar->addWidget(officeSpin(SpinEdit4, "SpinEdit4", 1, 12, page));
    bar->addWidget(new QLabel(QStringLiteral("月"), page));
    RadioButton46 = named(new QRadioButton(QStringLiteral("金额"), page), "RadioButton46");
    RadioButton47 = named(new QRadioButton(QStringLiteral("数量"), page), "RadioButton47");
    // Radio buttons with the same parent exclude each other, so checking 金额 is enough to give the
    // ranking a defined first measure.
    RadioButton46->setChecked(true);
    bar->addWidget(RadioButton46);
    bar->addWidget(RadioButton47);
    bar->addStretch(1);
    DBChart3 = named(new BarChart(page), "DBChart3");
    DBChart3->setTitles(QStringLiteral("团队销售排行榜"), {}, {});
    DBChart3->setCategoryLabelsVisible(false);
    DBChart3->setRubberBand(QChartView::RectangleRubberBand); // zoom by dragging
    // The chart is given the address of the data module's dataset, and the columns are named by
    // text. A query opened there for the ranking must therefore return `xnum` and `ynum`.
    DBChart3->setSource(&context_.dataModule1().ADOQuery17(), QStringLiteral("xnum"),
                        QStringLiteral("ynum"));
    layout->addWidget(DBChart3, 1);
    connect(SpinEdit3, &QSpinBox::valueChanged, this, &MyOffice::SpinEdit3Change);
    connect(SpinEdit4, &QSpinBox::valueChanged, this, &MyOffice::SpinEdit3Change);
    // clicked comes only from the user and once per click. toggled would fire for both buttons on
    // one switch and run the ranking twice.
    connect(RadioButton46, &QRadioButton::clicked, this, &MyOffice::SpinEdit3Change);
    connect(RadioButton47, &QRadioButton::clicked, this, &MyOffice::SpinEdit3Change);
    return page;
}

} // namespace orb
