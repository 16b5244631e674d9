// Building the opportunity platform's controls; the handlers are in OpportunityPlatform.cpp.
#include "opportunities/desk/OpportunityPlatform.h"

#include "core/baseinfo/DisplayGrid.h"
#include "customers/contacts/ContactForms.h"
#include "opportunities/records/OpportunityService.h"
#include "opportunities/records/ProductLineEditor.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/NumberInput.h"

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

// Gives the contact grid its eight columns, left to right, as field name, caption and width. The
// widths add up to 770, with 280 of that for the note text, so a grid narrower than that cannot
// show them all at once.
QList<GridColumn> opportunityContactColumns()
{
    const auto column = fixedColumn;
    return {column("contactdate", "日期", 80),  column("add1", "时间", 50),
            column("saywords", "记录内容", 280), column("contactman", "联系人", 62),
            column("result", "联系结果", 78),    column("calltime", "联系时长", 60),
            column("xsdb", "销售代表", 70),      column("nameshort", "客户简称", 90)};
}

// Creates the picker through the reference, so the class member is set when this returns. The
// member is also the return value, which lets a caller hand it straight to addWidget.
QDateEdit* makeOpportunityPicker(QDateEdit*& member, const char* name, QWidget* parent)
{
    popupDateEdit(member, QLatin1String(name), parent);
    // As wide as a date needs beside the drop-down button, in the style's own measure.
    member->setFixedWidth(member->sizeHint().width());
    return member;
}

// A read-only date text with its picker beside it.
QHBoxLayout* opportunityDateRow(FormBuilder& make, QLineEdit*& edit, const char* editName, QDateEdit*& picker,
                     const char* pickerName, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    // make.edit has to come first because it sets the pointer that setReadOnly uses on the next
    // line. The stretch of 1 gives the text the spare width, while the picker keeps its fixed one.
    row->addWidget(make.edit(edit, editName), 1);
    edit->setReadOnly(true);
    row->addWidget(makeOpportunityPicker(picker, pickerName, parent));
    return row;
}

} // namespace

// The order matters: connectHandlers reads the control pointers, which are null until buildForm
// has filled them. No opportunity is open after construction, as optyID_ and custID_ are still
// empty; the form is merely built and wired.
OpportunityPlatform::OpportunityPlatform(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("OpportunityPlatform"));
    buildForm();
    connectHandlers();
}

// Nothing is deleted by hand. The controls sit in this widget's Qt parent tree and go with it, so
// the raw pointers in the class do not own them.
OpportunityPlatform::~OpportunityPlatform() = default;

// Collects the ten fields from the members as they are at the time of the call, so it is of use
// only after buildForm; before that the entries hold null pointers. The order must match the
// arrays in buildContentTab: index 2, for instance, is ComboBox87 with Label133 and Label458 in
// both places. The label numbers do not run in sequence, so compare them one by one when changing
// either list.
QList<OpportunityPlatform::UserField> OpportunityPlatform::userFields() const
{
    return {{ComboBox85, Label146, Label242}, {ComboBox86, Label131, Label457},
            {ComboBox87, Label133, Label458}, {ComboBox88, Label147, Label459},
            {ComboBox89, Label139, Label460}, {ComboBox90, Label135, Label461},
            {ComboBox91, Label150, Label462}, {ComboBox92, Label149, Label463},
            {ComboBox93, Label148, Label464}, {ComboBox94, Label151, Label465}};
}

// Stacks heading, header, pages and button bar from top to bottom. The pages alone have a stretch
// factor, so extra window height goes to the tabs and the other parts stay compact.
void OpportunityPlatform::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(4);
    auto* heading = new QLabel(QStringLiteral("商机信息"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    root->addWidget(heading);
    root->addWidget(buildHeader());
    root->addWidget(buildPages(), 1);
    root->addWidget(buildButtons());
}

// Lays out the customer's details on the left and the description on the right, in one shared grid
// so that both sides use the same rows.
QWidget* OpportunityPlatform::buildHeader()
{
    auto* box = new QWidget(this);
    ContactFormBuilder make(box);
    // These two labels carry ids rather than text for the user, so they are created but not placed
    // in the grid.
    make.hidden(Label184, "Label184");
    make.hidden(Label438, "Label438");
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    // Against the factor 1 of column 1, the description's column gets two thirds of the spare
    // width.
    grid->setColumnStretch(4, 2);

    // partyRows moves r on past the rows it fills, and the code below relies on that: r - 1 is the
    // last of those rows. If r ended at 5, the description would span the four rows 0 to 3 and the
    // tool buttons would take row 4.
    int r = 0;
    make.partyRows(grid, r,
                   {{Label128, "Label128"}, {ComboBox45, "ComboBox45"}, {Edit181, "Edit181"},
                    {SpeedButton344, "SpeedButton344"}, {ComboBox287, "ComboBox287"},
                    {Label187, "Label187"}, {SpeedButton357, "SpeedButton357"},
                    {Label186, "Label186"}, {Label188, "Label188"}});
    // The buttons exist only once partyRows has run, so this loop cannot move above it.
    for (QToolButton* b : {SpeedButton344, SpeedButton357})
        b->setToolTip(QStringLiteral("自动拨号"));

    // The description fills what the rows beside it give it.
    grid->addWidget(make.caption("商机描述："), 0, 3, Qt::AlignTop);
    grid->addWidget(make.memo(Memo4, "Memo4"), 0, 4, r - 1, 1);
    // With Ignored, the memo's own preferred height plays no part in the row heights. Otherwise a
    // tall text box would push the rows of customer details apart.
    Memo4->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    auto* tools = new QHBoxLayout;
    tools->addWidget(make.tool(SpeedButton135, "SpeedButton135", "提醒"));
    tools->addStretch(1);
    tools->addWidget(make.tool(SpeedButton_firstS, "SpeedButton_firstS", "◀"));
    SpeedButton_firstS->setToolTip(QStringLiteral("跟踪上一个商机"));
    tools->addWidget(make.tool(SpeedButton_nextS, "SpeedButton_nextS", "▶"));
    SpeedButton_nextS->setToolTip(QStringLiteral("跟踪下一个商机"));
    grid->addLayout(tools, r - 1, 4);
    return box;
}

// Builds the first tab: the opportunity's fields on the left, its contact records on the right,
// sharing the width 2 to 3. The page starts without a parent; addTab in buildPages takes it over.
QWidget* OpportunityPlatform::buildContentTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_content"));
    FormBuilder make(page);
    auto* root = new QHBoxLayout(page);
    root->setContentsMargins(2, 4, 2, 2);

    auto* left = new QGridLayout;
    left->setHorizontalSpacing(4);
    left->setVerticalSpacing(3);
    left->setColumnStretch(1, 1);
    // r is the row being filled, and the last item placed in a row steps it on. An item added to
    // the end of a row must take over the r++, or the next row lands on top of this one.
    int r = 0;
    left->addWidget(make.caption("销售产品："), r, 0, Qt::AlignTop);
    left->addWidget(make.memo(Memo5, "Memo5"), r++, 1, 1, 3);
    Memo5->setMaximumHeight(60);
    left->addWidget(make.caption("产品选项："), r, 0);
    left->addWidget(make.combo(ComboBox16, "ComboBox16", false), r++, 1, 1, 3);
    left->addWidget(make.caption("预测总金额："), r, 0);
    // The amount spans two columns instead of three, which leaves column 3 for the unit behind it.
    left->addWidget(make.edit(Edit27, "Edit27"), r, 1, 1, 2);
    attachNumberInput(Edit27);
    left->addWidget(make.caption("元"), r++, 3);
    left->addWidget(make.caption("销售进程："), r, 0);
    left->addWidget(make.combo(ComboBox53, "ComboBox53", true), r++, 1, 1, 3);
    left->addWidget(make.caption("回访日期："), r, 0);
    left->addLayout(opportunityDateRow(make, Edit6, "Edit6", DateTimePicker10, "DateTimePicker10", page), r++,
                    1, 1, 3);

    // The user-defined fields, two to a row.
    QComboBox** boxes[] = {&ComboBox85, &ComboBox86, &ComboBox87, &ComboBox88, &ComboBox89,
                           &ComboBox90, &ComboBox91, &ComboBox92, &ComboBox93, &ComboBox94};
    // The arrays hold the addresses of the members, not their values, because the members are
    // still null here and the loop below sets them. One index stands for one field across all of
    // these arrays, names included, so a change to one needs the same change in the others and in
    // userFields.
    QLabel** captions[] = {&Label146, &Label131, &Label133, &Label147, &Label139,
                           &Label135, &Label150, &Label149, &Label148, &Label151};
    QLabel** colons[] = {&Label242, &Label457, &Label458, &Label459, &Label460,
                         &Label461, &Label462, &Label463, &Label464, &Label465};
    static const char* const boxNames[] = {"ComboBox85", "ComboBox86", "ComboBox87", "ComboBox88",
                                           "ComboBox89", "ComboBox90", "ComboBox91", "ComboBox92",
                                           "ComboBox93", "ComboBox94"};
    static const char* const captionNames[] = {"Label146", "Label131", "Label133", "Label147",
                                               "Label139", "Label135", "Label150", "Label149",
                                               "Label148", "Label151"};
    static const char* const colonNames[] = {"Label242", "Label457", "Label458", "Label459",
                                             "Label460", "Label461", "Label462", "Label463",
                                             "Label464", "Label465"};
    // A grid of its own with six columns: caption, colon and combo, twice. Only the combo columns
    // 2 and 5 stretch, so the captions stay next to their boxes.
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(2);
    fields->setVerticalSpacing(3);
    fields->setColumnStretch(2, 1);
    fields->setColumnStretch(5, 1);
    // The captions are created without text, as the names of user-defined fields are not known
    // while the form is built.
    for (int i = 0; i < 10; ++i) {
        *captions[i] = new QLabel(page);
        (*captions[i])->setObjectName(QString::fromLatin1(captionNames[i]));
        *colons[i] = new QLabel(QStringLiteral("："), page);
        (*colons[i])->setObjectName(QString::fromLatin1(colonNames[i]));
        make.combo(*boxes[i], boxNames[i], true);
        // Even indexes go to the left half and odd ones to the right. For i = 7 this gives row 3
        // and column 3, so the caption is in column 3, the colon in 4 and the combo in 5.
        const int row = i / 2;
        const int col = (i % 2) * 3;
        fields->addWidget(*captions[i], row, col, Qt::AlignRight);
        fields->addWidget(*colons[i], row, col + 1);
        fields->addWidget(*boxes[i], row, col + 2);
    }
    left->addLayout(fields, r++, 0, 1, 4);
    // r is now 6, a row with nothing in it. It takes the spare height, which keeps the fields
    // together at the top.
    left->setRowStretch(r, 1);
    root->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    head->addWidget(make.caption("相关联系记录"));
    head->addStretch(1);
    head->addWidget(make.tool(SpeedButton261, "SpeedButton261", "修改"));
    head->addWidget(make.tool(SpeedButton262, "SpeedButton262", "删除"));
    right->addLayout(head);
    DBGridEh17 = new DataGrid(page);
    DBGridEh17->setObjectName(QStringLiteral("DBGridEh17"));
    applyConsoleGridLook(*DBGridEh17);
    DBGridEh17->setColumns(opportunityContactColumns());
    // Cells must not open an editor, since a double click on this grid is connected to the 修改
    // handler.
    DBGridEh17->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh17->setSelectionBehavior(QAbstractItemView::SelectRows);
    right->addWidget(DBGridEh17, 1);
    root->addLayout(right, 3);
    return page;
}

// Builds the third tab as three pairs of caption and control per row. The odd columns hold the
// controls and share the spare width equally.
QWidget* OpportunityPlatform::buildProcessTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_process"));
    FormBuilder make(page);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    int r = 0;
    grid->addWidget(make.caption("创建日期："), r, 0);
    grid->addLayout(opportunityDateRow(make, Edit7, "Edit7", DateTimePicker9, "DateTimePicker9", page), r, 1);
    grid->addWidget(make.caption("结束日期："), r, 2);
    grid->addLayout(opportunityDateRow(make, Edit28, "Edit28", DateTimePicker12, "DateTimePicker12", page), r, 3);
    grid->addWidget(make.caption("商机状态："), r, 4);
    grid->addWidget(make.combo(ComboBox56, "ComboBox56", true), r++, 5);
    // Running becomes index 0 and Ended index 1. Code that selects a state by index depends on
    // this order.
    ComboBox56->addItems({opportunityStateText(OpportunityState::Running),
                          opportunityStateText(OpportunityState::Ended)});
    // The state is for display: the user cannot pick one here, but the program can still set it,
    // as disabling a combo blocks input and not setCurrentIndex.
    ComboBox56->setEnabled(false);
    grid->addWidget(make.caption("预测成功率："), r, 0);
    grid->addWidget(make.combo(ComboBox55, "ComboBox55", true), r, 1);
    grid->addWidget(make.caption("重要程度："), r, 2);
    grid->addWidget(make.combo(ComboBox54, "ComboBox54", true), r, 3);
    grid->addWidget(make.caption("商机来源："), r, 4);
    grid->addWidget(make.combo(ComboBox286, "ComboBox286", true), r++, 5);
    grid->addWidget(make.caption("销售结果："), r, 0);
    grid->addWidget(make.combo(ComboBox57, "ComboBox57", true), r, 1);
    grid->addWidget(make.caption("原因分析："), r, 2);
    // The reason runs across columns 3 to 5, so this row has two pairs and its second item steps
    // r.
    grid->addWidget(make.combo(ComboBox58, "ComboBox58", true), r++, 3, 1, 3);
    grid->addWidget(make.caption("正在销售人："), r, 0);
    grid->addWidget(make.combo(ComboBox59, "ComboBox59", true), r, 1);
    grid->addWidget(make.caption("前个销售人："), r, 2);
    grid->addWidget(make.combo(ComboBox60, "ComboBox60", true), r, 3);
    grid->addWidget(make.caption("创建人："), r, 4);
    grid->addWidget(make.combo(ComboBox61, "ComboBox61", true), r++, 5);
    // The three people are shown but not editable here. The loop has to follow the make.combo
    // calls that create the boxes.
    for (QComboBox* box : {ComboBox59, ComboBox60, ComboBox61})
        box->setEnabled(false);
    auto* reset = new QHBoxLayout;
    reset->addStretch(1);
    reset->addWidget(make.tool(SpeedButton331, "SpeedButton331", "重设进行"));
    grid->addLayout(reset, r++, 0, 1, 6);
    grid->setRowStretch(r, 1);
    return page;
}

QWidget* OpportunityPlatform::buildPages()
{
    PageControl5 = new QTabWidget(this);
    PageControl5->setObjectName(QStringLiteral("PageControl5"));
    // The active tab is highlighted, the others are not (on the tab bar alone, so that the
    // pages' widgets keep the plain style).
    PageControl5->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab:selected { background: #FFE38A; font-weight: bold; }"));
    auto* lines = new QWidget;
    lines->setObjectName(QStringLiteral("TabSheet_lines"));
    auto* linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(0, 2, 0, 0);
    // The editor is a child of its page, and the page becomes part of the tab control with addTab,
    // so it is deleted along with them.
    lineEditor = new ProductLineEditor(LineEditorWindow::Tmain, lines);
    linesLayout->addWidget(lineEditor);
    PageControl5->addTab(buildContentTab(), QStringLiteral(" 销售内容 "));
    PageControl5->addTab(lines, QStringLiteral(" 销售明细 "));
    PageControl5->addTab(buildProcessTab(), QStringLiteral(" 销售过程 "));
    return PageControl5;
}

QWidget* OpportunityPlatform::buildButtons()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_platform15"));
    FormBuilder make(bar);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Creates a button, stores it in the given member and appends it to the bar, so the order of
    // the calls is the order on screen. Auto-raise keeps the buttons flat until the mouse is over
    // them.
    auto add = [&](QToolButton*& member, const char* name, const char* text) {
        make.tool(member, name, text);
        member->setAutoRaise(true);
        member->setCursor(Qt::PointingHandCursor);
        layout->addWidget(member);
    };
    add(SpeedButton63, "SpeedButton63", "添加联系");
    add(SpeedButton66, "SpeedButton66", "客户详情");
    add(SpeedButton68, "SpeedButton68", "销售信息");
    add(SpeedButton69, "SpeedButton69", "话术支持");
    add(SpeedButton89, "SpeedButton89", "发Email");
    add(SpeedButton239, "SpeedButton239", "发传真");
    add(SpeedButton72, "SpeedButton72", "结束销售");
    add(SpeedButton67, "SpeedButton67", "保存");
    add(SpeedButton257, "SpeedButton257", "打印");
    // The stretch separates the leave button from the others and pushes it to the right edge.
    layout->addStretch(1);
    add(SpeedButton65, "SpeedButton65", "⏏");
    SpeedButton65->setToolTip(QStringLiteral("返回"));
    return bar;
}

// Call this once, after buildForm. A second call would connect everything again, and each click
// would then run its handler twice.
void OpportunityPlatform::connectHandlers()
{
    // Pairs each tool button of the form with its handler. The pointers are copied when the table
    // is built, so a new button needs both its creation in a build method and a line here.
    const std::pair<QToolButton*, void (OpportunityPlatform::*)()> clicks[] = {
        {SpeedButton67, &OpportunityPlatform::SpeedButton67Click},
        {SpeedButton331, &OpportunityPlatform::SpeedButton331Click},
        {SpeedButton63, &OpportunityPlatform::SpeedButton63Click},
        {SpeedButton261, &OpportunityPlatform::SpeedButton261Click},
        {SpeedButton262, &OpportunityPlatform::SpeedButton262Click},
        {SpeedButton66, &OpportunityPlatform::SpeedButton66Click},
        {SpeedButton89, &OpportunityPlatform::SpeedButton89Click},
        {SpeedButton239, &OpportunityPlatform::SpeedButton239Click},
        {SpeedButton135, &OpportunityPlatform::SpeedButton135Click},
        {SpeedButton344, &OpportunityPlatform::SpeedButton344Click},
        {SpeedButton357, &OpportunityPlatform::SpeedButton357Click},
        {SpeedButton68, &OpportunityPlatform::SpeedButton68Click},
        {SpeedButton69, &OpportunityPlatform::SpeedButton69Click},
        {SpeedButton257, &OpportunityPlatform::SpeedButton257Click},
        {SpeedButton72, &OpportunityPlatform::SpeedButton72Click},
        {SpeedButton65, &OpportunityPlatform::SpeedButton65Click},
        {SpeedButton_nextS, &OpportunityPlatform::SpeedButton_nextSClick},
        {SpeedButton_firstS, &OpportunityPlatform::SpeedButton_firstSClick},
    };
    for (const auto& [button, handler] : clicks)
        connect(button, &QToolButton::clicked, this, handler);
    // The program fills these quietly; only the user's choices run their handlers.
    onUserChange(ComboBox45, this, &OpportunityPlatform::ComboBox45Change);
    // activated also fires when the user picks the item that is already selected, so the handler
    // can run without a change of product.
    connect(ComboBox16, &QComboBox::activated, this, &OpportunityPlatform::ComboBox16Change);
    // Qt also emits this signal when code sets a different date, so whoever fills a picker has to
    // block its signals if the handler is not to run. Picking the date already shown emits
    // nothing. The same holds for the two pickers below.
    connect(DateTimePicker10, &QDateEdit::userDateChanged, this,
            &OpportunityPlatform::DateTimePicker10Change);
    connect(DateTimePicker9, &QDateEdit::userDateChanged, this,
            &OpportunityPlatform::DateTimePicker9Change);
    connect(DateTimePicker12, &QDateEdit::userDateChanged, this,
            &OpportunityPlatform::DateTimePicker12Change);
    // This one fires for tab changes made by the program as well as for those made by the user.
    connect(PageControl5, &QTabWidget::currentChanged, this, &OpportunityPlatform::PageControl5Change);
    // Shares the handler of the 修改 button. The signal carries the clicked cell's index, which Qt
    // drops because the handler takes no arguments.
    connect(DBGridEh17, &DataGrid::doubleClicked, this, &OpportunityPlatform::SpeedButton261Click);
}

} // namespace orb
