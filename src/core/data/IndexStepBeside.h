#pragma once

#include <QDeadlineTimer>

namespace orb {

struct ConnectionSettings;

// The index step of a newer program's start on a team database (changeIndexesConcurrently),
// which may wait minutes for colleagues' open transactions and then build for seconds, run
// beside the program: on a thread of its own, with a connection of its own opened as
// openWorkConnection() opens one. An index only makes reads faster; the program starts at once
// and works without it meanwhile.
//
// One step at a time per program: a start while one runs for the same database leaves the work
// to it; one for another database stops it first. The program's end (a routine of the
// application object's end) stops a running step: its statement is cancelled on the server and
// its thread joined, within a moment; what it leaves (an index half-built, invalid) the next
// start puts right. Without an application object the step runs before the call returns, as
// nothing would end it.

// Starts the step for the database `settings` names; returns at once.
void startIndexStepBeside(const ConnectionSettings& settings);

// True while a step runs.
bool indexStepRunning();

// Waits until no step runs: true then, false when `deadline` passes first.
bool waitForIndexStep(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

// Stops a running step and waits for its thread to end: as the program quits, and before work
// that replaces the tables and makes their indexes itself (a restore). Not on the step's thread.
void stopIndexStep();

} // namespace orb
