// The resource library's service: the list in the personal and the team view with its six
// contains conditions, the title rule at insert (also for two connections at once), the columns
// an update writes, and the collector proposals of the flowsource rules.

#include "core/session/Session.h"
#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"
#include "prospects/collection/ResourceLibrary.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

#include <barrier>
#include <mutex>
#include <thread>

namespace tst_resource_library {

using namespace orb;
using namespace orb::test;

namespace {

// Makes a session without a login. Scope "1" is the personal view and "2" the team view, as the
// rows of search_data() use them.
Session sessionOf(const QString& rep, const QString& scope = QStringLiteral("1"))
{
    Session s;
    s.setCurrentRep(rep);
    s.setViewScope(scope);
    return s;
}

// add2 holds the group and add3 the subgroup, where 全组 stands for the whole level. new1 is the
// right that lets the flowsource rules decide the proposals; proposals() switches it per row.
void addRep(Database& db, const QString& rep, const QString& add2, const QString& add3,
            bool new1 = false)
{
    UserRow user;
    user.username = rep;
    user.password = QStringLiteral("pw");
    user.add2 = add2;
    user.add3 = add3;
    if (new1)
        user.rights << QStringLiteral("new1");
    addUser(db, user);
}

// The owner is also entered as setman, and as collector unless another one is given. Ids are
// passed in so that the expected lists can name the rows directly.
void addSource(Database& db, qint64 id, const QString& owner, const QString& title,
               const QString& access, const QString& type = {}, const QString& area = {},
               const QString& calling = {}, const QString& collectman = {})
{
    addRow(db, QStringLiteral("source"),
           {{QStringLiteral("sourceID"), id},       {QStringLiteral("xsdb"), owner},
            {QStringLiteral("setman"), owner},      {QStringLiteral("title"), title},
            {QStringLiteral("add1"), access},       {QStringLiteral("type"), type},
            {QStringLiteral("area"), area},         {QStringLiteral("calling"), calling},
            {QStringLiteral("collectman"), collectman.isEmpty() ? owner : collectman}});
}

// Two groups: 一组 (subgroups A and B) and 二组, and a manager over everybody.
void addTeam(Database& db)
{
    addRep(db, QStringLiteral("张三"), QStringLiteral("一组"), QStringLiteral("A"));
    // His name is the beginning of 王五, which lets the owner condition show that it searches for a
    // part of the name.
    addRep(db, QStringLiteral("王"), QStringLiteral("一组"), QStringLiteral("A"));
    addRep(db, QStringLiteral("王五"), QStringLiteral("一组"), QStringLiteral("B"));
    // With 全组 as subgroup his team view spans both subgroups of 一组. He owns no source himself, so
    // what he sees comes from the group.
    addRep(db, QStringLiteral("赵六"), QStringLiteral("一组"), QStringLiteral("全组"));
    // His subgroup is also called A, but in another group. A team view that compared the subgroup
    // alone would show his sources to 张三.
    addRep(db, QStringLiteral("李四"), QStringLiteral("二组"), QStringLiteral("A"));
    addRep(db, QStringLiteral("经理"), QStringLiteral("全组"), QStringLiteral("全组"));
    addSource(db, 1, QStringLiteral("张三"), QStringLiteral("阿里巴巴"), QStringLiteral("自用"),
              QStringLiteral("网站"), QStringLiteral("广州"), QStringLiteral("电子"));
    addSource(db, 2, QStringLiteral("张三"), QStringLiteral("黄页"), QStringLiteral("共享"),
              QStringLiteral("名录"), QStringLiteral("深圳"), QStringLiteral("机械"));
    addSource(db, 3, QStringLiteral("王"), QStringLiteral("O'Neil list"), QStringLiteral("自用"),
              QStringLiteral("名录"), QStringLiteral("北京"), QStringLiteral("电子"));
    // This title and those of sources 6 and 7 all begin with 50. Were % a wildcard, "50%" would
    // find 4, 6 and 7, and with _ as one, "5_0" would find 6 and 7.
    addSource(db, 4, QStringLiteral("王五"), QStringLiteral("50% 折扣站"), QStringLiteral("自用"));
    addSource(db, 5, QStringLiteral("李四"), QStringLiteral("慧聪网"), QStringLiteral("共享"),
              QStringLiteral("网站"));
    addSource(db, 6, QStringLiteral("李四"), QStringLiteral("500强"), QStringLiteral("自用"));
    addSource(db, 7, QStringLiteral("王五"), QStringLiteral("5000家目录"), QStringLiteral("自用"));
}

// Runs the statement as the list does and keeps the row order, so the expected ids are also a
// check of the sorting.
QList<qint64> listed(Database& db, const Session& session, const SourceSearch& search)
{
    const BoundSql sql = ResourceLibrary(db, session).query(search);
    orb::QueryRows rows = db.query(sql.sql, sql.params);
    QList<qint64> ids;
    while (rows.next())
        ids.append(rows.value(QStringLiteral("sourceID")).toLongLong());
    return ids;
}

// A set of fields that passes insert() and update() as long as the title isn't blank. setman is 张三
// even when another rep inserts; the owner is taken from the session, not from here.
SourceFields sourceNamed(const QString& title)
{
    SourceFields f;
    f.title = title;
    f.type = QStringLiteral("网站");
    f.access = QStringLiteral("自用");
    f.setman = QStringLiteral("张三");
    f.setdate = QDate(2026, 12, 14);
    return f;
}

// Counts over all owners, so a row stored under the wrong owner is noticed too.
qint64 sourceCount(Database& db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM source")).toLongLong();
}

// Marks an empty optional in the data table, whose expected column is a plain string. It must
// differ from any collector name used there.
const QString nothing = QStringLiteral("<unchanged>");

} // namespace

// Each test, and each data row, creates its own TestDatabase. Ids therefore start at 1 again and
// the tests can run in any order.
class TestResourceLibrary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void search_data();
    void search();
    void insertRefusesATitleTheOwnerHas();
    void concurrentInsertsStoreATitleOnce();
    void updateWritesEveryDetailColumn();
    void proposals_data();
    void proposals();
};

// Expected ids follow from addTeam(): the personal view holds the rep's own sources plus those
// shared by anyone, the team view the sources of the reps in the manager's scope.
void TestResourceLibrary::search_data()
{
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QStringList>("search"); // title calling area type owner access
    QTest::addColumn<QList<qint64>>("ids");

    // Six empty strings, one per condition. search() reads the indexes 0 to 5, so a list in this
    // table must not be shorter.
    const QStringList none(6);
    // Fills one condition and leaves the other five empty; the index follows the order noted at
    // the search column.
    auto with = [](int index, const char* text) {
        QStringList s(6);
        s[index] = QString::fromUtf8(text);
        return s;
    };
    // 1 and 2 are his own, 5 is shared by 李四 from the other group. Source 3 belongs to a colleague
    // in his own subgroup but is 自用, so it stays hidden.
    QTest::newRow("personal: own and shared") << "张三" << "1" << none << QList<qint64>{1, 2, 5};
    QTest::newRow("personal: another rep") << "王" << "1" << none << QList<qint64>{2, 3, 5};
    QTest::newRow("team 全组: every source") << "经理" << "2" << none
                                            << QList<qint64>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("team group (subgroup 全组)") << "赵六" << "2" << none
                                                << QList<qint64>{1, 2, 3, 4, 7};
    // Subgroup A of 一组 is 张三 and 王. Source 5 is shared, yet sharing doesn't widen a team view,
    // unlike in the personal view above.
    QTest::newRow("team subgroup, no other group's shared") << "张三" << "2" << none
                                                            << QList<qint64>{1, 2, 3};
    QTest::newRow("title") << "张三" << "1" << with(0, "黄") << QList<qint64>{2};
    QTest::newRow("calling") << "经理" << "2" << with(1, "电子") << QList<qint64>{1, 3};
    QTest::newRow("area") << "经理" << "2" << with(2, "深") << QList<qint64>{2};
    QTest::newRow("type") << "经理" << "2" << with(3, "网站") << QList<qint64>{1, 5};
    QTest::newRow("owner contains: 王 finds 王五") << "经理" << "2" << with(4, "王")
                                                   << QList<qint64>{3, 4, 7};
    // If the owner condition applied here, source 5 would be the only one left; the personal view
    // ignores it.
    QTest::newRow("owner left in the personal view") << "张三" << "1" << with(4, "李四")
                                                     << QList<qint64>{1, 2, 5};
    QTest::newRow("access") << "经理" << "2" << with(5, "共享") << QList<qint64>{2, 5};
    QTest::newRow("a quote is a character") << "经理" << "2" << with(0, "O'Neil")
                                            << QList<qint64>{3};
    QTest::newRow("50% literally") << "经理" << "2" << with(0, "50%") << QList<qint64>{4};
    QTest::newRow("_ literally") << "经理" << "2" << with(0, "5_0") << QList<qint64>{};
    // Conditions are joined by AND: 电子 alone finds 1 and 3, and 北京 then keeps 3.
    QTest::newRow("two conditions") << "经理" << "2"
                                    << QStringList{QString(), "电子", "北京", "", "", ""}
                                    << QList<qint64>{3};
}

// Builds the team anew for each row, then lists with that row's rep, scope and conditions.
void TestResourceLibrary::search()
{
    QFETCH(QString, rep);
    QFETCH(QString, scope);
    QFETCH(QStringList, search);
    QFETCH(QList<qint64>, ids);
    TestDatabase database;
    Database& db = database.db();
    addTeam(db);
    // Filled by position, so the members of SourceSearch must keep the order of the search column:
    // title, calling, area, type, owner, access.
    const SourceSearch s{search[0], search[1], search[2], search[3], search[4], search[5]};
    QCOMPARE(listed(db, sessionOf(rep, scope), s), ids);
}

// Walks through the title rule step by step on one database; the ids expected later depend on the
// inserts before them.
void TestResourceLibrary::insertRefusesATitleTheOwnerHas()
{
    TestDatabase database;
    Database& db = database.db();
    const Session zhang = sessionOf(QStringLiteral("张三"));
    ResourceLibrary library(db, zhang);
    // insert() returns the new key. The title is stored without its outer blanks, which the next
    // check reads back.
    QCOMPARE(library.insert(sourceNamed(QStringLiteral(" Alibaba "))), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT title FROM source WHERE sourceID = 1")).toString(),
             QStringLiteral("Alibaba"));
    // The owner comes from the session, as the fields carry no owner of their own.
    QCOMPARE(db.scalar(QStringLiteral("SELECT xsdb FROM source WHERE sourceID = 1")).toString(),
             QStringLiteral("张三"));

    // Tries the stored title itself and a variant in capitals with a trailing blank. Both must
    // count as the same title, so the comparison ignores case and outer blanks.
    for (const QString& title : {QStringLiteral("Alibaba"), QStringLiteral("ALIBABA ")}) {
        try {
            library.insert(sourceNamed(title));
            // Reached only when insert() returns normally, which means the duplicate was accepted.
            QFAIL("a title the rep owns was stored");
        } catch (const DuplicateSourceTitle& e) {
            QCOMPARE(e.message(), QStringLiteral("你已输入了这个资源库的信息。请重新输入资源库名。"));
        }
    }
    // Blanks alone count as no title: the check works on the trimmed text.
    QVERIFY_THROWS_EXCEPTION(EmptySourceTitle, library.insert(sourceNamed(QStringLiteral("  "))));
    QCOMPARE(EmptySourceTitle().message(), QStringLiteral("<资源库名称>不能为空。"));
    // None of the three refused inserts left a row behind.
    QCOMPARE(sourceCount(db), 1);

    // Another owner may keep the same title.
    const Session wang = sessionOf(QStringLiteral("王"));
    QCOMPARE(ResourceLibrary(db, wang).insert(sourceNamed(QStringLiteral("alibaba"))), 2);

    // After an insert the list holds the rep's own sources, the new one last.
    addSource(db, 3, QStringLiteral("王"), QStringLiteral("黄页"), QStringLiteral("共享"));
    // ownSources() needs no library object, just the rep. Source 1 is missing from its result
    // because 张三 owns it.
    const BoundSql own = ResourceLibrary::ownSources(QStringLiteral("王"));
    orb::QueryRows rows = db.query(own.sql, own.params);
    QList<qint64> ids;
    while (rows.next())
        ids << rows.value(0).toLongLong();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(ids, (QList<qint64>{2, 3}));
}

// Four writers with separate connections insert the same title for the same rep at once. A check
// that merely looked for the title before inserting could pass in several of them; exactly one may
// succeed and the others must get DuplicateSourceTitle.
void TestResourceLibrary::concurrentInsertsStoreATitleOnce()
{
    TestDatabase database;
    constexpr int writers = 4;
    // The count must equal the number of threads that arrive, or the barrier never opens.
    std::barrier start(writers);
    // Guards the two counters and the failure list while the threads run.
    std::mutex lock;
    int stored = 0;
    int refused = 0;
    QStringList failures;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&] {
            // Each thread opens its own connection, so the writers compete like separate clients
            // instead of sharing one.
            std::unique_ptr<Database> db;
            try {
                db = database.openAnother();
            } catch (const std::exception& e) {
                std::scoped_lock guard(lock);
                failures << QString::fromUtf8(e.what());
            }
            // A writer whose connection failed also arrives here and returns only afterwards. If
            // it left earlier, the others would wait forever.
            start.arrive_and_wait(); // every writer saves at once
            if (!db)
                return;
            try {
                const Session zhang = sessionOf(QStringLiteral("张三"));
                ResourceLibrary(*db, zhang).insert(sourceNamed(QStringLiteral("慧聪网")));
                std::scoped_lock guard(lock);
                ++stored;
            } catch (const DuplicateSourceTitle&) {
                // The expected outcome for the writers that come too late.
                std::scoped_lock guard(lock);
                ++refused;
            } catch (const std::exception& e) {
                // Other errors, such as a lock conflict, are failures and not refusals. They are
                // caught here because an exception leaving a thread's function ends the whole
                // program.
                std::scoped_lock guard(lock);
                failures << QString::fromUtf8(e.what());
            }
        });
    }
    // After the joins no thread touches the counters, so they are read below without the lock. The
    // checks also belong here because a failing one returns from the test, and destroying a thread
    // that wasn't joined ends the program.
    for (std::thread& t : threads)
        t.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(stored, 1);
    // With four writers that makes three refusals.
    QCOMPARE(refused, writers - 1);
    QCOMPARE(sourceCount(database.db()), 1);
}

// Gives the columns values that differ from one another, so two columns swapped in the update
// would show.
void TestResourceLibrary::updateWritesEveryDetailColumn()
{
    TestDatabase database;
    Database& db = database.db();
    addSource(db, 1, QStringLiteral("张三"), QStringLiteral("阿里巴巴"), QStringLiteral("自用"));
    const Session zhang = sessionOf(QStringLiteral("张三"));
    SourceFields f = sourceNamed(QStringLiteral("阿里巴巴 B2B"));
    f.website = QStringLiteral("www.1688.com");
    // The leading blanks, as a region list may indent its entries, are gone in the stored value:
    // 广州 is expected below.
    f.area = QStringLiteral("  广州");
    f.calling = QStringLiteral("电子");
    f.collectman = QStringLiteral("王");
    f.access = QStringLiteral("共享");
    f.description = QStringLiteral("批发");
    f.field1 = QStringLiteral("甲");
    f.field2 = QStringLiteral("乙");
    f.field3 = QStringLiteral("丙");
    // Overwrites source 1, which addSource() created with different title, access and collector.
    ResourceLibrary(db, zhang).update(1, f);
    orb::QueryRows row = db.query(QStringLiteral(
        "SELECT title, website, area, collectman, add1, description, setdate, field1, field2, "
        "field3, xsdb FROM source WHERE sourceID = 1"));
    QVERIFY(row.next());
    // In the order of the SELECT's columns. The last entry is xsdb: the update leaves the owner as
    // it was, although the collector changes to 王.
    const QStringList expected{"阿里巴巴 B2B", "www.1688.com", "广州", "王", "共享", "批发",
                               "2026-12-14", "甲", "乙", "丙", "张三"};
    for (int i = 0; i < expected.size(); ++i) {
        // Index 6 is setdate, which is converted to a date and then to text, so the check doesn't
        // depend on the form the column is returned in.
        const QString text = i == 6 ? dateText(toDate(row.value(i))) : row.value(i).toString();
        QCOMPARE(text, expected[i]);
    }
    // The rule against an empty title holds for update() as it does for insert().
    QVERIFY_THROWS_EXCEPTION(EmptySourceTitle,
                             ResourceLibrary(db, zhang).update(1, sourceNamed(QString())));
}

// Rows with an empty type test the proposal made when a source is added, the others the one made
// when its type changes. With several candidates the collector after the last one used is next,
// starting over at the end of the list.
void TestResourceLibrary::proposals_data()
{
    QTest::addColumn<bool>("new1");
    QTest::addColumn<QStringList>("rules");   // from|type|collector, in key order
    QTest::addColumn<QStringList>("history"); // type|collector of earlier sources, in id order
    QTest::addColumn<QString>("type");        // empty: the proposal by creator (添加)
    QTest::addColumn<QString>("expected");

    // A single rule: for sources 张三 creates of type 网站, the collector is 乙.
    const QStringList mine{"张三|网站|乙"};
    // Without new1 the rules aren't consulted: 乙 would be next, but the rep proposes himself.
    QTest::newRow("new1 off: the rep") << false << mine << QStringList{} << "" << "张三";
    QTest::newRow("new1 off, type: the rep") << false << mine << QStringList{} << "网站"
                                             << "张三";
    QTest::newRow("one candidate") << true << mine << QStringList{} << "" << "乙";
    // The rep has a rule of his own naming 乙, but a rule for the creator 全部 takes precedence, so 甲
    // is proposed.
    QTest::newRow("全部 creator rules win") << true << QStringList{"张三|网站|乙", "全部|名录|甲"}
                                            << QStringList{} << "" << "甲";
    QTest::newRow("several rotate: first") << true << QStringList{"全部|网站|甲", "全部|名录|乙"}
                                           << QStringList{} << "" << "甲";
    // The last source went to 甲, the first candidate, so 乙 follows.
    QTest::newRow("several rotate: after the last")
        << true << QStringList{"全部|网站|甲", "全部|名录|乙"} << QStringList{"网站|甲"} << ""
        << "乙";
    // The last source went to 乙, the end of the list, so the turn goes back to 甲.
    QTest::newRow("several rotate: wrap") << true << QStringList{"全部|网站|甲", "全部|名录|乙"}
                                          << QStringList{"网站|甲", "名录|乙"} << "" << "甲";
    QTest::newRow("type: one rule") << true << QStringList{"张三|网站|乙", "张三|名录|丙"}
                                    << QStringList{} << "名录" << "丙";
    // Here the rotation runs among the rules for the chosen type: 乙 had the last 网站 source, 丙
    // comes next.
    QTest::newRow("type: several rotate") << true << QStringList{"张三|网站|乙", "张三|网站|丙"}
                                          << QStringList{"网站|乙"} << "网站" << "丙";
    // With a rule of type 全部 in the list the type change proposes nothing, not even the 丙 of the
    // 网站 rule.
    QTest::newRow("type: a 全部 type rule is inert") << true
                                                      << QStringList{"张三|全部|乙", "张三|网站|丙"}
                                                      << QStringList{} << "网站" << nothing;
    // No rule names 论坛, so the rule for 其他 steps in.
    QTest::newRow("type: unknown falls to 其他") << true
                                                  << QStringList{"张三|网站|乙", "张三|其他|丁"}
                                                  << QStringList{} << "论坛" << "丁";
    QTest::newRow("type: unknown, no 其他") << true << mine << QStringList{} << "论坛" << nothing;
    QTest::newRow("no rules: 添加 proposes the rep") << true << QStringList{} << QStringList{}
                                                     << "" << "张三";
    // Unlike the proposal at 添加 in the row above, a type change doesn't fall back to the rep; the
    // chosen collector stays.
    QTest::newRow("no rules: a type change nothing") << true << QStringList{} << QStringList{}
                                                      << "网站" << nothing;
}

// Stores the user, the rules and the earlier sources in the order given, since both the
// candidates' order and the last collector depend on it, and then asks for one proposal.
void TestResourceLibrary::proposals()
{
    QFETCH(bool, new1);
    QFETCH(QStringList, rules);
    QFETCH(QStringList, history);
    QFETCH(QString, type);
    QFETCH(QString, expected);
    TestDatabase database;
    Database& db = database.db();
    addRep(db, QStringLiteral("张三"), QStringLiteral("一组"), QStringLiteral("A"), new1);
    for (const QString& rule : rules) {
        const QStringList parts = rule.split(QLatin1Char('|'));
        addRow(db, QStringLiteral("flowsource"),
               {{QStringLiteral("xsdb"), parts[0]},
                {QStringLiteral("type"), parts[1]},
                {QStringLiteral("collectman"), parts[2]}});
    }
    // Ids count up with the history, which makes its last entry the newest source.
    qint64 id = 0;
    for (const QString& earlier : history) {
        const QStringList parts = earlier.split(QLatin1Char('|'));
        ++id;
        // The earlier sources belong to another owner, so the rotation counts other reps' sources
        // as well. The numbered titles keep them distinct.
        addSource(db, id, QStringLiteral("别人"), QStringLiteral("S%1").arg(id),
                  QStringLiteral("自用"), parts[0], {}, {}, parts[1]);
    }
    const Session zhang = sessionOf(QStringLiteral("张三"));
    ResourceLibrary library(db, zhang);
    if (type.isEmpty()) {
        QCOMPARE(library.proposeByCreator(), expected);
    } else {
        const std::optional<QString> pick = library.proposeByType(type);
        // An empty optional turns into the marker, so both outcomes compare as strings.
        QCOMPARE(pick.value_or(nothing), expected);
    }
}

ORB_GUILESS_TEST(TestResourceLibrary)
} // namespace tst_resource_library
#include "tst_resource_library.moc"
