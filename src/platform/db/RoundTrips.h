#pragma once

#include <QByteArray>

#include <atomic>

struct pg_conn;

namespace orb {

struct ConnectionSettings;

// Every request that waits for a PostgreSQL server on a connection of the program is watched
// (StatementWatch), whichever code sends it: the program's statements, the rows that the Qt
// driver fetches after a statement (single-row mode), the DEALLOCATE it sends when a prepared
// statement is freed, and the statements it runs right after a connect. The client library's
// calls that wait for the server are defined here in front of the library's own (this library
// is loaded before it, and the driver's plugin finds them here first), watch, and pass the call
// on. A connection is watched once it is known by its handle, or while it is being opened on a
// thread; others (a question to the server, a cancel) pass through unwatched.

// The connection of `owner` at `handle`, its socket connected to `address` (peerAddress), is
// watched from now on, its cuts marked in `cut`.
void watchRoundTrips(pg_conn* handle, const ConnectionSettings& settings, const QByteArray& address,
                     std::atomic<bool>& cut, const void* owner);
// Before the connections of `owner` are closed: their handles may be another's next.
void stopWatchingRoundTrips(const void* owner);

// While it lives, a connection being opened on this thread, not yet known by its handle, is
// watched with these: the driver's own statements after the connect.
class ConnectionOpening {
public:
    ConnectionOpening(const ConnectionSettings& settings, std::atomic<bool>& cut);
    ~ConnectionOpening();
    ConnectionOpening(const ConnectionOpening&) = delete;
    ConnectionOpening& operator=(const ConnectionOpening&) = delete;

    const ConnectionSettings& settings() const { return settings_; }
    std::atomic<bool>& cut() const { return cut_; }

private:
    const ConnectionSettings& settings_;
    std::atomic<bool>& cut_;
    const ConnectionOpening* before_ = nullptr;
};

// Whether the client library's calls that wait for the server reach the definitions here first
// (the order in which the program's libraries were loaded).
bool roundTripsWatched();

} // namespace orb
