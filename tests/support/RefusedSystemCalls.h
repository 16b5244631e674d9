#pragma once

#include <initializer_list>

namespace orb::test {

// Makes the system calls numbered in `calls` (__NR_…) fail with `error` for the calling thread
// alone, until it ends: a filter on its system calls, as a test's view of a system that lacks
// them or refuses them. false where the system takes no such filter or this machine's calls are
// not known here.
bool refuseSystemCalls(std::initializer_list<long> calls, int error);

} // namespace orb::test
