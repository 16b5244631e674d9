/*
 * Shows the dialog that closes an opportunity with an end date, result, reason and follow-up state
 * for the customer. FormShow fills the fields, and both ending buttons go through endOpportunity,
 * which writes first and then tells the platform through a callback. One button keeps the dialog
 * open after the ending, while the other goes on to a new order and closes it. The context is
 * copied, but its database and session pointers must stay valid as long as the dialog is used.
 */
#include "opportunities/desk/Toppend.h"

#include "core/baseinfo/OptionLists.h"
#include "customers/contacts/ContactForms.h"
#include "opportunities/records/OpportunityService.h"
#include "platform/Clock.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orb {

QString Toppend::endedMessage() { return QStringLiteral("已结束了这条商机!"); }

Toppend::Toppend(const ToppendContext& context, QWidget* parent)
    : PreparedDialog(QStringLiteral("oppend"), QStringLiteral("销售结束"), parent)
    , context_(context)
{
    FormBuilder make(this);
    auto* root = new QVBoxLayout(this);
    root->addWidget(make.heading(Label1, "Label1", "销售结束"));

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    grid->addWidget(make.caption("结束时间："), 0, 0);
    grid->addWidget(make.edit(Edit1, "Edit1"), 0, 1);
    Edit1->setReadOnly(true);
    grid->addWidget(make.caption("销售结果："), 1, 0);
    grid->addWidget(make.combo(ComboBox1, "ComboBox1", true), 1, 1);
    // Starting entries; FormShow replaces them with the stored option list, so they remain only if
    // loading that list fails.
    ComboBox1->addItems({QStringLiteral("销售成功"), QStringLiteral("销售失败")});
    grid->addWidget(make.caption("原因分析："), 2, 0);
    grid->addWidget(make.combo(ComboBox2, "ComboBox2", true), 2, 1);
    root->addLayout(grid);

    root->addWidget(make.caption("确认商机销售结束后客户的跟踪状态:"));
    auto* states = new QHBoxLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("暂停跟踪"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("线索跟踪"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Both radio buttons share this dialog as parent, so Qt keeps them exclusive. With one checked
    // from the start there is always a choice, and endOpportunity needs to ask only RadioButton2.
    RadioButton1->setChecked(true);
    states->addWidget(RadioButton1);
    states->addWidget(RadioButton2);
    states->addStretch(1);
    root->addLayout(states);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(make.button(SpeedButton6, "SpeedButton6", "确定结束"));
    buttons->addWidget(make.button(SpeedButton1, "SpeedButton1", "生成新订单"));
    buttons->addWidget(make.button(SpeedButton2, "SpeedButton2", "退出"));
    root->addLayout(buttons);

    connect(SpeedButton6, &QPushButton::clicked, this, &Toppend::SpeedButton6Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &Toppend::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &Toppend::SpeedButton2Click);
}

Toppend::~Toppend() = default;

void Toppend::FormShow()
{
    // An opportunity that has already ended shows its stored date, result and reason, so ending it
    // again keeps the old end date. Any other state starts with today's date and blank choices.
    if (context_.state == opportunityStateText(OpportunityState::Ended)) {
        Edit1->setText(context_.closedate.trimmed());
        setComboText(ComboBox1, context_.result.trimmed());
        setComboText(ComboBox2, context_.reason.trimmed());
    } else {
        Edit1->setText(dateText(Clock::today()));
        setComboText(ComboBox1, QString());
        setComboText(ComboBox2, QString());
    }
    // Undoes the disabling done after a successful ending, so the button works again the next time
    // the dialog is shown.
    SpeedButton6->setEnabled(true);
    // A failure here is reported but does not close the dialog. The lists load in order, so if the
    // first fails the second is not tried.
    try {
        replaceComboItems(ComboBox1, loadOptionList(*context_.db, QStringLiteral("销售结果")));
        replaceComboItems(ComboBox2, loadOptionList(*context_.db, QStringLiteral("原因分析")));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

bool Toppend::endOpportunity()
{
    OpportunityEnding ending;
    // The date is parsed back from the text shown in Edit1, so what the user sees is what gets
    // written.
    ending.closedate = dateFromText(Edit1->text());
    ending.result = ComboBox1->currentText().trimmed();
    ending.reason = ComboBox2->currentText().trimmed();
    ending.customerState = RadioButton2->isChecked() ? FollowState::Lead : FollowState::Paused;
    try {
        OpportunityService(*context_.db, *context_.session).end(context_.optyID, ending);
    } catch (const std::exception& e) {
        // Nothing was written: neither the customer nor the platform changes.
        reportError(this, e);
        return false;
    }
    // Runs only after the write succeeded. The callback is optional, and it receives the date as
    // displayed along with the ending itself.
    if (context_.ended)
        context_.ended(ending, Edit1->text());
    return true;
}

void Toppend::SpeedButton6Click()
{
    if (!endOpportunity())
        return;
    MessageBox::information(this, endedMessage());
    // Disabled only after success, so a refused write can be tried again with the same button.
    SpeedButton6->setEnabled(false);
}

void Toppend::SpeedButton1Click()
{
    if (!endOpportunity())
        return;
    SpeedButton6->setEnabled(false);
    // The new order is started before this dialog is accepted, and only once the ending is stored.
    if (context_.newOrder)
        context_.newOrder();
    accept();
}

void Toppend::SpeedButton2Click()
{
    // Also the way out after SpeedButton6Click, which leaves the dialog open. A rejected result
    // therefore does not mean that nothing was ended; the ended callback is what reports that.
    reject();
}

} // namespace orb
