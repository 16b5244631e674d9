#pragma once

#include "platform/db/BoundSql.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

class QSettings;

namespace orb::test {

// A private database for one test. On SQLite a file in a temp folder; when the environment
// variable ORBWELL_TEST_PG holds a libpq connection string ("host=127.0.0.1 port=55432
// user=postgres dbname=postgres", with "password=…" where the server asks for one; scripts/test
// names its server's socket folder as the host), a fresh PostgreSQL database made on that server
// for this object and dropped with it.
class TestDatabase {
public:
    enum class Content {
        Program, // the program's tables, initial rows and scratch tables, as the login opens it
        Empty,   // nothing: for tests of the data layer and of the schema installation
    };

    // `sqliteFile` places the SQLite file (e.g. the program's "orbwell.db" in a test data
    // folder, so that the program opens it through its settings); default: a temp file.
    explicit TestDatabase(Content content = Content::Program, const QString& sqliteFile = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Database& db() { return *db_; }
    SqlEngine engine() const { return settings_.engine; }
    // How to reach this database: for a second connection, or for the settings file.
    const ConnectionSettings& settings() const { return settings_; }
    // A second, independent connection to the same database (with the program's column
    // spelling when Content::Program).
    std::unique_ptr<Database> openAnother() const;
    // The same through another port of 127.0.0.1, or of another loopback `address` (a
    // LoopbackProxy's), with the password.
    std::unique_ptr<Database> openThrough(int port, const QString& address = QStringLiteral("127.0.0.1")) const;
    // Hands the connection over (to a data module); db() is invalid afterwards.
    std::unique_ptr<Database> take() { return std::move(db_); }
    // Writes the "database" group that makes the program open this database (on SQLite that is
    // the data folder's "orbwell.db": construct with that file).
    void writeSettings(QSettings& settings) const;

    // Asks the server itself whether `db` has a transaction open (also one that an error
    // left aborted), independent of what the Database object believes.
    static bool serverSeesOpenTransaction(Database& db);

    // The statements holding `containing` that `db` ran while `work` ran (none where the work
    // read on a connection of its own).
    static QStringList statementsRun(Database& db, const QString& containing,
                                     const std::function<void()>& work);

    // The plan the engine chooses for a statement, its parameters written in as values
    // (PostgreSQL explains no prepared statement), one line per step. PostgreSQL reads a test's
    // small tables whole unless told not to: there it plans without sequential or bitmap scans.
    static QString planOf(Database& db, BoundSql sql);
    // The plan of a statement written out, on a connection of the given engine; on PostgreSQL
    // with the planner's kinds of step named in `postgresOff` ("seqscan", "sort", …) turned off
    // while it plans.
    static QString planOf(QSqlDatabase& db, SqlEngine engine, const QString& statement,
                          const QStringList& postgresOff = {});

    // PostgreSQL: the client sessions the server lists on this database.
    int serverSessions() const;
    // PostgreSQL: ends the sessions of the server processes `pids`, or with none given every
    // client session on this database, as a server restart or an administrator would (from a
    // connection of the tests' own), and returns once the server lists none of them; false when
    // it still does after 30 s.
    bool endServerSessions(const QList<int>& pids = {}) const;
    // PostgreSQL: whether the server lists the session of server process `pid`.
    static bool serverLists(int pid);

    static bool usesPostgres();
    // The server named by ORBWELL_TEST_PG (database "postgres" unless it names one).
    static ConnectionSettings serverSettings();

private:
    std::unique_ptr<Database> openWith(const ConnectionSettings& settings) const;

    QTemporaryDir dir_;
    ConnectionSettings settings_;
    Content content_;
    QString createdDatabase_;
    std::unique_ptr<Database> db_;
};

} // namespace orb::test
