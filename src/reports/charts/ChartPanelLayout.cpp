// Building the chart panel's controls; the handlers are in ChartPanel.cpp.
#include "reports/charts/ChartPanel.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "platform/charts/BarChart.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "reports/analysis/SalesAnalysisTab.h" // analysisResultColumns

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// What each page is called and shows.
struct ChartPageDef {
    const char* navigation;
    const char* caption;
    void (ChartPanel::*navigate)();
    const char* page;
    const char* from;
    const char* to;
    const char* repLabel;
    const char* rep;
    const char* start;
    void (ChartPanel::*run)();
    const char* title;
    const char* bottomAxis;
    const char* leftAxis;
    bool valueMarks;  // the marks show the value only
    bool keysUnder;   // the keys stand under the bars
    const char* keyColumn;
    const char* valueColumn;
};

// In ChartKind's order.
const ChartPageDef chartPageDefs[] = {
    {"SpeedButton128", "商机销售预测", &ChartPanel::SpeedButton128Click, "ScrollBox42",
     "DateTimePicker16", "DateTimePicker17", "Label477", "ComboBox104", "SpeedButton143",
     &ChartPanel::SpeedButton143Click, "商机销售预测柱形图", "商机销售进程", "预测金额", false,
     false, "销售进程", "金额"},
    {"SpeedButton129", "商机销售进程", &ChartPanel::SpeedButton129Click, "ScrollBox54",
     "DateTimePicker18", "DateTimePicker19", "Label485", "ComboBox105", "SpeedButton144",
     &ChartPanel::SpeedButton144Click, "商机销售进程柱形图", "商机销售进程", "金额", false, false,
     "销售进程", "金额"},
    {"SpeedButton130", "销售失败原因", &ChartPanel::SpeedButton130Click, "ScrollBox55",
     "DateTimePicker20", "DateTimePicker21", "Label486", "ComboBox106", "SpeedButton145",
     &ChartPanel::SpeedButton145Click, "销售失败原因分布柱形图", "失败原因", "金额", false, false,
     "销售失败原因", "金额"},
    {"SpeedButton131", "客户跟踪进程", &ChartPanel::SpeedButton131Click, "ScrollBox56",
     "DateTimePicker22", "DateTimePicker23", "Label487", "ComboBox107", "SpeedButton146",
     &ChartPanel::SpeedButton146Click, "客户跟踪进程分布柱形图", "跟踪进程", "客户数量", false,
     false, "客户跟踪进程", "数量"},
    {"SpeedButton141", "客户地区分布", &ChartPanel::SpeedButton141Click, "ScrollBox57",
     "DateTimePicker24", "DateTimePicker25", "Label488", "ComboBox108", "SpeedButton147",
     &ChartPanel::SpeedButton147Click, "客户地区分布柱形图", "客户地区", "客户数量", true, true,
     "地区", "数量"},
    {"SpeedButton142", "订单地区分布", &ChartPanel::SpeedButton142Click, "ScrollBox58",
     "DateTimePicker26", "DateTimePicker27", "Label489", "ComboBox109", "SpeedButton148",
     &ChartPanel::SpeedButton148Click, "订单地区分布柱形图", "地区", "金额", false, false, "地区",
     "金额"},
};

QString utf8Text(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

void ChartPanel::buildForm()
{
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(6);

    const NavigationColumn navigation =
        navigationColumn(QStringLiteral("Panel_chartnavigation"), QStringLiteral("分析导航"), 120, this);
    pageStack_ = pageStack(QStringLiteral("Panel_chartpages"), QStringLiteral("Panel_nochart"), this);

    for (int i = 0; i < int(std::size(chartPageDefs)); ++i) {
        const ChartPageDef& def = chartPageDefs[i];
        ChartPage p;
        p.kind = ChartKind(i);
        p.navigation = navigation.addButton(QLatin1String(def.navigation), utf8Text(def.caption));
        connect(p.navigation, &QToolButton::clicked, this, def.navigate);
        pages_.append(p);
        pageStack_->addWidget(buildPage(pages_.last()));
        connect(pages_.last().start, &QToolButton::clicked, this, def.run);
    }
    navigation.layout->addStretch(1);
    root->addWidget(navigation.widget);
    root->addWidget(pageStack_, 1);
}

QWidget* ChartPanel::buildPage(ChartPage& p)
{
    const ChartPageDef& def = chartPageDefs[int(p.kind)];
    p.page = named(new QWidget(this), QLatin1String(def.page));
    auto* layout = new QVBoxLayout(p.page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("期间： 从"), p.page));
    filters->addWidget(popupDateEdit(p.from, QLatin1String(def.from), p.page));
    filters->addWidget(new QLabel(QStringLiteral("到"), p.page));
    filters->addWidget(popupDateEdit(p.to, QLatin1String(def.to), p.page));
    filters->addSpacing(12);
    p.repLabel = named(new QLabel(QStringLiteral("销售代表："), p.page), QLatin1String(def.repLabel));
    filters->addWidget(p.repLabel);
    // Not editable: only the group's reps (or none) reach the run.
    p.rep = namedComboBox(QLatin1String(def.rep), p.page, false);
    p.rep->setMinimumWidth(scaledWidth(90, p.rep));
    filters->addWidget(p.rep);
    filters->addSpacing(12);
    p.start = namedToolButton(QLatin1String(def.start), QStringLiteral("开始分析"), p.page);
    p.start->setMinimumWidth(scaledWidth(80, p.start));
    filters->addWidget(p.start);
    filters->addStretch(1);
    layout->addLayout(filters);

    auto* body = new QHBoxLayout;
    p.chart = named(new BarChart(p.page), QLatin1String(def.page) + QStringLiteral("_chart"));
    p.chart->setTitles(utf8Text(def.title), utf8Text(def.bottomAxis), utf8Text(def.leftAxis));
    p.chart->setCategoryLabelsVisible(def.keysUnder);
    p.chart->setMarks(def.valueMarks ? BarChart::Marks::Value : BarChart::Marks::KeyAndValue);
    p.chart->setSource(&statistics(), QStringLiteral("xnum"), QStringLiteral("ynum"));
    body->addWidget(p.chart, 1);
    p.grid = named(new DataGrid(p.page), QLatin1String(def.page) + QStringLiteral("_grid"));
    p.grid->setFixedWidth(scaledWidth(185, p.grid));
    p.grid->setColumns(analysisResultColumns(utf8Text(def.keyColumn), utf8Text(def.valueColumn)));
    p.grid->setDataModel(&statistics());
    body->addWidget(p.grid);
    layout->addLayout(body, 1);
    return p.page;
}

} // namespace orb
