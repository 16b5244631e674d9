// New-customer entry as a service: refusals, the rows one save writes, the update after an
// insert, review reminders, call-back curves, the raw-data copy, the lists, and a failing save.

#include "customers/entry/NewCustomerEntry.h"
#include "customers/tst_customers_fixture.h"
#include "platform/Clock.h"
#include "platform/db/DbError.h"
#include "platform/db/TruthValue.h"
#include "support/LoopbackProxy.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_newcustomer_entry {

using namespace orb;
using namespace orb::test;
using namespace orb::test::customers;

namespace {

// The fixed day that every expected date is measured from. It is passed into the entry's calls
// together with a time from at(), so expected values such as today.addDays(1) don't depend on the
// day the tests run.
const QDate today(2024, 5, 6);

// Gives a moment on the fixed day unless another day is passed. Only hour and minute are set, so
// seconds are zero.
QDateTime at(int hour, int minute, const QDate& day = today)
{
    return QDateTime(day, QTime(hour, minute));
}

// Starts from the entry's own blank form and overwrites what a user would type, so fields not
// named here keep the entry's defaults. The full name and the city carry stray spaces on purpose:
// the insert test expects them stored without.
NewCustomerForm filled(NewCustomerEntry& entry)
{
    NewCustomerForm form = entry.blankForm(today);
    form.namefull = QStringLiteral(" 深圳华南电子有限公司 ");
    form.nameshort = QStringLiteral("华南电子");
    form.keyman = QStringLiteral("刘洋");
    form.keytitle = QStringLiteral("总经理");
    form.tel = QStringLiteral("0755-26668888");
    form.fax = QStringLiteral("0755-26668889");
    form.mobile = QStringLiteral("13800138000");
    form.email = QStringLiteral("liu@huanan.com");
    form.city = QStringLiteral("  深圳");
    form.calling = QStringLiteral("电子");
    form.trackingRep = rep();
    // The date is looked up under the curve title that blankForm() put in followset, so a test
    // that changes followset afterwards must look backdate up again.
    form.backdate = entry.backdateFor(form.followset, today);
    return form;
}

} // namespace

// Each test builds its own TestDatabase, seeds it through the fixture helpers, drives
// NewCustomerEntry without a dialog and then reads the tables back. Qt Test pairs a slot with its
// _data slot by name and runs it once per row, so renaming one of the two separates them. No rows
// carry over from one test or data row to the next, which is why exact ids and counts can be
// expected.
class TestNewCustomerEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row, also when one failed,
    // so a clock held by one run can't reach the next.
    void cleanup() { Clock::release(); }
    void refusals_data();
    void refusals();
    void insertWritesCustomerKeyManAndFirstContact();
    void noKeyManNoContactPerson();
    void rawDataModeMarksTheRecord();
    void secondSaveUpdates();
    void reviewReminders_data();
    void reviewReminders();
    void failingSaveLeavesNothing();
    void aSaveThatLostItsServerIsStoredOnceByTheNextSave_data();
    void aSaveThatLostItsServerIsStoredOnceByTheNextSave();
    void callBackCurves();
    void rawDataCopy();
    void listsAndRights();
};

// The rows are judged against the one customer that refusals() stores under number 3. Each row
// names the full message expected, so a refusal for the wrong reason fails as well.
void TestNewCustomerEntry::refusals_data()
{
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("tel");
    // The enum travels as an int and is cast back in refusals(). The type given here must match
    // the one in QFETCH, or Qt Test aborts the run.
    QTest::addColumn<int>("tracking");
    QTest::addColumn<QString>("trackingRep");
    QTest::addColumn<QString>("message"); // empty: inserted

    const int personal = int(TrackingType::Personal);
    const int shared = int(TrackingType::Shared);
    const QString names = QStringLiteral("<客户全称><客户简称>都不能为空");
    const QString used = QStringLiteral("你已添加了这个客户的信息。请重输。");
    const QString phone = QStringLiteral("你已添加了重复的电话号码信息。请重输。");
    const QString noRep = QStringLiteral("个人跟踪的客户<正在跟踪人>不能为空。");

    // A name made of one space counts as empty, so the check has to look at the trimmed text.
    QTest::newRow("empty full name") << " " << "新" << "" << personal << "张三" << names;
    QTest::newRow("empty short name") << "新公司" << "" << "" << personal << "张三" << names;
    QTest::newRow("full name used") << "杭州西湖茶叶有限公司" << "新" << "" << personal << "张三"
                                    << used;
    QTest::newRow("short name used") << "新公司" << "西湖茶叶" << "" << personal << "张三" << used;
    QTest::newRow("telephone used") << "新公司" << "新" << "0571-88886666" << personal << "张三"
                                    << phone;
    // Full names are compared with full names and short names with short names. A short name equal
    // to customer 3's full name is therefore accepted.
    QTest::newRow("short name equals another full name")
        << "新公司" << "杭州西湖茶叶有限公司" << "" << personal << "张三" << "";
    // The text is part of customer 3's full name and equal to its short name, yet it is accepted:
    // a full name clashes only with a whole full name.
    QTest::newRow("full name inside another") << "西湖茶叶" << "新" << "" << personal << "张三" << "";
    QTest::newRow("empty telephone skips its check") << "新公司" << "新" << "" << personal << "张三"
                                                     << "";
    // A representative of one space counts as missing. The next row has none either but is
    // accepted, because only personal tracking requires one.
    QTest::newRow("personal without a rep") << "新公司" << "新" << "" << personal << " " << noRep;
    QTest::newRow("shared pool needs no rep") << "新公司" << "新" << "" << shared << "" << "";
}

// Runs one save per row against a fresh database holding customer 3, then checks both the answer
// and the row counts. A refusal comes back as an outcome with a message, not as an exception.
void TestNewCustomerEntry::refusals()
{
    QFETCH(QString, full);
    QFETCH(QString, shortName);
    QFETCH(QString, tel);
    QFETCH(int, tracking);
    QFETCH(QString, trackingRep);
    QFETCH(QString, message);

    TestDatabase database;
    Database& db = database.db();
    addTeam(db);
    addCustomer(db, 3, {{QStringLiteral("namefull"), QStringLiteral("杭州西湖茶叶有限公司")},
                        {QStringLiteral("nameshort"), QStringLiteral("西湖茶叶")},
                        {QStringLiteral("tel"), QStringLiteral("0571-88886666")}});
    NewCustomerEntry entry(db, rep());
    NewCustomerForm form = entry.blankForm(today);
    form.namefull = full;
    form.nameshort = shortName;
    form.tel = tel;
    form.tracking = TrackingType(tracking);
    form.trackingRep = trackingRep;
    // The arguments after the mode are the raw-data number (0 for none), the review request (empty
    // for none), the customer number of an earlier save, and the current time. Passing nullopt for
    // the customer number asks for an insert.
    const auto result = entry.save(form, NewCustomerMode::Toolbar, 0, {}, std::nullopt, at(9, 5));

    QCOMPARE(result.message, message.isEmpty() ? NewCustomerEntry::savedMessage() : message);
    if (message.isEmpty()) {
        QCOMPARE(result.outcome, NewCustomerEntry::SaveResult::Outcome::Inserted);
        // Numbering goes on from the highest one stored, so customer 3 is followed by 4. The count
        // rises from 1 to 2, and the save adds the first contact record.
        QCOMPARE(result.custID, 4);
        QCOMPARE(count(db, "customer"), 2);
        QCOMPARE(count(db, "contact"), 1);
    } else {
        QCOMPARE(result.outcome, NewCustomerEntry::SaveResult::Outcome::Refused);
        // The counts are still those of the seeded database, so a refusal must come before
        // anything is written.
        QCOMPARE(count(db, "customer"), 1);
        QCOMPARE(count(db, "contact"), 0);
    }
}

// Follows one complete form into the three tables a save fills. The seeded rows use customer 9,
// person 12 and contact 30, so the new rows must be 10, 13 and 31. Different starting numbers show
// that each table is counted on its own.
void TestNewCustomerEntry::insertWritesCustomerKeyManAndFirstContact()
{
    TestDatabase database;
    Database& db = database.db();
    addTeam(db);
    addCustomer(db, 9, {{QStringLiteral("namefull"), QStringLiteral("旧客户")}});
    db.exec(QStringLiteral("INSERT INTO ctcperson (ctcID, custID, ctcname) VALUES (12, 9, ?)"),
            {QStringLiteral("旧联系人")});
    db.exec(QStringLiteral("INSERT INTO contact (contactID, custID) VALUES (30, 9)"));
    // The user name is padded with spaces, while xsdb and devpman below are expected to equal
    // rep(), so the entry has to trim the name before storing it.
    NewCustomerEntry entry(db, QStringLiteral(" 张三 "));
    NewCustomerForm form = filled(entry);
    form.step = QStringLiteral("成交");
    form.relation = QStringLiteral("成交小客户");
    form.fields[0] = QStringLiteral("A级");
    // Array positions start at 0 and column names at 1: fields[0] ends up in field1 and clues[11]
    // in clue12.
    form.clues[11] = QStringLiteral("第十二条线索");
    form.products = QStringLiteral("交换机,路由器");
    // Leading spaces and the trailing line break must both be gone in the stored text.
    form.resume = QStringLiteral("  电子元件分销商\n");

    const auto result = entry.save(form, NewCustomerMode::Toolbar, 0, {}, std::nullopt, at(9, 5));
    QCOMPARE(result.outcome, NewCustomerEntry::SaveResult::Outcome::Inserted);
    QCOMPARE(result.message, QStringLiteral("已添加了一个新的客户."));
    QCOMPARE(result.custID, 10);
    QCOMPARE(result.reminders, 0);

    orb::QueryRows c = db.query(QStringLiteral("SELECT * FROM customer WHERE custID = 10"));
    QVERIFY(c.next());
    // Reads from the row the query currently stands on, so c.next() must have succeeded first. A
    // NULL also reads as an empty string here; the columns where the difference matters are
    // checked with isNull().
    auto text = [&c](const char* column) { return c.value(QLatin1String(column)).toString(); };
    QCOMPARE(text("namefull"), QStringLiteral("深圳华南电子有限公司"));
    QCOMPARE(text("city"), QStringLiteral("深圳"));
    QCOMPARE(text("xsdb"), rep());
    QCOMPARE(text("devpman"), rep());
    QCOMPARE(text("nowman"), rep());
    QCOMPARE(text("step"), QStringLiteral("成交"));
    QCOMPARE(text("relation"), QStringLiteral("成交小客户"));
    // Neither filled() nor this test assigns this column or the next three, so these are the
    // values the entry supplies for a new customer.
    QCOMPARE(text("followstate"), QStringLiteral("线索跟踪"));
    QCOMPARE(text("followstep"), QStringLiteral("01 新建待跟"));
    QCOMPARE(text("followset"), QStringLiteral("系统默认"));
    QCOMPARE(text("lateset"), QStringLiteral("当日跟踪"));
    QCOMPARE(text("field1"), QStringLiteral("A级"));
    QCOMPARE(text("clue12"), QStringLiteral("第十二条线索"));
    // The mobile number and the product list have no column of their own name in this check: they
    // are stored in add1 and add2.
    QCOMPARE(text("add1"), QStringLiteral("13800138000"));
    QCOMPARE(text("add2"), QStringLiteral("交换机,路由器"));
    QCOMPARE(text("resume"), QStringLiteral("电子元件分销商"));
    QCOMPARE(text("lastman"), QString());
    // A value that was not entered is stored as NULL, not as an empty string.
    QVERIFY(c.value(QStringLiteral("province")).isNull());
    QCOMPARE(toDate(c.value(QStringLiteral("devpdate"))), today);
    QCOMPARE(toDate(c.value(QStringLiteral("lastdate"))), today);
    // The shipped default curve calls back one day later.
    QCOMPARE(toDate(c.value(QStringLiteral("backdate"))), today.addDays(1));
    QVERIFY(c.value(QStringLiteral("collectdate")).isNull());

    orb::QueryRows p = db.query(QStringLiteral("SELECT * FROM ctcperson WHERE custID = 10"));
    QVERIFY(p.next());
    QCOMPARE(p.value(QStringLiteral("ctcID")).toLongLong(), 13);
    QCOMPARE(p.value(QStringLiteral("ctcname")).toString(), QStringLiteral("刘洋"));
    QCOMPARE(p.value(QStringLiteral("keytitle")).toString(), QStringLiteral("总经理"));
    QCOMPARE(p.value(QStringLiteral("tel")).toString(), QStringLiteral("0755-26668888"));
    QCOMPARE(p.value(QStringLiteral("fax")).toString(), QStringLiteral("0755-26668889"));
    QCOMPARE(p.value(QStringLiteral("email")).toString(), QStringLiteral("liu@huanan.com"));
    QCOMPARE(p.value(QStringLiteral("mobile")).toString(), QStringLiteral("13800138000"));
    // The column holds exactly twenty spaces, so neither an empty string nor a trimmed value
    // passes.
    QCOMPARE(p.value(QStringLiteral("title")).toString(), QString(20, QLatin1Char(' ')));
    // One key man makes exactly one contact person.
    QVERIFY(!p.next());

    orb::QueryRows k = db.query(QStringLiteral("SELECT * FROM contact WHERE custID = 10"));
    QVERIFY(k.next());
    QCOMPARE(k.value(QStringLiteral("contactID")).toLongLong(), 31);
    QCOMPARE(k.value(QStringLiteral("nameshort")).toString(), QStringLiteral("华南电子"));
    QCOMPARE(k.value(QStringLiteral("contactman")).toString(), QStringLiteral("刘洋"));
    QCOMPARE(toDate(k.value(QStringLiteral("contactdate"))), today);
    QCOMPARE(k.value(QStringLiteral("sales")).toString(), rep());
    QCOMPARE(k.value(QStringLiteral("xsdb")).toString(), rep());
    // The hour has no leading zero here, unlike the time in a reminder, which reviewReminders()
    // expects as 09:07.
    QCOMPARE(k.value(QStringLiteral("add1")).toString(), QStringLiteral("9:05"));
    QCOMPARE(k.value(QStringLiteral("saywords")).toString(), QStringLiteral("建立客户线索。"));
    QVERIFY(!k.next());
    QCOMPARE(count(db, "mywarn"), 0);
}

// A key man of blanks counts as none, so no contact person is written. The first contact record is
// still written, with an empty contactman.
void TestNewCustomerEntry::noKeyManNoContactPerson()
{
    TestDatabase database;
    Database& db = database.db();
    addTeam(db);
    NewCustomerEntry entry(db, rep());
    NewCustomerForm form = filled(entry);
    form.keyman = QStringLiteral("  ");
    // With this tracking type nowman gets a fixed word, even though filled() has named a
    // representative.
    form.tracking = TrackingType::Reserve;
    const auto result = entry.save(form, NewCustomerMode::Console, 0, {}, std::nullopt, at(14, 30));
    QCOMPARE(result.custID, 1);
    QCOMPARE(count(db, "ctcperson"), 0);
    QCOMPARE(value(db, "contact", "contactman", "custID", 1).toString(), QString());
    QCOMPARE(value(db, "contact", "add1", "custID", 1).toString(), QStringLiteral("14:30"));
    QCOMPARE(value(db, "customer", "nowman", "custID", 1).toString(), QStringLiteral("储备"));
}

void TestNewCustomerEntry::rawDataModeMarksTheRecord()
{
    TestDatabase database;
    Database& db = database.db();
    addTeam(db);
    addRawData(db, 41, QStringLiteral("李四"));
    addRawData(db, 42, QStringLiteral("李四"));
    NewCustomerEntry entry(db, rep());
    // Dereferencing is valid because row 41 was added above; for an unknown number fromRawData()
    // returns an empty optional.
    NewCustomerForm form = *entry.fromRawData(41, today);
    // The raw-data copy has no short name, and a save without one is refused.
    form.nameshort = QStringLiteral("西湖茶叶");
    form.trackingRep = rep();

    // Other modes leave raw data alone.
    NewCustomerForm other = filled(entry);
    // The raw-data number is passed here too, so only the mode keeps row 41 unmarked. This save
    // takes customer number 1, which is why the converted customer is looked up as 2 below.
    entry.save(other, NewCustomerMode::Toolbar, 41, {}, std::nullopt, at(9, 5));
    QCOMPARE(value(db, "material", "tocust", "matlID", 41).toString(), QStringLiteral("未生成"));

    entry.save(form, NewCustomerMode::RawData, 41, {}, std::nullopt, at(9, 5));
    orb::QueryRows m = db.query(QStringLiteral("SELECT tocust, devpstate, devpresult, devpdate, devpman "
                                          "FROM material WHERE matlID = 41"));
    QVERIFY(m.next());
    QCOMPARE(m.value(0).toString(), QStringLiteral("已生成"));
    QCOMPARE(m.value(1).toString(), QStringLiteral("已联系"));
    QCOMPARE(m.value(2).toString(), QStringLiteral("获得线索"));
    QCOMPARE(toDate(m.value(3)), today);
    // The record names its own 李四, not the user who converted it.
    QCOMPARE(m.value(4).toString(), QStringLiteral("李四"));
    QCOMPARE(value(db, "material", "tocust", "matlID", 42).toString(), QStringLiteral("未生成"));
    // Who collected the record, and when, goes from the raw data through the form into the new
    // customer.
    QCOMPARE(value(db, "customer", "collectman", "custID", 2).toString(), QStringLiteral("李四"));
    QCOMPARE(toDate(value(db, "customer", "collectdate", "custID", 2)), QDate(2024, 4, 1));
}

// Passing the number returned by the first save turns the second into an update. It changes the
// customer row only: the contact record and the contact person written by the insert are not added
// again.
void TestNewCustomerEntry::secondSaveUpdates()
{
    TestDatabase database;
    Database& db = database.db();
    addTeam(db);
    NewCustomerEntry entry(db, rep());
    NewCustomerForm form = filled(entry);
    const auto first = entry.save(form, NewCustomerMode::Toolbar, 0, {}, std::nullopt, at(9, 5));
    // Someone else moves the customer on in between; the dialog does not undo it.
    db.exec(QStringLiteral("UPDATE customer SET followstate = ? WHERE custID = ?"),
            {QStringLiteral("商机跟踪"), first.custID});

    // A different user does the second save, so the xsdb check below can tell whether an update
    // keeps the user who created the customer.
    NewCustomerEntry otherRep(db, QStringLiteral("李四"));
    form.address = QStringLiteral("深圳市南山区科技园");
    form.step = QStringLiteral("成交");
    form.tracking = TrackingType::Shared;
    // The update carries devpdate into lastdate, so the stored date becomes 4 May, two days before
    // the fixed day.
    form.devpdate = today.addDays(-2);
    const auto second = otherRep.save(form, NewCustomerMode::Toolbar, 0, {}, first.custID, at(9, 6));
    QCOMPARE(second.outcome, NewCustomerEntry::SaveResult::Outcome::Updated);
    // An update reports no text, while an insert returns savedMessage().
    QCOMPARE(second.message, QString());
    QCOMPARE(second.custID, first.custID);

    QCOMPARE(count(db, "customer"), 1);
    QCOMPARE(count(db, "contact"), 1);
    QCOMPARE(count(db, "ctcperson"), 1);
    QCOMPARE(value(db, "customer", "address", "custID", 1).toString(),
             QStringLiteral("深圳市南山区科技园"));
    QCOMPARE(value(db, "customer", "step", "custID", 1).toString(), QStringLiteral("成交"));
    QCOMPARE(value(db, "customer", "nowman", "custID", 1).toString(), QStringLiteral("协同跟踪"));
    QCOMPARE(toDate(value(db, "customer", "lastdate", "custID", 1)), today.addDays(-2));
    QCOMPARE(value(db, "customer", "xsdb", "custID", 1).toString(), rep());
    QCOMPARE(value(db, "customer", "followstate", "custID", 1).toString(),
             QStringLiteral("商机跟踪"));
}

void TestNewCustomerEntry::reviewReminders_data()
{
    QTest::addColumn<bool>("requested");
    QTest::addColumn<int>("managers");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("dayShift");
    // The lead time is not constant: 10:58 gives 11:03, five minutes later, while 9:05 in the next
    // row gives 09:07, two minutes later.
    QTest::newRow("requested, two managers") << true << 2 << QTime(10, 58) << 2 << "11:03" << 0;
    QTest::newRow("requested at 9:05") << true << 2 << QTime(9, 5) << 2 << "09:07" << 0;
    // 23:59 gives 00:03, which belongs to the following day, so the reminder's date must move on
    // with its time. The last column is that shift in days.
    QTest::newRow("requested just before midnight") << true << 1 << QTime(23, 59) << 1 << "00:03"
                                                    << 1;
    // Without a request nothing is written although two managers exist; the next row has a request
    // but nobody to receive it. The time column is not compared in either row.
    QTest::newRow("not requested") << false << 2 << QTime(10, 5) << 0 << "" << 0;
    QTest::newRow("no manager") << true << 0 << QTime(10, 5) << 0 << "" << 0;
}

// A requested review writes one reminder for each user holding the right "f". The rows are read
// back by number and compared with the managers in the order they were added.
void TestNewCustomerEntry::reviewReminders()
{
    QFETCH(bool, requested);
    QFETCH(int, managers);
    QFETCH(QTime, now);
    QFETCH(int, expected);
    QFETCH(int, dayShift);

    TestDatabase database;
    Database& db = database.db();
    addUser(db, {1, rep(), {}});
    for (int i = 0; i < managers; ++i)
        addUser(db, {10 + i, QStringLiteral("经理%1").arg(i + 1), {QStringLiteral("f")}});
    // A finished reminder is already stored as 17, so new ones must start at 18 and the total is
    // the expected count plus one.
    db.exec(QStringLiteral("INSERT INTO mywarn (id, xsdb, state) VALUES (17, ?, ?)"),
            {rep(), QStringLiteral("已结束")});

    NewCustomerEntry entry(db, rep());
    const auto result = entry.save(filled(entry), NewCustomerMode::Toolbar, 0,
                                   {requested, QStringLiteral("深圳华南")}, std::nullopt,
                                   QDateTime(today, now));
    QCOMPARE(result.outcome, NewCustomerEntry::SaveResult::Outcome::Inserted);
    QCOMPARE(result.reminders, expected);
    QCOMPARE(count(db, "mywarn"), expected + 1);

    orb::QueryRows r = db.query(QStringLiteral("SELECT id, xsdb, tsdate, tstime, tstext, custID, optyID, "
                                          "orderID, namefull, state FROM mywarn WHERE id > 17 "
                                          "ORDER BY id"));
    // With two managers, k = 0 checks reminder 18 for 经理1 and k = 1 checks 19 for 经理2.
    for (int k = 0; k < expected; ++k) {
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toLongLong(), 18 + k);
        QCOMPARE(r.value(1).toString(), QStringLiteral("经理%1").arg(k + 1));
        QCOMPARE(toDate(r.value(2)), today.addDays(dayShift));
        // QTEST compares with the column named "time" of the current data row, so no QFETCH is
        // needed for it.
        QTEST(r.value(3).toString(), "time");
        QCOMPARE(r.value(4).toString(), QStringLiteral("客户查重"));
        QCOMPARE(r.value(5).toLongLong(), result.custID);
        QCOMPARE(r.value(6).toInt(), 0);
        QCOMPARE(r.value(7).toInt(), 0);
        // The name is the text given with the review request, not the customer's full name from
        // the form.
        QCOMPARE(r.value(8).toString(), QStringLiteral("深圳华南"));
        QCOMPARE(r.value(9).toString(), QStringLiteral("正进行"));
    }
    QVERIFY(!r.next());
}

// A save is all or nothing. When its last insert fails, the rows written before it and the mark on
// the raw data must be undone too, and the error must reach the caller as a DbError.
void TestNewCustomerEntry::failingSaveLeavesNothing()
{
    TestDatabase database;
    Database& db = database.db();
    addTeam(db);
    addRawData(db, 41, QStringLiteral("共享"));
    // The contact record, the last row the save writes, cannot be written.
    db.exec(QStringLiteral("ALTER TABLE contact RENAME COLUMN saywords TO saywords_gone"));

    NewCustomerEntry entry(db, rep());
    NewCustomerForm form = *entry.fromRawData(41, today);
    form.nameshort = QStringLiteral("西湖茶叶");
    form.trackingRep = rep();
    QVERIFY_THROWS_EXCEPTION(DbError, entry.save(form, NewCustomerMode::RawData, 41,
                                                 {true, QStringLiteral("西湖")}, std::nullopt,
                                                 at(10, 5)));
    QCOMPARE(count(db, "customer"), 0);
    QCOMPARE(count(db, "mywarn"), 0);
    QCOMPARE(count(db, "ctcperson"), 0);
    QCOMPARE(count(db, "contact"), 0);
    QCOMPARE(value(db, "material", "tocust", "matlID", 41).toString(), QStringLiteral("未生成"));
    // A transaction left open would swallow the statements that follow, including the second
    // attempt below.
    QVERIFY(!db.inTransaction());

    // The same form saves once the table is back.
    db.exec(QStringLiteral("ALTER TABLE contact RENAME COLUMN saywords_gone TO saywords"));
    const auto result = entry.save(form, NewCustomerMode::RawData, 41, {true, QStringLiteral("西湖")},
                                   std::nullopt, at(10, 5));
    // The failed attempt has used up no customer number, so the retry still gets 1.
    QCOMPARE(result.custID, 1);
    QCOMPARE(count(db, "mywarn"), 2);
}

// The server goes away before the save, or after its first statement: nothing is stored; once
// it is back, the same form saved once more is stored exactly once, on a new connection.
void TestNewCustomerEntry::aSaveThatLostItsServerIsStoredOnceByTheNextSave_data()
{
    // The number is matched against the count of statements the observer has heard. With 2, the
    // first statement still reaches the server and the connection is cut at the second.
    QTest::addColumn<int>("cutBeforeStatement"); // 1: before the save's first statement
    QTest::newRow("before the save") << 1;
    QTest::newRow("after its first statement") << 2;
}

// Two connections lead to the same database. The entry works through the proxy, which can be cut,
// while seeding and checking use the direct connection, which stays up and sees only what was
// really committed.
void TestNewCustomerEntry::aSaveThatLostItsServerIsStoredOnceByTheNextSave()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server connection is cut here (ORBWELL_TEST_PG)");
    QFETCH(int, cutBeforeStatement);
    TestDatabase database;
    addTeam(database.db());
    LoopbackProxy proxy(database.settings().host, database.settings().port);
    std::unique_ptr<Database> db = database.openThrough(proxy.port());
    NewCustomerEntry entry(*db, rep());
    // The form is built before the observer is set, so the lookups made for it are not counted as
    // statements of the save.
    const NewCustomerForm form = filled(entry);

    int heard = 0;
    // The cut happens when the chosen statement is announced. The counter equals the number only
    // once, so the proxy is cut a single time.
    db->setStatementObserver([&](const QString&, const QVariantList&) {
        if (++heard == cutBeforeStatement)
            proxy.cut();
    });
    try {
        entry.save(form, NewCustomerMode::Toolbar, 0, {}, std::nullopt, at(9, 0));
        QFAIL("the save went through without its server");
    } catch (const DbError& e) {
        // The caller must be able to tell a lost connection from a rejected statement, and to know
        // that a write was under way.
        QCOMPARE(e.cause(), DbError::Cause::ConnectionLost);
        QVERIFY(e.duringWrite());
    }
    // Makes sure the cut took place, since a save failing earlier for another reason would also
    // leave the tables empty.
    QVERIFY(heard >= cutBeforeStatement);
    QCOMPARE(count(database.db(), "customer"), 0);
    QCOMPARE(count(database.db(), "ctcperson"), 0);
    QCOMPARE(count(database.db(), "contact"), 0);

    // The observer refers to heard, which is destroyed before db, so the reference is dropped
    // here.
    db->setStatementObserver({});
    proxy.restore();
    // Nothing reconnects explicitly: the save itself has to get a working connection again.
    const auto result = entry.save(form, NewCustomerMode::Toolbar, 0, {}, std::nullopt, at(9, 1));
    QCOMPARE(result.outcome, NewCustomerEntry::SaveResult::Outcome::Inserted);
    QCOMPARE(count(database.db(), "customer"), 1);
    QCOMPARE(count(database.db(), "ctcperson"), 1);
    QCOMPARE(count(database.db(), "contact"), 1);
    // One connection for opening and one after the cut. More would mean that the retry connected
    // repeatedly.
    QCOMPARE(proxy.connectionsMade(), 2);
}

// A user sees the shipped default and his own curves, not those of others. 快速跟进 exists for both
// users, with 3 days for rep() and 9 for 李四, so the title must be listed once and give 3.
void TestNewCustomerEntry::callBackCurves()
{
    TestDatabase database;
    Database& db = database.db();
    addTeam(db);
    addCurve(db, 2, QStringLiteral("快速跟进"), rep(), 3);
    addCurve(db, 3, QStringLiteral("快速跟进"), QStringLiteral("李四"), 9);
    addCurve(db, 4, QStringLiteral("慢速跟进"), QStringLiteral("李四"), 20);
    // A user's own curve under the default's title does not replace the shipped one: the lookup
    // below still gives 1 day, not 11.
    addCurve(db, 5, QStringLiteral("系统默认"), rep(), 11);
    NewCustomerEntry entry(db, rep());
    QCOMPARE(entry.curveTitles(), (QStringList{QStringLiteral("系统默认"), QStringLiteral("快速跟进")}));
    QCOMPARE(entry.backdateFor(QStringLiteral("系统默认"), today), today.addDays(1));
    QCOMPARE(entry.backdateFor(QStringLiteral("快速跟进"), today), today.addDays(3));
    // Another user's curve is treated like a title that doesn't exist: the call-back date stays
    // the starting day.
    QCOMPARE(entry.backdateFor(QStringLiteral("慢速跟进"), today), today);
    QCOMPARE(entry.backdateFor(QStringLiteral("没有的曲线"), today), today);

    db.exec(QStringLiteral("DELETE FROM curve"));
    // The same entry object notices the deletion, so the curve is read at each call. Without any
    // curve even the default title gives the starting day.
    QCOMPARE(entry.backdateFor(QStringLiteral("系统默认"), today), today);
}

// Copies a raw-data row into a form without saving it. The collector's name and date are kept,
// while the development date becomes the day passed in.
void TestNewCustomerEntry::rawDataCopy()
{
    TestDatabase database;
    Database& db = database.db();
    addRawData(db, 41, QStringLiteral("共享"));
    addRawData(db, 42, QStringLiteral("李四"));
    NewCustomerEntry entry(db, rep());
    QVERIFY(!entry.fromRawData(99, today).has_value());

    const NewCustomerForm shared = *entry.fromRawData(41, today);
    QCOMPARE(shared.namefull, QStringLiteral("杭州西湖茶叶有限公司"));
    // The short name stays empty, so the user has to enter one before the form can be saved.
    QCOMPARE(shared.nameshort, QString());
    QCOMPARE(shared.keyman, QStringLiteral("陈静"));
    QCOMPARE(shared.keytitle, QStringLiteral("采购经理"));
    QCOMPARE(shared.address, QStringLiteral("杭州市西湖区龙井路1号"));
    QCOMPARE(shared.mobile, QStringLiteral("13900001111"));
    QCOMPARE(shared.city, QStringLiteral("杭州"));
    QCOMPARE(shared.calling, QStringLiteral("食品"));
    QCOMPARE(shared.collectman, QStringLiteral("李四"));
    QCOMPARE(shared.collectdate, QDate(2024, 4, 1));
    // Row 41 belongs to 共享, so the user making the copy becomes its developer. Row 42 belongs to
    // 李四 and keeps that name, as the last check shows.
    QCOMPARE(shared.devpman, rep());
    QCOMPARE(shared.devpdate, today);
    QCOMPARE(shared.resume, QStringLiteral("龙井茶生产商"));
    QCOMPARE(shared.devpsay, QStringLiteral("春茶季前联系"));
    QCOMPARE(shared.clues.value(0), QStringLiteral("展会"));
    // Index 11 is the twelfth clue, the same shift by one as between the clues array and the clue
    // columns.
    QCOMPARE(shared.clues.value(11), QStringLiteral("线索十二"));
    QCOMPARE(entry.fromRawData(42, today)->devpman, QStringLiteral("李四"));
}

// What a user may do and see depends on the user's rights, lookup scope and group. The four extra
// users differ in just these values, and the same lists are then asked for under different names.
void TestNewCustomerEntry::listsAndRights()
{
    TestDatabase database;
    Database& db = database.db();
    addTeam(db);
    addUser(db, {5, QStringLiteral("个人视图"), {}, QStringLiteral("个人"), QStringLiteral("一组"),
                 QStringLiteral("甲")});
    addUser(db, {6, QStringLiteral("同组"), {}, QStringLiteral("全部"), QStringLiteral("一组"),
                 QStringLiteral("甲")});
    addUser(db, {7, QStringLiteral("别组"), {}, QStringLiteral("全部"), QStringLiteral("二组"),
                 QStringLiteral("甲")});
    addUser(db, {8, QStringLiteral("无查找范围"), {}, QString(), QString(), QString()});
    // The name is stored with a trailing space, and the lookup list must return it without one.
    addCustomer(db, 1, {{QStringLiteral("namefull"), QStringLiteral("甲公司 ")},
                        {QStringLiteral("nowman"), QStringLiteral("个人视图")}});
    addCustomer(db, 2, {{QStringLiteral("namefull"), QStringLiteral("乙公司")},
                        {QStringLiteral("nowman"), rep()}});
    db.exec(QStringLiteral("INSERT INTO product (productID, productname, producttype) VALUES "
                           "(1, '路由器', '网络'), (2, '电阻', '元件'), (3, '电容', '元件')"));

    NewCustomerEntry mine(db, rep());
    QVERIFY(mine.mayChooseTrackingRep());
    QVERIFY(mine.mayAddCustomer());
    QCOMPARE(mine.lookupScopeNames(), (QStringList{QStringLiteral("乙公司"), QStringLiteral("甲公司")}));
    // Products are grouped by type, so 路由器 comes last although it has number 1. Within 元件 the
    // order follows the number: 电阻 is 2 and 电容 is 3.
    QCOMPARE(mine.productNames(),
             (QStringList{QStringLiteral("电阻"), QStringLiteral("电容"), QStringLiteral("路由器")}));
    // The count includes users created by addTeam() as well as those added here, so a change to
    // that fixture changes it.
    QCOMPARE(mine.trackingReps().size(), 8);

    NewCustomerEntry personal(db, QStringLiteral("个人视图"));
    QVERIFY(!personal.mayChooseTrackingRep());
    QVERIFY(!personal.mayAddCustomer());
    // With the scope 个人 only the customer whose nowman is this user is listed, so 乙公司 is missing.
    QCOMPARE(personal.lookupScopeNames(), QStringList{QStringLiteral("甲公司")});
    // Limited to the user's own group: 同组 shares 一组, while 别组 is in 二组 and left out.
    QCOMPARE(personal.trackingReps(),
             (QStringList{QStringLiteral("个人视图"), QStringLiteral("同组")}));
    // An empty scope gives an empty list, not an unrestricted one.
    QCOMPARE(NewCustomerEntry(db, QStringLiteral("无查找范围")).lookupScopeNames(), QStringList());
}

// The class with Q_OBJECT is defined in a source file, so moc's output has to be included after
// it, at the end.
ORB_GUILESS_TEST(TestNewCustomerEntry)
} // namespace tst_newcustomer_entry
#include "tst_newcustomer_entry.moc"
