// Hand-over requests and their confirmation: the rows and notices one OK writes, the receivers
// of each mode, the notice time, refusals and failures that write nothing, confirmation from the
// holder of the moment, the lists' order, and two users at once on the team server.
#include "teamwork/reallocation/HandoverService.h"
#include "teamwork/reallocation/ReallocationService.h"
#include "teamwork/reallocation/tst_reallocation_fixture.h"
#include "core/session/Session.h"
#include "platform/Clock.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <latch>
#include <list>
#include <thread>

namespace tst_handover {

using namespace orb;
using namespace orb::test;
using namespace orb::test::reallocation;

namespace {

// Carries nothing but the representative's name, which the service writes as applicant or as the
// one who acted.
Session handoverSession(const QString& rep)
{
    Session s;
    s.setCurrentRep(rep);
    return s;
}

// A form that passes all checks when a receiver is given; tests overwrite a single field to make
// it fail. By default it is a release in the request state.
HandoverForm handoverForm(const char* to, const char* type = "释放",
                          const char* state = "申请")
{
    HandoverForm f;
    f.changetype = QString::fromUtf8(type);
    f.nextman = QString::fromUtf8(to);
    f.reason = QStringLiteral(" 忙不过来 ");
    f.date = today.toString(Qt::ISODate);
    // Typed with a leading zero, while the change rows are expected to hold 9:05; the tests on
    // wanttime and acttime rely on this difference.
    f.time = QStringLiteral("09:05");
    f.state = QString::fromUtf8(state);
    return f;
}

} // namespace

// Each test files, confirms or moves through the service and then reads custchange, customer and
// mywarn directly. init() gives every data row a new database and a fixed clock, so ids and times
// can be stated exactly.
class TestHandover : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void releaseOfThreeCustomers();
    void receivers_data();
    void receivers();
    void noticeMoment_data();
    void noticeMoment();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void failedNoticeWritesNothing();
    void directReallocation();
    void aLongMoveGoesInPartsOfOneStatementPerTable();
    void aGoneCustomerStopsTheWholeMove();
    void namesInTheGivenOrder();
    void confirmClaimFromReserve();
    void confirmTwiceMovesOnce();
    void confirmMovesFromTheHolderNow();
    void confirmManyAtOnce();
    void requestListOrder();
    void historyRange();
    void removeRows();
    void twoManagersConfirmAtOnce();
    void twoRepsClaimAtOnce();

private:
    // Each call adds a session and builds a service on it. A std::list does not move its elements
    // when it grows, so the address of an earlier session stays good until cleanup() empties the
    // list.
    HandoverService as(const char* rep)
    {
        sessions_.push_back(handoverSession(QString::fromUtf8(rep)));
        return HandoverService(db(), sessions_.back());
    }
    // Reads one column of one customer. Blanks around the value are cut, so a test that has to see
    // them must read the row itself.
    QString customer(qint64 id, const char* column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM customer WHERE custID = ?")
                               .arg(QLatin1String(column)),
                           {id})
            .toString()
            .trimmed();
    }
    // Reads one column of a change row as text, which lets dates, names and times be compared in
    // the same way.
    QString change(qint64 id, const char* column)
    {
        const QVariant v = db().scalar(
            QStringLiteral("SELECT %1 FROM custchange WHERE id = ?").arg(QLatin1String(column)),
            {id});
        // A date may come back as a QDate or as text depending on the driver; turning the first
        // into ISO text makes both compare alike.
        return v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                              : v.toString().trimmed();
    }
    int count(const char* table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
            .toInt();
    }
    // Keeps the order of the query, which is what the list tests compare.
    QList<qint64> listed(const BoundSql& q)
    {
        QList<qint64> ids;
        orb::QueryRows rows = db().query(q.sql, q.params);
        while (rows.next())
            ids.append(rows.value(QStringLiteral("id")).toLongLong());
        return ids;
    }
    // Puts a row straight into custchange without the service, always for customer 1. The state
    // decides which pair of columns takes the date and time.
    void addChange(qint64 id, const char* state, const QDate& date, const char* time,
                   const char* applicant = "张三")
    {
        // A request is dated in wantdate and wanttime; any other state, 待定 included, in actdate
        // and acttime.
        const bool request = QString::fromUtf8(state) == HandoverService::requestState();
        addRow(db(), QStringLiteral("custchange"),
               {{QStringLiteral("id"), id}, {QStringLiteral("custID"), 1},
                {QStringLiteral("changestate"), QString::fromUtf8(state)},
                {QStringLiteral("wantman"), QString::fromUtf8(applicant)},
                {request ? QStringLiteral("wantdate") : QStringLiteral("actdate"), date},
                {request ? QStringLiteral("wanttime") : QStringLiteral("acttime"),
                 QString::fromUtf8(time)}});
    }

    std::unique_ptr<TestDatabase> database_;
    std::list<Session> sessions_;
    Database& db() { return database_->db(); }
};

// The company must be in place before the users are given right f, as that is an update of
// existing rows. Exactly two users get it, so each filing is expected to write two notices.
void TestHandover::init()
{
    database_ = std::make_unique<TestDatabase>();
    addReallocationCompany(db());
    // The two managers who hear of requests.
    db().exec(QStringLiteral("UPDATE users SET f = 1 WHERE xsdb IN (?, ?)"),
              {QStringLiteral("总经理"), QStringLiteral("A组经理")});
    // A reserve customer that 李四 held before it went into the pool.
    addRow(db(), QStringLiteral("customer"),
           {{QStringLiteral("custID"), 6}, {QStringLiteral("namefull"), QStringLiteral("储备公司")},
            {QStringLiteral("nowman"), QStringLiteral("储备")},
            {QStringLiteral("lastman"), QStringLiteral("李四")},
            {QStringLiteral("followstate"), QStringLiteral("暂停跟踪")}});
    // Chosen so that the notice time, two minutes later, crosses the hour: 10:58:40 gives 11:00.
    Clock::setFixed(QDateTime(today, QTime(10, 58, 40)));
}

// The clock is released so that the fixed time does not outlast the test. The sessions go last,
// after the database.
void TestHandover::cleanup()
{
    Clock::release();
    database_.reset();
    sessions_.clear();
}

void TestHandover::releaseOfThreeCustomers()
{
    // An older row with id 7, so that the new ids have to continue from the highest one and start
    // at 8.
    addChange(7, "调配", daysAgo(3), "8:00");
    // 转给 names a rep: a release still goes to the reserve pool.
    const qint64 first = as("张三").fileRequests(1, {5, 1, 2}, handoverForm("李四"));
    // fileRequests returns the id of the first row it wrote; the others follow without a gap.
    QCOMPARE(first, 8);
    QCOMPARE(count("custchange"), 4);
    // The ids follow the order in which the customers were given, 5, 1, 2, and not the order of
    // custID.
    const QList<std::pair<qint64, qint64>> rows = {{8, 5}, {9, 1}, {10, 2}};
    for (const auto& [id, custID] : rows) {
        QCOMPARE(change(id, "custID").toLongLong(), custID);
        QCOMPARE(change(id, "namefull"), customer(custID, "namefull"));
        // Customer 2 is held by 李四 and not by the applicant, so the holder has to come from the
        // customer's row, while wantman comes from the session.
        QCOMPARE(change(id, "nowman"), customer(custID, "nowman"));
        QCOMPARE(change(id, "nextman"), QStringLiteral("储备"));
        QCOMPARE(change(id, "changestate"), QStringLiteral("申请"));
        QCOMPARE(change(id, "changetype"), QStringLiteral("释放"));
        QCOMPARE(change(id, "reason"), QStringLiteral("忙不过来"));
        QCOMPARE(change(id, "wantman"), QStringLiteral("张三"));
        QCOMPARE(change(id, "wantdate"), today.toString(Qt::ISODate));
        // Typed as 09:05, stored without the leading zero.
        QCOMPARE(change(id, "wanttime"), QStringLiteral("9:05"));
        QCOMPARE(change(id, "actman"), QString());
    }
    // Nothing is moved before confirmation.
    QCOMPARE(customer(5, "nowman"), QStringLiteral("张三"));

    // One notice per user with right f, ids from 1 on the empty table, one date and time.
    orb::QueryRows notices = db().query(QStringLiteral(
        "SELECT id, xsdb, tsdate, tstime, tstext, custID, state FROM mywarn ORDER BY id"));
    QStringList owners;
    qint64 expectedId = 1;
    while (notices.next()) {
        QCOMPARE(notices.value(0).toLongLong(), expectedId++);
        owners.append(notices.value(1).toString().trimmed());
        QCOMPARE(notices.value(2).toDate(), today);
        // One notice per manager for the whole filing, however many customers it covers, with
        // seconds dropped: 10:58:40 plus two minutes is written as 11:00.
        QCOMPARE(notices.value(3).toString(), QStringLiteral("11:00"));
        QCOMPARE(notices.value(4).toString().trimmed(), QStringLiteral("客户调配"));
        // Zero, because the notice speaks of the filing as a whole and names no single customer.
        QCOMPARE(notices.value(5).toLongLong(), 0);
        QCOMPARE(notices.value(6).toString().trimmed(), QStringLiteral("正进行"));
    }
    QCOMPARE(owners, (QStringList{QStringLiteral("总经理"), QStringLiteral("A组经理")}));
}

// The mode decides whom the request names. Tags 1 to 3 give the reserve pool whatever was typed, 4
// and 6 give the typed receiver, and 7 and 8 give the applicant, who is 李四 in each row.
void TestHandover::receivers_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("release, a rep typed") << 1 << "王五" << "储备";
    QTest::newRow("release of a closed customer") << 2 << "协同跟踪" << "储备";
    QTest::newRow("release from the archive") << 3 << "储备" << "储备";
    QTest::newRow("redirect to a rep") << 4 << " 王五 " << "王五";
    QTest::newRow("redirect to the shared pool") << 6 << "协同跟踪" << "协同跟踪";
    QTest::newRow("claim, another rep typed") << 7 << "王五" << "李四";
    QTest::newRow("claim from the reserve") << 8 << "李四" << "李四";
}

void TestHandover::receivers()
{
    QFETCH(int, tag);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    HandoverForm form = handoverForm("");
    // Set after the helper has run, since the helper takes a C string and the fetched value is a
    // QString.
    form.nextman = typed;
    const qint64 id = as("李四").fileRequests(tag, {4}, form);
    QCOMPARE(change(id, "nextman"), written);
    QCOMPARE(change(id, "wantman"), QStringLiteral("李四"));
}

// The rule is the clock plus two minutes, cut to the minute. Unlike the times in custchange, the
// hour keeps two digits, so 9:05 gives 09:07.
void TestHandover::noticeMoment_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("time");
    QTest::newRow("into the next hour") << QTime(10, 58, 59) << 0 << "11:00";
    QTest::newRow("a one-digit hour") << QTime(9, 5) << 0 << "09:07";
    // 23:58 plus two minutes is exactly 00:00, which already belongs to the next day; the date
    // must move along with the time.
    QTest::newRow("midnight") << QTime(23, 58) << 1 << "00:00";
    QTest::newRow("past midnight") << QTime(23, 59, 30) << 1 << "00:01";
}

void TestHandover::noticeMoment()
{
    QFETCH(QTime, now);
    QFETCH(int, days);
    QFETCH(QString, time);
    // Replaces the time set by init(); the service is called after it and so works with the row's
    // own moment.
    Clock::setFixed(QDateTime(today, now));
    as("张三").fileRequests(1, {1}, handoverForm("储备"));
    orb::QueryRows notice = db().query(QStringLiteral("SELECT tsdate, tstime FROM mywarn"));
    // Two notices were written with one moment, so reading the first is enough.
    QVERIFY(notice.next());
    QCOMPARE(notice.value(0).toDate(), today.addDays(days));
    QCOMPARE(notice.value(1).toString(), time);
}

// Each row spoils one field and keeps the rest valid, so the message tells which check refused it.
void TestHandover::refusalsWriteNothing_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("message");
    const QString day = today.toString(Qt::ISODate);
    QTest::newRow("no customer") << QList<qint64>{} << "王五" << day << "9:05"
                                 << HandoverService::noCustomerMessage();
    // A receiver made of blanks counts as none.
    QTest::newRow("no receiver") << QList<qint64>{1} << "  " << day << "9:05"
                                 << HandoverService::noReceiverMessage();
    // Well formed, but February has no 30th: the date has to be checked against the calendar and
    // not only by its pattern.
    QTest::newRow("not a date") << QList<qint64>{1} << "王五" << "2025-02-30" << "9:05"
                                << HandoverService::badDateMessage();
    QTest::newRow("not a time") << QList<qint64>{1} << "王五" << day << "25:10"
                                << HandoverService::badTimeMessage();
}

// Sends the same bad input down both ways in, a request and a direct move, and expects the same
// message from each and no trace in the tables.
void TestHandover::refusalsWriteNothing()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, to);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, message);
    HandoverForm form = handoverForm("", "转向");
    form.nextman = to;
    form.date = date;
    form.time = time;
    // Tag 9 only selects reallocate() in this loop and is not passed on. Tag 4 is a redirect,
    // which takes the typed receiver; a release would ignore it and the row without a receiver
    // would not be refused.
    for (const int tag : {4, 9}) {
        try {
            if (tag == 9)
                as("总经理").reallocate(ids, to, form);
            else
                as("张三").fileRequests(tag, ids, form);
            // Reached only if nothing was thrown. QFAIL returns from the test, so the counts below
            // are read only after both calls were refused.
            QFAIL("refused input was taken");
        } catch (const UserRefusal& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }
    QCOMPARE(count("custchange"), 0);
    QCOMPARE(count("mywarn"), 0);
    QCOMPARE(customer(1, "nowman"), QStringLiteral("张三"));
}

// The notices cannot be written, and the two requests must then be missing as well: requests and
// notices stand or fall together. The error is a DbError here and not a refusal of the user's
// input.
void TestHandover::failedNoticeWritesNothing()
{
    refuseWrites(db(), QStringLiteral("mywarn"), QStringLiteral("INSERT"));
    QVERIFY_THROWS_EXCEPTION(DbError,
                             as("张三").fileRequests(1, {1, 5}, handoverForm("储备")));
    QCOMPARE(count("custchange"), 0);
    QCOMPARE(count("mywarn"), 0);
}

// A manager's move is done at once: no notice and no applicant, a change row already in the state
// 调配, and the customers' rows changed in the same call.
void TestHandover::directReallocation()
{
    as("总经理").reallocate({1, 6}, QStringLiteral("储备"),
                            handoverForm("储备", "", "调配"));
    QCOMPARE(count("mywarn"), 0);
    QCOMPARE(change(1, "nowman"), QStringLiteral("张三"));
    // Customer 6 was in the reserve before the move, so its row shows the reserve on both sides.
    QCOMPARE(change(2, "nowman"), QStringLiteral("储备"));
    for (const qint64 id : {1, 2}) {
        QCOMPARE(change(id, "nextman"), QStringLiteral("储备"));
        QCOMPARE(change(id, "changestate"), QStringLiteral("调配"));
        QCOMPARE(change(id, "actman"), QStringLiteral("总经理"));
        QCOMPARE(change(id, "actdate"), today.toString(Qt::ISODate));
        // This is the form's time; the clock stands at 10:58.
        QCOMPARE(change(id, "acttime"), QStringLiteral("9:05"));
        QCOMPARE(change(id, "wantman"), QString());
    }
    // The rule for a move into the pool: the old holder becomes lastman and the customer's
    // tracking is paused.
    QCOMPARE(customer(1, "nowman"), QStringLiteral("储备"));
    QCOMPARE(customer(1, "lastman"), QStringLiteral("张三"));
    QCOMPARE(customer(1, "followstate"), QStringLiteral("暂停跟踪"));
    // Already in the reserve: its previous holder stays.
    QCOMPARE(customer(6, "lastman"), QStringLiteral("李四"));
}

// 4 003 customers moved at once: consecutive ids in the list's order, each row with the holder
// the move replaced, every customer moved by the holder rule; each part of the list is written
// by one statement per table, and the dialog hears of each part.
void TestHandover::aLongMoveGoesInPartsOfOneStatementPerTable()
{
    // Two full parts and a rest of three, so a last part that is not full is covered too.
    constexpr qint64 moved = 2 * HandoverService::customersPerPart + 3;
    // Customers 101 to 100 + moved. Each third one lies paused in the reserve and the others
    // belong to 李四; all have 赵六 as lastman and a blank before the name.
    db().exec(QStringLiteral("INSERT INTO customer (custID, namefull, nowman, lastman, followstate) "
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                             "SELECT 100 + i, ' 公司' || CAST(i AS TEXT), CASE WHEN i % 3 = 0 THEN '储备' ELSE '李四' END, "
                             "'赵六', CASE WHEN i % 3 = 0 THEN '暂停跟踪' ELSE '线索跟踪' END FROM n"),
              {moved});
    // Given in falling order, so the new row ids can match the list only if its order is kept and
    // not that of custID.
    QList<qint64> ids;
    for (qint64 i = moved; i >= 1; --i)
        ids.append(100 + i); // newest first
    addChange(7, "调配", daysAgo(3), "8:00");

    // Counts the statements by how they begin; three parts must give three inserts and three
    // updates, whatever the number of customers.
    int inserts = 0;
    int updates = 0;
    db().setStatementObserver([&](const QString& sql, const QVariantList&) {
        inserts += sql.startsWith(QStringLiteral("INSERT INTO custchange")) ? 1 : 0;
        updates += sql.startsWith(QStringLiteral("UPDATE customer")) ? 1 : 0;
    });
    QList<std::pair<qint64, qint64>> heard;
    as("总经理").reallocate(ids, QStringLiteral("王五"), handoverForm("王五", "", "调配"),
                            [&heard](qint64 done, qint64 total) { heard.append({done, total}); });
    db().setStatementObserver({});

    QCOMPARE(inserts, 3);
    QCOMPARE(updates, 3);
    QCOMPARE(heard, (QList<std::pair<qint64, qint64>>{{2000, moved}, {4000, moved}, {moved, moved}}));
    // The extra one is row 7, put there beforehand. This check also bounds the loop below, which
    // uses its row counter as an index into ids.
    QCOMPARE(count("custchange"), int(moved) + 1);
    orb::QueryRows rows = db().query(QStringLiteral("SELECT id, custID, namefull, nowman, nextman, changestate, actman "
                                               "FROM custchange WHERE id > 7 ORDER BY id"));
    qint64 at = 0;
    while (rows.next()) {
        // The row with id 8 + n belongs to the nth customer of the list, also across the border
        // between two parts.
        const qint64 custID = ids.at(at);
        QCOMPARE(rows.value(0).toLongLong(), 8 + at);
        QCOMPARE(rows.value(1).toLongLong(), custID);
        // Read without trimming, so the blank before the stored name has to be gone from the
        // change row itself.
        QCOMPARE(rows.value(2).toString(), QStringLiteral("公司%1").arg(custID - 100));
        // The holder before the move. It must be read before the customer's row is overwritten, or
        // every row would say 王五.
        QCOMPARE(rows.value(3).toString(), (custID - 100) % 3 == 0 ? QStringLiteral("储备") : QStringLiteral("李四"));
        QCOMPARE(rows.value(4).toString(), QStringLiteral("王五"));
        QCOMPARE(rows.value(5).toString(), QStringLiteral("调配"));
        QCOMPARE(rows.value(6).toString(), QStringLiteral("总经理"));
        ++at;
    }
    // The loop ends quietly when rows run out; this makes sure that it went through all of them.
    QCOMPARE(at, moved);
    // Out of the reserve: the previous holder stays, tracking resumes; from a rep: he is the
    // previous holder.
    for (const qint64 custID : {qint64(103), qint64(104), qint64(100 + moved)}) {
        // 103 comes out of the reserve (3 % 3 = 0). 104 and 4103 come from 李四, as 4 and 4003 both
        // leave 1.
        const bool reserve = (custID - 100) % 3 == 0;
        QCOMPARE(customer(custID, "nowman"), QStringLiteral("王五"));
        QCOMPARE(customer(custID, "lastman"), reserve ? QStringLiteral("赵六") : QStringLiteral("李四"));
        QCOMPARE(customer(custID, "followstate"), QStringLiteral("线索跟踪"));
    }
    // A customer that is not in the list keeps its holder.
    QCOMPARE(customer(1, "nowman"), QStringLiteral("张三"));
}

// Customer 99 does not exist and stands between two that do, so a move that simply passed over it,
// or stopped halfway, would leave rows behind. It is refused with the same message as an empty
// list.
void TestHandover::aGoneCustomerStopsTheWholeMove()
{
    for (const int tag : {1, 9}) {
        try {
            if (tag == 9)
                as("总经理").reallocate({1, 99, 2}, QStringLiteral("王五"), handoverForm("王五", "", "调配"));
            else
                as("张三").fileRequests(tag, {1, 99, 5}, handoverForm("储备"));
            QFAIL("a customer that is gone was taken");
        } catch (const UserRefusal& e) {
            QCOMPARE(QString::fromUtf8(e.what()), HandoverService::noCustomerMessage());
        }
    }
    QCOMPARE(count("custchange"), 0);
    QCOMPARE(count("mywarn"), 0);
    QCOMPARE(customer(1, "nowman"), QStringLiteral("张三"));
    QCOMPARE(customer(2, "nowman"), QStringLiteral("李四"));
}

// The dialog's list: the names in the grid's order, read at once; a customer deleted meanwhile
// is left out.
void TestHandover::namesInTheGivenOrder()
{
    // Counts every statement, whatever its text, to show that the names do not take one query
    // each.
    int reads = 0;
    db().setStatementObserver([&reads](const QString&, const QVariantList&) { ++reads; });
    const QStringList names = as("总经理").customerNames({5, 99, 1, 3});
    db().setStatementObserver({});
    QCOMPARE(names, (QStringList{customer(5, "namefull"), customer(1, "namefull"), customer(3, "namefull")}));
    QCOMPARE(reads, 1);
    // An empty list gives an empty result, where filing and confirming refuse one.
    QCOMPARE(as("总经理").customerNames({}), QStringList{});
}

// A claim from the pool, confirmed a day later by someone else. The move ends the pause but leaves
// lastman at 李四, since the reserve does not count as a previous holder.
void TestHandover::confirmClaimFromReserve()
{
    const qint64 id = as("王五").fileRequests(8, {6}, handoverForm("王五", ""));
    // The clock moves on between filing and confirming, so the date and time of the action can be
    // told apart from those typed in the form.
    Clock::setFixed(QDateTime(today.addDays(1), QTime(9, 7)));
    const HandoverConfirmation done = as("A组经理").confirm({id});
    QCOMPARE(done.confirmed, 1);
    QCOMPARE(done.skipped, 0);
    QCOMPARE(customer(6, "nowman"), QStringLiteral("王五"));
    QCOMPARE(customer(6, "followstate"), QStringLiteral("线索跟踪"));
    QCOMPARE(customer(6, "lastman"), QStringLiteral("李四"));
    QCOMPARE(change(id, "changestate"), QStringLiteral("调配"));
    QCOMPARE(change(id, "actman"), QStringLiteral("A组经理"));
    QCOMPARE(change(id, "actdate"), today.addDays(1).toString(Qt::ISODate));
    QCOMPARE(change(id, "acttime"), QStringLiteral("9:07"));
}

// After the first confirmation the customer is passed to 李四 by hand. A second confirmation that
// moved again would take it from him, so it must find the request already settled and skip it.
void TestHandover::confirmTwiceMovesOnce()
{
    const qint64 id = as("张三").fileRequests(1, {1}, handoverForm("储备"));
    QCOMPARE(as("总经理").confirm({id}).confirmed, 1);
    QCOMPARE(customer(1, "nowman"), QStringLiteral("储备"));
    db().exec(QStringLiteral("UPDATE customer SET nowman = ? WHERE custID = 1"),
              {QStringLiteral("李四")});
    const HandoverConfirmation again = as("A组经理").confirm({id});
    QCOMPARE(again.confirmed, 0);
    QCOMPARE(again.skipped, 1);
    QCOMPARE(customer(1, "nowman"), QStringLiteral("李四"));
    // The skipped call leaves the row as it was, with the first manager as the one who acted.
    QCOMPARE(change(id, "actman"), QStringLiteral("总经理"));
    // Confirming nothing is refused, not reported as zero confirmed.
    QVERIFY_THROWS_EXCEPTION(UserRefusal, as("总经理").confirm({}));
}

// The holder changes between filing and confirming. The customer's lastman must be the holder
// replaced by the move, 李四, while the change row keeps 张三, who held it when the request was filed.
void TestHandover::confirmMovesFromTheHolderNow()
{
    const qint64 id = as("张三").fileRequests(4, {1}, handoverForm("王五", "转向"));
    db().exec(QStringLiteral("UPDATE customer SET nowman = ? WHERE custID = 1"),
              {QStringLiteral("李四")});
    as("总经理").confirm({id});
    QCOMPARE(customer(1, "nowman"), QStringLiteral("王五"));
    QCOMPARE(customer(1, "lastman"), QStringLiteral("李四"));
    QCOMPARE(change(id, "nowman"), QStringLiteral("张三"));
}

// Requests of several receivers confirmed together: the customers of one receiver move by one
// statement; a customer released and then claimed moves twice, in the order of its requests.
void TestHandover::confirmManyAtOnce()
{
    const qint64 released = as("张三").fileRequests(1, {1, 5}, handoverForm("储备"));
    const qint64 releasedByLi = as("李四").fileRequests(1, {2}, handoverForm("储备"));
    const qint64 claimed = as("王五").fileRequests(8, {6}, handoverForm("王五", ""));
    // Filed while 张三 still holds customer 1, as the release is not confirmed yet. Its id is higher
    // than the release's, and this puts it second.
    const qint64 claimedAgain = as("王五").fileRequests(8, {1}, handoverForm("王五", ""));
    int moves = 0;
    db().setStatementObserver([&moves](const QString& sql, const QVariantList&) {
        moves += sql.startsWith(QStringLiteral("UPDATE customer")) ? 1 : 0;
    });
    // released + 1 is the request for customer 5, since one filing takes consecutive ids.
    const HandoverConfirmation done =
        as("总经理").confirm({released, released + 1, releasedByLi, claimed, claimedAgain});
    db().setStatementObserver({});
    // Five requests for four customers: each request counts, including both for customer 1.
    QCOMPARE(done.confirmed, 5);
    QCOMPARE(moves, 4); // 储备 (customers 5 and 2) and 王五 once each, customer 1 twice
    // Customer 1 goes from 张三 to the reserve and then to 王五, who leaves lastman alone. In the
    // other order it would end in the reserve with 王五 as lastman.
    const QList<std::tuple<qint64, const char*, const char*, const char*>> expected = {
        {1, "王五", "张三", "线索跟踪"},
        {2, "储备", "李四", "暂停跟踪"},
        {5, "储备", "张三", "暂停跟踪"},
        {6, "王五", "李四", "线索跟踪"}};
    for (const auto& [id, nowman, lastman, follow] : expected) {
        QCOMPARE(customer(id, "nowman"), QString::fromUtf8(nowman));
        QCOMPARE(customer(id, "lastman"), QString::fromUtf8(lastman));
        QCOMPARE(customer(id, "followstate"), QString::fromUtf8(follow));
    }
}

// Newest first, by date and then by time, and only rows in the request state. Compared as text,
// 9:05 would sort above 14:30, so 3 before 2 shows that the times are ordered as times.
void TestHandover::requestListOrder()
{
    addChange(1, "申请", daysAgo(1), "16:00");
    addChange(2, "申请", today, "9:05");
    addChange(3, "申请", today, "14:30", "李四");
    addChange(4, "待定", today, "15:00");
    addChange(5, "调配", today, "15:00");
    QCOMPARE(listed(HandoverService::requests({})), (QList<qint64>{3, 2, 1}));
    // The applicant filter ignores blanks around the name; row 3, filed by 李四, drops out.
    QCOMPARE(listed(HandoverService::requests(QStringLiteral(" 张三 "))), (QList<qint64>{2, 1}));
}

// Lists the settled moves newest first, again with 10:30 above 9:05 on the same day. Row 5 is
// still a request and stays out even though its day lies in the range.
void TestHandover::historyRange()
{
    addChange(1, "调配", daysAgo(3), "16:00");
    addChange(2, "调配", daysAgo(2), "9:05");
    addChange(3, "调配", daysAgo(2), "10:30");
    addChange(4, "调配", daysAgo(1), "8:00");
    addChange(5, "申请", daysAgo(2), "11:00");
    QCOMPARE(listed(HandoverService::history(std::nullopt)), (QList<qint64>{4, 3, 2, 1}));
    // Both ends belong to the range: rows 1 and 3 lie on its first and last day. A range of one
    // day therefore gives that whole day.
    QCOMPARE(listed(HandoverService::history(std::pair{daysAgo(3), daysAgo(2)})),
             (QList<qint64>{3, 2, 1}));
    QCOMPARE(listed(HandoverService::history(std::pair{daysAgo(2), daysAgo(2)})),
             (QList<qint64>{3, 2}));
}

// Requests and settled moves are deleted alike, as rows only: the customer they speak of keeps its
// holder.
void TestHandover::removeRows()
{
    addChange(1, "申请", today, "9:05");
    addChange(2, "调配", today, "9:05");
    addChange(3, "申请", today, "9:05");
    as("总经理").remove({1, 2});
    QCOMPARE(listed(HandoverService::requests({})), (QList<qint64>{3}));
    QCOMPARE(count("custchange"), 1);
    QCOMPARE(customer(1, "nowman"), QStringLiteral("张三"));
}

// Both managers confirm the same request at the same moment. One must move the customer, the other
// must count it as skipped, and neither may end in an error.
void TestHandover::twoManagersConfirmAtOnce()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("two writers at once are a matter of the team server");
    for (int round = 0; round < 3; ++round) {
        // Undoes the previous round, since init() is not run between rounds; clearing lastman
        // makes the last check speak of this round.
        db().exec(QStringLiteral("UPDATE customer SET nowman = ?, lastman = ? WHERE custID = 1"),
                  {QStringLiteral("张三"), QString()});
        const qint64 id = as("张三").fileRequests(4, {1}, handoverForm("王五", "转向"));
        std::latch start(2);
        std::atomic<int> failures = 0, confirmed = 0, skipped = 0;
        // Connection and session are made inside the thread. The fixture's as() would change the
        // shared list of sessions from two threads, so it is not used here.
        auto manager = [&](const QString& rep) {
            try {
                const std::unique_ptr<Database> own = database_->openAnother();
                const Session session = handoverSession(rep);
                start.arrive_and_wait();
                const HandoverConfirmation r = HandoverService(*own, session).confirm({id});
                confirmed += r.confirmed;
                skipped += r.skipped;
            } catch (...) {
                ++failures;
            }
        };
        std::thread a(manager, QStringLiteral("总经理"));
        std::thread b(manager, QStringLiteral("A组经理"));
        // Joined before the checks, as a failing QCOMPARE returns and a thread still joinable at
        // that point would terminate the process.
        a.join();
        b.join();
        QCOMPARE(failures.load(), 0);
        // The counts of both threads added up: whichever comes first, the sum has to be one
        // confirmed and one skipped.
        QCOMPARE(confirmed.load(), 1);
        QCOMPARE(skipped.load(), 1);
        QCOMPARE(customer(1, "nowman"), QStringLiteral("王五"));
        QCOMPARE(customer(1, "lastman"), QStringLiteral("张三"));
    }
}

// Two claims on the same reserve customer are both accepted, as nothing is decided before
// confirmation. What must hold is that the two filings do not get the same ids.
void TestHandover::twoRepsClaimAtOnce()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("two writers at once are a matter of the team server");
    std::latch start(2);
    std::atomic<int> failures = 0;
    auto rep = [&](const QString& name) {
        try {
            const std::unique_ptr<Database> own = database_->openAnother();
            const Session session = handoverSession(name);
            start.arrive_and_wait();
            // The receiver typed is of no use to a claim; each request has to name its own
            // applicant, which the count of distinct nextman checks.
            HandoverService(*own, session).fileRequests(8, {6}, handoverForm("x", ""));
        } catch (...) {
            ++failures;
        }
    };
    std::thread a(rep, QStringLiteral("张三"));
    std::thread b(rep, QStringLiteral("王五"));
    a.join();
    b.join();
    QCOMPARE(failures.load(), 0);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT id) FROM custchange")).toInt(), 2);
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT nextman) FROM custchange")).toInt(),
             2);
    // Two claims with a notice to each of the two managers make four, all with ids of their own.
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT id) FROM mywarn")).toInt(), 4);
}

ORB_GUILESS_TEST(TestHandover)
} // namespace tst_handover
#include "tst_handover.moc"
