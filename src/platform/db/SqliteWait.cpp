#include "platform/db/SqliteWait.h"

#include "platform/db/SqliteHandle.h"

#include <QSqlDatabase>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace orb {

namespace {

// Since when the statement running on this thread has waited: a thread waits for one lock at a
// time, whichever connection it runs on.
thread_local std::chrono::steady_clock::time_point waitingSince;

// The connection's limit and step in milliseconds, as the busy handler's one argument: the
// limit in the low 32 bits, the step above them.
void* waitArgument(int limitMs, int stepMs)
{
    return reinterpret_cast<void*>((std::uintptr_t(std::uint32_t(stepMs)) << 32) | std::uint32_t(limitMs));
}

// SQLite's busy handler; `tries` is 0 at the first refusal of each wait.
int waitAStep(void* argument, int tries)
{
    const auto packed = reinterpret_cast<std::uintptr_t>(argument);
    const auto limitMs = std::chrono::milliseconds(std::uint32_t(packed));
    const int stepMs = int(std::uint32_t(packed >> 32));
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        waitingSince = now;
    else if (now - waitingSince >= limitMs)
        return 0;
    sqlite3_sleep(stepMs);
    return 1;
}

} // namespace

bool installSqliteWait(const QSqlDatabase& connection, int ms, int stepMs)
{
    static_assert(sizeof(void*) >= 8, "the wait's limit and step share one pointer");
    sqlite3* sqlite = sqliteHandle(connection);
    return sqlite
        && sqlite3_busy_handler(sqlite, waitAStep, waitArgument(std::max(ms, 0), std::max(stepMs, 1))) == SQLITE_OK;
}

} // namespace orb
