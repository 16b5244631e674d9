#include "platform/db/Database.h"

#include "platform/db/DatabaseOrder.h"
#include "platform/db/RoundTrips.h"
#include "platform/db/SqliteWait.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QUrl>

#include <algorithm>
#include <utility>

#include <libpq-fe.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orb {

namespace {

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("orbwell-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// The embedded database holds the users' data and password hashes: the file is made by us,
// before the driver would create it with the process umask.
void createOwnerOnlyFile(const QString& path)
{
    if (QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw DbError(file.errorString(), DbError::Kind::Connection, {},
                      DbError::Cause::CannotOpen);
    }
}

// Whether this process (its effective user) may write the file.
bool writable(const QString& path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// A -wal or -shm file left read-only by an earlier run (another user, a copy) beside a database
// file that may be written keeps SQLite from writing, with a message that names neither: name
// the file to fix. (A database that is read-only as a whole is still read.)
void refuseReadOnlyCompanions(const QString& path)
{
    if (!writable(path))
        return;
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString companion = path + QLatin1String(suffix);
        if (QFileInfo::exists(companion) && !writable(companion))
            throw DbError(QStringLiteral("文件 %1 是只读的，请把它改为可写。")
                              .arg(QDir::toNativeSeparators(companion)),
                          DbError::Kind::Connection, {}, DbError::Cause::ReadOnly);
    }
}

// The file opened read-write without ever being created: a reconnect to a file that has gone
// must fail, not start an empty database in its place.
QString existingFileUri(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
        + QStringLiteral("?mode=rw");
}

DbError lostError(const QString& text, bool write, SqlEngine engine)
{
    DbError error(text, DbError::Kind::Other, {}, DbError::Cause::ConnectionLost);
    error.setDuringWrite(write);
    error.setEngine(engine);
    return error;
}

void bindAll(QSqlQuery& query, const QVariantList& params)
{
    for (const QVariant& value : params)
        query.addBindValue(value);
}

void bindAll(QSqlQuery& query, const QVariantMap& params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString key = it.key().startsWith(QLatin1Char(':')) ? it.key()
                                                                  : QLatin1Char(':') + it.key();
        query.bindValue(key, it.value());
    }
}

bool isReadStatement(const QString& sql)
{
    const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    return verb == QLatin1String("SELECT") || verb == QLatin1String("WITH");
}

QString savepointName(int depth)
{
    return QStringLiteral("orb_sp_%1").arg(depth);
}

// A server that cannot be reached (a cable, a VPN) is given up after `connectTimeout` seconds, not
// after the system's TCP time-out; one that went silent is noticed within about a minute, whether
// the connection waits for its answer (keepalives) or for it to take what was sent (the user
// time-out: keepalives do not probe while sent data wait, and the system's retransmissions go on
// for a quarter of an hour).
QString postgresConnectOptions(int connectTimeout)
{
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;"
                          "keepalives_interval=%3;keepalives_count=%4;tcp_user_timeout=%5")
        .arg(connectTimeout)
        .arg(Database::keepaliveIdleSeconds)
        .arg(Database::keepaliveIntervalSeconds)
        .arg(Database::keepaliveProbes)
        .arg(Database::silentPeerMs);
}

// The shortest time-out the client library takes (it waits for 1 to 2 s): a connect under a bound
// asked the server first, and one that goes silent right after it answered is not waited for long.
constexpr int boundedConnectTimeoutSeconds = 2;

} // namespace

Database::Database(const ConnectionSettings& settings)
    : settings_(settings)
    , engine_(settings.engine)
    , dialect_(settings.engine)
    , connectionName_(nextConnectionName())
{
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen()) {
            if (transactionDepth_ > 0)
                db.rollback();
            keptInTransaction_.clear();
        }
        stopWatchingRoundTrips(this);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

std::unique_ptr<Database> Database::open(const ConnectionSettings& settings)
{
    return open(settings, true);
}

std::unique_ptr<Database> Database::openExisting(const ConnectionSettings& settings)
{
    return open(settings, false);
}

std::unique_ptr<Database> Database::openLike(const Likeness& like)
{
    std::unique_ptr<Database> db = openExisting(like.settings);
    db->canonical_ = like.canonical;
    db->setConnectionSetup(like.setup);
    return db;
}

std::unique_ptr<Database> Database::open(const ConnectionSettings& settings, bool create)
{
    std::unique_ptr<Database> database(new Database(settings));
    const QString driver = settings.engine == SqlEngine::PostgreSQL ? QStringLiteral("QPSQL")
                                                                    : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw DbError(QStringLiteral("Qt SQL driver %1 is not installed").arg(driver),
                      DbError::Kind::Connection);

    QSqlDatabase db = QSqlDatabase::addDatabase(driver, database->connectionName_);
    if (settings.engine == SqlEngine::SQLite) {
        if (settings.file.isEmpty())
            throw DbError(QStringLiteral("no database file given"), DbError::Kind::Connection);
        if (create)
            createOwnerOnlyFile(settings.file);
        refuseReadOnlyCompanions(settings.file);
        db.setDatabaseName(existingFileUri(settings.file));
        // A second program on the same file waits for a writer instead of failing at once.
        db.setConnectOptions(
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(lockWaitMs));
        if (!QFileInfo::exists(settings.file)) {
            // Gone while the program runs: its first statement says what it lost (a read that
            // it read nothing, a save that it saved nothing), as on a connection whose file
            // went, and the file is taken up again once it is back.
            database->lost_ = true;
            return database;
        }
    } else {
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setDatabaseName(settings.name);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setConnectOptions(postgresConnectOptions(connectTimeoutSeconds));
    }

    database->connect();
    if (settings.engine == SqlEngine::SQLite) {
        // Write-ahead logging: readers go on reading while one program writes, and a writer does
        // not wait for them. The file keeps the mode; a file that cannot take it (another
        // program holding it in the old mode past the busy time-out) works as before.
        try {
            const QString mode = database->scalar(QStringLiteral("PRAGMA journal_mode = WAL"))
                                     .toString();
            if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
                qWarning("SQLite stays in journal mode %s", qPrintable(mode));
        } catch (const DbError& e) {
            qWarning("SQLite stays in its journal mode: %s", qPrintable(e.message()));
        }
    }
    return database;
}

QStringList Database::postgresPlannerSettings()
{
    // Each statement runs in the connection's own server process. The program's reads take a
    // few tens of milliseconds at most; helper processes for one of them take longer to start
    // than they save, and on a server the whole team shares they take cores from the other
    // users' statements.
    // A team's working set lives in the server's memory, where a page read out of turn costs
    // little more than the next one; at the server's default, written for spinning disks, an
    // index that rows written and rolled back have spread over more pages is soon judged dearer
    // than reading the whole table and sorting it, and a title click takes five times as long.
    return {QStringLiteral("max_parallel_workers_per_gather = 0"),
            QStringLiteral("random_page_cost = 1.1")};
}

void Database::connect()
{
    // A program that closes gives up what the server does not take at once: a server that may
    // not answer is looked for once, briefly, or not at all (a connect waits up to
    // connectTimeoutSeconds).
    QSqlDatabase db = connection();
    {
        std::optional<ServerConnect> underWay;
        // The driver's own statements right after the connect are watched as the program's are.
        std::optional<ConnectionOpening> opening;
        cutForSilence_ = false;
        if (engine_ == SqlEngine::PostgreSQL) {
            underWay.emplace(settings_, serverAddress_);
            opening.emplace(settings_, cutForSilence_);
        }
        const bool bounded = underWay && underWay->bounded();
        // The host's name stays for the server's certificate; the address is where it connects.
        if (bounded)
            db.setConnectOptions(postgresConnectOptions(boundedConnectTimeoutSeconds)
                                 + (serverAddress_.isEmpty() ? QString()
                                                             : QStringLiteral(";hostaddr=")
                                                                   + QString::fromLatin1(serverAddress_)));
        const bool opened = db.open();
        if (bounded)
            db.setConnectOptions(postgresConnectOptions(connectTimeoutSeconds));
        if (!opened)
            throw DbError::connectionFailure(db.lastError(), engine_);
        if (PGconn* handle = postgresHandle(db)) {
            serverAddress_ = peerAddress(PQsocket(handle));
            watchRoundTrips(handle, settings_, serverAddress_, cutForSilence_, this);
        }
    }
    connecting_ = true;
    try {
        // SQLite opens lazily: a file that is no database (or is locked) shows up on first read.
        scalar(engine_ == SqlEngine::SQLite ? QStringLiteral("SELECT count(*) FROM sqlite_master")
                                            : QStringLiteral("SELECT 1"));
        // A save waiting for another user's lock gives up after the same time as on SQLite.
        if (engine_ == SqlEngine::PostgreSQL) {
            exec(QStringLiteral("SET lock_timeout = %1").arg(lockWaitMs));
            for (const QString& setting : postgresPlannerSettings())
                exec(QStringLiteral("SET ") + setting);
            // The server lets the session of a machine that went silent (switched off, its cable
            // cut) go once its own probes go unanswered, or the rows it sends stay untaken, and
            // with it the session's locks: after about a minute instead of the two hours (or the
            // quarter of an hour) its system waits by default. Servers before 12 have no user
            // time-out.
            scalar(QStringLiteral("SELECT set_config('tcp_keepalives_idle', '%1', false), "
                                  "set_config('tcp_keepalives_interval', '%2', false), "
                                  "set_config('tcp_keepalives_count', '%3', false), "
                                  "CASE WHEN current_setting('server_version_num')::int >= 120000 "
                                  "THEN set_config('tcp_user_timeout', '%4', false) END")
                       .arg(keepaliveIdleSeconds)
                       .arg(keepaliveIntervalSeconds)
                       .arg(keepaliveProbes)
                       .arg(silentPeerMs));
            applyWorkSettings();
        } else {
            rememberFileIdentity();
            if (!installSqliteWait(db, lockWaitMs, lockWaitStepMs_))
                qWarning("SQLite waits for other writers in its own steps");
            // 16 MB of pages instead of SQLite's 2 MB: a list sorted by the database (a title
            // click on 100 000 customers) is sorted in memory in one piece instead of in 2 MB
            // runs written to temporary files and merged, and long reads find their pages.
            exec(QStringLiteral("PRAGMA cache_size = %1").arg(-sqliteCacheKiB));
        }
        // Title clicks on paged lists sort in the database, in the order a loaded list sorts.
        if (engine_ == SqlEngine::SQLite && !installSqliteSortKey(db))
            qWarning("SQLite cannot sort lists in the program's order");
        if (setup_)
            setup_(*this);
    } catch (const DbError& e) {
        connecting_ = false;
        stopWatchingRoundTrips(this);
        db.close();
        throw e.asConnectionFailure();
    } catch (...) {
        connecting_ = false;
        stopWatchingRoundTrips(this);
        db.close();
        throw;
    }
    connecting_ = false;
    lost_ = false;
    ++connections_;
}

void Database::setWorkSettings(const SessionSettings& settings)
{
    if (engine_ != SqlEngine::PostgreSQL)
        return;
    const SessionSettings before = std::exchange(workSettings_, settings);
    // The connection that replaces a lost one starts with the session's usual values and these.
    if (foundLost())
        return;
    for (const auto& [name, value] : before) {
        const auto kept = [&name](const auto& setting) { return setting.first == name; };
        if (std::none_of(settings.cbegin(), settings.cend(), kept))
            query(QStringLiteral("SELECT set_config(name, reset_val, false) FROM pg_settings WHERE name = ?"),
                  {name});
    }
    applyWorkSettings();
}

void Database::setLockWaitStep(int stepMs)
{
    lockWaitStepMs_ = stepMs;
    if (engine_ == SqlEngine::SQLite)
        installSqliteWait(connection(), lockWaitMs, stepMs);
}

void Database::applyWorkSettings()
{
    for (const auto& [name, value] : workSettings_)
        query(QStringLiteral("SELECT set_config(name, ?, false) FROM pg_settings WHERE name = ?"), {value, name});
}

void Database::setConnectionSetup(ConnectionSetup setup)
{
    setup_ = std::move(setup);
    // A lost connection runs it on the one that replaces it.
    if (setup_ && !lost_)
        setup_(*this);
}

void Database::reconnect(bool write)
{
    // Whatever the old connection held went with it.
    keptInTransaction_.clear();
    for (Prepared* statement : preparedStatements_) {
        statement->query_.reset();
        statement->connection_ = -1;
    }
    lockedTables_.clear();
    lost_ = true;
    stopWatchingRoundTrips(this);
    connection().close();
    try {
        connect();
    } catch (const DbError& e) {
        failLost(e.message(), write);
    }
}

void Database::failLost(const QString& text, bool write)
{
    lost_ = true;
    throw lostError(text, write, engine_);
}

void Database::serverFoundGone()
{
    if (engine_ == SqlEngine::PostgreSQL && transactionDepth_ == 0 && !connecting_)
        lost_ = true;
}

bool Database::foundLost()
{
    if (!lost_ && !connecting_ && !connection().isOpen())
        lost_ = true;
    return lost_;
}

void Database::beforeStatement(bool write)
{
    if (connecting_)
        return;
    if (foundLost()) {
        // The transaction went with the connection: nothing more of it may run, on no
        // connection, until it has been rolled back.
        if (transactionDepth_ > 0)
            failLost(QStringLiteral("the connection of this transaction was lost"), true);
        reconnect(write);
    }
    if (write && transactionDepth_ == 0 && engine_ == SqlEngine::SQLite)
        checkFileIdentity();
}

void Database::rememberFileIdentity()
{
    struct stat info {};
    if (::stat(QFile::encodeName(settings_.file).constData(), &info) != 0)
        failLost(QStringLiteral("%1: the database file is gone").arg(settings_.file), false);
    fileDevice_ = quint64(info.st_dev);
    fileInode_ = quint64(info.st_ino);
}

void Database::checkFileIdentity()
{
    struct stat info {};
    const bool there = ::stat(QFile::encodeName(settings_.file).constData(), &info) == 0;
    if (there && quint64(info.st_dev) == fileDevice_ && quint64(info.st_ino) == fileInode_)
        return;
    failLost(QStringLiteral("%1: the database file was moved or deleted").arg(settings_.file),
             true);
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(connectionName_, false);
}

bool Database::readsOnly(const QString& sql)
{
    return isReadStatement(sql);
}

QSqlQuery Database::prepared(const QString& sql)
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(std::move(query), sql);
    return query;
}

QSqlQuery Database::run(QSqlQuery query, const QString& sql)
{
    if (!query.exec())
        fail(std::move(query), sql);
    return query;
}

DbError Database::failure(const QSqlError& sqlError, const QString& sql, bool write)
{
    DbError error = DbError::fromSqlError(sqlError, engine_, sql);
    error.setDuringWrite(write);
    // The driver refuses every statement on a connection it holds closed, with no words of the
    // server's ("database not open"): that is the server gone, not a statement refused.
    if (error.cause() != DbError::Cause::ConnectionLost && foundLost()) {
        error = lostError(QStringLiteral("the connection was closed (%1): %2").arg(error.message(), sql),
                          write, engine_);
    }
    // The watch cut the connection of a server that did not answer.
    if (cutForSilence_.exchange(false)) {
        error = lostError(QStringLiteral("the server did not answer (%1): %2").arg(error.message(), sql),
                          write, engine_);
        unanswered_ = true;
    }
    if (error.cause() == DbError::Cause::ConnectionLost)
        lost_ = true;
    return error;
}

void Database::fail(QSqlQuery query, const QString& sql)
{
    DbError error = failure(query.lastError(), sql, transactionDepth_ > 0 || !isReadStatement(sql));
    // PostgreSQL refuses to free the failed statement while the transaction is aborted; it is
    // kept until the rollback has made the connection usable again.
    if (engine_ == SqlEngine::PostgreSQL && transactionDepth_ > 0 && !lost_)
        keptInTransaction_.push_back(std::move(query));
    throw error;
}

QSqlQuery Database::runStatement(const QString& sql, const std::function<QSqlQuery()>& run)
{
    const bool write = transactionDepth_ > 0 || !isReadStatement(sql);
    beforeStatement(!isReadStatement(sql));
    unanswered_ = false;
    try {
        return run();
    } catch (const DbError& e) {
        // A server that stays silent is not asked again: the user hears of it now.
        if (write || connecting_ || unanswered_ || e.cause() != DbError::Cause::ConnectionLost)
            throw;
    }
    reconnect(false);
    return run();
}

QueryRows Database::query(const QString& sql, const QVariantList& params)
{
    if (observer_)
        observer_(sql, params);
    return rows(runStatement(sql, [&] {
        if (params.isEmpty()) {
            QSqlQuery query(connection());
            query.setForwardOnly(true);
            if (!query.exec(sql))
                fail(std::move(query), sql);
            return query;
        }
        QSqlQuery query = prepared(sql);
        bindAll(query, params);
        return run(std::move(query), sql);
    }), sql);
}

QueryRows Database::query(const QString& sql, const QVariantMap& params)
{
    return rows(runStatement(sql, [&] {
        QSqlQuery query = prepared(sql);
        bindAll(query, params);
        return run(std::move(query), sql);
    }), sql);
}

void Database::failRows(const QSqlError& error, const QString& sql)
{
    throw failure(error, sql, transactionDepth_ > 0 || !isReadStatement(sql));
}

bool QueryRows::next()
{
    if (query_.next())
        return true;
    // The driver ends the rows the same way when they end and when the read fails on the way.
    if (db_ && query_.lastError().type() != QSqlError::NoError)
        db_->failRows(query_.lastError(), sql_);
    return false;
}

int Database::exec(const QString& sql, const QVariantList& params)
{
    return query(sql, params).numRowsAffected();
}

int Database::exec(const QString& sql, const QVariantMap& params)
{
    return query(sql, params).numRowsAffected();
}

int Database::execEach(const QString& sql, const QList<QVariantList>& rows,
                       const std::function<void(qsizetype done)>& done)
{
    Prepared statement(*this, sql);
    const int touched = execEach(statement, rows, done);
    statement.query_.reset(); // freed now: nothing failed since it ran
    return touched;
}

int Database::execEach(Prepared& statement, const QList<QVariantList>& rows,
                       const std::function<void(qsizetype done)>& done)
{
    const QString& sql = statement.sql_;
    int touched = 0;
    runStatement(sql, [&] {
        if (statement.connection_ != connections_) {
            statement.query_ = prepared(sql);
            statement.connection_ = connections_;
        }
        QSqlQuery& query = *statement.query_;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QVariantList& params = rows.at(i);
            if (observer_)
                observer_(sql, params);
            for (qsizetype p = 0; p < params.size(); ++p)
                query.bindValue(int(p), params.at(p));
            if (!query.exec()) {
                QSqlQuery failed = std::move(query);
                statement.query_.reset();
                statement.connection_ = -1;
                fail(std::move(failed), sql);
            }
            touched += query.numRowsAffected();
            if (done)
                done(i + 1);
        }
        return QSqlQuery();
    });
    return touched;
}

Database::Prepared::Prepared(Database& db, QString sql)
    : db_(db)
    , sql_(std::move(sql))
{
    db_.preparedStatements_.push_back(this);
}

Database::Prepared::~Prepared()
{
    std::erase(db_.preparedStatements_, this);
    db_.letGo(std::move(query_));
}

void Database::letGo(std::optional<QSqlQuery> query)
{
    // Its holder may let it go after another statement failed and before the rollback: an
    // aborted transaction refuses to free it.
    if (query && engine_ == SqlEngine::PostgreSQL && transactionDepth_ > 0)
        keptInTransaction_.push_back(std::move(*query));
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    QueryRows q = query(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

QVariant Database::scalar(const QString& sql, const QVariantMap& params)
{
    QueryRows q = query(sql, params);
    return q.next() ? q.value(0) : QVariant();
}

bool Database::isPlainIdentifier(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

QStringList Database::tableColumns(const QString& table)
{
    if (!isPlainIdentifier(table))
        throw DbError(QStringLiteral("invalid table name"));
    const QString key = table.toLower();
    auto it = columnsCache_.constFind(key);
    if (it != columnsCache_.cend())
        return *it;
    QueryRows q = query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
    const QSqlRecord record = q.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns.append(canonicalName(record.fieldName(i)));
    columnsCache_.insert(key, columns);
    return columns;
}

QString Database::keyColumn(const QString& table)
{
    const QStringList columns = tableColumns(table);
    const QString key = table.toLower();
    auto it = keyCache_.constFind(key);
    if (it != keyCache_.cend())
        return *it;
    QString column;
    const QSqlIndex primary = connection().primaryIndex(table);
    if (primary.count() == 1)
        column = canonicalName(primary.fieldName(0));
    else if (!columns.isEmpty())
        column = columns.first();
    keyCache_.insert(key, column);
    return column;
}

void Database::setScratchTables(const QStringList& names)
{
    QStringList words;
    for (const QString& name : names)
        words.append(QRegularExpression::escape(name));
    scratchTables_ = words.isEmpty()
        ? QRegularExpression()
        : QRegularExpression(QStringLiteral("\\b(%1)\\b").arg(words.join(u'|')),
                             QRegularExpression::CaseInsensitiveOption);
}

bool Database::readsScratchTable(const QString& sql) const
{
    return !scratchTables_.pattern().isEmpty() && scratchTables_.match(sql).hasMatch();
}

void Database::setCanonicalNames(const QStringList& names)
{
    canonical_.clear();
    for (const QString& name : names) {
        const QString lower = name.toLower();
        if (!canonical_.contains(lower))
            canonical_.insert(lower, name);
    }
    columnsCache_.clear();
    keyCache_.clear();
}

QString Database::canonicalName(const QString& name) const
{
    return canonical_.value(name.toLower(), name);
}

// FNV-1a of the lower-case name. Two names that hash alike only share a lock, which costs a wait
// and nothing else.
qint32 Database::tableLockKey(const QString& table)
{
    quint32 hash = 2166136261u;
    for (const char byte : table.toLower().toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return qint32(hash);
}

void Database::lockTableForWrite(const QString& table)
{
    if (!isPlainIdentifier(table))
        throw DbError(QStringLiteral("invalid table name"));
    if (transactionDepth_ == 0)
        throw DbError(QStringLiteral("a table is locked for writing only inside a transaction"));
    const QString key = table.toLower();
    if (engine_ != SqlEngine::PostgreSQL || lockedTables_.contains(key))
        return;
    // Both keys are numbers made here, never text from outside.
    try {
        query(QStringLiteral("SELECT pg_advisory_xact_lock(%1, %2)")
                  .arg(advisoryLockSpace)
                  .arg(tableLockKey(key)));
    } catch (DbError& e) {
        if (e.cause() == DbError::Cause::Busy)
            e.setTableWaitedFor(key);
        throw;
    }
    lockedTables_.insert(key, transactionDepth_);
}

void Database::beginTransaction()
{
    if (transactionDepth_ == 0) {
        lockedTables_.clear();
        if (engine_ == SqlEngine::SQLite) {
            // Deferred transactions take the write lock only at their first write; two of them
            // reading first would refuse each other at once instead of waiting. IMMEDIATE takes
            // it at the start and waits up to the busy time-out for it. An embedded file has no
            // session to lose: a ConnectionLost here is the file gone from its path (or its disk),
            // which the save must say, not a new connection to whatever file is there now.
            exec(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            beforeStatement(true);
            unanswered_ = false;
            QSqlDatabase db = connection();
            const auto begin = [&db] { return db.transaction(); };
            if (!begin()) {
                DbError error = failure(db.lastError(), QStringLiteral("BEGIN"), true);
                if (error.cause() != DbError::Cause::ConnectionLost || unanswered_)
                    throw error;
                // The server ended the session while the program did nothing (a restart, its
                // time-out for idle sessions, an administrator), or the network went: nothing of
                // this transaction ran in a session that lives on, so it begins on a new one.
                reconnect(true);
                db = connection();
                if (!begin())
                    throw failure(db.lastError(), QStringLiteral("BEGIN"), true);
            }
        }
    } else {
        exec(QStringLiteral("SAVEPOINT ") + savepointName(transactionDepth_));
    }
    ++transactionDepth_;
}

void Database::commitTransaction()
{
    if (transactionDepth_ == 1) {
        // Known lost before COMMIT went out: the server has undone the transaction.
        if (foundLost())
            failLost(QStringLiteral("the connection of this transaction was lost"), true);
        QSqlDatabase db = connection();
        if (!db.commit()) {
            DbError error = failure(db.lastError(), QStringLiteral("COMMIT"), true);
            // The server may have stored it before the answer was lost.
            error.setOutcomeUnknown(engine_ == SqlEngine::PostgreSQL
                                    && error.cause() == DbError::Cause::ConnectionLost);
            throw error;
        }
        keptInTransaction_.clear();
    } else {
        exec(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(transactionDepth_ - 1));
    }
    --transactionDepth_;
}

void Database::rollbackTransaction()
{
    // The depth goes down whatever happens: a rollback that fails leaves nothing to retry.
    const int depth = transactionDepth_;
    if (foundLost()) {
        // The server undid the transaction when its connection went.
        --transactionDepth_;
        keptInTransaction_.clear();
        return;
    }
    if (depth == 1) {
        --transactionDepth_;
        QSqlDatabase db = connection();
        const bool done = db.rollback();
        keptInTransaction_.clear();
        if (!done)
            throw failure(db.lastError(), QStringLiteral("ROLLBACK"), true);
    } else {
        const QString name = savepointName(depth - 1);
        --transactionDepth_;
        // The engine lets go of the locks the undone savepoint took; take them again when needed.
        lockedTables_.removeIf([depth](const auto& entry) { return entry.value() >= depth; });
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
        keptInTransaction_.clear();
        exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
    }
}

} // namespace orb
