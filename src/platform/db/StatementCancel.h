#pragma once

class QSqlDatabase;
struct pg_cancel;

namespace orb {

// Stops, from any thread, the statement a PostgreSQL connection is running: libpq's cancel
// request, sent on a connection of its own to the server, which ends the statement with
// "canceling statement due to user request". A connection that runs none at that moment is left
// as it is, so a caller that must stop a series of statements also tells it to stop between
// them. Made on the connection's own thread while it is open; the connection must outlive it.
// On another driver (SQLite, whose statements run in the program itself) it does nothing.
class StatementCancel {
public:
    explicit StatementCancel(const QSqlDatabase& connection);
    ~StatementCancel();
    StatementCancel(const StatementCancel&) = delete;
    StatementCancel& operator=(const StatementCancel&) = delete;

    // Sends the request; false when it could not be sent (no PostgreSQL connection, the server
    // not reached). Safe from any thread, also from several at once.
    bool cancel() const;

private:
    pg_cancel* cancel_ = nullptr;
};

} // namespace orb
