#include "core/data/AppDatabase.h"

#include "core/data/IndexStepBeside.h"
#include "core/schema/Schema.h"
#include "platform/DataFolder.h"
#include "platform/Settings.h"
#include "platform/db/RoundTrips.h"

#include <QDir>
#include <QSettings>

namespace orb {

ConnectionSettings appConnectionSettings(const QSettings& settings)
{
    ConnectionSettings result;
    const QString driver = settings.value(QStringLiteral("database/driver"), QStringLiteral("sqlite"))
                               .toString().trimmed().toLower();
    if (driver == QLatin1String("sqlite") || driver.isEmpty()) {
        result.engine = SqlEngine::SQLite;
        result.file = QDir(DataFolder::path()).filePath(QStringLiteral("orbwell.db"));
        return result;
    }
    if (driver != QLatin1String("postgresql"))
        throw DbError(QStringLiteral("unknown database driver \"%1\" in the settings").arg(driver),
                      DbError::Kind::Connection);
    result.engine = SqlEngine::PostgreSQL;
    result.host = settings.value(QStringLiteral("database/host")).toString().trimmed();
    result.port = settings.value(QStringLiteral("database/port"), 5432).toInt();
    result.name = settings.value(QStringLiteral("database/name")).toString().trimmed();
    result.user = settings.value(QStringLiteral("database/user")).toString().trimmed();
    result.password = settings.value(QStringLiteral("database/password")).toString();
    return result;
}

ConnectionSettings appConnectionSettings()
{
    return appConnectionSettings(*Settings::open());
}

namespace {

// The program's spelling of the column names, for result sets read by name.
void useProgramNames(Database& db)
{
    QStringList names;
    for (const TableDef& table : schemaTables()) {
        for (const ColumnDef& column : table.columns)
            names.append(column.name);
    }
    db.setCanonicalNames(names);
}

// The scratch tables live as long as a connection: a connection that replaces a lost one makes
// them again.
void makeScratchTables(Database& db)
{
    QStringList names;
    for (const TableDef& table : schemaTables()) {
        if (table.temporary)
            names.append(table.name);
    }
    db.setScratchTables(names);
    db.setConnectionSetup([](Database& current) {
        for (const QString& statement : temporaryTableDdl(current.engine()))
            current.exec(statement);
    });
}

// A team server only with every wait for it watched: unwatched, a server gone silent would hold an
// action, or the program's end, for a minute or for good. What is wrong goes to stderr; the user
// reads that the program is not installed as it should be.
void refuseUnwatchedServer(const ConnectionSettings& settings)
{
    if (settings.engine != SqlEngine::PostgreSQL)
        return;
    const QString cause = roundTripsUnwatched();
    if (cause.isEmpty())
        return;
    qWarning("the team server is refused, its waits would not be watched: %s", qUtf8Printable(cause));
    throw DbError(QStringLiteral("程序的组件装载有误，不能连接数据库服务器，请检查程序的安装。"),
                  DbError::Kind::Connection);
}

} // namespace

std::unique_ptr<Database> openAppDatabase(const ConnectionSettings& settings)
{
    refuseUnwatchedServer(settings);
    std::unique_ptr<Database> db = Database::open(settings);
    useProgramNames(*db);
    bool indexesBehind = false;
    try {
        QSqlDatabase connection = db->connection();
        indexesBehind = installSchemaTables(connection, db->engine());
        makeScratchTables(*db);
    } catch (const DbError&) {
        throw;
    } catch (const std::exception& e) {
        throw DbError(QString::fromUtf8(e.what()));
    }
    // A team database an earlier version made: its indexes follow beside the program, which
    // starts at once (the login window would stand still while they wait for colleagues).
    if (indexesBehind)
        startIndexStepBeside(settings);
    return db;
}

std::unique_ptr<Database> openWorkConnection(const ConnectionSettings& settings)
{
    // The program's database is there: a file gone meanwhile is said, not made anew and empty.
    std::unique_ptr<Database> db = Database::openExisting(settings);
    useProgramNames(*db);
    makeScratchTables(*db);
    return db;
}

std::unique_ptr<Database> openAppDatabase()
{
    return openAppDatabase(appConnectionSettings());
}

} // namespace orb
