// Building the statistics panel's controls; the handlers are in StatisticsPanel.cpp.
#include "reports/statistics/StatisticsPanel.h"

#include "reports/statistics/StatisticsPanelDefs.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

// Builds the widgets of the statistics panel from one table of control definitions. buildForm
// walks the table and gives each entry a navigation button, a StatisticsPage record and a stacked
// sub-page, then connects the handlers; buildPage looks the same entry up again and writes the
// control pointers into the record. Filter position ties this table to the report definitions:
// entry i takes its label from entry i of StatisticsReports::filters, and a run applies the texts
// by that same index. A filter added, removed or moved here therefore needs the same change there.
const QList<StatisticsPageDef>& statisticsPageDefs()
{
    using C = StatisticsControlDef;
    using R = StatisticsReport;
    using P = StatisticsPanel;
    // Built on the first call and kept, so references to its entries stay valid. The fields are
    // filled by position: a Rep entry passes nullptr and {} for category and items so that
    // "Label491" lands in labelName, and a Generated entry skips labelName as well to reach
    // secondName.
    static const QList<StatisticsPageDef> defs{
        {R::Ranking, "SpeedButton116", &P::SpeedButton116Click, "ScrollBox41",
         {{C::Rep, "ComboBox111", nullptr, {}, "Label491"}},
         nullptr, "DateTimePicker28", "DateTimePicker29", "SpeedButton112", &P::SpeedButton112Click},
        {R::Orders, "SpeedButton115", &P::SpeedButton115Click, "ScrollBox59",
         {{C::Option, "ComboBox63", "回款状态"},
          {C::Option, "ComboBox78", "地区"},
          {C::Fixed, "ComboBox52", nullptr, {"正进行", "已结束"}},
          {C::Option, "ComboBox222", "相关行业"},
          {C::Rep, "ComboBox113", nullptr, {}, "Label493"},
          {C::Edit, "Edit144"}},
         "ComboBox219", "DateTimePicker30", "DateTimePicker31", "SpeedButton103", &P::SpeedButton103Click},
        {R::Customers, "SpeedButton117", &P::SpeedButton117Click, "ScrollBox60",
         {{C::Fixed, "ComboBox79", nullptr, {"潜在", "成交"}},
          {C::Option, "ComboBox80", "地区"},
          {C::Option, "ComboBox51", "相关行业"},
          {C::Fixed, "ComboBox221", nullptr, {"线索跟踪", "商机跟踪", "暂停跟踪"}},
          {C::Option, "ComboBox167", "客户分类"},
          {C::Option, "ComboBox162", "客户关系"},
          {C::Option, "ComboBox81", "跟踪进程"},
          {C::Rep, "ComboBox112", nullptr, {}, "Label492"}},
         "ComboBox168", "DateTimePicker32", "DateTimePicker33", "SpeedButton104", &P::SpeedButton104Click},
        {R::Opportunities, "SpeedButton118", &P::SpeedButton118Click, "ScrollBox61",
         {{C::Fixed, "ComboBox82", nullptr, {"正进行", "已结束"}},
          {C::Option, "ComboBox83", "销售进程"},
          {C::Option, "ComboBox84", "销售结果"},
          {C::Rep, "ComboBox110", nullptr, {}, "Label490"},
          {C::Option, "ComboBox161", "地区"},
          {C::Edit, "Edit145"}},
         "ComboBox224", "DateTimePicker34", "DateTimePicker35", "SpeedButton105", &P::SpeedButton105Click},
        {R::Material, "cspeed", &P::cspeedClick, "ScrollBox33",
         {{C::Generated, "RadioButton38", nullptr, {}, nullptr, "RadioButton37"},
          {C::Option, "ComboBox47", "相关行业"},
          {C::Option, "ComboBox175", "地区"},
          {C::Option, "ComboBox176", "开发状态"},
          {C::Option, "ComboBox177", "开发结果"},
          {C::Rep, "ComboBox178", nullptr, {}, "Label611"}},
         nullptr, "DateTimePicker38", "DateTimePicker39", "SpeedButton265", &P::SpeedButton265Click},
        {R::Sources, "sspeed", &P::sspeedClick, "ScrollBox75",
         {{C::Option, "ComboBox179", "资源库分类"},
          {C::Option, "ComboBox180", "地区"},
          {C::Option, "ComboBox181", "相关行业"},
          {C::Rep, "ComboBox182", nullptr, {}, "Label620"}},
         nullptr, "DateTimePicker40", "DateTimePicker41", "SpeedButton266", &P::SpeedButton266Click},
    };
    return defs;
}

// Linear search by report; a value without an entry gets the first one, Ranking, so the returned
// reference is valid either way.
const StatisticsPageDef& statisticsPageDef(StatisticsReport report)
{
    for (const StatisticsPageDef& def : statisticsPageDefs())
        if (def.report == report)
            return def;
    return statisticsPageDefs().first();
}

void StatisticsPanel::buildForm()
{
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(6);

    const NavigationColumn navigation =
        navigationColumn(QStringLiteral("Panel_reportnavigation"), QStringLiteral("报表导航"), 130, this);
    pageStack_ = pageStack(QStringLiteral("Panel_reportpages"), QStringLiteral("Panel_noreport"), this);

    for (const StatisticsPageDef& def : statisticsPageDefs()) {
        StatisticsPage p;
        p.report = def.report;
        p.navigation = navigation.addButton(QLatin1String(def.navigation),
                                            StatisticsReports::title(def.report));
        connect(p.navigation, &QToolButton::clicked, this, def.navigate);
        // The list holds a copy of p, so buildPage must be given pages_.last(): pointers written
        // into p itself would be lost with the loop turn.
        pages_.append(p);
        pageStack_->addWidget(buildPage(pages_.last()));
        // Connected only now, because the preview button does not exist until buildPage has run.
        connect(pages_.last().preview, &QToolButton::clicked, this, def.run);
    }
    navigation.layout->addStretch(1);
    root->addWidget(navigation.widget);
    root->addWidget(pageStack_, 1);
}

// Needs p.report set beforehand. The returned widget passes to the page stack, which owns it from
// then on; p only points at the controls. p must not move during the call, so nothing may be
// appended to pages_ in here.
QWidget* StatisticsPanel::buildPage(StatisticsPage& p)
{
    const StatisticsPageDef& def = statisticsPageDef(p.report);
    p.page = named(new QWidget(this), QLatin1String(def.page));
    auto* layout = new QVBoxLayout(p.page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    auto* title = new QLabel(StatisticsReports::title(p.report), p.page);
    QFont big = scaledFont(title->font(), 1.3);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);

    // The filters two to a row, each with its label.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    // Must hold at least as many entries as def.filters, since the loop indexes both lists with i.
    const QList<StatisticsFilter> filters = StatisticsReports::filters(p.report);
    // Counts the filters placed so far: cell / 2 is the row, (cell % 2) * 2 the label's column,
    // and the control sits one to its right. Cell 3 goes to row 1, columns 2 and 3.
    int cell = 0;
    for (int i = 0; i < def.filters.size(); ++i) {
        const StatisticsControlDef& c = def.filters.at(i);
        QLabel* label = new QLabel(filters.at(i).label + QStringLiteral("："), p.page);
        QWidget* control = nullptr;
        switch (c.kind) {
        case StatisticsControlDef::Edit:
            control = namedLineEdit(QLatin1String(c.name), p.page);
            break;
        // Places itself and skips the shared tail, because the grid needs the container while
        // p.filters needs the first radio button.
        case StatisticsControlDef::Generated: {
            auto* pair = new QWidget(p.page);
            auto* row = new QHBoxLayout(pair);
            row->setContentsMargins(0, 0, 0, 0);
            p.notGenerated = named(new QRadioButton(QStringLiteral("未生成客户"), pair),
                                   QLatin1String(c.name));
            p.generated = named(new QRadioButton(QStringLiteral("已生成客户"), pair),
                                QLatin1String(c.secondName));
            // The two buttons exclude each other through their common parent, so with one checked
            // from the start the user cannot leave both off.
            p.notGenerated->setChecked(true);
            row->addWidget(p.notGenerated);
            row->addWidget(p.generated);
            row->addStretch(1);
            p.filters.append(p.notGenerated);
            grid->addWidget(label, cell / 2, (cell % 2) * 2);
            grid->addWidget(pair, cell / 2, (cell % 2) * 2 + 1);
            ++cell;
            continue;
        }
        case StatisticsControlDef::Fixed: {
            QComboBox* box = namedComboBox(QLatin1String(c.name), p.page, false);
            // The blank entry comes first and so is the initial choice; a run skips an empty
            // filter text, and in a box that cannot be edited this is the way back to no
            // condition.
            box->addItem(QString());
            // Unused slots are null: two texts leave items[2] unset. The texts are Chinese, hence
            // fromUtf8 and not QLatin1String.
            for (const char* item : c.items)
                if (item)
                    box->addItem(QString::fromUtf8(item));
            control = box;
            break;
        }
        // No entries are added here, and typed text is accepted too.
        case StatisticsControlDef::Option:
        case StatisticsControlDef::Rep:
            control = namedComboBox(QLatin1String(c.name), p.page, true);
            break;
        }
        control->setMinimumWidth(scaledWidth(150, control));
        // The cast holds because a Rep control was made by namedComboBox above. The label is kept
        // along with the box so that both can be shown or hidden together.
        if (c.kind == StatisticsControlDef::Rep) {
            p.rep = static_cast<QComboBox*>(control);
            p.repLabel = named(label, QLatin1String(c.labelName));
        }
        p.filters.append(control);
        grid->addWidget(label, cell / 2, (cell % 2) * 2);
        grid->addWidget(control, cell / 2, (cell % 2) * 2 + 1);
        ++cell;
    }
    // Column 4 holds no control; it takes the spare width and keeps the four filter columns to the
    // left.
    grid->setColumnStretch(4, 1);
    layout->addLayout(grid);

    auto* period = new QHBoxLayout;
    // Ranking, Material and Sources have no date kind, so their p.dateKind stays nullptr and must
    // be checked before use.
    if (def.dateKind) {
        period->addWidget(new QLabel(QStringLiteral("日期类型："), p.page));
        // Not editable: an unknown kind would add nothing.
        p.dateKind = namedComboBox(QLatin1String(def.dateKind), p.page, false);
        p.dateKind->addItems(StatisticsReports::dateKinds(p.report));
        // Has to follow addItems, since a box that cannot be edited only selects an entry it
        // already has. For Orders the preset 创建日期 is the second entry, so index 1 replaces the
        // initial 0.
        p.dateKind->setCurrentText(StatisticsReports::presetDateKind(p.report));
        period->addWidget(p.dateKind);
        period->addSpacing(12);
    }
    period->addWidget(new QLabel(QStringLiteral("期间： 从"), p.page));
    period->addWidget(popupDateEdit(p.from, QLatin1String(def.from), p.page));
    period->addWidget(new QLabel(QStringLiteral("到"), p.page));
    period->addWidget(popupDateEdit(p.to, QLatin1String(def.to), p.page));
    period->addSpacing(12);
    p.preview = namedToolButton(QLatin1String(def.preview), QStringLiteral("预览报表"), p.page);
    p.preview->setMinimumWidth(scaledWidth(80, p.preview));
    period->addWidget(p.preview);
    period->addStretch(1);
    layout->addLayout(period);
    layout->addStretch(1);
    return p.page;
}

} // namespace orb
