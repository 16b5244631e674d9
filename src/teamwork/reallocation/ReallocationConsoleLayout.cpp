// Building the reallocation console's controls; the handlers are in ReallocationConsole.cpp.
#include "teamwork/reallocation/ReallocationConsole.h"

#include "core/baseinfo/DisplayGrid.h"
#include "core/baseinfo/QueryItems.h"
#include "core/data/AppContext.h"
#include "core/session/ListRegistry.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/SearchRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace orb {

namespace {

// One list column as the tab builders write it. For the first entry of a list only field is read:
// {"custID", "序号", 40} reaches rowNumberColumn as "custID" alone, so changing that title or width
// here has no effect on the grid.
struct Column {
    const char* field;
    const char* title;
    int width;
};

// A list grid: the running number over the first column with "记录数：" under it, the row count
// under the second, whole rows, several with Ctrl.
DataGrid* listGrid(DataGrid*& member, const char* name, std::initializer_list<Column> columns,
                   const char* countCaption, QWidget* parent)
{
    // member is a reference to the console's own pointer, so the grid is reachable from the
    // handlers as soon as this returns; the Qt parent owns it.
    member = new DataGrid(parent);
    member->setObjectName(QLatin1String(name));
    QList<GridColumn> grid;
    // The first entry meets an empty grid and becomes the running number column; the later ones
    // become fixed columns in the order given.
    for (const Column& c : columns)
        grid.append(grid.isEmpty() ? rowNumberColumn(QLatin1String(c.field))
                                   : fixedColumn(c.field, c.title, c.width));
    // Needs at least one column, since grid[0] is read without a check. The caption and the count
    // sit in neighbouring cells so that they read as one text, such as "记录数：" followed by the
    // number.
    grid[0].footer = GridFooter::fixedText(QString::fromUtf8(countCaption));
    if (grid.size() > 1)
        grid[1].footer = GridFooter::count();
    member->setColumns(grid);
    applyConsoleGridLook(*member);
    return member;
}

// The target list and 确定 of a move tab over its radio pair; further buttons join the pair.
QWidget* moveBar(QComboBox*& target, const char* targetName, QRadioButton*& chosen,
                 const char* chosenName, QRadioButton*& all, const char* allName,
                 QToolButton*& confirm, const char* confirmName, QWidget* parent)
{
    // The bar is a column of two lines, and their order matters: item 0 holds the target and 确定,
    // item 1 the radio pair. addToMoveBar finds the second line by that index.
    auto* bar = new QWidget(parent);
    auto* lines = new QVBoxLayout(bar);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(4);
    first->addWidget(captionLabel(QStringLiteral("分配给："), bar));
    first->addWidget(makeNamed(target, targetName, bar));
    // The user may type a name as well as pick one. NoInsert keeps typed text from being added to
    // the entries when Enter is pressed.
    target->setEditable(true);
    target->setInsertPolicy(QComboBox::NoInsert);
    // scaledWidth takes the box itself, so this has to come after makeNamed has created it.
    target->setMinimumWidth(scaledWidth(110, target));
    first->addWidget(makeBarButton(confirm, confirmName, "确定", bar));
    confirm->setAutoRaise(false);
    first->addStretch(1);
    lines->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(4);
    second->addWidget(makeNamed(chosen, chosenName, bar));
    chosen->setText(QStringLiteral("选定分配(按CTRL键可多选)"));
    // Both radio buttons end up as children of bar, and Qt makes sibling radio buttons exclusive,
    // so each tab has its own independent pair. Starting on 选定分配 means a move takes just the
    // selected rows until the user switches to 全部分配.
    chosen->setChecked(true);
    second->addWidget(makeNamed(all, allName, bar));
    all->setText(QStringLiteral("全部分配"));
    // The stretch must stay the last item of this line, because addToMoveBar inserts just before
    // it.
    second->addStretch(1);
    lines->addLayout(second);
    return bar;
}

// Adds a button to the second line of a move bar.
void addToMoveBar(QWidget* bar, QToolButton*& button, const char* name, const char* caption)
{
    // Works only on a widget made by moveBar: item 1 of its layout has to be the box layout with
    // the radio pair, as the cast is not checked.
    auto* second = static_cast<QBoxLayout*>(bar->layout()->itemAt(1)->layout());
    // Inserting at count - 1 lands before the closing stretch. With the pair and the stretch the
    // count is 3, so the first button goes to index 2, right after 全部分配; the next one finds 4
    // items and goes to index 3. Buttons therefore appear in call order.
    second->insertWidget(second->count() - 1, makeBarButton(button, name, caption, bar));
}

// The mode box gets its entries from candidateModes for the given tab, so texts and order are kept
// there and not in the layout.
QComboBox* modeList(QComboBox*& member, const char* name, ReallocationTab tab, SearchRows& rows,
                    QWidget* parent)
{
    makeNamed(member, name, parent);
    member->addItems(candidateModes(tab));
    // Added without a label, so it spans the form's full width. It is appended below the rows
    // present at that moment, which is why the builders call this after their other search rows.
    rows.form()->addRow(member);
    return member;
}

// A tab page: the search box left, the move bar above the list right.
QWidget* tabPage(QGroupBox* search, QWidget* bar, DataGrid* grid, QWidget* page)
{
    auto* root = new QHBoxLayout(page);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(4);
    // The search box keeps a fixed, font-scaled width; with the stretch factor of 1 on the
    // right-hand side, extra window width goes to the move bar and the list.
    search->setFixedWidth(scaledWidth(206, search));
    auto* left = new QVBoxLayout;
    left->addWidget(search);
    // Takes up the spare height below the box, so the search fields stay together at the top.
    left->addStretch(1);
    root->addLayout(left);
    auto* right = new QVBoxLayout;
    right->addWidget(bar);
    right->addWidget(grid, 1);
    root->addLayout(right, 1);
    return page;
}

// Returns the titled frame still empty; each tab builder fills it through a SearchRows and then
// passes it to tabPage.
QGroupBox* searchBox(QWidget* page)
{
    return new QGroupBox(QStringLiteral("搜索"), page);
}

} // namespace

// Creates the controls behind the public pointers, which are null until then. registerLists hands
// many of these pointers on, so it can only run after this.
void ReallocationConsole::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(makeBarButton(SpeedButton233, "SpeedButton233", "查询", this));
    root->addLayout(top);

    makeNamed(PageControl15, QStringLiteral("PageControl15"), this);
    // The order of these calls fixes the page indexes: customers 0, opportunities 1, orders 2, raw
    // data 3, sources 4. Each page is built with the console as parent and moves under the tab
    // widget when it is added.
    PageControl15->addTab(buildCustomerTab(), QStringLiteral("   客户跟踪调配   "));
    PageControl15->addTab(buildOpportunityTab(), QStringLiteral("   商机跟踪调配   "));
    PageControl15->addTab(buildOrderTab(), QStringLiteral("   订单跟踪调配   "));
    PageControl15->addTab(buildRawDataTab(), QStringLiteral("原始资料调配"));
    PageControl15->addTab(buildSourceTab(), QStringLiteral("资源库调配"));
    styleConsoleTabs(PageControl15);
    root->addWidget(PageControl15, 1);
}

// Unlike the other tabs, this one nests a second tab widget: the search page is the first page of
// PageControl21, and the widget returned is the outer one around it.
QWidget* ReallocationConsole::buildCustomerTab()
{
    auto* outer = new QWidget(this);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    makeNamed(PageControl21, QStringLiteral("PageControl21"), outer);
    outerLayout->addWidget(PageControl21);

    auto* page = new QWidget(PageControl21);
    QGroupBox* search = searchBox(page);
    SearchRows rows(search);
    rows.edit("客户：", Edit24, "Edit24");
    rows.list("正在跟踪人：", ComboBox114, "ComboBox114");
    // The entries are fixed here, as they are for ComboBox129 below, so registerLists has no
    // source for either box.
    rows.list("状态：", ComboBox115, "ComboBox115", {QStringLiteral("潜在"), QStringLiteral("成交")});
    rows.list("地区：", ComboBox117, "ComboBox117");
    rows.list("客户关系：", ComboBox118, "ComboBox118");
    rows.list("客户分类：", ComboBox119, "ComboBox119");
    rows.list("跟踪状态：", ComboBox129, "ComboBox129",
              {QStringLiteral("线索跟踪"), QStringLiteral("商机跟踪"), QStringLiteral("暂停跟踪")});
    // The kinds of date on offer depend on the tab, so the enumerator passed here has to match the
    // tab being built; the same goes for the modeList call below.
    rows.dateRange(CheckBox12, "CheckBox12", ComboBox120, "ComboBox120", DateTimePicker50,
                   "DateTimePicker50", DateTimePicker51, "DateTimePicker51",
                   candidateDateKinds(ReallocationTab::Customers));
    rows.custom(ComboBox210, "ComboBox210", Edit9, "Edit9");
    modeList(ComboBox125, "ComboBox125", ReallocationTab::Customers, rows, search);

    QWidget* bar = moveBar(ComboBox116, "ComboBox116", RadioButton18, "RadioButton18",
                           RadioButton19, "RadioButton19", SpeedButton287, "SpeedButton287", page);
    // 删除 goes in before 数据删重, and the two keep that order to the right of the radio pair.
    addToMoveBar(bar, SpeedButton304, "SpeedButton304", "删除");
    SpeedButton304->setToolTip(QStringLiteral("按<CTRL>键可多选删除."));
    addToMoveBar(bar, SpeedButton305, "SpeedButton305", "数据删重");
    // The custID column shows the running number, not the id.
    listGrid(DBGridEh22, "DBGridEh22",
             {{"custID", "序号", 40}, {"nameshort", "客户简称", 120}, {"nowman", "正在跟踪人", 70},
              {"lastman", "前个跟踪人", 70}, {"lastdate", "最近联系日期", 80},
              {"devpdate", "开发日期", 80}, {"city", "地区", 80}, {"followstate", "跟踪状态", 70},
              {"step", "状态", 50}},
             "记录数：", page);
    PageControl21->addTab(tabPage(search, bar, DBGridEh22, page), QStringLiteral("客户调配"));
    // This page and the history page are created bare, with a name but no layout or content.
    TabSheet_requests = new QWidget(PageControl21);
    TabSheet_requests->setObjectName(QStringLiteral("TabSheet_requests"));
    PageControl21->addTab(TabSheet_requests, QStringLiteral("正在申请调配"));
    TabSheet_history = new QWidget(PageControl21);
    TabSheet_history->setObjectName(QStringLiteral("TabSheet_history"));
    PageControl21->addTab(TabSheet_history, QStringLiteral("调配操作历史记录"));
    return outer;
}

// Returns the page directly, without a nested tab widget, and leaves the move bar with 确定 as its
// only button.
QWidget* ReallocationConsole::buildOpportunityTab()
{
    auto* page = new QWidget(this);
    QGroupBox* search = searchBox(page);
    SearchRows rows(search);
    rows.edit("客户：", Edit32, "Edit32");
    rows.edit("销售产品：", Edit33, "Edit33");
    rows.list("正在跟踪人：", ComboBox121, "ComboBox121");
    rows.list("地区：", ComboBox122, "ComboBox122");
    rows.list("销售进程：", ComboBox124, "ComboBox124");
    rows.dateRange(CheckBox13, "CheckBox13", ComboBox211, "ComboBox211", DateTimePicker52,
                   "DateTimePicker52", DateTimePicker53, "DateTimePicker53",
                   candidateDateKinds(ReallocationTab::Opportunities));
    rows.custom(ComboBox212, "ComboBox212", Edit16, "Edit16");
    modeList(ComboBox213, "ComboBox213", ReallocationTab::Opportunities, rows, search);
    QWidget* bar = moveBar(ComboBox123, "ComboBox123", RadioButton20, "RadioButton20",
                           RadioButton21, "RadioButton21", SpeedButton210, "SpeedButton210", page);
    // The first entry again serves as the running number, so optyID itself is not readable in the
    // list. The record count stands under 客户简称, the second column.
    listGrid(DBGridEh23, "DBGridEh23",
             {{"optyID", "序号", 40}, {"nameshort", "客户简称", 110}, {"description", "描述", 120},
              {"contactman", "联系人", 60}, {"setdate", "创建日期", 80}, {"setman", "创建人", 60},
              {"sellman", "正在销售人", 70}, {"lastman", "前个销售人", 70},
              {"importance", "重要程度", 60}, {"result", "结果", 50},
              {"closedate", "结束日期", 80}, {"product", "产品", 90}, {"sellsum", "总金额", 70},
              {"sellstep", "销售进程", 70}, {"sussrate", "成功率", 50}, {"reason", "原因分析", 90},
              {"backdate", "回访日期", 80}, {"state", "状态", 50}},
             "记录数：", page);
    return tabPage(search, bar, DBGridEh23, page);
}

// Built like the opportunity tab, but with the payment state list in place of the sales step, and
// the customer's full name as the second column, which carries the count.
QWidget* ReallocationConsole::buildOrderTab()
{
    auto* page = new QWidget(this);
    QGroupBox* search = searchBox(page);
    SearchRows rows(search);
    rows.edit("客户：", Edit104, "Edit104");
    rows.edit("定购产品：", Edit105, "Edit105");
    rows.list("正在跟踪人：", ComboBox126, "ComboBox126");
    rows.list("地区：", ComboBox127, "ComboBox127");
    rows.list("回款状态：", ComboBox216, "ComboBox216");
    rows.dateRange(CheckBox14, "CheckBox14", ComboBox215, "ComboBox215", DateTimePicker54,
                   "DateTimePicker54", DateTimePicker55, "DateTimePicker55",
                   candidateDateKinds(ReallocationTab::Orders));
    rows.custom(ComboBox217, "ComboBox217", Edit136, "Edit136");
    modeList(ComboBox214, "ComboBox214", ReallocationTab::Orders, rows, search);
    QWidget* bar = moveBar(ComboBox128, "ComboBox128", RadioButton22, "RadioButton22",
                           RadioButton23, "RadioButton23", SpeedButton214, "SpeedButton214", page);
    listGrid(DBGridEh24, "DBGridEh24",
             {{"orderID", "序号", 40}, {"namefull", "客户全称", 130}, {"contactman", "联系人", 60},
              {"city", "城市", 70}, {"setdate", "订单日期", 80}, {"carrystep", "跟单进程", 70},
              {"nowman", "正在跟进人", 70}, {"lastman", "前个跟进人", 70},
              {"orderyear", "订单年度", 60}, {"ordermonth", "订单月份", 60},
              {"salesman", "销售代表", 60}, {"state", "状态", 50}, {"product", "产品描述", 100},
              {"tlsum", "总金额", 70}, {"moneyback", "回款状态", 60}, {"mbdate", "回款日期", 80},
              {"goodout", "发货状态", 60}},
             "记录数：", page);
    return tabPage(search, bar, DBGridEh24, page);
}

QWidget* ReallocationConsole::buildRawDataTab()
{
    auto* page = new QWidget(this);
    QGroupBox* search = searchBox(page);
    SearchRows rows(search);
    // The two radio buttons get a container of their own. Qt groups them by parent, so switching
    // between 未生成客户 and 已生成客户 leaves the 选定分配 and 全部分配 pair in the move bar untouched.
    auto* radios = new QWidget(search);
    auto* radioRow = new QHBoxLayout(radios);
    radioRow->setContentsMargins(0, 0, 0, 0);
    radioRow->addWidget(makeNamed(RadioButton32, QStringLiteral("RadioButton32"), radios));
    radioRow->addWidget(makeNamed(RadioButton33, QStringLiteral("RadioButton33"), radios));
    RadioButton32->setText(QStringLiteral("未生成客户"));
    RadioButton33->setText(QStringLiteral("已生成客户"));
    // One of the pair is checked from the start, so the filter has a definite state before the
    // user touches it.
    RadioButton32->setChecked(true);
    rows.form()->addRow(radios);
    rows.edit("客户：", Edit122, "Edit122");
    rows.list("开发人：", ComboBox185, "ComboBox185");
    rows.list("开发状态：", ComboBox186, "ComboBox186");
    rows.list("地区：", ComboBox188, "ComboBox188");
    rows.list("行业：", ComboBox189, "ComboBox189");
    rows.dateRange(CheckBox15, "CheckBox15", ComboBox225, "ComboBox225", DateTimePicker56,
                   "DateTimePicker56", DateTimePicker57, "DateTimePicker57",
                   candidateDateKinds(ReallocationTab::RawData));
    rows.custom(ComboBox220, "ComboBox220", Edit137, "Edit137");
    modeList(ComboBox218, "ComboBox218", ReallocationTab::RawData, rows, search);
    QWidget* bar = moveBar(ComboBox187, "ComboBox187", RadioButton24, "RadioButton24",
                           RadioButton25, "RadioButton25", SpeedButton215, "SpeedButton215", page);
    addToMoveBar(bar, SpeedButton42, "SpeedButton42", "删除");
    SpeedButton42->setToolTip(QStringLiteral("按<CTRL>键可多选删除."));
    addToMoveBar(bar, SpeedButton43, "SpeedButton43", "数据删重");
    // matlID is listed twice on purpose of display: the first column shows the running number in
    // its place, and the last one, 原料编号, shows the id itself.
    listGrid(DBGridE4, "DBGridE4",
             {{"matlID", "序号", 40}, {"namefull", "客户全称", 150}, {"devpman", "开发人", 60},
              {"collectman", "收集人", 60}, {"devpdate", "开发日期", 80},
              {"collectdate", "收集日期", 80}, {"devpstate", "开发状态", 70},
              {"tocust", "生成客户", 60}, {"city", "地区", 80}, {"matlID", "原料编号", 60}},
             "记录：", page);
    return tabPage(search, bar, DBGridE4, page);
}

// This tab has no date range, no custom condition and no mode list, so its search box ends with
// the 相关行业 row.
QWidget* ReallocationConsole::buildSourceTab()
{
    auto* page = new QWidget(this);
    QGroupBox* search = searchBox(page);
    SearchRows rows(search);
    rows.edit("标题：", Edit121, "Edit121");
    rows.list("收集人：", ComboBox192, "ComboBox192");
    rows.list("类型：", ComboBox193, "ComboBox193");
    rows.list("相关地区：", ComboBox195, "ComboBox195");
    rows.list("相关行业：", ComboBox196, "ComboBox196");
    QWidget* bar = moveBar(ComboBox194, "ComboBox194", RadioButton26, "RadioButton26",
                           RadioButton27, "RadioButton27", SpeedButton274, "SpeedButton274", page);
    listGrid(DBGridE3, "DBGridE3",
             {{"sourceID", "序号", 40}, {"title", "标题", 130}, {"description", "描述", 150},
              {"type", "类型", 60}, {"setman", "创建人", 60}, {"setdate", "创建日期", 80},
              {"area", "相关地区", 80}, {"calling", "相关行业", 80}, {"website", "网址", 120},
              {"collectman", "收集人", 60}},
             "记录数：", page);
    return tabPage(search, bar, DBGridE3, page);
}

// Ties each option box to the source of its entries. The boxes are passed as pointers, so they
// must already have been created by buildForm.
void ReallocationConsole::registerLists()
{
    // The rep lists and targets are the login's named targets; these are the option lists.
    ListRegistry& lists = context_.lists();
    // Shared by the four query item lists at the end; the other boxes are registered without a
    // target description of their own.
    const ListTarget withEmpty{{QString()}, false};
    // The 地区 boxes of the customer, opportunity, order and raw data tabs share one source. The
    // source tab's 相关地区 box is not among them: it lists the distinct SourceArea values instead.
    for (QComboBox* box : {ComboBox117, ComboBox122, ComboBox127, ComboBox188})
        lists.add(ListSource::regions(), box);
    lists.add(ListSource::options(QStringLiteral("客户关系")), ComboBox118);
    lists.add(ListSource::options(QStringLiteral("客户分类")), ComboBox119);
    lists.add(ListSource::options(QStringLiteral("销售进程")), ComboBox124);
    lists.add(ListSource::options(QStringLiteral("回款状态")), ComboBox216);
    lists.add(ListSource::options(QStringLiteral("开发状态")), ComboBox186);
    // The raw data tab's 行业 box and the source tab's 相关行业 box draw on the same option list, so a
    // change to that list concerns both.
    lists.add(ListSource::options(QStringLiteral("相关行业")), ComboBox189);
    // The sources' types are the resource library's own categories.
    lists.add(ListSource::options(QStringLiteral("资源库分类")), ComboBox193);
    lists.add(ListSource::distinctValues(DistinctValues::SourceArea), ComboBox195);
    lists.add(ListSource::options(QStringLiteral("相关行业")), ComboBox196);
    // Each kind has to match the tab that holds the box: ComboBox210 customers, 212 opportunities,
    // 217 orders, 220 raw data. A mixed-up pair would offer one tab the query items of another.
    lists.add(ListSource::queryItemList(QueryItemKind::Customer), ComboBox210, withEmpty);
    lists.add(ListSource::queryItemList(QueryItemKind::Opportunity), ComboBox212, withEmpty);
    lists.add(ListSource::queryItemList(QueryItemKind::Order), ComboBox217, withEmpty);
    lists.add(ListSource::queryItemList(QueryItemKind::RawData), ComboBox220, withEmpty);
}

} // namespace orb
