// Building the customer console's controls; the handlers are in CustomerConsole.cpp.
#include "customers/console/CustomerConsole.h"

#include "core/baseinfo/QueryItems.h"
#include "core/data/AppContext.h"
#include "core/session/ListRegistry.h"
#include "customers/records/CustomerService.h"
#include "platform/TextList.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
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

namespace {

// A rep filter above a grid: its caption and its drop-down.
void stripFilter(QWidget* strip, QLabel*& label, const char* labelName, const char* caption,
                 QComboBox*& box, const char* boxName)
{
    // The unchecked cast relies on buildListPage having given the strip a QHBoxLayout; a strip
    // with another kind of layout must not be passed in.
    auto* layout = static_cast<QHBoxLayout*>(strip->layout());
    makeNamed(label, labelName, strip)->setText(QString::fromUtf8(caption));
    makeNamed(box, boxName, strip);
    // The user may type a name that is not in the list. NoInsert keeps Enter from adding that
    // typed text as a new item, which an editable combo box otherwise does.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(scaledWidth(90, box));
    layout->addWidget(label);
    layout->addWidget(box);
}

} // namespace

// Builds the whole console in a fixed order: the button bar, the tab control, the five list pages,
// the buttons at the strips' right ends, the two plain pages, and last the tabs themselves. A list
// page takes two steps: buildListPage makes the frame, then the tab's own box builder fills its
// strip and search box.
void CustomerConsole::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(2);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_console7"));
    buildButtons(bar);
    root->addWidget(bar);

    PageControl4 = new QTabWidget(this);
    PageControl4->setObjectName(QStringLiteral("PageControl4"));
    styleConsoleTabs(PageControl4);
    // The stretch of 1 gives the tab control all the spare height, while the bar keeps its own.
    root->addWidget(PageControl4, 1);

    // A ListPage only carries pointers. The widgets belong to their Qt parents, so they outlive
    // these locals.
    ListPage potential = buildListPage(ConsoleTab::Potential, "DBGridEh9", "跟踪任务列表");
    buildPotentialBox(potential);
    ListPage closed = buildListPage(ConsoleTab::Closed, "DBGridEh6", "跟踪任务列表");
    buildClosedBox(closed);
    ListPage shared = buildListPage(ConsoleTab::Shared, "DBGridEh56", "跟踪任务列表");
    buildSharedBox(shared);
    ListPage reserve = buildListPage(ConsoleTab::Reserve, "DBGridEh57", "储备客户列表");
    buildReserveBox(reserve);
    ListPage archive = buildListPage(ConsoleTab::Archive, "DBGridEh5", "我的客户列表");
    buildArchiveBox(archive);
    // Must follow all the box builders: each of them ends its strip with a stretch, and only
    // widgets added after that stretch sit at the right end.
    buildStripButtons(potential, closed, shared, reserve, archive);
    // The same grids are also reachable by tab through grids_, which buildListPage has filled.
    DBGridEh9 = potential.grid;
    DBGridEh6 = closed.grid;
    DBGridEh56 = shared.grid;
    DBGridEh57 = reserve.grid;
    DBGridEh5 = archive.grid;

    // The contact persons and the analysis fill their own pages.
    for (ConsoleTab tab : {ConsoleTab::Persons, ConsoleTab::Analysis}) {
        // Made without a parent, as in buildListPage; addTab below hands the page to the tab
        // control. The object name carries the tab's number, so Persons becomes TabSheet_console5.
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet_console%1").arg(int(tab)));
        pages_[std::size_t(tab)] = page;
    }

    // In the order of ConsoleTab, one caption for each of the consoleTabCount tabs, since the loop
    // below picks them by index.
    const QStringList captions =
        textList({" 潜在客户跟踪 ", "成交客户跟踪 ", " 协同客户跟踪 ", " 储备客户  ", " 客户档案  ",
                  " 联系人 ", " 客户分析 "});
    // addTab appends, so going from 0 upwards makes each tab's index equal its ConsoleTab value.
    // All entries of pages_ have to be set by now.
    for (int i = 0; i < consoleTabCount; ++i)
        PageControl4->addTab(pages_[std::size_t(i)], captions.at(i));
}

void CustomerConsole::buildButtons(QWidget* bar)
{
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // Created but hidden and left out of the layout: it takes no room in the bar, while the member
    // still points to a live button.
    makeBarButton(SpeedButton27, "SpeedButton27", "查询", bar)->hide();
    layout->addWidget(makeBarButton(SpeedButton45, "SpeedButton45", "跟踪平台", bar));
    layout->addWidget(makeBarButton(SpeedButton77, "SpeedButton77", "添加", bar));
    layout->addWidget(makeBarButton(SpeedButton46, "SpeedButton46", "删除", bar));
    layout->addWidget(makeBarButton(SpeedButton280, "SpeedButton280", "状态更新", bar));
    SpeedButton280->setToolTip(QStringLiteral("按<CTRL>键可选定多条客户记录进行更新."));
    // Takes up the remaining width, which keeps the buttons together at the left.
    layout->addStretch(1);
}

// Makes the frame the list tabs have in common: an empty search box at the left, and at the right
// a strip with a bold caption above the grid. The pointers go back to the caller and are also
// stored under the tab's index in pages_, grids_ and strips_, where addStripButtons and buildForm
// look them up. The strip gets no stretch here, because the box builders may still add filters to
// it.
CustomerConsole::ListPage CustomerConsole::buildListPage(ConsoleTab tab, const char* gridName,
                                                         const char* listLabel)
{
    ListPage p;
    p.page = new QWidget;
    p.page->setObjectName(QStringLiteral("TabSheet_console%1").arg(int(tab)));
    auto* row = new QHBoxLayout(p.page);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(4);

    p.search = new QGroupBox(QStringLiteral("搜索"), p.page);
    p.search->setFixedWidth(scaledWidth(206, p.search));
    // With no stretch and top alignment the box stays as high as its rows need; the grid side
    // takes the rest of the page.
    row->addWidget(p.search, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    p.strip = new QWidget(p.page);
    auto* strip = new QHBoxLayout(p.strip);
    strip->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QString::fromUtf8(listLabel), p.strip);
    // font() and palette() give the label's current values to copy and change, so each copy has to
    // be set back to take effect.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    QPalette blue = label->palette();
    // 8388608 is 0x800000. Read as blue, green, red, that is blue 128 with green and red 0.
    blue.setColor(QPalette::WindowText, colourFromBgr(8388608)); // navy
    label->setPalette(blue);
    strip->addWidget(label);
    strip->addSpacing(8);
    right->addWidget(p.strip);

    p.grid = new DataGrid(p.page);
    p.grid->setObjectName(QString::fromLatin1(gridName));
    right->addWidget(p.grid, 1);
    row->addLayout(right, 1);

    pages_[std::size_t(tab)] = p.page;
    grids_[std::size_t(tab)] = p.grid;
    strips_[std::size_t(tab)] = p.strip;
    return p;
}

// Appends buttons made elsewhere to a tab's strip, after whatever it already holds. The strip is
// looked up in strips_, so the tab must have gone through buildListPage; Persons and Analysis do
// not.
void CustomerConsole::addStripButtons(ConsoleTab tab, const QList<QWidget*>& buttons)
{
    QWidget* strip = strips_[std::size_t(tab)];
    for (QWidget* button : buttons) {
        button->setParent(strip);
        strip->layout()->addWidget(button);
    }
}

void CustomerConsole::buildPotentialBox(ListPage& page)
{
    // The view drop-down exists on this tab alone. CustomerConsoleQuery::build applies the search
    // box below only when the view is ByCondition.
    ComboBox199 = new QComboBox(page.strip);
    ComboBox199->setObjectName(QStringLiteral("ComboBox199"));
    ComboBox199->addItems(consoleViewTexts());
    page.strip->layout()->addWidget(ComboBox199);
    stripFilter(page.strip, Label479, "Label479", "正在跟踪人：", ComboBox67, "ComboBox67");
    // Has to be the last thing added to the strip here, since buildStripButtons counts on it to
    // push its buttons to the right.
    static_cast<QHBoxLayout*>(page.strip->layout())->addStretch(1);

    SearchRows rows(page.search);
    rows.edit("客户：", Edit18, "Edit18");
    // Drop-downs that get no items here, such as the region, the follow-up step and the custom
    // item, are bound to their sources in registerLists.
    rows.list("地区：", ComboBox35, "ComboBox35");
    rows.list("跟踪进程：", ComboBox36, "ComboBox36");
    // The kinds come from dateKindTexts, so a chosen text can be turned back into its kind by
    // dateKindFromText.
    rows.dateRange(CheckBox2, "CheckBox2", ComboBox201, "ComboBox201", DateTimePicker5,
                   "DateTimePicker5", DateTimePicker42, "DateTimePicker42",
                   dateKindTexts(ConsoleTab::Potential));
    rows.custom(ComboBox200, "ComboBox200", Edit128, "Edit128");
    rows.find(SpeedButton284, "SpeedButton284");
}

void CustomerConsole::buildClosedBox(ListPage& page)
{
    // Same arrangement as the potential tab without the view drop-down, so the search conditions
    // always apply here.
    stripFilter(page.strip, Label480, "Label480", "跟踪人：", ComboBox68, "ComboBox68");
    static_cast<QHBoxLayout*>(page.strip->layout())->addStretch(1);

    SearchRows rows(page.search);
    rows.edit("客户：", Edit19, "Edit19");
    rows.list("地区：", ComboBox37, "ComboBox37");
    rows.list("跟踪进程：", ComboBox38, "ComboBox38");
    rows.dateRange(CheckBox3, "CheckBox3", ComboBox202, "ComboBox202", DateTimePicker6,
                   "DateTimePicker6", DateTimePicker43, "DateTimePicker43",
                   dateKindTexts(ConsoleTab::Closed));
    rows.custom(ComboBox203, "ComboBox203", Edit129, "Edit129");
    rows.find(SpeedButton285, "SpeedButton285");
}

void CustomerConsole::buildSharedBox(ListPage& page)
{
    // No rep filter on this strip: the tab lists customers whose nowman is the shared pool, so
    // there is no rep to choose between.
    static_cast<QHBoxLayout*>(page.strip->layout())->addStretch(1);
    // The query compares the step by equality, so the items must be the very texts stepText gives.
    const QStringList steps = {stepText(CustomerStep::Potential), stepText(CustomerStep::Closed)};
    SearchRows rows(page.search);
    rows.edit("客户：", Edit154, "Edit154");
    rows.list("地区：", ComboBox267, "ComboBox267");
    rows.list("交易状态：", ComboBox276, "ComboBox276", steps);
    rows.list("跟踪进程：", ComboBox268, "ComboBox268");
    rows.dateRange(CheckBox10, "CheckBox10", ComboBox269, "ComboBox269", DateTimePicker73,
                   "DateTimePicker73", DateTimePicker74, "DateTimePicker74",
                   dateKindTexts(ConsoleTab::Shared));
    rows.custom(ComboBox270, "ComboBox270", Edit155, "Edit155");
    rows.find(SpeedButton306, "SpeedButton306");
}

void CustomerConsole::buildReserveBox(ListPage& page)
{
    static_cast<QHBoxLayout*>(page.strip->layout())->addStretch(1);
    SearchRows rows(page.search);
    rows.edit("客户：", Edit156, "Edit156");
    // Pool customers have no current rep, so this tab filters by the previous one.
    rows.list("上个跟踪人：", ComboBox134, "ComboBox134");
    rows.list("地区：", ComboBox272, "ComboBox272");
    rows.dateRange(CheckBox11, "CheckBox11", ComboBox274, "ComboBox274", DateTimePicker75,
                   "DateTimePicker75", DateTimePicker76, "DateTimePicker76",
                   dateKindTexts(ConsoleTab::Reserve));
    rows.custom(ComboBox275, "ComboBox275", Edit157, "Edit157");
    rows.find(SpeedButton307, "SpeedButton307");
}

void CustomerConsole::buildArchiveBox(ListPage& page)
{
    stripFilter(page.strip, Label478, "Label478", "跟踪人：", ComboBox66, "ComboBox66");
    static_cast<QHBoxLayout*>(page.strip->layout())->addStretch(1);

    const QStringList steps = {stepText(CustomerStep::Potential), stepText(CustomerStep::Closed)};
    // Like the steps, these are matched whole by the query and therefore come from
    // followStateText, which the row painting uses as well.
    const QStringList followStates = {followStateText(FollowState::Lead),
                                      followStateText(FollowState::Opportunity),
                                      followStateText(FollowState::Paused)};
    SearchRows rows(page.search);
    rows.edit("电话：", Edit8, "Edit8");
    rows.edit("客户：", Edit17, "Edit17");
    rows.list("客户意向产品：", ComboBox15, "ComboBox15");
    rows.list("状态：", ComboBox32, "ComboBox32", steps);
    rows.list("地区：", ComboBox34, "ComboBox34");
    rows.list("客户分类：", ComboBox95, "ComboBox95");
    rows.list("跟踪进程：", ComboBox96, "ComboBox96");
    rows.list("跟踪状态：", ComboBox170, "ComboBox170", followStates);
    rows.list("客户关系：", ComboBox97, "ComboBox97");
    rows.dateRange(CheckBox7, "CheckBox7", ComboBox33, "ComboBox33", DateTimePicker13,
                   "DateTimePicker13", DateTimePicker44, "DateTimePicker44",
                   dateKindTexts(ConsoleTab::Archive));
    rows.custom(ComboBox98, "ComboBox98", Edit130, "Edit130");
    rows.find(SpeedButton286, "SpeedButton286");
}

// Adds the action buttons of all five list tabs. The two pool tabs get a claim button (申请占有), the
// other three get release and transfer (释放, 转向), and the archive also gets the Excel import.
void CustomerConsole::buildStripButtons(ListPage& potential, ListPage& closed, ListPage& shared,
                                        ListPage& reserve, ListPage& archive)
{
    // At the right end of the strip above the grid.
    auto add = [](ListPage& page, QToolButton*& member, const char* name, const char* caption) {
        // The member is taken by reference so that makeBarButton can store the new button in it;
        // the strip is passed as the parent.
        page.strip->layout()->addWidget(makeBarButton(member, name, caption, page.strip));
    };
    add(potential, SpeedButton308, "SpeedButton308", "释放");
    add(potential, SpeedButton309, "SpeedButton309", "转向");
    add(closed, SpeedButton310, "SpeedButton310", "释放");
    add(closed, SpeedButton311, "SpeedButton311", "转向");
    add(shared, SpeedButton315, "SpeedButton315", "申请占有");
    add(reserve, SpeedButton314, "SpeedButton314", "申请占有");
    add(archive, SpeedButton312, "SpeedButton312", "释放");
    add(archive, SpeedButton313, "SpeedButton313", "转向");
    add(archive, SpeedButton347, "SpeedButton347", "Excel导入资料");
}

// Ties the drop-downs to the sources that fill them. It must run after buildForm, because it hands
// over the combo box pointers that buildForm sets.
void CustomerConsole::registerLists()
{
    // The login fills these; the rep filters are its named targets already.
    ListRegistry& lists = context_.lists();
    for (QComboBox* box : {ComboBox35, ComboBox37, ComboBox267, ComboBox272, ComboBox34})
        lists.add(ListSource::regions(), box);
    // One source serves four boxes; the reserve tab has no follow-up step to search by.
    const ListSource followSteps = ListSource::options(QStringLiteral("跟踪进程"));
    for (QComboBox* box : {ComboBox36, ComboBox38, ComboBox268, ComboBox96})
        lists.add(followSteps, box);
    lists.add(ListSource::options(QStringLiteral("客户分类")), ComboBox95);
    lists.add(ListSource::options(QStringLiteral("客户关系")), ComboBox97);
    lists.add(ListSource::distinctValues(DistinctValues::ProductName), ComboBox15);
    // An empty first item takes a chosen 自定查询项 back.
    const ListTarget withEmpty{{QString()}, false};
    // With the empty item chosen, addCustomCondition adds nothing, so the custom search is off
    // again.
    for (QComboBox* box : {ComboBox200, ComboBox203, ComboBox270, ComboBox275, ComboBox98})
        lists.add(ListSource::queryItemList(QueryItemKind::Customer), box, withEmpty);
}

} // namespace orb
