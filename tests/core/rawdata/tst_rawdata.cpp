// The raw-data service: a collected row's id and creation values, the record sets on one small
// team, the conversion marks and the editor's update.

#include "core/rawdata/RawDataService.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"
#include "support/Builders.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <barrier>
#include <thread>

namespace tst_rawdata {

using namespace orb;
using namespace orb::test;

namespace {

// A fixed day, handed to the service as an argument, so that the results do not depend on the
// clock of the machine.
const QDate today(2025, 6, 9);
const QDate yesterday = today.addDays(-1);
const QString zhang = QStringLiteral("张三");
const QString li = QStringLiteral("李四");

// A raw-data row with the states that decide the record sets.
void addMaterial(Database& db, qint64 id, const QString& collector, const QDate& collected,
                 const QString& developer, const QString& holder, const QString& tocust)
{
    // The collector goes into both xsdb and collectman, so rows made here cannot show which of the
    // two a record set reads.
    addRow(db, QStringLiteral("material"),
           {{QStringLiteral("matlID"), id},
            {QStringLiteral("namefull"), QStringLiteral("公司%1").arg(id)},
            {QStringLiteral("xsdb"), collector},
            {QStringLiteral("collectman"), collector},
            {QStringLiteral("collectdate"), collected},
            {QStringLiteral("devpman"), developer},
            {QStringLiteral("handleman"), holder},
            {QStringLiteral("tocust"), tocust},
            {QStringLiteral("devpstate"), QStringLiteral("未联系")},
            {QStringLiteral("devpresult"), QStringLiteral("未知线索")}});
}

// Keeps the rows in the order the set's SQL returns them, so the comparisons check the order as
// well as the membership.
QList<qint64> ids(Database& db, const BoundSql& set)
{
    orb::QueryRows rows = db.query(set.sql, set.params);
    QList<qint64> out;
    while (rows.next())
        out.append(rows.value(QStringLiteral("matlID")).toLongLong());
    return out;
}

// Returns the value trimmed. A test that cares about blanks has to read the column itself, as the
// import test does for tel.
QString text(Database& db, const QString& column, qint64 id)
{
    // `column` is a fixed name of the test.
    return trimmedValue(
        db.scalar(QStringLiteral("SELECT %1 FROM material WHERE matlID = ?").arg(column), {id}));
}

// An edit that differs from the rows of addMaterial() in many fields, so that a column left out of
// the update is noticed. The blanks around the name test the trimming.
RawDataEdit chineseEdit()
{
    RawDataEdit e;
    e.namefull = QStringLiteral("  苏州园林设计院  ");
    e.city = QStringLiteral("苏州");
    e.province = QStringLiteral("江苏");
    e.calling = QStringLiteral("设计");
    e.postcode = QStringLiteral("215000");
    e.add1 = QStringLiteral("13912345678");
    e.website = QStringLiteral("www.szyl.cn");
    e.addr = QStringLiteral("苏州市姑苏区人民路8号");
    e.email = QStringLiteral("info@szyl.cn");
    e.keyman = QStringLiteral("顾明");
    e.keytitle = QStringLiteral("院长");
    e.tel = QStringLiteral("0512-6666888");
    e.fax = QStringLiteral("0512-6666889");
    e.collectman = li;
    e.collectdate = yesterday;
    e.devpman = li;
    // A null date on purpose: it must empty a date already stored instead of leaving it there.
    e.devpdate = QDate();
    e.devpstate = QStringLiteral("已联系");
    e.devpresult = QStringLiteral("获得线索");
    e.tocust = QStringLiteral("未生成");
    e.resume = QStringLiteral("园林景观设计，百年老店");
    return e;
}

} // namespace

// Runs RawDataService against a real database. Each test creates its own TestDatabase, so the ids
// and row counts it expects can be written out as plain numbers, and no test depends on another
// having run.
class TestRawData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void collectOnEmptyTable();
    void collectProvince_data();
    void collectProvince();
    void recordSets();
    void markConverted_data();
    void markConverted();
    void unconvertedAgainIsListed();
    void updateRoundTrips();
    void updateOfGoneRowRefuses();
    void refusedUpdateChangesNothing();
    void developKeepsDevelopmentDay();
    void removeDeletesTheRows();
    void insertImportedTakesIdsAfterTheLargest();
    void insertImportedManyRows();
    void insertImportedFailingRowWritesNothing();
    void insertImportedRefusesOtherColumns();
    void importAndCollectAtOnce();
    void repeatedNamesOfTheRepOnly();
    void claimLimit_data();
    void claimLimit();
    void claimSkipsRowsTakenSinceListed();
    void releaseReturnsHeldRowsOnly();
    void twoRepsClaimTheSameRows();
    void oneRepClaimsFromTwoSessions();
};

void TestRawData::collectOnEmptyTable()
{
    TestDatabase database;
    Database& db = database.db();
    RawDataEntry entry;
    entry.namefull = QStringLiteral(" 杭州西湖茶叶有限公司 ");
    entry.city = QStringLiteral("杭州");
    entry.devpman = RawDataService::sharedPool();
    RawDataService service(db);
    // The rep's name comes in with blanks and must be stored without them, or the rep's own rows
    // would not be found by the bare name later.
    QCOMPARE(service.collect(QStringLiteral(" 张三 "), entry, today), 1);
    // The same entry again is no error; it simply gets the next id.
    QCOMPARE(service.collect(zhang, entry, today), 2);

    const std::optional<RawDataRecord> r = service.read(1);
    QVERIFY(r);
    QCOMPARE(r->edit.namefull, QStringLiteral("杭州西湖茶叶有限公司"));
    QCOMPARE(r->edit.devpstate, QStringLiteral("未联系"));
    QCOMPARE(r->edit.devpresult, QStringLiteral("未知线索"));
    QCOMPARE(r->edit.tocust, QStringLiteral("未生成"));
    QCOMPARE(r->handleman, QStringLiteral("未有"));
    QCOMPARE(r->edit.collectdate, today);
    QCOMPARE(r->edit.collectman, zhang);
    QCOMPARE(r->xsdb, zhang);
    QCOMPARE(r->edit.devpman, QStringLiteral("共享"));
    // Collecting sets the collection date only; the development date waits for the first contact.
    QVERIFY(r->edit.devpdate.isNull());
    QVERIFY(r->edit.keytitle.isEmpty());
    QVERIFY(!service.read(3));
}

void TestRawData::collectProvince_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("province");
    QTest::newRow("region") << QStringLiteral("杭州") << QStringLiteral("浙江");
    QTest::newRow("indented region") << QStringLiteral("  杭州") << QStringLiteral("浙江");
    // This name occurs in the options only as the province of others, not as a city of its own, so
    // the lookup finds nothing and the province stays empty.
    QTest::newRow("province line") << QStringLiteral("浙江") << QString();
    QTest::newRow("unknown") << QStringLiteral("火星") << QString();
}

void TestRawData::collectProvince()
{
    QFETCH(QString, city);
    QFETCH(QString, province);
    TestDatabase database;
    Database& db = database.db();
    // Two cities share one province, so the lookup has to go by the city and not just find the
    // province somewhere.
    addOption(db, QStringLiteral("地区"), QStringLiteral("杭州"), QStringLiteral("浙江"));
    addOption(db, QStringLiteral("地区"), QStringLiteral("宁波"), QStringLiteral("浙江"));
    RawDataEntry entry;
    entry.namefull = QStringLiteral("公司");
    entry.city = city;
    const qint64 id = RawDataService(db).collect(zhang, entry, today);
    QCOMPARE(text(db, QStringLiteral("province"), id), province);
    // The city is kept even when no province is found for it: the unknown name is stored like the
    // known one.
    QCOMPARE(text(db, QStringLiteral("city"), id), city.trimmed());
}

// Two reps, yesterday and today, pooled free / held / converted rows and personal ones.
void TestRawData::recordSets()
{
    TestDatabase database;
    Database& db = database.db();
    const QString pool = RawDataService::sharedPool();
    const QString free = RawDataService::nobody();
    const QString no = RawDataService::unconverted();
    const QString yes = RawDataService::converted();
    addMaterial(db, 1, zhang, today, zhang, free, no);      // 张三's, today
    addMaterial(db, 2, zhang, yesterday, pool, free, no);   // free pool, yesterday
    addMaterial(db, 3, li, today, pool, free, no);          // 李四's, today, free pool
    addMaterial(db, 4, zhang, today, pool, zhang, no);      // held by 张三
    addMaterial(db, 5, li, today, pool, zhang, yes);        // held by 张三 but converted
    addMaterial(db, 6, li, yesterday, pool, free, yes);     // pooled, converted
    addMaterial(db, 7, zhang, today, li, free, no);         // 张三 collected for 李四
    addMaterial(db, 8, li, yesterday, pool, li, no);        // held by 李四

    RawDataService service(db);
    // Collector and day decide, nothing else: row 4 is held and row 7 is meant for another
    // developer, yet both count. Row 2 drops out because it is from yesterday.
    QCOMPARE(ids(db, service.todaysCollection(zhang, today)), (QList<qint64>{1, 4, 7}));
    // Row 5 stays in the day's collection although it is already converted.
    QCOMPARE(ids(db, service.todaysCollection(li, today)), (QList<qint64>{3, 5}));
    // Free needs three things at once: pooled, no holder and not converted. Rows 4 and 8 fail on
    // the holder, row 6 on the conversion, rows 1 and 7 on the developer.
    QCOMPARE(ids(db, service.freePool()), (QList<qint64>{2, 3}));
    // Row 5 has the same holder, but a converted row no longer counts as held.
    QCOMPARE(ids(db, service.heldBy(zhang)), QList<qint64>{4});
    QCOMPARE(ids(db, service.heldBy(li)), QList<qint64>{8});
    QCOMPARE(ids(db, service.byCollector(zhang)), (QList<qint64>{1, 2, 4, 7}));
    QCOMPARE(ids(db, service.byDeveloper(li)), QList<qint64>{7});
    // The extra condition is joined to the set's own one and brings its own bound value: of the
    // collector's rows 3, 5, 6 and 8 only 3 and 8 are unconverted.
    QCOMPARE(ids(db, service.byCollector(li, {QStringLiteral("tocust = ?"), {no}})),
             (QList<qint64>{3, 8}));

    addRow(db, QStringLiteral("source"),
           {{QStringLiteral("sourceID"), 1}, {QStringLiteral("title"), QStringLiteral("黄页")},
            {QStringLiteral("collectman"), zhang}, {QStringLiteral("add1"), QStringLiteral("自用")}});
    addRow(db, QStringLiteral("source"),
           {{QStringLiteral("sourceID"), 2}, {QStringLiteral("title"), QStringLiteral("展会名录")},
            {QStringLiteral("collectman"), li}, {QStringLiteral("add1"), pool}});
    addRow(db, QStringLiteral("source"),
           {{QStringLiteral("sourceID"), 3}, {QStringLiteral("title"), QStringLiteral("李四私藏")},
            {QStringLiteral("collectman"), li}, {QStringLiteral("add1"), QStringLiteral("自用")}});
    // A rep sees the sources he collected and those marked as shared; the third one is private to
    // the other rep and must not appear.
    QCOMPARE(service.collectableSources(zhang),
             (QStringList{QStringLiteral("黄页"), QStringLiteral("展会名录")}));
    QCOMPARE(service.collectableSources(li),
             (QStringList{QStringLiteral("展会名录"), QStringLiteral("李四私藏")}));
}

void TestRawData::markConverted_data()
{
    QTest::addColumn<QString>("developer");
    QTest::addColumn<bool>("developerToo");
    QTest::addColumn<QString>("expected");
    // Only a pooled row converted with the developer flag passes to the converting rep. Without
    // the flag, or with a rep already named as developer, the developer stays.
    QTest::newRow("pooled, developer too") << QStringLiteral("共享") << true << zhang;
    QTest::newRow("pooled, single-row path") << QStringLiteral("共享") << false
                                             << QStringLiteral("共享");
    QTest::newRow("a rep's row") << li << true << li;
    QTest::newRow("a rep's row, single-row path") << li << false << li;
}

void TestRawData::markConverted()
{
    QFETCH(QString, developer);
    QFETCH(bool, developerToo);
    QFETCH(QString, expected);
    TestDatabase database;
    Database& db = database.db();
    addMaterial(db, 1, li, yesterday, developer, RawDataService::nobody(),
                RawDataService::unconverted());
    // A twin of row 1 that must not change, so an update reaching beyond the given id would be
    // caught.
    addMaterial(db, 2, li, yesterday, developer, RawDataService::nobody(),
                RawDataService::unconverted());
    RawDataService service(db);
    QVERIFY(service.markConverted(1, zhang, today, developerToo));
    // A missing row is reported by the return value, not by an exception.
    QVERIFY(!service.markConverted(99, zhang, today, developerToo));
    const RawDataRecord r = *service.read(1);
    QCOMPARE(r.edit.tocust, QStringLiteral("已生成"));
    QCOMPARE(r.edit.devpstate, QStringLiteral("已联系"));
    QCOMPARE(r.edit.devpresult, QStringLiteral("获得线索"));
    QCOMPARE(r.edit.devpdate, today);
    QCOMPARE(r.edit.devpman, expected);
    // The other row is untouched.
    QCOMPARE(service.read(2)->edit.tocust, QStringLiteral("未生成"));
    QVERIFY(service.read(2)->edit.devpdate.isNull());
}

// 生成客户 set back to 未生成 in the editor: the row is in the pool and the lead lists again.
void TestRawData::unconvertedAgainIsListed()
{
    TestDatabase database;
    Database& db = database.db();
    addMaterial(db, 1, li, yesterday, RawDataService::sharedPool(), RawDataService::nobody(),
                RawDataService::unconverted());
    RawDataService service(db);
    // The flag is false so that the developer stays the shared pool; otherwise the row could not
    // return to the free pool below.
    service.markConverted(1, zhang, today, false);
    QVERIFY(ids(db, service.freePool()).isEmpty());
    // Reads the whole edit, changes one field and writes it back, the way to alter a single value,
    // since update() stores the fields of the edit together.
    RawDataEdit edit = service.read(1)->edit;
    edit.tocust = RawDataService::unconverted();
    service.update(1, edit);
    QCOMPARE(ids(db, service.freePool()), QList<qint64>{1});
    QCOMPARE(ids(db, service.byDeveloper(RawDataService::sharedPool(),
                                         {QStringLiteral("tocust = ?"),
                                          {RawDataService::unconverted()}})),
             QList<qint64>{1});
}

void TestRawData::updateRoundTrips()
{
    TestDatabase database;
    Database& db = database.db();
    addMaterial(db, 1, zhang, today, zhang, RawDataService::nobody(),
                RawDataService::unconverted());
    // Fills columns that addMaterial() leaves empty: a development date the edit has to clear, and
    // two texts that the edit does not carry and must not lose.
    db.exec(QStringLiteral("UPDATE material SET devpdate = ?, devpsay = ?, clue3 = ? "
                           "WHERE matlID = 1"),
            {today, QStringLiteral("留言"), QStringLiteral("线索三")});
    RawDataService service(db);
    const RawDataEdit edit = chineseEdit();
    service.update(1, edit);
    const RawDataRecord r = *service.read(1);
    // The blanks around the name are the one difference expected between what goes in and what
    // comes back.
    RawDataEdit expected = edit;
    expected.namefull = expected.namefull.trimmed();
    QCOMPARE(r.edit.namefull, expected.namefull);
    QCOMPARE(r.edit.city, expected.city);
    QCOMPARE(r.edit.province, expected.province);
    QCOMPARE(r.edit.addr, expected.addr);
    QCOMPARE(r.edit.resume, expected.resume);
    QCOMPARE(r.edit.collectman, li);
    QCOMPARE(r.edit.collectdate, yesterday);
    QVERIFY(r.edit.devpdate.isNull()); // emptied
    QCOMPARE(r.edit.devpstate, expected.devpstate);
    QCOMPARE(r.edit.keytitle, expected.keytitle);
    // Columns the editor does not show stay as they were.
    QCOMPARE(r.devpsay, QStringLiteral("留言"));
    // clues counts from 0, so clue3 is found at index 2.
    QCOMPARE(r.clues.at(2), QStringLiteral("线索三"));
    // The edit changed collectman to the other rep; xsdb is a column of its own and does not
    // follow.
    QCOMPARE(r.xsdb, zhang);
}

void TestRawData::updateOfGoneRowRefuses()
{
    TestDatabase database;
    Database& db = database.db();
    // Caught by hand because the message matters here, not only the type of the exception.
    try {
        RawDataService(db).update(5, chineseEdit());
        QFAIL("a gone row was updated");
    } catch (const UserRefusal& refusal) {
        QCOMPARE(refusal.message(), QStringLiteral("原始资料已不存在。"));
    }
    // The update must not turn into an insert when its row is gone.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM material")).toInt(), 0);
}

void TestRawData::refusedUpdateChangesNothing()
{
    TestDatabase database;
    Database& db = database.db();
    addMaterial(db, 1, zhang, today, zhang, RawDataService::nobody(),
                RawDataService::unconverted());
    // Makes the database itself reject the UPDATE, so the failure comes from inside the service's
    // write.
    refuseWrites(db, QStringLiteral("material"), QStringLiteral("UPDATE"));
    QVERIFY_THROWS_EXCEPTION(DbError, RawDataService(db).update(1, chineseEdit()));
    QCOMPARE(text(db, QStringLiteral("namefull"), 1), QStringLiteral("公司1"));
    // The failed write must also end its transaction, or the next one on this connection would
    // start inside it.
    QVERIFY(!db.inTransaction());
}

void TestRawData::developKeepsDevelopmentDay()
{
    TestDatabase database;
    Database& db = database.db();
    addMaterial(db, 1, zhang, yesterday, zhang, RawDataService::nobody(),
                RawDataService::unconverted());
    RawDataService service(db);
    RawDataDevelopment d;
    d.keyman = QStringLiteral("王经理");
    d.devpstate = QStringLiteral("已联系");
    d.devpresult = QStringLiteral("获得线索");
    d.devpsay = QStringLiteral("下周回访");
    // One clue for twelve places: the remaining ones must read back as empty strings, as the check
    // at index 11 shows.
    d.clues = {QStringLiteral("预算十万")};
    // Without a day the development date stays empty.
    service.develop(1, d, QDate());
    QCOMPARE(service.read(1)->edit.devpdate, QDate());
    // The first real day wins: it fills the empty date, and the call with a later day leaves it
    // alone although it saves the rest again.
    service.develop(1, d, yesterday);
    service.develop(1, d, today);
    const RawDataRecord r = *service.read(1);
    QCOMPARE(r.edit.devpdate, yesterday);
    QCOMPARE(r.edit.keyman, QStringLiteral("王经理"));
    QCOMPARE(r.devpsay, QStringLiteral("下周回访"));
    QCOMPARE(r.clues.at(0), QStringLiteral("预算十万"));
    QCOMPARE(r.clues.at(11), QString());
}

void TestRawData::removeDeletesTheRows()
{
    TestDatabase database;
    Database& db = database.db();
    for (qint64 id = 1; id <= 3; ++id)
        addMaterial(db, id, zhang, today, zhang, RawDataService::nobody(),
                    RawDataService::unconverted());
    // Id 9 does not exist. The result counts the rows really deleted, so three ids give 2.
    QCOMPARE(RawDataService(db).remove({1, 3, 9}), 2);
    QCOMPARE(ids(db, RawDataService(db).byCollector(zhang)), QList<qint64>{2});
}

namespace {

// Takes the name as a QVariant so that a row can also have NULL for a name, which is not the same
// as a blank one.
void addNamed(Database& db, qint64 id, const QString& rep, const QVariant& name)
{
    addRow(db, QStringLiteral("material"),
           {{QStringLiteral("matlID"), id}, {QStringLiteral("namefull"), name},
            {QStringLiteral("xsdb"), rep}, {QStringLiteral("devpman"), rep}});
}

// Two rows numbered 1 and 4, as if the lines between were empty. The second has two values for
// three columns, so its clue3 has to stay empty.
ImportedRawData twoImportedRows(bool shared)
{
    ImportedRawData data;
    data.columns = {QStringLiteral("namefull"), QStringLiteral("tel"), QStringLiteral("clue3")};
    data.rows = {{1, {QStringLiteral("  华东机械厂"), QStringLiteral("0571-1"), QStringLiteral("甲")}},
                 {4, {QStringLiteral("西湖茶社"), QStringLiteral(" 0571-2 ")}}};
    data.rep = zhang;
    data.shared = shared;
    data.today = today;
    return data;
}

} // namespace

// The new id is the largest existing one plus the row's number in the sheet. With 40 in the table,
// rows 1 and 4 become 41 and 44; the gap stays and the ids keep the sheet's order.
void TestRawData::insertImportedTakesIdsAfterTheLargest()
{
    for (const bool shared : {false, true}) {
        TestDatabase database;
        Database& db = database.db();
        addNamed(db, 40, li, QStringLiteral("旧的"));
        QList<int> heard;
        QCOMPARE(RawDataService(db).insertImported(twoImportedRows(shared),
                                                   [&heard](int done, int total) {
                                                       QCOMPARE(total, 2);
                                                       heard.append(done);
                                                   }),
                 2);
        // Two rows do not fill a block of progress, so the callback is heard once, at the end.
        QCOMPARE(heard, QList<int>{2});
        orb::QueryRows row = db.query(QStringLiteral("SELECT * FROM material WHERE matlID = 41"));
        QVERIFY(row.next());
        // Values stay as the sheet had them; only the stored fixed values are the program's.
        QCOMPARE(row.value(QStringLiteral("namefull")).toString(), QStringLiteral("  华东机械厂"));
        QCOMPARE(row.value(QStringLiteral("clue3")).toString(), QStringLiteral("甲"));
        QCOMPARE(toDate(row.value(QStringLiteral("collectdate"))), today);
        QCOMPARE(row.value(QStringLiteral("devpstate")).toString(), QStringLiteral("未联系"));
        QCOMPARE(row.value(QStringLiteral("devpresult")).toString(), QStringLiteral("未知线索"));
        QCOMPARE(row.value(QStringLiteral("tocust")).toString(), QStringLiteral("未生成"));
        QCOMPARE(row.value(QStringLiteral("handleman")).toString(), QStringLiteral("未有"));
        QCOMPARE(row.value(QStringLiteral("xsdb")).toString(), zhang);
        QCOMPARE(row.value(QStringLiteral("collectman")).toString(), zhang);
        // The shared flag changes the developer alone; owner and collector are the importing rep
        // in both runs.
        QCOMPARE(row.value(QStringLiteral("devpman")).toString(),
                 shared ? QStringLiteral("共享") : zhang);
        // Read without text(), which would trim the very blanks this line wants to see.
        QCOMPARE(db.scalar(QStringLiteral("SELECT tel FROM material WHERE matlID = 44")).toString(),
                 QStringLiteral(" 0571-2 "));
        QCOMPARE(text(db, QStringLiteral("clue3"), 44), QString());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM material")).toInt(), 3);
    }
}

// Follows the progress reports and the ids over more than one block of a hundred rows.
void TestRawData::insertImportedManyRows()
{
    TestDatabase database;
    Database& db = database.db();
    ImportedRawData data;
    data.columns = {QStringLiteral("namefull")};
    data.rep = zhang;
    data.today = today;
    // Even sheet numbers only, so 250 rows spread over the ids 2 to 500 and an id taken from a
    // running count would be wrong.
    for (int r = 1; r <= 250; ++r)
        data.rows.append({2 * r, {QStringLiteral("公司%1").arg(r)}});
    QList<int> heard;
    QCOMPARE(RawDataService(db).insertImported(data, [&heard](int done, int) { heard.append(done); }), 250);
    // A report after each full hundred and one for the remaining 50, so the last one always equals
    // the total.
    QCOMPARE(heard, (QList<int>{100, 200, 250}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toInt(), 250);
    QCOMPARE(text(db, QStringLiteral("namefull"), 500), QStringLiteral("公司250"));
    // 202 is 2 * 101, the first row after the first hundred, where a slip between two blocks would
    // show.
    QCOMPARE(text(db, QStringLiteral("namefull"), 202), QStringLiteral("公司101"));
}

void TestRawData::insertImportedFailingRowWritesNothing()
{
    TestDatabase database;
    Database& db = database.db();
    // The name refused is that of the second row, so the first is already written when the insert
    // fails and has to be undone with it.
    refuseInsert(db, QStringLiteral("material"), QStringLiteral("namefull"), QStringLiteral("西湖茶社"));
    QVERIFY_THROWS_EXCEPTION(DbError, RawDataService(db).insertImported(twoImportedRows(false)));
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM material")).toInt(), 0);
    QVERIFY(!db.inTransaction());
}

void TestRawData::insertImportedRefusesOtherColumns()
{
    TestDatabase database;
    Database& db = database.db();
    // Column names cannot be bound as parameters and become part of the SQL text, so they have to
    // be on a fixed list. xsdb does exist in the table but is filled by the service itself; the
    // third would alter the statement.
    for (const char* column : {"xsdb", "nosuchcolumn", "tel) VALUES (1); --"}) {
        ImportedRawData data = twoImportedRows(false);
        data.columns[1] = QString::fromLatin1(column);
        QVERIFY_THROWS_EXCEPTION(DbError, RawDataService(db).insertImported(data));
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM material")).toInt(), 0);
}

void TestRawData::importAndCollectAtOnce()
{
    // One rep imports while another collects: the import's id base is read under the table's
    // lock, so the collector waits and every row lands with an id of its own.
    TestDatabase database;
    constexpr int rounds = 5;
    // Two parties: import and collection of a round start together, which is what makes them
    // compete for ids.
    std::barrier start(2);
    std::atomic<int> failed = 0;
    std::thread importer([&] {
        // A Qt database connection may be used only in the thread that created it, so each thread
        // opens its own.
        std::unique_ptr<Database> own = database.openAnother();
        ImportedRawData data;
        data.columns = {QStringLiteral("namefull")};
        data.rep = zhang;
        data.today = today;
        for (int r = 1; r <= 300; ++r)
            data.rows.append({r, {QStringLiteral("导入%1").arg(r)}});
        for (int round = 0; round < rounds; ++round) {
            start.arrive_and_wait();
            // The try stands inside the round: a failed one is counted and the thread still
            // reaches the next barrier, where the other would wait for ever. An exception leaving
            // the thread would end the program.
            try {
                RawDataService(*own).insertImported(data);
            } catch (const std::exception&) {
                ++failed;
            }
        }
    });
    std::thread collector([&] {
        std::unique_ptr<Database> own = database.openAnother();
        for (int round = 0; round < rounds; ++round) {
            start.arrive_and_wait();
            try {
                RawDataEntry e;
                e.namefull = QStringLiteral("收集%1").arg(round);
                e.devpman = li;
                RawDataService(*own).collect(li, e, today);
            } catch (const std::exception&) {
                ++failed;
            }
        }
    });
    importer.join();
    collector.join();
    Database& db = database.db();
    QCOMPARE(failed.load(), 0);
    // 5 rounds of 300 imported rows and one collected give 1505. The same number of distinct ids
    // shows that no two rows share one.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toInt(), rounds * 301);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT matlID) FROM material")).toInt(), rounds * 301);
}

// A repeated name is one that the same rep already has in an earlier row, compared exactly. Of the
// ten rows only row 8 meets this.
void TestRawData::repeatedNamesOfTheRepOnly()
{
    TestDatabase database;
    Database& db = database.db();
    addNamed(db, 1, li, QStringLiteral("甲公司"));     // another rep's earlier row: no reason to go
    addNamed(db, 2, zhang, QStringLiteral("甲公司"));  // the rep's earliest: stays
    addNamed(db, 3, zhang, QStringLiteral("乙公司"));
    addNamed(db, 4, li, QStringLiteral("乙公司"));     // another rep's duplicate: stays
    addNamed(db, 5, zhang, QStringLiteral("  "));
    addNamed(db, 6, zhang, QStringLiteral("  "));      // blank names are no duplicates
    addNamed(db, 7, zhang, QVariant());
    addNamed(db, 8, zhang, QStringLiteral("甲公司"));  // the rep's later duplicate: goes
    addNamed(db, 9, zhang, QStringLiteral("甲公司 ")); // another text, exactly compared
    addNamed(db, 10, li, QStringLiteral("乙公司"));    // another rep's own duplicate: not the rep's
    RawDataService service(db);
    QCOMPARE(service.countRepeatedNames(zhang), 1);
    QCOMPARE(service.removeRepeatedNames(zhang), 1);
    QList<qint64> left;
    orb::QueryRows rows = db.query(QStringLiteral("SELECT matlID FROM material ORDER BY matlID"));
    while (rows.next())
        left.append(rows.value(0).toLongLong());
    QCOMPARE(left, (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 9, 10}));
    // Counting and removing must agree on what a repeat is, so nothing is left to count.
    QCOMPARE(service.countRepeatedNames(zhang), 0);
}

namespace {

// `count` free pooled rows from `first` on.
void addFreePool(Database& db, qint64 first, int count)
{
    for (qint64 id = first; id < first + count; ++id)
        addMaterial(db, id, li, today, QStringLiteral("共享"), QStringLiteral("未有"),
                    QStringLiteral("未生成"));
}

// idRange(1001, 3) gives 1001, 1002 and 1003; a count of 0 gives an empty list.
QList<qint64> idRange(qint64 first, int count)
{
    QList<qint64> out;
    for (qint64 id = first; id < first + count; ++id)
        out.append(id);
    return out;
}

// Counts converted rows too, unlike heldCount() of the service. The test with two reps needs this,
// because it converts the rows it has claimed.
int heldByRep(Database& db, const QString& rep)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM material WHERE handleman = ?"), {rep})
        .toInt();
}

} // namespace

void TestRawData::claimLimit_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("convertedHeld");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<bool>("allowed");
    // A rep may hold 50 unconverted rows: 48 + 2 reaches the limit and passes, 48 + 3 is one too
    // many.
    QTest::newRow("48 + 2") << 48 << 0 << 2 << true;
    QTest::newRow("48 + 3") << 48 << 0 << 3 << false;
    // The rep is the holder of 53 rows here, but 5 are converted, so the sum is again 48 + 2.
    QTest::newRow("converted rows do not count") << 48 << 5 << 2 << true;
    QTest::newRow("none + 50") << 0 << 0 << 50 << true;
    QTest::newRow("none + 51") << 0 << 0 << 51 << false;
}

void TestRawData::claimLimit()
{
    QFETCH(int, held);
    QFETCH(int, convertedHeld);
    QFETCH(int, wanted);
    QFETCH(bool, allowed);
    TestDatabase database;
    Database& db = database.db();
    for (int i = 1; i <= held; ++i)
        addMaterial(db, i, li, today, QStringLiteral("共享"), zhang, QStringLiteral("未生成"));
    // The three groups of ids start at 1, 101 and 1001, so they cannot collide for the numbers in
    // the data.
    for (int i = 101; i <= 100 + convertedHeld; ++i)
        addMaterial(db, i, li, today, QStringLiteral("共享"), zhang, QStringLiteral("已生成"));
    addFreePool(db, 1001, wanted);
    RawDataService service(db);
    QCOMPARE(service.heldCount(zhang), held);
    // The plan's wording is SQLite's own, so it is compared on that engine alone.
    if (db.engine() == SqlEngine::SQLite) {
        // Sought by the holder, not along every row of the pool in the developer's index.
        BoundSql count;
        db.setStatementObserver([&count](const QString& sql, const QVariantList& params) {
            count = {sql, params};
        });
        service.heldCount(zhang);
        // Taken off before planOf() runs a statement of its own, which would replace the captured
        // one; the observer also refers to a local of this block.
        db.setStatementObserver({});
        const QString plan = TestDatabase::planOf(db, count);
        QVERIFY2(plan.contains(QStringLiteral("INDEX ix_material_handleman (handleman=?)")), qPrintable(plan));
    }
    if (allowed) {
        const PoolClaim result = service.claim(zhang, idRange(1001, wanted));
        QCOMPARE(result.claimed, wanted);
        QCOMPARE(result.skipped, 0);
        QCOMPARE(service.heldCount(zhang), held + wanted);
        QCOMPARE(ids(db, service.heldBy(zhang)).size(), held + wanted);
    } else {
        try {
            service.claim(zhang, idRange(1001, wanted));
            QFAIL("the claim passed the limit");
        } catch (const UserRefusal& refusal) {
            const QString text = refusal.message();
            QCOMPARE(text, RawDataService::holdLimitMessage(held, wanted));
            QVERIFY(text.contains(QString::number(held)));
            QVERIFY(text.contains(QString::number(wanted)));
        }
        // A claim over the limit is refused as a whole. With 48 held and 3 wanted, the two that
        // would still fit are not given either.
        QCOMPARE(service.heldCount(zhang), held);
        QCOMPARE(ids(db, service.freePool()).size(), wanted);
    }
    QVERIFY(!db.inTransaction());
}

void TestRawData::claimSkipsRowsTakenSinceListed()
{
    // B's list still shows rows A has claimed since: B gets only the rows still free.
    TestDatabase database;
    Database& db = database.db();
    addFreePool(db, 1, 5);
    RawDataService service(db);
    // Read before the other rep claims, so it goes stale on the next line, like a list left open
    // on a screen.
    const QList<qint64> listedByB = ids(db, service.freePool());
    QCOMPARE(service.claim(zhang, {2, 4}).claimed, 2);
    const PoolClaim b = service.claim(li, listedByB);
    // Five listed less the two taken since. Rows already gone are counted as skipped and do not
    // make the claim fail.
    QCOMPARE(b.claimed, 3);
    QCOMPARE(b.skipped, 2);
    QCOMPARE(RawDataService::takenByOthersMessage(b.skipped),
             QStringLiteral("有2条原始资料已被他人占有,未能占有."));
    QCOMPARE(ids(db, service.heldBy(zhang)), (QList<qint64>{2, 4}));
    QCOMPARE(ids(db, service.heldBy(li)), (QList<qint64>{1, 3, 5}));
    // A claim of nothing writes nothing.
    QCOMPARE(service.claim(li, {}).claimed, 0);
}

void TestRawData::releaseReturnsHeldRowsOnly()
{
    TestDatabase database;
    Database& db = database.db();
    addFreePool(db, 1, 4);
    addMaterial(db, 5, li, today, QStringLiteral("共享"), zhang, QStringLiteral("已生成"));
    // Its developer is a rep and not the pool, so neither allHeld() nor release() may touch it
    // although it has a holder.
    addMaterial(db, 6, li, today, li, zhang, QStringLiteral("未生成")); // given to a rep
    RawDataService service(db);
    service.claim(zhang, {1, 2, 3});
    service.claim(li, {4});
    QCOMPARE(ids(db, service.allHeld()), (QList<qint64>{1, 2, 3, 4}));
    // Of the five ids only 1 and 3 are released: 5 is converted, 6 is not pooled and 99 does not
    // exist. Such ids are passed over without an error.
    QCOMPARE(service.release({1, 3, 5, 6, 99}), 2);
    QCOMPARE(ids(db, service.freePool()), (QList<qint64>{1, 3}));
    QCOMPARE(ids(db, service.allHeld()), (QList<qint64>{2, 4}));
    // Rows out of the pool keep their holder.
    QCOMPARE(text(db, QStringLiteral("handleman"), 5), zhang);
    QCOMPARE(text(db, QStringLiteral("handleman"), 6), zhang);
    QCOMPARE(service.release({}), 0);
}

void TestRawData::twoRepsClaimTheSameRows()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("two connections writing at once need the server");
    TestDatabase database;
    Database& db = database.db();
    constexpr int rounds = 20;
    // Each round uses this barrier three times: to start both claims together, to wait until both
    // are done, and to wait until the rows are converted.
    std::barrier start(2);
    std::atomic<int> failed = 0;
    // One list for each thread, so appending needs no lock.
    QList<PoolClaim> results[2];
    auto claimer = [&](int who, const QString& rep) {
        std::unique_ptr<Database> own = database.openAnother();
        for (int round = 0; round < rounds; ++round) {
            start.arrive_and_wait();
            try {
                // Both reps ask for the same five ids, for instance 31 to 35 in round 3. The rows
                // of other rounds are not involved.
                results[who].append(RawDataService(*own).claim(rep, idRange(round * 10 + 1, 5)));
            } catch (const std::exception& e) {
                qWarning("%s", e.what());
                ++failed;
            }
            // Without this stop the rows could be converted while the other claim is still
            // running, and it would skip them for the wrong reason.
            start.arrive_and_wait();
            // The round's rows leave the pool, so that twenty rounds stay within the limit.
            if (who == 0)
                own->exec(QStringLiteral("UPDATE material SET tocust = '已生成' "
                                         "WHERE matlID BETWEEN ? AND ?"),
                          {round * 10 + 1, round * 10 + 5});
            // Holds the next round back until the conversion is written. Otherwise a rep could
            // still be counted as holding old rows: twenty rounds of five are 100, twice the
            // limit.
            start.arrive_and_wait();
        }
    };
    for (int round = 0; round < rounds; ++round)
        addFreePool(db, round * 10 + 1, 5);
    std::thread a(claimer, 0, zhang);
    std::thread b(claimer, 1, li);
    a.join();
    b.join();
    // Comes before the lists are read: a failed claim appends nothing, and at(round) would then
    // run past the end.
    QCOMPARE(failed.load(), 0);
    for (int round = 0; round < rounds; ++round) {
        const PoolClaim& ra = results[0].at(round);
        const PoolClaim& rb = results[1].at(round);
        QCOMPARE(ra.claimed + ra.skipped, 5);
        QCOMPARE(rb.claimed + rb.skipped, 5);
        // The five rows are shared out without overlap or remainder, whichever rep was faster: 5
        // and 0 is as good as 2 and 3.
        QCOMPARE(ra.claimed + rb.claimed, 5);
        // Whoever lost rows lost exactly those the other holds.
        QCOMPARE(ra.skipped, rb.claimed);
        const int heldA = db.scalar(QStringLiteral("SELECT COUNT(*) FROM material WHERE matlID "
                                                   "BETWEEN ? AND ? AND handleman = ?"),
                                    {round * 10 + 1, round * 10 + 5, zhang})
                              .toInt();
        QCOMPARE(heldA, ra.claimed);
    }
    // Converted rows keep their holder, so all 100 can still be counted at the end.
    QCOMPARE(heldByRep(db, zhang) + heldByRep(db, li), rounds * 5);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material WHERE handleman = ?"),
                       {QStringLiteral("未有")}).toInt(), 0);
}

// The two sessions ask for different rows, so no row is contested; only the rep's limit is. 30 +
// 30 would be 60, so the second claim must see the first one's rows before it counts.
void TestRawData::oneRepClaimsFromTwoSessions()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("two connections writing at once need the server");
    TestDatabase database;
    Database& db = database.db();
    addFreePool(db, 1, 60);
    // Releases both sessions together, so that each could count 0 held rows if counting and
    // claiming were not kept apart.
    std::barrier start(2);
    std::atomic<int> refused = 0;
    auto session = [&](qint64 first) {
        std::unique_ptr<Database> own = database.openAnother();
        start.arrive_and_wait();
        try {
            RawDataService(*own).claim(zhang, idRange(first, 30));
        } catch (const UserRefusal&) {
            ++refused;
        }
    };
    std::thread one(session, 1);
    std::thread two(session, 31);
    one.join();
    two.join();
    // Which session loses is open, but exactly one must, and it leaves with nothing: 30 rows are
    // held, not 50.
    QCOMPARE(refused.load(), 1);
    QCOMPARE(RawDataService(db).heldCount(zhang), 30);
}

ORB_GUILESS_TEST(TestRawData)
} // namespace tst_rawdata
#include "tst_rawdata.moc"
