#include "exchange/import/ImportLog.h"

#include <atomic>

namespace orb {

namespace {

const SqliteLogLimits usualLimits;

std::atomic<const SqliteLogLimits*>& currentLimits()
{
    static std::atomic<const SqliteLogLimits*> current{&usualLimits};
    return current;
}

} // namespace

const SqliteLogLimits& importLogLimits()
{
    return *currentLimits().load();
}

ScopedImportLogLimits::ScopedImportLogLimits(const SqliteLogLimits& limits)
    : limits_(limits)
    , before_(currentLimits().exchange(&limits_))
{
}

ScopedImportLogLimits::~ScopedImportLogLimits()
{
    currentLimits().store(before_);
}

} // namespace orb
