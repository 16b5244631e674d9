// The script panel's trees (own-or-shared, all, filtered), the content of a node, and the
// editor's saves and the delete dialog's list and delete, on two reps' private and shared scripts.
#include "core/session/Session.h"
#include "platform/db/Database.h"
#include "support/Builders.h"
#include "support/Refusals.h"
#include "support/SavesAtOnce.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/scripts/SalesScriptTree.h"
#include "teamwork/scripts/ScriptService.h"
#include "teamwork/scripts/tst_script_fixture.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_script_service {

using namespace orb;
using namespace orb::test;
using namespace orb::test::scripts;


namespace {

// Flattens a tree to one line, so a test row can state categories, themes and their order in a
// single string: category 开场 with themes 问候 and 介绍 becomes "开场[问候,介绍]", and categories are joined
// by a blank. A tree without categories gives an empty text.
QString treeText(const ScriptTree& tree)
{
    QStringList out;
    for (const ScriptCategory& c : tree)
        out << c.category + QLatin1Char('[') + c.themes.join(QLatin1Char(',')) + QLatin1Char(']');
    return out.join(QLatin1Char(' '));
}

int scriptRows(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM saleswords")).toInt();
}

// Reads a row straight from the table, past ScriptService, so the save tests check what was really
// stored. The column xsdb holds the owner. When the id has no row, the result is a default
// SalesScript, so callers that care about existence must check it another way, for example with
// scriptRows.
SalesScript scriptOf(Database& db, qint64 id)
{
    orb::QueryRows row = db.query(QStringLiteral("SELECT sort, title, source, powertype, content, xsdb "
                                            "FROM saleswords WHERE wordsID = ?"),
                             {id});
    SalesScript s;
    if (!row.next())
        return s;
    s.id = id;
    s.sort = row.value(0).toString();
    s.title = row.value(1).toString();
    s.source = row.value(2).toString();
    s.powertype = row.value(3).toString();
    s.content = row.value(4).toString();
    s.owner = row.value(5).toString();
    return s;
}


} // namespace

// Qt Test runs each slot as a test, and a slot named like another plus "_data" fills the table of
// rows that the other is run against. Each test builds its own TestDatabase, so none depends on
// the order of the slots. As the Q_OBJECT class is defined in a .cpp file, the generated .moc has
// to be included at the end.
class TestScriptService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void trees_data();
    void trees();
    void treesHaveNoCategoryLimit();
    void filters_data();
    void filters();
    void content_data();
    void content();
    void loadGivesTheFirstScriptWhole();
    void addChecksTheRepsOwnPairs();
    void concurrentAddsStoreOnce();
    void updateKeepsIdAndOwner();
    void updateRefusals_data();
    void updateRefusals();
    void deleteDialogListsAndDeletesOwnScripts();
};

// Each row is one viewer and one kind of tree over the same fixture scripts. The expected text
// also fixes the order of the categories, which differs by viewer: 开场 leads for 张三 with shared
// scripts included, while 收尾 leads in his own-only tree.
void TestScriptService::trees_data()
{
    QTest::addColumn<ScriptTreeMember>("member");
    QTest::addColumn<QString>("rep");
    QTest::addColumn<QString>("tree");
    // 李四's 问候 (2) and 张三's (4) are one node; 私人 holds only 李四's private script.
    QTest::newRow("own or shared 张三")
        << ScriptTreeMember::OwnOrShared << zhang << QStringLiteral("开场[问候,介绍,结束语] 收尾[道别]");
    QTest::newRow("own or shared 李四") << ScriptTreeMember::OwnOrShared << li
                                     << QStringLiteral("收尾[道别] 开场[问候,介绍,结束语] 私人[秘密]");
    // 王's tree consists of shared scripts alone, so both 收尾 and 私人 are missing here, yet they
    // appear for the same rep in the row "all".
    QTest::newRow("own or shared, no own scripts")
        << ScriptTreeMember::OwnOrShared << wang << QStringLiteral("开场[问候,介绍,结束语]");
    QTest::newRow("all") << ScriptTreeMember::All << wang
                         << QStringLiteral("收尾[道别] 开场[问候,介绍,结束语] 私人[秘密]");
    // Treeini3 leaves out shared scripts of others: 结束语 is 李四's and disappears, though the
    // own-or-shared tree of 张三 has it.
    QTest::newRow("own only") << ScriptTreeMember::Treeini3 << zhang
                              << QStringLiteral("收尾[道别] 开场[问候,介绍]");
}

void TestScriptService::trees()
{
    QFETCH(ScriptTreeMember, member);
    QFETCH(QString, rep);
    QFETCH(QString, tree);
    TestDatabase tdb;
    addScripts(tdb.db());
    QCOMPARE(treeText(SalesScriptTree::build(tdb.db(), member, rep)), tree);
}

void TestScriptService::treesHaveNoCategoryLimit()
{
    TestDatabase tdb;
    // Odd ids go to 张三 and even ids to 李四, all of them shared, so both kinds of tree must show 张三
    // the full 150 categories.
    for (int i = 1; i <= 150; ++i)
        addScript(tdb.db(), i, i % 2 ? zhang : li, QStringLiteral("类别%1").arg(i),
                  QStringLiteral("主题"), QStringLiteral("共享"), QStringLiteral("内容"));
    for (ScriptTreeMember member : {ScriptTreeMember::OwnOrShared, ScriptTreeMember::All}) {
        const ScriptTree tree = SalesScriptTree::build(tdb.db(), member, zhang);
        QCOMPARE(tree.size(), 150);
        // The last category is the one added last. Sorting by text would end with 类别99 instead, so
        // this pins the order as well as the count. The size check above returns on failure, which
        // keeps at(149) within range.
        QCOMPARE(tree.at(149).category, QStringLiteral("类别150"));
    }
}

// The rows run against the fixture plus the script 促销 / 打折 50% that filters() adds, which is why
// that category shows up in the expected trees.
void TestScriptService::filters_data()
{
    QTest::addColumn<ScriptTreeMember>("member");
    QTest::addColumn<ScriptFilter>("filter");
    QTest::addColumn<QString>("tree");
    using M = ScriptTreeMember;
    // A part of the title is enough: 问 finds 问候.
    QTest::newRow("title") << M::All << ScriptFilter{.title = QStringLiteral("问")}
                           << QStringLiteral("开场[问候]");
    // Blanks around the filter text are dropped before matching, and the category too is matched
    // by a part of it: " 收 " finds 收尾.
    QTest::newRow("sort") << M::All << ScriptFilter{.sort = QStringLiteral(" 收 ")}
                          << QStringLiteral("收尾[道别]");
    QTest::newRow("powertype") << M::All << ScriptFilter{.powertype = QStringLiteral("共享")}
                               << QStringLiteral("开场[问候,介绍,结束语] 促销[打折 50%]");
    QTest::newRow("owner") << M::All << ScriptFilter{.owner = zhang}
                           << QStringLiteral("收尾[道别] 开场[问候,介绍] 促销[打折 50%]");
    // Conditions narrow each other. 介绍 is in 开场 but belongs to 张三, so only 李四's two themes remain.
    QTest::newRow("sort and owner")
        << M::All << ScriptFilter{.sort = QStringLiteral("开场"), .owner = li}
        << QStringLiteral("开场[问候,结束语]");
    // As an SQL LIKE wildcard, an unescaped % would match every title; here it must find just the
    // one title that contains it.
    QTest::newRow("% is a character") << M::All << ScriptFilter{.title = QStringLiteral("%")}
                                      << QStringLiteral("促销[打折 50%]");
    // A filter works within what the viewer may see and never widens it: 秘密 exists, but it is 李四's
    // private script and 张三 is the viewer.
    QTest::newRow("another's private stays out")
        << M::OwnOrShared << ScriptFilter{.title = QStringLiteral("秘密")} << QString();
    QTest::newRow("nothing matches") << M::All << ScriptFilter{.title = QStringLiteral("无此")}
                                     << QString();
}

void TestScriptService::filters()
{
    QFETCH(ScriptTreeMember, member);
    QFETCH(ScriptFilter, filter);
    QFETCH(QString, tree);
    TestDatabase tdb;
    addScripts(tdb.db());
    // Shared and owned by 张三, so it passes both the powertype and the owner filter. Its id follows
    // the seven fixture scripts, and its category comes last in the expected trees.
    addScript(tdb.db(), 8, zhang, QStringLiteral("促销"), QStringLiteral("打折 50%"),
              QStringLiteral("共享"), QStringLiteral("五折"));
    QCOMPARE(treeText(SalesScriptTree::build(tdb.db(), member, zhang, filter)), tree);
}

void TestScriptService::content_data()
{
    QTest::addColumn<ScriptTreeMember>("member");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("theme"); // "" for a category node
    QTest::addColumn<QString>("content");
    using M = ScriptTreeMember;
    QTest::newRow("category: its first visible script")
        << M::OwnOrShared << QStringLiteral("开场") << QString() << QStringLiteral("李四的问候");
    // Scripts 2 (李四) and 4 (张三) share this node. The viewer is 张三, but his own script gets no
    // preference: the smaller id decides, so 李四's text is shown.
    QTest::newRow("equal theme of two owners: the smaller id")
        << M::OwnOrShared << QStringLiteral("开场") << QStringLiteral("问候")
        << QStringLiteral("李四的问候");
    QTest::newRow("stored with blanks") << M::OwnOrShared << QStringLiteral("开场")
                                        << QStringLiteral("介绍") << QStringLiteral("张三的介绍");
    // A category the viewer can't see gives an empty content rather than a refusal. The next row
    // asks for the same node in the team view and gets the text.
    QTest::newRow("another's private category") << M::OwnOrShared << QStringLiteral("私人")
                                                << QString() << QString();
    QTest::newRow("team view sees it") << M::All << QStringLiteral("私人") << QString()
                                       << QStringLiteral("李四私藏");
    // With 李四's script 2 out of the tree, the same node now leads to 张三's script 4.
    QTest::newRow("own only skips the shared")
        << M::Treeini3 << QStringLiteral("开场") << QStringLiteral("问候")
        << QStringLiteral("张三的问候");
}

void TestScriptService::content()
{
    QFETCH(ScriptTreeMember, member);
    QFETCH(QString, category);
    QFETCH(QString, theme);
    QFETCH(QString, content);
    TestDatabase tdb;
    addScripts(tdb.db());
    // A test column holds a plain QString, so an empty theme stands for "no theme" and is turned
    // into nullopt, which asks for the category node itself.
    const std::optional<QString> node = theme.isEmpty() ? std::nullopt : std::optional(theme);
    QCOMPARE(ScriptService(tdb.db()).content(member, zhang, category, node), content);
}

void TestScriptService::loadGivesTheFirstScriptWhole()
{
    TestDatabase tdb;
    addScripts(tdb.db());
    ScriptService service(tdb.db());
    const std::optional<SalesScript> s =
        service.load(ScriptTreeMember::OwnOrShared, zhang, QStringLiteral("开场"),
                     QStringLiteral("介绍"));
    // Must come before the comparisons: QVERIFY leaves the test on failure, so the optional is not
    // dereferenced when empty.
    QVERIFY(s);
    QCOMPARE(s->id, qint64(5));
    QCOMPARE(s->sort, QStringLiteral("开场"));
    QCOMPARE(s->title, QStringLiteral("介绍"));
    QCOMPARE(s->powertype, QStringLiteral("共享"));
    QCOMPARE(s->content, QStringLiteral("张三的介绍"));
    QCOMPARE(s->owner, zhang);
    // Without a theme the call addresses the category node. 私人 holds nothing 张三 may see, so load
    // returns an empty optional.
    QVERIFY(!service.load(ScriptTreeMember::OwnOrShared, zhang, QStringLiteral("私人")));
}

// Starts from an empty table, so the ids returned by add can be checked as 1, 2, 3, 4. The refused
// add in between takes no id: the next successful one gets 2.
void TestScriptService::addChecksTheRepsOwnPairs()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    ScriptService service(db);
    const qint64 first = service.add(QStringLiteral(" 开场 "), QStringLiteral("问候 "),
                                     QStringLiteral("书"), QStringLiteral("自用"),
                                     QStringLiteral(" 您好 "), zhang);
    QCOMPARE(first, qint64(1));
    const SalesScript stored = scriptOf(db, 1);
    QCOMPARE(stored.sort, QStringLiteral("开场"));
    QCOMPARE(stored.content, QStringLiteral("您好"));
    QCOMPARE(stored.owner, zhang);
    // The same pair again, blanks aside, is the rep's duplicate; 李四 may have his own.
    QCOMPARE(refusalOf([&] {
                 service.add(QStringLiteral("开场"), QStringLiteral("问候"), {},
                             QStringLiteral("共享"), QStringLiteral("x"), zhang);
             }),
             ScriptService::duplicateText());
    QCOMPARE(scriptRows(db), 1);
    QCOMPARE(service.add(QStringLiteral("开场"), QStringLiteral("问候"), {},
                         QStringLiteral("共享"), QStringLiteral("李四的"), li),
             qint64(2));
    // The duplicate check is on category and title together; 开场 alone being in use does not block
    // a new title.
    QCOMPARE(service.add(QStringLiteral("开场"), QStringLiteral("介绍"), {},
                         QStringLiteral("自用"), QStringLiteral("介绍"), zhang),
             qint64(3));
    // Quotes are ordinary characters.
    const QString sort = QStringLiteral("O'Neil's");
    const QString title = QStringLiteral("他说\"太贵\" -- 再谈");
    // The single quote, the double quotes and the "--" would break a statement pasted together
    // from text. Reading the script back by the same category and title shows that the lookup
    // handles them as well as the insert.
    QCOMPARE(service.add(sort, title, {}, QStringLiteral("自用"), QStringLiteral("'; x"), zhang),
             qint64(4));
    QCOMPARE(service.content(ScriptTreeMember::Treeini3, zhang, sort, title),
             QStringLiteral("'; x"));
    // last() is the category of script 4, the newest, since 开场 was there first.
    QCOMPARE(SalesScriptTree::build(db, ScriptTreeMember::Treeini3, zhang).last().themes,
             QStringList{title});
}

void TestScriptService::concurrentAddsStoreOnce()
{
    TestDatabase database;
    // Two saves of the same pair run at once. Exactly one may store; the other must end in a
    // UserRefusal, which is counted apart from other failures. The lambda works on the Database it
    // is handed, not on the outer one.
    const SavesOutcome outcome = saveAtOnce<UserRefusal>(database, 2, [](Database& db) {
        ScriptService(db).add(QStringLiteral("开场"), QStringLiteral("问候"), {},
                              QStringLiteral("自用"), QStringLiteral("您好"), zhang);
    });
    // Checked first, so that an unexpected error is reported with its own text instead of as a
    // wrong count.
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join(QLatin1Char('\n'))));
    QCOMPARE(outcome.stored, 1);
    QCOMPARE(outcome.refused, 1);
    QCOMPARE(scriptRows(database.db()), 1);
}

void TestScriptService::updateKeepsIdAndOwner()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    addScripts(db);
    addGroups(db);
    // Neither id nor owner is set here: the id goes to update as an argument, and the owner must
    // survive from the stored row.
    SalesScript edit{.sort = QStringLiteral(" 收尾 "), .title = QStringLiteral("再见"),
                     .source = QStringLiteral("培训"), .powertype = QStringLiteral("共享"),
                     .content = QStringLiteral("新的道别 ")};
    ScriptService(db).update(3, edit, ScriptEditor{zhang, false});
    SalesScript stored = scriptOf(db, 3);
    QCOMPARE(stored.title, QStringLiteral("再见"));
    QCOMPARE(stored.sort, QStringLiteral("收尾"));
    QCOMPARE(stored.content, QStringLiteral("新的道别"));
    QCOMPARE(stored.powertype, QStringLiteral("共享"));
    QCOMPARE(stored.owner, zhang);
    // The manager of 一组 rewrites 张三's script in the team view; the owner stays.
    edit.content = QStringLiteral("经理改过");
    // The flag true stands for the team view, which lets 王 edit a script of his group. Reusing
    // edit gives script 4 the category and title script 3 has just received; update accepts this,
    // while add refuses a second such pair for one rep.
    ScriptService(db).update(4, edit, ScriptEditor{wang, true});
    stored = scriptOf(db, 4);
    QCOMPARE(stored.content, QStringLiteral("经理改过"));
    QCOMPARE(stored.owner, zhang);
    QCOMPARE(scriptRows(db), 7);
}

void TestScriptService::updateRefusals_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("rep");
    QTest::addColumn<bool>("team");
    QTest::addColumn<QString>("message");
    // Seeing a shared script does not give the right to change it.
    QTest::newRow("another rep's shared script") << qint64(2) << zhang << false
                                                 << ScriptService::notOwnText();
    // Script 4 and 王 are the pair that updateKeepsIdAndOwner saves successfully; only the team
    // flag differs, so the refusal comes from the view.
    QTest::newRow("a manager's own group only, personal view")
        << qint64(4) << wang << false << ScriptService::notOwnText();
    QTest::newRow("a rep outside the manager's group") << qint64(7) << wang << true
                                                       << ScriptService::notOwnText();
    // No script has id 99. The missing row gets its own message, distinct from the one for a
    // script of someone else.
    QTest::newRow("deleted meanwhile") << qint64(99) << zhang << false
                                       << ScriptService::goneText();
}

void TestScriptService::updateRefusals()
{
    QFETCH(qint64, id);
    QFETCH(QString, rep);
    QFETCH(bool, team);
    QFETCH(QString, message);
    TestDatabase tdb;
    Database& db = tdb.db();
    addScripts(db);
    addGroups(db);
    // For id 99 both snapshots are default scripts and compare equal; the row count below then
    // shows that the update did not insert one.
    const SalesScript before = scriptOf(db, id);
    const SalesScript edit{.sort = QStringLiteral("改"), .title = QStringLiteral("改"),
                           .powertype = QStringLiteral("自用"), .content = QStringLiteral("改")};
    QCOMPARE(refusalOf([&] { ScriptService(db).update(id, edit, ScriptEditor{rep, team}); }),
             message);
    const SalesScript after = scriptOf(db, id);
    QCOMPARE(after.content, before.content);
    QCOMPARE(after.sort, before.sort);
    QCOMPARE(scriptRows(db), 7);
}

void TestScriptService::deleteDialogListsAndDeletesOwnScripts()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    addScripts(db);
    // Runs the statement that ownScriptsOf hands out together with its parameters and collects the
    // first column, the script id. The rep is fixed to 张三.
    const auto ids = [&](const QString& sort, const QString& title) {
        const BoundSql sql = ScriptService::ownScriptsOf(sort, title, zhang);
        orb::QueryRows rows = db.query(sql.sql, sql.params);
        QList<qint64> out;
        while (rows.next())
            out << rows.value(0).toLongLong();
        return out;
    };
    // The node 问候 also stands for 李四's script 2, but the list offers only the rep's own.
    QCOMPARE(ids(QStringLiteral("开场"), QStringLiteral("问候")), QList<qint64>{4});
    QCOMPARE(ids(QStringLiteral("开场"), QStringLiteral("介绍")), QList<qint64>{5});
    QVERIFY(ids(QStringLiteral("开场"), QStringLiteral("结束语")).isEmpty()); // 李四's shared
    ScriptService service(db);
    // remove reports by its return value whether it deleted a script. For another rep's script it
    // returns false and the table keeps its seven rows.
    QVERIFY(!service.remove(2, zhang));
    QCOMPARE(scriptRows(db), 7);
    QVERIFY(service.remove(4, zhang));
    QVERIFY(ids(QStringLiteral("开场"), QStringLiteral("问候")).isEmpty());
    QCOMPARE(scriptRows(db), 6);
}

ORB_GUILESS_TEST(TestScriptService)
} // namespace tst_script_service
#include "tst_script_service.moc"
