#include "teamwork/reminders/ReminderAlarm.h"

#include "core/data/AppContext.h"
#include "core/data/OffWindowRead.h"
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
#include <memory>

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
    ++stops_;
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
            if (tenthTicksToSkip_ > 0)
                --tenthTicksToSkip_;
            else
                tenthTick();
        }
    } catch (const std::exception& e) {
        tickFailed(e);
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
    // One read at a time: the ticks that come while it waits for the server leave it be.
    if (reading_)
        return;
    TDataModule1& data = context_.dataModule1();
    const Database* window = data.ADOConnection1();
    if (!window)
        return;
    const ConnectionSettings settings = window->settings();
    const QString rep = context_.session().currentRep();
    const QDateTime now = Clock::now();
    const QDate today = now.date();
    const QString hhmm = now.time().toString(QStringLiteral("HH:mm"));
    const auto inbox = std::make_shared<Dataset::ReadAhead>(data.sendtext().readAhead(inboxQuery(rep)));
    const auto overdue = std::make_shared<bool>(false);
    reading_ = true;
    readBesideWindow(
        this, settings,
        [inbox, overdue, rep, today, hhmm](Database& own) {
            inbox->read(own);
            *overdue = hasOverdueReminders(own, rep, today, hhmm);
        },
        [this, inbox, overdue, rep, settings, stops = stops_](std::exception_ptr failure) {
            reading_ = false;
            // Stopped meanwhile (the restore), or another login: what it read is not theirs.
            const Database* connection = context_.dataModule1().ADOConnection1();
            if (stops != stops_ || !connection || connection->settings() != settings
                || context_.session().currentRep() != rep)
                return;
            try {
                if (failure)
                    std::rethrow_exception(failure);
                context_.dataModule1().sendtext().openReadAhead(*inbox);
                showOverdue(*overdue);
                serverMissed_ = 0;
                tenthTicksToSkip_ = 0;
            } catch (const std::exception& e) {
                tickFailed(e);
            }
        });
}

void ReminderAlarm::showOverdue(bool overdue)
{
    if (overdue) {
        if (!main_.Timer3->isActive())
            main_.Timer3->start();
    } else {
        main_.Timer3->stop();
        main_.Image_mywarn1->show();
        main_.Image_mywarn2->hide();
    }
}

void ReminderAlarm::tickFailed(const std::exception& e)
{
    // Without its server the alarm says nothing (its own connection that could not be opened, or
    // one lost): a later tick tries again, and the user's next action finds the server or says
    // that it cannot.
    const auto* db = dynamic_cast<const DbError*>(&e);
    if (db && (db->cause() == DbError::Cause::ConnectionLost || db->kind() == DbError::Kind::Connection)) {
        qWarning("reminder alarm: %s", qUtf8Printable(db->message()));
        // The server gone (not one that refused the alarm a session): the window's connection
        // went with it, and the user's next action looks for the server at once.
        if (db->cause() == DbError::Cause::ConnectionLost || db->cause() == DbError::Cause::NoSuchServer) {
            if (Database* window = context_.dataModule1().ADOConnection1())
                window->serverFoundGone();
        }
        serverMissed_ = std::min(serverMissed_ + 1, 5);
        tenthTicksToSkip_ = (1 << (serverMissed_ - 1)) - 1;
    } else if (!errorShowing_) {
        // The timer goes on; while the one error box is open, later ticks add no second one.
        errorShowing_ = true;
        reportError(&main_, e);
        errorShowing_ = false;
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
