/*
 * Runs the contact platform, where a rep opens a customer from the console's list, takes contact
 * records, corrects or deletes earlier ones, sets the follow-up step and call-back date, and steps
 * to a neighbouring customer. SpeedButton45Click does the opening and sets custID_, on which most
 * handlers depend; they do nothing without it. contactRecordPending decides whether a save inserts
 * a new record, and recorded_ holds the last note saved, so that later typing can be told from it.
 * Changes go through ContactPlatformService, and what it returns is copied into the loaded
 * customer row instead of reading that list again.
 */
#include "customers/desk/ContactPlatform.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Marquee.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Rights.h"
#include "customers/console/CustomerConsole.h"
#include "customers/contacts/ContactPersonService.h"
#include "customers/contacts/ContactRules.h"
#include "customers/desk/CallbackPlanner.h"
#include "customers/desk/ContactPlatformService.h"
#include "customers/desk/Tback_cust.h"
#include "customers/telephony/DialMode.h"
#include "customers/telephony/TfrmTAPICall.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

namespace orb {

namespace {

// Names of panels and a label owned by the main window, used to look them up there, so they have
// to match its names exactly.
const QString consolePanel = QStringLiteral("ScrollBox7");
const QString platformPanel = QStringLiteral("ScrollBox8");
const QString marqueeLabel = QStringLiteral("Label262");

// The values are page indexes of PageControl14, so they must follow the order of its pages.
enum PlatformTab { HistoryTab = 0, DetailTab = 1 };

QString trimmedField(const Dataset& list, int row, const char* field)
{
    return trimmedValue(list.fieldValue(row, QLatin1String(field)));
}

// Holds back the picker's signals while the program sets a date, so its change handler does not
// copy that date into a text field. The blocker lifts the hold when it goes out of scope.
void setDateQuietly(QDateEdit* picker, const QDate& date)
{
    const QSignalBlocker quiet(picker);
    picker->setDate(date);
}

} // namespace

QString ContactPlatform::emptyListMessage() { return QStringLiteral("还没有记录"); }
QString ContactPlatform::noCustomerMessage() { return QStringLiteral("没有客户。"); }
QString ContactPlatform::deleteQuestion() { return QStringLiteral("确定要删除当前记录吗"); }
QString ContactPlatform::deleteCaption() { return QStringLiteral("删除记录"); }
QString ContactPlatform::unsavedNoteMessage()
{
    return QStringLiteral("这次输入的联系内容没有保存：要把它记成一条新的联系记录，"
                          "请按“添加”（输入的内容会留在输入框里），再按“保存”。");
}

// The data module owns this list and the console shows it too, so moving its current row or
// reopening it here changes what the console has.
Dataset& ContactPlatform::customers() const
{
    return context_.dataModule1().ADOQuery2();
}

Dataset& ContactPlatform::contacts() const
{
    return context_.dataModule1().ADOQuery3();
}

// A snapshot of what the fields show at this moment, including a phone number typed over and not
// stored. custID is empty until a customer has been opened.
ContactPlatformContext ContactPlatform::contactPlatformContext() const
{
    ContactPlatformContext c;
    c.custID = custID_;
    c.nameshort = Label99->text().trimmed();
    c.contactman = ComboBox39->currentText().trimmed();
    c.tel = Edit180->text().trimmed();
    c.mobile = Label106->text().trimmed();
    c.fax = Label104->text().trimmed();
    c.email = Label111->text().trimmed();
    c.dialMode = ComboBox288->currentText();
    return c;
}

// --- Opening --------------------------------------------------------------------------------------

void ContactPlatform::SpeedButton45Click()
{
    // Opens the current customer of the console's active tab. The steps to the next and previous
    // customer end here as well, so the method has to reset whatever the former customer left in
    // the entry.
    Database* db = context_.database();
    const ConsoleTab tab = console_.activeTab();
    if (!db || tab == ConsoleTab::Reserve || tab == ConsoleTab::Analysis)
        return;
    Dataset& list = customers();
    Dataset& persons = context_.dataModule1().ADOQuery8();
    // The list that is checked is the one the tab chooses from. When it had to be read again, this
    // click ends there, as its rows may no longer be the ones the user chose from.
    if ((tab == ConsoleTab::Persons ? persons : list).readAgainIfFailed())
        return;
    // From the tab 联系人 the customer is the listed person's: with no person listed there is
    // nobody to open, and no statement runs for a missing customer.
    const bool nobody = !list.isOpen() || list.isEmpty()
        || (tab == ConsoleTab::Persons && (!persons.isOpen() || persons.isEmpty()));
    if (nobody) {
        MessageBox::information(&main_, emptyListMessage());
        return;
    }
    try {
        const QString rep = context_.session().currentRep();
        // Opening a customer starts a new record, so the first 保存 inserts one.
        contactRecordPending = 1;
        QString contactman;
        std::optional<PersonPhones> personPhones;
        if (tab == ConsoleTab::Persons) {
            const ContactPerson person = contactPersonAt(persons);
            // Replaces the shared customer list with the one customer of the listed person. From
            // here both ways of opening read the customer from the list's current row.
            const BoundSql one = CustomerConsoleQuery::oneCustomer(person.custID.value_or(0));
            list.open(one.sql, one.params);
            // The person may refer to a customer the query does not find. Leaving here also keeps
            // the lookup of phones below from running without a customer.
            if (list.isEmpty()) {
                MessageBox::information(&main_, emptyListMessage());
                return;
            }
            contactman = person.ctcname;
            personPhones = ContactPersonService(*db).phonesOf(*person.custID, contactman);
        } else {
            contactman = trimmedField(list, list.currentRow(), "keyman");
        }
        const int row = list.currentRow();
        const qint64 id = list.fieldValue(row, QStringLiteral("custID")).toLongLong();
        // Set before openContacts and refreshCustomerRow run further down, as both find their rows
        // by custID_.
        custID_ = id;
        Label182->setText(QString::number(id));
        Label99->setText(trimmedField(list, row, "nameshort"));
        setComboText(ComboBox165, trimmedField(list, row, "followstep"));
        const QDate stored = toDate(list.fieldValue(row, QStringLiteral("backdate")));
        const QString followset = trimmedField(list, row, "followset");

        ContactPlatformService service(*db, rep);
        setComboText(ComboBox39, contactman);
        // From the tab 联系人 the phones are those of the listed person; otherwise they are looked up
        // for the customer's key man.
        showPhones(personPhones ? *personPhones : service.phonesFor(id, contactman));

        const QStringList names = ContactPersonService(*db).personNames(id);
        for (QComboBox* box : {ComboBox39, ComboBox99}) {
            box->clear();
            replaceComboItems(box, names);
        }
        // Written a second time because the loop above has cleared and refilled the box, and the
        // name need not be among its new items.
        setComboText(ComboBox39, contactman);

        openContacts();
        // With no contact records there is no last contact day to bring up to date, so the
        // customer row is left alone.
        if (!contacts().isEmpty())
            refreshCustomerRow({{QStringLiteral("lastdate"), boundDate(service.healLastdate(id))}});

        const QDate today = Clock::today();
        showProposal(CallbackPlanner(*db, rep).propose(id, followset, stored, today,
                                                       PlannerMode::Opening));

        // The panel is shown after the reads above have succeeded. If one of them throws, the
        // error is reported and the panel on screen stays where it was.
        main_.showPanel(main_.modulePanel(platformPanel));
        clearEntry();
        // Set quietly, since DateTimePicker45Change would otherwise write today into the date of
        // the record shown on the detail page.
        setDateQuietly(DateTimePicker45, today);
        PageControl14->setCurrentIndex(HistoryTab);
        Memo3->setFocus();

        main_.marquee().openLine(marqueeLabel, main_.motivationLine(QStringLiteral("custfollow")));
        setComboText(ComboBox288, defaultDialMode(*db, rep));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// Empties the note, the result and the three choice boxes of the entry. The contact person and the
// phones stay, because the next record is usually taken for the same customer.
void ContactPlatform::clearEntry()
{
    Edit20->clear();
    Memo3->clear();
    setComboText(ComboBox40, QString());
    setComboText(ComboBox41, QString());
    setComboText(ComboBox42, QString());
}

// The text field is what the saving handlers read, so it is set directly and the picker merely
// follows. The picker is set quietly because the text is already right.
void ContactPlatform::showProposal(const QDate& date)
{
    Edit12->setText(dateText(date));
    setDateQuietly(DateTimePicker7, date);
}

void ContactPlatform::showPhones(const PersonPhones& phones)
{
    Edit180->setText(phones.tel);
    Label104->setText(phones.fax);
    Label106->setText(phones.mobile);
    Label111->setText(phones.email);
}

void ContactPlatform::openContacts(std::optional<qint64> keep)
{
    Dataset& records = contacts();
    // Shown before the read: a list whose read fails is read again by the next action.
    DBGridEh2->setDataModel(&records);
    // Newest day first, and within one day the highest contactID first. Without an open customer
    // the id 0 is used.
    records.open(QStringLiteral("SELECT * FROM contact WHERE custID = ? "
                                "ORDER BY contactdate DESC, contactID DESC"),
                 {custID_.value_or(0)});
    // Reopening the list loses the selection. A caller that has changed a record passes its id to
    // have it selected again; an id no longer in the list leaves the current row alone.
    if (!keep)
        return;
    const int row = records.rowOf(QStringLiteral("contactID"), *keep);
    if (row >= 0)
        records.setCurrentRow(row);
}

// Brings the loaded customer row in line with what was just written, so the console shows it
// without another query. The keys are column names and the values are what the database now holds.
void ContactPlatform::refreshCustomerRow(const QVariantMap& written)
{
    Dataset& list = customers();
    if (!custID_ || !list.isOpen())
        return;
    // The open customer is the current row unless the list has moved on since.
    const int row = list.rowOf(QStringLiteral("custID"), *custID_);
    if (row < 0)
        return;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        // The loaded query need not contain every column that was written; those it lacks are
        // skipped.
        if (list.hasField(it.key()))
            list.setLoadedValue(row, it.key(), it.value());
    }
}

// --- The record being taken -------------------------------------------------------------------------

ContactPlatform::Note ContactPlatform::typedNote() const
{
    // The three parts that count as a note. The contact person is left out, so choosing another
    // person does not by itself make a new note.
    return {Memo3->toPlainText().trimmed(), Edit20->text().trimmed(), ComboBox42->currentText().trimmed()};
}

bool ContactPlatform::noteTypedSinceRecord() const
{
    const Note typed = typedNote();
    // While a record is pending the next 保存 stores the note anyway, so there is nothing to warn
    // about. After a save of "called", the same text still in the field is not new, "called twice"
    // is, and an emptied entry is not.
    return contactRecordPending == 0 && typed != recorded_ && typed != Note{};
}

// Stores the call-back date and, when a record is pending, the contact record with it. Without a
// pending record the optional stays empty and the service gets the date alone.
void ContactPlatform::SpeedButton55Click()
{
    Database* db = context_.database();
    if (!db || !custID_)
        return;
    try {
        std::optional<NewContactRecord> record;
        if (contactRecordPending == 1) {
            NewContactRecord r;
            r.custID = *custID_;
            r.nameshort = Label99->text();
            r.result = Edit20->text();
            r.contactman = ComboBox39->currentText();
            r.calltime = ComboBox42->currentText();
            r.saywords = Memo3->toPlainText();
            record = r;
        }
        const QVariantMap written =
            ContactPlatformService(*db, context_.session().currentRep())
                .save(*custID_, Edit12->text(), record, Clock::now());
        // Done for both kinds of save, as the call-back date may have changed in either.
        refreshCustomerRow(written);
        if (!record) {
            // Only the call-back date was stored: a note typed since the last record is not
            // dropped without a word, and stays in the entry for 添加.
            if (noteTypedSinceRecord())
                MessageBox::warning(&main_, unsavedNoteMessage());
            return;
        }
        // The entry keeps its text after a save. Remembering it here is what stops
        // noteTypedSinceRecord from taking the same text for a new note.
        recorded_ = typedNote();
        openContacts();
        PageControl14->setCurrentIndex(HistoryTab);
        // From here on 保存 stores just the call-back date, until 添加 or opening a customer makes a
        // record pending again.
        contactRecordPending = 0;
    } catch (const std::exception& e) {
        // Nothing was written; the fields keep what was typed.
        reportError(&main_, e);
    }
}

void ContactPlatform::SpeedButton58Click()
{
    // A note typed since 保存 recorded the last one is the new record's: 保存 alone stores it.
    if (!noteTypedSinceRecord())
        clearEntry();
    contactRecordPending = 1;
    Database* db = context_.database();
    if (!db || !custID_)
        return;
    try {
        // Worked out anew because a save may have changed the contact days and the stored date
        // since opening. After a record taken today, the last contact day is today, so the stored
        // call-back date is shown if there is one.
        showProposal(CallbackPlanner(*db, context_.session().currentRep())
                         .proposeForAdding(*custID_, Clock::today()));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void ContactPlatform::SpeedButton50Click()
{
    Database* db = context_.database();
    if (!db || !custID_)
        return;
    if (!MessageBox::askYesNo(&main_, deleteQuestion(), deleteCaption(), MessageBox::Icon::Warning))
        return;
    try {
        Dataset& records = contacts();
        // Stays empty when no record is selected, and the service is then called without an id.
        // The id is read before openContacts replaces the rows.
        std::optional<qint64> selected;
        if (hasSelectedRecord())
            selected = records.field(QStringLiteral("contactID")).toLongLong();
        const QDate newest =
            ContactPlatformService(*db, context_.session().currentRep()).remove(selected, *custID_);
        refreshCustomerRow({{QStringLiteral("lastdate"), boundDate(newest)}});
        openContacts();
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void ContactPlatform::ComboBox39Change()
{
    Database* db = context_.database();
    if (!db || !custID_)
        return;
    try {
        // The phones follow the name in the box and overwrite the fields, including a number typed
        // there by hand.
        showPhones(ContactPlatformService(*db, context_.session().currentRep())
                       .phonesFor(*custID_, ComboBox39->currentText()));
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void ContactPlatform::ComboBox40Change()
{
    // The whole text is replaced by the result, which also drops the field's undo history.
    Memo3->setPlainText(contentAfterPhrase(Memo3->toPlainText(), ComboBox40->currentText()));
}

void ContactPlatform::SpeedButton53Click()
{
    Edit20->setText(appendResult(Edit20->text(), ComboBox41->currentText()));
}

// --- The customer row --------------------------------------------------------------------------------

void ContactPlatform::ComboBox165Change()
{
    // The follow-up step is stored as soon as it is changed and does not wait for 保存. The list row
    // gets the value the service returns, not the raw text of the box.
    Database* db = context_.database();
    if (!db || !custID_)
        return;
    try {
        const QString step = ContactPlatformService(*db, context_.session().currentRep())
                                 .setFollowStep(*custID_, ComboBox165->currentText());
        refreshCustomerRow({{QStringLiteral("followstep"), step}});
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void ContactPlatform::DateTimePicker7Change()
{
    Edit12->setText(dateText(DateTimePicker7->date()));
}

void ContactPlatform::SpeedButton224Click()
{
    Database* db = context_.database();
    if (!db || !custID_)
        return;
    try {
        // Stores the call-back date by itself, without a contact record. The date comes from the
        // text field, so one typed by hand counts as much as one picked.
        const QDate date = ContactPlatformService(*db, context_.session().currentRep())
                               .setBackdate(*custID_, Edit12->text());
        refreshCustomerRow({{QStringLiteral("backdate"), date}});
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// --- Correcting a record ---------------------------------------------------------------------------

bool ContactPlatform::hasSelectedRecord() const
{
    // The order matters: whether the list is open is checked before its rows are asked about.
    const Dataset& records = contacts();
    return custID_ && records.isOpen() && !records.isEmpty() && records.currentRow() >= 0;
}

void ContactPlatform::fillDetail()
{
    // Nothing is selected in an empty list, and nothing is shown.
    if (!hasSelectedRecord())
        return;
    const Dataset& records = contacts();
    const int row = records.currentRow();
    Edit131->setText(trimmedField(records, row, "result"));
    // The date is shown as text because SpeedButton279Click reads it back from this field when the
    // correction is stored.
    Edit132->setText(dateText(toDate(records.fieldValue(row, QStringLiteral("contactdate")))));
    Edit133->setText(trimmedField(records, row, "add1"));
    setComboText(ComboBox99, trimmedField(records, row, "contactman"));
    setComboText(ComboBox206, trimmedField(records, row, "calltime"));
    Memo7->setPlainText(trimmedField(records, row, "saywords"));
}

void ContactPlatform::PageControl14Change()
{
    if (PageControl14->currentIndex() == DetailTab)
        fillDetail();
}

void ContactPlatform::DBGridEh2DblClick()
{
    // Setting the page that is already current sends no change signal, so the fields are filled
    // directly. In the other case the switch of page leads to PageControl14Change, which fills
    // them.
    if (PageControl14->currentIndex() == DetailTab)
        fillDetail();
    else
        PageControl14->setCurrentIndex(DetailTab);
}

void ContactPlatform::DateTimePicker45Change()
{
    Edit132->setText(dateText(DateTimePicker45->date()));
}

void ContactPlatform::SpeedButton279Click()
{
    Database* db = context_.database();
    if (!db || contacts().currentRow() < 0 || !hasSelectedRecord())
        return;
    try {
        // Taken before the list is reopened, as it names both the record to correct and the one to
        // select afterwards.
        const qint64 contactID = contacts().field(QStringLiteral("contactID")).toLongLong();
        ContactCorrection c;
        c.result = Edit131->text();
        c.contactman = ComboBox99->currentText();
        c.calltime = ComboBox206->currentText();
        c.saywords = Memo7->toPlainText();
        c.contactdate = Edit132->text();
        c.time = Edit133->text();
        const QDate newest =
            ContactPlatformService(*db, context_.session().currentRep()).correct(contactID, c);
        // A correction can move a record to another day, so the last contact day in the customer
        // row is renewed as well.
        refreshCustomerRow({{QStringLiteral("lastdate"), boundDate(newest)}});
        openContacts(contactID);
        PageControl14->setCurrentIndex(HistoryTab);
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

// --- Leaving and stepping ------------------------------------------------------------------------

void ContactPlatform::SpeedButton51Click() { step(PlatformStep::Leave); }
void ContactPlatform::SpeedButton_nextClick() { step(PlatformStep::Next); }
// Goes one row back, not to the first row, whatever its name suggests.
void ContactPlatform::SpeedButton_firstClick() { step(PlatformStep::Previous); }

// Leaving and stepping share this path. With no open customer, or when the rep's setting asks for
// no confirmation, the step is taken at once; if that setting cannot be read, the platform stays
// where it is.
void ContactPlatform::step(PlatformStep where)
{
    Database* db = context_.database();
    if (!db)
        return;
    const QString rep = context_.session().currentRep();
    try {
        if (!custID_ || !ContactPlatformService(*db, rep).confirmsLeaving()) {
            performStep(where);
            return;
        }
    } catch (const std::exception& e) {
        reportError(&main_, e);
        return;
    }
    BackCustContext c{db, rep, *custID_, Edit12->text(), ComboBox165->currentText()};
    Tback_cust confirm(c, int(where), &main_);
    const int result = confirm.exec();
    // Has to come before performStep, which may open another customer and so change custID_, by
    // which the row is found.
    if (result == Tback_cust::Confirmed)
        refreshCustomerRow(confirm.written());
    // A result other than these two means the user stays with the current customer.
    if (result == Tback_cust::Confirmed || result == Tback_cust::Skipped)
        performStep(where);
}

void ContactPlatform::performStep(PlatformStep where)
{
    Dataset& list = customers();
    switch (where) {
    case PlatformStep::Leave:
        main_.showPanel(main_.modulePanel(consolePanel));
        return;
    case PlatformStep::Next:
        // At either end the row stays and the same customer opens again.
        list.setCurrentRow(list.currentRow() + 1);
        break;
    case PlatformStep::Previous:
        list.setCurrentRow(list.currentRow() - 1);
        break;
    }
    // Next and Previous just move the row in the shared list; opening then reads whichever row is
    // current. From row 4, Next moves to row 5 and opens that customer.
    SpeedButton45Click();
}

// --- Other windows -------------------------------------------------------------------------------

void ContactPlatform::openDialog(const char* dialog, int tag)
{
    main_.navigator().openDialog(QLatin1String(dialog), &main_, tag);
}

void ContactPlatform::SpeedButton49Click() { openDialog("Tnewoppty", 3); }
void ContactPlatform::SpeedButton_neworderClick()
{
    // The button is disabled without 生成订单; a click that reaches here all the same opens nothing.
    if (context_.session().hasRight(QStringLiteral("aa25")))
        openDialog("Tneworder", 5);
}
void ContactPlatform::SpeedButton241Click() { openDialog("Tfaxform", 2); }
void ContactPlatform::SpeedButton_productinfoClick() { openDialog("Tproductinfo", 0); }
void ContactPlatform::SpeedButton_saleswordsClick() { openDialog("Tsaleswords", 0); }

void ContactPlatform::SpeedButton44Click()
{
    Database* db = context_.database();
    if (!db || !custID_)
        return;
    try {
        ContactPlatformService service(*db, context_.session().currentRep());
        // Read before and after the dialog to learn whether a reminder was stored, so this relies
        // on openDialog returning after the dialog has closed. Going from no reminder to a first
        // one also counts as a change.
        const std::optional<qint64> before = service.newestReminder(*custID_);
        openDialog("Tmywarn", 1);
        // A stored reminder has set the customer's call-back date; 保存 must not write the
        // proposal over it.
        if (service.newestReminder(*custID_) != before) {
            const QDate stored = service.storedBackdate(*custID_);
            // Without a valid stored date the proposal on screen is kept.
            if (stored.isValid()) {
                showProposal(stored);
                refreshCustomerRow({{QStringLiteral("backdate"), stored}});
            }
        }
    } catch (const std::exception& e) {
        reportError(&main_, e);
    }
}

void ContactPlatform::SpeedButton54Click()
{
    // Checks the hidden id label, which is filled when a customer is opened.
    if (Label182->text().trimmed().isEmpty()) {
        MessageBox::information(&main_, noCustomerMessage());
        return;
    }
    openDialog("Tcustinfo", 1);
}

void ContactPlatform::SpeedButton240Click()
{
    Shell::openUrl(Shell::mailtoWithEmptyFields(Label111->text()));
}

// --- Installation ----------------------------------------------------------------------------------

ContactPlatform* installContactPlatform(Tmain& main, CustomerConsole& console, AppContext& context)
{
    // The module host is the parent and so owns the platform. The two callbacks below keep the
    // bare pointer, so they must not be called after the host has destroyed it.
    auto* platform = new ContactPlatform(main, console, context, main.moduleHost(platformPanel));
    main.mountModule(platformPanel, platform);
    // Gives the console a way to open the platform on its current customer without depending on
    // this class.
    console.setContactPlatformOpener([platform] { platform->SpeedButton45Click(); });
    main.setContactPlatformSource([platform] { return platform->contactPlatformContext(); });
    // 跟踪平台 needs aa4 (the double clicks open the platform without it), 生成订单 aa25.
    addRightBindings({{QStringLiteral("aa4"), QStringLiteral("SpeedButton45"), Governs::Enabled},
                      {QStringLiteral("aa25"), QStringLiteral("SpeedButton_neworder"),
                       Governs::Enabled}});
    return platform;
}

// --- Dialling ------------------------------------------------------------------------------------

void ContactPlatform::SpeedButton343Click()
{
    // Dials the number as it stands in the field, so one typed by hand is dialled too. No customer
    // has to be open.
    dialNumber(Edit180->text(), ComboBox288->currentText(), &main_,
               {context_.database(), context_.session().currentRep()});
}

void ContactPlatform::SpeedButton358Click()
{
    dialNumber(Label106->text(), ComboBox288->currentText(), &main_,
               {context_.database(), context_.session().currentRep()});
}

} // namespace orb
