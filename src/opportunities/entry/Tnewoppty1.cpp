/*
 * Runs the dialog that creates one opportunity for a customer fixed by its opener, given either as
 * a CustomerBlock or as the id of a raw-data record. Both public constructors go through a private
 * one that builds the form, and mode_ then selects the branch in FormShow and in the save. A
 * successful save shows the new id and disables the button, but leaves the dialog open. Product
 * lines staged since FormShow are committed in done().
 */
#include "opportunities/entry/Tnewoppty1.h"

#include "core/data/TDataModule1.h"
#include "customers/detail/CustomerDetail.h"
#include "platform/NumberText.h"
#include "platform/UserRefusal.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberInput.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orb {

int openNewOppty1(QWidget* parent, const OpportunityEntryContext& context,
                  const CustomerBlock& customer)
{
    // Without a database the caller gets the same result as from a cancelled dialog.
    if (!context.db)
        return QDialog::Rejected;
    Tnewoppty1 dialog(context, customer, parent);
    return dialog.exec();
}

int openNewOppty1(QWidget* parent, const OpportunityEntryContext& context, qint64 matlID)
{
    if (!context.db)
        return QDialog::Rejected;
    Tnewoppty1 dialog(context, matlID, parent);
    return dialog.exec();
}

// No window title; Enter and focus keep their plain behaviour here.
Tnewoppty1::Tnewoppty1(const OpportunityEntryContext& context, NewOpportunity1Mode mode,
                       QWidget* parent)
    : OpportunityEntryForm(QStringLiteral("newoppty1"), QString(), context,
                           LineEditorWindow::Tnewoppty1, false, parent)
    , mode_(mode)
{
    // Creates the controls that the two connections below need.
    buildForm();
    connect(ComboBox18, &QComboBox::activated, this, &Tnewoppty1::ComboBox18Change);
    connect(SpeedButton67, &QPushButton::clicked, this, &Tnewoppty1::SpeedButton67Click);
}

Tnewoppty1::Tnewoppty1(const OpportunityEntryContext& context, const CustomerBlock& customer,
                       QWidget* parent)
    : Tnewoppty1(context, NewOpportunity1Mode::Customer, parent)
{
    // A delegating constructor cannot initialise members in its list, so the customer is assigned
    // here. That is early enough, as FormShow is the first to read it.
    customer_ = customer;
}

Tnewoppty1::Tnewoppty1(const OpportunityEntryContext& context, qint64 matlID, QWidget* parent)
    : Tnewoppty1(context, NewOpportunity1Mode::RawData, parent)
{
    matlID_ = matlID;
}

Tnewoppty1::~Tnewoppty1() = default;

void Tnewoppty1::buildForm()
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(10, 8, 10, 8);

    auto* top = new QHBoxLayout;
    Label1 = headingLabel(QStringLiteral("Label1"), heading(), this);
    top->addWidget(Label1);
    top->addStretch(1);
    SpeedButton67 = entryButton("SpeedButton67", QStringLiteral("保存"), this, top);
    page->addLayout(top);

    auto* customer = new QGroupBox(QStringLiteral("客户信息"), this);
    auto* grid = new QGridLayout(customer);
    Edit2 = namedLineEdit(QStringLiteral("Edit2"), customer);
    Edit2->setReadOnly(true);
    // Editable so that the box can show a text that is not among its entries, disabled so that the
    // user cannot change it. FormShow fills both boxes, and the save reads them back.
    auto fixedBox = [customer](const char* name) {
        auto* box = new QComboBox(customer);
        box->setObjectName(QLatin1String(name));
        box->setEditable(true);
        box->setEnabled(false);
        return box;
    };
    ComboBox1 = fixedBox("ComboBox1");
    ComboBox3 = fixedBox("ComboBox3");
    ComboBox45 = new QComboBox(customer);
    ComboBox45->setObjectName(QStringLiteral("ComboBox45"));
    ComboBox45->setEditable(true);
    // Pressing Enter on a typed name does not add it to the list; the save takes the current text
    // either way.
    ComboBox45->setInsertPolicy(QComboBox::NoInsert);
    Label12 = new QLabel(customer);
    Label12->setObjectName(QStringLiteral("Label12"));
    // Holds the customer id without being seen; a hidden widget takes no room in the grid.
    Label12->hide();
    grid->addWidget(captionLabel(QStringLiteral("客户："), customer), 0, 0);
    grid->addWidget(Edit2, 0, 1, 1, 3);
    grid->addWidget(captionLabel(QStringLiteral("联系人："), customer), 0, 4);
    grid->addWidget(ComboBox45, 0, 5);
    grid->addWidget(captionLabel(QStringLiteral("行业："), customer), 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    grid->addWidget(captionLabel(QStringLiteral("地区："), customer), 1, 2);
    grid->addWidget(ComboBox3, 1, 3);
    grid->addWidget(Label12, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 1);
    page->addWidget(customer);

    auto* opportunity = new QGroupBox(QStringLiteral("商机信息"), this);
    auto* box = new QVBoxLayout(opportunity);
    box->addWidget(buildOpportunityFields());
    page->addWidget(opportunity, 1);
    resize(scaledWindowSize({780, 660}, this));
}

void Tnewoppty1::FormShow()
{
    // Undoes the disabling done by a successful save.
    SpeedButton67->setEnabled(true);
    setComboText(ComboBox19, QString());
    presetFields(true);
    try {
        // The customer block.
        QString keyman;
        if (mode_ == NewOpportunity1Mode::Customer) {
            // A short name of blanks counts as missing, so "  " shows the full name instead.
            Edit2->setText(customer_.nameshort.trimmed().isEmpty() ? customer_.namefull
                                                                   : customer_.nameshort);
            setComboText(ComboBox1, customer_.trade);
            setComboText(ComboBox3, customer_.region);
            keyman = customer_.keyman;
            Label12->setText(QString::number(customer_.custID));
        } else {
            // A record that is not found becomes an empty one, which leaves the customer fields
            // blank instead of failing.
            const RawDataCustomer record = entry().rawDataCustomer(matlID_).value_or(RawDataCustomer{});
            Edit2->setText(record.namefull);
            setComboText(ComboBox1, record.calling);
            setComboText(ComboBox3, record.city);
            keyman = record.keyman;
            // The raw-data path has no customer id to show at this point, so the label gets 0.
            Label12->setText(QStringLiteral("0"));
        }
        startStaging();
        // Only an existing customer has contact names to offer; a raw-data record gets a single
        // blank entry. The key contact is set after the refill so that it stays the visible text.
        replaceComboItems(ComboBox45, mode_ == NewOpportunity1Mode::Customer
                                          ? entry().contactNames(customer_.custID)
                                          : QStringList{QString()});
        setComboText(ComboBox45, keyman);
        loadLists();
        // The current rep is the default seller. For an existing customer the choice by region
        // replaces it, and if that look-up throws, the rep remains. ComboBox3 must already hold
        // the region.
        setComboText(ComboBox4, rep());
        if (mode_ == NewOpportunity1Mode::Customer)
            setComboText(ComboBox4, entry().chooseSeller(ComboBox3->currentText()));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tnewoppty1::ComboBox18Change()
{
    // Passes the present text along with the choice, so several products can be collected;
    // Tnewoppty replaces the text instead.
    Memo5->setPlainText(appendChoice(Memo5->toPlainText(), ComboBox18->currentText(), false));
}

void Tnewoppty1::SpeedButton67Click()
{
    try {
        // The amount takes any text here: a wrong one is refused before anything is written.
        if (!Edit1->text().trimmed().isEmpty() && !numberFromText(Edit1->text()))
            throw UserRefusal(numberInputRefusedMessage());
        // Reached only with a blank amount or one that parses as a number. Contact, region and
        // trade are then added from the controls, as fieldInput() covers the opportunity's own
        // fields.
        NewOpportunityInput input = fieldInput();
        input.contactman = ComboBox45->currentText();
        input.city = ComboBox3->currentText();
        input.calling = ComboBox1->currentText();
        qint64 optyID = 0;
        // An existing customer is identified by the block from the opener, not by the displayed
        // text, since Edit2 may show only the short name. A raw-data record is identified by
        // matlID_ alone.
        if (mode_ == NewOpportunity1Mode::Customer) {
            input.custID = customer_.custID;
            input.namefull = customer_.namefull;
            input.nameshort = customer_.nameshort;
            optyID = entry().createForCustomer(input);
        } else {
            optyID = entry().createFromRawData(matlID_, input);
        }
        // Saved: the staged lines go to this opportunity on closing, whatever follows.
        showSavedId(optyID);
        // Comes after the insert, so a refused save can be corrected and retried, and before the
        // list reload, so an error there cannot lead to a second insert.
        SpeedButton67->setEnabled(false);
        if (mode_ == NewOpportunity1Mode::Customer) {
            // The detail window's list shows the new opportunity.
            loadDetailPage(context_.dataModule->ADOQuery26(), DetailPage::Opportunities,
                           customer_.custID);
        }
        MessageBox::information(this, NewOpportunityEntry::addedMessage());
    } catch (const std::exception& e) {
        // Nothing was written; the fields keep what was entered.
        reportError(this, e);
    }
}

void Tnewoppty1::done(int result)
{
    // Guards against a second call committing the staged lines again. An error is reported and the
    // dialog closes all the same.
    if (!closed_) {
        closed_ = true;
        try {
            commitStaged();
        } catch (const std::exception& e) {
            reportError(this, e);
        }
    }
    OpportunityEntryForm::done(result);
}

} // namespace orb
