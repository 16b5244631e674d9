#pragma once

#include "platform/db/Database.h"
#include "platform/db/ServerSilence.h"

#include <QByteArray>

#include <optional>

namespace orb {

// While it lives, a statement of the program waits for a server that answers, and no longer than
// a close waits (ServerWaitBound of closingWait) for one that says nothing: for a stop that lets
// the statement under way finish (the part an import is writing) on a working server, and gives
// a silent one up. The server is asked whether it answers as the statements' watch asks it
// (ServerAnswerWatch), on a connection of its own to `address` (or to the settings' host, where
// that is a number or a socket's folder); where it cannot be asked without looking a name up,
// the bound is in force at once. Nothing waits on the thread that made the object. Nothing on
// SQLite.
class SilentServerBound {
public:
    SilentServerBound(const ConnectionSettings& settings, const QByteArray& address);

    // The server answered, and no bound is in force: a statement under way is the server's to
    // finish.
    bool serverAnswers() const { return !bound_ && watch_ && watch_->answers(); }
    // Whatever the server still does for the program is given up as a close gives it up: from
    // now on the bound is in force, answer or not (a server that answers new connections while
    // a session of the program hangs).
    void giveUp();

private:
    bool postgres_ = false;
    std::optional<ServerAnswerWatch> watch_;
    std::optional<ServerWaitBound> bound_;
};

} // namespace orb
