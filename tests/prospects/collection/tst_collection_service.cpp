// What the collection platform asks of the database: the save and its name refusals, the four
// fuzzy look-ups, the rep's source addresses, the proposal by collector over saves, and two reps
// saving one name at once.

#include "core/rawdata/RawDataService.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "prospects/collection/RawDataCollection.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

#include <barrier>
#include <thread>

namespace tst_collection_service {

using namespace orb;
using namespace orb::test;

namespace {

// A fixed day is handed to save and to todaysCollection, so the expected collection date does not
// depend on the machine's clock.
const QDate today(2025, 6, 9);
// The reps are known to the tables by full name, not by login name: init adds the login "zhang"
// with this name, and collectman, xsdb and devpman are compared with it.
const QString zhang = QStringLiteral("张三");
const QString li = QStringLiteral("李四");
// init adds no user for this name; it serves as the owner of another rep's shared source in the
// source address test.
const QString wang = QStringLiteral("王五");

// A table name cannot be a bound value, so it goes into the statement text itself.
qint64 rowCount(Database& db, const QString& table)
{
    // `table` is a fixed name of the test.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
}

// Runs a look-up the way its caller would, statement and bound values together, and collects one
// id column. The ids keep the order in which the query returned them, so a comparison with a list
// checks the order as well as the rows.
QList<qint64> found(Database& db, const BoundSql& set, const char* key)
{
    orb::QueryRows rows = db.query(set.sql, set.params);
    QList<qint64> out;
    while (rows.next())
        out.append(rows.value(QLatin1String(key)).toLongLong());
    return out;
}

// The full name is the one value set here, and a save with nothing else filled in is expected to
// land. Tests that need a developer set devpman on the result.
RawDataEntry entry(const QString& name)
{
    RawDataEntry e;
    e.namefull = name;
    return e;
}

} // namespace

// QtTest calls init and cleanup around each test function and around each data row, so every case
// starts from the same seeded database. The tests rely on that for ids: one material row, number
// 1, is seeded, so the first save of a case gets 2.
class TestCollectionService : public QObject {
    Q_OBJECT

private:
    // Created in init and dropped in cleanup, so db() may be used only between the two.
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }

    // Writes the row straight into the table, past save and its name refusals, with an id the test
    // chooses. The owner columns name the second rep, while the saves under test are mostly the
    // first rep's, so a name refusal or a match also shows that another rep's row counts.
    void addMaterial(qint64 id, const QString& name, const QString& tel = {},
                     const QString& website = {}, const QString& email = {})
    {
        addRow(db(), QStringLiteral("material"),
               {{QStringLiteral("matlID"), id}, {QStringLiteral("namefull"), name},
                {QStringLiteral("tel"), tel}, {QStringLiteral("website"), website},
                {QStringLiteral("email"), email}, {QStringLiteral("xsdb"), li},
                {QStringLiteral("collectman"), li}, {QStringLiteral("devpman"), li}});
    }
    // Customers are numbered apart from raw data, so id 1 can stand in both tables; the tests
    // therefore read matlID and custID from separate look-ups. The short name is cut from the full
    // one: its first two characters, 宁波 for the seeded customer.
    void addCustomer(qint64 id, const QString& name, const QString& tel = {},
                     const QString& website = {}, const QString& email = {})
    {
        addRow(db(), QStringLiteral("customer"),
               {{QStringLiteral("custID"), id}, {QStringLiteral("namefull"), name},
                {QStringLiteral("nameshort"), name.left(2)}, {QStringLiteral("tel"), tel},
                {QStringLiteral("website"), website}, {QStringLiteral("email"), email},
                {QStringLiteral("xsdb"), li}, {QStringLiteral("nowman"), li}});
    }

private Q_SLOTS:
    void init();
    void cleanup() { database_.reset(); }
    void saveRefusals_data();
    void saveRefusals();
    void savedRowHoldsTheCreationValues_data();
    void savedRowHoldsTheCreationValues();
    void containedNamePassesAndIsFound();
    void checks_data();
    void checks();
    void sourceAddressAmongTheRepsSources();
    void proposalRotatesOverSaves();
    void twoRepsSaveOneNameAtOnce();
};

void TestCollectionService::init()
{
    // Must come first, as db() reaches through this pointer.
    database_ = std::make_unique<TestDatabase>();
    addUser(db(), {QStringLiteral("zhang"), QStringLiteral("x"), zhang, {QStringLiteral("new2")}});
    addUser(db(), {QStringLiteral("li"), QStringLiteral("x"), li, {QStringLiteral("new2")}});
    // Each region is stored with its province. The save test expects the province of a row to come
    // from this pair: 杭州 gives 浙江, while 浙江 itself is no region here and gives an empty province.
    addOption(db(), QStringLiteral("地区"), QStringLiteral("杭州"), QStringLiteral("浙江"));
    addOption(db(), QStringLiteral("地区"), QStringLiteral("苏州"), QStringLiteral("江苏"));
    // The values are picked for the look-up cases. The website holds a real underscore, and the
    // telephone begins with 0571 and ends with 6666, so a "%" or "_" treated as a wildcard would
    // change a result.
    addMaterial(1, QStringLiteral("Hangzhou Tea Co"), QStringLiteral("0571-88886666"),
                QStringLiteral("www.tea_shop.cn"), QStringLiteral("sales@tea.cn"));
    // Its name, telephone, website and e-mail share no searched text with the raw-data row, so
    // each look-up case can tell which of the two tables matched.
    addCustomer(1, QStringLiteral("宁波港口物流有限公司"), QStringLiteral("0574-5551234"),
                QStringLiteral("www.nbport.cn"), QStringLiteral("info@nbport.cn"));
}

// Each row gives a name to type and the refusal it must meet. Null and blanks count as missing; a
// name already held by raw data or by a customer counts as taken.
void TestCollectionService::saveRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString missing = RawDataCollection::nameMissingMessage();
    const QString taken = RawDataCollection::nameTakenMessage();
    QTest::newRow("empty") << QString() << missing;
    QTest::newRow("blanks") << QStringLiteral("   ") << missing;
    QTest::newRow("a raw-data row's name") << QStringLiteral("Hangzhou Tea Co") << taken;
    // Equal to the seeded name only after the outer blanks are dropped and case is ignored, so the
    // refusal depends on both steps.
    QTest::newRow("raw data, other case, padded") << QStringLiteral(" HANGZHOU tea co ") << taken;
    QTest::newRow("a customer's name") << QStringLiteral("宁波港口物流有限公司") << taken;
}

void TestCollectionService::saveRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // The data rows take their expected text from these same two functions, so a changed wording
    // would agree with itself. Comparing them with the literal text here pins the wording.
    QCOMPARE(RawDataCollection::nameMissingMessage(), QStringLiteral("<客户全称>不能为空。"));
    QCOMPARE(RawDataCollection::nameTakenMessage(),
             QStringLiteral("你已输入了这个客户的原始资料。请重新输入客户全称。"));
    addCustomer(2, QStringLiteral("Suzhou Silk Ltd"));
    // Only a UserRefusal is caught, so another kind of exception does not pass for a refusal. A
    // save that returns normally runs into QFAIL.
    try {
        RawDataCollection(db(), zhang).save(entry(name), today);
        QFAIL("the save was not refused");
    } catch (const UserRefusal& refusal) {
        QCOMPARE(QString::fromUtf8(refusal.what()), message);
    }
    // The seeded row is still the only one: the refused save has inserted nothing.
    QCOMPARE(rowCount(db(), QStringLiteral("material")), 1);
    // A refusal that left its transaction open would draw later statements on this connection into
    // it.
    QVERIFY(!db().inTransaction());
}

// Varies the region and the developer, the two inputs whose handling differs from row to row; the
// other fields are the same in each case.
void TestCollectionService::savedRowHoldsTheCreationValues_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("developer");
    QTest::addColumn<QString>("province");
    // The developer is the other rep while the first one saves, which keeps devpman apart from
    // collectman and xsdb in the checks.
    QTest::newRow("a region, personal") << QStringLiteral("杭州") << li << QStringLiteral("浙江");
    QTest::newRow("a province line, shared")
        << QStringLiteral("浙江") << QStringLiteral("共享") << QString();
    QTest::newRow("no region") << QString() << zhang << QString();
}

// Fills an entry, saves it, then reads the row back through RawDataService, so the checks see what
// the database holds rather than what the entry held. Three kinds of value are checked: those
// typed, the province derived from the region, and those the save fills in itself.
void TestCollectionService::savedRowHoldsTheCreationValues()
{
    QFETCH(QString, region);
    QFETCH(QString, developer);
    QFETCH(QString, province);
    RawDataEntry e;
    // The outer blanks must be gone from the stored name, as the comparison below expects.
    e.namefull = QStringLiteral(" 杭州龙井茶业 ");
    e.keyman = QStringLiteral("陈静");
    e.calling = QStringLiteral("食品");
    e.city = region;
    e.tel = QStringLiteral("0571-1234567");
    e.fax = QStringLiteral("0571-7654321");
    e.add1 = QStringLiteral("13900001111");
    e.email = QStringLiteral("chen@lj.cn");
    e.website = QStringLiteral("www.lj.cn");
    e.addr = QStringLiteral("西湖区龙井路1号");
    e.postcode = QStringLiteral("310000");
    e.resume = QStringLiteral("茶叶种植与销售");
    e.devpman = developer;
    const qint64 id = RawDataCollection(db(), zhang).save(e, today);
    // The seeded row has number 1, so the new one is number 2.
    QCOMPARE(id, 2);
    const std::optional<RawDataRecord> row = RawDataService(db()).read(id);
    // read gives an empty optional when there is no such row; the check has to stand before the
    // first use of row.
    QVERIFY(row);
    QCOMPARE(row->edit.namefull, QStringLiteral("杭州龙井茶业"));
    QCOMPARE(row->edit.keyman, QStringLiteral("陈静"));
    QCOMPARE(row->edit.calling, QStringLiteral("食品"));
    QCOMPARE(row->edit.city, region);
    QCOMPARE(row->edit.province, province);
    QCOMPARE(row->edit.tel, QStringLiteral("0571-1234567"));
    QCOMPARE(row->edit.fax, QStringLiteral("0571-7654321"));
    QCOMPARE(row->edit.add1, QStringLiteral("13900001111"));
    QCOMPARE(row->edit.email, QStringLiteral("chen@lj.cn"));
    QCOMPARE(row->edit.website, QStringLiteral("www.lj.cn"));
    QCOMPARE(row->edit.addr, QStringLiteral("西湖区龙井路1号"));
    QCOMPARE(row->edit.postcode, QStringLiteral("310000"));
    QCOMPARE(row->edit.resume, QStringLiteral("茶叶种植与销售"));
    QCOMPARE(row->edit.devpman, developer);
    // The entry sets neither collector nor owner; both come from the rep for whom the
    // RawDataCollection was built, and the collection date comes from the day passed to save.
    QCOMPARE(row->edit.collectman, zhang);
    QCOMPARE(row->xsdb, zhang);
    QCOMPARE(row->edit.collectdate, today);
    // The development date stays null on a new row, and the states below are the starting values a
    // save writes when the entry names none.
    QVERIFY(row->edit.devpdate.isNull());
    QCOMPARE(row->edit.devpstate, QStringLiteral("未联系"));
    QCOMPARE(row->edit.devpresult, QStringLiteral("未知线索"));
    QCOMPARE(row->edit.tocust, QStringLiteral("未生成"));
    QCOMPARE(row->handleman, QStringLiteral("未有"));
    // A field left unset in the entry reads back as empty text; QString treats null and empty as
    // equal in this comparison.
    QCOMPARE(row->edit.keytitle, QString());
    // Listed in the rep's collection of today.
    QCOMPARE(found(db(), RawDataService(db()).todaysCollection(zhang, today), "matlID"),
             QList<qint64>{id});
}

// The two name rules differ: save refuses an equal name only, while the look-up reports names that
// contain the typed text. One short name therefore passes the first and still brings up the longer
// names in the second.
void TestCollectionService::containedNamePassesAndIsFound()
{
    addMaterial(2, QStringLiteral("上海浦东港口物流有限公司"));
    // Contained in a raw-data row's name and a customer's, equal to neither.
    const qint64 id = RawDataCollection(db(), zhang).save(entry(QStringLiteral("港口物流")), today);
    // Number 3, because rows 1 and 2 were there before.
    QCOMPARE(id, 3);
    const CollectionCheckPlan plan =
        RawDataCollection::plan(db(), CollectionCheck::Name, QStringLiteral("港口物流"));
    // plan returns the outcome and two bound statements; the test runs them itself through found.
    QCOMPARE(plan.outcome, CollectionCheckPlan::Outcome::Search);
    // The row just saved is listed too, since a name contains itself. Row 1, the tea company, does
    // not contain the text and stays out.
    QCOMPARE(found(db(), plan.rawData, "matlID"), (QList<qint64>{2, 3}));
    QCOMPARE(found(db(), plan.customers, "custID"), QList<qint64>{1});
}

// One table drives the name, telephone, website and e-mail look-ups. The message column has two
// uses: the refusal text for a Refused plan, and the no-match text for a Search that finds nothing
// in either table.
void TestCollectionService::checks_data()
{
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<qint64>>("rawData");
    QTest::addColumn<QList<qint64>>("customers");
    // The enums travel through the data table as ints; checks turns the look-up back into its enum
    // and compares the outcome as an int.
    const int name = int(CollectionCheck::Name), tel = int(CollectionCheck::Telephone),
              web = int(CollectionCheck::Website), mail = int(CollectionCheck::Email);
    const int silent = int(CollectionCheckPlan::Outcome::Silent),
              refused = int(CollectionCheckPlan::Outcome::Refused),
              search = int(CollectionCheckPlan::Outcome::Search);
    const QList<qint64> none, one{1};
    QTest::newRow("公司") << name << QStringLiteral("公司") << silent << QString() << none << none;
    // The blanks are dropped before the comparison with the general words: " 科技公司 " is as silent
    // as 科技公司 without blanks.
    QTest::newRow("科技公司") << name << QStringLiteral(" 科技公司 ") << silent << QString() << none
                              << none;
    QTest::newRow("empty name") << name << QString() << silent << QString() << none << none;
    QTest::newRow("name, case ignored") << name << QStringLiteral("tea") << search << QString()
                                        << one << none;
    QTest::newRow("name in a customer") << name << QStringLiteral("港口") << search << QString()
                                        << none << one;
    QTest::newRow("no such name") << name << QStringLiteral("北京") << search
                                  << QStringLiteral("资料库里没有相同或相似的客户全称") << none << none;
    // Just below the limit: six digits are refused, while the seven of 9999999 further down are
    // searched.
    QTest::newRow("six digits") << tel << QStringLiteral("123456") << refused
                                << QStringLiteral("输入的电话号码不能少于7位") << none << none;
    // Part of a number is enough: 88886666 is found inside 0571-88886666.
    QTest::newRow("telephone") << tel << QStringLiteral("88886666") << search << QString() << one
                               << none;
    QTest::newRow("no such telephone") << tel << QStringLiteral("9999999") << search
                                       << QStringLiteral("资料库里没有相同或相似的电话") << none << none;
    // "%" and "_" are the characters themselves, not wildcards.
    QTest::newRow("telephone with %") << tel << QStringLiteral("0571%6666") << search
                                      << QStringLiteral("资料库里没有相同或相似的电话") << none << none;
    QTest::newRow("address with _") << web << QStringLiteral("tea_shop") << search << QString()
                                    << one << none;
    // With "_" standing for any one character this would match nbport in the customer's website,
    // so an empty result proves the escaping.
    QTest::newRow("address, _ literal") << web << QStringLiteral("nb_ort") << search
                                        << QStringLiteral("资料库里没有相同或相似的网址") << none << none;
    QTest::newRow("empty address") << web << QStringLiteral(" ") << silent << QString() << none
                                   << none;
    QTest::newRow("e-mail") << mail << QStringLiteral("nbport") << search << QString() << none
                            << one;
    QTest::newRow("no such e-mail") << mail << QStringLiteral("x%y") << search
                                    << QStringLiteral("资料库里没有相同或相似的EMAIL") << none << none;
    QTest::newRow("empty e-mail") << mail << QString() << silent << QString() << none << none;
}

// Goes from the plan to its results: first the outcome, then either the absence of statements or
// the ids they bring up.
void TestCollectionService::checks()
{
    QFETCH(int, check);
    QFETCH(QString, typed);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(QList<qint64>, rawData);
    QFETCH(QList<qint64>, customers);
    const auto which = CollectionCheck(check);
    const CollectionCheckPlan plan = RawDataCollection::plan(db(), which, typed);
    QCOMPARE(int(plan.outcome), outcome);
    if (plan.outcome == CollectionCheckPlan::Outcome::Refused)
        QCOMPARE(plan.message, message);
    // A silent or refused plan must carry no SQL. The case ends here, because there is nothing to
    // hand to found.
    if (plan.outcome != CollectionCheckPlan::Outcome::Search) {
        QVERIFY(plan.rawData.sql.isEmpty());
        QVERIFY(plan.customers.sql.isEmpty());
        return;
    }
    QCOMPARE(found(db(), plan.rawData, "matlID"), rawData);
    QCOMPARE(found(db(), plan.customers, "custID"), customers);
    // The plan itself cannot know that nothing will match, so the text for that case comes from a
    // separate function and is checked once both lists are empty.
    if (rawData.isEmpty() && customers.isEmpty())
        QCOMPARE(RawDataCollection::noMatchMessage(which), message);
}

// A title can belong to several sources. The look-up considers those the rep owns and those marked
// 共享, and takes the lowest-numbered of them.
void TestCollectionService::sourceAddressAmongTheRepsSources()
{
    // Every source gets the same title, so owner, sharing mark and number alone decide which
    // address comes back.
    auto addSource = [this](qint64 id, const QString& owner, const QString& collector,
                            const QString& shared, const QString& site) {
        addRow(db(), QStringLiteral("source"),
               {{QStringLiteral("sourceID"), id}, {QStringLiteral("title"), QStringLiteral("黄页")},
                {QStringLiteral("xsdb"), owner}, {QStringLiteral("collectman"), collector},
                {QStringLiteral("add1"), shared}, {QStringLiteral("website"), site}});
    };
    // The oldest source of the title is another rep's private one.
    addSource(1, li, li, QStringLiteral("自用"), QStringLiteral("http://li.example/"));
    // The stored address has blanks around it and is expected without them.
    addSource(2, wang, wang, QStringLiteral("共享"), QStringLiteral(" http://shared.example/ "));
    addSource(3, zhang, zhang, QStringLiteral("自用"), QStringLiteral("http://zhang.example/"));
    // Source 1 is skipped as private to someone else. Source 2 is shared and comes before the
    // rep's own source 3, so being the owner gives no priority.
    QCOMPARE(RawDataCollection(db(), zhang).sourceAddress(QStringLiteral("黄页")),
             QStringLiteral("http://shared.example/"));
    QCOMPARE(RawDataCollection(db(), li).sourceAddress(QStringLiteral("黄页")),
             QStringLiteral("http://li.example/"));
    // An unknown title gives an empty address, not a refusal.
    QCOMPARE(RawDataCollection(db(), zhang).sourceAddress(QStringLiteral("没有")), QString());
}

// Two rules that apply to every collector and every city name one developer each, and the
// proposals must take turns between them.
void TestCollectionService::proposalRotatesOverSaves()
{
    addUser(db(), {QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("甲")});
    addUser(db(), {QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("乙")});
    addRow(db(), QStringLiteral("flowmaterial"),
           {{QStringLiteral("id"), 1}, {QStringLiteral("xsdb"), QStringLiteral("全部")},
            {QStringLiteral("city"), QStringLiteral("全部")},
            {QStringLiteral("devpman"), QStringLiteral("甲")}});
    addRow(db(), QStringLiteral("flowmaterial"),
           {{QStringLiteral("id"), 2}, {QStringLiteral("xsdb"), QStringLiteral("全部")},
            {QStringLiteral("city"), QStringLiteral("全部")},
            {QStringLiteral("devpman"), QStringLiteral("乙")}});
    // One object serves all three rounds, so the turn has to move on within its lifetime.
    RawDataCollection collection(db(), zhang);
    QStringList proposed;
    for (int i = 0; i < 3; ++i) {
        // The number keeps the names apart (公司0号, 公司1号, 公司2号); a repeated name would be refused by
        // save and break the round.
        RawDataEntry e = entry(QStringLiteral("公司%1号").arg(i));
        // The proposal is put into the entry before the save, so each saved row carries the
        // developer proposed for it. With two rules the third round comes back to the first
        // developer.
        e.devpman = collection.proposeByCollector();
        proposed << e.devpman;
        collection.save(e, today);
    }
    QCOMPARE(proposed, (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("甲")}));
    // A "全部" region rule leaves the proposal by collector.
    QCOMPARE(collection.proposeByRegion(QStringLiteral("杭州")), std::nullopt);
}

// Two threads save the same new name in each round. Exactly one save may land and the other has to
// meet the ordinary name refusal, not a database error.
void TestCollectionService::twoRepsSaveOneNameAtOnce()
{
    constexpr int rounds = 10;
    // Holds both threads at the top of each round until the other arrives, so that the two saves
    // start together and really compete.
    std::barrier start(2);
    // Both threads count here, hence atomics. The threads only count; the comparisons are made on
    // the test's own thread after the joins.
    std::atomic<int> landed = 0, refused = 0, failed = 0;
    auto rep = [&](const QString& me) {
        // Opened inside the thread that uses it, as a Qt SQL connection belongs to the thread that
        // created it. Separate connections also make the two saves meet in the database.
        std::unique_ptr<Database> own = database_->openAnother();
        for (int round = 0; round < rounds; ++round) {
            start.arrive_and_wait();
            try {
                // A fresh name per round, the same for both threads, so a name left by an earlier
                // round cannot cause the refusal.
                RawDataEntry e = entry(QStringLiteral("同名公司%1").arg(round));
                e.devpman = me;
                RawDataCollection(*own, me).save(e, today);
                ++landed;
            } catch (const UserRefusal& r) {
                // Only the name-taken refusal counts as the expected loss; any other refusal is a
                // failure.
                if (QString::fromUtf8(r.what()) == RawDataCollection::nameTakenMessage())
                    ++refused;
                else
                    ++failed;
            } catch (const std::exception&) {
                // Database errors end up here. An exception that left the thread function would
                // end the whole program through std::terminate.
                ++failed;
            }
        }
    };
    std::thread first(rep, zhang), second(rep, li);
    // The thread function uses the counters and the barrier by reference, so both threads must end
    // before the counts are read and before these locals go out of scope.
    first.join();
    second.join();
    QCOMPARE(failed.load(), 0);
    // Ten rounds of two saves make 20 attempts: 10 land and 10 are refused.
    QCOMPARE(landed.load(), rounds);
    QCOMPARE(refused.load(), rounds);
    // The seeded row and one per round: 1 + 10 = 11.
    QCOMPARE(rowCount(db(), QStringLiteral("material")), 1 + rounds);
    // As many distinct names as rows, so no name was stored twice.
    QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT namefull) FROM material")).toLongLong(),
             1 + rounds);
}

ORB_GUILESS_TEST(TestCollectionService)
} // namespace tst_collection_service
#include "tst_collection_service.moc"
