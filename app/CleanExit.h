#pragma once

#include <functional>

namespace orb {

// SIGTERM and SIGINT end the program the normal way: the first runs `close` on the GUI thread
// (the main window closes as if the user had closed it, so its close handler saves what it saves
// and the database closes) and the program ends with 0, also while a message box is open: no box
// shows from then on (see MessageBox::endShowing). A second signal ends it at once.
// From the signal on, and once the event loop has ended however, no statement waits for the
// server longer than a moment (endServerWaits): a statement under way on a server that does not
// answer, the window's own among them, is given up, so that the window's thread gets to the close.
// A connect to the server under way at the signal, which nothing cuts short, is not waited for:
// should one still wait 2 s after it, the process ends there with 0.
// Installed once, before the start, so that no signal finds the default action in place.
void installCleanExit(std::function<void()> close);

// True once a signal has asked the program to end (also when it came before the event loop ran,
// where ending it has to wait for the start to return).
bool cleanExitRequested();

// The program's end after its event loop, with its windows and their connections gone: `code`;
// while any read beside the window is still under way, on either engine and whatever it waits for
// (a silent server, a long list), or a question whether the server answers (serverQuestionsUnderWay),
// the process ends at once with `code`: they are abandoned, not waited for.
int endProgram(int code);

} // namespace orb
