// The application core's paths: the login, statistics, hand-over picks and renaming a rep.
#include "Bench.h"

#include "core/handover/Handover.h"
#include "core/session/Login.h"
#include "core/statistics/Statistics.h"
#include "core/users/UserRename.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"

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

} // namespace

void registerCoreCases(QList<Case>& cases)
{
    auto add = [&cases](Case c) { cases.append(std::move(c)); };

    add({QStringLiteral("login: session load (manager)"),
         [](Fixture& f) { return qint64(loadSession(f.db, f.managerUser).lists.size()); },
         replayOurs,
         {0, 100, 0}});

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
}

} // namespace orb::bench
