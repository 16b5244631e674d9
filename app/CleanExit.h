#pragma once

#include <functional>

namespace orb {

// SIGTERM and SIGINT end the program the normal way: the first runs `close` on the GUI thread
// (the main window closes as if the user had closed it, so its close handler saves what it saves
// and the database closes) and the program ends with 0, also while a message box is open: no box
// shows from then on (see MessageBox::endShowing). A second signal ends it at once.
// Installed once, before the start, so that no signal finds the default action in place.
void installCleanExit(std::function<void()> close);

// True once a signal has asked the program to end (also when it came before the event loop ran,
// where ending it has to wait for the start to return).
bool cleanExitRequested();

} // namespace orb
