#pragma once

#include "platform/db/Database.h"
#include "platform/db/ServerSilence.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <memory>
#include <optional>

class QTimer;

namespace orb {

// While it lives, a statement of the program waits for a server that answers, and no longer than
// a close waits (ServerWaitBound of closingWait) for one that says nothing: for a stop that lets
// the statement under way finish (the part an import is writing) on a slow server, and gives a
// silent one up within seconds. The server is asked at once whether it answers, on a connection of
// its own to `address` (or to the settings' host, where that is a number or a socket's folder),
// and asked again each closingWait while it does: the first byte it sends is an answer. A question
// that the server leaves unanswered for closingWait, or that cannot reach it, puts that bound in
// force until the object goes; where the server cannot be asked without looking a name up, the
// bound is in force at once. The questions never wait on the thread that made the object, whose
// event loop turns them (the window's: it keeps painting). Nothing on SQLite.
class SilentServerBound {
public:
    SilentServerBound(const ConnectionSettings& settings, const QByteArray& address);
    ~SilentServerBound();
    SilentServerBound(const SilentServerBound&) = delete;
    SilentServerBound& operator=(const SilentServerBound&) = delete;

    // The server answered, and no bound is in force: a statement under way is the server's to
    // finish.
    bool serverAnswers() const { return answered_ && !bound_; }
    // Whatever the server still does for the program is given up as a close gives it up: from
    // now on the bound is in force, answer or not (a server that answers new connections while
    // a session of the program hangs).
    void giveUp();

private:
    class Question;
    void ask();
    void look();
    void silent();

    ConnectionSettings settings_;
    QByteArray address_;
    std::unique_ptr<Question> question_;
    QElapsedTimer asked_;
    std::unique_ptr<QTimer> timer_;
    std::optional<ServerWaitBound> bound_;
    bool answered_ = false;
};

} // namespace orb
