#pragma once

#include "core/reminders/ReminderService.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>

class QWidget;

namespace orb {

class AppContext;
class Tmain;

// The reminder alarm, the only work of the program that runs without a user's action. It hangs
// on the main window's Timer2 (each second: beep and open the windows of the reminders due,
// every tenth tick reload the inbox and test for overdue reminders) and Timer3 (the overdue
// bell blinks while there are overdue reminders). The tenth tick's reads run beside the window,
// on a connection of their own, and the window shows what they found once they have ended: it
// never waits for the server. A tick that finds no server says nothing and tries again later.
class ReminderAlarm : public QObject {
    Q_OBJECT

public:
    // Shows a due reminder's window and returns it, or nothing when it shows none. The window
    // does not take the keyboard; the next reminder of the same tick shows once it is gone.
    using WindowOpener = std::function<QWidget*(const Reminder& row)>;

    ReminderAlarm(Tmain& main, AppContext& context);

    void setBeeper(std::function<void()> beeper) { beeper_ = std::move(beeper); }
    void setWindowOpener(WindowOpener opener) { openWindow_ = std::move(opener); }
    // What 进入任务 opens after ending the reminder; nothing further without one.
    void setTargetOpener(std::function<void(const Reminder& row)> opener)
    {
        openTarget_ = std::move(opener);
    }

    const std::function<void(const Reminder& row)>& targetOpener() const { return openTarget_; }

    // Both timers off, and on again (the database restore stops the alarm while it works).
    // What a read under way at stop() finds is not shown.
    void stop();
    void start();
    // Whether a tenth tick's reads are under way beside the window.
    bool reading() const { return reading_; }

    void Timer2Timer();
    void Timer3Timer();

private:
    void tenthTick();
    void showOverdue(bool overdue);
    // A tick's failure: a missing server is passed over, ever longer, anything else shown.
    void tickFailed(const std::exception& e);
    // Shows the windows of one tick's reminders one after the other.
    void showInTurn(QList<Reminder> rows);

    Tmain& main_;
    AppContext& context_;
    std::function<void()> beeper_;
    WindowOpener openWindow_;
    std::function<void(const Reminder& row)> openTarget_;
    QSet<QString> shown_;
    // The open reminders of one day, the only ones a tick can ring: taken from `timewarn` at
    // the first tick after it changed or the day did.
    QList<Reminder> dueToday_;
    QDate dueDay_;
    bool dueStale_ = true;
    bool errorShowing_ = false;
    bool reading_ = false;
    // Counted up by stop(): a read started before shows nothing.
    quint64 stops_ = 0;
    // Tenth ticks in a row whose reads found no server, and the tenth ticks still to skip before
    // the next try: 0, 1, 3, 7, then 15 after each such one. The user's next action looks for the
    // server at once all the same, on the window's own connection.
    int serverMissed_ = 0;
    int tenthTicksToSkip_ = 0;
};

// The alarm installed on the main window, or none.
ReminderAlarm* reminderAlarmOf(Tmain& main);

} // namespace orb
