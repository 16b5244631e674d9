#include "teamwork/reminders/ReminderAlarm.h"

#include "core/data/AppContext.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Inbox.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ErrorReport.h"
#include "teamwork/reminders/AlarmEvaluator.h"
#include "teamwork/reminders/Tmywarnout.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace orb {

ReminderAlarm::ReminderAlarm(Tmain& main, AppContext& context)
    : QObject(&main)
    , main_(main)
    , context_(context)
    , beeper_([] { QApplication::beep(); })
{
    setObjectName(QStringLiteral("ReminderAlarm"));
    openWindow_ = [this](const Reminder& row) -> QWidget* {
        auto* window = new Tmywarnout(main_, context_, row, openTarget_, &main_);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // In front, but the keyboard stays in the window the rep is typing in, and that window
        // takes its clicks as before: nothing typed meanwhile goes to the notice or is lost.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        window->raise();
        return window;
    };
    Dataset& openReminders = context_.dataModule1().timewarn();
    const auto changed = [this] { dueStale_ = true; };
    connect(&openReminders, &QAbstractItemModel::modelReset, this, changed);
    connect(&openReminders, &QAbstractItemModel::rowsInserted, this, changed);
    connect(&openReminders, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(&openReminders, &QAbstractItemModel::dataChanged, this, changed);
    connect(&openReminders, &QAbstractItemModel::layoutChanged, this, changed);
    connect(main.Timer2, &QTimer::timeout, this, &ReminderAlarm::Timer2Timer);
    connect(main.Timer3, &QTimer::timeout, this, &ReminderAlarm::Timer3Timer);
}

void ReminderAlarm::stop()
{
    main_.Timer2->stop();
    main_.Timer3->stop();
}

void ReminderAlarm::start()
{
    main_.Timer2->start();
}

void ReminderAlarm::Timer2Timer()
{
    QList<Reminder> due;
    try {
        const QDateTime now = Clock::now();
        if (dueStale_ || dueDay_ != now.date()) {
            dueToday_ = remindersDatedOf(context_.dataModule1().timewarn(), now.date());
            dueDay_ = now.date();
            dueStale_ = false;
        }
        // A copy: a window opened below lets later ticks and writers reload `timewarn`.
        const QList<Reminder> rows = dueToday_;
        const AlarmTickResult result = AlarmEvaluator::tick(rows, now.date(), now.time(), shown_);
        for (int i = 0; i < result.beeps; ++i)
            beeper_();
        for (const Reminder& row : result.windows)
            shown_.insert(AlarmEvaluator::shownKey(row));
        due = result.windows;
        if (++main_.timer2Count >= 10) {
            main_.timer2Count = 0;
            const Database* db = context_.dataModule1().ADOConnection1();
            if (ticksWithoutServer_ > 0 && db && db->connectionLost()) {
                --ticksWithoutServer_;
            } else {
                tenthTick();
                serverMissed_ = 0;
                ticksWithoutServer_ = 0;
            }
        }
    } catch (const std::exception& e) {
        // Without its server the alarm says nothing: a later tick tries again, and the user's
        // next action finds the server or says that it cannot.
        const auto* db = dynamic_cast<const DbError*>(&e);
        if (db && db->cause() == DbError::Cause::ConnectionLost) {
            qWarning("reminder alarm: %s", qUtf8Printable(db->message()));
            serverMissed_ = std::min(serverMissed_ + 1, 5);
            ticksWithoutServer_ = (1 << (serverMissed_ - 1)) - 1;
        } else if (!errorShowing_) {
            // The timer goes on; while the one error box is open, later ticks add no second one.
            errorShowing_ = true;
            reportError(&main_, e);
            errorShowing_ = false;
        }
    }
    // One after the other; later ticks run their own scans meanwhile.
    showInTurn(due);
}

void ReminderAlarm::showInTurn(QList<Reminder> rows)
{
    while (!rows.isEmpty() && openWindow_) {
        const Reminder row = rows.takeFirst();
        if (QWidget* window = openWindow_(row)) {
            connect(window, &QObject::destroyed, this, [this, rows] { showInTurn(rows); },
                    Qt::QueuedConnection);
            return;
        }
    }
}

void ReminderAlarm::tenthTick()
{
    TDataModule1& data = context_.dataModule1();
    const QString rep = context_.session().currentRep();
    reloadInbox(data, rep);
    Database* db = data.ADOConnection1();
    if (!db)
        return;
    const QDateTime now = Clock::now();
    if (hasOverdueReminders(*db, rep, now.date(), now.time().toString(QStringLiteral("HH:mm")))) {
        if (!main_.Timer3->isActive())
            main_.Timer3->start();
    } else {
        main_.Timer3->stop();
        main_.Image_mywarn1->show();
        main_.Image_mywarn2->hide();
    }
}

void ReminderAlarm::Timer3Timer()
{
    main_.timer3Count = main_.timer3Count == 0 ? 1 : 0;
    main_.Image_mywarn1->setVisible(main_.timer3Count == 0);
    main_.Image_mywarn2->setVisible(main_.timer3Count == 1);
}

ReminderAlarm* reminderAlarmOf(Tmain& main)
{
    return main.findChild<ReminderAlarm*>(QStringLiteral("ReminderAlarm"),
                                          Qt::FindDirectChildrenOnly);
}

} // namespace orb
