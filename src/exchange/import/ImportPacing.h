#pragma once

#include <QtGlobal>

namespace orb {

// How an import's parts share the tables with everybody else's saves, on both engines. A part
// holds the write locks of its tables for about partMs, and at most partRowsAtMost rows; the
// first, before the parts' speed is known, has firstPartRows. Each part leaves the locks free
// for partsFreeMs after its commit, for a save or another import waiting for them (reading the
// next part's rows takes longer anyway). On SQLite, waiting for the write lock, the parts try
// every lockStepMs, where a user's save tries every millisecond: when two imports take turns, a
// save waiting beside them takes the lock as soon as one lets it go, where it would otherwise
// lose that race about half the time and wait out another part. partsFreeMs is longer than a
// step, so that the other import waiting for the lock still finds it free.
struct ImportPacing {
    qint64 partMs = 250;
    qint64 partRowsAtMost = 2000;
    qint64 firstPartRows = 200;
    qint64 partRowsAtLeast = 20;
    int partsFreeMs = 6;
    int lockStepMs = 4;
};

} // namespace orb
