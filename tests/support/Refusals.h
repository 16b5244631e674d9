#pragma once

#include "platform/UserRefusal.h"

#include <QString>

#include <functional>

namespace orb::test {

// The text of the refusal `action` throws; empty when it goes through.
inline QString refusalOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const UserRefusal& e) {
        return e.message();
    }
    return {};
}

} // namespace orb::test
