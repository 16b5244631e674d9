// Building the customer detail window's controls; the handlers are in Tcustinfo.cpp.
#include "customers/detail/Tcustinfo.h"

#include "core/baseinfo/DisplayGrid.h"
#include "customers/records/CustomerService.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// The width hint comes from a fixed four characters instead of the longest item, so a drop-down
// filled with long texts does not push the grid columns of its group box apart. buildClueBox
// lowers the four to two for its own boxes.
QComboBox* comboBox(const QString& name, QWidget* parent, bool editable = true)
{
    QComboBox* box = namedComboBox(name, parent, editable);
    box->setMinimumContentsLength(4);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

// Copies the control's palette, replaces only the Base role and sets it back, so the text and
// frame colours stay as they were. The colour is a blue-green-red integer and has to go through
// colourFromBgr; passed to QColor as it stands, red and blue would be swapped.
void paint(QWidget* control, int bgr)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, colourFromBgr(bgr));
    control->setPalette(palette);
}

constexpr int edit1Colour = 16769476;
// Shared by the edits of clues 4 to 7 and their drop-downs, so both halves of a line carry the
// same tint.
constexpr int clueColour = 13169915;

} // namespace

// The database pointer is dereferenced in the initialiser list, so context.db must be set before
// the window is constructed; the other pointers of the context are only stored here. The font is
// set before buildForm because the builders derive fonts and scaled widths from the controls they
// create.
Tcustinfo::Tcustinfo(const CustinfoContext& context, CustomerDetailMode mode, qint64 custID,
                     QWidget* parent)
    : PreparedDialog(QStringLiteral("custinfo"), caption(), parent)
    , context_(context)
    , mode_(mode)
    , custID_(custID)
    , detail_(std::make_unique<CustomerDetail>(*context.db, context.currentRep))
{
    setModal(true);
    // The window's size is fixed by its openers' screens; the fields take the small dialog font
    // so that all ten user-defined fields fit beside the contact data.
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    buildForm();
}

// The controls are children of the window and are deleted by Qt in the base class destructor,
// after detail_ has already gone. The pointers in context_ belong to the opener and are not freed
// here.
Tcustinfo::~Tcustinfo() = default;

// The order matters: the tab sheets come first because the page builders take them as parents,
// then every page is built, and the signals are connected last, when the member pointers and the
// clue lists they use are filled. A connect placed before its builder would get a null sender.
void Tcustinfo::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 4);
    root->setSpacing(2);

    auto* top = new QHBoxLayout;
    Label1 = headingLabel(QStringLiteral("Label1"), QStringLiteral("客户详细信息"), this);
    QFont titleFont = Label1->font();
    titleFont.setPixelSize(18);
    Label1->setFont(titleFont);
    top->addWidget(Label1);
    // Neither hidden label is added to the layout, so they take no room in the heading line.
    // Label184 starts empty.
    Label183 = hiddenLabel(QStringLiteral("Label183"), QStringLiteral("custID:"), this);
    Label184 = hiddenLabel(QStringLiteral("Label184"), QString(), this);
    top->addStretch(1);
    // Takes the member pointer by reference, so one call creates the button, stores it in the
    // class and appends it to the heading line. The order of the calls is the order on screen, to
    // the right of the stretch.
    auto button = [this, top](QPushButton*& member, const char* name, const char* text) {
        member = clickOnlyButton(QLatin1String(name), QString::fromUtf8(text), this);
        top->addWidget(member);
    };
    button(SpeedButton1, "SpeedButton1", "保存");
    button(SpeedButton8, "SpeedButton8", "返回");
    button(SpeedButton10, "SpeedButton10", "打印");
    root->addLayout(top);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const char* const titles[] = {"  客户信息  ", "  客户简介  ", "  相关联系人  ", "  联系记录  ",
                                  "  商机记录  ", "  订单记录  ", " 调配历史记录 "};
    // Object names count from 1 and TabSheets from 0: TabSheets[2] is named TabSheet3 and holds
    // 相关联系人. The sheets are created without a parent because addTab takes ownership of them. The
    // order of the titles must match the indexes that buildListPages uses.
    for (int i = 0; i < 7; ++i) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        PageControl1->addTab(sheet, QString::fromUtf8(titles[i]));
        TabSheets.append(sheet);
    }
    root->addWidget(PageControl1, 1);

    QWidget* page0 = TabSheets[0];
    auto* page = new QHBoxLayout(page0);
    page->setContentsMargins(2, 2, 2, 2);
    // The contact data gets two parts of the width and the right-hand column three. In that column
    // only the clue box has a stretch, so spare height goes to it and not to the tracking box.
    page->addWidget(buildContactBox(page0), 2);
    auto* right = new QVBoxLayout;
    right->addWidget(buildTrackingBox(page0));
    right->addWidget(buildClueBox(page0), 1);
    page->addLayout(right, 3);

    auto* memoPage = new QVBoxLayout(TabSheets[1]);
    Memo1 = new QPlainTextEdit(TabSheets[1]);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    memoPage->addWidget(Memo1);

    buildListPages();

    connect(SpeedButton1, &QPushButton::clicked, this, &Tcustinfo::SpeedButton1Click);
    // 返回 ends the dialog as rejected without passing through SpeedButton1Click.
    connect(SpeedButton8, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton10, &QPushButton::clicked, this, &Tcustinfo::SpeedButton10Click);
    connect(SpeedButton9, &QToolButton::clicked, this, &Tcustinfo::SpeedButton9Click);
    connect(Image1, &QToolButton::clicked, this, &Tcustinfo::Image1Click);
    // Button, drop-down and edit of a clue share one index because buildClueBox appends them in
    // the same pass. The loop runs over the buttons, eleven of them, while clueEdits has twelve
    // entries; the last edit has nothing to append from. The index is captured by value, since the
    // loop variable is gone by the time of a click.
    for (int i = 0; i < clueButtons.size(); ++i) {
        connect(clueButtons[i], &QToolButton::clicked, this, [this, i] {
            clueEdits[i]->setText(
                appendChoice(clueEdits[i]->text(), clueBoxes[i]->currentText(), false));
        });
    }
    // Connected only after all sheets are in place: adding the first tab to an empty QTabWidget
    // already emits currentChanged, which would run the handler on a half-built window.
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tcustinfo::PageControl1Change);
    // Only what the user picks sets 客户关系, never a text the window writes itself.
    connect(ComboBox3, &QComboBox::activated, this, &Tcustinfo::ComboBox3Change);
    // The hand-over rules run on what the user types or picks, never on the window's own filling.
    onUserChange(ComboBox1, this, &Tcustinfo::ComboBox1Change);
    onUserChange(ComboBox13, this, &Tcustinfo::ComboBox13Change);
    onUserChange(ComboBox34, this, &Tcustinfo::ComboBox34Change);
    connectListPages();

    // The nominal size of 795 by 566 is passed through scaledWindowSize with this window, after
    // its font and controls are in place.
    resize(scaledWindowSize({795, 566}, this));
}

QWidget* Tcustinfo::buildContactBox(QWidget* page)
{
    GroupBox1 = new QGroupBox(page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(4, 4, 4, 4);
    int row = 0;
    // Adds one full-width line and moves `row` on, so the calls below must stay in display order.
    // The grid has six columns: the caption is in column 0 and the field spans columns 1 to 5, or
    // 1 to 4 when an extra control needs column 5, as the picture beside 网址 does.
    auto add = [&](const char* caption, QWidget* field, QWidget* extra = nullptr) {
        grid->addWidget(captionLabel(QString::fromUtf8(caption), GroupBox1), row, 0);
        if (extra) {
            grid->addWidget(field, row, 1, 1, 4);
            grid->addWidget(extra, row, 5);
        } else {
            grid->addWidget(field, row, 1, 1, 5);
        }
        ++row;
    };
    // Stores the new edit in the member and also returns it, so it can be created inside the call
    // of `add`. Edit1 is therefore already set when it is painted on the line after.
    auto edit = [this](QLineEdit*& member, const char* name) {
        member = namedLineEdit(QLatin1String(name), GroupBox1);
        return member;
    };

    add("客户全称：", edit(Edit1, "Edit1"));
    paint(Edit1, edit1Colour);
    add("简称：", edit(Edit2, "Edit2"));
    add("负责人：", edit(Edit3, "Edit3"));
    ComboBox42 = comboBox(QStringLiteral("ComboBox42"), GroupBox1);
    add("职务：", ComboBox42);
    ComboBox1 = comboBox(QStringLiteral("ComboBox1"), GroupBox1);
    ComboBox1->setMaxVisibleItems(20);
    add("地区：", ComboBox1);
    ComboBox34 = comboBox(QStringLiteral("ComboBox34"), GroupBox1);
    add("行业：", ComboBox34);
    add("电话：", edit(Edit17, "Edit17"));
    add("传真：", edit(Edit4, "Edit4"));
    add("手机：", edit(Edit25, "Edit25"));
    add("邮编：", edit(Edit23, "Edit23"));
    add("e-mail：", edit(Edit18, "Edit18"));
    Image1 = new QToolButton(GroupBox1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setIcon(Image1->style()->standardIcon(QStyle::SP_DriveNetIcon));
    Image1->setToolTip(QStringLiteral("新开网页游览"));
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setAutoRaise(true);
    add("网址：", edit(Edit20, "Edit20"), Image1);
    add("地址：", edit(Edit19, "Edit19"));

    // Listed in the order field1 to field10, which is not the order of the control numbers: field4
    // is ComboBox10 and field10 is ComboBox2. Reordering the names would tie a field's caption to
    // another control name.
    static const char* const fieldBoxNames[] = {"ComboBox33", "ComboBox32", "ComboBox31",
                                                "ComboBox10", "ComboBox14", "ComboBox15",
                                                "ComboBox16", "ComboBox17", "ComboBox30",
                                                "ComboBox2"};
    // The thirteen lines above leave `row` at 13. For i = 3 the line is 13 + 1 = 14 and the column
    // 3, so the caption sits in column 3 and the box in columns 4 and 5; i = 2 uses columns 0 to 2
    // of the same line. The caption labels are created without text, and the three lists are
    // filled in step so that one index addresses a whole field.
    for (int i = 0; i < 10; ++i) {
        auto* caption = new QLabel(GroupBox1);
        caption->setObjectName(QStringLiteral("LabelC%1").arg(i + 1));
        auto* colon = new QLabel(QStringLiteral("："), GroupBox1);
        colon->setObjectName(QStringLiteral("LabelC%1Colon").arg(i + 1));
        QComboBox* box = comboBox(QString::fromLatin1(fieldBoxNames[i]), GroupBox1);
        // Two to a line, so that all ten fit under the contact data.
        const int line = row + i / 2;
        const int column = (i % 2) * 3;
        grid->addWidget(captionPair(caption, colon, GroupBox1), line, column);
        grid->addWidget(box, line, column + 1, 1, 2);
        fieldCaptions.append(caption);
        fieldColons.append(colon);
        fieldBoxes.append(box);
    }
    // Ten fields at two to a line use five rows, so `row` becomes 18, the first free one. Giving
    // that empty row the stretch collects spare height at the bottom instead of spreading the
    // fields apart. Columns 1 and 4 are where the two field boxes of a line begin.
    row += 5;
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(row, 1);
    return GroupBox1;
}

QWidget* Tcustinfo::buildTrackingBox(QWidget* page)
{
    GroupBox2 = new QGroupBox(page);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* grid = new QGridLayout(GroupBox2);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(4, 4, 4, 4);

    auto date = [this](QLineEdit*& edit, const char* name, DateButton*& picker,
                       const char* pickerName) {
        return dateField(edit, QLatin1String(name), picker, QLatin1String(pickerName), GroupBox2,
                         1);
    };
    // Each row holds two caption and field pairs: put(6, 1, ...) places the caption in column 2
    // and the field in column 3. The caption label is returned for the one caller that keeps it,
    // the hidden 迟访设定 line.
    auto put = [&](int row, int pair, const char* caption, QWidget* field) {
        QLabel* label = captionLabel(QString::fromUtf8(caption), GroupBox2);
        grid->addWidget(label, row, pair * 2);
        grid->addWidget(field, row, pair * 2 + 1);
        return label;
    };
    auto combo = [this](QComboBox*& member, const char* name, bool editable = true) {
        member = comboBox(QString::fromLatin1(name), GroupBox2, editable);
        return member;
    };

    // The only drop-down of this window that is not editable: its text can only be one of the two
    // that stepText gives. The other boxes also accept typed text, so their items are suggestions.
    put(0, 0, "交易状态：", combo(ComboBox3, "ComboBox3", false));
    ComboBox3->addItems({stepText(CustomerStep::Potential), stepText(CustomerStep::Closed)});
    put(0, 1, "客户关系：", combo(ComboBox12, "ComboBox12"));
    put(1, 0, "客户分类：", combo(ComboBox13, "ComboBox13"));
    put(1, 1, "跟踪状态：", combo(ComboBox18, "ComboBox18"));
    ComboBox18->addItems({QStringLiteral("线索跟踪"), QStringLiteral("商机跟踪"),
                          QStringLiteral("暂停跟踪")});
    put(2, 0, "跟踪进程：", combo(ComboBox8, "ComboBox8"));
    put(2, 1, "跟踪曲线：", combo(ComboBox9, "ComboBox9"));
    put(3, 0, "收集日期：", date(Edit21, "Edit21", DateTimePicker1, "DateTimePicker1"));
    put(3, 1, "收集人：", combo(ComboBox6, "ComboBox6"));
    // 收集人, 开发人 and 前跟踪人 are disabled, so the user can read but not change them. Code can still set
    // their texts.
    ComboBox6->setEnabled(false);
    put(4, 0, "开发日期：", date(Edit22, "Edit22", DateTimePicker2, "DateTimePicker2"));
    put(4, 1, "开发人：", combo(ComboBox7, "ComboBox7"));
    ComboBox7->setEnabled(false);
    put(5, 0, "最近联系：", date(Edit26, "Edit26", DateTimePicker3, "DateTimePicker3"));
    put(5, 1, "正跟踪人：", combo(ComboBox4, "ComboBox4"));
    put(6, 0, "回访日期：", date(Edit5, "Edit5", DateTimePicker4, "DateTimePicker4"));
    put(6, 1, "前跟踪人：", combo(ComboBox5, "ComboBox5"));
    ComboBox5->setEnabled(false);
    // Both controls are hidden explicitly, because a child that was merely not shown would appear
    // together with the window. They stay in row 7, and the products line below keeps row 8.
    Label11 = put(7, 0, "迟访设定：", combo(ComboBox11, "ComboBox11"));
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->hide();
    ComboBox11->hide();

    // Edit, "<<" button and product list are wrapped in one widget with its own layout, so that
    // they share columns 1 to 3 as a single field and do not add columns to the grid of the lines
    // above. The edit gets three parts of the width, the list two.
    auto* products = new QWidget(GroupBox2);
    auto* productLine = new QHBoxLayout(products);
    productLine->setContentsMargins(0, 0, 0, 0);
    productLine->setSpacing(1);
    Edit27 = namedLineEdit(QStringLiteral("Edit27"), products);
    SpeedButton9 = appendButton(QStringLiteral("SpeedButton9"), products);
    ComboBox35 = comboBox(QStringLiteral("ComboBox35"), products);
    productLine->addWidget(Edit27, 3);
    productLine->addWidget(SpeedButton9);
    productLine->addWidget(ComboBox35, 2);
    grid->addWidget(captionLabel(QStringLiteral("客户意向产品："), GroupBox2), 8, 0);
    grid->addWidget(products, 8, 1, 1, 3);
    for (int column : {1, 3})
        grid->setColumnStretch(column, 1);
    return GroupBox2;
}

QWidget* Tcustinfo::buildClueBox(QWidget* page)
{
    GroupBox3 = new QGroupBox(QStringLiteral("客户线索"), page);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* grid = new QGridLayout(GroupBox3);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(4, 4, 4, 4);

    Memo6 = new QPlainTextEdit(GroupBox3);
    Memo6->setObjectName(QStringLiteral("Memo6"));
    // The fixed height keeps the memo from taking room from the clue lines. It spans columns 1 to
    // 7, the full width of both clue halves.
    Memo6->setFixedHeight(36);
    auto* memoCaption = captionLabel(QStringLiteral("开发留言："), GroupBox3);
    // The memo is taller than one line of text, so the caption is aligned to its top rather than
    // its middle.
    memoCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(memoCaption, 0, 0);
    grid->addWidget(Memo6, 0, 1, 1, 7);

    // In clue order, not in number order: from the ninth on the names run Edit16, Edit15, Edit14,
    // Edit24. The position here is the index in clueEdits.
    static const char* const editNames[] = {"Edit6",  "Edit7",  "Edit8",  "Edit9",
                                            "Edit10", "Edit11", "Edit12", "Edit13",
                                            "Edit16", "Edit15", "Edit14", "Edit24"};
    // Six clues go in the left half and six in the right, each half four columns wide: caption,
    // edit, button, drop-down. Row 0 belongs to the memo. For i = 8, the ninth clue, the row is 1
    // + 2 = 3 and the column 4, so its edit is in column 5, its button in 6 and its drop-down in
    // 7.
    for (int i = 0; i < 12; ++i) {
        const int row = 1 + i % 6;
        const int column = (i / 6) * 4;
        auto* caption = new QLabel(GroupBox3);
        caption->setObjectName(QStringLiteral("LabelM%1").arg(i + 1));
        auto* colon = new QLabel(QStringLiteral("："), GroupBox3);
        colon->setObjectName(QStringLiteral("LabelM%1Colon").arg(i + 1));
        QLineEdit* edit = namedLineEdit(QLatin1String(editNames[i]), GroupBox3);
        grid->addWidget(captionPair(caption, colon, GroupBox3), row, column);
        clueCaptions.append(caption);
        clueColons.append(colon);
        clueEdits.append(edit);
        // Clues 4 to 7, which cross the halves: the first three are the last lines on the left,
        // the fourth is the first line on the right.
        const bool tinted = i >= 3 && i <= 6;
        if (tinted)
            paint(edit, clueColour);
        // The twelfth clue has no choices, so its edit spans the columns of the button and
        // drop-down as well. The names follow from the index: i = 0 gives SpeedButton11 and
        // ComboBox19, i = 10 gives SpeedButton21 and ComboBox29.
        if (i < 11) {
            QToolButton* button =
                appendButton(QStringLiteral("SpeedButton%1").arg(11 + i), GroupBox3);
            QComboBox* box = comboBox(QStringLiteral("ComboBox%1").arg(19 + i), GroupBox3);
            if (tinted)
                paint(box, clueColour);
            grid->addWidget(edit, row, column + 1);
            grid->addWidget(button, row, column + 2);
            grid->addWidget(box, row, column + 3);
            clueButtons.append(button);
            clueBoxes.append(box);
        } else {
            grid->addWidget(edit, row, column + 1, 1, 3);
        }
    }
    // Two halves of four columns are tight, so the widths are bounded here: the edits keep a
    // scaled minimum, the buttons a fixed width, and the drop-downs ask for two characters instead
    // of the four set by comboBox.
    for (QLineEdit* edit : clueEdits)
        edit->setMinimumWidth(scaledWidth(56, edit));
    for (QToolButton* button : clueButtons)
        button->setFixedWidth(26);
    for (QComboBox* box : clueBoxes)
        box->setMinimumContentsLength(2);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);
    grid->setColumnStretch(5, 3);
    grid->setColumnStretch(7, 2);
    // Row 7 is the first one below the six clue lines and takes the spare height.
    grid->setRowStretch(7, 1);
    return GroupBox3;
}

namespace {

// One row of the column tables in buildListPages. The zeros are markers: a width of 0 becomes 80
// in gridColumnOf and a colour of 0 leaves the background unset, so black cannot be given as a
// background.
struct ListColumn {
    const char* field;
    const char* title;
    int width;      // 0: the grid's default
    int colour;     // 0: none
    bool centred;
};

// Only the exceptions are written to the column, the background and the centring; otherwise it
// keeps what fixedColumn gave it. 联系时长, for example, has width 0 and is centred, so it becomes 80
// wide with centred text and no background.
GridColumn gridColumnOf(const ListColumn& row)
{
    GridColumn c = fixedColumn(row.field, row.title, row.width > 0 ? row.width : 80);
    if (row.colour)
        c.background = colourFromBgr(row.colour);
    if (row.centred)
        c.alignment = Qt::AlignCenter;
    return c;
}

// A list page: its caption, the grid with the row number over `idField` and the columns, the
// footers, and the buttons when it has them.
Tcustinfo::ListPage buildListPage(QWidget* sheet, int number, const char* caption,
                                  const char* idField, std::initializer_list<ListColumn> columns,
                                  bool buttons)
{
    // The button pointers start as null and stay so when `buttons` is false. Code that walks the
    // pages must therefore leave out a page built without them.
    Tcustinfo::ListPage list;
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(QString::fromUtf8(caption), sheet);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    top->addWidget(title);
    top->addStretch(1);
    if (buttons) {
        // The names are computed from the list number: list 1 gets SpeedButton103 to
        // SpeedButton105 and list 4 SpeedButton112 to SpeedButton114. Three numbers per list keep
        // them apart from each other and from the buttons named elsewhere in the window.
        auto button = [&](QPushButton*& member, const char* text, int index) {
            member = clickOnlyButton(QStringLiteral("SpeedButton%1").arg(100 + number * 3 + index),
                                     QString::fromUtf8(text), sheet);
            top->addWidget(member);
        };
        button(list.add, "新加", 0);
        button(list.change, "修改", 1);
        button(list.remove, "删除", 2);
    }
    layout->addLayout(top);
    list.grid = new DataGrid(sheet);
    list.grid->setObjectName(QStringLiteral("DBGridEh%1").arg(number));
    QList<GridColumn> gridColumns;
    // The row number is put in front of the given columns, so every column index used later is one
    // higher than the position in the table: column 1 is the first table entry. Footers and frozen
    // columns count this way.
    GridColumn first = rowNumberColumn(QString::fromLatin1(idField));
    first.alignment = Qt::AlignCenter;
    gridColumns.append(first);
    for (const ListColumn& row : columns)
        gridColumns.append(gridColumnOf(row));
    list.grid->setColumns(gridColumns);
    applyConsoleGridLook(*list.grid);
    layout->addWidget(list.grid, 1);
    return list;
}

} // namespace

// Sheet index, list number and column table belong together: list n sits on TabSheets[n + 1]. The
// footers are set after each grid has its columns, by index, so inserting or moving a column means
// checking the footer indexes and the frozen count of that page.
void Tcustinfo::buildListPages()
{
    persons = buildListPage(TabSheets[2], 1, "联系人列表", "ctcID",
                            {{"ctcname", "联系人", 69, 13630462, false},
                             {"keytitle", "职务", 65, 0, false},
                             {"tel", "电话", 100, 0, false},
                             {"mobile", "手机", 100, 0, false},
                             {"fax", "传真", 100, 0, false},
                             {"email", "email", 150, 0, false},
                             {"remark", "备注", 300, 0, false}},
                            true);
    persons.grid->setColumnFooter(0, GridFooter::fixedText(QStringLiteral("记录:")));
    persons.grid->setColumnFooter(1, GridFooter::count());
    // The three frozen columns are the row number, 联系人 and 职务; they stay in view while the rest
    // scrolls sideways.
    persons.grid->setFrozenColumns(3);

    contacts = buildListPage(TabSheets[3], 2, "联系记录列表", "contactID",
                             {{"contactdate", "联系日期", 73, 12446933, false},
                              {"add1", "时间", 60, 12446933, false},
                              {"contactman", "联系人", 62, 0, false},
                              {"saywords", "记录内容", 300, 0, false},
                              {"calltime", "联系时长", 0, 0, true},
                              {"result", "联系结果", 78, 0, false},
                              {"xsdb", "销售代表", 78, 0, false},
                              {"nameshort", "客户简称", 100, 0, false}},
                             true);
    contacts.grid->setColumnFooter(0, GridFooter::fixedText(QStringLiteral("记录:")));
    contacts.grid->setColumnFooter(1, GridFooter::count());

    opportunities = buildListPage(TabSheets[4], 3, "商机列表", "optyID",
                                  {{"description", "商机描述", 180, 16317173, false},
                                   {"nameshort", "客户简称", 100, 16317173, false},
                                   {"backdate", "回访日期", 73, 0, false},
                                   {"lastdate", "最近联系日期", 79, 0, false},
                                   {"product", "产品", 120, 0, false},
                                   {"sellsum", "总金额", 0, 0, true},
                                   {"sellstep", "销售进程", 0, 0, false},
                                   {"calling", "行业", 78, 0, false},
                                   {"state", "状态", 0, 0, false},
                                   {"importance", "重要程度", 0, 0, false},
                                   {"sussrate", "成功率", 0, 0, true},
                                   {"result", "结果", 78, 0, false},
                                   {"setdate", "创建日期", 90, 0, false},
                                   {"sellman", "正在销售人", 78, 0, false},
                                   {"setman", "创建人", 78, 0, false}},
                                  true);
    opportunities.grid->setColumnFooter(0, GridFooter::fixedText(QStringLiteral("记录：")));
    opportunities.grid->setColumnFooter(1, GridFooter::count());
    opportunities.grid->setColumnFooter(2, GridFooter::fixedText(QStringLiteral("总金额：")));
    // The total is addressed by field name, so it need not stand under its own column: it is shown
    // under 回访日期, column 3, while 总金额 itself is column 6.
    opportunities.grid->setColumnFooter(3, GridFooter::sum(QStringLiteral("sellsum")));
    opportunities.grid->setFrozenColumns(3);

    // The order list's number column is not centred; its footer starts under 订单号.
    orders = buildListPage(TabSheets[5], 4, "订单列表", "orderID",
                           {{"orderno", "订单号", 120, 0, true},
                            {"contactman", "联系人", 60, 0, false},
                            {"setdate", "创建日期", 78, 0, false},
                            {"backdate", "回访日期", 78, 0, false},
                            {"carrystep", "跟单进程", 78, 0, false},
                            {"nowman", "正在跟进人", 60, 0, false},
                            {"lastman", "前个跟进人", 60, 0, false},
                            {"state", "状态", 0, 0, false},
                            {"product", "产品", 120, 0, false},
                            {"tlsum", "金额", 0, 0, true},
                            {"moneyback", "回款状态", 78, 0, false},
                            {"mbdate", "回款日期", 78, 0, false},
                            {"goodout", "出货状态", 0, 0, false},
                            {"xsdb", "销售代表", 60, 0, false}},
                           true);
    // The columns are taken out as a list, changed and set again as a whole, since changing the
    // local list alone does not reach the grid. This undoes the centring that buildListPage gives
    // every row number column, and comes before the footers are set.
    QList<GridColumn> orderColumns = orders.grid->columns();
    orderColumns[0].alignment = {};
    orders.grid->setColumns(orderColumns);
    orders.grid->setColumnFooter(1, GridFooter::fixedText(QStringLiteral("记录:")));
    orders.grid->setColumnFooter(2, GridFooter::count());
    orders.grid->setColumnFooter(3, GridFooter::fixedText(QStringLiteral("总金额:")));
    // Sums 金额, which is column 10, but shows the total in column 4, right beside its caption in
    // column 3.
    orders.grid->setColumnFooter(4, GridFooter::sum(QStringLiteral("tlsum")));

    history = buildListPage(TabSheets[6], 5, "调配记录", "id",
                            {{"actdate", "调配日期", 73, 15529471, false},
                             {"acttime", "调配时间", 55, 15529471, false},
                             {"nowman", "正在跟踪人", 73, 15529471, false},
                             {"nextman", "转给人", 73, 15529471, false},
                             {"actman", "调配操作人", 73, 0, false},
                             {"changetype", "流转类型", 73, 0, false},
                             {"wantman", "申请人", 73, 0, false},
                             {"wantdate", "申请日期", 73, 0, false},
                             {"wanttime", "申请时间", 55, 0, false},
                             {"reason", "原因", 400, 0, false}},
                            false);
    history.grid->setColumnFooter(0, GridFooter::fixedText(QStringLiteral("记录:")));
    history.grid->setColumnFooter(1, GridFooter::count());
    history.grid->setFrozenColumns(3);
}

void Tcustinfo::connectListPages()
{
    // The history page is left out: it was built without buttons, and the loop below dereferences
    // all three button pointers.
    const std::pair<ListPage*, DetailPage> pages[] = {{&persons, DetailPage::Persons},
                                                      {&contacts, DetailPage::Contacts},
                                                      {&opportunities, DetailPage::Opportunities},
                                                      {&orders, DetailPage::Orders}};
    // `page = page` makes a copy of its own for each handler, because a structured binding cannot
    // be captured directly before C++20 and the table is gone when this method returns. A double
    // click on the grid takes the same path as 修改, so both act on the page in the same way.
    for (const auto& [list, page] : pages) {
        connect(list->add, &QPushButton::clicked, this, [this, page = page] { listAddClick(page); });
        connect(list->change, &QPushButton::clicked, this,
                [this, page = page] { listChangeClick(page); });
        connect(list->grid, &DataGrid::doubleClicked, this,
                [this, page = page] { listChangeClick(page); });
        connect(list->remove, &QPushButton::clicked, this,
                [this, page = page] { listRemoveClick(page); });
    }
}

} // namespace orb
