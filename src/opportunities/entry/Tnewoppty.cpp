/*
 * Runs the dialog in which a user finds a customer, or gets one from the opening platform, enters
 * an opportunity and saves it. The widgets hold the state: the customer id lies as text in the
 * hidden Label12, which saving reads back through customerId(). opportunityAddMode decides whether
 * a save inserts or rewrites. Product lines are staged apart from the fields and handed over by
 * commitStaged(), on 添加 and on closing. FormShow and 添加 both start staging first and then run
 * resetByMode() to fill or empty the form.
 */
#include "opportunities/entry/Tnewoppty.h"

#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "customers/contacts/ContactPersonService.h"
#include "customers/entry/Tnewcustomer.h"
#include "platform/ui/BusyCaption.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace orb {

// --- Opener -------------------------------------------------------------------------------------

void openNewOppty(Tmain& main, AppContext& context, QWidget* owner, int tag,
                  const std::function<void()>& afterInsert,
                  const std::function<void()>& platformListMoved)
{
    // Everything below works through the database, from the lists to the save, so no dialog is
    // built without one.
    if (!context.database())
        return;
    // Stays empty for tags other than 3, and resetByMode() then falls back to a default context.
    // The lambda asks the main window on each call, so 添加 picks up the customer the platform shows
    // at that moment.
    std::function<NewOpportunityContext()> platform;
    if (tag == int(NewOpportunityMode::ContactPlatform)) {
        platform = [&main] {
            const ContactPlatformContext p = main.contactPlatformContext();
            return NewOpportunityContext{p.custID, p.contactman, p.tel, p.fax, p.mobile, p.email};
        };
    }
    Tnewoppty dialog(opportunityEntryContext(context), static_cast<NewOpportunityMode>(tag),
                     platform, owner ? owner : &main);
    // Both callbacks are optional. Calling an empty std::function throws, so they are connected
    // only when set.
    if (afterInsert)
        QObject::connect(&dialog, &Tnewoppty::opportunityInserted, &dialog,
                         [afterInsert](qint64) { afterInsert(); });
    if (platformListMoved)
        QObject::connect(&dialog, &Tnewoppty::platformSaveStale, &dialog, platformListMoved);
    // Blocks until the dialog closes, which keeps the stack-allocated dialog and the captured
    // reference to main valid for every callback.
    dialog.exec();
}

// --- Window -------------------------------------------------------------------------------------

QString Tnewoppty::caption() { return MessageBox::defaultCaption(); }
QString Tnewoppty::searchingCaption()
{
    return caption() + QStringLiteral("----正在查找客户......");
}

Tnewoppty::Tnewoppty(const OpportunityEntryContext& context, NewOpportunityMode mode,
                     std::function<NewOpportunityContext()> platform, QWidget* parent)
    : OpportunityEntryForm(QStringLiteral("newoppty"), caption(), context,
                           LineEditorWindow::Tnewoppty, true, parent)
    , mode_(mode)
    , platform_(std::move(platform))
{
    // The controls are null pointers until buildForm() has run, so the connections must come
    // second.
    buildForm();
    connectHandlers();
}

Tnewoppty::~Tnewoppty() = default;

void Tnewoppty::connectHandlers()
{
    // The look-ups follow the user's edits only: the dialog's own fills must not run them.
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, &Tnewoppty::ComboBox1Change);
    // activated fires when the user picks an entry, even the one already current, and not when
    // code changes the index.
    connect(ComboBox1, &QComboBox::activated, this, &Tnewoppty::ComboBox1Change);
    connect(ComboBox45->lineEdit(), &QLineEdit::textEdited, this, &Tnewoppty::ComboBox45Change);
    connect(ComboBox45, &QComboBox::activated, this, &Tnewoppty::ComboBox45Change);
    connect(ComboBox18, &QComboBox::activated, this, &Tnewoppty::ComboBox18Change);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tnewoppty::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &Tnewoppty::SpeedButton3Click);
    connect(SpeedButton67, &QPushButton::clicked, this, &Tnewoppty::SpeedButton67Click);
    connect(SpeedButton70, &QPushButton::clicked, this, &Tnewoppty::SpeedButton70Click);
    connect(SpeedButton65, &QPushButton::clicked, this, &Tnewoppty::SpeedButton65Click);
}

void Tnewoppty::FormShow()
{
    opportunityAddMode = 1;
    setComboText(ComboBox19, QString());
    try {
        // Staging starts before the lists and the reset. An exception in any step skips the ones
        // after it and is reported, while the dialog stays open.
        startStaging();
        loadLists();
        replaceComboItems(ComboBox3, loadRegionList(db()));
        resetByMode(true);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Label12 is the only store of the chosen customer's id. An empty text fails the conversion and
// "0" is rejected, so both mean no customer; "42" gives 42.
std::optional<qint64> Tnewoppty::customerId() const
{
    bool ok = false;
    const qint64 id = Label12->text().trimmed().toLongLong(&ok);
    if (!ok || id == 0)
        return std::nullopt;
    return id;
}

void Tnewoppty::resetByMode(bool opening)
{
    const bool fromPlatform = mode_ == NewOpportunityMode::OpportunityPlatform
                              || mode_ == NewOpportunityMode::ContactPlatform;
    // The flag is true only for 添加 in modes 1 and 4. It is false on every opening and in modes 2
    // and 3.
    presetFields(!fromPlatform && !opening);
    Edit2->clear();
    setComboText(ComboBox4, QString());
    // Modes 1 and 4 start with no customer and end here. Their seller is chosen later, when
    // takeCustomer() runs.
    if (!fromPlatform) {
        clearCustomer(QString());
        setComboText(ComboBox1, QString());
        if (opening)
            Edit2->setFocus();
        return;
    }

    const NewOpportunityContext platform = platform_ ? platform_() : NewOpportunityContext{};
    // Must come before the fills below, because clearCustomer() also empties the region, contact
    // and phone fields. The id is kept even if the look-up that follows finds no record.
    clearCustomer(platform.custID ? QString::number(*platform.custID) : QString());
    setComboText(ComboBox1, QString());
    if (platform.custID) {
        // The record supplies only the names and the region. Contact person and numbers come from
        // the platform's own context, so they match what it showed rather than the customer's key
        // contact.
        if (const std::optional<FoundCustomer> c = entry().customerById(*platform.custID)) {
            Label13->setText(c->nameshort);
            setComboText(ComboBox1, c->namefull);
            setComboText(ComboBox3, c->city);
        }
    }
    setComboText(ComboBox45, platform.contactman);
    Label2->setText(platform.tel);
    Label7->setText(platform.fax);
    Label8->setText(platform.mobile);
    Label9->setText(platform.email);
    if (opening)
        Memo4->setFocus();
    // Last, because the choice reads the region set from the customer record above.
    chooseSeller();
}

// Leaves ComboBox1 alone, so callers set its text themselves. ComboBox45 loses its entries as well
// as its text since they belong to one customer, while ComboBox3 keeps the region list loaded in
// FormShow.
void Tnewoppty::clearCustomer(const QString& hiddenId)
{
    Label12->setText(hiddenId);
    Label13->clear();
    setComboText(ComboBox3, QString());
    ComboBox45->clear();
    setComboText(ComboBox45, QString());
    Label2->clear();
    Label7->clear();
    Label8->clear();
    Label9->clear();
}

void Tnewoppty::takeCustomer(const FoundCustomer& customer)
{
    Label12->setText(QString::number(customer.custID));
    Label13->setText(customer.nameshort);
    setComboText(ComboBox1, customer.namefull);
    setComboText(ComboBox3, customer.city);
    // The contact list is refilled before the key contact is set, so the refill cannot displace
    // that text. chooseSeller() likewise has to follow the region.
    replaceComboItems(ComboBox45, entry().contactNames(customer.custID));
    setComboText(ComboBox45, customer.keyman);
    Label2->setText(customer.tel);
    Label7->setText(customer.fax);
    Label8->setText(customer.mobile);
    Label9->setText(customer.email);
    chooseSeller();
}

void Tnewoppty::chooseSeller()
{
    setComboText(ComboBox4, entry().chooseSeller(ComboBox3->currentText()));
}

void Tnewoppty::ComboBox1Change()
{
    try {
        const std::optional<FoundCustomer> found =
            entry().lookup().byFullName(ComboBox1->currentText());
        if (!found) {
            clearCustomer(QString());
            setComboText(ComboBox1, QString());
            return;
        }
        takeCustomer(*found);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewoppty::ComboBox45Change()
{
    try {
        // Without a customer there is nobody's contact person to look up.
        PersonPhones phones;
        // With no customer the phones keep their default values, which then overwrite the previous
        // contact's numbers in the four labels.
        if (const std::optional<qint64> custID = customerId())
            phones = ContactPersonService(db()).phonesOf(*custID, ComboBox45->currentText());
        Label2->setText(phones.tel);
        Label7->setText(phones.fax);
        Label8->setText(phones.mobile);
        Label9->setText(phones.email);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewoppty::ComboBox18Change()
{
    // Replaces the whole text, so only the last chosen product stays; Tnewoppty1 appends instead.
    Memo5->setPlainText(ComboBox18->currentText().trimmed());
}

void Tnewoppty::SpeedButton1Click()
{
    // A named local, so it lives until the handler returns and spans both the search and the fill.
    const BusyCaption busy(this, searchingCaption());
    const QString part = Edit2->text().trimmed();
    // A blank search term leaves the current customer untouched.
    if (part.isEmpty())
        return;
    try {
        const QList<FoundCustomer> found = searchCustomerNames(entry().lookup(), part, ComboBox1);
        if (found.isEmpty()) {
            // customerId() reads this "0" as no customer, just like the empty text used elsewhere.
            clearCustomer(QStringLiteral("0"));
            setComboText(ComboBox1, QString());
            return;
        }
        takeCustomer(found.first());
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewoppty::SpeedButton3Click()
{
    openEntryNewCustomer(this, context_.db, rep(), context_.dataModule,
                         int(NewCustomerMode::Opportunity), ComboBox1);
}

void Tnewoppty::SpeedButton67Click()
{
    try {
        NewOpportunityInput input = fieldInput();
        // With no customer chosen, save() receives 0 as the id.
        input.custID = customerId().value_or(0);
        input.namefull = ComboBox1->currentText();
        input.nameshort = Label13->text();
        input.city = ComboBox3->currentText();
        input.contactman = ComboBox45->currentText();
        // Kept in a local because opportunityAddMode changes further down. An id of 0 asks save()
        // for an insert: if that returns 57, the next click passes 57 and rewrites the same
        // opportunity.
        const bool inserting = opportunityAddMode == 1;
        const qint64 optyID = entry().save(input, inserting ? 0 : savedId());
        if (inserting) {
            // Only a committed insert names the opportunity the staged lines go to.
            showSavedId(optyID);
            // Switched before the list is reopened, so an error there cannot make the next 保存
            // insert the opportunity a second time.
            opportunityAddMode = 0;
            openSellerOpportunities(context_.dataModule->ADOQuery4(), rep());
            emit opportunityInserted(optyID);
        }
        MessageBox::information(this, NewOpportunityEntry::savedMessage());
    } catch (const std::exception& e) {
        // Rolled back; every field keeps what the user entered.
        reportError(this, e);
    }
}

void Tnewoppty::SpeedButton70Click()
{
    try {
        // Must succeed before anything is reset: startStaging() below begins the next
        // opportunity's lines, so a failure returns with the form unchanged.
        commitStaged();
    } catch (const std::exception& e) {
        // The lines stay staged for another try.
        reportError(this, e);
        return;
    }
    try {
        startStaging();
        // Set only after staging has restarted. If that throws, 保存 stays in its former mode.
        opportunityAddMode = 1;
        resetByMode(false);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewoppty::SpeedButton65Click()
{
    // QDialog turns a close into reject() and so into done(), where the staged lines are
    // committed.
    close();
}

void Tnewoppty::done(int result)
{
    // The flag is set before any other work, so a repeated call, even while an error box is open,
    // neither signals nor commits again. A failed commit is reported and the dialog still closes.
    if (!closed_) {
        closed_ = true;
        if (mode_ == NewOpportunityMode::Toolbar)
            emit platformSaveStale();
        try {
            commitStaged();
        } catch (const std::exception& e) {
            reportError(this, e);
        }
    }
    OpportunityEntryForm::done(result);
}

} // namespace orb
