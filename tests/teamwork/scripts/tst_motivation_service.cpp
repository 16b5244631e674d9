// The motivation texts: a rep's own row added once (also from two sessions at once), and who may
// save a row (its rep, or in the team view a manager whose group scope holds the row's rep).
#include "core/session/Session.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "support/Builders.h"
#include "support/Refusals.h"
#include "support/SavesAtOnce.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "teamwork/scripts/MotivationService.h"
#include "teamwork/scripts/tst_script_fixture.h"

#include <QTest>

namespace tst_motivation_service {

using namespace orb;
using namespace orb::test;
using namespace orb::test::scripts;

namespace {

// Counts the whole table, so a second row stored for one rep shows up here even though row() hands
// back a single row.
int motivationRows(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM powerwords")).toInt();
}

// Only the theme differs between calls, so the tests tell one row, or one rewrite of it, from
// another by `start`.
MotivationTexts textsFor(const QString& theme)
{
    return MotivationTexts{.start = theme,
                           .root = QStringLiteral("http://example.com/spirit"),
                           .opportunity = QStringLiteral("商机"),
                           .custfollow = QStringLiteral("跟踪"),
                           .develope = QStringLiteral("开发"),
                           .collection = QStringLiteral("收集"),
                           .source = QStringLiteral("资源"),
                           .orders = QStringLiteral("订单")};
}


} // namespace

class TestMotivationService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addOwnInsertsOnce();
    void concurrentAddsStoreOnce();
    void saves_data();
    void saves();
};

// Starts from an empty table, where both lookups give no value. The first add therefore gets id 1
// and the second id 2, and a repeated add returns the existing id instead of a new one or a
// refusal.
void TestMotivationService::addOwnInsertsOnce()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    MotivationService service(db);
    QVERIFY(!service.row(zhang));
    QVERIFY(!service.firstRow());
    QCOMPARE(service.addOwn(li, textsFor(QStringLiteral("李四的"))), qint64(1));
    QCOMPARE(service.addOwn(zhang, textsFor(QStringLiteral(" 张三的 "))), qint64(2));
    // A second add keeps the row the rep has.
    QCOMPARE(service.addOwn(zhang, textsFor(QStringLiteral("又一次"))), qint64(2));
    QCOMPARE(motivationRows(db), 2);
    const std::optional<MotivationRow> mine = service.row(zhang);
    QVERIFY(mine);
    QCOMPARE(mine->id, qint64(2));
    QCOMPARE(mine->owner, zhang);
    // The theme was given as " 张三的 ": it is stored without the outer spaces, and the later add of
    // 又一次 has not replaced it.
    QCOMPARE(mine->texts.start, QStringLiteral("张三的"));
    QCOMPARE(mine->texts.orders, QStringLiteral("订单"));
    // The team view opens on the first row of the whole table.
    QCOMPARE(service.firstRow()->owner, li);
}

void TestMotivationService::concurrentAddsStoreOnce()
{
    TestDatabase database;
    // Each session has to work on the `db` it is handed; using the outer database inside the
    // lambda would put both adds on one connection and nothing would compete.
    const SavesOutcome outcome = saveAtOnce<UserRefusal>(database, 2, [](Database& db) {
        MotivationService(db).addOwn(zhang, textsFor(QStringLiteral("同时")));
    });
    QVERIFY2(outcome.failures.isEmpty(), qPrintable(outcome.failures.join(QLatin1Char('\n'))));
    // Both calls count as successful while one row exists: the session that comes second is given
    // the row already there and is not refused.
    QCOMPARE(outcome.stored, 2);
    QCOMPARE(motivationRows(database.db()), 1);
}

void TestMotivationService::saves_data()
{
    // An empty message means that the save is accepted; otherwise it is the exact refusal text.
    // `team` decides whether saves() passes a group scope along with the rep.
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("rep");
    QTest::addColumn<bool>("team");
    QTest::addColumn<QString>("message");
    // Rows: 李四 (1), 张三 (2).
    QTest::newRow("own row") << qint64(2) << zhang << false << QString();
    QTest::newRow("another rep's row") << qint64(1) << zhang << false
                                       << MotivationService::notOwnText();
    QTest::newRow("manager, a rep of his scope") << qint64(2) << wang << true << QString();
    QTest::newRow("manager, a rep outside his scope") << qint64(1) << wang << true
                                                      << MotivationService::notOwnText();
    // Ids 0 and 9 both match no row, as the table holds 1 and 2, and they end in the same refusal.
    QTest::newRow("no row loaded") << qint64(0) << zhang << false
                                   << MotivationService::notLoadedText();
    QTest::newRow("deleted meanwhile") << qint64(9) << zhang << false
                                       << MotivationService::notLoadedText();
}

void TestMotivationService::saves()
{
    QFETCH(qint64, id);
    QFETCH(QString, rep);
    QFETCH(bool, team);
    QFETCH(QString, message);
    TestDatabase tdb;
    Database& db = tdb.db();
    // The groups have to be stored before GroupScope::ofRep reads the rep's scope from this
    // database below.
    addGroups(db);
    MotivationService service(db);
    service.addOwn(li, textsFor(QStringLiteral("李四的")));
    service.addOwn(zhang, textsFor(QStringLiteral("张三的")));
    // Without a scope the row's own rep alone may save. With one, the row's rep is looked up in
    // it: 王五 reaches 张三's row 2 but not 李四's row 1.
    const std::optional<GroupScope> scope =
        team ? std::optional<GroupScope>(GroupScope::ofRep(db, rep)) : std::nullopt;
    QCOMPARE(refusalOf([&] { service.save(id, textsFor(QStringLiteral("改过")), rep, scope); }),
             message);
    const QString liTheme = service.row(li)->texts.start;
    const QString zhangTheme = service.row(zhang)->texts.start;
    // Both accepted cases aim at row 2, so 张三's theme changes exactly when no message is expected.
    // 李四's row stays as it was in every case, also in those that aim at id 1 and are refused.
    QCOMPARE(zhangTheme, message.isEmpty() ? QStringLiteral("改过") : QStringLiteral("张三的"));
    QCOMPARE(liTheme, QStringLiteral("李四的"));
    // The row keeps its rep.
    QCOMPARE(service.row(zhang)->id, qint64(2));
    QCOMPARE(motivationRows(db), 2);
}

ORB_GUILESS_TEST(TestMotivationService)
} // namespace tst_motivation_service
#include "tst_motivation_service.moc"
