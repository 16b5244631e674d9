/*
 * Sets a few columns of several opportunities at once. The constructor lays out four rows, each a
 * check box with its input, and FormShow() fills the choice lists. On confirmation input()
 * collects the controls' contents and updateOpportunityStates() checks and writes them. The
 * columns written then go to the opener's callback before the success message appears.
 */
#include "opportunities/console/TstateupdateSform.h"

#include "core/baseinfo/OptionLists.h"
#include "platform/Clock.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TickedUpdateLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace orb {

QString TstateupdateSform::caption() { return QStringLiteral("商机状态"); }

TstateupdateSform::TstateupdateSform(Database& db, const Session& session, int tag,
                                     QList<qint64> optyIDs, Written written, QWidget* parent)
    : PreparedDialog(QStringLiteral("stateupdateSform"), caption(), parent)
    , db_(db)
    , session_(session)
    , tag_(tag)
    , optyIDs_(std::move(optyIDs))
    , written_(std::move(written))
{
    TickedUpdateLayout rows(this, "Label1", "Label2");
    Label1 = rows.leftHeading();
    Label2 = rows.rightHeading();
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    DateTimePicker1 = new DateButton(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    // The numbers of the controls do not run in step: CheckBox5 belongs to ComboBox4 and CheckBox6
    // to ComboBox5. input() has to keep these pairs.
    CheckBox1 = rows.addRow("CheckBox1", "回访日期", Edit1, DateTimePicker1);
    // A value typed that is not in the list is written as typed.
    ComboBox2 = rows.valueList("ComboBox2", {}, true);
    CheckBox3 = rows.addRow("CheckBox3", "商机来源", ComboBox2);
    ComboBox4 = rows.valueList("ComboBox4", {}, true);
    CheckBox5 = rows.addRow("CheckBox5", "销售进程", ComboBox4);
    ComboBox5 = rows.valueList("ComboBox5", {}, true);
    CheckBox6 = rows.addRow("CheckBox6", "销售结果", ComboBox5);
    SpeedButton1 = new QPushButton(QStringLiteral("确定"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    rows.finish(SpeedButton1);

    connect(DateTimePicker1, &DateButton::datePicked, this,
            &TstateupdateSform::DateTimePicker1Change);
    connect(SpeedButton1, &QPushButton::clicked, this, &TstateupdateSform::SpeedButton1Click);
}

TstateupdateSform::~TstateupdateSform() = default;

void TstateupdateSform::FormShow()
{
    DateTimePicker1->setDate(Clock::today());
    // The first read that fails ends the filling and is reported. The dialog stays usable, because
    // the boxes also take typed values.
    try {
        replaceComboItems(ComboBox4, loadOptionList(db_, QStringLiteral("销售进程")));
        replaceComboItems(ComboBox5, loadOptionList(db_, QStringLiteral("销售结果")));
        replaceComboItems(ComboBox2, loadOptionList(db_, QStringLiteral("商机来源")));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TstateupdateSform::DateTimePicker1Change()
{
    // Edit1 holds the value that gets written; the picker merely fills it. A date typed there by
    // hand is checked on confirmation.
    Edit1->setText(dateText(DateTimePicker1->date()));
}

// Passes the contents on as they are, including the text of unticked rows. Trimming, checking and
// leaving out are done by updateOpportunityStates().
OpportunityStateInput TstateupdateSform::input() const
{
    OpportunityStateInput in;
    in.backdateTicked = CheckBox1->isChecked();
    in.backdate = Edit1->text();
    in.sourceTicked = CheckBox3->isChecked();
    in.source = ComboBox2->currentText();
    in.sellstepTicked = CheckBox5->isChecked();
    in.sellstep = ComboBox4->currentText();
    in.resultTicked = CheckBox6->isChecked();
    in.result = ComboBox5->currentText();
    return in;
}

void TstateupdateSform::SpeedButton1Click()
{
    try {
        const QVariantMap columns = updateOpportunityStates(db_, session_, optyIDs_, input());
        // Calling an empty std::function throws, which would report an error after the rows were
        // already written. The callback runs only once the update has returned, so the list never
        // shows refused values.
        if (written_)
            written_(columns);
        MessageBox::information(this, QStringLiteral("已成功更新所选状态"));
        accept();
    } catch (const std::exception& e) {
        // Nothing was written; the dialog keeps the user's choices.
        reportError(this, e);
    }
}

} // namespace orb
