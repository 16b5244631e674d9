#pragma once

#include <QEventLoop>

#include <functional>

namespace orb {

// Runs `work` on a thread of its own while the window's thread keeps turning its event loop:
// the windows repaint and the timers tick; holding back what the user clicks meanwhile is the
// caller's (a modal progress dialog). Returns when the work has ended, and throws here what it
// threw there. The work touches no widget, and no database connection of the window's thread: a
// connection belongs to the thread that opened it, so the work opens its own. `events` are what
// the window's thread handles meanwhile (ExcludeUserInputEvents holds back every click).
void runOffWindowThread(const std::function<void()>& work,
                        QEventLoop::ProcessEventsFlags events = QEventLoop::AllEvents);

} // namespace orb
