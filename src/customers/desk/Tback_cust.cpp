/*
 * Asks the rep to confirm the call-back date and tracking stage, and closes as Confirmed or
 * Skipped. FormShow fills the fields from the context, and a date picked in DateTimePicker1 is
 * copied into Edit1. Confirming sends the text of Edit1, not the picker's date, to confirmLeave.
 */
#include "customers/desk/Tback_cust.h"

#include "customers/contacts/ContactForms.h"
#include "customers/desk/ContactPlatformService.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ErrorReport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace orb {

QString Tback_cust::caption() { return QStringLiteral("退出客户跟踪,请确认:"); }

Tback_cust::Tback_cust(const BackCustContext& context, int tag, QWidget* parent)
    : PreparedDialog(QStringLiteral("back_cust"), caption(), parent)
    , context_(context)
    , tag_(tag)
{
    ContactFormBuilder(this).leaveConfirmation(
        "退出客户跟踪,请确认状态:", "跟踪进程：",
        {{Label1, "Label1"}, {Edit1, "Edit1"}, {DateTimePicker1, "DateTimePicker1"},
         {ComboBox1, "ComboBox1"}, {SpeedButton1, "SpeedButton1"}, {SpeedButton2, "SpeedButton2"}});

    connect(SpeedButton1, &QPushButton::clicked, this, &Tback_cust::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tback_cust::SpeedButton2Click);
    connect(DateTimePicker1, &QDateEdit::userDateChanged, this, &Tback_cust::DateTimePicker1Change);
}

Tback_cust::~Tback_cust() = default;

void Tback_cust::FormShow()
{
    showLeaveFields(this, *context_.db, QStringLiteral("跟踪进程"), Edit1, DateTimePicker1, ComboBox1,
                    context_.backdate, context_.followstep);
}

// Keeps the typed field in step with the picker; a date typed into Edit1 is not carried back by
// this handler.
void Tback_cust::DateTimePicker1Change()
{
    Edit1->setText(dateText(DateTimePicker1->date()));
}

void Tback_cust::SpeedButton1Click()
{
    try {
        // The written columns are kept before done ends the dialog, so they are there for its
        // caller.
        written_ = ContactPlatformService(*context_.db, context_.currentRep)
                       .confirmLeave(context_.custID, Edit1->text(), ComboBox1->currentText());
        done(Confirmed);
    } catch (const std::exception& e) {
        // Nothing was written; the dialog stays with its values.
        reportError(this, e);
    }
}

// Closes without storing, so written_ is left as it was.
void Tback_cust::SpeedButton2Click()
{
    done(Skipped);
}

} // namespace orb
