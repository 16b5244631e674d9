#pragma once

#include <sodium.h>

#include <stdexcept>

namespace orb {

// libsodium set up once before its first use: it then picks the processor's fastest code.
inline void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace orb
