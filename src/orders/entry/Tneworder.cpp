/*
 * Drives the new-order dialog from opening to closing, keeping the current order's state in the
 * controls: Label5 holds the saved order's id, Label26 the customer's, and orderAddMode tells
 * insert from update. FormShow resets the form, loads the staging rows and then applies what the
 * opener supplied. The customer look-ups end in takeCustomer or clearCustomer, and saving hands
 * fieldInput to NewOrderEntry. Product lines stay in the shared midproduct dataset until
 * commitStaged writes them under the saved id, on 添加 or on closing.
 */
#include "orders/entry/Tneworder.h"

#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "customers/entry/NewCustomerEntry.h"
#include "opportunities/entry/NewOpportunity.h"
#include "opportunities/entry/OpportunityEntryForm.h"
#include "opportunities/records/ProductLineEditor.h"
#include "opportunities/records/ProductLines.h"
#include "orders/entry/OrderReport.h"
#include "platform/Clock.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace orb {

// The pointers are borrowed from the application context, which must outlive the dialog. The
// database pointer can be null here; openNewOrder tests it before building a dialog, because db()
// dereferences it without a check.
OrderEntryContext orderEntryContext(AppContext& context)
{
    OrderEntryContext c;
    c.db = context.database();
    c.session = context.session();
    c.dataModule = &context.dataModule1();
    c.reportModule = &context.dataModule2();
    return c;
}

// --- Window -------------------------------------------------------------------------------------

QString Tneworder::caption() { return MessageBox::defaultCaption(); }
QString Tneworder::searchingCaption()
{
    return caption() + QStringLiteral("----正在查找客户......");
}
QString Tneworder::heading() { return QStringLiteral("添加新订单"); }
QString Tneworder::saveFirstMessage() { return QStringLiteral("请先保存订单的内容。"); }

Tneworder::Tneworder(const OrderEntryContext& context, NewOrderMode mode,
                     const NewOrderContext& opener, QWidget* parent)
    : PreparedDialog(QStringLiteral("neworder"), caption(), true, parent)
    , context_(context)
    , mode_(mode)
    , opener_(opener)
{
    // The controls are null until buildForm has run, and connectHandlers dereferences them, so
    // this order is fixed.
    buildForm();
    connectHandlers();
}

Tneworder::~Tneworder() = default;

QString Tneworder::rep() const { return context_.session.currentRep().trimmed(); }

void Tneworder::connectHandlers()
{
    // The look-up follows the user's edits only: the dialog's own fills must not run it.
    connect(ComboBox3->lineEdit(), &QLineEdit::textEdited, this, &Tneworder::ComboBox3Change);
    // activated fires only when the user picks an entry, so filling the lists and setting texts
    // from code does not run these two handlers.
    connect(ComboBox3, &QComboBox::activated, this, &Tneworder::ComboBox3Change);
    connect(ComboBox22, &QComboBox::activated, this, &Tneworder::ComboBox22Change);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tneworder::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &Tneworder::SpeedButton3Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tneworder::SpeedButton2Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &Tneworder::SpeedButton7Click);
    connect(SpeedButton6, &QPushButton::clicked, this, &Tneworder::SpeedButton6Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &Tneworder::SpeedButton4Click);
    DateTimePicker3->pickInto(Edit3);
    DateTimePicker1->pickInto(Edit4);
}

// Leaves the order id and the edit mode alone; startStaging and the callers reset those. ComboBox4
// ends up empty, which is why FormShow writes the representative into it afterwards.
void Tneworder::clearFields()
{
    for (QLineEdit* edit : {Edit1, Edit2, Edit6})
        edit->clear();
    for (QComboBox* box : {ComboBox3, ComboBox20, ComboBox21, ComboBox45, ComboBox4})
        setComboText(box, QString());
    Memo1->clear();
    Memo5->clear();
    // as_const keeps the loop from detaching the shared QList.
    for (QComboBox* box : std::as_const(fieldBoxes))
        setComboText(box, QString());
    const QDate today = Clock::today();
    DateTimePicker3->setDate(today);
    DateTimePicker1->setDate(today);
    Edit3->setText(dateText(today));
    // The call-back date starts one day after the order date: an order of 31 January proposes 1
    // February.
    Edit4->setText(dateText(today.addDays(1)));
    setComboText(ComboBox1, rep());
    PageControl1->setCurrentIndex(0);
}

// Puts the dialog back to "no saved order". Label5 and the line editor's parent id name the same
// order, so they change together, here to 0 and in SpeedButton2Click to the new id.
void Tneworder::startStaging()
{
    staging::load(context_.dataModule->midproduct());
    lineEditor->showStaging(context_.dataModule->midproduct());
    Label5->setText(QStringLiteral("0"));
    lineEditor->setParentId(0);
}

// An empty or non-numeric label reads as 0, the value the other methods test for "not saved yet".
qint64 Tneworder::savedId() const { return Label5->text().trimmed().toLongLong(); }

qint64 Tneworder::customerId() const { return Label26->text().trimmed().toLongLong(); }

// Later steps build on earlier ones: clearFields would wipe the opener's texts if it ran after
// readOpenerContext, and the staging rows must be loaded before an opportunity's lines are seeded
// into them. An exception skips the remaining steps and is shown, while the dialog itself stays
// open.
void Tneworder::FormShow()
{
    orderAddMode = 1;
    try {
        clearFields();
        setComboText(ComboBox4, rep());
        Edit1->setReadOnly(false);
        startStaging();
        readOpenerContext();
        NewOrderEntry e = entry();
        SpeedButton6->setEnabled(e.mayPrint());
        replaceComboItems(ComboBox22, loadOptionList(db(), QStringLiteral("产品")));
        // Leaves no option chosen. Setting the index from code does not emit activated, so Memo5
        // is not overwritten.
        ComboBox22->setCurrentIndex(-1);
        lineEditor->setDatabase(&db());
        lineEditor->fillLists();
        loadAssigneeList(db(), rep(), ComboBox4, QStringLiteral("new10"));
        applyUserFieldCaptions(db(), QStringLiteral("d"), fieldCaptions, fieldBoxes, fieldColons);
        // This mode is handled here and not in readOpenerContext, whose switch passes over it.
        if (mode_ == NewOrderMode::OpportunityEnd) {
            if (opener_.custID) {
                if (const std::optional<OrderCustomer> c = e.customer(*opener_.custID)) {
                    Label26->setText(QString::number(c->custID));
                    setComboText(ComboBox3, c->namefull);
                    setComboText(ComboBox20, c->city);
                    setComboText(ComboBox21, c->calling);
                }
            }
            setComboText(ComboBox45, opener_.contactman);
            Edit3->setText(dateText(Clock::today()));
            Memo5->setPlainText(opener_.product);
            Edit2->setText(opener_.forecast);
            staging::seedFromOpportunity(context_.dataModule->midproduct(), db(), opener_.optyID);
            // startStaging has already shown the rows once; they are shown again because seeding
            // changed them.
            lineEditor->showStaging(context_.dataModule->midproduct());
        }
        replaceComboItems(ComboBox2, loadOptionList(db(), QStringLiteral("跟单进程")));
        setComboText(ComboBox2, e.firstCarryStep());
        replaceComboItems(ComboBox20, loadOptionList(db(), QStringLiteral("地区")));
        // Comes last because the choice depends on the city that the opener's data put into
        // ComboBox20. The other modes keep the representative set above unless the user takes a
        // customer.
        if (mode_ == NewOrderMode::OpportunityEnd || mode_ == NewOrderMode::CustomerDetail)
            chooseTracker();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// The modes differ in what the opener knows. The customer detail window hands over finished texts,
// the two platforms give an id whose customer is read again, and raw data has no customer id at
// all. In that last case Label26 stays empty, customerId() gives 0, and the insert receives
// opener_.matlID as well.
void Tneworder::readOpenerContext()
{
    switch (mode_) {
    case NewOrderMode::CustomerDetail:
        Label26->setText(opener_.custID ? QString::number(*opener_.custID) : QString());
        // The short name stands in only when the opener has no full name.
        setComboText(ComboBox3, opener_.namefull.isEmpty() ? opener_.nameshort : opener_.namefull);
        setComboText(ComboBox45, opener_.keyman);
        setComboText(ComboBox21, opener_.calling);
        setComboText(ComboBox20, opener_.city);
        break;
    case NewOrderMode::ContactPlatform:
    case NewOrderMode::OpportunityPlatform:
        if (opener_.custID) {
            if (const std::optional<OrderCustomer> c = entry().customer(*opener_.custID)) {
                Label26->setText(QString::number(c->custID));
                setComboText(ComboBox3, c->namefull);
                setComboText(ComboBox20, c->city);
                setComboText(ComboBox21, c->calling);
            }
        }
        setComboText(ComboBox45, opener_.contactman);
        // SpeedButton2Click reads this id back when the user agrees to end the opportunity after
        // saving.
        if (mode_ == NewOrderMode::OpportunityPlatform)
            Label34->setText(QString::number(opener_.optyID));
        break;
    case NewOrderMode::RawData:
        if (const std::optional<RawDataCustomer> c =
                NewOpportunityEntry(db(), context_.session).rawDataCustomer(opener_.matlID)) {
            setComboText(ComboBox3, c->namefull);
            setComboText(ComboBox20, c->city);
            setComboText(ComboBox21, c->calling);
            setComboText(ComboBox45, c->keyman);
        }
        break;
    default:
        break;
    }
}

// The callers pass an empty text or "0"; customerId() reads both as 0, meaning no customer is
// taken.
void Tneworder::clearCustomer(const QString& hiddenId)
{
    Label26->setText(hiddenId);
    for (QComboBox* box : {ComboBox3, ComboBox20, ComboBox21, ComboBox45})
        setComboText(box, QString());
}

// Common end of a typed, picked or searched customer. FoundCustomer is not used for the trade, so
// the customer is read a second time for it; if that read finds nothing, ComboBox21 is left empty
// and the rest is still filled.
void Tneworder::takeCustomer(const FoundCustomer& customer)
{
    NewOrderEntry e = entry();
    const std::optional<OrderCustomer> c = e.customer(customer.custID);
    Label26->setText(QString::number(customer.custID));
    setComboText(ComboBox3, customer.namefull);
    setComboText(ComboBox20, customer.city);
    setComboText(ComboBox21, c ? c->calling : QString());
    replaceComboItems(ComboBox45, e.contactNames(customer.custID));
    // Set after the list is replaced, so that the customer's own contact is what the box shows,
    // whatever filling the list did to its text.
    setComboText(ComboBox45, customer.keyman);
    // Reads ComboBox20, so it has to follow the city set above.
    chooseTracker();
}

void Tneworder::chooseTracker()
{
    setComboText(ComboBox4, entry().chooseTracker(ComboBox20->currentText().trimmed()));
}

// Runs on each keystroke and on each pick from the list. Only a name the look-up accepts takes a
// customer; otherwise the previous customer's id must go, or the order would be saved under it.
void Tneworder::ComboBox3Change()
{
    try {
        const std::optional<FoundCustomer> found =
            entry().lookup().byFullName(ComboBox3->currentText());
        if (!found) {
            clearCustomer(QString());
            return;
        }
        takeCustomer(*found);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tneworder::ComboBox22Change()
{
    Memo5->setPlainText(ComboBox22->currentText().trimmed());
}

void Tneworder::SpeedButton1Click()
{
    // A named local, so that it lasts until the handler returns; a temporary would be destroyed
    // before the search began.
    const BusyCaption busy(this, searchingCaption());
    const QString part = Edit5->text().trimmed();
    if (part.isEmpty())
        return;
    try {
        const QList<FoundCustomer> found = searchCustomerNames(entry().lookup(), part, ComboBox3);
        if (found.isEmpty()) {
            clearCustomer(QStringLiteral("0"));
            // clearCustomer empties only the texts; this also drops the previous customer's
            // contact list.
            ComboBox45->clear();
            setComboText(ComboBox45, QString());
            return;
        }
        // With several matches the first is taken at once. Picking another entry in ComboBox3 goes
        // through ComboBox3Change and replaces it.
        takeCustomer(found.first());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tneworder::SpeedButton3Click()
{
    openEntryNewCustomer(this, context_.db, rep(), context_.dataModule,
                         int(NewCustomerMode::Order), ComboBox3);
}

// Hands over the texts as they stand on the form, untrimmed and unparsed. The fifteen user values
// go in the order of fieldBoxes, so the position in that list decides which field a text is stored
// in.
NewOrderInput Tneworder::fieldInput() const
{
    NewOrderInput in;
    in.custID = customerId();
    in.namefull = ComboBox3->currentText();
    in.city = ComboBox20->currentText();
    in.calling = ComboBox21->currentText();
    in.contactman = ComboBox45->currentText();
    in.orderno = Edit1->text();
    in.carrystep = ComboBox2->currentText();
    in.nowman = ComboBox4->currentText();
    in.setdate = Edit3->text();
    in.backdate = Edit4->text();
    in.description = Memo1->toPlainText();
    in.product = Memo5->toPlainText();
    in.tlsum = Edit2->text();
    in.tlmoney = Edit6->text();
    for (QComboBox* box : fieldBoxes)
        in.fields.append(box->currentText());
    return in;
}

// The first save inserts and later ones update the same order. Staged product lines are not
// written here; they only learn their parent id. The pause questions follow either kind of save,
// and an exception skips them.
void Tneworder::SpeedButton2Click()
{
    if (ComboBox3->currentText().trimmed().isEmpty()) {
        MessageBox::information(this, NewOrderEntry::customerRequiredMessage());
        return;
    }
    // Blank totals become 0 on the form too, so the user sees the value that is saved.
    for (QLineEdit* total : {Edit2, Edit6}) {
        if (total->text().trimmed().isEmpty())
            total->setText(QStringLiteral("0"));
    }
    try {
        NewOrderEntry e = entry();
        if (orderAddMode == 1) {
            const SavedOrder saved = e.insert(mode_, fieldInput(), opener_.matlID);
            // Only a committed insert names the order the staged lines go to.
            Label5->setText(QString::number(saved.orderID));
            lineEditor->setParentId(saved.orderID);
            // The id the insert reports replaces the one on the form, and pauseCustomer and later
            // updates read it from here.
            Label26->setText(QString::number(saved.custID));
            // Switched before the lists are reopened: if one of those queries fails, the order
            // already exists, and the next save must update it instead of inserting a second one.
            // If the insert itself throws, the mode stays 1 and a retry inserts.
            orderAddMode = 0;
            // Refreshes the list that belongs to the opener: the customer's orders, the new order
            // alone, or the representative's tracked orders.
            if (mode_ == NewOrderMode::CustomerDetail)
                openCustomerOrders(context_.dataModule->ADOQuery27(), saved.custID);
            else if (mode_ == NewOrderMode::RawData)
                openOrderAlone(context_.dataModule->ADOQuery5(), saved.orderID);
            else
                openTrackedOrders(context_.dataModule->ADOQuery5(), rep());
            emit orderInserted(saved.orderID, saved.custID);
            MessageBox::information(this, NewOrderEntry::addedMessage());
        } else {
            e.update(savedId(), fieldInput());
        }
        if (mode_ == NewOrderMode::ContactPlatform
            && MessageBox::askYesNo(this, NewOrderEntry::pauseCustomerQuestion(),
                                    NewOrderEntry::pauseCaption(), MessageBox::Icon::Warning))
            e.pauseCustomer(customerId());
        if (mode_ == NewOrderMode::OpportunityPlatform
            && MessageBox::askYesNo(this, NewOrderEntry::pauseOpportunityQuestion(),
                                    NewOrderEntry::pauseCaption(), MessageBox::Icon::Warning))
            e.endOpportunity(Label34->text().trimmed().toLongLong());
    } catch (const std::exception& e) {
        // Rolled back; every field keeps what the user entered.
        reportError(this, e);
    }
}

// Reports a failure itself and returns false, so callers only decide whether to go on. It reads
// savedId(), so it must run before startStaging sets that to 0.
bool Tneworder::commitStaged()
{
    try {
        ProductLineService(db()).commit(context_.dataModule->midproduct(), LineTable::Order,
                                        savedId());
        return true;
    } catch (const std::exception& e) {
        reportError(this, e);
        return false;
    }
}

void Tneworder::SpeedButton7Click()
{
    // A failed commit keeps the lines staged for another try.
    if (!commitStaged())
        return;
    try {
        // Comes before the mode switch: if reloading the rows fails, Label5 and orderAddMode still
        // both point to the saved order.
        startStaging();
        orderAddMode = 1;
        clearFields();
        // clearFields does not touch ComboBox2, so the first step is restored here.
        setComboText(ComboBox2, entry().firstCarryStep());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Prints what the database holds under savedId(), so edits made since the last save do not appear.
// The preview reports its own errors and therefore stands outside the try block.
void Tneworder::SpeedButton6Click()
{
    if (savedId() == 0) {
        MessageBox::information(this, saveFirstMessage());
        return;
    }
    try {
        // The right is read again: the button's state may be older than a manager's change.
        if (!entry().mayPrint() || !context_.reportModule)
            return;
    } catch (const std::exception& e) {
        reportError(this, e);
        return;
    }
    previewOrderReport(this, db(), *context_.reportModule, savedId());
}

void Tneworder::SpeedButton4Click()
{
    // Closing a QDialog leads through reject() to done(), where the staged lines are dealt with.
    close();
}

// Meeting point of all ways to close the dialog. Without a saved order the staged lines have no
// parent and are not committed; with one they are committed first, and the console is asked to
// query only if that succeeded.
void Tneworder::done(int result)
{
    // Lets the commit and the signal happen once, even if done() is entered again.
    if (!closed_) {
        closed_ = true;
        const bool saved = savedId() != 0;
        const bool staged = context_.dataModule->midproduct().count() > 0;
        if (!saved) {
            emit consoleQueryRequested();
        } else if (staged) {
            if (commitStaged())
                emit consoleQueryRequested();
        }
    }
    PreparedDialog::done(result);
}

// --- Openers ------------------------------------------------------------------------------------

void openNewOrder(Tmain& main, AppContext& context, QWidget* owner, int mode,
                  const NewOrderContext& opener, const std::function<void()>& consoleQuery,
                  const std::function<void(qint64, qint64)>& afterInsert)
{
    // The range test precedes the cast, so a number outside 1 to 7 never becomes a NewOrderMode.
    if (!context.database() || mode < 1 || mode > 7)
        return;
    Tneworder dialog(orderEntryContext(context), static_cast<NewOrderMode>(mode), opener,
                     owner ? owner : &main);
    // An empty std::function throws when called, so only filled callbacks are connected.
    if (consoleQuery)
        QObject::connect(&dialog, &Tneworder::consoleQueryRequested, &dialog, consoleQuery);
    if (afterInsert)
        QObject::connect(&dialog, &Tneworder::orderInserted, &dialog, afterInsert);
    // Blocks until the dialog closes; the dialog lives on the stack, and its connections end with
    // it.
    dialog.exec();
}

// Passes an empty opener context, so no customer is preset.
void openNewOrder(Tmain& main, AppContext& context, QWidget* owner, int mode,
                  const std::function<void()>& consoleQuery)
{
    openNewOrder(main, context, owner, mode, NewOrderContext{}, consoleQuery);
}

} // namespace orb
