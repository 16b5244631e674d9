/*
 * Shows a small dialog that asks for a call-back date and selling step and saves them when
 * confirmed. The constructor builds the widgets and connects them, FormShow fills them from the
 * context, and the date picker copies its choice into the read-only text field. That text, not the
 * picker, is what gets saved. The result code tells the caller which way the dialog ended.
 */
#include "opportunities/desk/Tback_opp.h"

#include "customers/contacts/ContactForms.h"
#include "opportunities/desk/OpportunityPlatformService.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ErrorReport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orb {

QString Tback_opp::caption() { return QStringLiteral("退出商机销售,请确认:"); }

Tback_opp::Tback_opp(const BackOppContext& context, int tag, QWidget* parent)
    : PreparedDialog(QStringLiteral("back_opp"), caption(), parent)
    , context_(context)
    , tag_(tag)
{
    // The builder fills the widget pointers, so it must run before setDefault and the connects
    // below, which use them.
    ContactFormBuilder make(this);
    make.leaveConfirmation(
        "退出商机销售,请确认状态:", "销售进程：",
        {{Label1, "Label1"}, {Edit6, "Edit6"}, {DateTimePicker1, "DateTimePicker1"},
         {ComboBox53, "ComboBox53"}, {SpeedButton1, "SpeedButton1"}, {SpeedButton2, "SpeedButton2"}});
    make.hidden(Label438, "Label438");
    SpeedButton1->setDefault(true);

    connect(SpeedButton1, &QPushButton::clicked, this, &Tback_opp::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tback_opp::SpeedButton2Click);
    connect(DateTimePicker1, &QDateEdit::userDateChanged, this, &Tback_opp::DateTimePicker1Change);
}

Tback_opp::~Tback_opp() = default;

void Tback_opp::FormShow()
{
    Label438->setText(QString::number(context_.optyID));
    showLeaveFields(this, *context_.db, QStringLiteral("销售进程"), Edit6, DateTimePicker1, ComboBox53,
                    context_.backdate, context_.sellstep);
}

void Tback_opp::DateTimePicker1Change()
{
    // Keeps Edit6 in step with the picker, since SpeedButton1Click reads the date from Edit6.
    Edit6->setText(dateText(DateTimePicker1->date()));
}

void Tback_opp::SpeedButton1Click()
{
    try {
        OpportunityPlatformService(*context_.db, *context_.session)
            .confirmLeave(context_.optyID, Edit6->text(), ComboBox53->currentText());
        // Reached only when the write did not throw, so Confirmed always means the values were
        // stored.
        done(Confirmed);
    } catch (const std::exception& e) {
        // Nothing was written; the dialog stays with its values.
        reportError(this, e);
    }
}

void Tback_opp::SpeedButton2Click()
{
    // Skipped is 2, which sets this button apart from closing the window, where QDialog reports
    // Rejected (0).
    done(Skipped);
}

} // namespace orb
