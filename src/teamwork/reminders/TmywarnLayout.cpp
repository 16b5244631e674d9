/*
 * Builds the widgets the reminder dialogs have in common, plus the state combo for the one that
 * needs it. A derived class calls buildFields once, handing over its combo or null, and until then
 * the shared box and button members are null. Signals and starting values are left to the derived
 * classes.
 */
#include "teamwork/reminders/Tmywarn.h"

#include "core/reminders/ReminderService.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/FormBuilder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orb {

ReminderDialog::ReminderDialog(const QString& objectName, const QString& caption, QWidget* parent)
    : PreparedDialog(objectName, caption, parent)
{
}

// The counter r advances only for rows that exist, so the grid closes up without a state combo:
// date 0, message 1, button 2. With one it is date 0, state 1, message 2, button 3.
void ReminderDialog::buildFields(QComboBox* state)
{
    QWidget* dialog = this;
    auto* grid = new QGridLayout(dialog);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    auto* when = new QWidget(dialog);
    auto* row = new QHBoxLayout(when);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(dateField(Edit3, QStringLiteral("Edit3"), DateTimePicker1,
                             QStringLiteral("DateTimePicker1"), when));
    Edit3->setMinimumWidth(scaledWidth(100, Edit3));
    row->addSpacing(8);
    row->addWidget(captionLabel(QStringLiteral("时间"), when));
    Edit4 = namedLineEdit(QStringLiteral("Edit4"), when);
    Edit4->setMaximumWidth(scaledWidth(60, Edit4));
    row->addWidget(Edit4);
    row->addWidget(new QLabel(QStringLiteral("(hh:mm)"), when));
    row->addStretch(1);

    int r = 0;
    grid->addWidget(captionLabel(QStringLiteral("提醒日期："), dialog), r, 0);
    grid->addWidget(when, r, 1);
    if (state) {
        ++r;
        grid->addWidget(captionLabel(QStringLiteral("状态："), dialog), r, 0);
        grid->addWidget(state, r, 1, Qt::AlignLeft);
    }
    ++r;
    Memo1 = named(new QPlainTextEdit(dialog), QStringLiteral("Memo1"));
    Memo1->setMinimumHeight(90);
    grid->addWidget(captionLabel(QStringLiteral("提醒留言："), dialog), r, 0, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(Memo1, r, 1);
    ++r;
    SpeedButton1 = namedButton(QStringLiteral("SpeedButton1"), QStringLiteral("确定"), dialog);
    grid->addWidget(SpeedButton1, r, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    // r is the button's row by now, so r - 1 is the message box, which takes the spare height: row
    // 2 with a state combo, row 1 without.
    grid->setRowStretch(r - 1, 1);
    dialog->resize(scaledWindowSize({380, 240}, dialog));
}

void Tmywarn::buildForm()
{
    ComboBox1 = namedComboBox(QStringLiteral("ComboBox1"), this, false);
    // Adding to an empty combo selects the first entry, so the form starts on the open state.
    ComboBox1->addItems({openReminderState(), pausedReminderState()});
    buildFields(ComboBox1);
}

} // namespace orb
