/*
 * Creates the controls of the feedback dialog and arranges them in two group boxes, one for the
 * report and one for its handling. The method stores each control in the member that the rest of
 * the class works through, and those members are null until it has run. It reads neither the mode
 * nor the database. The only choices it fills in are the two states; the other lists, the values
 * and the signal connections belong to other methods of the class.
 */
#include "orders/service/Tfeedinfo.h"

#include "opportunities/entry/OpportunityEntryForm.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/OptionalDateEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orb {

namespace {

// Gives the four date fields one look: a calendar popup and a minimum width of 110, scaled for the
// new edit itself. The object name is taken as Latin-1, so it has to stay plain ASCII.
OptionalDateEdit* feedinfoDate(const char* name, QWidget* parent)
{
    auto* edit = new OptionalDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setCalendarPopup(true);
    edit->setMinimumWidth(scaledWidth(110, edit));
    return edit;
}

// The height of 70 is only a floor, so both memos can still grow with the window.
QPlainTextEdit* feedinfoMemo(const char* name, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setMinimumHeight(70);
    return memo;
}

} // namespace

// The two boxes are built one after the other: first all controls of a box, then their places in
// its grid. A new control needs both steps, since one that is created but never added to a layout
// would sit at the top left corner of its box.
void Tfeedinfo::buildForm()
{
    // The heading starts as the one for a new record in either mode, so an edit has to replace the
    // text of Label1 afterwards.
    const auto [page, top] = entryPage(this, Label1, addHeading());
    SpeedButton55 = entryButton("SpeedButton55", QStringLiteral("保存"), this, top);

    // The feedback: who reported what about which products and order.
    auto* feed = new QGroupBox(QStringLiteral("反馈信息"), this);
    auto* grid = entryGrid(feed);
    Edit_title = namedLineEdit(QStringLiteral("Edit_title"), feed);
    Edit_product = namedLineEdit(QStringLiteral("Edit_product"), feed);
    ComboBox_product = namedComboBox(QStringLiteral("ComboBox_product"), feed, false);
    SpeedButton2 = appendButton(QStringLiteral("SpeedButton2"), feed);
    Edit1 = namedLineEdit(QStringLiteral("Edit1"), feed);
    SpeedButton3 = namedToolButton(QStringLiteral("SpeedButton3"), QStringLiteral("查找"), feed);
    ComboBox_nameshort = namedComboBox(QStringLiteral("ComboBox_nameshort"), feed);
    sizeComboByLetters(ComboBox_nameshort, 8); // it holds every customer name of the scope
    listOfTexts(ComboBox_nameshort);
    // The customer's id travels through the form as the text of this field. The user neither sees
    // nor types it, and hiding it does not stop code from reading or setting it.
    Edit_custid = namedLineEdit(QStringLiteral("Edit_custid"), feed);
    Edit_custid->setReadOnly(true);
    Edit_custid->hide();
    Edit_feedman = namedLineEdit(QStringLiteral("Edit_feedman"), feed);
    Edit_orderid = namedLineEdit(QStringLiteral("Edit_orderid"), feed);
    // The order id cannot be typed here; it can only be set by code.
    Edit_orderid->setReadOnly(true);
    SpeedButton1 = namedToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("..."), feed);
    Edit_feeddate = feedinfoDate("Edit_feeddate", feed);
    ComboBox_feedkind = namedComboBox(QStringLiteral("ComboBox_feedkind"), feed);
    Memo_content = feedinfoMemo("Memo_content", feed);

    // The product text, the "<<" button and the product list share one wrapper widget, so that
    // together they fill the three columns a long field spans. Spare width is split 2 to 1 between
    // the text and the list.
    auto* product = new QWidget(feed);
    auto* productRow = new QHBoxLayout(product);
    productRow->setContentsMargins(0, 0, 0, 0);
    productRow->setSpacing(2);
    productRow->addWidget(Edit_product, 2);
    productRow->addWidget(SpeedButton2);
    productRow->addWidget(ComboBox_product, 1);

    // The grid has four columns: caption, field, caption, field. A field that takes a whole row
    // starts in column 1 and spans three. `r` is the current row and is raised before the next
    // row's first widget, so a row can be inserted without renumbering the others.
    int r = 0;
    grid->addWidget(captionLabel(QStringLiteral("主题："), feed), r, 0);
    grid->addWidget(Edit_title, r, 1, 1, 3);
    ++r;
    grid->addWidget(captionLabel(QStringLiteral("客户查找："), feed), r, 0);
    grid->addWidget(fieldWithButton(Edit1, SpeedButton3, feed), r, 1);
    grid->addWidget(captionLabel(QStringLiteral("客户："), feed), r, 2);
    grid->addWidget(ComboBox_nameshort, r, 3);
    ++r;
    grid->addWidget(captionLabel(QStringLiteral("反馈人："), feed), r, 0);
    grid->addWidget(Edit_feedman, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("反馈日期："), feed), r, 2);
    grid->addWidget(Edit_feeddate, r, 3);
    ++r;
    grid->addWidget(captionLabel(QStringLiteral("反馈类型："), feed), r, 0);
    grid->addWidget(ComboBox_feedkind, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("相关订单："), feed), r, 2);
    grid->addWidget(fieldWithButton(Edit_orderid, SpeedButton1, feed), r, 3);
    ++r;
    grid->addWidget(captionLabel(QStringLiteral("相关产品："), feed), r, 0);
    grid->addWidget(product, r, 1, 1, 3);
    ++r;
    // The caption is aligned to the top, so that it stands beside the memo's first line however
    // tall the memo grows.
    grid->addWidget(captionLabel(QStringLiteral("具体内容："), feed), r, 0, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(Memo_content, r, 1, 1, 3);
    // The hidden id field gets row 6, below the memo in row 5. A hidden widget takes no space in a
    // grid layout, so no gap shows.
    grid->addWidget(Edit_custid, ++r, 1);
    // Only the two field columns stretch, and equally, so the captions keep their natural width
    // when the window is widened.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    page->addWidget(feed);

    // The handling and the state of the case.
    auto* handle = new QGroupBox(QStringLiteral("处理信息"), this);
    // The variable is used again for the second box; the first grid stays with its own group box.
    grid = entryGrid(handle);
    ComboBox_handleman = namedComboBox(QStringLiteral("ComboBox_handleman"), handle);
    Edit_handledate = feedinfoDate("Edit_handledate", handle);
    ComboBox_handlekind = namedComboBox(QStringLiteral("ComboBox_handlekind"), handle);
    ComboBox_handleresult = namedComboBox(QStringLiteral("ComboBox_handleresult"), handle);
    Memo_handleresume = feedinfoMemo("Memo_handleresume", handle);
    ComboBox_state = namedComboBox(QStringLiteral("ComboBox_state"), handle, false);
    // The texts come from FeedbackService, so the form offers exactly the states the service names
    // and not a copy that could drift from them.
    ComboBox_state->addItems({FeedbackService::runningState(), FeedbackService::closedState()});
    Edit_closedate = feedinfoDate("Edit_closedate", handle);
    ComboBox_setman = namedComboBox(QStringLiteral("ComboBox_setman"), handle);
    // The creator is shown but cannot be changed by the user. Code can still set the text of a
    // disabled box.
    ComboBox_setman->setEnabled(false);
    Edit_setdate = feedinfoDate("Edit_setdate", handle);

    // Rows count from 0 again because this box has a grid of its own.
    r = 0;
    grid->addWidget(captionLabel(QStringLiteral("处理人："), handle), r, 0);
    grid->addWidget(ComboBox_handleman, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("处理日期："), handle), r, 2);
    grid->addWidget(Edit_handledate, r, 3);
    ++r;
    grid->addWidget(captionLabel(QStringLiteral("处理类型："), handle), r, 0);
    grid->addWidget(ComboBox_handlekind, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("处理结果："), handle), r, 2);
    grid->addWidget(ComboBox_handleresult, r, 3);
    ++r;
    grid->addWidget(captionLabel(QStringLiteral("处理描述："), handle), r, 0, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(Memo_handleresume, r, 1, 1, 3);
    ++r;
    grid->addWidget(captionLabel(QStringLiteral("状态："), handle), r, 0);
    grid->addWidget(ComboBox_state, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("结束日期："), handle), r, 2);
    grid->addWidget(Edit_closedate, r, 3);
    ++r;
    grid->addWidget(captionLabel(QStringLiteral("创建人："), handle), r, 0);
    grid->addWidget(ComboBox_setman, r, 1);
    grid->addWidget(captionLabel(QStringLiteral("创建日期："), handle), r, 2);
    grid->addWidget(Edit_setdate, r, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The stretch of 1 gives spare height to this box; the feedback box above was added without
    // any.
    page->addWidget(handle, 1);
    resize(scaledWindowSize({640, 560}, this));
}

} // namespace orb
