// Building the contact platform's controls; the handlers are in ContactPlatform.cpp.
#include "customers/desk/ContactPlatform.h"

#include "core/baseinfo/DisplayGrid.h"
#include "customers/contacts/ContactForms.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// Lists the columns of DBGridEh2 from left to right, in the order of the returned list. The texts
// such as contactdate or saywords name the fields of the contact records, so a renamed field has
// to be changed here too. The columns that need a background or centring are set up first, because
// they go into the list by value.
QList<GridColumn> historyColumns()
{
    const QColor when = colourFromBgr(12446933);
    const auto column = fixedColumn;
    GridColumn number = rowNumberColumn(QStringLiteral("contactID"));
    number.alignment = Qt::AlignCenter;
    GridColumn date = column("contactdate", "联系日期", 73);
    date.background = when;
    GridColumn time = column("add1", "时间", 60);
    time.background = when;
    GridColumn length = column("calltime", "联系时长", 64);
    length.alignment = Qt::AlignCenter;
    return {number,
            date,
            time,
            column("contactman", "联系人", 62),
            column("saywords", "记录内容", 300),
            length,
            column("result", "联系结果", 78),
            column("xsdb", "销售代表", 78),
            column("nameshort", "客户简称", 100)};
}

} // namespace

// Builds the form without loading a customer: custID_ stays empty until one is opened. The main
// window, console and context are kept as references, so they must outlive the platform.
ContactPlatform::ContactPlatform(Tmain& main, CustomerConsole& console, AppContext& context,
                                 QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , console_(console)
    , context_(context)
{
    setObjectName(QStringLiteral("ContactPlatform"));
    // The controls come first: connectHandlers passes their pointers to connect, and until
    // buildForm has run they are all null.
    buildForm();
    connectHandlers();
}

// The member pointers own nothing. The controls are Qt children of this widget or of its panels
// and are deleted with it.
ContactPlatform::~ContactPlatform() = default;

void ContactPlatform::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(4);
    root->addWidget(buildButtons());
    root->addWidget(buildFields());
    // Only the pages have a stretch factor, so extra height goes to the history and detail tabs
    // while the buttons and fields keep to their own needs.
    root->addWidget(buildPages(), 1);
}

// Buttons appear from left to right in the order of the add calls. Each call also fills the member
// pointer that connectHandlers uses later, so a new button needs an add here and a row in that
// table.
QWidget* ContactPlatform::buildButtons()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_platform8"));
    FormBuilder make(bar);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The member is taken as a reference to the pointer, so the button made by make.tool is stored
    // in the class before the next lines use it.
    auto add = [&](QToolButton*& member, const char* name, const char* text) {
        make.tool(member, name, text);
        member->setAutoRaise(true);
        member->setCursor(Qt::PointingHandCursor);
        layout->addWidget(member);
    };
    add(SpeedButton44, "SpeedButton44", "提醒");
    add(SpeedButton_first, "SpeedButton_first", "◀");
    // The arrows carry no words, so the tooltip is what tells the rep which way the list moves.
    SpeedButton_first->setToolTip(QStringLiteral("跟踪上一个客户"));
    add(SpeedButton_next, "SpeedButton_next", "▶");
    SpeedButton_next->setToolTip(QStringLiteral("跟踪下一个客户"));
    layout->addSpacing(8);
    add(SpeedButton55, "SpeedButton55", "保存");
    add(SpeedButton58, "SpeedButton58", "添加");
    add(SpeedButton50, "SpeedButton50", "删除");
    layout->addSpacing(8);
    add(SpeedButton49, "SpeedButton49", "创建商机");
    add(SpeedButton_neworder, "SpeedButton_neworder", "生成订单");
    add(SpeedButton54, "SpeedButton54", "客户详情");
    add(SpeedButton_productinfo, "SpeedButton_productinfo", "销售信息");
    add(SpeedButton_saleswords, "SpeedButton_saleswords", "话术支持");
    add(SpeedButton240, "SpeedButton240", "发Email");
    add(SpeedButton241, "SpeedButton241", "发传真");
    // The stretch takes up the free width and keeps the leave button at the right edge, apart from
    // the buttons that work on the customer.
    layout->addStretch(1);
    add(SpeedButton51, "SpeedButton51", "⏏");
    SpeedButton51->setToolTip(QStringLiteral("返回"));
    return bar;
}

// Makes two grids side by side with equal stretch, so both halves get a like share of spare width.
// The box is the parent for the controls of both, and r counts the rows of one grid at a time.
QWidget* ContactPlatform::buildFields()
{
    auto* box = new QWidget(this);
    ContactFormBuilder make(box);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    // Left: the customer and the person with their numbers, the stage and the call-back date.
    auto* left = new QGridLayout;
    left->setHorizontalSpacing(4);
    left->setVerticalSpacing(3);
    left->setColumnStretch(1, 1);
    int r = 0;
    // Label182 is put into no layout here, so it takes up no row of the grid.
    make.hidden(Label182, "Label182");
    make.partyRows(left, r,
                   {{Label99, "Label99"}, {ComboBox39, "ComboBox39"}, {Edit180, "Edit180"},
                    {SpeedButton343, "SpeedButton343"}, {ComboBox288, "ComboBox288"},
                    {Label106, "Label106"}, {SpeedButton358, "SpeedButton358"},
                    {Label104, "Label104"}, {Label111, "Label111"}});
    // The rows from here on start at whatever r holds after partyRows. A caption uses r as it is
    // and the last item of the row uses r++: with r at 5, caption and combo share row 5, and the
    // call-back date goes to row 6.
    left->addWidget(make.caption("跟踪进程："), r, 0);
    left->addWidget(make.combo(ComboBox165, "ComboBox165", true), r++, 1, 1, 2);
    left->addWidget(make.caption("下次回访日期："), r, 0);
    left->addWidget(make.edit(Edit12, "Edit12"), r, 1);
    auto* backdate = new QHBoxLayout;
    backdate->addWidget(popupDateEdit(DateTimePicker7, QStringLiteral("DateTimePicker7"), box));
    backdate->addWidget(make.tool(SpeedButton224, "SpeedButton224", "修改"));
    left->addLayout(backdate, r++, 2);
    // By now r is the first row without controls. Giving it the stretch keeps the fields together
    // at the top when the right half is taller.
    left->setRowStretch(r, 1);
    row->addLayout(left, 1);

    // Right: the call being recorded.
    auto* right = new QGridLayout;
    right->setHorizontalSpacing(4);
    right->setVerticalSpacing(3);
    right->setColumnStretch(1, 1);
    // The right grid counts its own rows: phrases 0, memo 1, result 2, call length 3.
    r = 0;
    right->addWidget(make.caption("内容记录："), r, 0);
    right->addWidget(make.combo(ComboBox40, "ComboBox40", false), r++, 1);
    right->addWidget(make.memo(Memo3, "Memo3"), r, 0, 1, 2);
    // The increment waits until here because the memo and its stretch need the same row. Moved up
    // to addWidget, the stretch would fall on the result row.
    right->setRowStretch(r++, 1);
    right->addWidget(make.caption("结果："), r, 0);
    auto* result = new QHBoxLayout;
    result->addWidget(make.edit(Edit20, "Edit20"), 1);
    result->addWidget(make.tool(SpeedButton53, "SpeedButton53", "<<"));
    result->addWidget(make.combo(ComboBox41, "ComboBox41", false));
    right->addLayout(result, r++, 1);
    right->addWidget(make.caption("通话时长："), r, 0);
    auto* minutes = new QHBoxLayout;
    minutes->addWidget(make.callLengths(ComboBox42, "ComboBox42"));
    minutes->addWidget(make.caption("分钟"));
    minutes->addStretch(1);
    right->addLayout(minutes, r++, 1);
    row->addLayout(right, 1);
    return box;
}

// Makes the history page as tab 0 and the detail page as tab 1. The pages start without a parent;
// addTab hands them to the tab widget, which then owns them.
QWidget* ContactPlatform::buildPages()
{
    PageControl14 = new QTabWidget(this);
    PageControl14->setObjectName(QStringLiteral("PageControl14"));
    // The active tab is highlighted; on the tab bar alone, so that the pages keep the plain style.
    PageControl14->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab:selected { background: #FFE38A; font-weight: bold; }"));

    auto* history = new QWidget;
    history->setObjectName(QStringLiteral("TabSheet_history"));
    auto* historyLayout = new QVBoxLayout(history);
    historyLayout->setContentsMargins(0, 2, 0, 0);
    DBGridEh2 = new DataGrid(history);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    applyConsoleGridLook(*DBGridEh2);
    DBGridEh2->setColumns(historyColumns());
    // The grid is for reading and choosing only; records are corrected on the detail page. With
    // whole rows selected, a click in any column picks the record.
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    historyLayout->addWidget(DBGridEh2);

    auto* detail = new QWidget;
    detail->setObjectName(QStringLiteral("TabSheet_detail"));
    ContactFormBuilder make(detail);
    auto* grid = new QGridLayout(detail);
    grid->setColumnStretch(1, 1);
    // Here row moves on after the last item of each line: person and date 0, result and time 1,
    // call length 2, memo 3, save button 4. The memo spans columns 1 to 3, and its row takes the
    // spare height.
    int row = 0;
    grid->addWidget(make.caption("联系人："), row, 0);
    grid->addWidget(make.combo(ComboBox99, "ComboBox99", true), row, 1);
    grid->addWidget(make.caption("联系日期："), row, 2);
    auto* date = new QHBoxLayout;
    date->addWidget(make.edit(Edit132, "Edit132"));
    date->addWidget(popupDateEdit(DateTimePicker45, QStringLiteral("DateTimePicker45"), detail));
    grid->addLayout(date, row++, 3);
    grid->addWidget(make.caption("联系结果："), row, 0);
    grid->addWidget(make.edit(Edit131, "Edit131"), row, 1);
    grid->addWidget(make.caption("时间："), row, 2);
    grid->addWidget(make.edit(Edit133, "Edit133"), row++, 3);
    grid->addWidget(make.caption("通话时长："), row, 0);
    auto* minutes = new QHBoxLayout;
    minutes->addWidget(make.callLengths(ComboBox206, "ComboBox206"));
    minutes->addWidget(make.caption("分钟"));
    minutes->addStretch(1);
    grid->addLayout(minutes, row++, 1);
    grid->addWidget(make.caption("联系内容："), row, 0, Qt::AlignTop);
    grid->addWidget(make.memo(Memo7, "Memo7"), row, 1, 1, 3);
    grid->setRowStretch(row++, 1);
    auto* save = new QHBoxLayout;
    save->addStretch(1);
    save->addWidget(make.tool(SpeedButton279, "SpeedButton279", "保存<<"));
    grid->addLayout(save, row++, 0, 1, 4);

    // Adding the first tab makes it current and emits currentChanged. As connectHandlers runs
    // later, PageControl14Change is not called while the form is still being built.
    PageControl14->addTab(history, QStringLiteral("   联系历史记录   "));
    PageControl14->addTab(detail, QStringLiteral("  具体内容  "));
    return PageControl14;
}

// Pairs each button with its member function and connects them in one loop. SpeedButton45Click is
// not in the table, since the class has no such button of its own.
void ContactPlatform::connectHandlers()
{
    const std::pair<QToolButton*, void (ContactPlatform::*)()> clicks[] = {
        {SpeedButton55, &ContactPlatform::SpeedButton55Click},
        {SpeedButton58, &ContactPlatform::SpeedButton58Click},
        {SpeedButton50, &ContactPlatform::SpeedButton50Click},
        {SpeedButton53, &ContactPlatform::SpeedButton53Click},
        {SpeedButton224, &ContactPlatform::SpeedButton224Click},
        {SpeedButton279, &ContactPlatform::SpeedButton279Click},
        {SpeedButton51, &ContactPlatform::SpeedButton51Click},
        {SpeedButton_next, &ContactPlatform::SpeedButton_nextClick},
        {SpeedButton_first, &ContactPlatform::SpeedButton_firstClick},
        {SpeedButton49, &ContactPlatform::SpeedButton49Click},
        {SpeedButton_neworder, &ContactPlatform::SpeedButton_neworderClick},
        {SpeedButton44, &ContactPlatform::SpeedButton44Click},
        {SpeedButton54, &ContactPlatform::SpeedButton54Click},
        {SpeedButton240, &ContactPlatform::SpeedButton240Click},
        {SpeedButton241, &ContactPlatform::SpeedButton241Click},
        {SpeedButton_productinfo, &ContactPlatform::SpeedButton_productinfoClick},
        {SpeedButton_saleswords, &ContactPlatform::SpeedButton_saleswordsClick},
        {SpeedButton343, &ContactPlatform::SpeedButton343Click},
        {SpeedButton358, &ContactPlatform::SpeedButton358Click},
    };
    for (const auto& [button, handler] : clicks)
        connect(button, &QToolButton::clicked, this, handler);
    // The program fills these quietly; only the user's choices and edits run their handlers.
    onUserChange(ComboBox39, this, &ContactPlatform::ComboBox39Change);
    onUserChange(ComboBox165, this, &ContactPlatform::ComboBox165Change);
    // The activated signal comes even when the entry already shown is picked again, so the same
    // phrase can be chosen twice running.
    connect(ComboBox40, &QComboBox::activated, this, &ContactPlatform::ComboBox40Change);
    // Qt emits userDateChanged for a setDate from code as well, so filling the picker quietly
    // means blocking its signals.
    connect(DateTimePicker7, &QDateEdit::userDateChanged, this,
            &ContactPlatform::DateTimePicker7Change);
    connect(DateTimePicker45, &QDateEdit::userDateChanged, this,
            &ContactPlatform::DateTimePicker45Change);
    // A page switched by code runs this handler just as a click on the tab does.
    connect(PageControl14, &QTabWidget::currentChanged, this, &ContactPlatform::PageControl14Change);
    // The clicked index is not passed on, so the handler has to work from the grid's current
    // record.
    connect(DBGridEh2, &DataGrid::doubleClicked, this, &ContactPlatform::DBGridEh2DblClick);
}

} // namespace orb
