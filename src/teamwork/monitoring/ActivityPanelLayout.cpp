// Building the activity panel's controls; the handlers are in ActivityPanel.cpp.
#include "teamwork/monitoring/ActivityPanel.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/data/AppContext.h"
#include "core/session/ListRegistry.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// The original's control names of the two forms.
struct ActivityNames {
    // Null for a form that has no member selector. buildFilterBar then skips the box and memberBox
    // stays null, so code that uses it must test it first.
    const char* member;
    const char* dateMode;
    const char* first;
    const char* toLabel;
    const char* last;
    const char* contactView;
    const char* resultLabel;
    const char* result;
    const char* pages;
    const char* query;
    // buildGrid indexes this array with size_t(view), so the names must stand in the order of the
    // ActivityView enumerators.
    std::array<const char*, 8> grids; // by ActivityView
};

// Both tables are function-local statics made of string literals, so the returned reference and
// the pointers in it stay valid for the rest of the program.
const ActivityNames& activityNames(ActivityKind kind)
{
    // The grid numbers do not rise with the index: index 5, ContactRecords, is DBGridEh33 and
    // index 6, ContactCustomers, is DBGridEh32. Sorting them would give grids the wrong object
    // names.
    static const ActivityNames monitor{
        "ComboBox160", "ComboBox50", "DateTimePicker15", "Label467", "DateTimePicker48",
        "ComboBox232", "Label230", "ComboBox245", "PageControl17", "SpeedButton282",
        {"DBGridEh30", "DBGridEh31", "DBGridEh34", "DBGridEh35", "DBGridEh39", "DBGridEh33",
         "DBGridEh32", "DBGridEh49"}};
    // The leading nullptr is the member name: the review shows one rep alone and has nobody to
    // choose.
    static const ActivityNames review{
        nullptr, "ComboBox166", "DateTimePicker37", "Label600", "DateTimePicker49",
        "ComboBox233", "Label743", "ComboBox246", "PageControl7", "SpeedButton283",
        {"DBGridEh12", "DBGridEh13", "DBGridEh16", "DBGridEh40", "DBGridEh41", "DBGridEh15",
         "DBGridEh14", "DBGridEh50"}};
    return kind == ActivityKind::Monitor ? monitor : review;
}

// One fixed data column of a grid. The row-number column is not described here; buildGrid puts it
// in front where a view has one.
struct ActivityColumn {
    const char* field;
    const char* title;
    int width;
};

// Gives the data columns of a view from left to right. Each field has to be among the columns that
// the view's SELECT in ActivityQuery.cpp returns; a new field in a customer or material view
// therefore also needs an entry in the matching column list there, while the views that select *
// need none.
QList<ActivityColumn> activityColumns(ActivityView view)
{
    switch (view) {
    case ActivityView::NewOrders:
        return {{"orderno", "订单号", 90},    {"xsdb", "创建人", 60},       {"setdate", "创建日期", 75},
                {"nameshort", "客户简称", 100}, {"contactman", "联系人", 60}, {"backdate", "回访日期", 75},
                {"carrystep", "跟单进程", 70},  {"nowman", "正在跟进人", 70}, {"lastman", "前个跟进人", 70},
                {"state", "状态", 50},         {"product", "产品", 90},      {"tlsum", "金额", 70},
                {"moneyback", "回款状态", 60},  {"mbdate", "回款日期", 75},   {"goodout", "出货状态", 60}};
    case ActivityView::NewOpportunities:
        return {{"setman", "创建人", 60},      {"setdate", "创建日期", 75},
                {"nameshort", "客户简称", 100}, {"description", "商机描述", 150},
                {"backdate", "回访日期", 75},   {"lastdate", "最近联系日期", 80},
                {"product", "产品", 90},        {"sellsum", "总金额", 70},
                {"sellstep", "销售进程", 70},   {"calling", "行业", 60},
                {"state", "状态", 50},          {"importance", "重要程度", 60},
                {"sussrate", "成功率", 50},     {"result", "结果", 60},
                {"sellman", "正在销售人", 70}};
    case ActivityView::NewCustomers:
        return {{"devpman", "开发人", 60},   {"devpdate", "开发日期", 75}, {"nameshort", "客户简称", 110},
                {"keyman", "负责人", 60},    {"city", "地区", 80},         {"calling", "行业", 70},
                {"nowman", "正在跟踪人", 70}};
    case ActivityView::NewRawData:
        return {{"collectman", "收集人", 60}, {"collectdate", "收集日期", 75},
                {"namefull", "客户全称", 160}, {"keyman", "联系人", 60},
                {"calling", "行业", 70},       {"city", "地区", 80},
                {"tocust", "生成客户", 60}};
    case ActivityView::NewSources:
        return {{"setman", "创建人", 60},     {"setdate", "创建日期", 75}, {"title", "标题", 120},
                {"description", "描述", 150}, {"type", "类型", 60},        {"area", "相关地区", 70},
                {"calling", "相关行业", 70},  {"website", "网址", 120},    {"collectman", "收集人", 60}};
    case ActivityView::ContactRecords:
        return {{"xsdb", "跟踪人", 60},          {"contactdate", "联系日期", 75},
                {"add1", "时间", 50},            {"nameshort", "客户简称", 100},
                {"contactman", "联系人", 60},    {"saywords", "记录内容", 200},
                {"calltime", "联系时长", 60},    {"result", "联系结果", 70}};
    case ActivityView::ContactCustomers:
        return {{"nowman", "正在跟踪人", 70}, {"lastdate", "最近联系日期", 80},
                {"nameshort", "客户简称", 110}, {"keyman", "负责人", 60},
                {"followstep", "跟踪进程", 70}, {"city", "地区", 80},
                {"calling", "行业", 70}};
    case ActivityView::LeadContacts:
        return {{"devpman", "开发人", 60},    {"devpdate", "开发日期", 75},
                {"namefull", "客户全称", 160}, {"keyman", "联系人", 60},
                {"devpresult", "开发结果", 70}, {"tocust", "生成客户", 60},
                {"calling", "行业", 70},        {"city", "地区", 80}};
    }
    return {};
}

// Finds a data column by its field name and returns its position, or -1 if there is none.
// Row-number columns are passed over even when their field matches, because they are built from
// the view's key column. buildGrid uses the result as an index without a test, so every field that
// gets a footer there must also be listed in activityColumns.
int activityColumnIndex(const QList<GridColumn>& columns, const char* field)
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns.at(i).field == QLatin1String(field) && !columns.at(i).rowNumber)
            return int(i);
    return -1;
}

} // namespace

// Creates the grid of one view, names it for the panel's kind and records it in grids, where it is
// found again by view. The column list is completed first, with number column, data columns and
// footers, and only then handed to the grid in one setColumns call, so footers have to be set
// before that call.
DataGrid* ActivityPanel::buildGrid(ActivityView view, QWidget* parent)
{
    auto* grid = named(new DataGrid(parent),
                       QLatin1String(activityNames(kind_).grids[size_t(view)]));
    grids[size_t(view)] = grid;
    QList<GridColumn> columns;
    // The review's orders and opportunities have no running number.
    const bool numbered = kind_ == ActivityKind::Monitor
        || (view != ActivityView::NewOrders && view != ActivityView::NewOpportunities);
    if (numbered)
        columns.append(rowNumberColumn(ActivityQuery::keyColumn(view)));
    for (const ActivityColumn& c : activityColumns(view))
        columns.append(fixedColumn(c.field, c.title, c.width));
    // Position of the first data column: 1 behind a row-number column, 0 without one.
    const int first = numbered ? 1 : 0;
    // The caption and its figure sit in neighbouring columns: the record caption under orderno
    // with the count under xsdb, the total caption under product with the sum under tlsum. Moving
    // one of these columns in activityColumns separates a caption from its figure.
    if (view == ActivityView::NewOrders) {
        columns[activityColumnIndex(columns, "orderno")].footer =
            GridFooter::fixedText(QStringLiteral("记录:"));
        columns[activityColumnIndex(columns, "xsdb")].footer = GridFooter::count();
        columns[activityColumnIndex(columns, "product")].footer =
            GridFooter::fixedText(QStringLiteral("总金额:"));
        columns[activityColumnIndex(columns, "tlsum")].footer = GridFooter::sum(QStringLiteral("tlsum"));
    } else if (view == ActivityView::NewOpportunities) {
        columns[activityColumnIndex(columns, "setman")].footer =
            GridFooter::fixedText(QStringLiteral("记录："));
        columns[activityColumnIndex(columns, "setdate")].footer = GridFooter::count();
        columns[activityColumnIndex(columns, "product")].footer =
            GridFooter::fixedText(QStringLiteral("总金额："));
        columns[activityColumnIndex(columns, "sellsum")].footer =
            GridFooter::sum(QStringLiteral("sellsum"));
    } else {
        // The remaining views are numbered in both kinds, so this is column 1, for example devpman
        // in the list of new customers.
        columns[first].footer = GridFooter::count();
    }
    grid->setColumns(columns);
    // Covers setman, setdate and nameshort in both kinds: 1 + 3 = 4 columns in the monitor, where
    // the number column counts too, and 0 + 3 = 3 in the review.
    if (view == ActivityView::NewOpportunities)
        grid->setFrozenColumns(first + 3);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    applyConsoleGridLook(*grid);
    return grid;
}

// Builds the row of filter controls and stores them in the public members. They appear from left
// to right in the order in which they are added to the row.
QWidget* ActivityPanel::buildFilterBar()
{
    const ActivityNames& names = activityNames(kind_);
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    if (names.member) {
        row->addWidget(captionLabel(QStringLiteral("成员："), bar));
        memberBox = namedComboBox(QLatin1String(names.member), bar);
        memberBox->setMinimumWidth(scaledWidth(90, memberBox));
        row->addWidget(memberBox);
    }
    dateModeBox = namedComboBox(QLatin1String(names.dateMode), bar, false);
    // ActivityQuery::build compares the chosen text with this same list, so the items must come
    // from activityDateModes and not be written out here.
    dateModeBox->addItems(activityDateModes());
    row->addWidget(dateModeBox);
    row->addWidget(popupDateEdit(firstDate, QLatin1String(names.first), bar));
    toLabel = named(new QLabel(QStringLiteral("到"), bar), QLatin1String(names.toLabel));
    row->addWidget(toLabel);
    row->addWidget(popupDateEdit(lastDate, QLatin1String(names.last), bar));
    contactViewBox = namedComboBox(QLatin1String(names.contactView), bar, false);
    // ActivityQuery::viewOfPage looks the chosen text up in this same list to find the view.
    contactViewBox->addItems(activityContactViews());
    row->addWidget(contactViewBox);
    resultLabel =
        named(new QLabel(QStringLiteral("开发结果:"), bar), QLatin1String(names.resultLabel));
    row->addWidget(resultLabel);
    resultBox = namedComboBox(QLatin1String(names.result), bar);
    resultBox->setMinimumWidth(scaledWidth(80, resultBox));
    row->addWidget(resultBox);
    queryButton = namedToolButton(QLatin1String(names.query), QStringLiteral("查询"), bar);
    // A hidden widget takes no room in the layout, so the button leaves no gap although it is
    // added to the row.
    queryButton->hide();
    row->addWidget(queryButton);
    // Takes up the spare width, which keeps the controls together at the left.
    row->addStretch(1);
    return bar;
}

// Stacks the filter bar above the pages and creates the grids. The bar has to be built before the
// last step, which registers resultBox with the list registry and needs the box to exist.
void ActivityPanel::buildForm()
{
    const ActivityNames& names = activityNames(kind_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(buildFilterBar());

    pages = named(new QTabWidget(this), QLatin1String(names.pages));
    pages->setDocumentMode(true);
    const QStringList captions = activityPageCaptions();
    // The tab index is the page number that viewOfPage expects, so a tab is added for each
    // caption, including those that stay hidden. Leaving out pages 2, 3 and 5 would move raw data
    // from index 6 to 3 and break the mapping.
    for (int page = 0; page < captions.size(); ++page) {
        QWidget* content = nullptr;
        // Page 8 is kept out of the lookup because it stands for three views, and the selector
        // decides between them.
        const std::optional<ActivityView> view =
            page == 8 ? std::nullopt : ActivityQuery::viewOfPage(page, {});
        if (page == 8) {
            contactStack = new QStackedWidget(pages);
            contactStack->setObjectName(QStringLiteral("contactStack"));
            // The grids go in the order of activityContactViews: records, customers, leads. A
            // position in the selector is thus also the index in the stack, and the two orders
            // must change together.
            for (ActivityView v : {ActivityView::ContactRecords, ActivityView::ContactCustomers,
                                   ActivityView::LeadContacts})
                contactStack->addWidget(buildGrid(v, contactStack));
            content = contactStack;
        } else if (view) {
            content = buildGrid(*view, pages);
        } else {
            // An empty widget holds the place of a page that has no view.
            content = new QWidget(pages);
        }
        pages->addTab(content, QLatin1Char(' ') + captions.at(page) + QLatin1Char(' '));
        // 新联系客户, 新联系记录 and 新开发线索 have no tab: page 9 shows the contact lists.
        if (page == 2 || page == 3 || page == 5)
            pages->setTabVisible(page, false);
    }
    // The stretch factor gives the pages the height that the filter bar leaves over.
    column->addWidget(pages, 1);

    // The rep list is the login's named target; the result list is the 开发结果 options.
    context_.lists().add(ListSource::options(QStringLiteral("开发结果")), resultBox,
                         ListTarget{{QString()}, false});
}

} // namespace orb
