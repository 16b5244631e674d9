/*
 * Stores a message that the logged-in rep leaves for themselves, using the boxes the base dialog
 * lays out. FormShow sets the defaults; the button fills a row, adds it through the service,
 * reloads the rep's open reminders and closes the dialog. An exception on the way is reported and
 * leaves the dialog open with its text.
 */
#include "teamwork/reminders/Tmywarn1.h"

#include "core/data/AppContext.h"
#include "core/reminders/ReminderService.h"
#include "platform/Clock.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/DateButton.h"
#include "platform/ui/ErrorReport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orb {

QString Tmywarn1::caption() { return QStringLiteral("留言提醒"); }

Tmywarn1::Tmywarn1(AppContext& context, QWidget* parent)
    : ReminderDialog(QStringLiteral("mywarn1"), caption(), parent)
    , context_(context)
{
    // Creates SpeedButton1, so it has to run before the connect below; null means no state row.
    buildFields(nullptr);
    connect(SpeedButton1, &QPushButton::clicked, this, &Tmywarn1::SpeedButton1Click);
}

Tmywarn1::~Tmywarn1() = default;

void Tmywarn1::FormShow()
{
    Edit3->setText(dateText(Clock::today()));
    DateTimePicker1->setDate(Clock::today());
    Edit4->setText(QStringLiteral("00:00"));
    Memo1->clear();
    Memo1->setFocus();
}

void Tmywarn1::SpeedButton1Click()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        Reminder row;
        row.date = dateFromText(Edit3->text());
        row.time = Edit4->text();
        row.kind = ReminderKind::Message;
        row.owner = context_.session().currentRep();
        row.text = Memo1->toPlainText();
        ReminderService(*db).add(row);
        reloadOpenReminders(context_.dataModule1(), row.owner);
        accept();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Rejected comes back without a connection as well as when the user closes the dialog;
// SpeedButton1Click accepts only after storing.
int openTmywarn1(QWidget* parent, AppContext& context)
{
    if (!context.database())
        return QDialog::Rejected;
    Tmywarn1 dialog(context, parent);
    return dialog.exec();
}

} // namespace orb
