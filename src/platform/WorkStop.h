#pragma once

class QThread;

namespace orb {

// How a long work on a thread of its own (an import beside the window) is asked to stop; it looks
// between its steps. The program's end asks through the thread's interruption request
// (QThread::requestInterruption), and the thread ends after the work. The user asks for the one
// work under way on the thread: its message is read, and the thread goes on to the next work.
enum class StopAsked { No, ByUser, ByProgramEnd };

// On the work's thread: whether the work is asked to stop, and by whom; the program's end first,
// since nobody reads a message then.
StopAsked stopAsked();

// The user's stop of the work under way on `thread`, from any thread; it holds until
// userStopOver(thread), once that work has ended. One such thread is asked at a time: the works
// beside the window run on one.
void askUserStop(const QThread* thread);
void userStopOver(const QThread* thread);

} // namespace orb
