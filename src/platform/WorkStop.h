#pragma once

#include <chrono>
#include <functional>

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
// The same at a look where the work may wait, holding nothing another user waits for (no lock,
// no transaction): while its user is asked whether to stop it (holdForUserQuestion), it waits
// there for the answer, or for the program's end, and runs `meanwhile` every `every` (a work that
// keeps a server's session keeps it alive); what that throws ends the wait.
StopAsked stopAskedOnceAnswered(const std::function<void()>& meanwhile = {},
                                std::chrono::milliseconds every = std::chrono::milliseconds::max());

// The user's stop of the work under way on `thread`, from any thread; it holds until
// userStopOver(thread), once that work has ended. One such thread is asked at a time: the works
// beside the window run on one.
void askUserStop(const QThread* thread);
void userStopOver(const QThread* thread);

// The user is being asked whether to stop the work under way on `thread`: from now until
// userQuestionOver(thread) the work waits at its next look that may wait. A stop asked meanwhile
// is what it then finds; after a 否 it goes on.
void holdForUserQuestion(const QThread* thread);
void userQuestionOver(const QThread* thread);
// The work under way on `thread` waits at such a look for its user's answer.
bool waitsForAnswer(const QThread* thread);

} // namespace orb
