#include "platform/db/SqliteWait.h"

#include "platform/db/SqliteHandle.h"

#include <QSqlDatabase>

#include <sqlite3.h>

#include <chrono>
#include <cstdint>

namespace orb {

namespace {

// Since when the statement running on this thread has waited: a thread waits for one lock at a
// time, whichever connection it runs on.
thread_local std::chrono::steady_clock::time_point waitingSince;

// SQLite's busy handler, given the connection's limit in milliseconds; `tries` is 0 at the first
// refusal of each wait.
int waitAMillisecond(void* limitMs, int tries)
{
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        waitingSince = now;
    else if (now - waitingSince >= std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(limitMs)))
        return 0;
    sqlite3_sleep(1);
    return 1;
}

} // namespace

bool installSqliteWait(const QSqlDatabase& connection, int ms)
{
    sqlite3* sqlite = sqliteHandle(connection);
    return sqlite
        && sqlite3_busy_handler(sqlite, waitAMillisecond, reinterpret_cast<void*>(std::intptr_t(ms)))
        == SQLITE_OK;
}

} // namespace orb
