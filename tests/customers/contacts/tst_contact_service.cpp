// The contact-record rules on a small company: the last-contact rule after every kind of write,
// for the customer and for an opportunity; what an insert stores; the refusals; a failure after
// the insert; the entry rules; and the customer look-ups by scope.

#include "customers/contacts/ContactRules.h"
#include "customers/contacts/ContactService.h"
#include "customers/records/CustomerLookup.h"
#include "customers/contacts/tst_contacts_fixture.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_contact_service {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

namespace {

// The seconds are there to be dropped: the stored time is expected as "9:05".
const QDateTime now(today(), QTime(9, 5, 30));

// A record of the fixture: its day (from today) and whether it belongs to the opportunity.
struct Stored {
    // Days from today: -5 is five days ago, 3 is three days ahead.
    int offset;
    bool forOpportunity;
};
using StoredList = QList<Stored>;

// The write under test. "First" in the names means the first entry of the row's stored list.
enum class Write { Insert, InsertForOpportunity, CorrectFirstToTenDaysAgo, DeleteFirst };

// What a date column should hold: a day from today, empty, or the fixture's untouched -100.
constexpr int empty = 9999;
constexpr int untouched = -100;

// Turns a table entry into the date to compare with. The marker 9999 becomes a null QDate, meaning
// that the column is expected to be empty; any other number is a day counted from today.
QDate expected(int offset)
{
    return offset == empty ? QDate() : day(offset);
}

} // namespace


// Works on ContactService, the entry rules and CustomerLookup directly, without a window. A test
// that needs data builds its own database, so ids and counts start from the fixture each time.
class TestContactService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lastContactRule_data();
    void lastContactRule();
    void insertStoresTheRecord();
    void refusalsWriteNothing();
    void failureAfterTheInsertUndoesIt();
    void readsARecordBack();
    void entryRules_data();
    void entryRules();
    void lookupByScope();
};

// The rule behind all the rows: after a write, a customer's date is the latest day among its
// records, and an opportunity's date is the latest among the records that belong to it. Both are
// worked out again from what is stored, so they can also move back.
void TestContactService::lastContactRule_data()
{
    QTest::addColumn<StoredList>("stored"); // the first is the one corrected or deleted
    QTest::addColumn<Write>("write");
    QTest::addColumn<int>("customerDay");    // the customer's lastdate afterwards
    QTest::addColumn<int>("opportunityDay"); // the opportunity's lastdate afterwards

    // The new record carries no opportunity, so the customer moves from day -5 to today while the
    // opportunity keeps its old date.
    QTest::newRow("insert") << StoredList{{-5, false}} << Write::Insert << 0 << untouched;
    QTest::newRow("insert for the opportunity")
        << StoredList{{-5, true}, {-2, false}} << Write::InsertForOpportunity << 0 << 0;
    // The opportunity's newest record is not the customer's: an own record lies later.
    QTest::newRow("insert for the opportunity, own record later")
        << StoredList{{3, false}, {-4, true}} << Write::InsertForOpportunity << 3 << 0;
    // The record of day -1 moves to -10, which leaves -10 and -3. The customer's date therefore
    // goes back to -3.
    QTest::newRow("correct the newest to an earlier day")
        << StoredList{{-1, false}, {-3, false}} << Write::CorrectFirstToTenDaysAgo << -3
        << untouched;
    // After the correction the customer has days -10, -3 and -2, so its date is -2. The
    // opportunity owns only -10 and -3, so its date is -3.
    QTest::newRow("correct the opportunity's newest")
        << StoredList{{-1, true}, {-3, true}, {-2, false}} << Write::CorrectFirstToTenDaysAgo << -2
        << -3;
    QTest::newRow("delete the newest")
        << StoredList{{-1, false}, {-3, false}} << Write::DeleteFirst << -3 << untouched;
    // The deleted record counted for both sides, so both fall back to the remaining record of day
    // -3.
    QTest::newRow("delete the opportunity's newest")
        << StoredList{{-1, true}, {-3, true}} << Write::DeleteFirst << -3 << -3;
    // With no record left there is no latest day. Both dates must become empty instead of keeping
    // the day of the deleted record.
    QTest::newRow("delete the only record")
        << StoredList{{-2, true}} << Write::DeleteFirst << empty << empty;
}

void TestContactService::lastContactRule()
{
    QFETCH(StoredList, stored);
    QFETCH(Write, write);
    QFETCH(int, customerDay);
    QFETCH(int, opportunityDay);
    TestDatabase database;
    Database& db = database.db();
    addCompany(db);
    // Keeps the ids in the order of the list, so that ids.first() is the record the table means by
    // "first".
    QList<qint64> ids;
    for (const Stored& s : stored)
        ids << addContact(db, zhangCustomer, day(s.offset),
                          s.forOpportunity ? QVariant(opportunity) : QVariant());
    // Another customer's later record counts for that customer only.
    addContact(db, liCustomer, day(5));

    ContactService contacts(db, QStringLiteral("张三"));
    switch (write) {
    case Write::Insert:
        contacts.insert(recordFor(zhangCustomer), now);
        break;
    case Write::InsertForOpportunity:
        contacts.insert(recordFor(zhangCustomer, opportunity), now);
        break;
    case Write::CorrectFirstToTenDaysAgo: {
        ContactCorrection c;
        // The correction takes its date as text, the way a user types it, so the day has to be
        // formatted first.
        c.contactdate = dateText(day(-10));
        contacts.correct(ids.first(), c);
        break;
    }
    case Write::DeleteFirst:
        contacts.remove(ids.first());
        break;
    }
    QCOMPARE(customerLastdate(db, zhangCustomer), expected(customerDay));
    QCOMPARE(opportunityLastdate(db, opportunity), expected(opportunityDay));
    // 李四's customer has a record on day 5, but the fixture's helper wrote it without touching the
    // date. Still finding day -100 proves that the service updated no customer other than the one
    // written to.
    QCOMPARE(customerLastdate(db, liCustomer), day(untouched));
    // Whatever the write was, the service must have ended its transaction before returning.
    QVERIFY(!db.inTransaction());
}

void TestContactService::insertStoresTheRecord()
{
    TestDatabase database;
    Database& db = database.db();
    addCompany(db);
    addContact(db, liCustomer, day(-1)); // id 1
    // Leaves a gap in the ids, 1 and then 40. The next id must be 41, one above the highest, and
    // not 3 from counting the rows.
    addRow(db, QStringLiteral("contact"), {{QStringLiteral("contactID"), 40},
                                           {QStringLiteral("custID"), liCustomer}});

    // The rep's name is padded as well; the record is expected to hold it without the blanks.
    ContactService contacts(db, QStringLiteral(" 张三 "));
    NewContactRecord r;
    r.custID = zhangCustomer;
    r.optyID = 0; // the stand-alone window's "no opportunity"
    r.nameshort = QStringLiteral(" 华信科技 ");
    // Tabs and line ends count as blanks too, and are cut from the ends of a text.
    r.contactman = QStringLiteral("王建国\t");
    r.saywords = QStringLiteral("  约好下周演示。\n");
    r.result = QStringLiteral("有意向,待回访 ");
    r.calltime = QStringLiteral(" 2.5");
    const qint64 id = contacts.insert(r, now);
    QCOMPARE(id, 41);
    orb::QueryRows row = db.query(QStringLiteral(
        "SELECT custID, optyID, nameshort, contactman, contactdate, add1, saywords, result, "
        "calltime, xsdb, sales FROM contact WHERE contactID = 41"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toLongLong(), zhangCustomer);
    // The 0 is stored as NULL, so no record points to an opportunity that does not exist.
    QVERIFY(row.value(1).isNull());
    QCOMPARE(row.value(2).toString(), QStringLiteral("华信科技"));
    QCOMPARE(row.value(3).toString(), QStringLiteral("王建国"));
    QCOMPARE(toDate(row.value(4)), today());
    QCOMPARE(row.value(5).toString(), QStringLiteral("9:05"));
    QCOMPARE(row.value(6).toString(), QStringLiteral("约好下周演示。"));
    QCOMPARE(row.value(7).toString(), QStringLiteral("有意向,待回访"));
    QCOMPARE(row.value(8).toString(), QStringLiteral("2.5"));
    QCOMPARE(row.value(9).toString(), QStringLiteral("张三"));
    // The rep is written to two columns, xsdb and sales, and both must hold the same trimmed name.
    QCOMPARE(row.value(10).toString(), QStringLiteral("张三"));

    // For an opportunity the id is stored.
    const qint64 second = contacts.insert(recordFor(zhangCustomer, opportunity), now);
    QCOMPARE(value(db, QStringLiteral("contact"), QStringLiteral("optyID"),
                   QStringLiteral("contactID"), second)
                 .toLongLong(),
             opportunity);
}

void TestContactService::refusalsWriteNothing()
{
    TestDatabase database;
    Database& db = database.db();
    addCompany(db);
    const qint64 stored = addContact(db, zhangCustomer, day(-2), {}, QStringLiteral("原内容"));
    ContactService contacts(db, QStringLiteral("张三"));

    // Runs an action and returns the text of its refusal, or an empty text if nothing was refused.
    // Any other exception is not caught and fails the test.
    auto refusal = [](const std::function<void()>& act) {
        try {
            act();
        } catch (const ContactRefused& e) {
            return e.message();
        }
        return QString();
    };
    QCOMPARE(refusal([] { ContactService::checkCustomerNamed(QStringLiteral("  ")); }),
             QStringLiteral("<客户>不能空。"));
    // This check looks only for a blank name. A name that belongs to no customer passes here and
    // is refused later, when insert() finds no valid customer id.
    QCOMPARE(refusal([] { ContactService::checkCustomerNamed(QStringLiteral("某公司")); }),
             QString());
    // No customer id, "0", and an id that names nobody.
    for (const qint64 custID : {qint64(0), qint64(-1), qint64(999)})
        QCOMPARE(refusal([&] { contacts.insert(recordFor(custID), now); }),
                 QStringLiteral("请选择已有的客户。"));
    QCOMPARE(count(db, QStringLiteral("contact")), 1);

    // An empty text, a month 13, a word, and a day-first date: all four are refused with the same
    // message.
    for (const char* typed : {"", "2024-13-45", "明天", "15/05/2024"}) {
        ContactCorrection c;
        c.contactdate = QString::fromUtf8(typed);
        // The content is changed along with the bad date, so a correction that wrote part of its
        // fields before refusing would be noticed.
        c.saywords = QStringLiteral("新内容");
        QCOMPARE(refusal([&] { contacts.correct(stored, c); }),
                 QStringLiteral("联系日期不是有效的日期。"));
    }
    QCOMPARE(contacts.record(stored)->saywords, QStringLiteral("原内容"));
    // The stored record lies on day -2, yet the date is still the fixture's -100, so a refused
    // write does not recalculate it either.
    QCOMPARE(customerLastdate(db, zhangCustomer), day(-100));
}

// Makes the save fail at its end, when the new record is already inserted, and checks that nothing
// of the save remains.
void TestContactService::failureAfterTheInsertUndoesIt()
{
    TestDatabase database;
    Database& db = database.db();
    addCompany(db);
    addContact(db, zhangCustomer, day(-3));
    // The opportunity's update, the last step of the save, fails.
    db.exec(QStringLiteral("DROP TABLE opportunity"));
    ContactService contacts(db, QStringLiteral("张三"));
    // The database error must reach the caller after the rollback and not be turned into a
    // refusal.
    QVERIFY_THROWS_EXCEPTION(DbError, contacts.insert(recordFor(zhangCustomer, opportunity), now));
    QCOMPARE(count(db, QStringLiteral("contact")), 1);
    // Neither today from the undone record nor day -3 from the stored one: the customer's update
    // was rolled back with the insert.
    QCOMPARE(customerLastdate(db, zhangCustomer), day(-100));
    QVERIFY(!db.inTransaction());
    // Asks about the open transaction in a second way, besides the flag the Database object keeps.
    QVERIFY(!TestDatabase::serverSeesOpenTransaction(db));
}

void TestContactService::readsARecordBack()
{
    TestDatabase database;
    Database& db = database.db();
    addCompany(db);
    // Written directly to the table, because the service would trim the name and store NULL for
    // the 0. Reading has to cope with rows that hold such values.
    const qint64 id = addRow(db, QStringLiteral("contact"),
                             {{QStringLiteral("custID"), zhangCustomer},
                              {QStringLiteral("optyID"), 0},
                              {QStringLiteral("contactman"), QStringLiteral(" 王建国 ")},
                              {QStringLiteral("contactdate"), day(-4)},
                              {QStringLiteral("add1"), QStringLiteral("14:30")},
                              {QStringLiteral("xsdb"), QStringLiteral("李四")}});
    ContactService contacts(db, QStringLiteral("张三"));
    const std::optional<ContactRecord> r = contacts.record(id);
    QVERIFY(r);
    QCOMPARE(r->custID, zhangCustomer);
    QVERIFY(!r->optyID); // 0 is no opportunity
    QCOMPARE(r->contactman, QStringLiteral("王建国"));
    QCOMPARE(r->contactdate, day(-4));
    QCOMPARE(r->time, QStringLiteral("14:30"));
    QCOMPARE(r->xsdb, QStringLiteral("李四"));
    // An id without a row gives an empty optional and no exception.
    QVERIFY(!contacts.record(id + 1));

    // A correction by another rep keeps the recording rep.
    ContactCorrection c;
    c.contactman = QStringLiteral("刘经理");
    // The blanks around the date are accepted and cut before it is read.
    c.contactdate = QStringLiteral(" 2024-05-10 ");
    c.time = QStringLiteral("8:15");
    contacts.correct(id, c);
    QCOMPARE(contacts.record(id)->contactdate, QDate(2024, 5, 10));
    QCOMPARE(contacts.record(id)->xsdb, QStringLiteral("李四"));
    // This is the customer's only record, so the customer's date follows the correction exactly.
    QCOMPARE(customerLastdate(db, zhangCustomer), QDate(2024, 5, 10));
}

// The appending rule: the choice is trimmed, a blank choice changes nothing, and the comma is
// placed only between two entries, so an empty field gets no leading comma.
void TestContactService::entryRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("appended");
    QTest::newRow("empty choice") << "有意向" << "  " << "有意向";
    QTest::newRow("empty field") << "" << " 有意向 " << "有意向";
    QTest::newRow("twice the same") << "有意向" << "有意向" << "有意向,有意向";
    QTest::newRow("another") << "有意向" << "寄资料" << "有意向,寄资料";
    QTest::newRow("nothing at all") << "" << "" << "";
}

void TestContactService::entryRules()
{
    QFETCH(QString, field);
    QFETCH(QString, choice);
    // Compares with the column "appended" of the current row; the fixed checks below do not use
    // the row and simply run again each time.
    QTEST(appendResult(field, choice), "appended");

    // "<<" twice with the same choice stands twice.
    QCOMPARE(appendResult(appendResult(QString(), QStringLiteral("A")), QStringLiteral("A")),
             QStringLiteral("A,A"));
    // A phrase replaces the content unless it is blank.
    QCOMPARE(contentAfterPhrase(QStringLiteral("旧内容"), QStringLiteral("客户要求报价。")),
             QStringLiteral("客户要求报价。"));
    QCOMPARE(contentAfterPhrase(QStringLiteral("旧内容"), QStringLiteral("  ")),
             QStringLiteral("旧内容"));
    // The items at index 13 and 14 mark where the steps change: "7.0" is followed by "8.0" and not
    // by "7.5". The last item is written "15", without a decimal.
    QCOMPARE(callLengthItems().size(), 22);
    QCOMPARE(callLengthItems().first(), QStringLiteral("0.5"));
    QCOMPARE(callLengthItems().at(13), QStringLiteral("7.0"));
    QCOMPARE(callLengthItems().at(14), QStringLiteral("8.0"));
    QCOMPARE(callLengthItems().last(), QStringLiteral("15"));
}

void TestContactService::lookupByScope()
{
    TestDatabase database;
    Database& db = database.db();
    addCompany(db, QStringLiteral("个人"));
    addCompanyCustomer(db, 6, "北京100%_电子有限公司", "百分电子", "张三", "周静", "010-1");
    // Same full name as customer 1, but belonging to 李四. It shows whether a look-up by name
    // respects the scope and which of two equal names wins.
    addCompanyCustomer(db, 7, "北京华信科技有限公司", "华信二部", "李四", "吴刚", "010-2");

    // 个人: 张三's own customers only.
    CustomerLookup own(db, QStringLiteral("张三"));
    QCOMPARE(own.scope(), LookupScope::Own);
    auto ids = [](const QList<FoundCustomer>& found) {
        QList<qint64> out;
        for (const FoundCustomer& c : found)
            out << c.custID;
        return out;
    };
    // Customer 7 also contains the search text but is 李四's, so it must be missing here.
    QCOMPARE(ids(own.findByNamePart(QStringLiteral("有限公司"))), (QList<qint64>{1, 6}));
    QCOMPARE(ids(own.findByNamePart(QStringLiteral("东方"))), QList<qint64>{});
    // % and _ are letters of the name, not patterns.
    QCOMPARE(ids(own.findByNamePart(QStringLiteral("%_"))), QList<qint64>{6});
    // As a pattern, a lone underscore would match any character and return customer 1 as well.
    QCOMPARE(ids(own.findByNamePart(QStringLiteral("_"))), QList<qint64>{6});
    QCOMPARE(own.byFullName(QStringLiteral(" 北京华信科技有限公司 "))->custID, zhangCustomer);
    const FoundCustomer found = *own.byFullName(QStringLiteral("北京华信科技有限公司"));
    QCOMPARE(found.nameshort, QStringLiteral("华信科技"));
    QCOMPARE(found.keyman, QStringLiteral("王建国"));
    QCOMPARE(found.mobile, QStringLiteral("13900000001"));
    QVERIFY(!own.byFullName(QStringLiteral("上海东方贸易有限公司")));
    // A full name must match as a whole; the beginning of a name is enough only for
    // findByNamePart().
    QVERIFY(!own.byFullName(QStringLiteral("北京华信")));
    QCOMPARE(own.names(),
             (QStringList{QStringLiteral("北京100%_电子有限公司"), QStringLiteral("北京华信科技有限公司")}));

    // 全部: everybody's, the first of two equal names by id.
    CustomerLookup all(db, QStringLiteral("李四"));
    QCOMPARE(all.scope(), LookupScope::All);
    QCOMPARE(ids(all.findByNamePart(QStringLiteral("北京"))), (QList<qint64>{1, 6, 7}));
    QCOMPARE(all.byFullName(QStringLiteral("上海东方贸易有限公司"))->custID, liCustomer);
    // Seven customers but six names, because customers 1 and 7 share one.
    QCOMPARE(all.names().size(), 6);
    // Each distinct full name once, as the database's DISTINCT gives them, in its name order:
    // equal names once, a missing name apart from an empty one, names apart by their spaces
    // apart (and then trimmed).
    for (const auto& [id, name] : {std::pair{20, QVariant(QMetaType(QMetaType::QString))},
                                   std::pair{21, QVariant(QStringLiteral(""))},
                                   std::pair{22, QVariant(QStringLiteral(""))},
                                   std::pair{23, QVariant(QMetaType(QMetaType::QString))},
                                   std::pair{24, QVariant(QStringLiteral(" 北京华信科技有限公司"))},
                                   std::pair{25, QVariant(QStringLiteral("北京华信科技有限公司"))}})
        db.exec(QStringLiteral("INSERT INTO customer (custID, namefull, nowman) VALUES (?, ?, ?)"),
                {id, name, QStringLiteral("李四")});
    // The expected list comes from the database itself, so the test does not depend on how the
    // server sorts Chinese text. Trimming happens after DISTINCT, as it must in names().
    QStringList distinct;
    orb::QueryRows rows = db.query(QStringLiteral("SELECT DISTINCT namefull FROM customer ORDER BY namefull"));
    while (rows.next())
        distinct << rows.value(0).toString().trimmed();
    // The six added rows bring three new names to the earlier six: the missing one, the empty one
    // and the one with a leading space. After trimming, two entries read the same and two are
    // empty, and all stay in the list.
    QCOMPARE(distinct.size(), 9);
    QCOMPARE(all.names(), distinct);

    // Any other scope finds nobody.
    db.exec(QStringLiteral("UPDATE users SET add1 = ? WHERE xsdb = ?"),
            {QStringLiteral("部门"), QStringLiteral("李四")});
    // The same lookup object sees the changed right at once, so the scope is read from the
    // database when asked and not kept from construction.
    QCOMPARE(all.scope(), LookupScope::None);
    QVERIFY(all.findByNamePart(QStringLiteral("北京")).isEmpty());
    QVERIFY(!all.byFullName(QStringLiteral("上海东方贸易有限公司")));
    QVERIFY(all.names().isEmpty());
}

ORB_GUILESS_TEST(TestContactService)
} // namespace tst_contact_service
#include "tst_contact_service.moc"
