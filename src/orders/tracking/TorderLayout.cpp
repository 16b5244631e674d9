// Building the order tracking dialog's controls; the handlers are in Torder.cpp.
#include "orders/tracking/Torder.h"

#include "opportunities/records/ProductLineEditor.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/NumberInput.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace orb {

namespace {

// A disabled box still shows whatever text the code sets, but the user can't change it. Fields
// that only display the order's data pass false for `enabled`.
QComboBox* torderCombo(const QString& name, QWidget* parent, bool enabled = true)
{
    QComboBox* box = namedComboBox(name, parent);
    box->setEnabled(enabled);
    return box;
}

// Takes the member by reference, so one call both stores the new button in the dialog and hands it
// back for addWidget. The member is null until this has run.
QPushButton* torderButton(QPushButton*& member, const char* name, const char* text,
                          QWidget* parent)
{
    member = clickOnlyButton(QLatin1String(name), QString::fromUtf8(text), parent);
    return member;
}

} // namespace

// The order of the build matters. The tracking block adds d1 … d3 to the field lists and the
// summary page adds d4 … d15, so the block has to come first for index 0 to stay d1. Nothing is
// loaded from the order here; the controls are only created and placed.
void Torder::buildForm()
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 8, 10, 8);
    page->setSpacing(6);

    auto* top = new QHBoxLayout;
    Label1 = new QLabel(heading(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Five points above the 9-point text, in the unit the font is sized in.
    QFont big = scaledFont(Label1->font(), 14.0 / 9);
    big.setBold(true);
    Label1->setFont(big);
    top->addWidget(Label1);
    // This label and Label23 are in no layout. Hidden, they carry values without taking room;
    // shown, they would lie over the top left corner of the dialog.
    Label21 = new QLabel(this);
    Label21->setObjectName(QStringLiteral("Label21"));
    Label21->hide();
    Label23 = new QLabel(this);
    Label23->setObjectName(QStringLiteral("Label23"));
    Label23->hide();
    // The marquee runs in its own strip; the label moves freely inside it.
    Panel17 = new QWidget(this);
    Panel17->setObjectName(QStringLiteral("Panel17"));
    Panel17->setFixedHeight(22);
    Panel17->setMinimumWidth(scaledWidth(340, Panel17));
    Label262 = new QLabel(Panel17);
    Label262->setObjectName(QStringLiteral("Label262"));
    Label262->setStyleSheet(QStringLiteral("color: #C00000;"));
    // Placed by hand, as the strip has no layout that would pull the label back. A child is
    // clipped to its parent, so with a strip 340 wide the text at x = 350 starts out of sight. Its
    // height of 18 at y = 2 leaves 2 pixels above and below within the strip's 22.
    Label262->setGeometry(350, 2, 700, 18);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Sets the pace only, one tick every 300 ms; the timer is not started here.
    Timer1->setInterval(300);
    // Stretch 1 gives the strip the spare width of the top row, while the title and the buttons
    // keep their own size.
    top->addWidget(Panel17, 1);
    for (auto [member, name, text] :
         {std::tuple{&SpeedButton2, "SpeedButton2", "保存"}, {&SpeedButton4, "SpeedButton4", "Email"},
          {&SpeedButton3, "SpeedButton3", "传真"}, {&SpeedButton12, "SpeedButton12", "提醒"},
          {&SpeedButton5, "SpeedButton5", "客户详情"}, {&SpeedButton6, "SpeedButton6", "打印"}})
        top->addWidget(torderButton(*member, name, text, this));
    page->addLayout(top);

    // Has to precede buildSummaryPage, because both append to fieldCaptions, fieldColons and
    // fieldBoxes.
    page->addWidget(buildTrackingBlock());

    // Must exist before the pages are built: buildSummaryPage and buildNotesPage read this member
    // as the parent of their sheets. The order of the addTab calls below fixes the tab indexes: 0
    // 订购简述, 1 订购明细, 2 订购详情, 3 跟踪记录.
    PageControl5 = new QTabWidget(this);
    PageControl5->setObjectName(QStringLiteral("PageControl5"));
    PageControl5->addTab(buildSummaryPage(), QStringLiteral("订购简述"));
    lineEditor = new ProductLineEditor(LineEditorWindow::Torder, PageControl5);
    PageControl5->addTab(lineEditor, QStringLiteral("订购明细"));
    auto* details = new QWidget(PageControl5);
    auto* detailsBox = new QVBoxLayout(details);
    Memo2 = new QPlainTextEdit(details);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    detailsBox->addWidget(Memo2);
    PageControl5->addTab(details, QStringLiteral("订购详情"));
    PageControl5->addTab(buildNotesPage(), QStringLiteral("跟踪记录"));
    page->addWidget(PageControl5, 1);
    resize(scaledWindowSize({900, 700}, this));
}

// Lays out 18 captioned fields, three to a row, which fill grid rows 0 to 5. Row 6 is left for d1
// … d3.
QWidget* Torder::buildTrackingBlock()
{
    auto* box = new QGroupBox(QStringLiteral("订单跟踪"), this);
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(3);
    Edit1 = namedLineEdit(QStringLiteral("Edit1"), box);
    Edit2 = namedLineEdit(QStringLiteral("Edit2"), box);
    Edit2->setReadOnly(true);
    ComboBox45 = torderCombo(QStringLiteral("ComboBox45"), box);
    // Creates a field the user can select and copy from but not type into. The member comes in by
    // reference because it is still null at this point.
    auto shown = [box](QLineEdit*& edit, const char* name) {
        edit = namedLineEdit(QLatin1String(name), box);
        edit->setReadOnly(true);
        return edit;
    };
    shown(Edit3, "Edit3");
    shown(Edit4, "Edit4");
    shown(Edit5, "Edit5");
    shown(Edit6, "Edit6");
    ComboBox20 = torderCombo(QStringLiteral("ComboBox20"), box, false);
    ComboBox21 = torderCombo(QStringLiteral("ComboBox21"), box, false);
    ComboBox1 = torderCombo(QStringLiteral("ComboBox1"), box, false);
    ComboBox4 = torderCombo(QStringLiteral("ComboBox4"), box);
    Edit7 = namedLineEdit(QStringLiteral("Edit7"), box);
    Edit7->setEnabled(false);
    // The date's edit and its button come back as one widget, so the pair takes a single grid cell
    // like any other field.
    QWidget* backdate = dateField(Edit10, QStringLiteral("Edit10"), DateTimePicker3,
                                  QStringLiteral("DateTimePicker3"), box);
    QWidget* paidDate = dateField(Edit11, QStringLiteral("Edit11"), DateTimePicker1,
                                  QStringLiteral("DateTimePicker1"), box);
    ComboBox2 = torderCombo(QStringLiteral("ComboBox2"), box);
    ComboBox3 = torderCombo(QStringLiteral("ComboBox3"), box);
    ComboBox23 = torderCombo(QStringLiteral("ComboBox23"), box);
    // This box has two fixed choices, so they are set in code; no other box gets items in this
    // function.
    ComboBox23->addItems({QStringLiteral("正进行"), QStringLiteral("已结束")});
    ComboBox25 = torderCombo(QStringLiteral("ComboBox25"), box);

    // The list copies the pointers as they are now, so it has to stand below the code that creates
    // the controls. A control listed before its creation would go in as null.
    const QList<QPair<const char*, QWidget*>> cells = {
        {"订单号：", Edit1},       {"客户：", Edit2},         {"联系人：", ComboBox45},
        {"电话：", Edit3},         {"传真：", Edit4},         {"手机：", Edit5},
        {"e-mail：", Edit6},       {"地区：", ComboBox20},    {"行业：", ComboBox21},
        {"销售代表：", ComboBox1}, {"正在跟踪人：", ComboBox4}, {"前个跟踪人：", Edit7},
        {"回访日期：", backdate},  {"回款日期：", paidDate},  {"跟单进程：", ComboBox2},
        {"回款状态：", ComboBox3}, {"跟单状态：", ComboBox23}, {"发货状态：", ComboBox25},
    };
    for (int i = 0; i < cells.size(); ++i) {
        const int row = i / 3;
        // Each field takes two grid columns, caption then control. For 地区, i = 7: row 7 / 3 = 2,
        // caption column (7 % 3) * 2 = 2, control column 3.
        const int column = (i % 3) * 2;
        grid->addWidget(captionLabel(QString::fromUtf8(cells[i].first), box), row, column);
        grid->addWidget(cells[i].second, row, column + 1);
    }
    // d1 … d3 beside the order.
    for (int i = 0; i < 3; ++i)
        addUserField(i, box, grid, 6, i * 2);
    // Columns 1, 3 and 5 hold the controls and share the spare width; the caption columns stay as
    // narrow as their text.
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    return box;
}

// Must be called with index 0 to 14 in rising order. The three lists are appended to, not indexed,
// so a skipped or swapped call would shift the position of each later field.
void Torder::addUserField(int index, QWidget* parent, QGridLayout* grid, int row, int column)
{
    auto* caption = new QLabel(QStringLiteral("自定义字段%1：").arg(index + 1), parent);
    caption->setObjectName(QStringLiteral("Label_d%1").arg(index + 1));
    auto* colon = new QLabel(QStringLiteral("："), parent);
    colon->setObjectName(QStringLiteral("Label_d%1_colon").arg(index + 1));
    // Index 0 gives ComboBox5 and index 14 gives ComboBox19, so d4, at index 3, is ComboBox8.
    QComboBox* field = torderCombo(QStringLiteral("ComboBox%1").arg(5 + index), parent);
    fieldCaptions.append(caption);
    fieldColons.append(colon);
    fieldBoxes.append(field);
    // Caption and colon share one cell, which keeps the two columns per field that the grids count
    // on.
    grid->addWidget(captionPair(caption, colon, parent), row, column);
    grid->addWidget(field, row, column + 1);
}

QWidget* Torder::buildSummaryPage()
{
    auto* sheet = new QWidget(PageControl5);
    auto* grid = new QGridLayout(sheet);
    Memo5 = new QPlainTextEdit(sheet);
    Memo5->setObjectName(QStringLiteral("Memo5"));
    Memo5->setFixedHeight(54);
    ComboBox22 = torderCombo(QStringLiteral("ComboBox22"), sheet);
    // Only a listed option can be picked, free text can't be typed.
    ComboBox22->setEditable(false);
    QWidget* orderDate = dateField(Edit8, QStringLiteral("Edit8"), DateTimePicker4,
                                   QStringLiteral("DateTimePicker4"), sheet);
    Edit9 = namedLineEdit(QStringLiteral("Edit9"), sheet);
    Edit12 = namedLineEdit(QStringLiteral("Edit12"), sheet);
    attachNumberInput(Edit9);
    attachNumberInput(Edit12);
    // Puts the amount and its unit 元 into one widget for one grid cell. Adding the edit to the
    // inner layout moves it from the sheet to that widget, and the zero margins keep it level with
    // its neighbours.
    auto money = [sheet](QLineEdit* edit) {
        auto* pair = new QWidget(sheet);
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(edit, 1);
        row->addWidget(new QLabel(QStringLiteral("元"), pair));
        return pair;
    };
    grid->addWidget(captionLabel(QStringLiteral("商品："), sheet), 0, 0);
    // Spans columns 1 to 3, which leaves 4 and 5 of the same row for 选项.
    grid->addWidget(Memo5, 0, 1, 1, 3);
    grid->addWidget(captionLabel(QStringLiteral("选项："), sheet), 0, 4);
    grid->addWidget(ComboBox22, 0, 5);
    grid->addWidget(captionLabel(QStringLiteral("订单日期："), sheet), 1, 0);
    grid->addWidget(orderDate, 1, 1);
    grid->addWidget(captionLabel(QStringLiteral("订单总金额："), sheet), 1, 2);
    grid->addWidget(money(Edit9), 1, 3);
    grid->addWidget(captionLabel(QStringLiteral("总利润："), sheet), 1, 4);
    grid->addWidget(money(Edit12), 1, 5);
    // d4 … d15 in three columns.
    for (int i = 3; i < 15; ++i)
        addUserField(i, sheet, grid, 2 + (i - 3) / 3, ((i - 3) % 3) * 2);
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    // d4 … d15 fill rows 2 to 5: i = 3 lands in row 2, column 0, and i = 14 in row 2 + 11 / 3 = 5,
    // column 4. The empty row 6 takes the spare height, so the rows above stay together at the
    // top.
    grid->setRowStretch(6, 1);
    return sheet;
}

// The history above is read-only and gets three parts of the height; the new note in Memo1 below
// gets one.
QWidget* Torder::buildNotesPage()
{
    auto* sheet = new QWidget(PageControl5);
    auto* column = new QVBoxLayout(sheet);
    column->addWidget(new QLabel(QStringLiteral("订单跟踪历史记录"), sheet));
    Memo3 = new QPlainTextEdit(sheet);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo3->setReadOnly(true);
    column->addWidget(Memo3, 3);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("记录详细："), sheet));
    // A plain label in spite of its name: the date can be read but not picked, and it has no text
    // until a handler sets it.
    DateTimePicker2 = new QLabel(sheet);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    line->addWidget(DateTimePicker2);
    line->addStretch(1);
    line->addWidget(torderButton(SpeedButton1, "SpeedButton1", "保存", sheet));
    column->addLayout(line);
    Memo1 = new QPlainTextEdit(sheet);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    column->addWidget(Memo1, 1);
    return sheet;
}

} // namespace orb
