// Building the opportunity console's controls; the handlers are in OpportunityConsole.cpp.
#include "opportunities/console/OpportunityConsole.h"

#include "core/baseinfo/QueryItems.h"
#include "core/data/AppContext.h"
#include "core/session/ListRegistry.h"
#include "opportunities/records/OpportunityService.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/SearchRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// A row of filters above a grid: each caption left of its control.
class FilterRow {
public:
    // The row joins the column at once, so rows stand on the page in the order in which they are
    // constructed.
    explicit FilterRow(QWidget* page, QVBoxLayout* column)
        : page_(page)
        , row_(new QHBoxLayout)
    {
        row_->setSpacing(4);
        column->addLayout(row_);
    }
    // The closing stretch pushes the controls to the left. It is added when the object goes out of
    // scope, which is why each row is built in a block of its own.
    ~FilterRow() { row_->addStretch(1); }

    // Returns the label so that a caller can keep it, as the pages do for the captions that are
    // hidden together with the rep filters.
    QLabel* caption(const char* text)
    {
        auto* label = new QLabel(QString::fromUtf8(text), page_);
        row_->addWidget(label);
        return label;
    }
    // A width goes through scaledWidth and is then fixed; 0 leaves the widget its natural size, as
    // for the print and export buttons.
    template <typename W>
    W* add(W* widget, int width = 0)
    {
        if (width > 0)
            widget->setFixedWidth(scaledWidth(width, widget));
        row_->addWidget(widget);
        row_->addSpacing(6);
        return widget;
    }
    // The member comes in as a reference to the console's own pointer, so creating the control
    // also fills that field. The caption goes first because the layout runs from left to right.
    QLineEdit* edit(const char* label, QLineEdit*& member, const char* name, int width = 110)
    {
        caption(label);
        return add(makeNamed(member, name, page_), width);
    }
    // Filter lists take typed text as well; a chosen entry can be cleared again.
    QComboBox* list(const char* label, QComboBox*& member, const char* name,
                    const QStringList& items = {}, int width = 100)
    {
        // A null label means that the caller has already placed the caption itself, because it
        // needs to keep the pointer.
        if (label)
            caption(label);
        makeNamed(member, name, page_);
        member->setEditable(true);
        // By default an editable box adds typed text to its items on Enter; this keeps search
        // words out of the list.
        member->setInsertPolicy(QComboBox::NoInsert);
        member->addItems(items);
        // Adding items to an empty box selects the first one. Without this reset the state filter
        // would start at the running state instead of blank.
        member->setCurrentIndex(-1);
        return add(member, width);
    }
    // The date filter: its tick, its kind, and the range 从： 到：.
    void dates(QCheckBox*& tick, const char* tickName, QComboBox*& kind, const char* kindName,
               QDateEdit*& from, const char* fromName, QDateEdit*& to, const char* toName)
    {
        row_->addWidget(makeNamed(tick, tickName, page_));
        // Unlike list(), this box is neither editable nor reset to -1, so the first kind stays
        // selected and the filter has a kind from the start.
        makeNamed(kind, kindName, page_)->addItems(opportunityDateKindTexts());
        add(kind, 95);
        // The tuples hold the addresses of the two member pointers, so writing through *member
        // sets the console's fields and not copies of them.
        for (auto [member, name, label] : {std::tuple{&from, fromName, " 从："},
                                           std::tuple{&to, toName, "到："}}) {
            caption(label);
            QDateEdit* picker = makeNamed(*member, name, page_);
            picker->setCalendarPopup(true);
            picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            add(picker, 102);
        }
    }
    // 自定查询项 and 内容. The items are a fixed list: a typed item would name no column.
    void custom(QComboBox*& item, const char* itemName, QLineEdit*& text, const char* textName)
    {
        caption("自定查询项：");
        // Added without items: registerLists registers the box for filling, with an empty first
        // entry.
        add(makeNamed(item, itemName, page_), 95);
        edit("内容：", text, textName, 100);
    }
    // Together with the destructor's stretch of the same weight this splits the free space: with
    // 200 pixels spare, about 100 go before the widgets that follow and 100 after them.
    void addStretch() { row_->addStretch(1); }

private:
    // Neither pointer is owned here: the page is the parent of the controls, and the row belongs
    // to the column since addLayout.
    QWidget* page_;
    QHBoxLayout* row_;
};

// Sets the console's field through the reference and returns it, so the caller can put the grid
// straight into a layout.
DataGrid* opportunityGrid(DataGrid*& member, const char* name, QWidget* page)
{
    makeNamed(member, name, page);
    // Ctrl-clicks select several rows for 状态更新.
    member->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return member;
}

} // namespace

void OpportunityConsole::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(2);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_oppty13"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    // Kept out of the layout so that it takes no space. Hidden explicitly, it also stays hidden
    // when the bar is shown, while its clicked signal remains usable.
    makeBarButton(SpeedButton34, "SpeedButton34", "查询", bar)->hide();
    buttons->addWidget(makeBarButton(SpeedButton59, "SpeedButton59", "开始销售", bar));
    buttons->addWidget(makeBarButton(SpeedButton62, "SpeedButton62", "添加", bar));
    buttons->addWidget(makeBarButton(SpeedButton60, "SpeedButton60", "删除", bar));
    buttons->addWidget(makeBarButton(SpeedButton281, "SpeedButton281", "状态更新", bar));
    SpeedButton281->setToolTip(QStringLiteral("按<CTRL>键可选定多条商机进行状态更新."));
    buttons->addStretch(1);
    root->addWidget(bar);

    PageControl13 = new QTabWidget(this);
    PageControl13->setObjectName(QStringLiteral("PageControl13"));
    // Flat buttons; the active tab's button is the highlighted one.
    styleConsoleTabs(PageControl13);
    root->addWidget(PageControl13, 1);

    // The order of the three addTab calls is a contract: activePage and showPageWithoutQuery
    // convert between tab index and OpportunityPage by a plain cast. addTab also takes over the
    // pages, which are created without a parent.
    PageControl13->addTab(buildRunningPage(), QStringLiteral(" 正在销售商机 "));
    PageControl13->addTab(buildAllPage(), QStringLiteral(" 全部商机 "));
    // The analysis fills its own page.
    TabSheet79 = new QWidget;
    TabSheet79->setObjectName(QStringLiteral("TabSheet79"));
    Panel70 = new QWidget(TabSheet79);
    Panel70->setObjectName(QStringLiteral("Panel70"));
    auto* analysis = new QVBoxLayout(TabSheet79);
    analysis->setContentsMargins(0, 0, 0, 0);
    // Panel70 stays empty here; without margins it covers the whole page for whatever is placed in
    // it.
    analysis->addWidget(Panel70);
    PageControl13->addTab(TabSheet79, QStringLiteral(" 商机分析 "));
}

QWidget* OpportunityConsole::buildRunningPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_oppty0"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(3);
    {
        FilterRow row(page, column);
        row.caption("查看：");
        // Not editable and not reset, so the first view is selected from the start.
        // conditionEdited sets the index from ConsoleView, so these texts have to come in that
        // order.
        makeNamed(ComboBox205, "ComboBox205", page)->addItems(consoleViewTexts());
        row.add(ComboBox205, 95);
        row.edit("客户：", Edit21, "Edit21", 100);
        row.list("重要程度：", ComboBox43, "ComboBox43", {}, 60);
        row.list("销售进程：", ComboBox44, "ComboBox44", {}, 90);
        // Kept as a member because installOpportunityConsole registers it with ComboBox64 as
        // team-only.
        Label243 = row.caption("正在跟踪人：");
        Label243->setObjectName(QStringLiteral("Label243"));
        row.list(nullptr, ComboBox64, "ComboBox64", {}, 80);
    }
    {
        FilterRow row(page, column);
        row.dates(CheckBox4, "CheckBox4", ComboBox207, "ComboBox207", DateTimePicker8,
                  "DateTimePicker8", DateTimePicker46, "DateTimePicker46");
        row.custom(ComboBox204, "ComboBox204", Edit134, "Edit134");
    }
    // The stretch gives the grid the height that the filter rows leave over.
    column->addWidget(opportunityGrid(DBGridEh7, "DBGridEh7", page), 1);
    // The slot number has to equal the page's enum value. connectHandlers dereferences both slots,
    // so they must be filled during the build.
    grids_[0] = DBGridEh7;
    return page;
}

QWidget* OpportunityConsole::buildAllPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_oppty1"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(3);
    {
        FilterRow row(page, column);
        row.edit("客户：", Edit106, "Edit106", 100);
        row.edit("销售产品：", Edit107, "Edit107", 100);
        row.list("重要程度：", ComboBox153, "ComboBox153", {}, 60);
        // The one list() box with fixed items: the texts come from opportunityStateText and not
        // from literals of their own, so the wording is kept in one place.
        row.list("状态：", ComboBox154, "ComboBox154",
                 {opportunityStateText(OpportunityState::Running),
                  opportunityStateText(OpportunityState::Ended)},
                 70);
        row.list("销售结果：", ComboBox155, "ComboBox155", {}, 80);
    }
    {
        FilterRow row(page, column);
        row.list("商机来源：", ComboBox156, "ComboBox156", {}, 90);
        row.list("销售进程：", ComboBox157, "ComboBox157", {}, 90);
        row.list("地区：", ComboBox158, "ComboBox158", {}, 80);
        Label466 = row.caption("正在跟踪人：");
        Label466->setObjectName(QStringLiteral("Label466"));
        row.list(nullptr, ComboBox49, "ComboBox49", {}, 80);
        // Sets the two list buttons apart from the filters on their left.
        row.addStretch();
        row.add(makeBarButton(BitBtn2, "BitBtn2", "列表打印", page));
        row.add(makeBarButton(BitBtn1, "BitBtn1", "列表导出EXCEL", page));
        BitBtn2->setToolTip(QStringLiteral("列表打印"));
        BitBtn1->setToolTip(QStringLiteral("列表导出EXCEL"));
    }
    {
        FilterRow row(page, column);
        row.dates(CheckBox8, "CheckBox8", ComboBox208, "ComboBox208", DateTimePicker14,
                  "DateTimePicker14", DateTimePicker47, "DateTimePicker47");
        row.custom(ComboBox209, "ComboBox209", Edit135, "Edit135");
    }
    column->addWidget(opportunityGrid(DBGridEh21, "DBGridEh21", page), 1);
    grids_[1] = DBGridEh21;
    return page;
}

void OpportunityConsole::registerLists()
{
    // The login fills these; the rep filters are its named targets already.
    ListRegistry& lists = context_.lists();
    // One source serves the same filter on both pages, so ComboBox43 and ComboBox153 offer the
    // same entries, and so do ComboBox44 and ComboBox157.
    const ListSource importance = ListSource::options(QStringLiteral("重要程度"));
    const ListSource steps = ListSource::options(QStringLiteral("销售进程"));
    lists.add(importance, ComboBox43);
    lists.add(importance, ComboBox153);
    lists.add(steps, ComboBox44);
    lists.add(steps, ComboBox157);
    lists.add(ListSource::options(QStringLiteral("销售结果")), ComboBox155);
    lists.add(ListSource::options(QStringLiteral("商机来源")), ComboBox156);
    // Cities come from the distinct values in use and not from an option list as the filters above
    // do.
    lists.add(ListSource::distinctValues(DistinctValues::OpportunityCity), ComboBox158);
    // An empty first item takes a chosen 自定查询项 back.
    const ListTarget withEmpty{{QString()}, false};
    // These boxes are not editable, so the user cannot clear the text by hand; choosing the empty
    // item is the way back to no custom condition.
    for (QComboBox* box : {ComboBox204, ComboBox209})
        lists.add(ListSource::queryItemList(QueryItemKind::Opportunity), box, withEmpty);
}

} // namespace orb
