#pragma once

// Several users saving the same thing at the same moment, each over a connection of its own.
#include "platform/db/Database.h"
#include "support/TestDatabase.h"

#include <QStringList>

#include <barrier>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orb::test {

struct SavesOutcome {
    int stored = 0;
    int refused = 0;       // threw Refusal
    QStringList failures;  // anything else
};

// Opens `writers` connections, lets them run `save` at once, and counts how each ended.
template <typename Refusal>
SavesOutcome saveAtOnce(const TestDatabase& database, int writers,
                        const std::function<void(Database&)>& save)
{
    std::barrier start(writers);
    std::mutex lock;
    SavesOutcome outcome;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&] {
            std::unique_ptr<Database> db;
            try {
                db = database.openAnother();
            } catch (const std::exception& e) {
                std::scoped_lock guard(lock);
                outcome.failures << QString::fromUtf8(e.what());
            }
            start.arrive_and_wait(); // every writer saves at once
            if (!db)
                return;
            try {
                save(*db);
                std::scoped_lock guard(lock);
                ++outcome.stored;
            } catch (const Refusal&) {
                std::scoped_lock guard(lock);
                ++outcome.refused;
            } catch (const std::exception& e) {
                std::scoped_lock guard(lock);
                outcome.failures << QString::fromUtf8(e.what());
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    return outcome;
}

} // namespace orb::test
