#pragma once

#include "core/baseinfo/GridColumns.h" // UserCaptions
#include "core/session/Login.h"        // LoginUser
#include "platform/db/BoundSql.h"
#include "platform/db/Database.h"      // ConnectionSettings
#include "platform/db/Dataset.h"       // Dataset::ReadElsewhere

#include "Judge.h" // Budget

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <memory>

namespace orb {
class DataGrid;
class TDataModule1;
}

namespace orb::bench {

// What the generator makes. At scale 1 a team the size our users keep in one database: a manager
// and 50 reps in 5 groups, 100 000 customers (2 000 per rep), a million contact records and
// 200 000 raw-data rows, with opportunities, orders, reminders and hand-over rules around them.
struct GeneratorOptions {
    double scale = 1.0;
    quint64 seed = 14;
};

// The day the generated history ends; dates spread over the three years before it.
QDate referenceDay();
struct Fixture;
// Grows the generated reminders, once, to 200 000, 2 000 of them the rep's open ones.
void growReminders(Fixture& f);
// The password of every generated user.
QString benchPassword();

// Fills a database that holds the program's tables and initial rows (and nothing else) with a
// generated team. The same seed and scale always give the same rows. `progress` hears a line per
// table. Throws DbError.
void generate(Database& db, const GeneratorOptions& options,
              const std::function<void(const QString&)>& progress = {});

// A fingerprint of a few generated tables (users, customer, contact, material), the same on
// both engines for the same rows.
QByteArray checksum(Database& db);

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
    // Set by a path whose time ends at a moment inside it: the first paint of a list that goes
    // on loading after it. That time is the run's instead of the path's whole run.
    std::optional<double> firstPaintMs = {};

    // Runs `work` inside a transaction that is rolled back: a writing path leaves the data as
    // it was for the next run.
    qint64 rolledBack(const std::function<qint64()>& work);
    // The same on another connection to the database (a path's own, on a thread of its own).
    qint64 rolledBackOn(Database& connection, const std::function<qint64()>& work);
    // Set by a path that wrote and rolled back: on PostgreSQL its rows stay behind as dead ones
    // until a vacuum clears them, which a live server's autovacuum does over time.
    bool leftDeadRows = false;
    // On PostgreSQL, the tables the last rolled-back run wrote: each run of a path starts from
    // them vacuumed, as its first run did, not from the dead rows of the runs before it.
    QStringList writtenTables = {};
    bool vacuumBeforeNextRun = false;
    void vacuumWhatTheLastRunLeft();
    // Set by a path that put the tables in anew (a restore): on PostgreSQL they have no row
    // statistics nor visibility map until they are analysed and vacuumed.
    bool leftNoStatistics = false;
    // After a preparation grew tables at once (data a path needs, made once and kept): on
    // PostgreSQL their statistics are taken anew, as the server's autovacuum takes them soon
    // after a table changed by a tenth. Timed before that, a plan chosen for the rows the table
    // held before is measured (the inbox's first page read the whole table along its key).
    void analyzeGrown(const QStringList& tables);
    qint64 bareRolledBack(const std::function<qint64()>& work);
};

using Path = std::function<qint64(Fixture&)>; // returns the number of rows it produced

// The bare counterpart of a read-only path: the statements the path itself ran (recorded in its
// warm-up), run again without the program around them. It is the like-for-like form of a paged
// list (its key pass and the pages it read) and of a path that runs several statements.
extern const Path replayOurs;

struct Case {
    QString name;
    Path ours;
    Path bare; // empty: none; replayOurs: the path's own statements
    Budget budget;
    // Not timed: brings the program to where the path starts (a list open before its title is
    // clicked), before every run.
    std::function<void(Fixture&)> prepare = {};
    // The path saves many records: its rows per second are shown beside its name.
    bool throughput = false;
    // When set, the rows the path must produce: fewer (a save that did not land) is a failure,
    // however fast the rest were.
    qint64 rowsExpected = 0;
    // Not timed: after the last run, takes away what the path left in the database.
    std::function<void(Fixture&)> cleanup = {};
    // False: the bare side does other work than the path (another statement shape or plan); its
    // ratio is shown for reference only and the path is judged by its absolute budget.
    bool comparable = true;
    // Also run at a scale above 1 (`--scale 10`: a million customers): every path that writes
    // nothing, with its budget there. The paths that write are timed at the usual size.
    bool scaled = false;
    // The path's budget at a scale above 1 (every scaled path has one), and where it differs on
    // PostgreSQL.
    std::optional<Budget> budgetScaled = {};
    std::optional<Budget> budgetOnPostgres = {};
    // A path of seconds or minutes (a backup, a restore): at most this many timed runs, without
    // a warm-up, its memory from one run (0: as many as asked).
    int runsAtMost = 0;
    // Not timed: after the bare side's last run, takes away what it left in the database.
    std::function<void(Fixture&)> afterBare = {};
    // Not judged: a figure measured after the path's runs and shown beside its name (the plain
    // copy of the file a restore rewrites); empty: none.
    std::function<QString(Fixture&)> note = {};
    // Measured on the embedded database only: what it measures has no counterpart on
    // PostgreSQL (SQLite's log file).
    bool embeddedOnly = false;
    // Measured on PostgreSQL only: what it measures has no counterpart on the embedded database
    // (a server gone silent).
    bool serverOnly = false;
};

// The marks above, for a case written as a list of its first fields.
inline Case notComparable(Case c)
{
    c.comparable = false;
    return c;
}
inline Case alsoScaled(Case c, Budget atScale)
{
    c.scaled = true;
    c.budgetScaled = atScale;
    return c;
}
// A path whose work does not grow with the team (a look-up by a key, a table the benchmark
// fills to a fixed size, a file): the same budget at a larger scale.
inline Case sameAtScale(Case c)
{
    return alsoScaled(c, c.budget);
}

// The budgets at ten times the usual size, by kind of path. A list takes at most twice its
// bare statements, a list, window or page is on screen within scaledFirstPaintMs, a title click
// sorts and paints within scaledTitleClickMs, and a path the window runs leaves it standing
// still for frozenBudgetMs at most.
constexpr double scaledListRatio = 2;
constexpr double scaledFirstPaintMs = 300;
constexpr double scaledTitleClickMs = 1500;
inline Case onPostgres(Case c, Budget there)
{
    c.budgetOnPostgres = there;
    return c;
}
inline Case atMostRuns(Case c, int runs)
{
    c.runsAtMost = runs;
    return c;
}
inline Case embeddedOnly(Case c)
{
    c.embeddedOnly = true;
    return c;
}
inline Case serverOnly(Case c)
{
    c.serverOnly = true;
    return c;
}

// The customer console's statements: a rep's own leads as his console opens (tab 0, 全部), and
// the manager's whole archive (tab 4) with its date box cleared, every customer of the team.
BoundSql personalList(Fixture& f);
BoundSql teamList(Fixture& f);
// A list into one of the program's datasets: the rows it loaded.
qint64 openRows(Dataset& ds, const BoundSql& list);
// A read elsewhere whose statements are heard as the path's own, for the bare side to run them
// again: told when the read has ended, on this thread, where the path's other statements are.
Dataset::ReadElsewhere heardAsOurs(Fixture& f, Dataset::ReadElsewhere elsewhere);
// The bare form of a list: the same statement.
qint64 bareList(Fixture& f, const BoundSql& list);
// A list into a console's grid up to its first paint, as a console shows it: the grid lets go
// of the dataset while it is queried. The rows the grid shows.
qint64 listIntoGrid(Fixture& f, Dataset& ds, DataGrid& grid, const BoundSql& list);
// Paints `window` as the screen shows it once the reads it asked for beside the window (its
// lists' pages, sorts and totals) have come: painted, the window's event loop turning until they
// are in, painted again, until a paint asks for nothing more.
void paintWhenRead(Fixture& f, QWidget& window);
// The window's event loop turns until every read beside the window has come in.
void waitForReadsBeside();
// The rep's customer with the most contact records, where the platform has the most to read
// (looked up once, outside the timed paths' own work).
qint64 platformCustomer(Fixture& f);
// The full name of the rep's busiest customer, read once.
QString busiestCustomerName(Fixture& f);
// A column's date without its time, as the program's statistics group by it.
QString dateKey(Fixture& f, const QString& column);
// Every user's name, in name order: the owners the grown tables' rows are spread over.
QStringList teamReps(Fixture& f);

// ---- the paths, each subsystem's in a file of its own ---------------------------------------

void registerCoreCases(QList<Case>& cases);
void registerCustomerCases(QList<Case>& cases);
void registerOpportunityCases(QList<Case>& cases);
void registerOrderCases(QList<Case>& cases);
void registerProspectCases(QList<Case>& cases);
void registerReportCases(QList<Case>& cases);
void registerPrintoutCases(QList<Case>& cases);
// 列表打印 of the manager's whole team list into a PDF through the preview, as the window does it:
// the list opened (not timed), then printed, its rows read a stretch at a time as the pages
// reach them. Returns the rows printed.
void openTeamListPrintout(Fixture& f);
qint64 printTeamListToPdf(Fixture& f);
void registerPlatformCases(QList<Case>& cases);
void registerTeamworkCases(QList<Case>& cases);
void registerExchangeCases(QList<Case>& cases);
void registerExportCases(QList<Case>& cases);

} // namespace orb::bench
