// Building the order console's controls; the handlers are in OrderConsole.cpp.
#include "orders/console/OrderConsole.h"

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
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

// Assigns the control pointers that the rest of the class uses without null checks. The tabs are
// added before any handler is connected, so the currentChanged that the first added tab causes
// starts no query.
void OrderConsole::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(2);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_console20"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    // The two query buttons are created and hidden but not put into the layout, so they take no
    // space in the bar. Their handlers are still called directly by filters, tabs and hooks.
    makeBarButton(SpeedButton52, "SpeedButton52", "查询1", bar)->hide();
    makeBarButton(SpeedButton23, "SpeedButton23", "查询2", bar)->hide();
    buttons->addWidget(makeBarButton(SpeedButton71, "SpeedButton71", "开始跟踪", bar));
    buttons->addWidget(makeBarButton(SpeedButton75, "SpeedButton75", "添加", bar));
    buttons->addWidget(makeBarButton(SpeedButton73, "SpeedButton73", "删除", bar));
    buttons->addStretch(1);
    root->addWidget(bar);

    PageControl19 = new QTabWidget(this);
    PageControl19->setObjectName(QStringLiteral("PageControl19"));
    styleConsoleTabs(PageControl19);
    // The order of these three addTab calls is a contract: 0, 1 and 2 are the numbers activeList,
    // PageControl19Change and the navigator hook switch on.
    PageControl19->addTab(buildTrackingPage(), QStringLiteral(" 跟踪任务 "));
    PageControl19->addTab(buildCreatedPage(), QStringLiteral(" 我的订单 "));
    // Created without a parent, since addTab takes ownership. It stays an empty page here and is
    // public so that its content can be put in from outside the class.
    TabSheet84 = new QWidget;
    TabSheet84->setObjectName(QStringLiteral("TabSheet84"));
    PageControl19->addTab(TabSheet84, QStringLiteral(" 订单分析 "));
    root->addWidget(PageControl19, 1);
}

DataGrid* OrderConsole::makeGrid(const char* name, QWidget* parent)
{
    auto* view = new DataGrid(parent);
    view->setObjectName(QLatin1String(name));
    // This single column is what buildGridOnce recognises as "not laid out yet". Adding a second
    // one here would keep the caption columns from ever being built.
    view->setColumns({rowNumberColumn(QStringLiteral("orderID"))});
    applyConsoleGridLook(*view);
    return view;
}

// The page has no parent until buildForm passes it to addTab, while its controls already belong to
// it or to its children.
QWidget* OrderConsole::buildTrackingPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_orders0"));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 4, 0, 0);
    GroupBox12 = new QGroupBox(QStringLiteral("搜索"), page);
    GroupBox12->setObjectName(QStringLiteral("GroupBox12"));
    GroupBox12->setFixedWidth(scaledWidth(206, GroupBox12));
    SearchRows rows(GroupBox12);
    makeNamed(ComboBox11, "ComboBox11", GroupBox12);
    // ComboBox17Change selects an item by its OrderView value, so these texts must keep the order
    // of that enum.
    ComboBox11->addItems(orderViewTexts());
    rows.form()->addRow(ComboBox11);
    rows.edit("客户：", Edit3, "Edit3");
    rows.list("回款状态：", ComboBox30, "ComboBox30");
    rows.list("跟单进程：", ComboBox31, "ComboBox31");
    rows.list("地区：", ComboBox10, "ComboBox10");
    rows.captionedList(Label484, "Label484", "跟踪人：", ComboBox103, "ComboBox103");
    // The date kinds come from the same function as on the other tab, so both date filters offer
    // identical choices.
    rows.dateRange(CheckBox1, "CheckBox1", ComboBox17, "ComboBox17", DateTimePicker2,
                   "DateTimePicker2", DateTimePicker61, "DateTimePicker61", orderDateKindTexts());
    rows.custom(ComboBox25, "ComboBox25", Edit142, "Edit142");
    row->addWidget(GroupBox12, 0, Qt::AlignTop);

    PageControl18 = new QTabWidget(page);
    PageControl18->setObjectName(QStringLiteral("PageControl18"));
    DBGridEh1 = makeGrid("DBGridEh1", PageControl18);
    DBGridEh36 = makeGrid("DBGridEh36", PageControl18);
    // Sub-tab 0 must stay the running orders and 1 all orders: activeList and SpeedButton52Click
    // choose the list by this index.
    PageControl18->addTab(DBGridEh1, QStringLiteral("正进行的订单"));
    PageControl18->addTab(DBGridEh36, QStringLiteral("全部订单"));
    row->addWidget(PageControl18, 1);
    return page;
}

// Differs from the tracking page in having no view list and no sub-tabs, so one grid fills the
// right side below the print and export buttons.
QWidget* OrderConsole::buildCreatedPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_orders1"));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 4, 0, 0);
    GroupBox13 = new QGroupBox(QStringLiteral("搜索"), page);
    GroupBox13->setObjectName(QStringLiteral("GroupBox13"));
    GroupBox13->setFixedWidth(scaledWidth(206, GroupBox13));
    SearchRows rows(GroupBox13);
    rows.edit("客户：", Edit5, "Edit5");
    rows.list("回款状态：", ComboBox163, "ComboBox163");
    rows.list("跟单进程：", ComboBox164, "ComboBox164");
    rows.list("地区：", ComboBox9, "ComboBox9");
    rows.dateRange(CheckBox5, "CheckBox5", ComboBox23, "ComboBox23", DateTimePicker11,
                   "DateTimePicker11", DateTimePicker62, "DateTimePicker62", orderDateKindTexts());
    rows.captionedList(Label604, "Label604", "创建人：", ComboBox169, "ComboBox169");
    rows.custom(ComboBox26, "ComboBox26", Edit22, "Edit22");
    row->addWidget(GroupBox13, 0, Qt::AlignTop);

    // Both layouts start without a parent; addLayout hands strip to right and right to row, which
    // belongs to the page.
    auto* right = new QVBoxLayout;
    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    strip->addWidget(makeBarButton(BitBtn7, "BitBtn7", "列表打印", page));
    strip->addWidget(makeBarButton(BitBtn8, "BitBtn8", "列表导出EXCEL", page));
    right->addLayout(strip);
    DBGridEh37 = makeGrid("DBGridEh37", page);
    right->addWidget(DBGridEh37, 1);
    row->addLayout(right, 1);
    return page;
}

// Needs the combo boxes to exist, so it runs after buildForm. Each source is registered for one
// box per tab, which gives both tabs the same choices.
void OrderConsole::registerLists()
{
    // The login fills these; the rep filters are its named targets already.
    ListRegistry& lists = context_.lists();
    for (QComboBox* box : {ComboBox10, ComboBox9})
        lists.add(ListSource::distinctValues(DistinctValues::OrdersCity), box);
    const ListSource paid = ListSource::options(QStringLiteral("回款状态"));
    const ListSource steps = ListSource::options(QStringLiteral("跟单进程"));
    for (QComboBox* box : {ComboBox30, ComboBox163})
        lists.add(paid, box);
    for (QComboBox* box : {ComboBox31, ComboBox164})
        lists.add(steps, box);
    // An empty first item takes a chosen 自定查询项 back.
    const ListTarget withEmpty{{QString()}, false};
    // With the empty item chosen, searchOf passes an empty customItem.
    for (QComboBox* box : {ComboBox25, ComboBox26})
        lists.add(ListSource::queryItemList(QueryItemKind::Order), box, withEmpty);
}

} // namespace orb
