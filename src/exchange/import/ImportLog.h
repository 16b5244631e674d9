#pragma once

#include "platform/db/SqliteLog.h"

namespace orb {

// How far the imports let the embedded database's log grow while they write in parts (see
// SqliteLogLimits): an import's connection has longWriteSettings meanwhile, and the import moves
// the log into the file before and after its parts. Two imports at once keep
// the log within holdBytes and a little more (the parts written while the holding one waited
// for its turn).
const SqliteLogLimits& importLogLimits();

// Other limits for the imports of every thread while it lives: a test of two imports at once at
// the size of a test.
class ScopedImportLogLimits {
public:
    explicit ScopedImportLogLimits(const SqliteLogLimits& limits);
    ~ScopedImportLogLimits();
    ScopedImportLogLimits(const ScopedImportLogLimits&) = delete;
    ScopedImportLogLimits& operator=(const ScopedImportLogLimits&) = delete;

private:
    SqliteLogLimits limits_;
    const SqliteLogLimits* before_;
};

} // namespace orb
