#include "customers/desk/Tback_cust.h"

#include "core/baseinfo/OptionLists.h"
#include "customers/contacts/ContactForms.h"
#include "customers/desk/ContactPlatformService.h"
#include "platform/Clock.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace orb {

QString Tback_cust::caption() { return QStringLiteral("退出客户跟踪,请确认:"); }

Tback_cust::Tback_cust(const BackCustContext& context, int tag, QWidget* parent)
    : PreparedDialog(QStringLiteral("back_cust"), caption(), parent)
    , context_(context)
    , tag_(tag)
{
    FormBuilder make(this);
    auto* root = new QVBoxLayout(this);
    root->addWidget(make.heading(Label1, "Label1", "退出客户跟踪,请确认状态:"));

    auto* grid = new QGridLayout;
    grid->addWidget(make.caption("回访日期："), 0, 0);
    grid->addWidget(make.edit(Edit1, "Edit1"), 0, 1);
    Edit1->setReadOnly(true);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    grid->addWidget(DateTimePicker1, 0, 2);
    grid->addWidget(make.caption("跟踪进程："), 1, 0);
    grid->addWidget(make.combo(ComboBox1, "ComboBox1", true), 1, 1, 1, 2);
    root->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(make.button(SpeedButton1, "SpeedButton1", "确认"));
    buttons->addWidget(make.button(SpeedButton2, "SpeedButton2", "取消"));
    root->addLayout(buttons);

    connect(SpeedButton1, &QPushButton::clicked, this, &Tback_cust::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &Tback_cust::SpeedButton2Click);
    connect(DateTimePicker1, &QDateEdit::userDateChanged, this, &Tback_cust::DateTimePicker1Change);
}

Tback_cust::~Tback_cust() = default;

void Tback_cust::FormShow()
{
    Edit1->setText(context_.backdate.trimmed());
    {
        const QSignalBlocker quiet(DateTimePicker1);
        DateTimePicker1->setDate(Clock::today());
    }
    try {
        replaceComboItems(ComboBox1, loadOptionList(*context_.db, QStringLiteral("跟踪进程")));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    setComboText(ComboBox1, context_.followstep.trimmed());
}

void Tback_cust::DateTimePicker1Change()
{
    Edit1->setText(dateText(DateTimePicker1->date()));
}

void Tback_cust::SpeedButton1Click()
{
    try {
        written_ = ContactPlatformService(*context_.db, context_.currentRep)
                       .confirmLeave(context_.custID, Edit1->text(), ComboBox1->currentText());
        done(Confirmed);
    } catch (const std::exception& e) {
        // Nothing was written; the dialog stays with its values.
        reportError(this, e);
    }
}

void Tback_cust::SpeedButton2Click()
{
    done(Skipped);
}

} // namespace orb
