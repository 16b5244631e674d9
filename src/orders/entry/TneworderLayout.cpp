/*
 * Builds the controls of the new-order dialog and places them: a button row, a group with customer
 * and order data, and three tabs for summary, product lines and details. It creates each control
 * before the layout code places it, and the handlers are connected only after buildForm returns.
 * The fifteen user-defined fields come from one name table and are split between the upper group
 * and the first tab. Their order in that table becomes the order of fieldCaptions, fieldBoxes and
 * fieldColons, on which loading and saving rely.
 */
#include "orders/entry/Tneworder.h"

#include "opportunities/entry/OpportunityEntryForm.h"
#include "opportunities/records/ProductLineEditor.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/NumberInput.h"

#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// The user-defined fields d1 … d15: caption label, combo, colon label.
constexpr EntryFieldNames orderFieldNames[15] = {
    {"Label146", "ComboBox5", "Label458"},  {"Label131", "ComboBox6", "Label457"},
    {"Label133", "ComboBox7", "Label242"},  {"Label147", "ComboBox8", "Label459"},
    {"Label139", "ComboBox9", "Label460"},  {"Label135", "ComboBox10", "Label461"},
    {"Label150", "ComboBox11", "Label462"}, {"Label149", "ComboBox12", "Label463"},
    {"Label148", "ComboBox13", "Label464"}, {"Label151", "ComboBox14", "Label6"},
    {"Label7", "ComboBox15", "Label9"},     {"Label8", "ComboBox16", "Label12"},
    {"Label17", "ComboBox17", "Label14"},   {"Label19", "ComboBox18", "Label15"},
    {"Label18", "ComboBox19", "Label20"},
};

// The tracker box's colour, 13172707 ($C8FFE3).
const QColor trackerColour(0xE3, 0xFF, 0xC8);

} // namespace

void Tneworder::buildForm()
{
    // Label1 is handed over to be set to the heading; page takes the large blocks from top to
    // bottom and top takes the buttons.
    const auto [page, top] = entryPage(this, Label1, heading());
    SpeedButton2 = entryButton("SpeedButton2", QStringLiteral("保存"), this, top);
    SpeedButton7 = entryButton("SpeedButton7", QStringLiteral("添加"), this, top);
    SpeedButton6 = entryButton("SpeedButton6", QStringLiteral("打印"), this, top);
    SpeedButton4 = entryButton("SpeedButton4", QStringLiteral("关闭"), this, top);

    // The customer and the order data.
    auto* upper = new QGroupBox(QStringLiteral("订单信息"), this);
    auto* grid = entryGrid(upper);
    // Qt's default tab order follows creation order, so moving these lines can change the path of
    // the Tab key even though the grid looks the same.
    Edit1 = namedLineEdit(QStringLiteral("Edit1"), upper);
    ComboBox3 = namedComboBox(QStringLiteral("ComboBox3"), upper);
    Edit5 = namedLineEdit(QStringLiteral("Edit5"), upper);
    SpeedButton1 = namedToolButton(QStringLiteral("SpeedButton1"), QStringLiteral(">>"), upper);
    SpeedButton3 =
        namedToolButton(QStringLiteral("SpeedButton3"), QStringLiteral("添加新客户"), upper);
    ComboBox45 = namedComboBox(QStringLiteral("ComboBox45"), upper);
    ComboBox20 = namedComboBox(QStringLiteral("ComboBox20"), upper);
    // City and trade follow from the customer taken. Disabling a box stops the user only; code
    // still sets and reads its text.
    ComboBox20->setEnabled(false);
    ComboBox21 = namedComboBox(QStringLiteral("ComboBox21"), upper);
    ComboBox21->setEnabled(false);
    ComboBox2 = namedComboBox(QStringLiteral("ComboBox2"), upper);
    Edit3 = namedLineEdit(QStringLiteral("Edit3"), upper);
    // The date is changed through the button beside it, so the text keeps the form that dateText
    // gives it. Edit4 works the same way.
    Edit3->setReadOnly(true);
    DateTimePicker3 = named(new DateButton(upper), QStringLiteral("DateTimePicker3"));
    Edit4 = namedLineEdit(QStringLiteral("Edit4"), upper);
    Edit4->setReadOnly(true);
    DateTimePicker1 = named(new DateButton(upper), QStringLiteral("DateTimePicker1"));
    ComboBox1 = namedComboBox(QStringLiteral("ComboBox1"), upper);
    ComboBox1->setEnabled(false);
    ComboBox4 = namedComboBox(QStringLiteral("ComboBox4"), upper);
    QPalette tracker = ComboBox4->palette();
    tracker.setColor(QPalette::Base, trackerColour);
    ComboBox4->setPalette(tracker);
    // An editable combo box paints its text area through its own line edit, so that needs the
    // colour as well. lineEdit() is null for a box that is not editable, so ComboBox4 must stay
    // editable.
    ComboBox4->lineEdit()->setPalette(tracker);
    // These labels store ids, not texts for the user. Label5 starts at "0" and the other two
    // empty, and each reads as 0 when converted to a number.
    Label5 = hiddenLabel(QStringLiteral("Label5"), QStringLiteral("0"), upper);
    Label26 = hiddenLabel(QStringLiteral("Label26"), QString(), upper);
    Label34 = hiddenLabel(QStringLiteral("Label34"), QString(), upper);

    auto* search = new QHBoxLayout;
    search->setSpacing(2);
    search->addWidget(Edit5, 1);
    search->addWidget(SpeedButton1);
    // r is the current grid row. The last widget of each row carries the r++, so a widget added
    // after it lands in the next row.
    int r = 0;
    grid->addWidget(captionLabel(QStringLiteral("客户查找："), upper), r, 0);
    grid->addLayout(search, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("客户："), upper), r, 2);
    // Spans columns 3 and 4, which leaves column 5 for the button.
    grid->addWidget(ComboBox3, r, 3, 1, 2);
    grid->addWidget(SpeedButton3, r++, 5);
    grid->addWidget(captionLabel(QStringLiteral("订单号："), upper), r, 0);
    grid->addWidget(Edit1, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("联系人："), upper), r, 2);
    grid->addWidget(ComboBox45, r, 3);
    grid->addWidget(captionLabel(QStringLiteral("跟单进程："), upper), r, 4);
    grid->addWidget(ComboBox2, r++, 5);
    grid->addWidget(captionLabel(QStringLiteral("地区："), upper), r, 0);
    grid->addWidget(ComboBox20, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("行业："), upper), r, 2);
    grid->addWidget(ComboBox21, r, 3);
    grid->addWidget(captionLabel(QStringLiteral("订单日期："), upper), r, 4);
    grid->addWidget(fieldWithButton(Edit3, DateTimePicker3, upper), r++, 5);
    grid->addWidget(captionLabel(QStringLiteral("创建人："), upper), r, 0);
    grid->addWidget(ComboBox1, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("跟踪人："), upper), r, 2);
    grid->addWidget(ComboBox4, r, 3);
    grid->addWidget(captionLabel(QStringLiteral("回访日期："), upper), r, 4);
    grid->addWidget(fieldWithButton(Edit4, DateTimePicker1, upper), r++, 5);

    // Each call also fills the three field lists, so the calls must run from 0 to 14 without a
    // gap. Four rows are used by now, so r is 4: d1 to d3 go into row 4 with their captions in
    // columns 0, 2 and 4.
    auto addField = [this](int i, QWidget* parent, QGridLayout* into, int row, int column) {
        addEntryField(orderFieldNames[i], parent, into, row, column, fieldCaptions, fieldBoxes,
                      fieldColons);
    };
    // d1 … d3 beside the order data.
    for (int i = 0; i < 3; ++i)
        addField(i, upper, grid, r, i * 2);
    // The hidden labels get row 5, below the fields.
    grid->addWidget(Label5, r + 1, 0);
    grid->addWidget(Label26, r + 1, 1);
    grid->addWidget(Label34, r + 1, 2);
    // The input columns share the spare width, while the caption columns keep their natural size.
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    page->addWidget(upper);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto* brief = new QWidget(PageControl1);
    auto* briefGrid = entryGrid(brief);
    Memo5 = new QPlainTextEdit(brief);
    Memo5->setObjectName(QStringLiteral("Memo5"));
    Memo5->setFixedHeight(60);
    ComboBox22 = namedComboBox(QStringLiteral("ComboBox22"), brief, false);
    Edit2 = namedLineEdit(QStringLiteral("Edit2"), brief);
    Edit6 = namedLineEdit(QStringLiteral("Edit6"), brief);
    // Row counter of this tab, advanced like r above; it is 2 when the user fields are placed.
    int b = 0;
    briefGrid->addWidget(captionLabel(QStringLiteral("商品与价格："), brief), b, 0);
    briefGrid->addWidget(Memo5, b, 1, 1, 3);
    briefGrid->addWidget(captionLabel(QStringLiteral("选项："), brief), b, 4);
    briefGrid->addWidget(ComboBox22, b++, 5);
    briefGrid->addWidget(captionLabel(QStringLiteral("订单总金额："), brief), b, 0);
    briefGrid->addWidget(entryAmountPair(Edit2, brief), b, 1);
    briefGrid->addWidget(captionLabel(QStringLiteral("总利润："), brief), b, 2);
    briefGrid->addWidget(entryAmountPair(Edit6, brief), b++, 3);
    // Places d4 to d15 three to a row. With b at 2, index 3 gives row 2, column 0, and index 14
    // gives row 2 + 11 / 3 = 5, column (11 % 3) * 2 = 4.
    for (int i = 3; i < 15; ++i)
        addField(i, brief, briefGrid, b + (i - 3) / 3, ((i - 3) % 3) * 2);
    // Row 6 is the first empty one after the fields. It takes the spare height, so the rows above
    // stay together at the top.
    briefGrid->setRowStretch(b + 4, 1);
    for (int c : {1, 3, 5})
        briefGrid->setColumnStretch(c, 1);
    PageControl1->addTab(brief, QStringLiteral("  订购简述  "));

    auto* lines = new QWidget(PageControl1);
    auto* linesBox = new QVBoxLayout(lines);
    // The editor is told which window it serves. It has no database yet; FormShow supplies that
    // and fills its lists.
    lineEditor = new ProductLineEditor(LineEditorWindow::Tneworder, lines);
    linesBox->addWidget(lineEditor, 1);
    PageControl1->addTab(lines, QStringLiteral("  订购明细 "));

    auto* detail = new QWidget(PageControl1);
    auto* detailBox = new QVBoxLayout(detail);
    Memo1 = new QPlainTextEdit(detail);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    detailBox->addWidget(Memo1);
    PageControl1->addTab(detail, QStringLiteral(" 订购详情 "));
    // The stretch of 1 gives extra window height to the tabs and not to the order data.
    page->addWidget(PageControl1, 1);

    // Only the two totals are restricted to number entry; the user fields take free text.
    attachNumberInput(Edit2);
    attachNumberInput(Edit6);
    resize(scaledWindowSize({800, 640}, this));
}

} // namespace orb
