#include "Bench.h"
#include "Probe.h"

#include "core/baseinfo/DisplayColumns.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppDatabase.h"
#include "core/data/IndexStepBeside.h"
#include "core/data/TDataModule1.h"
#include "core/schema/Schema.h"
#include "customers/console/CustomerConsoleQuery.h"
#include "platform/db/DatabaseOrder.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/ListReads.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/PasswordHash.h"
#include "platform/ProgramStart.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardPaths>

#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

// orbwell-bench: times the program's key paths on a team-sized database and, in the same run,
// the bare SQL that yields the same rows, and prints one table.
//
// Adding a path: one more add({...}) in the register function of its subsystem's file
// (CoreCases.cpp, CustomerCases.cpp, OpportunityCases.cpp, OrderCases.cpp, ReportCases.cpp), with
// its name, the program's own call (returning the number of rows it produced), the bare statement
// for the same rows (through Fixture::bare), and its budget. The shared helpers are here.

namespace orb::bench {

namespace {

// Bumped whenever the generator makes different rows, so that cached databases are made again.
constexpr int generatorVersion = 3;

// ---- the bare statements: SQLite's C API or libpq, no Qt in between --------------------------

class BareSqlite final : public BareSql {
public:
    explicit BareSqlite(const QString& file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK)
            throw DbError(QStringLiteral("sqlite3_open_v2: %1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
        sqlite3_busy_timeout(db_, 5000);
        // The program's lists sort by this function; their statements replay here.
        if (!installSqliteSortKey(db_))
            throw DbError(QStringLiteral("orb_sortkey: %1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
    }
    ~BareSqlite() override { sqlite3_close(db_); }

    qint64 rows(const QString& sql, const QVariantList& params) override
    {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
            fail(sql);
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params.at(i);
            if (v.isNull())
                sqlite3_bind_null(stmt, i + 1);
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(stmt, i + 1, v.toDouble());
            else {
                const QByteArray bound = textOf(v);
                sqlite3_bind_text(stmt, i + 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
            }
        }
        qint64 count = 0;
        quint64 sum = 0;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            ++count;
            const int columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: sum += quint64(sqlite3_column_int64(stmt, c)); break;
                case SQLITE_FLOAT: sum += quint64(sqlite3_column_double(stmt, c)); break;
                case SQLITE_NULL: break;
                default:
                    sum += quint64(reinterpret_cast<quintptr>(sqlite3_column_text(stmt, c)));
                    sum += quint64(sqlite3_column_bytes(stmt, c));
                }
            }
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            fail(sql);
        sink_ = sink_ + sum;
        return count;
    }

private:
    [[noreturn]] void fail(const QString& sql)
    {
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" in ") + sql);
    }
    sqlite3* db_ = nullptr;
};

class BarePostgres final : public BareSql {
public:
    explicit BarePostgres(const ConnectionSettings& s)
    {
        const QString info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                 .arg(s.host).arg(s.port).arg(s.name, s.user, s.password);
        conn_ = PQconnectdb(info.toUtf8().constData());
        if (PQstatus(conn_) != CONNECTION_OK)
            throw DbError(QString::fromUtf8(PQerrorMessage(conn_)));
        // The statements are planned as the program's connections plan them.
        for (const QString& setting : Database::postgresPlannerSettings())
            PQclear(PQexec(conn_, (QStringLiteral("SET ") + setting).toUtf8().constData()));
    }
    ~BarePostgres() override { PQfinish(conn_); }

    qint64 rows(const QString& sql, const QVariantList& params) override
    {
        // `?` placeholders become $1, $2 … (the benchmark's statements hold no `?` in literals).
        QString numbered;
        int n = 0;
        for (const QChar c : sql)
            numbered += c == u'?' ? QStringLiteral("$%1").arg(++n) : QString(c);
        QList<QByteArray> texts;
        std::vector<const char*> values;
        for (const QVariant& v : params) {
            texts.append(v.isNull() ? QByteArray() : textOf(v));
            values.push_back(v.isNull() ? nullptr : texts.last().constData());
        }
        PGresult* result = PQexecParams(conn_, numbered.toUtf8().constData(), int(values.size()),
                                        nullptr, values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const QString message = QString::fromUtf8(PQresultErrorMessage(result));
            PQclear(result);
            throw DbError(message + QStringLiteral(" in ") + sql);
        }
        const int count = PQntuples(result);
        const int columns = PQnfields(result);
        quint64 sum = 0;
        for (int r = 0; r < count; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (!PQgetisnull(result, r, c))
                    sum += quint64(reinterpret_cast<quintptr>(PQgetvalue(result, r, c)))
                        + quint64(PQgetlength(result, r, c));
            }
        }
        PQclear(result);
        sink_ = sink_ + sum;
        return status == PGRES_COMMAND_OK ? 0 : count;
    }

private:
    PGconn* conn_ = nullptr;
};

} // namespace

std::unique_ptr<BareSql> BareSql::open(const ConnectionSettings& settings)
{
    if (settings.engine == SqlEngine::SQLite)
        return std::make_unique<BareSqlite>(settings.file);
    return std::make_unique<BarePostgres>(settings);
}

// ---- what every case may use ------------------------------------------------------------------

namespace {

// A vacuum (and with `analyse` an ANALYZE) of the tables named, of every table when none. The
// server's own process does it alone: the workers it starts for the indexes by default took about
// a second of every vacuum of the benchmark's tables, ten times the vacuum's own work, and the
// vacuums never run beside anything else.
QString vacuumStatement(const QStringList& tables = {}, bool analyse = false)
{
    QString statement = analyse ? QStringLiteral("VACUUM (PARALLEL 0, ANALYZE)")
                                : QStringLiteral("VACUUM (PARALLEL 0)");
    if (!tables.isEmpty())
        statement += u' ' + tables.join(QStringLiteral(", "));
    return statement;
}

} // namespace

qint64 Fixture::rolledBack(const std::function<qint64()>& work)
{
    return rolledBackOn(db, work);
}

qint64 Fixture::rolledBackOn(Database& connection, const std::function<qint64()>& work)
{
    Transaction tx(connection);
    leftDeadRows = true;
    const qint64 rows = work();
    if (connection.engine() == SqlEngine::PostgreSQL) {
        // The tables this transaction wrote more than a few hundred rows of, as the server counts
        // them before the rollback. Fewer dead rows than that change no plan and no run's time,
        // and their vacuums would take minutes of the whole run.
        writtenTables.clear();
        orb::QueryRows written =
            connection.query(QStringLiteral("SELECT relname FROM pg_stat_xact_user_tables "
                                            "WHERE n_tup_ins + n_tup_upd + n_tup_del >= 500"));
        while (written.next())
            writtenTables.append(written.value(0).toString());
        vacuumBeforeNextRun = true;
    }
    tx.rollback();
    return rows;
}

void Fixture::analyzeGrown(const QStringList& tables)
{
    if (db.engine() == SqlEngine::PostgreSQL)
        db.exec(QStringLiteral("ANALYZE ") + tables.join(QStringLiteral(", ")));
}

qint64 Fixture::bareRolledBack(const std::function<qint64()>& work)
{
    bare.rows(QStringLiteral("BEGIN"));
    leftDeadRows = true;
    const qint64 rows = work();
    bare.rows(QStringLiteral("ROLLBACK"));
    // The same statements as the path's own: the tables its runs wrote.
    vacuumBeforeNextRun = db.engine() == SqlEngine::PostgreSQL;
    return rows;
}

void Fixture::vacuumWhatTheLastRunLeft()
{
    if (!vacuumBeforeNextRun)
        return;
    vacuumBeforeNextRun = false;
    if (!writtenTables.isEmpty())
        bare.rows(vacuumStatement(writtenTables));
}

namespace {

qint64 replayMarker(Fixture&)
{
    return -1;
}

bool replays(const Path& bare)
{
    const auto* target = bare.target<qint64 (*)(Fixture&)>();
    return target && *target == &replayMarker;
}

} // namespace

const Path replayOurs = &replayMarker;

BoundSql personalList(Fixture& f)
{
    Session session = sessionOf(f.repUser, f.repUser.username);
    session.setViewScope(QStringLiteral("1"));
    return CustomerConsoleQuery(f.db, session).build(ConsoleTab::Potential, {}, referenceDay());
}

BoundSql teamList(Fixture& f)
{
    Session session = sessionOf(f.managerUser, f.managerUser.username);
    session.setViewScope(QStringLiteral("2"));
    return CustomerConsoleQuery(f.db, session).build(ConsoleTab::Archive, {}, referenceDay());
}

qint64 openRows(Dataset& ds, const BoundSql& list)
{
    ds.open(list);
    const qint64 rows = ds.count();
    ds.close();
    return rows;
}

// A read elsewhere whose statements are heard as the path's own, for the bare side to run them
// again: told when the read has ended, on this thread, where the path's other statements are.
Dataset::ReadElsewhere heardAsOurs(Fixture& f, Dataset::ReadElsewhere elsewhere)
{
    if (!elsewhere)
        return {};
    return [&f, elsewhere = std::move(elsewhere)](const std::function<void(Database& other)>& read) {
        const Database::StatementObserver heard = f.db.statementObserver();
        QList<std::pair<QString, QVariantList>> there;
        const auto tell = qScopeGuard([&] {
            for (const auto& [sql, params] : std::as_const(there))
                if (heard)
                    heard(sql, params);
        });
        elsewhere([&](Database& other) {
            other.setStatementObserver([&there](const QString& sql, const QVariantList& params) {
                there.append({sql, params});
            });
            read(other);
        });
    };
}

void waitForReadsBeside()
{
    QElapsedTimer waited;
    waited.start();
    while (ListReads::underWay() > 0) {
        if (waited.elapsed() > 600000)
            throw DbError(QStringLiteral("a read beside the window did not end in ten minutes"));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void paintWhenRead(Fixture& f, QWidget& window)
{
    window.render(&f.screen);
    while (ListReads::underWay() > 0) {
        waitForReadsBeside();
        window.render(&f.screen);
    }
}

qint64 bareList(Fixture& f, const BoundSql& list)
{
    return f.bare.rows(list.sql, list.params);
}

qint64 listIntoGrid(Fixture& f, Dataset& ds, DataGrid& grid, const BoundSql& list)
{
    grid.setDataModel(nullptr);
    ds.open(list);
    grid.setDataModel(&ds);
    paintWhenRead(f, grid);
    return grid.model()->rowCount();
}

QStringList teamReps(Fixture& f)
{
    QStringList reps;
    orb::QueryRows users = f.db.query(QStringLiteral("SELECT DISTINCT xsdb FROM users ORDER BY xsdb"));
    while (users.next())
        reps << users.value(0).toString().trimmed();
    if (reps.isEmpty())
        reps << f.rep;
    return reps;
}

QString busiestCustomerName(Fixture& f)
{
    static const QString name =
        f.db.scalar(QStringLiteral("SELECT namefull FROM customer WHERE custID = ?"),
                    {platformCustomer(f)})
            .toString();
    return name;
}

qint64 platformCustomer(Fixture& f)
{
    static const qint64 custID = f.db.scalar(QStringLiteral("SELECT custID FROM contact WHERE xsdb = ? GROUP BY custID "
                                      "ORDER BY COUNT(*) DESC, custID LIMIT 1"),
                       {f.rep})
        .toLongLong();
    return custID;
}

QString dateKey(Fixture& f, const QString& column)
{
    return f.db.dialect().datePart(Dialect::DatePart::Date, column);
}

namespace {

// ---- measuring ---------------------------------------------------------------------------------

struct Memory {
    static qint64 statusKiB(const char* field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray key = QByteArray(field) + ':';
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(key))
                return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
        }
        return 0;
    }
    // Starts a measurement: freed memory goes back and the peak is reset to what is in use now.
    static qint64 start()
    {
        malloc_trim(0);
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        return statusKiB("VmRSS");
    }
    static double addedMiB(qint64 startKiB) { return (statusKiB("VmHWM") - startKiB) / 1024.0; }
};

struct Timing {
    QList<double> ms;
    QList<double> mib;
    QList<double> frozen; // each timed run's longest gap between two turns of the event loop
    qint64 rows = -1;
    double best() const { return ms.isEmpty() ? 0 : *std::min_element(ms.cbegin(), ms.cend()); }
    double median() const { return medianOf(ms); }
    double medianMib() const { return medianOf(mib); }
    double medianFrozen() const { return medianOf(frozen); }
};

struct Statement {
    QString sql;
    QVariantList params;
};

// A path whose warm-up takes longer than this is a path of seconds: its median of three runs is
// as steady as a short path's of five, and its memory is the same from run to run.
constexpr double slowPathMs = 2000;
constexpr int slowPathRuns = 3;

// A path's runs: a warm-up (which records the statements a replay runs again) unless
// `warmUp` is false, `memoryRuns` runs for its memory, then `runs` timed runs; for a path of
// seconds fewer timed runs, the first of them giving its memory. `afterEachRun`, when given,
// runs after each timed run, untimed.
Timing measure(const Path& path, const std::function<void(Fixture&)>& prepare, Fixture& f,
               int runs, int memoryRuns, QList<Statement>* recorded = nullptr, bool warmUp = true,
               const std::function<void()>& afterEachRun = {})
{
    Timing t;
    bool slow = !warmUp; // a path without a warm-up is one of minutes
    if (warmUp) {
        f.vacuumWhatTheLastRunLeft();
        if (prepare)
            prepare(f);
        // The reads beside the window are heard on their thread, and are in by the path's end.
        auto heardBeside = std::make_shared<std::pair<std::mutex, QList<Statement>>>();
        if (recorded) {
            f.db.setStatementObserver([recorded](const QString& sql, const QVariantList& params) {
                recorded->append({sql, params});
            });
            ListReads::setStatementObserver([heardBeside](const QString& sql, const QVariantList& params) {
                std::lock_guard lock(heardBeside->first);
                heardBeside->second.append({sql, params});
            });
        }
        QElapsedTimer clock;
        clock.start();
        t.rows = path(f);
        f.db.setStatementObserver({});
        if (recorded) {
            ListReads::setStatementObserver({});
            std::lock_guard lock(heardBeside->first);
            recorded->append(heardBeside->second);
        }
        if (clock.elapsed() > slowPathMs) {
            runs = std::min(runs, slowPathRuns);
            slow = true;
        }
    }
    // Memory is measured in runs of its own: giving freed memory back before a run makes the
    // run's allocations fault in fresh pages, which the bare side would not pay. A path of
    // seconds, which pays that in a blink, takes its memory from its first timed run instead
    // of a run more.
    const bool memoryInFirstRun = slow && memoryRuns > 0;
    if (memoryInFirstRun)
        memoryRuns = 0;
    for (int i = 0; i < memoryRuns; ++i) {
        f.vacuumWhatTheLastRunLeft();
        if (prepare)
            prepare(f);
        const qint64 base = Memory::start();
        path(f);
        t.mib.append(Memory::addedMiB(base));
    }
    EventLoopProbe probe;
    for (int i = 0; i < runs; ++i) {
        f.vacuumWhatTheLastRunLeft();
        if (prepare)
            prepare(f);
        const qint64 base = memoryInFirstRun && i == 0 ? Memory::start() : 0;
        probe.start();
        f.firstPaintMs.reset();
        QElapsedTimer clock;
        clock.start();
        const qint64 rows = path(f);
        t.ms.append(f.firstPaintMs.value_or(clock.nsecsElapsed() / 1e6));
        t.frozen.append(probe.stop());
        if (memoryInFirstRun && i == 0)
            t.mib.append(Memory::addedMiB(base));
        if (!warmUp && i == 0)
            t.rows = rows;
        else if (rows != t.rows)
            t.rows = -1;
        if (afterEachRun)
            afterEachRun();
    }
    return t;
}

QString msText(double ms)
{
    return ms >= 100 ? QString::number(ms, 'f', 0) : ms >= 10 ? QString::number(ms, 'f', 1)
                                                              : QString::number(ms, 'f', 2);
}

QString budgetText(const Budget& b)
{
    QStringList parts;
    if (b.ratio > 0)
        parts << QStringLiteral("≤%1×").arg(b.ratio);
    if (b.ms > 0)
        parts << QStringLiteral("≤%1 ms").arg(b.ms);
    if (b.mib > 0)
        parts << QStringLiteral("≤%1 MiB").arg(b.mib);
    if (b.frozenMs > 0)
        parts << QStringLiteral("frozen ≤%1 ms").arg(b.frozenMs);
    return parts.join(QStringLiteral(", "));
}

// ---- the database ------------------------------------------------------------------------------

// A fingerprint of the tables and columns (indexes are made on every open, so they need no new
// database): a cached database made for another schema is not used.
QString schemaTag()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const TableDef& table : schemaTables()) {
        hash.addData(table.name.toUtf8());
        for (const ColumnDef& c : table.columns)
            hash.addData(c.name.toUtf8() + QByteArray::number(int(c.type)));
    }
    return QString::fromLatin1(hash.result().toHex().left(8));
}

QString cacheName(double scale)
{
    return QStringLiteral("orbwell_bench_v%1_s%2_%3")
        .arg(generatorVersion)
        .arg(QString::number(scale).replace(u'.', u'p'))
        .arg(schemaTag());
}

// A step of the generation, with the time since the generation began.
void progressLine(const QString& line)
{
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    std::fprintf(stderr, "  %6.1f s  %s\n", since.elapsed() / 1000.0, qPrintable(line));
}

ConnectionSettings postgresServer()
{
    // The same connection string the tests take: "host=… port=… user=… dbname=…".
    ConnectionSettings s;
    s.engine = SqlEngine::PostgreSQL;
    s.host = QStringLiteral("127.0.0.1");
    s.user = QStringLiteral("postgres");
    s.name = QStringLiteral("postgres");
    for (const QString& part : qEnvironmentVariable("ORBWELL_TEST_PG").split(u' ', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        const QString value = part.section(u'=', 1);
        if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("user"))
            s.user = value;
        else if (key == QLatin1String("password"))
            s.password = value;
        else if (key == QLatin1String("dbname"))
            s.name = value;
    }
    return s;
}

// The database to measure: made once per generator version, scale and schema, then reused.
ConnectionSettings preparedDatabase(const QString& cacheDir, double scale, bool regenerate)
{
    const QString name = cacheName(scale);
    GeneratorOptions options;
    options.scale = scale;
    if (qEnvironmentVariableIsEmpty("ORBWELL_TEST_PG")) {
        QDir().mkpath(cacheDir);
        ConnectionSettings s;
        s.engine = SqlEngine::SQLite;
        s.file = QDir(cacheDir).filePath(name + QStringLiteral(".db"));
        if (regenerate)
            QFile::remove(s.file);
        if (!QFile::exists(s.file)) {
            // A log left beside a file that is gone (a run stopped half-way, then --regenerate)
            // would be played into the new file and break it.
            QFile::remove(s.file + QStringLiteral("-wal"));
            QFile::remove(s.file + QStringLiteral("-shm"));
            const QString building = s.file + QStringLiteral(".new");
            QFile::remove(building);
            std::fprintf(stderr, "generating %s\n", qPrintable(s.file));
            {
                ConnectionSettings b = s;
                b.file = building;
                std::unique_ptr<Database> db = openAppDatabase(b);
                generate(*db, options, progressLine);
            }
            progressLine(QStringLiteral("done"));
            QFile::remove(building + QStringLiteral("-wal"));
            QFile::remove(building + QStringLiteral("-shm"));
            if (!QFile::rename(building, s.file))
                throw DbError(QStringLiteral("cannot rename %1").arg(building));
        }
        return s;
    }

    const ConnectionSettings server = postgresServer();
    std::unique_ptr<Database> admin = Database::open(server);
    auto exists = [&](const QString& db) {
        return !admin->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {db}).isNull();
    };
    if (regenerate && exists(name))
        admin->exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
    if (!exists(name)) {
        const QString building = name + QStringLiteral("_new");
        if (exists(building))
            admin->exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(building));
        admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(building));
        std::fprintf(stderr, "generating database %s on %s:%d\n", qPrintable(name),
                     qPrintable(server.host), server.port);
        {
            ConnectionSettings b = server;
            b.name = building;
            std::unique_ptr<Database> db = openAppDatabase(b);
            generate(*db, options, progressLine);
            // As the server's own upkeep leaves a database after a day's work: row statistics,
            // and the visibility map that lets an index answer without reading the table.
            db->exec(QStringLiteral("VACUUM ANALYZE"));
        }
        admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
    }
    ConnectionSettings s = server;
    s.name = name;
    return s;
}

// One path measured, beside its bare side, judged and printed as a line of the table.
Verdict measureCase(const Case& c, Fixture& f, int runs, double scale)
{
    QElapsedTimer wall;
    wall.start();
    const Budget& budget = scale > 1 && c.budgetScaled ? *c.budgetScaled
        : f.settings.engine == SqlEngine::PostgreSQL && c.budgetOnPostgres ? *c.budgetOnPostgres
                                                                         : c.budget;
    QList<Statement> statements;
    const bool heavy = c.runsAtMost > 0 && !replays(c.bare);
    if (heavy)
        runs = std::min(runs, c.runsAtMost);
    // Memory is judged on a median where the budget names it; elsewhere one run shows it.
    const int memoryRuns = heavy || budget.mib <= 0 ? 1 : runs;
    const auto replay = [&statements](Fixture& fx) {
        qint64 rows = 0;
        for (const Statement& st : std::as_const(statements))
            rows += fx.bare.rows(st.sql, st.params);
        return rows;
    };
    // A replayed path's bare side runs right after each of its runs, warmed up once: the two
    // sides see the machine alike, whose cores change speed from one second to the next. A path
    // with a clean-up is replayed once its runs are over.
    std::optional<Timing> bareTiming;
    std::function<void()> bareBeside;
    if (replays(c.bare) && !c.cleanup) {
        bareTiming.emplace();
        bareBeside = [&] {
            if (bareTiming->ms.isEmpty())
                replay(f);
            QElapsedTimer clock;
            clock.start();
            replay(f);
            bareTiming->ms.append(clock.nsecsElapsed() / 1e6);
        };
    }
    Timing ours = measure(c.ours, c.prepare, f, runs, memoryRuns,
                          replays(c.bare) ? &statements : nullptr, !heavy, bareBeside);
    if (c.cleanup)
        c.cleanup(f);
    if (replays(c.bare)) {
        if (!bareTiming)
            bareTiming = measure(replay, {}, f, runs, 0);
        bareTiming->rows = ours.rows; // the same statements: the same rows
    } else if (c.bare) {
        bareTiming = measure(c.bare, {}, f, runs, 0, nullptr, !heavy);
    }
    if (bareTiming && c.afterBare)
        c.afterBare(f);
    // The next paths start from a table without the dead rows of this one's writes, as
    // they would on a server that its autovacuum keeps; the vacuum is not timed.
    if (f.settings.engine == SqlEngine::PostgreSQL && (f.leftDeadRows || c.cleanup || f.leftNoStatistics)) {
        f.bare.rows(vacuumStatement({}, f.leftNoStatistics));
        f.leftDeadRows = false;
        f.leftNoStatistics = false;
    }
    f.vacuumBeforeNextRun = false;
    f.writtenTables.clear();
    Measured measured;
    measured.oursMs = ours.median();
    measured.bareMs = bareTiming ? bareTiming->median() : 0;
    measured.mib = ours.medianMib();
    measured.frozenMs = ours.medianFrozen();
    measured.rows = ours.rows;
    measured.rowsExpected = c.rowsExpected;
    measured.comparable = c.comparable;
    const Verdict verdict = judge(budget, measured);
    const bool sameRows = !bareTiming || bareTiming->rows == ours.rows;
    QString name = c.throughput && ours.best() > 0
        ? c.name + QStringLiteral(" (%1 saves/s)").arg(qRound(ours.rows * 1000.0 / ours.best()))
        : c.name;
    if (const QString note = c.note ? c.note(f) : QString(); !note.isEmpty())
        name += QStringLiteral(" (%1)").arg(note);
    std::printf("| %s | %s%s | %s ms | %s ms | %s | %s | %s | %s MiB | %s ms | %s | %s |\n",
                qPrintable(name), qPrintable(QString::number(ours.rows)),
                sameRows ? "" : " (bare: differs)", qPrintable(msText(ours.best())),
                qPrintable(msText(ours.median())),
                bareTiming ? qPrintable(msText(bareTiming->best()) + QStringLiteral(" ms")) : "–",
                bareTiming ? qPrintable(msText(bareTiming->median()) + QStringLiteral(" ms")) : "–",
                qPrintable(ratioText(verdict, c.comparable)),
                qPrintable(QString::number(measured.mib, 'f', 1)),
                qPrintable(msText(measured.frozenMs)), qPrintable(budgetText(budget)),
                verdict.met() ? "ok" : verdict.near ? "over, near" : "OVER");
    std::fflush(stdout);
    std::fprintf(stderr, "  %s: %.1f s\n", qPrintable(c.name), wall.elapsed() / 1000.0);
    return verdict;
}

void printTableHead()
{
    std::printf("| path | rows | ours best | ours median | bare best | bare median | ratio | memory | frozen | budget | |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
}

int run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Times the program's key paths on a generated team database (SQLite; PostgreSQL when "
        "ORBWELL_TEST_PG names a server) against the bare SQL for the same rows."));
    parser.addHelpOption();
    const QCommandLineOption cacheOption(QStringLiteral("cache"), QStringLiteral("Folder of the generated SQLite databases."),
                                         QStringLiteral("dir"),
                                         QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                                             + QStringLiteral("/orbwell-bench"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"), QStringLiteral("Size of the team's data (1 = 100 000 customers; above 1 only the paths that write nothing run)."),
                                         QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed runs per path after the warm-up (with --check at least 5)."),
                                        QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption filterOption(QStringLiteral("filter"), QStringLiteral("Only the paths whose name contains this text."),
                                          QStringLiteral("text"));
    const QCommandLineOption regenerateOption(QStringLiteral("regenerate"), QStringLiteral("Make the database again."));
    const QCommandLineOption checkOption(QStringLiteral("check"), QStringLiteral("Exit with 1 when a path's median is over its budget (meaningful on a quiet machine only)."));
    parser.addOptions({cacheOption, scaleOption, runsOption, filterOption, regenerateOption, checkOption});
    parser.process(arguments);

    const double scale = parser.value(scaleOption).toDouble();
    const bool check = parser.isSet(checkOption);
    const int runs = timedRuns(parser.value(runsOption).toInt(), check);
    const ConnectionSettings settings =
        preparedDatabase(parser.value(cacheOption), scale > 0 ? scale : 1, parser.isSet(regenerateOption));

    TDataModule1 dm;
    dm.setConnection(openAppDatabase(settings));
    // A database an earlier version made gets this version's indexes beside the program; the
    // paths are timed with them.
    waitForIndexStep();
    Database* db = dm.ADOConnection1();
    std::unique_ptr<BareSql> bare = BareSql::open(settings);
    // The program's scratch tables, which a replayed path writes, live per connection.
    for (const QString& statement : temporaryTableDdl(settings.engine))
        bare->rows(statement);
    Fixture f{dm, *db, *bare, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    f.settings = settings;
    f.manager = db->scalar(QStringLiteral("SELECT xsdb FROM users WHERE userID = 1")).toString();
    f.rep = db->scalar(QStringLiteral("SELECT xsdb FROM users WHERE userID = 2")).toString();
    // The users who log in keep a hash of the least cost: a login is timed without the cost of
    // checking a password, which is deliberate and no path of ours could lower.
    db->exec(QStringLiteral("UPDATE users SET password = ? WHERE username IN ('manager', 'rep01')"),
             {PasswordHash::hash(benchPassword(), PasswordHash::Cost::Minimum)});
    const std::optional<LoginUser> user = authenticate(*db, QStringLiteral("manager"), benchPassword());
    if (!user)
        throw DbError(QStringLiteral("the generated manager cannot log in"));
    f.managerUser = *user;
    const std::optional<LoginUser> rep = authenticate(*db, QStringLiteral("rep01"), benchPassword());
    if (!rep)
        throw DbError(QStringLiteral("the generated rep cannot log in"));
    f.repUser = *rep;
    f.personal = personalList(f);
    f.team = teamList(f);
    f.captions = readUserCaptions(*db);
    f.gridCaptions = displayedColumns(*db, GridKind::Customer);

    QList<Case> cases;
    registerCoreCases(cases);
    registerCustomerCases(cases);
    registerOpportunityCases(cases);
    registerOrderCases(cases);
    registerProspectCases(cases);
    registerReportCases(cases);
    registerPrintoutCases(cases);
    registerPlatformCases(cases);
    registerTeamworkCases(cases);
    registerExchangeCases(cases);
    registerExportCases(cases);
    const QString filter = parser.value(filterOption);

    std::printf("orbwell-bench on %s, %s (best and median of %d runs after a warm-up; budgets and "
                "ratios judge the medians; frozen: the longest the window's event loop stood "
                "still, median of the runs)\nload average at the start: %s\n"
                "a fixed loop on each core at the start: %s\n\n",
                settings.engine == SqlEngine::SQLite ? "SQLite" : "PostgreSQL",
                qPrintable(settings.engine == SqlEngine::SQLite ? settings.file : settings.name), runs,
                qPrintable(loadAverageText()), qPrintable(coreSpeedText(measureCoreSpeeds())));
    printTableHead();
    QElapsedTimer wall;
    wall.start();
    // Every run starts from the same database: on PostgreSQL without the dead rows of earlier
    // runs' rolled-back writes, on SQLite with their log moved into the file and started
    // again from its beginning (the file keeps its size, as the program's own checkpoints leave it).
    if (settings.engine == SqlEngine::PostgreSQL)
        f.bare.rows(vacuumStatement());
    else
        f.bare.rows(QStringLiteral("PRAGMA wal_checkpoint(RESTART)"));
    bool allMet = true;
    QList<const Case*> nearBudget;
    for (const Case& c : std::as_const(cases)) {
        if (!filter.isEmpty() && !c.name.contains(filter, Qt::CaseInsensitive))
            continue;
        if (scale > 1 && !c.scaled)
            continue;
        if (c.embeddedOnly && settings.engine != SqlEngine::SQLite)
            continue;
        if (c.serverOnly && settings.engine != SqlEngine::PostgreSQL)
            continue;
        const Verdict verdict = measureCase(c, f, runs, scale);
        // Near its budget, a path is run again alone once the others are done; only then is it
        // called over.
        if (check && verdict.worthRerun())
            nearBudget.append(&c);
        else
            allMet = allMet && verdict.met();
    }
    if (!nearBudget.isEmpty()) {
        std::printf("\nnear their budgets, run again alone (these verdicts count):\n\n");
        printTableHead();
        for (const Case* c : std::as_const(nearBudget))
            allMet = measureCase(*c, f, runs, scale).met() && allMet;
    }
    std::printf("\nload average at the end: %s; %.0f s in all\n", qPrintable(loadAverageText()),
                wall.elapsed() / 1000.0);
    std::printf("a fixed loop on each core at the end: %s\n",
                qPrintable(coreSpeedText(measureCoreSpeeds())));
    return check && !allMet ? 1 : 0;
}

} // namespace

} // namespace orb::bench

int main(int argc, char* argv[])
{
    // The grids paint offscreen; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program starts: the window cases build its main window.
    orb::prepareProgramStart();
    QApplication app(argc, argv);
    try {
        return orb::bench::run(app.arguments());
    } catch (const orb::DbError& e) {
        std::fprintf(stderr, "orbwell-bench: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orbwell-bench: %s\n", e.what());
    }
    return 2;
}
