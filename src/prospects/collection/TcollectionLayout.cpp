/*
 * Creates the controls of the collection platform and stores them in the dialog's public members,
 * which the handlers read and write. The window is stacked from top to bottom as header, entry
 * strip, address line and tabs, with the spare height going to the tabs, so shrinking the dialog
 * hides those first. buildForm runs once, from the constructor, before any signal is connected.
 * The small helpers set a member through a reference and return the same widget, so that it can be
 * placed in the layout in one expression.
 */
#include "prospects/collection/Tcollection.h"

#include "core/baseinfo/DisplayGrid.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "platform/ui/FormBuilder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// The fields that rest in cream; the focus colouring brings them back to it.
void restInCream(QWidget* field)
{
    // The palette is copied, changed in one role and set back, so the field's other colours stay
    // as they were.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, colourFromBgr(13169915));
    field->setPalette(palette);
}

QToolButton* checkButton(QToolButton*& member, const char* name, QWidget* parent)
{
    member = named(new QToolButton(parent), QLatin1String(name));
    member->setText(QStringLiteral("?"));
    member->setToolTip(QStringLiteral("检查是否有重复"));
    // A click leaves the focus in the entry field, and Tab passes the button by.
    member->setFocusPolicy(Qt::NoFocus);
    return member;
}

QToolButton* image(QToolButton*& member, const char* name, const char* hint,
                   QStyle::StandardPixmap picture, QWidget* parent)
{
    member = named(new QToolButton(parent), QLatin1String(name));
    member->setIcon(parent->style()->standardIcon(picture));
    // The hints are Chinese and need UTF-8 decoding, whereas the object names are plain ASCII and
    // can go through QLatin1String.
    member->setToolTip(QString::fromUtf8(hint));
    member->setAutoRaise(true);
    member->setFocusPolicy(Qt::NoFocus);
    return member;
}

} // namespace

void Tcollection::buildForm()
{
    FormBuilder b(this);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 0, 6, 2);
    page->setSpacing(2);
    // At 173 pixels only the header, the entry strip and the address line show.
    page->setSizeConstraint(QLayout::SetNoConstraint);

    // Header: the picture strip with the heading, the source and the two buttons.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Panel1"));
    header->setFixedHeight(40);
    // A plain child widget paints its Window colour only with auto-fill on; without it the strip
    // colour set below would not show.
    header->setAutoFillBackground(true);
    QPalette strip = header->palette();
    strip.setColor(QPalette::Window, colourFromBgr(16764057));
    header->setPalette(strip);
    auto* top = new QHBoxLayout(header);
    top->setContentsMargins(8, 2, 8, 2);
    top->addWidget(b.heading(Label1, "Label1", "原始资料收集平台"));
    top->addStretch(1);
    top->addWidget(b.caption("选择资源库："));
    top->addWidget(b.combo(ComboBox9, "ComboBox9", false));
    ComboBox9->setMinimumWidth(200);
    top->addSpacing(20);
    top->addWidget(b.button(SpeedButton23, "SpeedButton23", "保存"));
    top->addWidget(b.button(SpeedButton2, "SpeedButton2", "关闭"));
    page->addWidget(header);

    // The entry strip, three rows, in the order Enter walks.
    Panel4 = named(new QWidget(this), QStringLiteral("Panel4"));
    auto* grid = new QGridLayout(Panel4);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // Each logical column takes two grid columns, caption then field: column 2 puts its caption in
    // grid column 4 and its field in 5. Code that adds to the grid directly has to count in these
    // doubled columns.
    auto place = [&](int row, int column, const char* text, QWidget* field, int span = 1) {
        grid->addWidget(b.caption(text), row, column * 2, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(field, row, column * 2 + 1, 1, span);
    };
    // Three rows of fields, the description beside them over all three.
    place(0, 0, "客户全称：",
          fieldWithButton(b.edit(Edit3, "Edit3"), checkButton(SpeedButton1, "SpeedButton1", this),
                          this));
    place(0, 1, "地区：", b.combo(ComboBox10, "ComboBox10", true));
    place(0, 2, "电话：",
          fieldWithButton(b.edit(Edit1, "Edit1"), checkButton(SpeedButton6, "SpeedButton6", this),
                          this));
    place(0, 3, "传真：", b.edit(Edit2, "Edit2"));
    place(1, 0, "网址：",
          fieldWithButton(b.edit(Edit5, "Edit5"), checkButton(SpeedButton4, "SpeedButton4", this),
                          this));
    place(1, 1, "e-mail：",
          fieldWithButton(b.edit(Edit4, "Edit4"),
                          checkButton(SpeedButton_email, "SpeedButton_email", this), this));
    place(1, 2, "联系人：", b.edit(Edit6, "Edit6"));
    place(1, 3, "手机：", b.edit(Edit9, "Edit9"));
    place(2, 0, "地址：", b.edit(Edit7, "Edit7"));
    place(2, 1, "行业：", b.combo(ComboBox1, "ComboBox1", true));
    place(2, 2, "邮编：", b.edit(Edit8, "Edit8"));
    // Radio buttons with the same parent exclude each other, so this widget is what ties the two
    // into one choice.
    auto* choice = new QWidget(Panel4);
    auto* choiceRow = new QHBoxLayout(choice);
    choiceRow->setContentsMargins(0, 0, 0, 0);
    RadioButton1 = named(new QRadioButton(QStringLiteral("个人"), choice),
                         QStringLiteral("RadioButton1"));
    RadioButton2 = named(new QRadioButton(QStringLiteral("共享"), choice),
                         QStringLiteral("RadioButton2"));
    // The starting choice: entry() takes the proposed developer until 共享 is picked.
    RadioButton1->setChecked(true);
    choiceRow->addWidget(RadioButton1);
    choiceRow->addWidget(RadioButton2);
    choiceRow->addStretch(1);
    // Has no caption, so it bypasses place: grid column 7 is the field column of the fourth pair
    // (3 * 2 + 1), under 传真 and 手机.
    grid->addWidget(choice, 2, 7);
    grid->addWidget(b.caption("简介："), 0, 8, Qt::AlignRight | Qt::AlignTop);
    // Starts in row 0 and spans three rows and one column.
    grid->addWidget(b.memo(Memo1, "Memo1"), 0, 9, 3, 1);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The odd columns hold the fields and share the spare width equally; the even ones keep the
    // width of their captions.
    for (int c : {1, 3, 5, 7, 9})
        grid->setColumnStretch(c, 1);
    // The fixed height keeps the strip from growing when the dialog takes the full screen height.
    Panel4->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    page->addWidget(Panel4);
    for (QWidget* field : {static_cast<QWidget*>(Edit3), static_cast<QWidget*>(Edit6),
                           static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2),
                           static_cast<QWidget*>(Edit9)})
        restInCream(field);
    // Enter walks the fields in the entry order.
    const QList<QWidget*> order = {Edit3, ComboBox10, Edit1, Edit2, Edit5, Edit4, Memo1,
                                   Edit6, Edit7, ComboBox1, Edit8, Edit9, RadioButton1,
                                   RadioButton2};
    // Each call places the second widget right behind the first, so the pairs must run from front
    // to back. Fourteen fields make thirteen pairs, and the bound i + 1 stops before reading past
    // the end.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order.at(i), order.at(i + 1));

    // The address line.
    auto* address = new QHBoxLayout;
    address->setSpacing(2);
    address->addWidget(b.caption("网页地址："));
    address->addWidget(b.edit(Edit10, "Edit10"), 1);
    address->addWidget(image(Image2, "Image2", "新开网页浏览", QStyle::SP_FileDialogNewFolder, this));
    address->addWidget(image(Image100, "Image100", "关闭当前网页", QStyle::SP_DialogCloseButton, this));
    address->addWidget(image(Image_down, "Image_down", "下移", QStyle::SP_ArrowDown, this));
    address->addWidget(image(Image_up, "Image_up", "上移", QStyle::SP_ArrowUp, this));
    // Matches the collapsed state in which the platform opens; from then on placeAtTop switches
    // the arrows.
    Image_up->hide();
    page->addLayout(address);

    PageControl1 = named(new QTabWidget(this), QStringLiteral("PageControl1"));
    PageControl1->setMinimumHeight(0);
    DBGridEh1 = named(new DataGrid(PageControl1), QStringLiteral("DBGridEh1"));
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setColumns({fixedColumn("collectdate", "收集日期", 80),
                           fixedColumn("namefull", "客户全称", 220),
                           fixedColumn("keyman", "联系人", 70), fixedColumn("postcode", "邮编", 60),
                           fixedColumn("tel", "电话", 100), fixedColumn("fax", "传真", 100),
                           fixedColumn("add1", "手机", 100), fixedColumn("calling", "行业", 70),
                           fixedColumn("city", "地区", 60), fixedColumn("website", "网址", 140),
                           fixedColumn("addr", "地址", 180), fixedColumn("email", "EMAIL", 130)});
    applyConsoleGridLook(*DBGridEh1);
    // Must be the first tab added: paneOf and Image100Click take index 0 for the list, which has
    // no browser and cannot be closed.
    PageControl1->addTab(DBGridEh1, listPage());
    // The stretch hands the tabs the height that the rows above do not need.
    page->addWidget(PageControl1, 1);

    // These three are never shown but carry values between handlers: the label holds the proposed
    // developer until entry() reads it, and ComboBox2 receives the province of the chosen region.
    b.hidden(devpman, "devpman");
    b.combo(ComboBox2, "ComboBox2", true)->hide();
    b.combo(ComboBox3, "ComboBox3", true)->hide();
}

} // namespace orb
