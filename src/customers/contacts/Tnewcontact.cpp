/*
 * Runs the window in which a user finds a customer, notes a call and saves it as a contact record.
 * A search or a change of the full name puts the customer's id, short name and numbers into the
 * controls, and the save reads them from there; hidden labels serve as the window's state.
 * SpeedButton1 and SpeedButton58 are enabled in turn: a successful save disables saving until the
 * other button clears the entry for the next record. Dialling and adding a new customer are handed
 * to other windows.
 */
#include "customers/contacts/Tnewcontact.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "customers/contacts/ContactForms.h"
#include "customers/contacts/ContactPersonService.h"
#include "customers/contacts/ContactRules.h"
#include "customers/contacts/ContactService.h"
#include "customers/entry/Tnewcustomer.h"
#include "customers/telephony/DialMode.h"
#include "customers/telephony/TfrmTAPICall.h"
#include "platform/Clock.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orb {

// --- Opener -----------------------------------------------------------------------------------

ContactEntryContext contactEntryContext(AppContext& context)
{
    // The pointers are borrowed, so the AppContext must outlive the window. The representative is
    // copied, so a later change in the session does not reach a window already open.
    ContactEntryContext c;
    c.db = context.database();
    c.currentRep = context.session().currentRep();
    c.dataModule = &context.dataModule1();
    return c;
}

int openNewContact(QWidget* parent, AppContext& context)
{
    return openPreparedDialog<Tnewcontact>(parent, contactEntryContext(context),
                                           NewContactMode::Toolbar);
}

// --- Window -----------------------------------------------------------------------------------

QString Tnewcontact::caption() { return MessageBox::defaultCaption(); }
QString Tnewcontact::searchingCaption() { return caption() + QStringLiteral("----正在查找客户......"); }

void Tnewcontact::FormShow()
{
    try {
        Database& db = *context_.db;
        loadEntryLists(db, context_.currentRep, ComboBox40, ComboBox41);
        setComboText(ComboBox288, defaultDialMode(db, context_.currentRep));
    } catch (const std::exception& e) {
        // After the report the method goes on, so the window is reset and usable even if the lists
        // failed to load.
        reportError(this, e);
    }
    if (mode_ == NewContactMode::Toolbar) {
        clearEntry();
        Edit1->clear();
        setComboText(ComboBox1, QString());
        Label182->clear();
        Label99->clear();
        Label438->setText(QStringLiteral("0"));
    }
    // The ready state: saving possible, next record not yet. SpeedButton58Click restores the same
    // state.
    SpeedButton1->setEnabled(true);
    SpeedButton58->setEnabled(false);
    Memo3->setFocus();
}

// Label182 is the one place the chosen customer's id is kept; saving and the person look-up both
// read it through here.
std::optional<qint64> Tnewcontact::customerId() const
{
    return idOrNone(Label182->text());
}

// The key man is preset as contact together with the numbers from the customer's own data.
// Choosing another person replaces these numbers in ComboBox39Change.
void Tnewcontact::showCustomer(const FoundCustomer& customer)
{
    Label182->setText(QString::number(customer.custID));
    Label99->setText(customer.nameshort);
    setComboText(ComboBox39, customer.keyman);
    Edit180->setText(customer.tel);
    Label104->setText(customer.fax);
    Label106->setText(customer.mobile);
    Label111->setText(customer.email);
}

// hiddenId tells the two empty cases apart: "0" after a search without a hit, an empty text when a
// full name matches nobody.
void Tnewcontact::clearCustomer(const QString& hiddenId)
{
    Label182->setText(hiddenId);
    Label99->clear();
    // Removes the list items too, since they are persons of the customer being cleared.
    ComboBox39->clear();
    setComboText(ComboBox39, QString());
    Edit180->clear();
    Label104->clear();
    Label106->clear();
    Label111->clear();
}

// Blanks the combo boxes' text but keeps their items, so the phrases and results loaded by
// FormShow serve the next record. The search field, the full name and the hidden ids are left to
// the callers.
void Tnewcontact::clearEntry()
{
    setComboText(ComboBox39, QString());
    setComboText(ComboBox40, QString());
    setComboText(ComboBox41, QString());
    setComboText(ComboBox42, QString());
    Edit20->clear();
    Memo3->clear();
    Edit180->clear();
    Label106->clear();
    Label104->clear();
    Label111->clear();
}

void Tnewcontact::fillPersons(qint64 custID)
{
    replaceComboItems(ComboBox39, ContactPersonService(*context_.db).personNames(custID));
}

void Tnewcontact::SpeedButton4Click()
{
    // Lives until the handler returns, so it covers the early returns as well as the look-up.
    const BusyCaption busy(this, searchingCaption());
    const QString part = Edit1->text().trimmed();
    // A search for nothing but blanks is trimmed to an empty text and leaves the current customer
    // in place.
    if (part.isEmpty())
        return;
    try {
        const QList<FoundCustomer> found =
            CustomerLookup(*context_.db, context_.currentRep).findByNamePart(part);
        if (found.isEmpty()) {
            clearCustomer(QStringLiteral("0"));
            ComboBox1->clear();
            setComboText(ComboBox1, QString());
            return;
        }
        QStringList names;
        for (const FoundCustomer& c : found)
            names.append(c.namefull);
        ComboBox1->clear();
        replaceComboItems(ComboBox1, names);
        // With three hits the box lists three names and the first is shown with its persons;
        // picking another goes through ComboBox1Change, which looks it up by full name.
        setComboText(ComboBox1, found.first().namefull);
        showCustomer(found.first());
        fillPersons(found.first().custID);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewcontact::ComboBox1Change()
{
    try {
        const std::optional<FoundCustomer> found =
            CustomerLookup(*context_.db, context_.currentRep).byFullName(ComboBox1->currentText());
        if (!found) {
            // No customer, no id: the person list stays empty rather than asking for nobody's.
            clearCustomer(QString());
            return;
        }
        showCustomer(*found);
        fillPersons(found->custID);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewcontact::ComboBox39Change()
{
    try {
        // Without a customer id this stays empty, and the assignments below then clear the
        // previous person's numbers.
        PersonPhones phones;
        if (const std::optional<qint64> custID = customerId())
            phones = ContactPersonService(*context_.db).phonesOf(*custID, ComboBox39->currentText());
        Edit180->setText(phones.tel);
        Label104->setText(phones.fax);
        Label106->setText(phones.mobile);
        Label111->setText(phones.email);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewcontact::ComboBox40Change()
{
    // The whole memo is replaced, so contentAfterPhrase has to return the existing text along with
    // the phrase. setPlainText also resets the undo history.
    Memo3->setPlainText(contentAfterPhrase(Memo3->toPlainText(), ComboBox40->currentText()));
}

void Tnewcontact::SpeedButton53Click()
{
    Edit20->setText(appendResult(Edit20->text(), ComboBox41->currentText()));
}

void Tnewcontact::SpeedButton1Click()
{
    try {
        // Comes first so that a refusal, thrown as an exception, stops the save before a record is
        // built.
        ContactService::checkCustomerNamed(ComboBox1->currentText());
        NewContactRecord record;
        record.custID = customerId().value_or(0);
        record.optyID = idOrNone(Label438->text());
        record.nameshort = Label99->text();
        record.contactman = ComboBox39->currentText();
        record.saywords = Memo3->toPlainText();
        record.result = Edit20->text();
        record.calltime = ComboBox42->currentText();
        // The time passed is that of saving, not that of opening the window.
        ContactService(*context_.db, context_.currentRep).insert(record, Clock::now());
        // Reached only if insert did not throw: a second click cannot store the same call twice,
        // while a failed save can be tried again.
        SpeedButton1->setEnabled(false);
        SpeedButton58->setEnabled(true);
    } catch (const std::exception& e) {
        // Nothing was written; the window keeps what was typed.
        reportError(this, e);
    }
}

void Tnewcontact::SpeedButton58Click()
{
    SpeedButton1->setEnabled(true);
    SpeedButton58->setEnabled(false);
    Edit1->clear();
    setComboText(ComboBox1, QString());
    clearEntry();
    Label182->clear();
    Label438->clear();
}

void Tnewcontact::SpeedButton3Click()
{
    NewCustomerContext c;
    c.db = context_.db;
    c.currentRep = context_.currentRep;
    c.dataModule = context_.dataModule;
    // The callback captures this window, so it must not be called after the window is gone. It
    // replaces the list of names; the customer id changes only through a search or a choice.
    c.refillCustomerNames = [this](const QStringList& names) {
        replaceComboItems(ComboBox1, names);
    };
    openNewCustomer(this, c, NewCustomerMode::Contact);
}

void Tnewcontact::SpeedButton55Click()
{
    close();
}

// The dial window opened here belongs to this window and closes with it.
void Tnewcontact::SpeedButton224Click()
{
    // Dials what the field holds now, including a number typed over the stored one; the mobile
    // number below comes from a label and cannot be edited.
    dialNumber(Edit180->text(), ComboBox288->currentText(), this,
               {context_.db, context_.currentRep});
}

void Tnewcontact::SpeedButton5Click()
{
    dialNumber(Label106->text(), ComboBox288->currentText(), this,
               {context_.db, context_.currentRep});
}

} // namespace orb
