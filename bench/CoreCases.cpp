// The application core's paths: the login (as a service, and in the window to the working
// state), quitting, statistics, hand-over picks, renaming a rep and the reminders every
// subsystem writes.
#include "Bench.h"
#include "ProgramWindow.h"

#include "core/data/TDataModule1.h"
#include "core/handover/Handover.h"
#include "core/reminders/ReminderService.h"
#include "core/session/Login.h"
#include "core/statistics/Statistics.h"
#include "core/users/Tuserchangeform.h"
#include "core/users/UserRename.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <utility>

namespace orb::bench {

namespace {

StatisticsRun customersBy(const QString& column, StatisticsRun::KeyKind kind)
{
    StatisticsRun run;
    run.keyTable = QStringLiteral("customer");
    run.keyColumn = column;
    run.keyKind = kind;
    run.measure = StatisticsMeasure::count();
    return run;
}

// The name a rename gives the benchmark's rep: his own with a character more, so that it differs
// from his even where a run stopped halfway left him renamed.
QString newRepName(const Fixture& f)
{
    return f.rep + QStringLiteral("新");
}

// The user whose rep the rename cases rename: rep01.
constexpr qint64 renamedUserId = 2;

// A rep's rename, the new password's hash included, as long as its user may wait.
constexpr double renameBudgetMs = 2500;

QString repOfTheRename(Fixture& f)
{
    return f.db.scalar(QStringLiteral("SELECT xsdb FROM users WHERE userID = ?"), {renamedUserId})
        .toString()
        .trimmed();
}

// The name the next rename gives him: the new one, or his own back.
QString nextRepName(const Fixture& f, const QString& now)
{
    return now == f.rep ? newRepName(f) : f.rep;
}

// The rename's own statements, committed, its users row too: on SQLite through a bare
// connection of their own with the page caches of the program's: its usual one, and the larger
// one while the rename runs.
void bareRename(Fixture& f, const QString& from, const QString& to)
{
    static std::unique_ptr<BareSql> own;
    const bool sqlite = f.settings.engine == SqlEngine::SQLite;
    if (!own && sqlite)
        own = BareSql::open(f.settings);
    BareSql& bare = sqlite ? *own : f.bare;
    if (sqlite)
        bare.rows(QStringLiteral("PRAGMA cache_size = %1").arg(-UserRename::renameCacheKiB));
    bare.rows(QStringLiteral("BEGIN"));
    for (const BoundSql& statement : UserRename::repStatements(from, to))
        bare.rows(statement.sql, statement.params);
    bare.rows(QStringLiteral("UPDATE users SET xsdb = ? WHERE userID = ?"), {to, renamedUserId});
    bare.rows(QStringLiteral("COMMIT"));
    if (sqlite)
        bare.rows(QStringLiteral("PRAGMA cache_size = %1").arg(-Database::sqliteCacheKiB));
}

// After the renames: the rep has his name again, and rep01 the hash of the least cost that the
// login paths expect.
void giveTheRepHisName(Fixture& f)
{
    const QString now = repOfTheRename(f);
    if (now != f.rep)
        bareRename(f, now, f.rep);
    f.db.exec(QStringLiteral("UPDATE users SET username = 'rep01', password = ? WHERE userID = ?"),
              {PasswordHash::hash(benchPassword(), PasswordHash::Cost::Minimum), renamedUserId});
}

} // namespace

// A team that has kept its reminders for years: the generated ones grow, once, to 200 000, 2 000
// of them the rep's open ones (the set his alarm reloads), the rest ended or the manager's.
void growReminders(Fixture& f)
{
    constexpr qint64 total = 200000;
    constexpr qint64 repOpen = 2000;
    const qint64 rows = f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM mywarn")).toLongLong();
    if (rows >= total)
        return;
    const QString open = openReminderState();
    const qint64 haveOpen = f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM mywarn WHERE xsdb = ? "
                                                       "AND state = ?"),
                                        {f.rep, open})
                                .toLongLong();
    const qint64 first = f.db.scalar(QStringLiteral("SELECT MAX(id) FROM mywarn")).toLongLong() + 1;
    const qint64 forRep = std::max<qint64>(0, repOpen - haveOpen);
    const qint64 others = total - rows - forRep;
    // One statement per batch of numbered rows, the same on both engines.
    const QString numbered = QStringLiteral(
        "INSERT INTO mywarn (id, tsdate, tstime, tstext, custID, optyID, orderID, namefull, "
        "state, xsdb, warntext) WITH RECURSIVE n(i) AS (SELECT CAST(? AS BIGINT) UNION ALL SELECT i + 1 FROM n "
        "WHERE i < ?) SELECT i, ?, '09:30', '客户跟踪', i, 0, 0, '基准客户', "
        "CASE WHEN i % 2 = 0 THEN ? ELSE ? END, ?, '' FROM n");
    // The recursive count always yields its first row: an empty batch is not run at all, or its
    // one row would take the next batch's first id.
    Transaction tx(f.db);
    if (forRep > 0)
        f.db.exec(numbered, {first, first + forRep - 1, referenceDay(), open, open, f.rep});
    if (others > 0) {
        f.db.exec(numbered,
                  {first + forRep, first + forRep + others - 1, referenceDay(), open,
                   endedReminderState(), f.manager});
    }
    tx.commit();
    f.analyzeGrown({QStringLiteral("mywarn")});
}

void registerCoreCases(QList<Case>& cases)
{
    auto add = [&cases](Case c) { cases.append(std::move(c)); };

    // The alarm reloads the rep's open reminders every ten seconds, whatever the rep is doing.
    add(sameAtScale({QStringLiteral("reminders: reload the rep's open ones (the alarm's set)"),
         [](Fixture& f) {
             reloadOpenReminders(f.dm, f.rep);
             return qint64(f.dm.timewarn().count());
         },
         replayOurs,
         {0, 5, 0},
         growReminders}));
    // 提醒设置's 确定 on the contact platform: the reminder under the table's lock and the
    // customer's back date, in one transaction.
    add({QStringLiteral("reminders: add a follow-up with its back date"),
         [](Fixture& f) {
             return f.rolledBack([&] {
                 Reminder row;
                 row.date = referenceDay().addDays(3);
                 row.time = QStringLiteral("9:30");
                 row.kind = ReminderKind::CustomerFollowUp;
                 row.custID = platformCustomer(f);
                 row.namefull = QStringLiteral("基准客户");
                 row.owner = f.rep;
                 row.text = QStringLiteral("回电");
                 ReminderService(f.db).add(row);
                 return qint64(1);
             });
         },
         [](Fixture& f) {
             return f.bareRolledBack([&] {
                 const qint64 custID = platformCustomer(f);
                 f.bare.rows(QStringLiteral("SELECT MAX(id) FROM mywarn"), {});
                 f.bare.rows(QStringLiteral("INSERT INTO mywarn (id, tsdate, tstime, tstext, custID, "
                                            "optyID, orderID, namefull, state, xsdb, warntext) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {999999999, referenceDay().addDays(3), QStringLiteral("09:30"),
                              QStringLiteral("客户跟踪"), custID, 0, 0, QStringLiteral("基准客户"),
                              openReminderState(), f.rep, QStringLiteral("回电")});
                 f.bare.rows(QStringLiteral("UPDATE customer SET backdate = ? WHERE custID = ?"),
                             {referenceDay().addDays(3), custID});
                 return qint64(1);
             });
         },
         {0, 10, 0},
         growReminders});

    add(sameAtScale({QStringLiteral("login: session load (manager)"),
         [](Fixture& f) { return qint64(loadSession(f.db, f.managerUser).lists.size()); },
         replayOurs,
         {0, 100, 0}}));

    // The statistics' bare side is their own statements (the key fill into the scratch table and
    // the grouped pass), on the same indexes. At ten times the size each counts ten times the
    // customers (the rep has 20 000): the days' counts take ten times as long.
    const Budget statisticsByDayAtScale{2, 1000, 0};
    add(alsoScaled({QStringLiteral("statistics by city (personal)"),
         [](Fixture& f) {
             StatisticsRun run = customersBy(QStringLiteral("city"), StatisticsRun::KeyKind::Text);
             run.measureCondition = {QStringLiteral(" AND nowman = ?"), {f.rep}};
             return qint64(Statistics(f.db).run(run).size());
         },
         replayOurs,
         {2, 0, 0}}, {2, 0, 0}));
    add(alsoScaled({QStringLiteral("statistics by city (whole team)"),
         [](Fixture& f) {
             StatisticsRun run = customersBy(QStringLiteral("city"), StatisticsRun::KeyKind::Text);
             return qint64(Statistics(f.db).run(run).size());
         },
         replayOurs,
         {2, 0, 0}}, {2, 0, 0}));
    add(alsoScaled({QStringLiteral("statistics by collection date (personal)"),
         [](Fixture& f) {
             StatisticsRun run = customersBy(QStringLiteral("collectdate"), StatisticsRun::KeyKind::Date);
             run.measureCondition = {QStringLiteral(" AND nowman = ?"), {f.rep}};
             return qint64(Statistics(f.db).run(run).size());
         },
         replayOurs,
         {2, 100, 0}}, statisticsByDayAtScale));

    add(alsoScaled({QStringLiteral("statistics by collection date (whole team)"),
         [](Fixture& f) {
             StatisticsRun run = customersBy(QStringLiteral("collectdate"), StatisticsRun::KeyKind::Date);
             return qint64(Statistics(f.db).run(run).size());
         },
         replayOurs,
         {2, 100, 0}}, statisticsByDayAtScale));

    // 成都 has no rule of its own: the 其他 rules rotate, which reads the history.
    add(sameAtScale({QStringLiteral("hand-over: customer picks by creator and by region"),
         [](Fixture& f) {
             Handover handover(f.db);
             const QString creator = handover.pickByCreator(HandoverKind::Customer, f.rep);
             const std::optional<QString> byRegion =
                 handover.pickByCriterion(HandoverKind::Customer, f.rep, QStringLiteral("成都"));
             return qint64(!creator.isEmpty()) + qint64(byRegion.has_value());
         },
         replayOurs,
         {0, 10, 0}}));

    // The server dropped the program's connection (a restart): the next read opens a new one
    // with its set-up and reads again, and a save follows on it. On SQLite nothing is dropped.
    add({QStringLiteral("reconnect: one read and one save after the server dropped us"),
         [](Fixture& f) {
             const qint64 mine = f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM customer WHERE nowman = ?"),
                                             {f.rep}).toLongLong();
             return mine + f.rolledBack([&] {
                 return qint64(f.db.exec(QStringLiteral("UPDATE customer SET lastdate = lastdate "
                                                        "WHERE custID = (SELECT MIN(custID) FROM customer "
                                                        "WHERE nowman = ?)"),
                                         {f.rep}));
             });
         },
         {},
         {0, 200, 0},
         [](Fixture& f) {
             if (f.db.engine() != SqlEngine::PostgreSQL)
                 return;
             const QVariant pid = f.db.scalar(QStringLiteral("SELECT pg_backend_pid()"));
             std::unique_ptr<Database> other = Database::open(f.settings);
             other->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
             // Gone once the server no longer lists it.
             while (other->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"),
                                  {pid}).toLongLong() > 0) {
             }
         }});

    // On SQLite the rename commits: the commit writes the changed pages into the database's log
    // and moves them into the file, most of what the user waits for, which a rolled-back run
    // leaves out. Each run renames the rep one way or back, the same work each time, and the
    // last leaves him as he was. PostgreSQL writes its log as the statements run: a rolled-back
    // run costs what a committed one does, and leaves the tables as they were. The new
    // password's hash is part of what the user waits for; the bare side makes it too.
    add({QStringLiteral("rename a rep"),
         [](Fixture& f) {
             const auto rename = [&f](const QString& to) {
                 UserRename(f.db).rename(renamedUserId, QStringLiteral("rep01"), benchPassword(), to);
                 return qint64(1);
             };
             if (f.db.engine() == SqlEngine::SQLite)
                 return rename(nextRepName(f, repOfTheRename(f)));
             return f.rolledBack([&] { return rename(newRepName(f)); });
         },
         [](Fixture& f) {
             PasswordHash::hash(benchPassword());
             if (f.db.engine() == SqlEngine::SQLite) {
                 const QString now = repOfTheRename(f);
                 bareRename(f, now, nextRepName(f, now));
                 return qint64(1);
             }
             return f.bareRolledBack([&] {
                 for (const BoundSql& statement : UserRename::repStatements(f.rep, newRepName(f)))
                     f.bare.rows(statement.sql, statement.params);
                 return qint64(1);
             });
         },
         {2, renameBudgetMs, 0},
         {},
         false, 0, giveTheRepHisName, true, false, {}, {}, 3, giveTheRepHisName});

    // 确定 in the rename dialog of the users page, as the user sees it: the new password's hash,
    // then the tables rewritten off the window's thread, the window painting meanwhile. Each run
    // renames the rep back and forth (the benchmark's rep and his new name), the same work each
    // time; the last leaves him as he was. On PostgreSQL the rename commits the rows it replaced
    // as dead ones: the tables are vacuumed before the next run, untimed, so that each run starts
    // from what a server that its autovacuum keeps would hold.
    add(atMostRuns({QStringLiteral("rename a rep in its dialog, the window painting"),
         [](Fixture& f) {
             f.leftDeadRows = true;
             if (f.db.engine() == SqlEngine::PostgreSQL) {
                 f.writtenTables.clear();
                 for (const RepColumn& column : UserRename::repColumns()) {
                     if (!f.writtenTables.contains(column.table))
                         f.writtenTables.append(column.table);
                 }
                 f.vacuumBeforeNextRun = true;
             }
             const QString now = repOfTheRename(f);
             Tuserchangeform form(f.db, 2);
             form.Edit4->setText(QStringLiteral("rep01"));
             form.Edit5->setText(benchPassword());
             form.Edit6->setText(nextRepName(f, now));
             MessageBox::setTestMode(true);
             MessageBox::clearShown();
             form.SpeedButton1->click();
             const bool done = MessageBox::shown().size() == 1
                 && MessageBox::shown().constFirst().text == UserRename::doneMessage();
             return qint64(done && repOfTheRename(f) != now);
         },
         {},
         {0, renameBudgetMs, 0, frozenBudgetMs},
         {},
         false, 1, giveTheRepHisName}, 3));

    // 登录 clicked on the login panel until the working window has painted: a rep, and the
    // manager, whose reminders and inbox are the team's largest. Both keep a password hash of the
    // least cost (see Bench.cpp), so the time is the login's own.
    for (const auto& [who, login] : {std::pair{"rep", "rep01"}, std::pair{"manager", "manager"}}) {
        const QString user = QString::fromLatin1(login);
        add(alsoScaled({QStringLiteral("login to the working window (%1)").arg(QLatin1String(who)),
             [user](Fixture&) {
                 runningProgram().login(user, benchPassword());
                 return qint64(1);
             },
             {},
             {0, 600, 0, frozenBudgetMs},
             [](Fixture& f) { startProgram(f.settings); },
             false, 0,
             [](Fixture&) { quitProgram(); }}, {0, 600, 0, frozenBudgetMs}));
    }
    // Quitting after a working session: the team's customer console open.
    add({QStringLiteral("quitting (manager, team customer console open)"),
         [](Fixture&) {
             quitProgram();
             return qint64(1);
         },
         {},
         {0, 1000, 0, frozenBudgetMs},
         [](Fixture& f) {
             startProgram(f.settings).login(QStringLiteral("manager"), benchPassword());
             runningProgram().open(QStringLiteral("SpeedButton_f2b"));
             ProgramWindow::settle();
         }});
}

} // namespace orb::bench
