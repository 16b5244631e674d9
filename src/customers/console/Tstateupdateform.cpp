/*
 * Runs the dialog that sets date, tracking step, tracking state and transaction state for a fixed
 * set of customers. The constructor builds one ticked row for each value, and FormShow fills what
 * depends on the day and the database. On confirming, input() gathers the controls as they stand,
 * updateCustomerStates checks and writes them, and the opener's callback receives the change
 * before the dialog closes.
 */
#include "customers/console/Tstateupdateform.h"

#include "core/baseinfo/OptionLists.h"
#include "platform/Clock.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TickedUpdateLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace orb {

// Static because the constructor passes it to the base class, before this object's own members
// exist.
QString Tstateupdateform::caption() { return QStringLiteral("客户状态"); }

Tstateupdateform::Tstateupdateform(Database& db, int tag, QList<qint64> custIDs, Written written,
                                   QWidget* parent)
    : PreparedDialog(QStringLiteral("stateupdateform"), caption(), parent)
    , db_(db)
    , tag_(tag)
    , custIDs_(std::move(custIDs))
    , written_(std::move(written))
{
    TickedUpdateLayout rows(this, "Label1", "Label2");
    Label1 = rows.leftHeading();
    Label2 = rows.rightHeading();
    // The edit and the date button are created ahead of addRow, which takes both for the one row.
    Edit1 = named(new QLineEdit(this), "Edit1");
    DateTimePicker1 = named(new DateButton(this), "DateTimePicker1");
    CheckBox1 = rows.addRow("CheckBox1", "回访日期", Edit1, DateTimePicker1);
    ComboBox1 = rows.valueList("ComboBox1");
    CheckBox2 = rows.addRow("CheckBox2", "跟踪进程", ComboBox1);
    // The entries come from the enum texts because updateCustomerStates turns the chosen text back
    // into the enum; a literal that differed would end in its std::invalid_argument.
    ComboBox2 = rows.valueList("ComboBox2", {followStateText(FollowState::Lead),
                                             followStateText(FollowState::Opportunity),
                                             followStateText(FollowState::Paused)});
    CheckBox3 = rows.addRow("CheckBox3", "跟踪状态", ComboBox2);
    ComboBox3 = rows.valueList("ComboBox3", {stepText(CustomerStep::Potential),
                                             stepText(CustomerStep::Closed)});
    CheckBox4 = rows.addRow("CheckBox4", "交易状态", ComboBox3);
    SpeedButton1 = named(new QPushButton(QStringLiteral("确定"), this), "SpeedButton1");
    rows.finish(SpeedButton1);

    connect(DateTimePicker1, &DateButton::datePicked, this,
            &Tstateupdateform::DateTimePicker1Change);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tstateupdateform::SpeedButton1Click);
}

Tstateupdateform::~Tstateupdateform() = default;

void Tstateupdateform::FormShow()
{
    DateTimePicker1->setDate(Clock::today());
    try {
        // Read at showing, not in the constructor, so a failed read can be reported over the
        // dialog, and the other three rows remain usable.
        replaceComboItems(ComboBox1, loadOptionList(db_, QStringLiteral("跟踪进程")));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void Tstateupdateform::DateTimePicker1Change()
{
    // The picked date passes through the edit as text, and only that text is read on confirming,
    // so a typed and a picked date take the same path.
    Edit1->setText(dateText(DateTimePicker1->date()));
}

// Copies ticks and texts without judging them; blank values and invalid dates are sorted out in
// updateCustomerStates.
StateUpdateInput Tstateupdateform::input() const
{
    StateUpdateInput in;
    in.backdateTicked = CheckBox1->isChecked();
    in.backdate = Edit1->text();
    in.followStepTicked = CheckBox2->isChecked();
    in.followStep = ComboBox1->currentText();
    in.followStateTicked = CheckBox3->isChecked();
    in.followState = ComboBox2->currentText();
    in.stepTicked = CheckBox4->isChecked();
    in.step = ComboBox3->currentText();
    return in;
}

void Tstateupdateform::SpeedButton1Click()
{
    try {
        const CustomerStateChange change = updateCustomerStates(db_, custIDs_, input());
        // Called only once the update has returned, so the opener shows values that are already
        // committed. An empty callback is allowed.
        if (written_)
            written_(change);
        MessageBox::information(this, stateUpdatedMessage());
        // Reached only on success; an exception skips it and the dialog stays open.
        accept();
    } catch (const std::exception& e) {
        // Nothing was written; the dialog keeps the user's choices.
        reportError(this, e);
    }
}

} // namespace orb
