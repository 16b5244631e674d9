#include "platform/db/RoundTrips.h"

#include "platform/db/Database.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <dlfcn.h>

namespace orb {

namespace {

struct Watched {
    const void* owner = nullptr;
    ConnectionSettings settings;
    QByteArray address; // where the connection's socket is connected, read once
    std::atomic<bool>* cut = nullptr;
};

std::mutex watchedMutex;
std::unordered_map<const pg_conn*, Watched>& watchedConnections()
{
    // Never destroyed: a thread may still finish a statement while the program's statics go.
    static auto* const connections = new std::unordered_map<const pg_conn*, Watched>;
    return *connections;
}

thread_local const ConnectionOpening* connectionOpening = nullptr;
// Calls of the client library inside one that is watched already (it calls its own functions
// through the same definitions): the outer watch covers them.
thread_local int roundTripDepth = 0;

// One call of the client library that may wait for the server, watched where the connection is
// the program's.
class RoundTrip {
public:
    explicit RoundTrip(PGconn* connection, bool waits = true)
    {
        if (roundTripDepth++ > 0 || !connection || !waits)
            return;
        std::optional<Watched> found;
        {
            const std::lock_guard lock(watchedMutex);
            const auto it = watchedConnections().find(connection);
            if (it != watchedConnections().end())
                found = it->second;
        }
        const int socket = found || connectionOpening ? PQsocket(connection) : -1;
        if (socket < 0)
            return;
        if (!found)
            found = Watched{nullptr, connectionOpening->settings(), peerAddress(socket), &connectionOpening->cut()};
        try {
            watch_.emplace(found->settings, socket, found->address, *found->cut);
        } catch (...) {
            // Left to the system's time-outs, as a statement that could not get a descriptor.
        }
    }
    ~RoundTrip() { --roundTripDepth; }
    RoundTrip(const RoundTrip&) = delete;
    RoundTrip& operator=(const RoundTrip&) = delete;

private:
    std::optional<StatementWatch> watch_;
};

// The client library's own definition, the next one after this library's.
template <typename Function>
Function libraryFunction(const char* name)
{
    void* found = ::dlsym(RTLD_NEXT, name);
    if (!found) {
        std::fprintf(stderr, "orbwell: the PostgreSQL client library has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

#define ORB_LIBRARY(name) static const auto library = orb::libraryFunction<decltype(&::name)>(#name)

} // namespace

void watchRoundTrips(pg_conn* handle, const ConnectionSettings& settings, const QByteArray& address,
                     std::atomic<bool>& cut, const void* owner)
{
    if (!handle)
        return;
    const std::lock_guard lock(watchedMutex);
    watchedConnections()[handle] = Watched{owner, settings, address, &cut};
}

void stopWatchingRoundTrips(const void* owner)
{
    const std::lock_guard lock(watchedMutex);
    std::erase_if(watchedConnections(), [owner](const auto& entry) { return entry.second.owner == owner; });
}

ConnectionOpening::ConnectionOpening(const ConnectionSettings& settings, std::atomic<bool>& cut)
    : settings_(settings)
    , cut_(cut)
    , before_(connectionOpening)
{
    connectionOpening = this;
}

ConnectionOpening::~ConnectionOpening()
{
    connectionOpening = before_;
}

bool roundTripsWatched()
{
    Dl_info found{};
    Dl_info here{};
    void* const first = ::dlsym(RTLD_DEFAULT, "PQexec");
    return first && ::dladdr(first, &found) != 0
        && ::dladdr(reinterpret_cast<void*>(&roundTripsWatched), &here) != 0
        && found.dli_fbase == here.dli_fbase;
}

} // namespace orb

// The client library's calls that wait for the server. Each passes the call on under a watch.
extern "C" {

PGresult* PQexec(PGconn* conn, const char* query)
{
    ORB_LIBRARY(PQexec);
    const orb::RoundTrip trip(conn);
    return library(conn, query);
}

PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                       int resultFormat)
{
    ORB_LIBRARY(PQexecParams);
    const orb::RoundTrip trip(conn);
    return library(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

PGresult* PQprepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes)
{
    ORB_LIBRARY(PQprepare);
    const orb::RoundTrip trip(conn);
    return library(conn, stmtName, query, nParams, paramTypes);
}

PGresult* PQexecPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                         const int* paramLengths, const int* paramFormats, int resultFormat)
{
    ORB_LIBRARY(PQexecPrepared);
    const orb::RoundTrip trip(conn);
    return library(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}

PGresult* PQdescribePrepared(PGconn* conn, const char* stmt)
{
    ORB_LIBRARY(PQdescribePrepared);
    const orb::RoundTrip trip(conn);
    return library(conn, stmt);
}

PGresult* PQdescribePortal(PGconn* conn, const char* portal)
{
    ORB_LIBRARY(PQdescribePortal);
    const orb::RoundTrip trip(conn);
    return library(conn, portal);
}

// Sending waits too where the server takes nothing more (its socket's buffer full).
int PQsendQuery(PGconn* conn, const char* query)
{
    ORB_LIBRARY(PQsendQuery);
    const orb::RoundTrip trip(conn);
    return library(conn, query);
}

int PQsendQueryParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                      const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                      int resultFormat)
{
    ORB_LIBRARY(PQsendQueryParams);
    const orb::RoundTrip trip(conn);
    return library(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

int PQsendPrepare(PGconn* conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes)
{
    ORB_LIBRARY(PQsendPrepare);
    const orb::RoundTrip trip(conn);
    return library(conn, stmtName, query, nParams, paramTypes);
}

int PQsendQueryPrepared(PGconn* conn, const char* stmtName, int nParams, const char* const* paramValues,
                        const int* paramLengths, const int* paramFormats, int resultFormat)
{
    ORB_LIBRARY(PQsendQueryPrepared);
    const orb::RoundTrip trip(conn);
    return library(conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat);
}

// The next result, or the next row in single-row mode: a wait only where what came so far does
// not hold it (most rows of a long list are read from what came with the one before).
PGresult* PQgetResult(PGconn* conn)
{
    ORB_LIBRARY(PQgetResult);
    const orb::RoundTrip trip(conn, conn && PQisBusy(conn));
    return library(conn);
}

} // extern "C"

#undef ORB_LIBRARY
