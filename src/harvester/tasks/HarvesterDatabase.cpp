/*
 * Opens the SQLite file and makes sure its tables and index exist before anyone gets the
 * connection. Each statement creates only what is missing, so the same path serves the first start
 * and every later one.
 */
#include "harvester/tasks/HarvesterDatabase.h"

#include "platform/db/Transaction.h"

namespace orb {

void HarvesterDatabase::createTables(Database& db)
{
    Transaction tx(db);
    // IF NOT EXISTS looks at the table's name only: a table that is already there keeps its
    // columns, so a column added to this text does not reach existing files.
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS tasks ("
        " TaskID INTEGER PRIMARY KEY,"
        " TaskName VARCHAR(255),"
        " TaskDesc VARCHAR(255),"
        " WebName VARCHAR(255),"
        " WebType INTEGER NOT NULL DEFAULT 1,"
        " ResLstAddr VARCHAR(255),"
        " ResAddr VARCHAR(255),"
        " TaskDate TEXT,"
        " LoginAddr VARCHAR(255),"
        " NextPageAddr VARCHAR(255),"
        " ResStart INTEGER NOT NULL DEFAULT 0,"
        " ResEnd INTEGER NOT NULL DEFAULT 0,"
        " ResCurrent INTEGER NOT NULL DEFAULT 0,"
        " SaveCurrent INTEGER NOT NULL DEFAULT 0)"));
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS descs ("
        " DescID INTEGER PRIMARY KEY,"
        " TaskID INTEGER NOT NULL,"
        " DescName VARCHAR(255),"
        " DescNeed INTEGER NOT NULL DEFAULT 1,"
        " DescStart TEXT,"
        " DescEnd TEXT)"));
    // The run window lists a task's fields by its id.
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS descs_taskid ON descs (TaskID, DescID)"));
    // Reached only when all three statements succeeded; an exception from one of them leaves the
    // function before the commit.
    tx.commit();
}

std::unique_ptr<Database> HarvesterDatabase::open(const QString& file)
{
    ConnectionSettings settings;
    settings.engine = SqlEngine::SQLite;
    settings.file = file;
    std::unique_ptr<Database> db = Database::open(settings);
    // If this throws, the unique_ptr releases the connection and the caller gets no half-prepared
    // database.
    createTables(*db);
    return db;
}

} // namespace orb
