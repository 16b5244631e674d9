/*
 * Builds the queries behind the today's-tasks window: what a rep has due, the fuller lists shown
 * in the consoles, and the counts of what he did today. The builders only return SQL text with its
 * values in the order of the question marks; compute is the one that runs queries. It counts the
 * due lists by wrapping those same queries, so a number and its list follow the same conditions.
 */
#include "teamwork/monitoring/TodayTasks.h"

#include "platform/db/Database.h"

#include <QSqlQuery>

namespace orb {

namespace {

// These words are compared with stored column values, followstate and devpman, so changing one
// here without changing the data makes its rows vanish from the lists.
const QString todayTasksFollowing = QStringLiteral("线索跟踪");
const QString todayTasksShared = QStringLiteral("共享");

// Reminder times are compared as the stored HH:MM text.
QString todayTasksMinute(const QTime& now)
{
    // The leading zero makes text order equal time order: "09:30" sorts before "10:05", whereas
    // "9:30" would sort after it.
    return now.toString(QStringLiteral("HH:mm"));
}

int todayTasksCount(Database& db, const BoundSql& list)
{
    // The wrapper adds no question mark of its own, so the list's parameters fit unchanged. The
    // alias n is there because some databases require a name for a derived table.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + list.sql + QStringLiteral(") n"),
                     list.params)
        .toInt();
}

} // namespace

BoundSql TodayTasks::waitOpportunity(const Dialect& dialect, const QString& rep, const QDate& today)
{
    // Only the column expression is inserted into the text; the day and the rep are bound, day
    // first.
    return {QStringLiteral("SELECT optyID, nameshort, city, description FROM opportunity "
                           "WHERE backdate = ? AND %1 = ? ORDER BY optyID")
                .arg(dialect.unindexed(QStringLiteral("sellman"))),
            {today, rep.trimmed()}};
}

BoundSql TodayTasks::waitCustomer(const Dialect& dialect, const QString& rep, const QDate& today)
{
    return {QStringLiteral("SELECT custID, nameshort, keyman, city FROM customer WHERE "
                           "backdate = ? AND %1 = ? AND followstate = ? ORDER BY custID")
                .arg(dialect.unindexed(QStringLiteral("nowman"))),
            {today, rep.trimmed(), todayTasksFollowing}};
}

BoundSql TodayTasks::waitMaterial(const Dialect& dialect, const QString& rep)
{
    // COALESCE keeps SQLite off the index of the states of the whole team's raw data, which it
    // would otherwise take without statistics: the rep's own rows are sought by the index of
    // the developer and the state, their conversion tested in that index; those he holds from
    // the pool by the holder's index, not by the pool's developer (every row of the pool).
    return {QStringLiteral("SELECT matlID, namefull, city FROM material WHERE devpstate = ? "
                           "AND COALESCE(tocust, '') = ? AND (devpman = ? OR (%1 = ? AND "
                           "handleman = ?)) ORDER BY matlID")
                .arg(dialect.unindexed(QStringLiteral("devpman"))),
            {QStringLiteral("未联系"), QStringLiteral("未生成"), rep.trimmed(), todayTasksShared,
             rep.trimmed()}};
}

BoundSql TodayTasks::waitMywarn(const QString& rep, const QDate& today, const QTime& now)
{
    // The time counts only for today's reminders. At 14:30, one set for 14:30 today is left out,
    // one for 14:31 is listed, and so is one for 08:00 tomorrow.
    return {QStringLiteral("SELECT * FROM mywarn WHERE state = ? AND xsdb = ? AND (tsdate > ? "
                           "OR (tsdate = ? AND tstime > ?)) ORDER BY tsdate, tstime, id"),
            {QStringLiteral("正进行"), rep.trimmed(), today, today, todayTasksMinute(now)}};
}

BoundSql TodayTasks::opportunityConsoleList(const QString& rep, const QDate& today)
{
    return {QStringLiteral("SELECT * FROM opportunity WHERE backdate = ? AND sellman = ? "
                           "ORDER BY optyID"),
            {today, rep.trimmed()}};
}

BoundSql TodayTasks::customerConsoleList(const QString& rep, const QDate& today)
{
    // The conditions are those of waitCustomer, so the console shows the customers counted as due,
    // with more columns.
    return {QStringLiteral(
                "SELECT custid,namefull,nameshort,keyman,keytitle,city,tel,fax,postcode,email,"
                "address,website,collectman,devpman,nowman,lastman,collectdate,devpdate,backdate,"
                "lateset,followstep,followset,field1,field2,field3,field4,field5,field6,field7,"
                "field8,field9,field10,step,relation,sort,followstate,calling,add1,add2,lastdate "
                "FROM customer WHERE backdate = ? AND nowman = ? AND followstate = ? "
                "ORDER BY custid"),
            {today, rep.trimmed(), todayTasksFollowing}};
}

BoundSql TodayTasks::ownMaterialList(const QString& rep)
{
    // Can return fewer rows than waitMaterial: with 3 own records and 2 held from the pool, this
    // gives 3 and the due list 5.
    return {QStringLiteral("SELECT * FROM material WHERE devpstate = ? AND tocust = ? AND "
                           "devpman = ? ORDER BY matlID"),
            {QStringLiteral("未联系"), QStringLiteral("未生成"), rep.trimmed()}};
}

BoundSql TodayTasks::doneToday(const Dialect& dialect, const QString& table,
                               const QString& repColumn, const QString& dayColumn,
                               const QString& rep, const QDate& today)
{
    // Table and column names become part of the SQL text and cannot be bound, so callers must pass
    // fixed names, as compute does.
    return {QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                .arg(table, dialect.unindexed(repColumn), dayColumn),
            {rep.trimmed(), today}};
}

BoundSql TodayTasks::contactsOfToday(const QString& rep, const QDate& today)
{
    // Three records today for two customers give 2 and 3. The distinct count skips records whose
    // custID is null.
    return {QStringLiteral("SELECT COUNT(DISTINCT custID), COUNT(*) FROM contact WHERE sales = ? "
                           "AND contactdate = ?"),
            {rep.trimmed(), today}};
}

TodayTaskCounts TodayTasks::compute(Database& db, const QString& repText, const QDate& today,
                                    const QTime& now)
{
    const QString rep = repText.trimmed();
    const Dialect& dialect = db.dialect();
    TodayTaskCounts c;
    c.opportunities = todayTasksCount(db, waitOpportunity(dialect, rep, today));
    c.customers = todayTasksCount(db, waitCustomer(dialect, rep, today));
    c.material = todayTasksCount(db, waitMaterial(dialect, rep));
    c.reminders = todayTasksCount(db, waitMywarn(rep, today, now));
    // One table can serve two counts through different column pairs: material is counted by
    // devpman and devpdate for developed leads, and by collectman and collectdate for collected
    // data.
    const auto done = [&](const char* table, const char* repColumn, const char* dayColumn) {
        const BoundSql count = doneToday(dialect, QLatin1String(table), QLatin1String(repColumn),
                                         QLatin1String(dayColumn), rep, today);
        return db.scalar(count.sql, count.params).toInt();
    };
    c.orders = done("orders", "salesman", "setdate");
    c.newOpportunities = done("opportunity", "setman", "setdate");
    c.newCustomers = done("customer", "devpman", "devpdate");
    c.developedLeads = done("material", "devpman", "devpdate");
    c.collectedMaterial = done("material", "collectman", "collectdate");
    c.sources = done("source", "setman", "setdate");
    const BoundSql contactCounts = contactsOfToday(rep, today);
    QueryRows contacts = db.query(contactCounts.sql, contactCounts.params);
    // If no row comes back, both contact counts keep their initial 0.
    if (contacts.next()) {
        c.contactedCustomers = contacts.value(0).toInt();
        c.contactRecords = contacts.value(1).toInt();
    }
    return c;
}

} // namespace orb
