#pragma once

#include "platform/db/Database.h"

#include <memory>

namespace orb {

// Fernhook's database: an SQLite file of its own with the tables `tasks` and `descs`, made on
// first start. Yes/no columns hold 0/1; `TaskDate` holds the creation time as ISO text
// "yyyy-MM-dd HH:mm:ss", the form the task list shows.
class HarvesterDatabase {
public:
    // Opens (and on first start creates) the database file; throws DbError with the driver's
    // text when it cannot be opened or its tables cannot be made.
    static std::unique_ptr<Database> open(const QString& file);
    // Creates the tables that are missing.
    static void createTables(Database& db);
};

} // namespace orb
