// The sales document panel's saves and deletes: the title checks on add, and who may change or
// delete a document (its owner, or in the team view his manager), on two reps' documents.
#include "core/baseinfo/FieldInfo.h"
#include "core/session/Session.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "support/Builders.h"
#include "support/Refusals.h"
#include "support/SavesAtOnce.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/scripts/SalesDocService.h"
#include "teamwork/scripts/tst_script_fixture.h"

#include <QDate>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

namespace tst_sales_doc_service {

using namespace orb;
using namespace orb::test;
using namespace orb::test::scripts;

namespace {

// powertype decides who else is affected by a document: a 自用 title binds only its owner, a 共享 one
// also blocks and shows up for other reps.
const QString ownPower = QStringLiteral("自用");
const QString sharedPower = QStringLiteral("共享");

// Counted past the service, so a refusal can be told from a silent write: the three seeded rows
// become 4 after an accepted add, 2 after a delete and stay 3 after a refusal.
int documentRows(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM productinfo")).toInt();
}

SalesDocument documentOf(Database& db, qint64 id)
{
    // Values are read by position below, so the SELECT list and the indexes 0 to 5 have to change
    // together. The owner lives in the column xsdb.
    orb::QueryRows row = db.query(QStringLiteral("SELECT title, root, sort, remarks, powertype, xsdb "
                                            "FROM productinfo WHERE productID = ?"),
                             {id});
    SalesDocument d;
    // An id without a row gives a default document. writes() relies on this for id 99, where the
    // copies before and after are both empty and compare equal.
    if (!row.next())
        return d;
    d.id = id;
    d.title = row.value(0).toString();
    d.root = row.value(1).toString();
    d.sort = row.value(2).toString();
    d.remarks = row.value(3).toString();
    d.powertype = row.value(4).toString();
    d.owner = row.value(5).toString();
    return d;
}

// 李四's shared brochure (1) and private price list (2); 张三's own manual (3).
void addSalesDocuments(Database& db)
{
    // The rows go in without SalesDocService, so no title check runs and the ids are fixed. Only
    // this root contains "example", which the "root" row of lists_data searches for.
    addDocument(db, 1, li, QStringLiteral("产品"), QStringLiteral("宣传册"), sharedPower,
                QStringLiteral("http://example.com/a"));
    addDocument(db, 2, li, QStringLiteral("价格"), QStringLiteral("报价单"), ownPower,
                QStringLiteral("/tmp/price.pdf"));
    addDocument(db, 3, zhang, QStringLiteral("产品"), QStringLiteral("手册"), ownPower,
                QStringLiteral("/tmp/manual.pdf"));
}

// 王五 leads 一组 (李四's group); 张三 is in 二组, 赵六 leads 二组.
void addSalesDocGroups(Database& db)
{
    // add2 names the group and add3 the reach inside it: 全组 makes a user its manager, A leaves him
    // an ordinary member. The split is the reverse of addGroups in the fixture, where 张三 is in 一组,
    // so the two cannot be swapped.
    addUser(db, UserRow{.username = li, .password = {}, .add2 = QStringLiteral("一组"),
                        .add3 = QStringLiteral("A")});
    addUser(db, UserRow{.username = zhang, .password = {}, .add2 = QStringLiteral("二组"),
                        .add3 = QStringLiteral("A")});
    addUser(db, UserRow{.username = wang, .password = {}, .add2 = QStringLiteral("一组"),
                        .add3 = QStringLiteral("全组")});
    addUser(db, UserRow{.username = QStringLiteral("赵六"), .password = {},
                        .add2 = QStringLiteral("二组"), .add3 = QStringLiteral("全组")});
}

SalesDocument edited()
{
    // The blanks around the title are there to be trimmed: the tests expect 新标题 back. No owner is
    // set, so on add it must come from the rep, and on update the stored one must stay. Designated
    // initializers have to follow the order in which SalesDocument declares its fields.
    return SalesDocument{.title = QStringLiteral(" 新标题 "), .root = QStringLiteral("http://x"),
                         .sort = QStringLiteral("产品"), .powertype = sharedPower,
                         .remarks = QStringLiteral("改过")};
}

// The ids a list statement returns, ascending (the title order depends on the engine's collation).
QList<qint64> listedIds(Database& db, const BoundSql& sql)
{
    // The id is taken from column 0, so a list statement has to select productID first.
    orb::QueryRows rows = db.query(sql.sql, sql.params);
    QList<qint64> out;
    while (rows.next())
        out << rows.value(0).toLongLong();
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace


// Qt Test runs each _data slot first and then its partner once per row. Every test makes its own
// TestDatabase, so none depends on the order of the slots. Q_OBJECT in a .cpp is the reason for
// including the .moc at the end.
class TestSalesDocService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lists_data();
    void lists();
    void teamListReadsTheTitleIndex();
    void queryColumns_data();
    void queryColumns();
    void viewerSeesOwnOrShared();
    void addChecksTitles_data();
    void addChecksTitles();
    void addStoresTheRow();
    void concurrentAddsStoreOnce();
    void writes_data();
    void writes();
};

void TestSalesDocService::addChecksTitles_data()
{
    // An empty message means that the add must succeed. A title is taken when the rep owns a
    // document of that title or another rep shares one.
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // Two blanks are not empty as typed, so the check has to run on the trimmed title.
    QTest::newRow("empty title") << zhang << QStringLiteral("  ")
                                 << SalesDocService::emptyTitleText();
    // Trimmed, this equals the title of 张三's document 3, so blanks do not get a duplicate past the
    // check.
    QTest::newRow("own title") << zhang << QStringLiteral(" 手册 ")
                               << SalesDocService::duplicateText();
    QTest::newRow("another rep's shared title") << zhang << QStringLiteral("宣传册")
                                                << SalesDocService::duplicateText();
    // Document 2 is 自用 and belongs to 李四, so its title stays free for 张三.
    QTest::newRow("another rep's private title") << zhang << QStringLiteral("报价单") << QString();
    // The title exists in document 3, but that is 张三's private one, so for 李四 it counts as new.
    QTest::newRow("a new title") << li << QStringLiteral("手册") << QString();
}

void TestSalesDocService::addChecksTitles()
{
    QFETCH(QString, rep);
    QFETCH(QString, title);
    QFETCH(QString, message);
    TestDatabase tdb;
    Database& db = tdb.db();
    addSalesDocuments(db);
    SalesDocument doc{.title = title, .powertype = ownPower};
    // refusalOf gives the refusal's text, or an empty string when the call goes through, so one
    // comparison covers both outcomes.
    QCOMPARE(refusalOf([&] { SalesDocService(db).add(doc, rep); }), message);
    QCOMPARE(documentRows(db), message.isEmpty() ? 4 : 3);
}

void TestSalesDocService::addStoresTheRow()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    SalesDocService service(db);
    // The table starts empty here, so the first id is 1 and the quoted title further down gets 2.
    const qint64 id = service.add(edited(), zhang);
    QCOMPARE(id, qint64(1));
    const SalesDocument stored = documentOf(db, id);
    QCOMPARE(stored.title, QStringLiteral("新标题"));
    // edited() names no owner; 张三 can only come from the second argument of add.
    QCOMPARE(stored.owner, zhang);
    QCOMPARE(stored.powertype, sharedPower);
    // The date is not part of what edited() sets, yet the new row has to carry the current day.
    QCOMPARE(db.scalar(QStringLiteral("SELECT setdate FROM productinfo WHERE productID = 1"))
                 .toDate(),
             QDate::currentDate());
    // Quotes are ordinary characters.
    SalesDocument quoted{.title = QStringLiteral("O'Neil's \"价格\" --"), .powertype = ownPower};
    // Pasted into the SQL text, the single quote would end the literal and the two dashes would
    // start a comment. The title has to come back character for character.
    QCOMPARE(service.add(quoted, zhang), qint64(2));
    QCOMPARE(documentOf(db, 2).title, quoted.title);
}

void TestSalesDocService::concurrentAddsStoreOnce()
{
    TestDatabase database;
    // Both savers add the same title for the same rep. If the title check and the insert could
    // interleave, both checks would pass and two rows would be stored. The loser has to get a
    // UserRefusal, as in a plain duplicate add, not a database error.
    const SavesOutcome outcome = saveAtOnce<UserRefusal>(database, 2, [](Database& db) {
        SalesDocService(db).add(SalesDocument{.title = QStringLiteral("宣传册"),
                                              .powertype = ownPower},
                                zhang);
    });
    // Checked before the counts, so that an unexpected error prints its own text instead of a bare
    // mismatch of numbers.
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join(QLatin1Char('\n'))));
    QCOMPARE(outcome.stored, 1);
    QCOMPARE(outcome.refused, 1);
    QCOMPARE(documentRows(database.db()), 1);
}

void TestSalesDocService::writes_data()
{
    // Each row is one editor on one document: team tells which view he works in, and an empty
    // message means that both update and remove are allowed.
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("rep");
    QTest::addColumn<bool>("team");
    QTest::addColumn<QString>("message");
    QTest::newRow("own document") << qint64(3) << zhang << false << QString();
    QTest::newRow("another rep's shared document")
        << qint64(1) << zhang << false << SalesDocService::notOwnText();
    // Document 1 is 李四's, and 王五 manages 李四's group 一组. The next row changes only the view, and
    // the same manager is then refused.
    QTest::newRow("the owner's manager, team view") << qint64(1) << wang << true << QString();
    QTest::newRow("the owner's manager, personal view")
        << qint64(1) << wang << false << SalesDocService::notOwnText();
    // 赵六 is a manager too, but of 二组; leading some group is not enough.
    QTest::newRow("another group's manager, team view")
        << qint64(1) << QStringLiteral("赵六") << true << SalesDocService::notOwnText();
    // Id 99 is never seeded. The answer must be that the document is gone, not that it belongs to
    // someone else.
    QTest::newRow("deleted meanwhile") << qint64(99) << zhang << false
                                       << SalesDocService::goneText();
}

void TestSalesDocService::writes()
{
    QFETCH(qint64, id);
    QFETCH(QString, rep);
    QFETCH(bool, team);
    QFETCH(QString, message);
    TestDatabase tdb;
    Database& db = tdb.db();
    addSalesDocuments(db);
    addSalesDocGroups(db);
    // Taken before the update, since the refused rows compare against it and the allowed ones need
    // the original owner.
    const SalesDocument before = documentOf(db, id);
    SalesDocService service(db);
    const SalesDocEditor editor{rep, team};

    QCOMPARE(refusalOf([&] { service.update(id, edited(), editor); }), message);
    const SalesDocument after = documentOf(db, id);
    if (message.isEmpty()) {
        QCOMPARE(after.title, QStringLiteral("新标题"));
        QCOMPARE(after.remarks, QStringLiteral("改过"));
        // A manager's edit must not take the document over: after 王五 updates document 1 it still
        // belongs to 李四.
        QCOMPARE(after.owner, before.owner);
    } else {
        QCOMPARE(after.title, before.title);
        QCOMPARE(after.remarks, before.remarks);
    }

    // Remove follows update on the same document with the same editor and has to give the same
    // verdict. A refused update leaves the row in place, so remove is judged on it afresh.
    QCOMPARE(refusalOf([&] { service.remove(id, editor); }), message);
    QCOMPARE(documentRows(db), message.isEmpty() ? 2 : 3);
}

void TestSalesDocService::lists_data()
{
    // The ids are given in ascending order because listedIds sorts them; the order of the list
    // itself is not tested here.
    QTest::addColumn<SalesDocView>("view");
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("p1");
    QTest::addColumn<SalesDocFilter>("filter");
    QTest::addColumn<QList<qint64>>("ids");
    using V = SalesDocView;
    using F = SalesDocFilter;
    using L = QList<qint64>;
    const QString none;
    // 张三 gets his own 3 and 李四's shared 1; document 2 is 李四's private one and stays out.
    QTest::newRow("personal: own and shared") << V::Personal << zhang << none << F{} << L{1, 3};
    QTest::newRow("personal: own private") << V::Personal << li << none << F{} << L{1, 2};
    // The team view goes by owner, not by powertype: 李四 is in 一组, so his private document 2 is
    // listed, while 张三's 3 is not.
    QTest::newRow("team: the scope's, private or not") << V::Team << wang << none << F{} << L{1, 2};
    QTest::newRow("team: another group") << V::Team << QStringLiteral("赵六") << none << F{}
                                         << L{3};
    // 张三 has no 全组 in add3, so his team view shrinks to his own document; even the shared 1, which
    // his personal view shows, is absent.
    QTest::newRow("team: no group scope") << V::Team << zhang << none << F{} << L{3};
    QTest::newRow("type contains") << V::Personal << li << none
                                   << F{.sort = QStringLiteral("价")} << L{2};
    QTest::newRow("use right contains") << V::Personal << zhang << none
                                        << F{.powertype = QStringLiteral("共")} << L{1};
    // 李四 also owns document 2, but the owner filter only narrows what 张三 may see, so 1 remains.
    QTest::newRow("owner equals") << V::Personal << zhang << none << F{.owner = li} << L{1};
    QTest::newRow("title") << V::Personal << zhang << none
                           << F{.queryItem = QStringLiteral("标题"), .text = QStringLiteral("手")}
                           << L{3};
    // With p1 captioned 标题 the name is ambiguous, and the caption wins. No title contains 红, while
    // field1 of document 1 is 红色, so the hit can only come from field1.
    QTest::newRow("p1 named 标题 searches field1")
        << V::Personal << zhang << QStringLiteral("标题")
        << F{.queryItem = QStringLiteral("标题"), .text = QStringLiteral("红")} << L{1};
    QTest::newRow("root") << V::Personal << zhang << none
                          << F{.queryItem = QStringLiteral("路径"),
                               .text = QStringLiteral("example")}
                          << L{1};
    // Document 3 is dated 2024-03-05 and matches; document 1 is dated 2024-04-03, where 03 is the
    // day, and does not.
    QTest::newRow("created in a month") << V::Personal << zhang << none
                                        << F{.queryItem = QStringLiteral("创建日期"),
                                             .text = QStringLiteral("2024-03")}
                                        << L{3};
    // Left as a wildcard, the % would let "50%" also match the 50元 of document 1. Only 打折50% of
    // document 3 may be found.
    QTest::newRow("% is literal") << V::Personal << zhang << none
                                  << F{.queryItem = QStringLiteral("说明"),
                                       .text = QStringLiteral("50%")}
                                  << L{3};
    // 颜色 is neither a built-in item nor a caption here, so the text 红 is ignored and the full
    // personal list comes back.
    QTest::newRow("unknown item, no condition")
        << V::Personal << zhang << none
        << F{.queryItem = QStringLiteral("颜色"), .text = QStringLiteral("红")} << L{1, 3};
}

void TestSalesDocService::lists()
{
    QFETCH(SalesDocView, view);
    QFETCH(QString, rep);
    QFETCH(QString, p1);
    QFETCH(SalesDocFilter, filter);
    QFETCH(QList<qint64>, ids);
    TestDatabase tdb;
    Database& db = tdb.db();
    addSalesDocuments(db);
    addSalesDocGroups(db);
    // addDocument leaves field1, remarks and setdate out, so the values that the filter rows
    // search for are set here, after the rows exist.
    db.exec(QStringLiteral("UPDATE productinfo SET field1 = ?, remarks = ? WHERE productID = 1"),
            {QStringLiteral("红色"), QStringLiteral("50元")});
    db.exec(QStringLiteral("UPDATE productinfo SET setdate = ?, remarks = ? WHERE productID = 3"),
            {QDate(2024, 3, 5), QStringLiteral("打折50%")});
    db.exec(QStringLiteral("UPDATE productinfo SET setdate = ? WHERE productID = 1"),
            {QDate(2024, 4, 3)});
    // The caption has to be stored before list() is called, as list() is not handed it and must
    // find it in the database.
    if (!p1.isEmpty())
        saveUserCaptions(db, UserCaptions{{QStringLiteral("p1"), p1}});
    // list() only builds the statement and its parameters; listedIds runs it.
    QCOMPARE(listedIds(db, SalesDocService(db).list(view, rep, filter)), ids);
}

// The list of every document (the head of every group's team view) comes in title order from
// its index, not sorted.
void TestSalesDocService::teamListReadsTheTitleIndex()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    // 全组 as the group itself, and again in add3, puts the user above every group, so the statement
    // needs no condition on owners.
    const QString head = QStringLiteral("总经理");
    addUser(db, UserRow{.username = head, .password = {}, .add2 = QStringLiteral("全组"),
                        .add3 = QStringLiteral("全组")});
    const QString plan = TestDatabase::planOf(db, SalesDocService(db).list(SalesDocView::Team, head, {}));
    QVERIFY2(plan.contains(QStringLiteral("ix_productinfo_title_productid")), qPrintable(plan));
    // SQLite reports a sort in its plan as a temp B-tree, other engines as a Sort step. Either
    // would mean that the index no longer supplies the order.
    QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")) && !plan.contains(QStringLiteral("Sort")),
             qPrintable(plan));
}

void TestSalesDocService::queryColumns_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("column");
    QTest::newRow("title") << QStringLiteral("标题") << QStringLiteral("title");
    QTest::newRow("root") << QStringLiteral("路径") << QStringLiteral("root");
    QTest::newRow("date") << QStringLiteral("创建日期") << QStringLiteral("setdate");
    QTest::newRow("remarks") << QStringLiteral("说明") << QStringLiteral("remarks");
    // 颜色 is passed as the third caption by queryColumns(), hence field3. An item is matched to its
    // caption by position.
    QTest::newRow("p3") << QStringLiteral("颜色") << QStringLiteral("field3");
    // The second caption passed is empty as well. Without a guard the empty item would equal it
    // and yield field2.
    QTest::newRow("an empty p2 is no item") << QString() << QString();
    QTest::newRow("no match") << QStringLiteral("别的") << QString();
}

void TestSalesDocService::queryColumns()
{
    QFETCH(QString, item);
    QFETCH(QString, column);
    QCOMPARE(SalesDocService::queryColumn(item, QStringLiteral("尺寸"), QString(),
                                          QStringLiteral("颜色")),
             column);
    // When a caption repeats a built-in name, field1 is preferred to the title column, the same
    // rule that lists() checks through the database.
    QCOMPARE(SalesDocService::queryColumn(QStringLiteral("标题"), QStringLiteral("标题"),
                                          QString(), QString()),
             QStringLiteral("field1"));
}

void TestSalesDocService::viewerSeesOwnOrShared()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    addSalesDocuments(db);
    // 张三's own document of 李四's private title comes after it: the viewer opens 张三's.
    addDocument(db, 4, zhang, QStringLiteral("价格"), QStringLiteral("报价单"), ownPower,
                QStringLiteral("/tmp/mine.pdf"));
    SalesDocService service(db);
    // types() takes no rep. 产品 and 价格 each occur in two documents and are listed once.
    QCOMPARE(service.types(), (QStringList{QStringLiteral("产品"), QStringLiteral("价格")}));
    QCOMPARE(service.titles(QStringLiteral("产品"), zhang),
             (QStringList{QStringLiteral("宣传册"), QStringLiteral("手册")}));
    // Two documents carry this title: 2, 李四's private one, and 4, 张三's own. Taking the lowest id
    // without checking the viewer would give /tmp/price.pdf.
    QCOMPARE(service.rootOf(QStringLiteral("报价单"), zhang), QStringLiteral("/tmp/mine.pdf"));
    // 王五 owns neither and neither is shared. The answer is no value, which stays distinct from a
    // document whose root is empty.
    QCOMPARE(service.rootOf(QStringLiteral("报价单"), wang), std::nullopt);
}

ORB_GUILESS_TEST(TestSalesDocService)
} // namespace tst_sales_doc_service
#include "tst_sales_doc_service.moc"
