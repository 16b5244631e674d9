/*
 * Shows one stored contact record and writes the edited fields back to it through ContactService.
 * FormShow loads the record by the id in the context, and SpeedButton279Click collects the
 * controls into a ContactCorrection for the same id. Saving does not close the dialog, so the user
 * can correct and save repeatedly, with the opener's callback run after each save. No branch here
 * tests the mode, which is just reported by Tag().
 */
#include "customers/contacts/Tcontactform.h"

#include "customers/contacts/ContactForms.h"
#include "customers/contacts/ContactService.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FontScale.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orb {

int openContactForm(QWidget* parent, const ContactFormContext& context, ContactFormMode mode)
{
    return openPreparedDialog<Tcontactform>(parent, context, mode);
}

QString Tcontactform::caption() { return QStringLiteral("具体联系内容"); }

Tcontactform::Tcontactform(const ContactFormContext& context, ContactFormMode mode,
                           QWidget* parent)
    : PreparedDialog(QStringLiteral("contactform"), caption(), parent)
    , context_(context)
    , mode_(mode)
{
    buildForm();
}

Tcontactform::~Tcontactform() = default;

void Tcontactform::buildForm()
{
    ContactFormBuilder make(this);
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Counts the grid rows: the last widget of a line advances it with row++, the earlier ones use
    // it unchanged. The customer is thus in row 0, the memo in row 2 below its caption, and date
    // and time share row 3. A new widget within a line must go before the one that increments.
    int row = 0;
    grid->addWidget(make.caption("客户："), row, 0);
    grid->addWidget(make.field(Label1, "Label1"), row++, 1, 1, 3);
    grid->addWidget(make.caption("内容："), row++, 0);
    grid->addWidget(make.memo(Memo7, "Memo7"), row++, 0, 1, 4);

    grid->addWidget(make.caption("联系日期："), row, 0);
    auto* date = new QHBoxLayout;
    date->addWidget(make.edit(Edit132, "Edit132"), 1);
    DateTimePicker1 = new DateButton(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    date->addWidget(DateTimePicker1);
    grid->addLayout(date, row, 1);
    grid->addWidget(make.caption("时间："), row, 2);
    grid->addWidget(make.edit(Edit133, "Edit133"), row++, 3);

    grid->addWidget(make.caption("联系人："), row, 0);
    grid->addWidget(make.edit(Edit134, "Edit134"), row, 1);
    grid->addWidget(make.caption("通话时长："), row, 2);
    auto* minutes = new QHBoxLayout;
    minutes->addWidget(make.callLengths(ComboBox206, "ComboBox206"), 1);
    minutes->addWidget(make.caption("分钟"));
    grid->addLayout(minutes, row++, 3);

    grid->addWidget(make.caption("联系结果："), row, 0);
    grid->addWidget(make.edit(Edit131, "Edit131"), row, 1);
    grid->addWidget(make.caption("销售代表："), row, 2);
    grid->addWidget(make.edit(Edit135, "Edit135"), row++, 3);
    // The representative is shown for information; the save handler does not read this field back.
    Edit135->setReadOnly(true);
    // The stretch factor gives extra window height to the grid rather than to the button row.
    root->addLayout(grid, 1);

    root->addLayout(make.buttonRow(SpeedButton279, "SpeedButton279", "保存<<"));
    resize(scaledWindowSize({500, 380}, this));

    connect(SpeedButton279, &QPushButton::clicked, this, &Tcontactform::SpeedButton279Click);
    connect(DateTimePicker1, &DateButton::datePicked, this, &Tcontactform::DateTimePicker1Change);
}

void Tcontactform::FormShow()
{
    // The customer name comes from the opener, not from the record, so it is shown even when
    // loading fails.
    Label1->setText(context_.customer.trimmed());
    try {
        const std::optional<ContactRecord> r =
            ContactService(*context_.db, context_.currentRep).record(context_.contactID);
        // With no record under this id the fields stay as built and no message appears.
        if (!r)
            return;
        Edit134->setText(r->contactman);
        Edit135->setText(r->xsdb);
        Edit131->setText(r->result);
        Edit132->setText(dateText(r->contactdate));
        // Without a valid date the button keeps the date it already has.
        if (r->contactdate.isValid())
            DateTimePicker1->setDate(r->contactdate);
        Edit133->setText(r->time);
        setComboText(ComboBox206, r->calltime);
        Memo7->setPlainText(r->saywords);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Works in one direction: a picked date replaces the text, but typing in Edit132 does not move the
// picker. The text is what gets saved.
void Tcontactform::DateTimePicker1Change(const QDate& date)
{
    Edit132->setText(dateText(date));
}

void Tcontactform::SpeedButton279Click()
{
    try {
        ContactCorrection c;
        c.contactman = Edit134->text();
        c.result = Edit131->text();
        // Date and time are passed on as typed text; nothing in this handler parses them.
        c.contactdate = Edit132->text();
        c.time = Edit133->text();
        c.calltime = ComboBox206->currentText();
        c.saywords = Memo7->toPlainText();
        // The opener's refresh comes after this call, so that its list reads the corrected record;
        // if the call throws, the refresh is skipped.
        ContactService(*context_.db, context_.currentRep).correct(context_.contactID, c);
        if (context_.refreshOpener)
            context_.refreshOpener();
    } catch (const std::exception& e) {
        // A refused or failed correction changes nothing; the dialog keeps what was typed.
        reportError(this, e);
    }
}

} // namespace orb
