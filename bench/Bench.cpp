#include "Bench.h"

#include "core/baseinfo/DisplayColumns.h"
#include "core/baseinfo/DisplayGrid.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppDatabase.h"
#include "core/data/TDataModule1.h"
#include "core/handover/Handover.h"
#include "core/schema/Schema.h"
#include "core/session/Login.h"
#include "core/statistics/Statistics.h"
#include "core/users/UserRename.h"
#include "reports/analysis/CustomerAnalysis.h"
#include "customers/console/CustomerConsoleQuery.h"
#include "customers/console/CustomerLists.h"
#include "customers/contacts/ContactPersonQuery.h"
#include "customers/contacts/ContactService.h"
#include "customers/desk/CallbackPlanner.h"
#include "customers/desk/ContactPlatformService.h"
#include "customers/detail/CustomerDetail.h"
#include "customers/detail/CustomerDetailService.h"
#include "customers/entry/DuplicateCheck.h"
#include "customers/entry/NewCustomerEntry.h"
#include "customers/telephony/CallLookup.h"
#include "opportunities/console/OpportunityConsoleQuery.h"
#include "opportunities/console/OpportunityStateUpdate.h"
#include "opportunities/desk/OpportunityPlatformService.h"
#include "opportunities/entry/NewOpportunity.h"
#include "opportunities/records/ProductLines.h"
#include "orders/entry/NewOrder.h"
#include "orders/console/OrderConsoleQuery.h"
#include "orders/tracking/OrderTracking.h"
#include "orders/products/ProductCatalogue.h"
#include "orders/service/FeedbackService.h"
#include "orders/service/OrderSelect.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"
#include "platform/excel/XlsxListWriter.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "reports/analysis/SalesAnalysis.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QStandardPaths>

#include <libpq-fe.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <thread>
#include <cstdio>
#include <memory>
#include <optional>

// orbwell-bench: times the program's key paths on a team-sized database and, in the same run,
// the bare SQL that yields the same rows, and prints one table.
//
// Adding a path: one more add({...}) in registerCases() below, with its name, the program's own
// call (returning the number of rows it produced), the bare statement for the same rows (through
// Fixture::bare), and its budget.

namespace orb::bench {

namespace {

// Bumped whenever the generator makes different rows, so that cached databases are made again.
constexpr int generatorVersion = 2;

// ---- the bare statements: SQLite's C API or libpq, no Qt in between --------------------------

class BareSql {
public:
    virtual ~BareSql() = default;
    // Runs a statement and reads every value of every row; returns the number of rows.
    virtual qint64 rows(const QString& sql, const QVariantList& params = {}) = 0;
    static std::unique_ptr<BareSql> open(const ConnectionSettings& settings);

protected:
    static QByteArray textOf(const QVariant& v)
    {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(Qt::ISODate).toUtf8();
        return v.toString().toUtf8();
    }
    // Keeps the compiler from dropping the reads.
    volatile quint64 sink_ = 0;
};

class BareSqlite final : public BareSql {
public:
    explicit BareSqlite(const QString& file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK)
            throw DbError(QStringLiteral("sqlite3_open_v2: %1").arg(QString::fromUtf8(sqlite3_errmsg(db_))));
        sqlite3_busy_timeout(db_, 5000);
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

std::unique_ptr<BareSql> BareSql::open(const ConnectionSettings& settings)
{
    if (settings.engine == SqlEngine::SQLite)
        return std::make_unique<BareSqlite>(settings.file);
    return std::make_unique<BarePostgres>(settings);
}

// ---- what every case may use ------------------------------------------------------------------

struct Fixture {
    TDataModule1& dm; // the program's data module: its shared lists as the program sets them up
    Database& db;
    BareSql& bare;
    QString manager;  // the manager's rep name: every customer in his team view
    QString rep;      // a rep with his 2 000 customers
    LoginUser managerUser;
    LoginUser repUser;
    BoundSql personal; // the two lists' statements, for their bare forms
    BoundSql team;
    UserCaptions captions;
    QStringList gridCaptions;
    std::unique_ptr<DataGrid> grid; // the console's grid, made once as the login makes it
    QImage screen{1200, 700, QImage::Format_ARGB32_Premultiplied}; // where the grid paints
    ConnectionSettings settings = {}; // for paths that open connections of their own

    // Runs `work` inside a transaction that is rolled back: a writing path leaves the data as
    // it was for the next run.
    qint64 rolledBack(const std::function<qint64()>& work)
    {
        Transaction tx(db);
        const qint64 rows = work();
        tx.rollback();
        return rows;
    }
    qint64 bareRolledBack(const std::function<qint64()>& work)
    {
        bare.rows(QStringLiteral("BEGIN"));
        const qint64 rows = work();
        bare.rows(QStringLiteral("ROLLBACK"));
        return rows;
    }
};

// What a path may cost. A ratio compares with the bare statement of the same run; times are the
// best of the runs; memory is what the path added at its peak.
struct Budget {
    double ratio = 0; // ≤ this many times the bare statement (0: no ratio budget)
    double ms = 0;    // ≤ this many milliseconds (0: none)
    double mib = 0;   // ≤ this many MiB added (0: none)
};

using Path = std::function<qint64(Fixture&)>; // returns the number of rows it produced

// The bare counterpart of a read-only path that runs several statements: the statements the
// path itself ran (recorded in its warm-up), run again without the program around them.
qint64 replayMarker(Fixture&)
{
    return -1;
}
const Path replayOurs = &replayMarker;

bool replays(const Path& bare)
{
    const auto* target = bare.target<qint64 (*)(Fixture&)>();
    return target && *target == &replayMarker;
}

struct Case {
    QString name;
    Path ours;
    Path bare; // empty: none; replayOurs: the path's own statements
    Budget budget;
    // Not timed: brings the program to where the path starts (a list open before its title is
    // clicked), before every run.
    std::function<void(Fixture&)> prepare = {};
    // Work inside `ours` that is not the path's own (a password hash): timed alone and taken
    // off.
    std::function<void(Fixture&)> apart = {};
    // The path saves many records: its rows per second are shown beside its name.
    bool throughput = false;
    // When set, the rows the path must produce: fewer (a save that did not land) is a failure,
    // however fast the rest were.
    qint64 rowsExpected = 0;
    // Not timed: after the last run, takes away what the path left in the database.
    std::function<void(Fixture&)> cleanup = {};
};

// The customer console's statements: a rep's own leads as his console opens (tab 0, 全部), and
// the manager's whole archive (tab 4) with its date box cleared, every customer of the team.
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

// A list into one of the program's datasets: the rows it loaded.
qint64 openRows(Dataset& ds, const BoundSql& list)
{
    ds.open(list.sql, list.params);
    const qint64 rows = ds.count();
    ds.close();
    return rows;
}

// A customer list into the console's dataset.
qint64 openList(Fixture& f, const BoundSql& list)
{
    return openRows(f.dm.ADOQuery2(), list);
}

// The console grid as the login lays it out, big enough for a screenful of rows, with the
// archive tab's painting rule.
DataGrid& consoleGrid(Fixture& f)
{
    if (!f.grid) {
        f.grid = std::make_unique<DataGrid>();
        buildDisplayGrid(*f.grid, GridKind::Customer, f.gridCaptions, f.captions);
        f.grid->resize(1200, 700);
        f.grid->setCellStyler([](const CellContext& cell, CellStyle& style) {
            const auto* rows = qobject_cast<const Dataset*>(cell.model);
            if (!rows || rows->isEmpty())
                return;
            const CustomerRowFacts facts{
                toDate(rows->fieldValue(cell.sourceRow, QStringLiteral("lastdate"))),
                rows->fieldValue(cell.sourceRow, QStringLiteral("followstate")).toString()};
            if (const std::optional<int> colour =
                    customerRowStyle(ConsoleTab::Archive, facts, referenceDay()).colourOf(cell.column))
                style.background = colourFromBgr(*colour);
        });
    }
    return *f.grid;
}

// The list into its grid, up to the first paint. As the console does it: the grid lets go of
// the list while it is queried, then shows it.
qint64 listToFirstPaint(Fixture& f, const BoundSql& list)
{
    Dataset& ds = f.dm.ADOQuery2();
    DataGrid& grid = consoleGrid(f);
    grid.setDataModel(nullptr);
    ds.open(list.sql, list.params);
    grid.setDataModel(&ds);
    grid.render(&f.screen);
    return grid.model()->rowCount();
}

// The rep's customer with the most contact records, where the platform has the most to read
// (looked up once, outside the timed paths' own work).
qint64 platformCustomer(Fixture& f);

// The full name of the rep's busiest customer, read once.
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

// The rep's opportunity with the most contact records, as the opportunity platform opens it.
struct PlatformOpportunity {
    qint64 optyID = 0;
    qint64 custID = 0;
};

PlatformOpportunity platformOpportunity(Fixture& f)
{
    static const PlatformOpportunity found = [&f] {
        QSqlQuery q = f.db.query(QStringLiteral("SELECT optyID, custID FROM contact WHERE xsdb = ? AND optyID <> 0 "
                                                "GROUP BY optyID, custID ORDER BY COUNT(*) DESC, optyID LIMIT 1"),
                                 {f.rep});
        PlatformOpportunity o;
        if (q.next())
            o = {q.value(0).toLongLong(), q.value(1).toLongLong()};
        return o;
    }();
    return found;
}

// A customer list opened as the console opens it and exported as 列表导出EXCEL writes it.
qint64 exportList(Fixture& f, const BoundSql& list)
{
    Dataset& ds = f.dm.ADOQuery2();
    ds.open(list.sql, list.params);
    const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("orbwell-bench-list.xlsx"));
    XlsxListWriter::write(file, customerListExport(), ds);
    const qint64 rows = ds.count();
    ds.close();
    QFile::remove(file);
    return rows;
}

// The manager's persons of the team, as the tab 联系人 lists them (by a search when one is given).
BoundSql teamPersons(Fixture& f, const PersonSearch& search)
{
    Session session = sessionOf(f.managerUser, f.managerUser.username);
    session.setViewScope(QStringLiteral("2"));
    ContactPersonQuery query(f.db, session);
    const std::optional<BoundSql> list =
        search.name.isEmpty() && search.customer.isEmpty() && search.tel.isEmpty() ? query.defaultListing()
                                                                                    : query.search(search);
    if (!list)
        throw DbError(QStringLiteral("the team view has no person listing"));
    return *list;
}

qint64 openPersons(Fixture& f, const BoundSql& list)
{
    return openRows(f.dm.ADOQuery8(), list);
}

qint64 bareList(Fixture& f, const BoundSql& list)
{
    return f.bare.rows(list.sql, list.params);
}

StatisticsRun customersBy(const QString& column, StatisticsRun::KeyKind kind)
{
    StatisticsRun run;
    run.keyTable = QStringLiteral("customer");
    run.keyColumn = column;
    run.keyKind = kind;
    run.measure = StatisticsMeasure::count();
    return run;
}

// The bare form of a statistics run: one grouped pass that keeps the keys without a row in scope.
qint64 bareStatistics(Fixture& f, const QString& key, const QString& scope, const QVariantList& params)
{
    return f.bare.rows(QStringLiteral("SELECT %1 AS k, sum(CASE WHEN %2 THEN 1 ELSE 0 END) AS n "
                                      "FROM customer WHERE %1 <> '' GROUP BY %1 ORDER BY n DESC, k")
                           .arg(key, scope),
                       params);
}

QString dateKey(Fixture& f, const QString& column)
{
    return f.db.dialect().datePart(Dialect::DatePart::Date, column);
}

// Reps saving new customers at the same moment, each on a connection of his own, released
// together: the saves that landed. Their customers belong to a rep of their own, so the next run
// (and the next benchmark) starts without them.
constexpr int concurrentWriters = 8;
constexpr int savesPerWriter = 25;
const QString concurrentRep = QStringLiteral("并发写入");

void removeConcurrentCustomers(Fixture& f)
{
    const QString theirs = QStringLiteral("custID IN (SELECT custID FROM customer WHERE xsdb = ?)");
    Transaction tx(f.db);
    for (const QString& table : {QStringLiteral("mywarn"), QStringLiteral("contact"),
                                 QStringLiteral("ctcperson")})
        f.db.exec(QStringLiteral("DELETE FROM %1 WHERE ").arg(table) + theirs, {concurrentRep});
    f.db.exec(QStringLiteral("DELETE FROM customer WHERE xsdb = ?"), {concurrentRep});
    tx.commit();
}

qint64 concurrentNewCustomers(Fixture& f)
{
    static std::atomic<int> round{0};
    const int thisRound = ++round;
    std::atomic<qint64> landed{0};
    std::barrier start(concurrentWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < concurrentWriters; ++w) {
        writers.emplace_back([&, w] {
            std::unique_ptr<Database> db;
            try {
                db = openAppDatabase(f.settings);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "writer %d: %s\n", w, e.what());
            }
            start.arrive_and_wait();
            if (!db)
                return;
            NewCustomerEntry entry(*db, concurrentRep);
            for (int i = 0; i < savesPerWriter; ++i) {
                const QString name = QStringLiteral("并发客户%1-%2-%3").arg(thisRound).arg(w).arg(i);
                NewCustomerForm form = entry.blankForm(referenceDay());
                form.namefull = name + QStringLiteral("有限公司");
                form.nameshort = name;
                form.keyman = QStringLiteral("联系人");
                form.tel = QStringLiteral("099-%1%2%3").arg(thisRound).arg(w).arg(i, 3, 10, QLatin1Char('0'));
                form.trackingRep = concurrentRep;
                try {
                    const auto result = entry.save(form, NewCustomerMode::Toolbar, 0, {true, name}, std::nullopt,
                                                   QDateTime(referenceDay(), QTime(10, 0)));
                    if (result.outcome == NewCustomerEntry::SaveResult::Outcome::Inserted)
                        ++landed;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "writer %d: %s\n", w, e.what());
                }
            }
        });
    }
    for (std::thread& t : writers)
        t.join();
    return landed;
}

// The opportunity console's list of a page as a user's opener runs it: the rep's own (personal)
// or the manager's whole team, every value of the search as given.
BoundSql opportunityList(Fixture& f, bool team, OpportunityPage page, const OpportunitySearch& search)
{
    const LoginUser& user = team ? f.managerUser : f.repUser;
    OpportunityQueryInput in;
    in.page = page;
    in.search = search;
    in.currentRep = user.rep;
    in.viewScope = team ? QStringLiteral("2") : QStringLiteral("1");
    in.scope = GroupScope::ofRep(f.db, user.rep);
    in.captions = f.captions;
    in.today = referenceDay();
    const std::optional<BoundSql> list = opportunityConsoleQuery(f.db.dialect(), in);
    if (!list)
        throw DbError(QStringLiteral("the opportunity console built no statement"));
    return *list;
}

OpportunitySearch opportunityView(ConsoleView view)
{
    OpportunitySearch search;
    search.view = consoleViewText(view);
    return search;
}

// 按条件查询 of the team with 已联系 over the last month: the contact records' subquery.
OpportunitySearch contactedLastMonth()
{
    OpportunitySearch search = opportunityView(ConsoleView::ByCondition);
    search.dateOn = true;
    search.dateKind = QStringLiteral("已联系");
    search.from = referenceDay().addDays(-30);
    search.to = referenceDay();
    return search;
}

qint64 openOpportunities(Fixture& f, const BoundSql& list)
{
    return openRows(f.dm.ADOQuery4(), list);
}

void registerCases(QList<Case>& cases)
{
    auto add = [&cases](Case c) { cases.append(std::move(c)); };

    add({QStringLiteral("login: session load (manager)"),
         [](Fixture& f) { return qint64(loadSession(f.db, f.managerUser).lists.size()); },
         replayOurs,
         {0, 100, 0}});

    add({QStringLiteral("personal customer list → Dataset"),
         [](Fixture& f) { return openList(f, personalList(f)); },
         [](Fixture& f) { return bareList(f, f.personal); },
         {2, 50, 0}});
    add({QStringLiteral("personal customer list → grid, first paint"),
         [](Fixture& f) { return listToFirstPaint(f, personalList(f)); },
         [](Fixture& f) { return bareList(f, f.personal); },
         {0, 50, 0}});
    add({QStringLiteral("team customer list → Dataset"),
         [](Fixture& f) { return openList(f, teamList(f)); },
         [](Fixture& f) { return bareList(f, f.team); },
         {2, 0, 100}});
    add({QStringLiteral("team customer list → grid, first paint"),
         [](Fixture& f) { return listToFirstPaint(f, teamList(f)); },
         [](Fixture& f) { return bareList(f, f.team); },
         {2, 300, 100}});
    add({QStringLiteral("team customer list: title click on 客户全称, paint"),
         [](Fixture& f) {
             DataGrid& grid = consoleGrid(f);
             grid.titleClick(1);
             grid.render(&f.screen);
             return qint64(grid.model()->rowCount());
         },
         [](Fixture& f) { return f.bare.rows(f.team.sql + QStringLiteral(" ORDER BY namefull"), f.team.params); },
         {2, 0, 0},
         [](Fixture& f) { listToFirstPaint(f, teamList(f)); }});
    add({QStringLiteral("team customer list: scroll to the end, paint"),
         [](Fixture& f) {
             DataGrid& grid = consoleGrid(f);
             grid.scrollToBottom();
             grid.render(&f.screen);
             return qint64(grid.model()->rowCount());
         },
         [](Fixture& f) { return bareList(f, f.team); },
         {2, 0, 0},
         [](Fixture& f) { listToFirstPaint(f, teamList(f)); }});
    // What a reader that walks the whole list (a printout, an export) pays: every value of every
    // row. No budget: such readers come with their own paths.
    add({QStringLiteral("team customer list: every value of every row"),
         [](Fixture& f) {
             Dataset& ds = f.dm.ADOQuery2();
             const BoundSql list = teamList(f);
             ds.open(list.sql, list.params);
             const QStringList fields = ds.fieldNames();
             qint64 filled = 0;
             for (int row = 0; row < ds.count(); ++row) {
                 for (const QString& field : fields)
                     filled += ds.fieldValue(row, field).isNull() ? 0 : 1;
             }
             Q_UNUSED(filled);
             const qint64 rows = ds.count();
             ds.close();
             return rows;
         },
         [](Fixture& f) { return bareList(f, f.team); },
         {0, 0, 0}});

    // The detail window's busiest page: the contact records of the rep's customer that has the
    // most, oldest first, as the page lists them each time it is entered.
    add({QStringLiteral("customer detail: contact-record page → Dataset"),
         [](Fixture& f) {
             Dataset& records = f.dm.ADOQuery25();
             loadDetailPage(records, DetailPage::Contacts, platformCustomer(f));
             return qint64(records.count());
         },
         [](Fixture& f) {
             return f.bare.rows(QStringLiteral("SELECT * FROM contact WHERE custID = ? "
                                               "ORDER BY contactdate, contactID"),
                                {platformCustomer(f)});
         },
         // Well under a millisecond, where a ratio measures the dataset's fixed cost only.
         {0, 5, 0}});

    // 保存 of the detail window on the same customer: its columns, and the copies of its names in
    // its opportunities, orders and contact records and of its numbers in its key-man persons.
    add({QStringLiteral("customer detail: 保存 with its copies"),
         [](Fixture& f) {
             static const CustomerTexts shown = [&f] {
                 CustomerTexts texts = CustomerDetail(f.db, f.rep).customer(platformCustomer(f)).value();
                 texts.insert(QStringLiteral("nameshort"), QStringLiteral("新简称"));
                 return texts;
             }();
             return f.rolledBack([&] {
                 CustomerDetailService(f.db).save(platformCustomer(f), shown);
                 return qint64(1);
             });
         },
         // The same statements: the customer's check and row, its three state columns, the copies.
         [](Fixture& f) {
             return f.bareRolledBack([&] {
                 const qint64 custID = platformCustomer(f);
                 const QString name = QStringLiteral("新简称");
                 f.bare.rows(QStringLiteral("SELECT custID FROM customer WHERE custID = ?"), {custID});
                 QStringList sets;
                 QVariantList values;
                 for (const QString& column : CustomerDetailService::savedColumns()) {
                     sets.append(column + QStringLiteral(" = ?"));
                     values.append(column.endsWith(QLatin1String("date")) ? QVariant(referenceDay()) : QVariant(name));
                 }
                 values.append(custID);
                 f.bare.rows(QStringLiteral("UPDATE customer SET %1 WHERE custID = ?").arg(sets.join(QStringLiteral(", "))),
                             values);
                 for (const char* column : {"step", "followstate", "nowman"})
                     f.bare.rows(QStringLiteral("UPDATE customer SET %1 = ? WHERE custID = ?").arg(QLatin1String(column)),
                                 {name, custID});
                 for (const char* table : {"opportunity", "orders"})
                     f.bare.rows(QStringLiteral("UPDATE %1 SET namefull = ?, nameshort = ?, city = ?, calling = ? "
                                                "WHERE custID = ?").arg(QLatin1String(table)),
                                 {name, name, name, name, custID});
                 f.bare.rows(QStringLiteral("UPDATE contact SET nameshort = ? WHERE custID = ?"), {name, custID});
                 f.bare.rows(QStringLiteral("UPDATE ctcperson SET tel = ?, fax = ?, email = ?, mobile = ?, keytitle = ? "
                                            "WHERE custID = ? AND ctcname = ?"),
                             {name, name, name, name, name, custID, name});
                 return qint64(1);
             });
         },
         // Eleven short statements, each with the program's tenth of a millisecond around it.
         {8, 20, 0}});

    // Every customer is searched: a contains pattern cannot use an index, so the scan is the
    // cost, and the program must add little to it.
    add({QStringLiteral("incoming call: customers whose telephone contains 4567"),
         [](Fixture& f) {
             const std::optional<BoundSql> search =
                 CallLookup(f.db, f.repUser.username).search(QStringLiteral("4567"), {});
             Dataset& found = f.dm.ADOQuery33();
             found.open(search->sql, search->params);
             const qint64 rows = found.count();
             found.close();
             return rows;
         },
         [](Fixture& f) {
             return f.bare.rows(QStringLiteral("SELECT custID, namefull, nameshort, nowman, followstate, "
                                               "city FROM customer WHERE custID <> 0 AND tel LIKE ? "
                                               "ORDER BY custID"),
                                {QStringLiteral("%4567%")});
         },
         {2, 0, 0}});

    // 创建新商机's ">>": a contains pattern scans every customer of the scope, as the
    // incoming-call search does; the program must add little to the scan.
    add({QStringLiteral("new opportunity: customers whose name contains 华信 (全部)"),
         [](Fixture& f) {
             const NewOpportunityEntry entry(f.db, sessionOf(f.managerUser, f.managerUser.username));
             return qint64(entry.lookup().findByNamePart(QStringLiteral("华信")).size());
         },
         [](Fixture& f) {
             return f.bare.rows(QStringLiteral("SELECT custID, namefull, nameshort, keyman, tel, fax, "
                                               "email, add1, city FROM customer WHERE namefull LIKE ? "
                                               "ORDER BY custID"),
                                {QStringLiteral("%华信%")});
         },
         {2, 0, 0}});
    add({QStringLiteral("new opportunity: customers whose name contains 华信 (个人)"),
         [](Fixture& f) {
             const NewOpportunityEntry entry(f.db, sessionOf(f.repUser, f.repUser.username));
             return qint64(entry.lookup().findByNamePart(QStringLiteral("华信")).size());
         },
         [](Fixture& f) {
             return f.bare.rows(QStringLiteral("SELECT custID, namefull, nameshort, keyman, tel, fax, "
                                               "email, add1, city FROM customer WHERE namefull LIKE ? "
                                               "AND nowman = ? ORDER BY custID"),
                                {QStringLiteral("%华信%"), f.rep});
         },
         {2, 0, 0}});
    // Taking a customer by its full name: the exact look-up, the contact list and the seller
    // by the hand-over rules, as each pick from the name list runs them.
    add({QStringLiteral("new opportunity: take a customer by name, contacts and seller"),
         [](Fixture& f) {
             NewOpportunityEntry entry(f.db, sessionOf(f.managerUser, f.managerUser.username));
             const std::optional<FoundCustomer> c =
                 entry.lookup().byFullName(busiestCustomerName(f));
             if (!c)
                 return qint64(0);
             const QStringList contacts = entry.contactNames(c->custID);
             const QString seller = entry.chooseSeller(c->city);
             return qint64(1 + contacts.size() + !seller.isEmpty());
         },
         replayOurs,
         {0, 10, 0},
         [](Fixture& f) { busiestCustomerName(f); }});

    // The order dialog takes a customer as the opportunity dialog does; its tracker comes from
    // the order rules, whose history reads the orders.
    add({QStringLiteral("new order: take a customer by name, contacts and tracker"),
         [](Fixture& f) {
             NewOrderEntry entry(f.db, sessionOf(f.managerUser, f.managerUser.username));
             const std::optional<FoundCustomer> c =
                 entry.lookup().byFullName(busiestCustomerName(f));
             if (!c)
                 return qint64(0);
             const QStringList contacts = entry.contactNames(c->custID);
             const QString tracker = entry.chooseTracker(c->city);
             return qint64(1 + contacts.size() + !tracker.isEmpty());
         },
         replayOurs,
         {0, 10, 0},
         [](Fixture& f) { busiestCustomerName(f); }});
    // 添加新订单's first 保存 and 添加: the order with the customer's columns, the customer 成交,
    // then three staged lines committed with the totals. The customer look-up is the
    // new-opportunity one.
    add({QStringLiteral("new order: 保存 and 添加 with three lines"),
         [](Fixture& f) {
             Dataset& staged = f.dm.midproduct();
             staging::load(staged);
             for (int i = 1; i <= 3; ++i) {
                 ProductLine line;
                 line.productname = QStringLiteral("产品%1").arg(i);
                 line.sellnum = QStringLiteral("2");
                 line.sellprice = QStringLiteral("100");
                 line.sellmoney = QStringLiteral("200");
                 line.leftmoney = QStringLiteral("50");
                 staging::add(staged, LineTable::Order, 0, line);
             }
             return f.rolledBack([&] {
                 NewOrderInput in;
                 in.custID = platformCustomer(f);
                 in.namefull = QStringLiteral("基准客户");
                 in.nowman = f.rep;
                 in.setdate = dateText(referenceDay());
                 in.backdate = dateText(referenceDay().addDays(1));
                 in.tlsum = QStringLiteral("600");
                 const SavedOrder saved =
                     NewOrderEntry(f.db, sessionOf(f.repUser, f.repUser.username))
                         .insert(NewOrderMode::Console, in);
                 return qint64(ProductLineService(f.db)
                                   .commit(staged, LineTable::Order, saved.orderID)
                                   .lines);
             });
         },
         // The same statements bare: the customer's columns, the next id, the order, the step,
         // the next line id, three lines and the two totals.
         [](Fixture& f) {
             return f.bareRolledBack([&] {
                 const qint64 custID = platformCustomer(f);
                 f.bare.rows(QStringLiteral("SELECT custID, namefull, nameshort, province, city, calling, "
                                            "keyman FROM customer WHERE custID = ?"),
                             {custID});
                 f.bare.rows(QStringLiteral("SELECT MAX(orderID) FROM orders"), {});
                 f.bare.rows(QStringLiteral("INSERT INTO orders (orderID, custID, namefull, nowman, setdate, "
                                            "backdate, tlsum, tlmoney, state, moneyback, xsdb, salesman) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {999999999, custID, QStringLiteral("基准客户"), f.rep, referenceDay(),
                              referenceDay(), 600, 0, QStringLiteral("正进行"), QStringLiteral("未回款"),
                              f.rep, f.rep});
                 f.bare.rows(QStringLiteral("UPDATE customer SET step = ? WHERE custID = ?"),
                             {QStringLiteral("成交"), custID});
                 f.bare.rows(QStringLiteral("SELECT MAX(id) FROM orderproduct"), {});
                 for (int i = 1; i <= 3; ++i)
                     f.bare.rows(QStringLiteral("INSERT INTO orderproduct (id, orderID, productname, sellnum, "
                                                "sellprice, sellmoney, leftmoney) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                 {999999990 + i, 999999999, QStringLiteral("产品%1").arg(i), 2, 100, 200, 50});
                 for (const char* column : {"tlsum", "tlmoney"})
                     f.bare.rows(QStringLiteral("UPDATE orders SET %1 = ? WHERE orderID = ?").arg(QLatin1String(column)),
                                 {600, 999999999});
                 return qint64(3);
             });
         },
         // About a dozen short statements; the program adds its savepoints, the parent check of
         // the commit and the type conversions of each value, some 2 ms in all.
         {12, 25, 0}});

    add({QStringLiteral("new customer: duplicate check while typing (full name)"),
         [](Fixture& f) {
             const DuplicateCheckPlan plan =
                 DuplicateCheck::plan(f.db, DuplicateField::FullName, QStringLiteral("华信机械"));
             Dataset& found = f.dm.ADOQuery33();
             found.open(plan.sql, {plan.pattern});
             const qint64 rows = found.count();
             found.close();
             return rows;
         },
         [](Fixture& f) {
             return f.bare.rows(QStringLiteral("SELECT * FROM customer WHERE namefull LIKE ? ORDER BY custID"),
                                {QStringLiteral("%华信机械%")});
         },
         {2, 0, 0}});
    // The bare form compares exactly, on the plain indexes.
    add({QStringLiteral("new customer: checks on save"),
         [](Fixture& f) {
             return qint64(nameAlreadyUsed(f.db, QStringLiteral("北京新客户有限公司"), QStringLiteral("新客户"))
                           + telephoneAlreadyUsed(f.db, QStringLiteral("010-99999999")));
         },
         [](Fixture& f) {
             return f.bare.rows(QStringLiteral("SELECT custID FROM customer WHERE namefull = ? OR nameshort = ?"),
                                {QStringLiteral("北京新客户有限公司"), QStringLiteral("新客户")})
                 + f.bare.rows(QStringLiteral("SELECT custID FROM customer WHERE tel = ?"),
                               {QStringLiteral("010-99999999")});
         },
         {0, 2, 0}});

    add({QStringLiteral("statistics by city (personal)"),
         [](Fixture& f) {
             StatisticsRun run = customersBy(QStringLiteral("city"), StatisticsRun::KeyKind::Text);
             run.measureCondition = {QStringLiteral(" AND nowman = ?"), {f.rep}};
             return qint64(Statistics(f.db).run(run).size());
         },
         [](Fixture& f) { return bareStatistics(f, QStringLiteral("trim(city)"), QStringLiteral("nowman = ?"), {f.rep}); },
         {2, 0, 0}});
    add({QStringLiteral("statistics by city (whole team)"),
         [](Fixture& f) {
             StatisticsRun run = customersBy(QStringLiteral("city"), StatisticsRun::KeyKind::Text);
             return qint64(Statistics(f.db).run(run).size());
         },
         [](Fixture& f) { return bareStatistics(f, QStringLiteral("trim(city)"), QStringLiteral("1 = 1"), {}); },
         {2, 0, 0}});
    add({QStringLiteral("statistics by collection date (personal)"),
         [](Fixture& f) {
             StatisticsRun run = customersBy(QStringLiteral("collectdate"), StatisticsRun::KeyKind::Date);
             run.measureCondition = {QStringLiteral(" AND nowman = ?"), {f.rep}};
             return qint64(Statistics(f.db).run(run).size());
         },
         [](Fixture& f) {
             return bareStatistics(f, dateKey(f, QStringLiteral("collectdate")), QStringLiteral("nowman = ?"), {f.rep});
         },
         {2, 100, 0}});

    add({QStringLiteral("statistics by collection date (whole team)"),
         [](Fixture& f) {
             StatisticsRun run = customersBy(QStringLiteral("collectdate"), StatisticsRun::KeyKind::Date);
             return qint64(Statistics(f.db).run(run).size());
         },
         [](Fixture& f) {
             return bareStatistics(f, dateKey(f, QStringLiteral("collectdate")), QStringLiteral("1 = 1"), {});
         },
         {2, 100, 0}});

    // 成都 has no rule of its own: the 其他 rules rotate, which reads the history.
    add({QStringLiteral("hand-over: customer picks by creator and by region"),
         [](Fixture& f) {
             Handover handover(f.db);
             const QString creator = handover.pickByCreator(HandoverKind::Customer, f.rep);
             const std::optional<QString> byRegion =
                 handover.pickByCriterion(HandoverKind::Customer, f.rep, QStringLiteral("成都"));
             return qint64(!creator.isEmpty()) + qint64(byRegion.has_value());
         },
         replayOurs,
         {0, 10, 0}});

    add({QStringLiteral("rename a rep (less the password hash)"),
         [](Fixture& f) {
             return f.rolledBack([&] {
                 const qint64 id = f.db.scalar(QStringLiteral("SELECT userID FROM users WHERE xsdb = ?"), {f.rep}).toLongLong();
                 UserRename(f.db).rename(id, QStringLiteral("renamed"), benchPassword(), QStringLiteral("新名字"));
                 return qint64(1);
             });
         },
         [](Fixture& f) {
             return f.bareRolledBack([&] {
                 for (const RepColumn& c : UserRename::repColumns())
                     f.bare.rows(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(c.table, c.column),
                                 {QStringLiteral("新名字"), f.rep});
                 return qint64(1);
             });
         },
         {2, 0, 0},
         {},
         [](Fixture&) { PasswordHash::hash(benchPassword()); }});

    // 列表导出EXCEL of the tab 客户档案: the open list written to an .xlsx file.
    add({QStringLiteral("personal customer list → .xlsx"),
         [](Fixture& f) { return exportList(f, personalList(f)); },
         {},
         {0, 500, 0}});
    add({QStringLiteral("team customer list → .xlsx"),
         [](Fixture& f) { return exportList(f, teamList(f)); },
         {},
         {0, 10000, 300}});

    // The console's tab 联系人: the manager's default listing of the team's persons, and a search
    // by a part of a name, into the tab's dataset.
    add({QStringLiteral("persons of the team → Dataset"),
         [](Fixture& f) { return openPersons(f, teamPersons(f, {})); },
         [](Fixture& f) { return bareList(f, teamPersons(f, {})); },
         {2, 0, 0}});
    add({QStringLiteral("person search by a part of a name → Dataset"),
         [](Fixture& f) { return openPersons(f, teamPersons(f, {QStringLiteral("张"), {}, {}})); },
         [](Fixture& f) { return bareList(f, teamPersons(f, {QStringLiteral("张"), {}, {}})); },
         {2, 0, 0}});

    // A contact record saved with the last-contact rule for its customer.
    add({QStringLiteral("contact record insert with the last-contact rule"),
         [](Fixture& f) {
             return f.rolledBack([&] {
                 const qint64 custID = f.db.scalar(QStringLiteral("SELECT MIN(custID) FROM customer WHERE nowman = ?"), {f.rep}).toLongLong();
                 NewContactRecord record;
                 record.custID = custID;
                 record.nameshort = QStringLiteral("客户");
                 record.saywords = QStringLiteral("回访");
                 ContactService(f.db, f.rep).insert(record, QDateTime(referenceDay(), QTime(10, 0)));
                 return qint64(1);
             });
         },
         {},
         {0, 20, 0}});

    // The contact platform on one of the rep's customers: the call-back proposal as it opens, and
    // 保存 with a new contact record.
    add({QStringLiteral("contact platform: call-back proposal on opening"),
         [](Fixture& f) {
             const qint64 custID = platformCustomer(f);
             CallbackPlanner(f.db, f.rep).propose(custID, QStringLiteral("系统默认"), {}, referenceDay(), PlannerMode::Opening);
             return qint64(1);
         },
         {},
         {0, 10, 0}});
    add({QStringLiteral("contact platform: 保存 with a contact record"),
         [](Fixture& f) {
             return f.rolledBack([&] {
                 const qint64 custID = platformCustomer(f);
                 NewContactRecord record;
                 record.custID = custID;
                 record.nameshort = QStringLiteral("客户");
                 record.saywords = QStringLiteral("回访");
                 ContactPlatformService(f.db, f.rep)
                     .save(custID, referenceDay().addDays(7).toString(Qt::ISODate), record,
                           QDateTime(referenceDay(), QTime(10, 0)));
                 return qint64(1);
             });
         },
         {},
         {0, 20, 0}});

    // The opportunity platform on the rep's opportunity with the most contact records: what the
    // opening reads and writes (the contact person's numbers, the last contact date, the records
    // newest first), and 保存.
    add({QStringLiteral("opportunity platform: opening with its contact records"),
         [](Fixture& f) {
             return f.rolledBack([&] {
                 const PlatformOpportunity o = platformOpportunity(f);
                 const Session session = sessionOf(f.repUser, f.repUser.username);
                 OpportunityPlatformService service(f.db, session);
                 service.numbersFor(o.custID, service.contactPerson(o.custID, {}));
                 service.healLastdate(o.optyID);
                 Dataset& records = f.dm.ADOQuery3();
                 records.open(OpportunityPlatformService::contactsStatement(), {o.optyID});
                 const qint64 rows = records.count();
                 records.close();
                 return rows;
             });
         },
         [](Fixture& f) {
             return f.bare.rows(OpportunityPlatformService::contactsStatement(), {platformOpportunity(f).optyID});
         },
         {0, 20, 0}});
    add({QStringLiteral("opportunity platform: 保存"),
         [](Fixture& f) {
             return f.rolledBack([&] {
                 const PlatformOpportunity o = platformOpportunity(f);
                 const Session session = sessionOf(f.repUser, f.repUser.username);
                 OpportunityPlatformService(f.db, session)
                     .save(o.optyID, o.custID,
                           {{QStringLiteral("sellsum"), QStringLiteral("12000")},
                            {QStringLiteral("sellstep"), QStringLiteral("03 方案报价")},
                            {QStringLiteral("state"), QStringLiteral("正进行")},
                            {QStringLiteral("description"), QStringLiteral("回访")},
                            {QStringLiteral("backdate"), referenceDay().addDays(7).toString(Qt::ISODate)}});
                 return qint64(1);
             });
         },
         {},
         {0, 20, 0}});

    // The customer analysis of the whole team by region (the tab 客户分析 of the manager).
    add({QStringLiteral("customer analysis by region (whole team)"),
         [](Fixture& f) {
             Session session = sessionOf(f.managerUser, f.managerUser.username);
             session.setViewScope(QStringLiteral("2"));
             CustomerAnalysisFilter filter;
             CustomerAnalysis(f.db, session).run(QStringLiteral("地区"), filter, f.dm.ADOQuery17());
             return qint64(f.dm.ADOQuery17().count());
         },
         [](Fixture& f) { return bareStatistics(f, QStringLiteral("trim(city)"), QStringLiteral("1 = 1"), {}); },
         {2, 0, 0}});

    // The opportunity console: each view of 正在销售商机 and the page 全部商机, for the rep and
    // for the manager's whole team, into the console's list.
    for (const bool team : {false, true}) {
        const QString who = team ? QStringLiteral("team") : QStringLiteral("personal");
        for (int v = int(ConsoleView::All); v <= int(ConsoleView::ByCondition); ++v) {
            const ConsoleView view = ConsoleView(v);
            add({QStringLiteral("%1 opportunities, %2 → Dataset").arg(who, consoleViewText(view)),
                 [team, view](Fixture& f) {
                     return openOpportunities(f, opportunityList(f, team, OpportunityPage::Running,
                                                                 opportunityView(view)));
                 },
                 [team, view](Fixture& f) {
                     return bareList(f, opportunityList(f, team, OpportunityPage::Running, opportunityView(view)));
                 },
                 // Loaded whole (the grid sums its amounts): Qt SQL's cost per value is the
                 // ratio; the team's 14 000 running ones stay under a second.
                 {10, team ? 700.0 : 20.0, team ? 50.0 : 0}});
        }
        add({QStringLiteral("%1 opportunities, 全部商机 → Dataset").arg(who),
             [team](Fixture& f) { return openOpportunities(f, opportunityList(f, team, OpportunityPage::All, {})); },
             [team](Fixture& f) { return bareList(f, opportunityList(f, team, OpportunityPage::All, {})); },
             {10, team ? 700.0 : 20.0, team ? 60.0 : 0}});
    }
    add({QStringLiteral("team opportunities contacted in the last month → Dataset"),
         [](Fixture& f) {
             return openOpportunities(f, opportunityList(f, true, OpportunityPage::Running, contactedLastMonth()));
         },
         [](Fixture& f) {
             return bareList(f, opportunityList(f, true, OpportunityPage::Running, contactedLastMonth()));
         },
         {2, 100, 0}});
    // 状态更新 on 500 of the team's running opportunities at once, rolled back after each run.
    add({QStringLiteral("opportunity 状态更新 of 500 selected rows"),
         [](Fixture& f) {
             return f.rolledBack([&] {
                 QSqlQuery rows = f.db.query(QStringLiteral("SELECT optyID FROM opportunity WHERE state = ? "
                                                            "ORDER BY optyID LIMIT 500"),
                                             {QStringLiteral("正进行")});
                 QList<qint64> ids;
                 while (rows.next())
                     ids << rows.value(0).toLongLong();
                 OpportunityStateInput input;
                 input.sellstepTicked = input.backdateTicked = true;
                 input.sellstep = QStringLiteral("03 需求确认");
                 input.backdate = referenceDay().addDays(3).toString(Qt::ISODate);
                 Session session = sessionOf(f.managerUser, f.managerUser.username);
                 updateOpportunityStates(f.db, session, ids, input);
                 return qint64(ids.size());
             });
         },
         [](Fixture& f) {
             return f.bareRolledBack([&] {
                 return f.bare.rows(QStringLiteral("UPDATE opportunity SET sellstep = ?, backdate = ? WHERE optyID IN "
                                                   "(SELECT optyID FROM opportunity WHERE state = ? ORDER BY optyID LIMIT 500)"),
                                    {QStringLiteral("03 需求确认"), referenceDay().addDays(3), QStringLiteral("正进行")})
                     + 500;
             });
         },
         {0, 500, 0},
         {},
         {},
         true,
         500});

    // Every save lands (rows = 200), at 20 saves a second or more.
    add({QStringLiteral("8 reps save 25 new customers each at once"),
         concurrentNewCustomers,
         {},
         {0, 10000, 0},
         removeConcurrentCustomers,
         {},
         true,
         qint64(concurrentWriters) * savesPerWriter,
         removeConcurrentCustomers});

    // The order console's lists (查询1 on both sub-tabs, 查询2), the rep's and the manager's, and
    // a follow-up note of the order tracking dialog; the bare form is the same statement.
    {
        static const auto orderList = [](Fixture& f, OrderList list, bool team, OrderView view) {
            OrderQueryInput in;
            in.list = list;
            in.search.view = view;
            in.rep = team ? f.manager : f.rep;
            in.team = team;
            in.scope = GroupScope::ofRep(f.db, in.rep);
            in.captions = f.captions;
            in.today = referenceDay();
            return orderConsoleQuery(f.db.dialect(), in);
        };
        static const auto openOrders = [](Fixture& f, const BoundSql& list) {
            Dataset& ds = f.dm.ADOQuery5();
            ds.open(list.sql, list.params);
            const qint64 rows = ds.count();
            ds.close();
            return rows;
        };
        struct OrderCase {
            const char* name;
            OrderList list;
            bool team;
            OrderView view;
        };
        static const OrderCase orderCases[] = {
            {"order console: personal 正进行的订单 → Dataset", OrderList::Running, false, OrderView::ByCondition},
            {"order console: personal 全部订单 → Dataset", OrderList::AllTracked, false, OrderView::All},
            {"order console: personal 我的订单 → Dataset", OrderList::Created, false, OrderView::ByCondition},
            {"order console: team 全部订单 → Dataset", OrderList::AllTracked, true, OrderView::All},
            {"order console: team 创建15日以上未回款 → Dataset", OrderList::AllTracked, true,
             OrderView::UnpaidOverFifteenDays},
            {"order console: team 我的订单 → Dataset", OrderList::Created, true, OrderView::ByCondition},
        };
        for (const OrderCase& c : orderCases) {
            add({QString::fromUtf8(c.name),
                 [c](Fixture& f) { return openOrders(f, orderList(f, c.list, c.team, c.view)); },
                 [c](Fixture& f) { return bareList(f, orderList(f, c.list, c.team, c.view)); },
                 // A rep's few hundred orders take milliseconds, where a ratio measures the
                 // paged list's fixed cost only.
                 c.team ? Budget{2, 150, 0} : Budget{0, 20, 0}});
        }
        static const auto notedOrder = [](Fixture& f) {
            return f.db.scalar(QStringLiteral("SELECT MIN(orderID) FROM orders WHERE nowman = ?"),
                               {f.rep}).toLongLong();
        };
        add({QStringLiteral("order tracking: follow-up note appended"),
             [](Fixture& f) {
                 return f.rolledBack([&f] {
                     Session session;
                     session.setCurrentRep(f.rep);
                     OrderTracking(f.db, session)
                         .appendNote(notedOrder(f), QDateTime(referenceDay(), QTime(10, 0)), f.rep,
                                     QStringLiteral("王经理"), QStringLiteral("客户确认收货，下周回款。"));
                     return qint64(1);
                 });
             },
             [](Fixture& f) {
                 return f.bareRolledBack([&f] {
                     const qint64 id = notedOrder(f);
                     f.bare.rows(QStringLiteral("SELECT followsay FROM orders WHERE orderID = ?"), {id});
                     f.bare.rows(QStringLiteral("UPDATE orders SET followsay = ? WHERE orderID = ?"),
                                 {QStringLiteral("===\r\n客户确认收货，下周回款。"), id});
                     return qint64(1);
                 });
             },
             {0, 20, 0}});
    }

    // The product catalogue and the after-sales list. The generated data has neither table
    // filled: the first prepare adds 2 000 products and 50 000 feedback records spread over the
    // reps, kept in the cached database for later runs.
    {
        static const auto fillCatalogueAndFeedback = [](Fixture& f) {
            if (f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM product")).toLongLong() > 0)
                return;
            QStringList reps;
            QSqlQuery users = f.db.query(QStringLiteral("SELECT DISTINCT xsdb FROM users"));
            while (users.next())
                reps << users.value(0).toString().trimmed();
            if (reps.isEmpty())
                reps << f.rep;
            Transaction tx(f.db);
            for (int i = 1; i <= 2000; ++i)
                f.db.exec(QStringLiteral("INSERT INTO product (productID, productname, producttype, "
                                         "productgg, sellprice, baseprice, leftmoney, moneykind) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                          {i, QStringLiteral("产品%1").arg(i), QStringLiteral("分类%1").arg(i % 20),
                           QStringLiteral("规格%1口").arg(i % 48), 100.0 + i, 60.5, 39.5 + i,
                           QStringLiteral("RMB")});
            for (int i = 1; i <= 50000; ++i)
                f.db.exec(QStringLiteral("INSERT INTO feedback (ID, custID, title, setman, feeddate, "
                                         "setdate, state, orderid) VALUES (?, 0, ?, ?, ?, ?, ?, 0)"),
                          {i, QStringLiteral("反馈主题%1").arg(i % 500), reps.at(i % reps.size()),
                           referenceDay().addDays(-(i % 400)), referenceDay().addDays(-(i % 400)),
                           FeedbackService::runningState()});
            tx.commit();
        };
        static const auto productList = [](Fixture& f) {
            return ProductCatalogue::query(f.db.dialect(), {QString(), QStringLiteral("产品1"),
                                                            QStringLiteral("规格"), QStringLiteral("4口")});
        };
        add({QStringLiteral("product catalogue: name and 规格 contain → Dataset"),
             [](Fixture& f) {
                 const BoundSql list = productList(f);
                 Dataset& ds = f.dm.ADOQuery35();
                 ds.open(list.sql, list.params);
                 const qint64 rows = ds.count();
                 ds.close();
                 return rows;
             },
             [](Fixture& f) { return bareList(f, productList(f)); },
             {0, 20, 0},
             fillCatalogueAndFeedback});
        static const auto feedbackList = [](Fixture& f, bool team) {
            FeedbackQueryInput in;
            in.rep = f.rep;
            in.team = team;
            in.scope = GroupScope::ofRep(f.db, in.rep);
            in.search.dateOn = true;
            in.search.dateKind = QStringLiteral("反馈日期");
            in.search.from = referenceDay().addDays(-30);
            in.search.to = referenceDay();
            in.search.item = QStringLiteral("主题");
            in.search.content = QStringLiteral("主题1");
            return feedbackQuery(f.db.dialect(), in);
        };
        for (const bool team : {false, true}) {
            add({team ? QStringLiteral("after-sales: team, 反馈日期 month and 主题 → Dataset")
                      : QStringLiteral("after-sales: personal, 反馈日期 month and 主题 → Dataset"),
                 [team](Fixture& f) {
                     const BoundSql list = feedbackList(f, team);
                     Dataset& ds = f.dm.ADOQuery37();
                     ds.open(list.sql, list.params);
                     const qint64 rows = ds.count();
                     ds.close();
                     return rows;
                 },
                 [team](Fixture& f) { return bareList(f, feedbackList(f, team)); },
                 team ? Budget{2, 150, 0} : Budget{0, 30, 0},
                 fillCatalogueAndFeedback});
        }
    }

    // The opportunity and order analyses (开始分析 of their tabs): one grouping of each kind,
    // for the rep and for the manager's whole team, into the statistics list, with the empty value.
    for (const bool orders : {false, true}) {
        for (const char* grouping : {"地区", "产品明细", "创建日期"}) {
            for (const bool team : {false, true}) {
                const QString caption = QString::fromUtf8(grouping);
                add({QStringLiteral("%1 analysis by %2 (%3)")
                         .arg(orders ? QStringLiteral("order") : QStringLiteral("opportunity"),
                              caption, team ? QStringLiteral("whole team") : QStringLiteral("personal")),
                     [orders, caption, team](Fixture& f) {
                         const LoginUser& user = team ? f.managerUser : f.repUser;
                         Session session = sessionOf(user, user.username);
                         session.setViewScope(team ? QStringLiteral("2") : QStringLiteral("1"));
                         SalesAnalysisFilter filter;
                         filter.grouping = caption;
                         SalesAnalysis(f.db, session, orders ? orderAnalysis() : opportunityAnalysis())
                             .run(filter, f.dm.ADOQuery17());
                         return qint64(f.dm.ADOQuery17().count());
                     },
                     // The same figures in one grouped statement, without flb.
                     [orders, caption, team](Fixture& f) {
                         const SalesGrouping g =
                             (orders ? orderAnalysis() : opportunityAnalysis()).groupings.value(
                                 caption == QStringLiteral("地区") ? 0 : caption == QStringLiteral("产品明细") ? 3 : orders ? 5 : 13);
                         const QString table = orders ? QStringLiteral("orders") : QStringLiteral("opportunity");
                         const QString id = orders ? QStringLiteral("orderID") : QStringLiteral("optyID");
                         const QString scope = team ? QStringLiteral("1 = 1")
                                                    : (orders ? QStringLiteral("salesman = ?") : QStringLiteral("sellman = ?"));
                         const QVariantList params = team ? QVariantList() : QVariantList{f.rep};
                         if (g.kind == SalesGrouping::Kind::Line)
                             return f.bare.rows(QStringLiteral("SELECT trim(productname) AS k, sum(sellnum) AS n FROM %1 "
                                                               "WHERE %2 IN (SELECT %2 FROM %3 WHERE %4) GROUP BY k ORDER BY n DESC, k")
                                                    .arg(orders ? QStringLiteral("orderproduct") : QStringLiteral("oppproduct"), id, table, scope),
                                                params);
                         const QString key = g.kind == SalesGrouping::Kind::Date ? dateKey(f, g.column)
                                                                                 : QStringLiteral("trim(%1)").arg(g.column);
                         return f.bare.rows(QStringLiteral("SELECT %1 AS k, sum(CASE WHEN %2 THEN 1 ELSE 0 END) AS n "
                                                           "FROM %3 WHERE %1 <> '' GROUP BY k ORDER BY n DESC, k")
                                                .arg(key, scope, table),
                                            params);
                     },
                     // The generated database has no product lines: their cases time the
                     // statements' own cost, which a ratio to an empty bare pass cannot judge.
                     caption == QStringLiteral("产品明细") ? Budget{0, 20, 0}
                                                          : Budget{2, team ? 300.0 : 100.0, 0}});
            }
        }
    }

    // Their details (a double click on a row or on the empty value): the records of the region
    // of most records, and of no region, for the whole team, into the detail's paged list.
    for (const bool orders : {false, true}) {
        for (const bool empty : {false, true}) {
            // The statement or the list of the detail, as the manager's tab asks for it.
            auto detailOf = [orders, empty](Fixture& f, Dataset* list) {
                Session session = sessionOf(f.managerUser, f.managerUser.username);
                session.setViewScope(QStringLiteral("2"));
                SalesAnalysisFilter filter;
                filter.grouping = QStringLiteral("地区");
                const QString key =
                    empty ? QString()
                          : f.db.scalar(QStringLiteral("SELECT city FROM %1 GROUP BY city ORDER BY count(*) DESC")
                                            .arg(orders ? QStringLiteral("orders") : QStringLiteral("opportunity")))
                                .toString();
                const SalesAnalysis analysis(f.db, session, orders ? orderAnalysis() : opportunityAnalysis());
                if (list) {
                    analysis.openDetail(filter, key, *list);
                    return qint64(list->count());
                }
                return bareList(f, *analysis.detail(filter, key));
            };
            add({QStringLiteral("%1 analysis detail of %2 (whole team) → Dataset")
                     .arg(orders ? QStringLiteral("order") : QStringLiteral("opportunity"),
                          empty ? QStringLiteral("no region") : QStringLiteral("the largest region")),
                 [detailOf](Fixture& f) {
                     Dataset list;
                     return detailOf(f, &list);
                 },
                 [detailOf](Fixture& f) { return detailOf(f, nullptr); },
                 // No region matches no index: the paged list's key pass and first page scan
                 // the table twice where the bare statement scans it once.
                 empty ? Budget{0, 50, 0} : Budget{2, 100, 0}});
        }
    }

    // The feedback dialog's order picker: the orders of the rep's scope created this month, as it
    // opens, and the team's all with the date switch off, into the picker's own list.
    {
        struct PickerCase {
            const char* name;
            bool team;
            bool dateOn;
        };
        static const auto pickerList = [](Fixture& f, const PickerCase& c) {
            OrderSelectInput in;
            in.rep = f.rep;
            in.team = c.team;
            in.scope = GroupScope::ofRep(f.db, in.rep);
            in.search.dateOn = c.dateOn;
            in.search.dateKind = QStringLiteral("创建日期");
            in.search.from = QDate(referenceDay().year(), referenceDay().month(), 1);
            in.search.to = referenceDay();
            return orderSelectQuery(f.db.dialect(), in);
        };
        static const PickerCase pickerCases[] = {
            {"order picker: personal, 创建日期 this month → Dataset", false, true},
            {"order picker: team, 创建日期 this month → Dataset", true, true},
            {"order picker: team, every date → Dataset", true, false},
        };
        for (const PickerCase& c : pickerCases) {
            add({QString::fromUtf8(c.name),
                 [c](Fixture& f) {
                     const BoundSql list = pickerList(f, c);
                     Dataset ds(&f.db, QStringLiteral("ADOQuery_orderselect"));
                     ds.setTable(QStringLiteral("orders"));
                     ds.setFetchInPages(true);
                     ds.open(list.sql, list.params);
                     return qint64(ds.count());
                 },
                 [c](Fixture& f) { return bareList(f, pickerList(f, c)); },
                 c.team ? Budget{2, 150, 0} : Budget{0, 20, 0}});
        }
    }
}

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
    qint64 rows = -1;
    double best() const { return ms.isEmpty() ? 0 : *std::min_element(ms.cbegin(), ms.cend()); }
    double median() const
    {
        if (ms.isEmpty())
            return 0;
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(sorted.size() / 2);
    }
    double medianMib() const
    {
        if (mib.isEmpty())
            return 0;
        QList<double> sorted = mib;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(sorted.size() / 2);
    }
};

struct Statement {
    QString sql;
    QVariantList params;
};

Timing measure(const Path& path, const std::function<void(Fixture&)>& prepare, Fixture& f,
               int runs, bool memory, QList<Statement>* recorded = nullptr)
{
    Timing t;
    if (prepare)
        prepare(f);
    if (recorded) {
        f.db.setStatementObserver([recorded](const QString& sql, const QVariantList& params) {
            recorded->append({sql, params});
        });
    }
    t.rows = path(f); // warm-up
    f.db.setStatementObserver({});
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare(f);
        const qint64 base = memory ? Memory::start() : 0;
        QElapsedTimer clock;
        clock.start();
        const qint64 rows = path(f);
        t.ms.append(clock.nsecsElapsed() / 1e6);
        if (memory)
            t.mib.append(Memory::addedMiB(base));
        if (rows != t.rows)
            t.rows = -1;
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

void progressLine(const QString& line)
{
    std::fprintf(stderr, "  %s\n", qPrintable(line));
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
            const QString building = s.file + QStringLiteral(".new");
            QFile::remove(building);
            std::fprintf(stderr, "generating %s\n", qPrintable(s.file));
            {
                ConnectionSettings b = s;
                b.file = building;
                std::unique_ptr<Database> db = openAppDatabase(b);
                generate(*db, options, progressLine);
            }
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
    const QCommandLineOption scaleOption(QStringLiteral("scale"), QStringLiteral("Size of the team's data (1 = 100 000 customers)."),
                                         QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Timed runs per path after the warm-up."),
                                        QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption filterOption(QStringLiteral("filter"), QStringLiteral("Only the paths whose name contains this text."),
                                          QStringLiteral("text"));
    const QCommandLineOption regenerateOption(QStringLiteral("regenerate"), QStringLiteral("Make the database again."));
    const QCommandLineOption checkOption(QStringLiteral("check"), QStringLiteral("Exit with 1 when a path is over its budget."));
    parser.addOptions({cacheOption, scaleOption, runsOption, filterOption, regenerateOption, checkOption});
    parser.process(arguments);

    const double scale = parser.value(scaleOption).toDouble();
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const ConnectionSettings settings =
        preparedDatabase(parser.value(cacheOption), scale > 0 ? scale : 1, parser.isSet(regenerateOption));

    TDataModule1 dm;
    dm.setConnection(openAppDatabase(settings));
    Database* db = dm.ADOConnection1();
    std::unique_ptr<BareSql> bare = BareSql::open(settings);
    Fixture f{dm, *db, *bare, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    f.settings = settings;
    f.manager = db->scalar(QStringLiteral("SELECT xsdb FROM users WHERE userID = 1")).toString();
    f.rep = db->scalar(QStringLiteral("SELECT xsdb FROM users WHERE userID = 2")).toString();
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
    registerCases(cases);
    const QString filter = parser.value(filterOption);

    std::printf("orbwell-bench on %s, %s (best and median of %d runs after a warm-up)\n\n",
                settings.engine == SqlEngine::SQLite ? "SQLite" : "PostgreSQL",
                qPrintable(settings.engine == SqlEngine::SQLite ? settings.file : settings.name), runs);
    std::printf("| path | rows | ours best | ours median | bare best | bare median | ratio | memory | budget | |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    bool allMet = true;
    for (const Case& c : std::as_const(cases)) {
        if (!filter.isEmpty() && !c.name.contains(filter, Qt::CaseInsensitive))
            continue;
        QList<Statement> statements;
        Timing ours = measure(c.ours, c.prepare, f, runs, true,
                              replays(c.bare) ? &statements : nullptr);
        if (c.apart) {
            const Timing apart = measure(
                [&c](Fixture& fx) { c.apart(fx); return qint64(0); }, {}, f, runs, true);
            for (double& ms : ours.ms)
                ms = std::max(0.0, ms - apart.best());
        }
        if (c.cleanup)
            c.cleanup(f);
        std::optional<Timing> bareTiming;
        if (replays(c.bare)) {
            bareTiming = measure(
                [&statements](Fixture& fx) {
                    qint64 rows = 0;
                    for (const Statement& st : std::as_const(statements))
                        rows += fx.bare.rows(st.sql, st.params);
                    return rows;
                },
                {}, f, runs, false);
            bareTiming->rows = ours.rows; // the same statements: the same rows
        } else if (c.bare) {
            bareTiming = measure(c.bare, {}, f, runs, false);
        }
        const double ratio = bareTiming && bareTiming->best() > 0 ? ours.best() / bareTiming->best() : 0;
        const double mib = ours.medianMib();
        bool met = true;
        if (c.budget.ratio > 0 && ratio > c.budget.ratio)
            met = false;
        if (c.budget.ms > 0 && ours.best() > c.budget.ms)
            met = false;
        if (c.budget.mib > 0 && mib > c.budget.mib)
            met = false;
        const bool sameRows = !bareTiming || bareTiming->rows == ours.rows;
        const QString name = c.throughput && ours.best() > 0
            ? c.name + QStringLiteral(" (%1 saves/s)").arg(qRound(ours.rows * 1000.0 / ours.best()))
            : c.name;
        if (c.rowsExpected > 0 && ours.rows != c.rowsExpected)
            met = false;
        allMet = allMet && met;
        std::printf("| %s | %s%s | %s ms | %s ms | %s | %s | %s | %s MiB | %s | %s |\n", qPrintable(name),
                    qPrintable(QString::number(ours.rows)), sameRows ? "" : " (bare: differs)",
                    qPrintable(msText(ours.best())), qPrintable(msText(ours.median())),
                    bareTiming ? qPrintable(msText(bareTiming->best()) + QStringLiteral(" ms")) : "–",
                    bareTiming ? qPrintable(msText(bareTiming->median()) + QStringLiteral(" ms")) : "–",
                    ratio > 0 ? qPrintable(QString::number(ratio, 'f', 1) + QStringLiteral("×")) : "–",
                    qPrintable(QString::number(mib, 'f', 1)), qPrintable(budgetText(c.budget)),
                    met ? "ok" : "OVER");
        std::fflush(stdout);
    }
    return parser.isSet(checkOption) && !allMet ? 1 : 0;
}

} // namespace

} // namespace orb::bench

int main(int argc, char* argv[])
{
    // The grids paint offscreen; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
