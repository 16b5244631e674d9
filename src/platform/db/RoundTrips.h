#pragma once

#include <QByteArray>
#include <QString>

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
// The loader binds a call to the first definition it finds, and it looks in the program's own
// libraries, in the order they were loaded, before a plugin's: libpq comes in as this library's
// own dependency, one level deeper, so the definitions here come first. A library loaded ahead of
// this one (libpq linked into the program before it, or preloaded) or a driver built with a client
// library of its own would take the calls past the watch: roundTripsUnwatched() finds it.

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

// Why a PostgreSQL connection opened now would not be watched, for developers: the calls that
// wait for the server which the Qt driver's plugin (and this library) are bound to, where their
// definitions are not the ones here. Empty when every such call reaches them, and where there is
// no driver. Loads the driver.
QString roundTripsUnwatched();

} // namespace orb
