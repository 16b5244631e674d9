/*
 * Sets up a new follow-up reminder or edits an existing one in the same modal dialog. The mode
 * chosen at opening decides the path: customer, opportunity and order start from defaults and add
 * a row, while MySettings loads a reminder by id and updates it. The entry functions check the
 * target before a dialog is built, FormShow fills the fields, and the confirm button writes them
 * through ReminderService. After a save the open reminders are reloaded, so the rest of the
 * program works from the new state.
 */
#include "teamwork/reminders/Tmywarn.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/reminders/ReminderService.h"
#include "platform/Clock.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orb {

namespace {

// Only the adding path asks for a kind. An edit leaves the stored one alone, so the default stands
// for the customer mode in practice.
ReminderKind kindOf(ReminderMode mode)
{
    switch (mode) {
    case ReminderMode::Opportunity:
        return ReminderKind::OpportunityFollowUp;
    case ReminderMode::Order:
        return ReminderKind::OrderFollowUp;
    default:
        return ReminderKind::CustomerFollowUp;
    }
}

// A follow-up needs its record; an edit its reminder.
bool hasTarget(ReminderMode mode, const ReminderTarget& target)
{
    // Ids count from 1 here: callers pass 0 when the platform has no current record, and the
    // dialog then does not open.
    switch (mode) {
    case ReminderMode::Customer:
        return target.custID > 0;
    case ReminderMode::MySettings:
        return true; // an edit without a reminder opens with 确定 disabled
    case ReminderMode::Opportunity:
        return target.optyID > 0;
    case ReminderMode::Order:
        return target.orderID > 0;
    }
    // Reached only by a value cast to ReminderMode that matches none of the cases.
    return false;
}

} // namespace

QString Tmywarn::caption() { return QStringLiteral("提醒设置"); }
QString Tmywarn::savedMessage() { return QStringLiteral("已成功设置了提醒时间."); }

Tmywarn::Tmywarn(AppContext& context, ReminderMode mode, const ReminderTarget& target,
                 QWidget* parent)
    : ReminderDialog(QStringLiteral("mywarn"), caption(), parent)
    , context_(context)
    , mode_(mode)
    , target_(target)
{
    buildForm();
    connect(SpeedButton1, &QPushButton::clicked, this, &Tmywarn::SpeedButton1Click);
}

Tmywarn::~Tmywarn() = default;

void Tmywarn::FormShow()
{
    DateTimePicker1->setDate(Clock::today());
    Memo1->clear();
    // A new reminder starts as today, 00:00 and open, and needs no read from the database.
    if (mode_ != ReminderMode::MySettings) {
        Edit3->setText(dateText(Clock::today()));
        Edit4->setText(QStringLiteral("00:00"));
        ComboBox1->setCurrentText(openReminderState());
        return;
    }
    // Stays empty when there is no connection, no id, no such row or a failed read; each of these
    // ends with the confirm button disabled.
    std::optional<Reminder> row;
    try {
        if (Database* db = context_.database(); db && target_.reminderID > 0)
            row = ReminderService(*db).find(target_.reminderID);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
    // Nothing to edit (an empty list, or the reminder deleted meanwhile): nothing to confirm.
    SpeedButton1->setEnabled(bool(row));
    if (!row)
        return;
    Edit3->setText(dateText(row->date));
    Edit4->setText(row->time);
    // An ended reminder keeps its state unless the rep picks another.
    if (ComboBox1->findText(row->state) < 0)
        ComboBox1->addItem(row->state);
    // The state has to be among the choices by now, which is why a missing one was added just
    // before.
    ComboBox1->setCurrentText(row->state);
    Memo1->setPlainText(row->text);
}

void Tmywarn::SpeedButton1Click()
{
    Database* db = context_.database();
    // The disabled button is tested here too, so a direct call cannot update a reminder that
    // FormShow failed to load.
    if (!db || !SpeedButton1->isEnabled())
        return;
    try {
        ReminderService service(*db);
        const QDate date = dateFromText(Edit3->text());
        const QString rep = context_.session().currentRep();
        if (mode_ == ReminderMode::MySettings) {
            service.update(target_.reminderID, date, Edit4->text(), ComboBox1->currentText(),
                           Memo1->toPlainText());
            // The reminder list shows what is stored now.
            if (const std::optional<Reminder> stored = service.find(target_.reminderID)) {
                Dataset& list = context_.dataModule1().ADOQuery31();
                // Looked up by id, not taken from the current row. A result below 0 means the list
                // does not hold this reminder, and there is nothing to refresh.
                const int at = list.rowOf(QStringLiteral("id"), target_.reminderID);
                if (at >= 0) {
                    // Takes the values read back after the update, not the typed ones, so the row
                    // matches the database even where the service stored them in another form.
                    list.setLoadedValue(at, QStringLiteral("tsdate"), boundDate(stored->date));
                    list.setLoadedValue(at, QStringLiteral("tstime"), stored->time);
                    list.setLoadedValue(at, QStringLiteral("state"), stored->state);
                    list.setLoadedValue(at, QStringLiteral("warntext"), stored->text);
                }
            }
        } else {
            Reminder row;
            row.date = date;
            row.time = Edit4->text();
            row.kind = kindOf(mode_);
            row.custID = target_.custID;
            // Only the id belonging to the mode is stored. An order reminder for customer 5 and
            // order 8 gets custID 5, optyID 0 and orderID 8.
            row.optyID = mode_ == ReminderMode::Opportunity ? target_.optyID : 0;
            row.orderID = mode_ == ReminderMode::Order ? target_.orderID : 0;
            row.namefull = service.customerName(target_.custID);
            row.state = ComboBox1->currentText();
            row.owner = rep;
            row.text = Memo1->toPlainText();
            service.add(row);
        }
        // Done before the message box, because timers keep firing while that box waits and the
        // alarm reads the open reminders on its ticks.
        reloadOpenReminders(context_.dataModule1(), rep);
        MessageBox::information(this, savedMessage());
        accept();
    } catch (const std::exception& e) {
        // Nothing was written; the dialog keeps what was typed.
        reportError(this, e);
    }
}

// Returns Accepted only after a completed save. Without a connection or a usable target it returns
// Rejected and shows nothing.
int openTmywarn(QWidget* parent, AppContext& context, ReminderMode mode,
                const ReminderTarget& target)
{
    if (!context.database() || !hasTarget(mode, target))
        return QDialog::Rejected;
    Tmywarn dialog(context, mode, target, parent);
    return dialog.exec();
}

int editCurrentReminder(QWidget* parent, AppContext& context)
{
    ReminderTarget target;
    Dataset& list = context.dataModule1().ADOQuery31();
    // Without a current row no id is set, yet the dialog still opens: hasTarget lets this mode
    // through, and FormShow then finds no reminder and disables the confirm button.
    if (list.isOpen() && list.currentRow() >= 0)
        target.reminderID = list.field(QStringLiteral("id")).toLongLong();
    return openTmywarn(parent, context, ReminderMode::MySettings, target);
}

} // namespace orb
