#pragma once

#include <QEventLoop>

#include <functional>

namespace orb {

// Runs `work` on the works' own thread while the window's thread keeps turning its event loop:
// the windows repaint and the timers tick; holding back what the user clicks meanwhile is the
// caller's (a modal progress dialog). Returns when the work has ended, and throws here what it
// threw there. The work touches no widget, and no database connection of the window's thread: a
// connection belongs to the thread that opened it, so the work opens its own. `events` are what
// the window's thread handles meanwhile (ExcludeUserInputEvents holds back every click).
//
// The works run one after another on one thread, kept until the program quits; a work started
// while another runs waits for it. Called on that thread, the work runs there and then. When the
// program is told to quit while a work runs, that thread is asked to stop
// (QThread::isInterruptionRequested() on it): a long work (an import between its parts) ends
// early, and the program ends once it has.
void runOffWindowThread(const std::function<void()>& work,
                        QEventLoop::ProcessEventsFlags events = QEventLoop::AllEvents);
// From the window's thread while runOffWindowThread waits there (a button of a dialog it shows):
// the work under way is asked to stop for its user (StopAsked::ByUser, see WorkStop.h), and looks
// between its steps as at the program's end; the works after it run as usual. Nothing while no
// work runs.
void stopOffWindowWork();
// While it lives (on the window's thread, around a question whether to stop the work under way),
// that work waits at its next look that may wait (stopAskedOnceAnswered, see WorkStop.h), holding
// nothing another user waits for; a stopOffWindowWork() meanwhile is what it then finds. Nothing
// while no work runs.
class OffWindowWorkHeld {
public:
    OffWindowWorkHeld();
    ~OffWindowWorkHeld();
    OffWindowWorkHeld(const OffWindowWorkHeld&) = delete;
    OffWindowWorkHeld& operator=(const OffWindowWorkHeld&) = delete;

private:
    bool held_ = false;
};
// The work under way waits so for its user's answer.
bool offWindowWorkWaitsForAnswer();

// True on the thread the works run on.
bool onOffWindowThread();
// On that thread only: `release` runs there as the program quits, before the thread ends (a
// connection kept for the next work is closed where it was opened).
void atOffWindowThreadEnd(std::function<void()> release);

} // namespace orb
