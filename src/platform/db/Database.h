#pragma once

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/QueryRows.h"
#include "platform/db/RowShape.h"
#include "platform/db/ServerSilence.h"
#include "platform/db/SqlEngine.h"

#include <QByteArrayView>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

struct sqlite3_stmt;
struct pg_result;

namespace orb {

// How to reach the database. SQLite needs only the file; PostgreSQL the server fields.
struct ConnectionSettings {
    SqlEngine engine = SqlEngine::SQLite;
    QString file;           // SQLite: the database file
    QString host;           // PostgreSQL
    int port = 5432;
    QString name;           // PostgreSQL: the database name
    QString user;
    QString password;

    bool operator==(const ConnectionSettings&) const = default;
};

// The program's one connection. Every statement goes through here with bound parameters only;
// every failure becomes a DbError with the driver's text.
//
// A lost connection (DbError::Cause::ConnectionLost) is found here: the next statement opens a
// new connection with the same settings and runs the per-connection set-up again. A connection
// the driver holds closed (PostgreSQL's client library closes it for good once any statement met
// the server gone, also one read straight from the engine) is lost, whatever the driver said. Two things
// are made again, once, on the new connection: a read outside any transaction, and the BEGIN of a
// server transaction that found its session ended (a server restart, its time-out for idle
// sessions, an administrator, the network): nothing of that transaction ran in a session that
// lives on. A write outside a transaction, or any statement of a transaction after its BEGIN,
// fails and is made again by the user; the statements of a transaction whose connection was lost
// fail at once until the transaction has been rolled back.
//
// A PostgreSQL statement on a server that works, however slowly, is never cut; one on a server that
// says nothing at all is cut after 20 to 30 s of silence (see ServerSilence): it fails as on a lost
// connection and is not made again, and the next statement looks for the server anew. The same
// holds for every wait on the server on the connection, whichever code makes it (RoundTrips.h):
// rows fetched after the statement, a prepared statement freed, the driver's statements after a
// connect. A read whose rows stop coming part-way fails (QueryRows::next throws): it never ends
// as if its rows had ended. Under a
// ServerWaitBound, or once the program ends, a statement waits no longer than the bound; a lost
// connection is opened again only as the bound's one connect, and not once the program ends.
//
// The embedded database checks before each write that its file is still the one at its path:
// one moved or deleted while the program runs would take the writes with it.
//
// Parameters: a QVariantList binds `?` placeholders in order, a QVariantMap binds `:name`
// placeholders. Dates are bound as QDate.
class Database {
public:
    // Opens a connection; throws DbError (kind Connection) when it cannot be opened. A missing
    // SQLite file is created, readable and writable by its owner only; a reconnect never
    // creates one.
    static std::unique_ptr<Database> open(const ConnectionSettings& settings);
    // The same for one more connection to a database that is there: a missing SQLite file is
    // not created; the connection starts lost, and its first statement is refused as on a
    // connection whose file went (ConnectionLost, a read's or a write's).
    static std::unique_ptr<Database> openExisting(const ConnectionSettings& settings);
    // What one more connection to this database takes to be made as this one was: its settings,
    // its spelling of column names and its per-connection set-up. Taken on this connection's
    // thread; the connection it makes (openLike) may be opened on any.
    struct Likeness {
        ConnectionSettings settings;
        QHash<QString, QString> canonical;
        std::function<void(Database& db)> setup;
    };
    Likeness likeness() const { return {settings_, canonical_, setup_}; }
    // One more connection made as `like` says, to a database that is there (see openExisting).
    static std::unique_ptr<Database> openLike(const Likeness& like);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    SqlEngine engine() const { return engine_; }
    const ConnectionSettings& settings() const { return settings_; }
    // PostgreSQL: the numeric address the last connect reached (its socket's peer), asked without
    // a name looked up; empty for a local socket, and on SQLite.
    const QByteArray& serverAddress() const { return serverAddress_; }
    const Dialect& dialect() const { return dialect_; }
    // The Qt handle, for code that speaks QSqlDatabase (schema installation).
    QSqlDatabase connection() const;

    // What every new connection needs before the program uses it (session settings, TEMP
    // tables): run now (on a connection found lost, when it is replaced), and again on each
    // connection that replaces a lost one. Throws DbError.
    using ConnectionSetup = std::function<void(Database& db)>;
    void setConnectionSetup(ConnectionSetup setup);
    // The connection was found lost and not yet replaced.
    bool connectionLost() const { return lost_; }
    // PostgreSQL: another connection of the program found the server gone (a session lost, a
    // connect that nothing answered). Outside a transaction this one is taken for lost too, so
    // that its next statement looks for the server at once instead of waiting on a connection the
    // network may have swallowed. Nothing inside a transaction, nor on SQLite.
    void serverFoundGone();

    // Runs a statement and returns its rows, positioned before the first.
    QueryRows query(const QString& sql, const QVariantList& params = {});
    QueryRows query(const QString& sql, const QVariantMap& params);
    // Runs a statement that returns no rows; the number of rows it touched.
    int exec(const QString& sql, const QVariantList& params = {});
    int exec(const QString& sql, const QVariantMap& params);
    // The first column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    QVariant scalar(const QString& sql, const QVariantMap& params);
    // Runs one write statement for each parameter row, prepared once (many rows of an import);
    // `done(n)` hears after each row. The rows it touched in all. Throws at the first failure.
    int execEach(const QString& sql, const QList<QVariantList>& rows,
                 const std::function<void(qsizetype done)>& done = {});
    // A write statement prepared at its first execEach and kept for the next ones on the same
    // connection: rows written as they come, a few thousand at a time, share one prepared
    // statement (PostgreSQL plans a statement prepared anew afresh for its first runs). It goes
    // before its database.
    class Prepared {
    public:
        Prepared(Database& db, QString sql);
        ~Prepared();
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;

    private:
        friend class Database;
        Database& db_;
        QString sql_;
        std::optional<QSqlQuery> query_;
        int connection_ = -1; // the connection it was prepared on
    };
    int execEach(Prepared& statement, const QList<QVariantList>& rows,
                 const std::function<void(qsizetype done)>& done = {});

    // The program's own space of PostgreSQL advisory locks (the first key; "ORBW"). The second
    // key 0 guards the installation of the tables; a table's lock takes a number from its name.
    static constexpr qint32 advisoryLockSpace = 0x4F524257;
    // The second key of a table's lock: a stable number from its name, whatever its case.
    static qint32 tableLockKey(const QString& table);

    // How long a statement waits for another user's lock before it gives up (busy).
    static constexpr int lockWaitMs = 10000;
    // SQLite: how often a statement waiting for another connection's write lock tries again, in
    // milliseconds (see installSqliteWait): every millisecond for a user's save, less often for
    // the parts of a long write. Kept for the connection's later waits. Nothing on PostgreSQL.
    void setLockWaitStep(int stepMs);
    int lockWaitStepMs() const { return lockWaitStepMs_; }

    // PostgreSQL: how long a connect waits for the server, and how soon either side notices a
    // peer that went silent (TCP keepalives): after keepaliveIdleSeconds without a word, a probe
    // every keepaliveIntervalSeconds, given up after keepaliveProbes unanswered.
    static constexpr int connectTimeoutSeconds = 10;
    static constexpr int keepaliveIdleSeconds = 30;
    static constexpr int keepaliveIntervalSeconds = 10;
    static constexpr int keepaliveProbes = 3;
    // The same for data sent and not taken by the peer (TCP's user time-out), in milliseconds.
    static constexpr int silentPeerMs = (keepaliveIdleSeconds + keepaliveIntervalSeconds * keepaliveProbes) * 1000;

    // PostgreSQL: settings of this session for one piece of work (a server setting's name and
    // value): set now, and again on a connection that replaces a lost one; an empty list gives
    // the session back the values it started with. A setting the server does not know (an older
    // server) is passed over. Nothing on SQLite. Throws DbError.
    using SessionSettings = QList<std::pair<QString, QString>>;
    void setWorkSettings(const SessionSettings& settings);

    // Serialises the writers of `table` until the open transaction ends: a save that checks for
    // a duplicate and then inserts, or takes "largest + 1" as its id, runs while no other save
    // into that table can. PostgreSQL takes a transaction-scoped advisory lock per table; SQLite
    // needs nothing more, since its write transactions begin IMMEDIATE, one writer at a time.
    // Throws DbError outside a transaction, or when the wait runs past lockWaitMs (busy, naming
    // the table: DbError::tableWaitedFor).
    void lockTableForWrite(const QString& table);

    // Nesting depth of the open Transaction objects (0: every statement commits by itself).
    int transactionDepth() const { return transactionDepth_; }
    bool inTransaction() const { return transactionDepth_ > 0; }

    // The columns of a table as the database holds them (cached), and its key column: the
    // primary key, else the first column. Names must be plain identifiers written by the program.
    QStringList tableColumns(const QString& table);
    QString keyColumn(const QString& table);

    // The spelling of column names the program uses. PostgreSQL folds unquoted names to lower
    // case; result sets read through here get the program's spelling back on both engines.
    // The connection's own scratch tables (TEMP tables its set-up makes): a statement that reads
    // one reads rows no other connection sees, so it is read on this one.
    void setScratchTables(const QStringList& names);
    bool readsScratchTable(const QString& sql) const;
    void setCanonicalNames(const QStringList& names);
    QString canonicalName(const QString& name) const;

    // The rows of a read statement with positional parameters: `fields` gets the names of its
    // columns, `row` each row's values in turn (it may take them). The values are those query()
    // gives; they come from the engine directly (PostgreSQL: outside a transaction, in one
    // exchange), a text repeated down a column shared: a long list reads in about half the time.
    // `row` may take the whole list or single values; a list left whole is filled again.
    // `shape`, when given, gets for each column whether the driver's record declares it as text,
    // and leaves null the values of the columns its reader no longer wants (see RowShape).
    void readRows(const QString& sql, const QVariantList& params, QStringList& fields,
                  const std::function<void(QVector<QVariant>& values)>& row,
                  RowShape* shape = nullptr);
    // The same with named parameters (always through the driver).
    void readRows(const QString& sql, const QVariantMap& params, QStringList& fields,
                  const std::function<void(QVector<QVariant>& values)>& row,
                  RowShape* shape = nullptr);
    // The same for a query already run.
    static void readRows(QueryRows& query, QStringList& fields,
                         const std::function<void(QVector<QVariant>& values)>& row,
                         RowShape* shape = nullptr);
    // The first column of a read statement's rows as UTF-8 bytes, valid during the call, and
    // whether the value is missing: for a long list of one text (a team's every customer name),
    // read as readRows() reads, without a value and a string made for every row.
    void readTexts(const QString& sql, const QVariantList& params,
                   const std::function<void(QByteArrayView utf8, bool missing)>& row);
    // True for a plain SQL identifier (letters, digits, underscore; not starting with a digit).
    static bool isPlainIdentifier(const QString& name);
    // What each PostgreSQL connection sets before its first statement ("name = value").
    static QStringList postgresPlannerSettings();
    // The page cache of each SQLite connection, in KiB.
    static constexpr int sqliteCacheKiB = 16384;

    // Hears every statement with its positional parameters just before it runs (statements with
    // named parameters are not passed on). For measuring: the benchmark runs a path's own
    // statements again without the program around them.
    using StatementObserver = std::function<void(const QString& sql, const QVariantList& params)>;
    void setStatementObserver(StatementObserver observer) { observer_ = std::move(observer); }
    const StatementObserver& statementObserver() const { return observer_; }

private:
    friend class Transaction;
    friend class QueryRows;

    // A read from the engine directly where readRows() reads so: `sqliteRows` gets the statement
    // stepped to its first row (or done); `pgRows` the whole result, false when it leaves it to
    // the driver; otherwise (or when the engine refused the statement) `throughDriver` runs it.
    void readFromEngine(const QString& sql, const QVariantList& params,
                        const std::function<void(sqlite3_stmt* statement, int step)>& sqliteRows,
                        const std::function<bool(pg_result* result)>& pgRows,
                        const std::function<void()>& throughDriver);

    explicit Database(const ConnectionSettings& settings);
    static std::unique_ptr<Database> open(const ConnectionSettings& settings, bool create);
    QSqlQuery prepared(const QString& sql);
    // A prepared statement no longer wanted; within a PostgreSQL transaction it is kept until
    // the transaction ends.
    void letGo(std::optional<QSqlQuery> query);
    static bool readsOnly(const QString& sql);
    QSqlQuery run(QSqlQuery query, const QString& sql);
    [[noreturn]] void fail(QSqlQuery query, const QString& sql);
    // The driver's error as a DbError; a lost connection is noted for the next statement.
    DbError failure(const QSqlError& error, const QString& sql, bool write);
    // Runs a statement; a read outside a transaction that lost its connection runs once more
    // on a new one.
    QSqlQuery runStatement(const QString& sql, const std::function<QSqlQuery()>& run);
    // The rows of a statement run.
    QueryRows rows(QSqlQuery query, const QString& sql) { return QueryRows(*this, std::move(query), sql); }
    // A read that failed on the way through its rows, as the DbError a statement's failure is.
    [[noreturn]] void failRows(const QSqlError& error, const QString& sql);
    // SQLite read straight from the engine: a step that ended the rows with an error is thrown
    // as the driver's failure would be; nothing where the rows ended.
    void failedStep(sqlite3_stmt* statement, int step, const QString& sql);

    // Opens the Qt connection and prepares it for the program.
    void connect();
    // Replaces a lost connection; throws DbError (ConnectionLost) while it cannot.
    void reconnect(bool write);
    // Whether the connection is lost: found so before, or closed under the program since.
    bool foundLost();
    void applyWorkSettings();
    // Before a statement: a new connection for a lost one, the file check before a write.
    void beforeStatement(bool write);
    [[noreturn]] void failLost(const QString& text, bool write);
    void rememberFileIdentity();
    void checkFileIdentity();

    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();

    ConnectionSettings settings_;
    SqlEngine engine_;
    Dialect dialect_;
    QString connectionName_;
    ConnectionSetup setup_;
    // PostgreSQL: the server's address the last connection reached, which the close's one connect
    // is made to (no name is looked up on the window's thread); empty on a local socket.
    QByteArray serverAddress_;
    bool lost_ = false;
    bool connecting_ = false;
    // The watch cut this connection for a silent server (set on the watch's thread).
    std::atomic<bool> cutForSilence_ = false;
    // The statement's failure was that silence: it is not made again on a new connection.
    bool unanswered_ = false;
    int connections_ = 0; // connections opened so far: a prepared statement belongs to one
    // SQLite: the device and inode of the file when it was opened.
    quint64 fileDevice_ = 0;
    quint64 fileInode_ = 0;
    QHash<QString, QStringList> columnsCache_;
    QHash<QString, QString> keyCache_;
    QHash<QString, QString> canonical_;
    QRegularExpression scratchTables_; // invalid pattern: none
    int transactionDepth_ = 0;
    int lockWaitStepMs_ = 1;
    // PostgreSQL: statements that must not be freed before the transaction ends (a failed one,
    // one prepared to run again), since an aborted transaction refuses to free them.
    std::vector<QSqlQuery> keptInTransaction_;
    // The statements prepared for execEach that are alive: they go with a lost connection, before
    // a new one would hear their names freed (which aborts a transaction begun there).
    std::vector<Prepared*> preparedStatements_;
    QHash<QString, int> lockedTables_; // table → the depth that locked it
    SessionSettings workSettings_;
    StatementObserver observer_;
};

} // namespace orb
