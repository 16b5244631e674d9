/*
 * Shows one order with its contacts, product lines and history, and lets the user save it, add
 * notes, print it or go on to related dialogs. openTorder runs the dialog on the current row of a
 * list chosen by the mode. FormShow copies that row into the controls, and from then on the ids in
 * Label21 and Label23 tell every handler which customer and order it works on. OrderTracking does
 * the reading and writing of the order, and what it stored is copied back into the opener's list
 * without a new query. Closing in any way runs FormClose, which computes the totals again.
 */
#include "orders/tracking/Torder.h"

#include "core/baseinfo/FieldCaption.h"
#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Marquee.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Rights.h"
#include "opportunities/entry/OpportunityEntryForm.h"
#include "opportunities/records/ProductLineEditor.h"
#include "orders/entry/OrderReport.h"
#include "orders/tracking/OrderTracking.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"
#include "platform/Shell.h"
#include "platform/TrimmedText.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace orb {

namespace {

// The dialog's own marquee: from 350 to the left, back to 350 below -329; a click parks it at 10.
const MarqueeLane& torderLane()
{
    static const MarqueeLane lane{QStringLiteral("Label262"), QStringLiteral("orders"), 350, -329,
                                  350, 10};
    return lane;
}

// Governs 保存 alone. Adding a note asks for a row and an order id instead.
bool savesOn(OrderMode mode)
{
    return mode != OrderMode::AfterSales;
}

// Decides two things: which list modeList() takes, and whether the customer button shows.
// AfterSales is named here for the button, as modeList() has already answered for that mode.
bool usesConsoleList(OrderMode mode)
{
    return mode == OrderMode::Console || mode == OrderMode::Reallocation
        || mode == OrderMode::AfterSales;
}

} // namespace

// The callbacks hold references to the navigator and the application context, so both must live as
// long as any copy of the result. The database pointer may be null; openTorder checks it before a
// dialog is built.
TorderContext torderContext(AppContext& context, Navigator& navigator)
{
    TorderContext c;
    c.db = context.database();
    c.session = context.session();
    c.dataModule = &context.dataModule1();
    c.openDialog = [&navigator](const QString& dialog, QWidget* owner, int tag) {
        return navigator.openDialog(dialog, owner, tag);
    };
    c.hasDialog = [&navigator](const QString& dialog) { return navigator.hasDialog(dialog); };
    c.printOrder = [&context](QWidget* parent, qint64 orderID) {
        previewOrderReport(parent, context, orderID);
    };
    return c;
}

QString Torder::heading() { return QStringLiteral("订单跟踪平台"); }
QString Torder::caption() { return QStringLiteral("Tessaly电话销售系统 ZELVO!"); }
QString Torder::noCustomerMessage() { return QStringLiteral("没有客户。"); }
QString Torder::noOrderMessage() { return QStringLiteral("没有订单的内容。"); }

// The form is built first because every connect below needs its control.
Torder::Torder(const TorderContext& context, OrderMode mode, QWidget* parent)
    : PreparedDialog(QStringLiteral("order"), caption(), parent)
    , context_(context)
    , mode_(mode)
{
    buildForm();
    connect(SpeedButton2, &QPushButton::clicked, this, &Torder::SpeedButton2Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &Torder::SpeedButton1Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &Torder::SpeedButton4Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &Torder::SpeedButton3Click);
    connect(SpeedButton12, &QPushButton::clicked, this, &Torder::SpeedButton12Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &Torder::SpeedButton5Click);
    connect(SpeedButton6, &QPushButton::clicked, this, &Torder::SpeedButton6Click);
    connect(PageControl5, &QTabWidget::currentChanged, this, &Torder::PageControl5Change);
    // activated and textEdited fire only for the user's own actions. Filling the boxes from code
    // in showRow and loadLists therefore neither looks up phones nor adds products to the memo.
    connect(ComboBox45, &QComboBox::activated, this, &Torder::ComboBox45Change);
    connect(ComboBox45->lineEdit(), &QLineEdit::textEdited, this, &Torder::ComboBox45Change);
    connect(ComboBox22, &QComboBox::activated, this, &Torder::ComboBox22Change);
    connect(Timer1, &QTimer::timeout, this, &Torder::Timer1Timer);
    // A QLabel has no click signal, so mouse events on the moving line are caught by eventFilter.
    Label262->installEventFilter(this);
}

Torder::~Torder() = default;

// All reading and updating of list rows goes through this choice, so a handler cannot show one
// list's row and update another's.
Dataset& Torder::modeList() const
{
    // An after-sales feedback's order comes in a list of its own, so that the order console
    // keeps the rows it shows.
    if (mode_ == OrderMode::AfterSales)
        return context_.dataModule->ADOQuery_feedorder();
    return usesConsoleList(mode_) ? context_.dataModule->ADOQuery5()
                                  : context_.dataModule->ADOQuery27();
}

// An empty or non-numeric label gives 0, which the handlers take as "no order". The label is empty
// when FormShow found no row.
qint64 Torder::orderID() const { return Label23->text().trimmed().toLongLong(); }
qint64 Torder::custID() const { return Label21->text().trimmed().toLongLong(); }

// The values are matched by position: customer id, order id, full customer name, fax. They are
// read from the controls at each call, so a name or fax number changed in the form is what the
// asking dialog gets.
OrderDialogContext Torder::dialogContext() const
{
    return {Label21->text().trimmed(), Label23->text().trimmed(), Edit2->text().trimmed(),
            Edit4->text().trimmed()};
}

// A closed list, no current row and a row beyond the end all give -1, so callers have a single
// case to test.
int Torder::listRow() const
{
    Dataset& list = modeList();
    const int row = list.isOpen() ? list.currentRow() : -1;
    return row >= 0 && row < list.count() ? row : -1;
}

// The buttons are set up first, then the data is read. A failing query is reported, and the dialog
// stays open with what was filled in up to then.
void Torder::FormShow()
{
    PageControl5->setCurrentIndex(0);
    DateTimePicker2->setText(dateText(Clock::today()));
    SpeedButton2->setEnabled(savesOn(mode_));
    const bool customerButton = usesConsoleList(mode_);
    SpeedButton5->setVisible(customerButton);
    // Without a registered reminder dialog, or without a print callback for the button below, the
    // button is hidden, so it cannot be pressed for nothing.
    SpeedButton12->setVisible(context_.hasDialog
                              && context_.hasDialog(QStringLiteral("Tmywarn")));
    SpeedButton6->setVisible(bool(context_.printOrder));
    try {
        Database& db = *context_.db;
        const QString rep = context_.session.currentRep();
        SpeedButton6->setEnabled(OrderTracking(db, context_.session).mayPrint());
        // The moving line is the rep's own text from `powerwords`. Without a text the whole panel
        // is hidden.
        const QString line = trimmedValue(db.scalar(
            QStringLiteral("SELECT orders FROM powerwords WHERE xsdb = ?"), {rep}));
        Label262->setText(line);
        Label262->move(torderLane().start, Label262->y());
        Panel17->setVisible(!line.isEmpty());
        Timer1->start();
        // The order of these steps matters. loadLists needs the customer id and the contact that
        // showRow has put into the controls, and showPhones looks up the contact left in the box
        // after the list was filled.
        showRow();
        lineEditor->setDatabase(context_.db);
        loadLists();
        showPhones();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Fills the form from the opener's list, not from the database, so it shows the order as that list
// last loaded it. Without a current row the controls are left alone and both ids stay as they
// were.
void Torder::showRow()
{
    const int row = listRow();
    if (row < 0)
        return;
    Dataset& list = modeList();
    auto text = [&](const char* column) {
        return trimmedValue(list.fieldValue(row, QLatin1String(column)));
    };
    auto date = [&](const char* column) {
        return dateText(toDate(list.fieldValue(row, QLatin1String(column))));
    };
    Label21->setText(text("custID"));
    Label23->setText(text("orderID"));
    Edit1->setText(text("orderno"));
    Edit2->setText(text("namefull"));
    setComboText(ComboBox45, text("contactman"));
    setComboText(ComboBox20, text("city"));
    setComboText(ComboBox21, text("calling"));
    setComboText(ComboBox1, text("xsdb"));
    setComboText(ComboBox4, text("nowman"));
    Edit7->setText(text("lastman"));
    Edit10->setText(date("backdate"));
    Edit11->setText(date("mbdate"));
    setComboText(ComboBox2, text("carrystep"));
    setComboText(ComboBox3, text("moneyback"));
    setComboText(ComboBox23, text("state"));
    setComboText(ComboBox25, text("goodout"));
    Memo5->setPlainText(text("product"));
    Edit8->setText(date("setdate"));
    Edit9->setText(numberFieldText(list.fieldValue(row, QStringLiteral("tlsum"))));
    Edit12->setText(numberFieldText(list.fieldValue(row, QStringLiteral("tlmoney"))));
    // The boxes count from 0 and the columns from 1: the first box shows `field1`.
    // SpeedButton2Click uses the same numbering, and the two must change together.
    for (int i = 0; i < fieldBoxes.size(); ++i)
        setComboText(fieldBoxes[i],
                     trimmedValue(list.fieldValue(row, QStringLiteral("field%1").arg(i + 1))));
    Memo2->setPlainText(text("description"));
    // The history is there from the start, whatever tab the user opens.
    Memo3->setPlainText(text("followsay"));
}

// Runs after the row is shown. It fills the choices only; the order's own values have already been
// set as the texts of the boxes.
void Torder::loadLists()
{
    Database& db = *context_.db;
    const QString rep = context_.session.currentRep();
    OrderTracking tracking(db, context_.session);
    // The shown contact is remembered before its list is replaced and put back afterwards.
    // Otherwise the refill could change the name, and with it the phones looked up next and the
    // contact a later 保存 writes.
    const QString contact = ComboBox45->currentText();
    replaceComboItems(ComboBox45, tracking.contactNames(custID()));
    setComboText(ComboBox45, contact);
    replaceComboItems(ComboBox2, loadOptionList(db, QStringLiteral("跟单进程")));
    replaceComboItems(ComboBox3, loadOptionList(db, QStringLiteral("回款状态")));
    replaceComboItems(ComboBox25, loadOptionList(db, QStringLiteral("发货状态")));
    replaceComboItems(ComboBox20, loadOptionList(db, QStringLiteral("地区")));
    replaceComboItems(ComboBox22, loadOptionList(db, QStringLiteral("产品")));
    // This box only serves to pick products for the memo, so it starts with nothing chosen.
    ComboBox22->setCurrentIndex(-1);
    lineEditor->fillLists();
    // The trackers offered are the reps of the current rep's group. Without the `new10` right the
    // box is locked, but its text is still written by 保存 and named in new notes.
    replaceComboItems(ComboBox4, GroupScope::ofRep(db, rep).reps(db));
    ComboBox4->setEnabled(repHasFlag(db, rep, QStringLiteral("new10")));
    applyUserFieldCaptions(db, QStringLiteral("d"), fieldCaptions, fieldBoxes, fieldColons);
}

// These four fields always follow the contact and are not among the columns 保存 writes. The fax
// number is passed on through dialogContext(), and the e-mail address is used by the mail button.
void Torder::showPhones()
{
    const PersonPhones phones =
        OrderTracking(*context_.db, context_.session).contactPhones(custID(), ComboBox45->currentText());
    Edit3->setText(phones.tel);
    Edit4->setText(phones.fax);
    Edit5->setText(phones.mobile);
    Edit6->setText(phones.email);
}

// Runs for a chosen name and also for each typed letter, so every keystroke looks the contact up
// again. An unfinished name has no row of its own and shows the customer's own numbers until it
// matches.
void Torder::ComboBox45Change()
{
    try {
        showPhones();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Choosing adds to the memo and never replaces: with "A" in the memo, picking "B" gives "A,B". The
// memo is what 保存 writes, so the user can still edit the result there.
void Torder::ComboBox22Change()
{
    const QString product = ComboBox22->currentText().trimmed();
    const QString before = Memo5->toPlainText().trimmed();
    Memo5->setPlainText(before.isEmpty() ? product : before + QLatin1Char(',') + product);
}

void Torder::PageControl5Change(int page)
{
    try {
        // The product lines are read only when their tab is opened, and again at each return to
        // it. Without an order there is nothing to load.
        if (page == 1 && orderID() != 0)
            lineEditor->showLines(context_.dataModule->orderproduct(), orderID());
        // Opening this tab empties the note field, so text that was typed but not added does not
        // survive leaving the tab and coming back.
        if (page == 3)
            Memo1->clear();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Used after each write, with just the columns that changed.
void Torder::showInList(const QVariantMap& stored)
{
    // The opener's grid shows the row as stored, without a query.
    Dataset& list = modeList();
    // Rows are found by the order's id and not by the current position, because that may have
    // moved since the dialog opened. The loop does not stop at the first match, so an order listed
    // more than once is updated in each row.
    for (int row = 0; list.isOpen() && row < list.count(); ++row) {
        if (list.fieldValue(row, QStringLiteral("orderID")).toLongLong() != orderID())
            continue;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            // The lists do not all carry the same columns; those a list lacks are skipped.
            if (list.hasField(it.key()))
                list.setLoadedValue(row, it.key(), it.value());
        }
    }
}

// Does nothing without a row, without an order or in the mode that may not save. The mode is
// tested here as well as on the button, so a direct call is also covered.
void Torder::SpeedButton2Click()
{
    if (!savesOn(mode_) || listRow() < 0 || orderID() == 0)
        return;
    try {
        // The texts go in as typed; save() turns empty totals into 0 and may replace them with the
        // line sums. The history is not sent from here, as notes alone write it.
        QVariantMap columns = {
            {QStringLiteral("orderno"), Edit1->text()},
            {QStringLiteral("lastman"), Edit7->text()},
            {QStringLiteral("setdate"), dateFromText(Edit8->text())},
            {QStringLiteral("tlsum"), Edit9->text()},
            {QStringLiteral("tlmoney"), Edit12->text()},
            {QStringLiteral("carrystep"), ComboBox2->currentText()},
            {QStringLiteral("moneyback"), ComboBox3->currentText()},
            {QStringLiteral("nowman"), ComboBox4->currentText()},
            {QStringLiteral("contactman"), ComboBox45->currentText()},
            {QStringLiteral("mbdate"), dateFromText(Edit11->text())},
            {QStringLiteral("backdate"), dateFromText(Edit10->text())},
            {QStringLiteral("description"), Memo2->toPlainText()},
            {QStringLiteral("product"), Memo5->toPlainText()},
            {QStringLiteral("city"), ComboBox20->currentText()},
            {QStringLiteral("calling"), ComboBox21->currentText()},
            {QStringLiteral("state"), ComboBox23->currentText()},
            {QStringLiteral("goodout"), ComboBox25->currentText()},
        };
        for (int i = 0; i < fieldBoxes.size(); ++i)
            columns.insert(QStringLiteral("field%1").arg(i + 1), fieldBoxes[i]->currentText());
        const QVariantMap stored =
            OrderTracking(*context_.db, context_.session).save(orderID(), columns);
        // The stored totals may differ from the typed ones when product lines exist. Showing them
        // keeps the form, the list and the database equal, and the next 保存 starts from the right
        // figures.
        Edit9->setText(numberFieldText(stored.value(QStringLiteral("tlsum"))));
        Edit12->setText(numberFieldText(stored.value(QStringLiteral("tlmoney"))));
        showInList(stored);
        MessageBox::information(this, OrderTracking::savedMessage());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// The note is written at once, apart from 保存. Tracker and contact are taken from the boxes as they
// stand, even if their new values have not been saved to the order.
void Torder::SpeedButton1Click()
{
    const QString note = Memo1->toPlainText().trimmed();
    if (note.isEmpty() || listRow() < 0 || orderID() == 0)
        return;
    try {
        const QString history = OrderTracking(*context_.db, context_.session)
                                    .appendNote(orderID(), Clock::now(), ComboBox4->currentText(),
                                                ComboBox45->currentText(), note);
        // Shows the history that came back from the write, so notes other reps have added in the
        // meantime appear too.
        Memo3->setPlainText(history);
        showInList({{QStringLiteral("followsay"), history}});
        // Cleared only after the note has been stored. When the write fails, the text stays and
        // can be sent again.
        Memo1->clear();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Torder::SpeedButton4Click()
{
    QUrl url = Shell::mailto(Edit6->text());
    url.setQuery(QStringLiteral("cc=&bcc=&Subject=&body="));
    Shell::openUrl(url);
}

// The opened dialog receives only its name and a tag. The customer and order can be asked for
// through the source that openTorder registers, which reads this dialog's current fields.
void Torder::SpeedButton3Click()
{
    if (context_.openDialog)
        context_.openDialog(QStringLiteral("Tfaxform"), this, 3);
}

void Torder::SpeedButton12Click()
{
    if (!context_.openDialog || orderID() == 0)
        return;
    // The result is not used. The date is read from the database afterwards, whether or not the
    // reminder changed it.
    context_.openDialog(QStringLiteral("Tmywarn"), this, 4);
    try {
        // The reminder wrote its date into the order: the field shows it, so that a later 保存
        // keeps it.
        const QDate stored = OrderTracking(*context_.db, context_.session).storedBackdate(orderID());
        // If no date is stored, the field keeps what the user typed.
        if (stored.isValid()) {
            Edit10->setText(dateText(stored));
            showInList({{QStringLiteral("backdate"), stored}});
        }
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Needs only a customer, not an order, so it tests the customer label alone.
void Torder::SpeedButton5Click()
{
    if (Label21->text().trimmed().isEmpty()) {
        MessageBox::information(this, noCustomerMessage());
        return;
    }
    if (context_.openDialog)
        context_.openDialog(QStringLiteral("Tcustinfo"), this, 3);
}

void Torder::SpeedButton6Click()
{
    if (!context_.printOrder)
        return;
    try {
        // The right is read again here, because it may have been taken away since FormShow enabled
        // the button. It is checked before the order, so a rep without it gets no message about a
        // missing one.
        if (!OrderTracking(*context_.db, context_.session).mayPrint())
            return;
        if (Label23->text().trimmed().isEmpty() || orderID() == 0) {
            MessageBox::information(this, noOrderMessage());
            return;
        }
        context_.printOrder(this, orderID());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Torder::Timer1Timer()
{
    Label262->move(marqueeStep(Label262->x(), torderLane()), Label262->y());
}

// The first click stops the line and moves it to its parking place, where it can be read. The next
// click lets it run on from there.
void Torder::Label262Click()
{
    if (Timer1->isActive()) {
        Timer1->stop();
        Label262->move(torderLane().park, Label262->y());
    } else {
        Timer1->start();
    }
}

// Qt sends a normal press before the double click, so Label262Click has already run once when the
// line is hidden. It stays hidden until the dialog is opened again.
void Torder::Label262DblClick()
{
    Label262->hide();
}

bool Torder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label262) {
        if (event->type() == QEvent::MouseButtonPress)
            Label262Click();
        else if (event->type() == QEvent::MouseButtonDblClick)
            Label262DblClick();
    }
    // The event is passed on after it was looked at, so the label and the base class still handle
    // it as usual.
    return PreparedDialog::eventFilter(watched, event);
}

// The timer is stopped first, so this happens even when there is no order. The totals are then
// taken from the stored lines, which covers lines edited without a later 保存. A failure is reported
// but does not keep the dialog open.
void Torder::FormClose()
{
    Timer1->stop();
    if (orderID() == 0 || !context_.db)
        return;
    try {
        OrderTracking(*context_.db, context_.session).recomputeTotals(orderID());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// QDialog leads accept(), reject() and the window's close button through done(), so the closing
// work placed here is not missed, whichever way the user leaves.
void Torder::done(int result)
{
    FormClose();
    PreparedDialog::done(result);
}

// Returns Rejected without showing anything when the database or the data module is missing. The
// dialog's own methods use both pointers without testing them everywhere, so this is the condition
// for building it.
int openTorder(Tmain& main, const TorderContext& context, OrderMode mode, QWidget* parent)
{
    if (!context.db || !context.dataModule)
        return QDialog::Rejected;
    Torder dialog(context, mode, parent);
    // The source holds a reference to the local dialog and must not outlive it. `clear` is
    // declared after `dialog` and is therefore destroyed before it, so the source is emptied while
    // the dialog still exists, also when exec() throws.
    main.setOrderDialogSource([&dialog] { return dialog.dialogContext(); });
    struct ClearSource {
        Tmain& main;
        ~ClearSource() { main.setOrderDialogSource({}); }
    } clear{main};
    return dialog.exec();
}

} // namespace orb
