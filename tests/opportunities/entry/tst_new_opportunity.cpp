// The services of the new-opportunity dialogs and the detail dialog: the customer look-ups of the
// lookup scope, the contact list, the seller choice by the hand-over rules, the save and its
// rewrite, the raw-data mode in one transaction, and the detail save.

#include "opportunities/entry/NewOpportunity.h"
#include "opportunities/entry/OpportunityDetail.h"
#include "opportunities/entry/tst_entry_fixture.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/DbError.h"
#include "platform/db/TruthValue.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_new_opportunity {

using namespace orb;
using namespace orb::test;
using namespace orb::test::opportunities;

namespace {

// The one day the whole suite runs on: init() fixes the clock to it, inputFor() derives the set
// date and the call-back date from it, and the raw-data test compares the development date with
// it.
const QDate today(2025, 3, 14);
// Must equal the name customers::addRawData gives record 7: rawDataUnconverted compares the two
// directly, and rawDataConverted stores customers under this name so that the record finds them.
const QString rawName = QStringLiteral("杭州西湖茶叶有限公司");

// Keeps the order of the result, so a comparison with a list of IDs checks the sorting of a
// look-up as well as its membership.
QList<qint64> ids(const QList<FoundCustomer>& found)
{
    QList<qint64> out;
    for (const FoundCustomer& c : found)
        out << c.custID;
    return out;
}

// A complete input that is accepted as it stands, so each test changes just the field it is about
// and a refusal can be blamed on that field. Amount, rate and dates are text, as typed in a
// dialog. The raw-data tests pass 0 and an empty name, because there the customer comes from the
// record.
NewOpportunityInput inputFor(qint64 custID, const QString& name)
{
    NewOpportunityInput in;
    in.custID = custID;
    in.namefull = name;
    in.nameshort = name.left(4);
    in.city = QStringLiteral("北京");
    in.contactman = QStringLiteral("王建国");
    in.sellsum = QStringLiteral("5000");
    in.setdate = dateText(today);
    in.backdate = dateText(today.addDays(3));
    in.sellstep = QStringLiteral("01 新建待跟");
    in.sellman = QStringLiteral("张三");
    in.importance = QStringLiteral("*");
    in.sussrate = QStringLiteral("0.5");
    in.source = QStringLiteral("展会");
    in.description = QStringLiteral("年度采购");
    in.product = QStringLiteral("路由器");
    return in;
}

// Reads one column straight from the table, past the service under test, and trims it so that
// blanks around a stored text don't decide a comparison.
QString opportunityText(Database& db, const QString& column, qint64 id)
{
    return trimmedValue(value(db, QStringLiteral("opportunity"), column, QStringLiteral("optyID"), id));
}

QString customerText(Database& db, const QString& column, qint64 id)
{
    return trimmedValue(value(db, QStringLiteral("customer"), column, QStringLiteral("custID"), id));
}

} // namespace

class TestNewOpportunity : public QObject {
    Q_OBJECT

private:
    // Owned per test: init() builds it and cleanup() drops it, so IDs and row counts start from
    // the same company each time. Not valid outside that span.
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }
    // Builds a new service on each call, so two calls in a test share nothing but the database;
    // what the second one sees must have been stored by the first.
    NewOpportunityEntry entry(const QString& rep = QStringLiteral("张三"))
    {
        return NewOpportunityEntry(db(), session(rep));
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void lookupScope();
    void contactListHoldsTheKeyManOnce();
    void seller_data();
    void seller();
    void saveThenRewrite();
    void saveRefusals();
    void rawDataUnconverted_data();
    void rawDataUnconverted();
    void rawDataConverted();
    void rawDataRefusals_data();
    void rawDataRefusals();
    void refusedInsertLeavesTheRecord();
    void detailSave();
};

// Qt Test calls this before each test function and again before each data row, so the rows of
// seller() or rawDataUnconverted() never see each other's rules, history or records.
void TestNewOpportunity::init()
{
    // Fixed before the database is filled, so nothing set up or saved afterwards can pick up the
    // real date.
    Clock::setFixed(QDateTime(today, QTime(10, 0)));
    database_ = std::make_unique<TestDatabase>();
    addEntryCompany(db());
}

void TestNewOpportunity::cleanup()
{
    // The database goes first, while the clock is still fixed; the release then gives later tests
    // in the same process the real time back.
    database_.reset();
    Clock::release();
}

// 个人 finds the rep's own customers, 全部 all of them, any other scope counts as 个人; names
// and search texts are taken literally.
void TestNewOpportunity::lookupScope()
{
    // Occurs in all five customer names of the fixture, so the three results below differ by
    // lookup scope alone: 张三 gets his 1, 3 and 4, 李四 gets 1 to 5, 王五 gets 5.
    const QString part = QStringLiteral("公司");
    QCOMPARE(ids(entry().lookup().findByNamePart(part)), (QList<qint64>{huaxin, quoted, percent}));
    QCOMPARE(ids(entry(QStringLiteral("李四")).lookup().findByNamePart(part)),
             (QList<qint64>{huaxin, dongfang, quoted, percent, wangwu}));
    QCOMPARE(ids(entry(QStringLiteral("王五")).lookup().findByNamePart(part)),
             QList<qint64>{wangwu});
    QCOMPARE(entry(QStringLiteral("王五")).lookup().names(), QStringList{QStringLiteral("王五的机械公司")});

    // The quote must reach the database as data; pasted into the SQL text it would end the string
    // literal early.
    QCOMPARE(entry().lookup().byFullName(QStringLiteral("O'Neil贸易公司"))->custID, quoted);
    QCOMPARE(entry().lookup().byFullName(QStringLiteral("北京华信科技有限公司"))->city,
             QStringLiteral("北京"));
    // The name exists, but customer 2 is tracked by 李四, so the 个人 scope of 张三 must give an empty
    // result. The exact-name look-up is thus bound to the scope just like the search by part.
    QVERIFY(!entry().lookup().byFullName(QStringLiteral("上海东方贸易有限公司")));
    // As a LIKE wildcard the percent sign would match all five customers; taken literally it
    // matches customer 4 alone. 李四 asks because his scope hides none of them.
    QCOMPARE(ids(entry(QStringLiteral("李四")).lookup().findByNamePart(QStringLiteral("%"))),
             QList<qint64>{percent});
    QCOMPARE(ids(entry(QStringLiteral("李四")).lookup().findByNamePart(QStringLiteral("'"))),
             QList<qint64>{quoted});
    // The opening platform's customer, whoever tracks it.
    QCOMPARE(entry().customerById(dongfang)->namefull, QStringLiteral("上海东方贸易有限公司"));
}

void TestNewOpportunity::contactListHoldsTheKeyManOnce()
{
    // 王建国 is both the key man of customer 1 and its contact row 2. He is expected once and in
    // front, although 周小红 has the lower row number.
    QCOMPARE(entry().contactNames(huaxin),
             (QStringList{QStringLiteral("王建国"), QStringLiteral("周小红")}));
    // Customer 2 has no contact rows at all, so the list is its key man alone.
    QCOMPARE(entry().contactNames(dongfang), QStringList{QStringLiteral("李明")});
}

// Rules as "creator|region|seller"; history: the sellers of earlier opportunities, oldest first.
void TestNewOpportunity::seller_data()
{
    // Goes into users.new4 of 张三, the rep who asks in each row. With it on, the rules are chosen
    // by creator; a rule for the region can decide in either case.
    QTest::addColumn<bool>("new4");
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no rules: the rep") << true << QStringList{} << QStringList{} << "北京"
                                       << "张三";
    QTest::newRow("new4 off, a region rule wins")
        << false << QStringList{"全部|北京|A"} << QStringList{} << "北京" << "A";
    // The last opportunity went to A, so B is next in turn. The rule of 张三 for C stays out of the
    // turn while there are 全部 rows.
    QTest::newRow("全部 A, B, last A gives B")
        << true << QStringList{"全部|华东|A", "全部|华南|B", "张三|华北|C"} << QStringList{"A"}
        << "" << "B";
    // B is the end of the list, so the turn wraps round to A. The history holds both sellers, and
    // only the later one counts.
    QTest::newRow("全部 A, B, last B gives A")
        << true << QStringList{"全部|华东|A", "全部|华南|B"} << QStringList{"A", "B"} << ""
        << "A";
    // A seller may stand in the list twice. Stopping at the first A would give B; the expected A
    // fits a match on the third rule, whose successor wraps round to the first.
    QTest::newRow("全部 A, B, A, last A gives A")
        << true << QStringList{"全部|华东|A", "全部|华南|B", "全部|华西|A"} << QStringList{"A"}
        << "" << "A";
    QTest::newRow("the rep's own rows without 全部 rows")
        << true << QStringList{"张三|华北|C"} << QStringList{} << "" << "C";
    // B has a rule for exactly this region, yet the row with region 全部 disables it. With new4 off
    // there is no creator result either, so the rep himself remains.
    QTest::newRow("a 全部 region row switches region rules off")
        << false << QStringList{"李四|全部|A", "李四|北京|B"} << QStringList{} << "北京" << "张三";
    // 成都 has no rule of its own, so the 其他 row decides and gives C, not the A of 北京.
    QTest::newRow("an unknown region goes to 其他")
        << false << QStringList{"全部|北京|A", "全部|其他|C"} << QStringList{} << "成都" << "C";
    // Neither 成都 nor 其他 has a rule here, so the region step finds nothing and must not clear the A
    // that the creator step found.
    QTest::newRow("no region rule: the creator result stands")
        << true << QStringList{"全部|北京|A"} << QStringList{} << "成都" << "A";
}

void TestNewOpportunity::seller()
{
    QFETCH(bool, new4);
    QFETCH(QStringList, rules);
    QFETCH(QStringList, history);
    QFETCH(QString, region);
    QFETCH(QString, expected);
    // Has to be stored before entry() is called at the end, since the service reads the rep's
    // settings from the database or the session made from it.
    db().exec(QStringLiteral("UPDATE users SET new4 = ? WHERE xsdb = ?"),
              {new4 ? 1 : 0, QStringLiteral("张三")});
    // Rule IDs rise with the position in the list, which fixes the order of the turn: "全部|华东|A" as
    // the first entry becomes rule 1 with creator 全部, region 华东 and seller A.
    for (int i = 0; i < rules.size(); ++i) {
        const QStringList r = rules.at(i).split(QLatin1Char('|'));
        addOpportunityRule(db(), i + 1, r.at(0), r.at(1), r.at(2));
    }
    // IDs rise from 100, so the last name in the list is the most recent seller: {"A", "B"} gives
    // 100 to A and 101 to B. The rows belong to a customer that chooseSeller() is never told
    // about, so the turn runs over all opportunities.
    for (int i = 0; i < history.size(); ++i) {
        addRow(db(), QStringLiteral("opportunity"),
               {{QStringLiteral("optyID"), 100 + i}, {QStringLiteral("custID"), dongfang},
                {QStringLiteral("sellman"), history.at(i)}});
    }
    QCOMPARE(entry().chooseSeller(region), expected);
}

// The first 保存 inserts, the next ones rewrite the same opportunity; each takes the customer
// into opportunity tracking with the call-back date and drops its 客户跟踪 reminders.
void TestNewOpportunity::saveThenRewrite()
{
    // Two reminders of different kinds: the save must drop the first and keep the second, which
    // leaves the count of 1 checked below.
    addReminder(db(), 1, huaxin, 0, 0, QStringLiteral("客户跟踪"));
    addReminder(db(), 2, huaxin, 0, 0, QStringLiteral("订单跟踪"));
    NewOpportunityInput in = inputFor(huaxin, QStringLiteral("北京华信科技有限公司"));
    // An ID of 0 asks for an insert; the table is empty, so the new opportunity gets 1.
    const qint64 id = entry().save(in, 0);
    QCOMPARE(id, 1);
    // The input carries no calling, so 机械 can only come from the customer's row.
    QCOMPARE(opportunityText(db(), QStringLiteral("calling"), id), QStringLiteral("机械"));
    QCOMPARE(opportunityText(db(), QStringLiteral("state"), id), QStringLiteral("正进行"));
    QCOMPARE(opportunityText(db(), QStringLiteral("xsdb"), id), QStringLiteral("张三"));
    QCOMPARE(customerText(db(), QStringLiteral("followstate"), huaxin), QStringLiteral("商机跟踪"));
    QCOMPARE(count(db(), QStringLiteral("mywarn")), 1);

    // Puts a 客户跟踪 reminder back so that the rewrite has one to drop as well: two before it, one
    // after.
    addReminder(db(), 3, huaxin, 0, 0, QStringLiteral("客户跟踪"));
    in.sellsum = QStringLiteral("7500.5");
    in.contactman = QStringLiteral("周小红");
    in.backdate = dateText(today.addDays(10));
    // Passing the ID from the first save makes this a rewrite: the same ID comes back and the row
    // count stays at 1.
    QCOMPARE(entry().save(in, id), id);
    QCOMPARE(count(db(), QStringLiteral("opportunity")), 1);
    QCOMPARE(value(db(), QStringLiteral("opportunity"), QStringLiteral("sellsum"),
                   QStringLiteral("optyID"), id).toDouble(), 7500.5);
    QCOMPARE(opportunityText(db(), QStringLiteral("contactman"), id), QStringLiteral("周小红"));
    // The first save left 2025-03-17 on the customer; the rewrite must move it to 2025-03-24.
    QCOMPARE(toDate(value(db(), QStringLiteral("customer"), QStringLiteral("backdate"),
                          QStringLiteral("custID"), huaxin)),
             today.addDays(10));
    QCOMPARE(count(db(), QStringLiteral("mywarn")), 1);
}

void TestNewOpportunity::saveRefusals()
{
    // A name made of blanks counts as empty. The try block is used instead of the macro because
    // the message is compared too.
    NewOpportunityInput in = inputFor(huaxin, QStringLiteral("  "));
    try {
        entry().save(in, 0);
        QFAIL("an empty full name was saved");
    } catch (const UserRefusal& e) {
        QCOMPARE(e.message(), NewOpportunityEntry::emptyNameMessage());
    }
    in = inputFor(huaxin, QStringLiteral("北京华信科技有限公司"));
    in.sussrate = QStringLiteral("一半");
    QVERIFY_THROWS_EXCEPTION(UserRefusal, entry().save(in, 0));
    in = inputFor(huaxin, QStringLiteral("北京华信科技有限公司"));
    // Starts like a number but isn't one, so a parser that accepts a leading part would let it
    // through. It goes through createForCustomer(), which has to refuse as save() does.
    in.sellsum = QStringLiteral("1.2.3");
    QVERIFY_THROWS_EXCEPTION(UserRefusal, entry().createForCustomer(in));
    // Covers all three refusals at once: none may leave an opportunity or move the customer on to
    // 商机跟踪.
    QCOMPARE(count(db(), QStringLiteral("opportunity")), 0);
    QCOMPARE(customerText(db(), QStringLiteral("followstate"), huaxin), QStringLiteral("线索跟踪"));
}

void TestNewOpportunity::rawDataUnconverted_data()
{
    QTest::addColumn<QString>("developer");
    QTest::addColumn<QString>("expectedDeveloper");
    // A named developer keeps the record, even when another rep converts it; one from the pool
    // passes to the rep who does, here 张三.
    QTest::newRow("a rep's record") << "李四" << "李四";
    QTest::newRow("the shared pool") << "共享" << "张三";
}

// An unconverted record is marked converted and becomes a customer in opportunity tracking,
// which the opportunity belongs to.
void TestNewOpportunity::rawDataUnconverted()
{
    QFETCH(QString, developer);
    QFETCH(QString, expectedDeveloper);
    customers::addRawData(db(), 7, developer);
    const qint64 customersBefore = count(db(), QStringLiteral("customer"));

    const RawDataCustomer block = *entry().rawDataCustomer(7);
    QCOMPARE(block.namefull, rawName);
    QCOMPARE(block.keyman, QStringLiteral("陈静"));

    // No customer and no name: both must be filled in from the record, which the checks on the
    // opportunity's name and custID confirm.
    NewOpportunityInput in = inputFor(0, QString());
    in.contactman = block.keyman;
    const qint64 id = entry().createFromRawData(7, in);

    auto material = [&](const char* column) {
        return trimmedValue(value(db(), QStringLiteral("material"), QLatin1String(column),
                                  QStringLiteral("matlID"), 7));
    };
    QCOMPARE(material("tocust"), QStringLiteral("已生成"));
    QCOMPARE(material("devpstate"), QStringLiteral("已联系"));
    QCOMPARE(material("devpresult"), QStringLiteral("获得线索"));
    QCOMPARE(material("devpman"), expectedDeveloper);
    QCOMPARE(toDate(value(db(), QStringLiteral("material"), QStringLiteral("devpdate"),
                          QStringLiteral("matlID"), 7)),
             today);

    QCOMPARE(count(db(), QStringLiteral("customer")), customersBefore + 1);
    // createFromRawData() returns the opportunity's ID, so the new customer is reached through its
    // row.
    const qint64 custID =
        value(db(), QStringLiteral("opportunity"), QStringLiteral("custID"), QStringLiteral("optyID"), id)
            .toLongLong();
    QCOMPARE(customerText(db(), QStringLiteral("namefull"), custID), rawName);
    // The short name is the whole name here, not the four-character cut that inputFor() makes.
    QCOMPARE(customerText(db(), QStringLiteral("nameshort"), custID), rawName);
    QCOMPARE(customerText(db(), QStringLiteral("followstate"), custID), QStringLiteral("商机跟踪"));
    // The tracking rep and the developer are separate: 张三 tracks the customer in both data rows,
    // while the developer follows the record and may be 李四.
    QCOMPARE(customerText(db(), QStringLiteral("nowman"), custID), QStringLiteral("张三"));
    QCOMPARE(customerText(db(), QStringLiteral("devpman"), custID), expectedDeveloper);
    QCOMPARE(customerText(db(), QStringLiteral("address"), custID), QStringLiteral("杭州市西湖区龙井路1号"));
    QCOMPARE(customerText(db(), QStringLiteral("step"), custID), QStringLiteral("潜在"));
    QCOMPARE(customerText(db(), QStringLiteral("relation"), custID), QStringLiteral("潜在客户"));
    QCOMPARE(customerText(db(), QStringLiteral("clue12"), custID), QStringLiteral("线索十二"));
    // This mode sets no call-back date on the customer.
    QVERIFY(value(db(), QStringLiteral("customer"), QStringLiteral("backdate"),
                  QStringLiteral("custID"), custID).isNull());
    QCOMPARE(opportunityText(db(), QStringLiteral("namefull"), id), rawName);
    QCOMPARE(opportunityText(db(), QStringLiteral("contactman"), id), QStringLiteral("陈静"));
}

// A converted record: the customers of its name go to opportunity tracking and lose their
// 客户跟踪 reminders; the opportunity belongs to the first of them; no customer is added.
void TestNewOpportunity::rawDataConverted()
{
    customers::addRawData(db(), 7, QStringLiteral("李四"));
    db().exec(QStringLiteral("UPDATE material SET tocust = ? WHERE matlID = 7"),
              {QStringLiteral("已生成")});
    // Two customers share the record's name and neither is tracked by 张三, so the match must go by
    // name and ignore his 个人 scope.
    addEntryCustomer(db(), 20, rawName, QStringLiteral("李四"), QStringLiteral("杭州"),
                     QStringLiteral("陈静"));
    addEntryCustomer(db(), 21, rawName, QStringLiteral("王五"), QStringLiteral("杭州"),
                     QStringLiteral("陈静"));
    addRow(db(), QStringLiteral("mywarn"),
           {{QStringLiteral("id"), 1}, {QStringLiteral("custID"), 20},
            {QStringLiteral("namefull"), rawName}, {QStringLiteral("tstext"), QStringLiteral("客户跟踪")}});
    addRow(db(), QStringLiteral("mywarn"),
           {{QStringLiteral("id"), 2}, {QStringLiteral("custID"), 20},
            {QStringLiteral("namefull"), rawName}, {QStringLiteral("tstext"), QStringLiteral("商机跟踪")}});
    const int customersBefore = count(db(), QStringLiteral("customer"));

    const qint64 id = entry().createFromRawData(7, inputFor(0, QString()));
    QCOMPARE(count(db(), QStringLiteral("customer")), customersBefore);
    // Of the two matches, 20 and 21, the opportunity takes the lower ID, though both move to 商机跟踪.
    QCOMPARE(value(db(), QStringLiteral("opportunity"), QStringLiteral("custID"),
                   QStringLiteral("optyID"), id).toLongLong(), 20);
    QCOMPARE(customerText(db(), QStringLiteral("followstate"), 20), QStringLiteral("商机跟踪"));
    QCOMPARE(customerText(db(), QStringLiteral("followstate"), 21), QStringLiteral("商机跟踪"));
    // Of the two reminders only the 商机跟踪 one is left.
    QCOMPARE(count(db(), QStringLiteral("mywarn")), 1);
}

void TestNewOpportunity::rawDataRefusals_data()
{
    QTest::addColumn<QString>("tocust");
    // The fixture holds no customer of the record's name, so the search for a converted record
    // comes up empty.
    QTest::newRow("converted, its customer gone") << "已生成";
    QTest::newRow("marked neither way") << "";
}

void TestNewOpportunity::rawDataRefusals()
{
    QFETCH(QString, tocust);
    customers::addRawData(db(), 7, QStringLiteral("共享"));
    db().exec(QStringLiteral("UPDATE material SET tocust = ? WHERE matlID = 7"), {tocust});
    const int customersBefore = count(db(), QStringLiteral("customer"));
    try {
        entry().createFromRawData(7, inputFor(0, QString()));
        QFAIL("the record was taken");
    } catch (const UserRefusal& e) {
        QCOMPARE(e.message(), NewOpportunityEntry::rawDataCustomerMissing());
    }
    QCOMPARE(count(db(), QStringLiteral("customer")), customersBefore);
    QCOMPARE(count(db(), QStringLiteral("opportunity")), 0);
    // The record started in the pool; a refusal must not leave 张三 entered as its developer.
    QCOMPARE(trimmedValue(value(db(), QStringLiteral("material"), QStringLiteral("devpman"),
                                QStringLiteral("matlID"), 7)),
             QStringLiteral("共享"));
}

// The marking, the customer and the opportunity are one transaction: a refused opportunity
// leaves the record unconverted and no customer; a wrong amount is refused before anything.
void TestNewOpportunity::refusedInsertLeavesTheRecord()
{
    customers::addRawData(db(), 7, QStringLiteral("共享"));
    const int customersBefore = count(db(), QStringLiteral("customer"));
    NewOpportunityInput in = inputFor(0, QString());
    // Tried before inserts are blocked, so the refusal can only come from the amount itself.
    in.sellsum = QStringLiteral("abc");
    QVERIFY_THROWS_EXCEPTION(UserRefusal, entry().createFromRawData(7, in));

    // Makes the insert of the opportunity fail, so a marking or a customer written before it has
    // to be rolled back. The error is a DbError, not a UserRefusal, as the input itself is valid.
    refuseWrites(db(), QStringLiteral("opportunity"), QStringLiteral("INSERT"));
    QVERIFY_THROWS_EXCEPTION(DbError, entry().createFromRawData(7, inputFor(0, QString())));
    QCOMPARE(trimmedValue(value(db(), QStringLiteral("material"), QStringLiteral("tocust"),
                                QStringLiteral("matlID"), 7)),
             QStringLiteral("未生成"));
    QCOMPARE(count(db(), QStringLiteral("customer")), customersBefore);
    QCOMPARE(count(db(), QStringLiteral("opportunity")), 0);
}

// The detail save: the lines' sum replaces a typed amount, an empty amount without lines stays
// empty, contactman and the customer are left alone.
void TestNewOpportunity::detailSave()
{
    addRow(db(), QStringLiteral("opportunity"),
           {{QStringLiteral("optyID"), 1}, {QStringLiteral("custID"), huaxin},
            {QStringLiteral("contactman"), QStringLiteral("王建国")},
            {QStringLiteral("sellsum"), 100.0}, {QStringLiteral("state"), QStringLiteral("正进行")}});
    addRow(db(), QStringLiteral("opportunity"),
           {{QStringLiteral("optyID"), 2}, {QStringLiteral("custID"), huaxin},
            {QStringLiteral("sellsum"), 100.0}, {QStringLiteral("state"), QStringLiteral("正进行")}});
    // Both lines belong to opportunity 1, giving 250.5 + 100 = 350.5; opportunity 2 stays without
    // lines for the empty-amount case.
    addLine(db(), LineTable::Opportunity, 1, 1, QStringLiteral("路由器"), 250.5);
    addLine(db(), LineTable::Opportunity, 2, 1, QStringLiteral("交换机"), 100);

    const QVariantMap stored = saveOpportunityDetail(
        db(), session(), 1,
        {{QStringLiteral("sellsum"), QStringLiteral("999")},
         {QStringLiteral("contactman"), QStringLiteral("别人")},
         {QStringLiteral("state"), QStringLiteral("已结束")}});
    // The returned map must show the stored sum, not the typed 999, so a caller can display it
    // without reading the row again.
    QCOMPARE(stored.value(QStringLiteral("sellsum")).toDouble(), 350.5);
    QCOMPARE(value(db(), QStringLiteral("opportunity"), QStringLiteral("sellsum"),
                   QStringLiteral("optyID"), 1).toDouble(), 350.5);
    QCOMPARE(opportunityText(db(), QStringLiteral("contactman"), 1), QStringLiteral("王建国"));
    QCOMPARE(opportunityText(db(), QStringLiteral("state"), 1), QStringLiteral("已结束"));
    // Unlike NewOpportunityEntry::save(), this path leaves the customer's tracking state as it
    // was.
    QCOMPARE(customerText(db(), QStringLiteral("followstate"), huaxin), QStringLiteral("线索跟踪"));

    saveOpportunityDetail(db(), session(), 2, {{QStringLiteral("sellsum"), QString()}});
    QVERIFY(value(db(), QStringLiteral("opportunity"), QStringLiteral("sellsum"),
                  QStringLiteral("optyID"), 2).isNull());
    // Opportunity 9 doesn't exist. An UPDATE that matches no row is no error in SQL, so the
    // service has to notice it and refuse.
    QVERIFY_THROWS_EXCEPTION(UserRefusal,
                             saveOpportunityDetail(db(), session(), 9, {{QStringLiteral("state"), QStringLiteral("正进行")}}));
}

ORB_GUILESS_TEST(TestNewOpportunity)
} // namespace tst_new_opportunity
#include "tst_new_opportunity.moc"
