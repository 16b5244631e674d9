// The stores of 客户跟踪曲线 and 联系常用语: ids after the largest, day counts, the shared
// curves, titles and phrases unique per rep, and what each rep's list shows.

#include "core/session/Session.h"
#include "customers/desk/CallbackPlanner.h"
#include "exchange/settings/CurveStore.h"
#include "exchange/settings/PhraseStore.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_settings_stores {

using namespace orb;
using namespace orb::test;

namespace {

// Exercises the curve and phrase stores on a TestDatabase built anew in every test. A store is
// bound to one rep through its Session, so a test plays two reps by making two stores over the
// same database. Writes go through the store, and the result is mostly read back with plain SQL,
// which shows the stored row itself. A refusal is thrown as UserRefusal; refusalOf turns it into
// text that is compared with the store's own message.
const QString zhang = QStringLiteral("张三");
const QString li = QStringLiteral("李四");

Session repSession(const QString& rep)
{
    Session s;
    s.setCurrentRep(rep);
    return s;
}

// Writes the row past the store, so a test can choose the id and the owner and none of the store's
// title checks run.
void addCurveRow(Database& db, qint64 id, const QString& title, const QString& rep)
{
    db.exec(QStringLiteral("INSERT INTO curve (curveID, title, xsdb) VALUES (?, ?, ?)"),
            {id, title, rep});
}

// The ids keep the list's row order, so comparing with a QList checks the sorting as well as the
// content.
QList<qint64> listedIds(Dataset& list, const QString& key)
{
    QList<qint64> ids;
    for (int r = 0; r < list.count(); ++r)
        ids.append(list.fieldValue(r, key).toLongLong());
    return ids;
}

// Empty means that the action finished without a refusal. Only UserRefusal is caught: another
// exception, such as a database error, leaves here and fails the test instead of passing for a
// refusal.
QString refusalOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const UserRefusal& e) {
        return e.message();
    }
    return {};
}

CurveValues titled(const QString& title)
{
    CurveValues v;
    v.title = title;
    return v;
}

} // namespace

// Qt Test runs each private slot as a test of its own; dayCounts_data only supplies the rows for
// which dayCounts is run. The class has no members, so no test depends on what another left
// behind.
class TestSettingsStores : public QObject {
    Q_OBJECT

private slots:
    void curveIdsFollowTheLargest();
    void dayCounts_data();
    void dayCounts();
    void emptyDaysCountAsNoneOnThePlatform();
    void sharedCurvesStayButCannotBeDeleted();
    void titleUniquePerRep();
    void listShowsOwnAndShared();
    void phrasesAddTrimmedUniquePerRep();
    void phraseEditsKeepTheChecks();
};

void TestSettingsStores::curveIdsFollowTheLargest()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    CurveStore store(db, repSession(zhang));

    // The first curve of an empty table gets 1.
    db.exec(QStringLiteral("DELETE FROM curve"));
    QCOMPARE(store.add(), 1);

    // Rows 1, 7, 3 in table order: the new one follows the largest, not the last.
    db.exec(QStringLiteral("DELETE FROM curve"));
    addCurveRow(db, 1, QStringLiteral("a"), zhang);
    addCurveRow(db, 7, QStringLiteral("b"), li);
    addCurveRow(db, 3, QStringLiteral("c"), zhang);
    // The largest id is 7, so the new one is 7 + 1 = 8; counting from the last row would give 4.
    // Row 7 is Li's: the ids run through the whole table, not per rep.
    QCOMPARE(store.add(), 8);
    orb::QueryRows row = db.query(
        QStringLiteral("SELECT xsdb, title, times2, later, stop FROM curve WHERE curveID = 8"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), zhang);
    // Columns 1 to 4 are title, times2, later and stop. A new curve has only its owner filled in,
    // and either NULL or an empty text counts as unfilled.
    for (int c = 1; c < 5; ++c)
        QVERIFY2(row.value(c).isNull() || row.value(c).toString().isEmpty(), qPrintable(QString::number(c)));
}

void TestSettingsStores::dayCounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // An invalid QVariant stands for NULL in the table, both for the accepted empty text and for
    // the refused ones.
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("7") << "7" << true << QVariant(7);
    QTest::newRow("0") << "0" << true << QVariant(0);
    // The upper limit: 9999 is the last count accepted, and 10000 below is refused.
    QTest::newRow("9999") << "9999" << true << QVariant(9999);
    QTest::newRow("empty") << "" << true << QVariant();
    QTest::newRow("abc") << "abc" << false << QVariant();
    QTest::newRow("1.5") << "1.5" << false << QVariant();
    QTest::newRow("-1") << "-1" << false << QVariant();
    QTest::newRow("10000") << "10000" << false << QVariant();
}

void TestSettingsStores::dayCounts()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QVariant, stored);
    TestDatabase tdb;
    Database& db = tdb.db();
    CurveStore store(db, repSession(zhang));
    const qint64 id = store.add();
    CurveValues values = titled(QStringLiteral("快"));
    values.times2 = QStringLiteral("5");
    // Puts 5 in times2 before the tried value comes, so that the row has something to lose if a
    // refused save were written in part.
    store.update(id, values);

    // The same text goes into two boxes, so the rule is seen to hold for stop as well as for a
    // call-back interval.
    values.times3 = typed;
    values.stop = typed;
    const QString refusal = refusalOf([&] { store.update(id, values); });
    QCOMPARE(refusal.isEmpty(), accepted);
    // The empty text is where the two differ: update accepts it, yet isDayCount says false,
    // because an empty box holds no count.
    QCOMPARE(CurveStore::isDayCount(typed), accepted && !typed.isEmpty());

    orb::QueryRows row = db.query(QStringLiteral("SELECT times2, times3, stop FROM curve WHERE curveID = ?"), {id});
    QVERIFY(row.next());
    // Holds in every data row: an accepted save writes 5 again, a refused one leaves the 5 of the
    // first save.
    QCOMPARE(row.value(0).toInt(), 5);
    if (accepted && !stored.isNull()) {
        QCOMPARE(row.value(1).toInt(), stored.toInt());
        QCOMPARE(row.value(2).toInt(), stored.toInt());
    } else {
        // An empty box stores NULL; a refused one leaves what was stored (nothing).
        QVERIFY(row.value(1).isNull());
        QVERIFY(row.value(2).isNull());
    }
}

void TestSettingsStores::emptyDaysCountAsNoneOnThePlatform()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    CurveStore store(db, repSession(zhang));
    const qint64 id = store.add();
    CurveValues values = titled(QStringLiteral("慢"));
    // Left empty on purpose; the planner must read the stored value as 0 days and still find the
    // curve.
    values.times2 = QStringLiteral("");
    values.times3 = QStringLiteral("4");
    store.update(id, values);

    CallbackPlanner planner(db, zhang);
    const std::optional<CallbackCurve> curve = planner.curve(QStringLiteral("慢"));
    QVERIFY(curve);
    const QDate today(2025, 6, 9);
    // No contact day yet counted from an earlier day: today + times2 = today + 0.
    QCOMPARE(CallbackPlanner::nextCallBackDate(0, today.addDays(-3), curve, {}, today,
                                               PlannerMode::Adding),
             today);
    // With 1 as first argument the interval comes from times3: 9 June + 4 = 13 June. Counting from
    // the contact three days earlier would give 10 June.
    QCOMPARE(CallbackPlanner::nextCallBackDate(1, today.addDays(-3), curve, {}, today,
                                               PlannerMode::Adding),
             today.addDays(4));
}

void TestSettingsStores::sharedCurvesStayButCannotBeDeleted()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    // Li owns this row and its title ends in a blank, yet it counts as shared: the title without
    // the blank decides, not the owner. Curve 1, used below, comes with the test database.
    addCurveRow(db, 20, QStringLiteral("系统默认 "), li);
    addCurveRow(db, 21, QStringLiteral("李的"), li);
    for (const QString& rep : {zhang, li}) {
        CurveStore store(db, repSession(rep));
        QCOMPARE(refusalOf([&] { store.remove(1); }), CurveStore::sharedNotDeletable());
        QCOMPARE(refusalOf([&] { store.remove(20); }), CurveStore::sharedNotDeletable());
    }
    // Another rep's curve is not zhang's to delete.
    CurveStore(db, repSession(zhang)).remove(21);
    // All three rows remain. Removing 21 as Zhang did nothing and threw nothing, unlike the shared
    // curves, which answer with a refusal.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM curve WHERE curveID IN (1, 20, 21)")).toInt(), 3);

    // Every rep may edit the shared curve; its owner stays as it was.
    CurveValues values = titled(QStringLiteral("系统默认"));
    values.times2 = 2;
    CurveStore(db, repSession(zhang)).update(1, values);
    orb::QueryRows row = db.query(QStringLiteral("SELECT times2, xsdb FROM curve WHERE curveID = 1"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), 2);
    // Curve 1 has no owner, and saving it as Zhang must not write his name into xsdb.
    QCOMPARE(row.value(1).toString(), QString());

    // Li's own curve deletes.
    CurveStore(db, repSession(li)).remove(21);
    QVERIFY(db.scalar(QStringLiteral("SELECT curveID FROM curve WHERE curveID = 21")).isNull());
}

void TestSettingsStores::titleUniquePerRep()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    CurveStore mine(db, repSession(zhang));
    const qint64 first = mine.add();
    // Two untitled curves of one rep may stand side by side; the title check comes with update,
    // not with add.
    const qint64 second = mine.add();
    mine.update(first, titled(QStringLiteral("重点")));
    // Saving the curve under its own title again is fine.
    mine.update(first, titled(QStringLiteral("重点")));
    QCOMPARE(refusalOf([&] { mine.update(second, titled(QStringLiteral("重点"))); }),
             CurveStore::titleTaken());
    // The refused save left the second curve untitled.
    QVERIFY(db.scalar(QStringLiteral("SELECT title FROM curve WHERE curveID = ?"), {second}).toString().isEmpty());

    CurveStore theirs(db, repSession(li));
    const qint64 other = theirs.add();
    theirs.update(other, titled(QStringLiteral("重点")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT title FROM curve WHERE curveID = ?"), {other}).toString(),
             QStringLiteral("重点"));
}

void TestSettingsStores::listShowsOwnAndShared()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    // Inserted as 9, 4, 6, 5, while the lists below are expected in ascending id.
    addCurveRow(db, 9, QStringLiteral("张的"), zhang);
    addCurveRow(db, 4, QStringLiteral("李的"), li);
    addCurveRow(db, 6, QStringLiteral("系统默认"), li);
    addCurveRow(db, 5, QStringLiteral("也是张的"), zhang);
    Dataset list(&db, QStringLiteral("curves"));
    CurveStore(db, repSession(zhang)).openList(list);
    // Curve 4 is missing because it is Li's; 6 is Li's too but shows for its shared title, and 1
    // is the test database's shared curve.
    QCOMPARE(listedIds(list, QStringLiteral("curveID")), (QList<qint64>{1, 5, 6, 9}));
    // Opens the same Dataset again for the other rep; the new rows must replace Zhang's, not join
    // them.
    CurveStore(db, repSession(li)).openList(list);
    QCOMPARE(listedIds(list, QStringLiteral("curveID")), (QList<qint64>{1, 4, 6}));
}

void TestSettingsStores::phrasesAddTrimmedUniquePerRep()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    // Li's phrase takes id 5, so Zhang's first one gets 6: phrase ids, too, follow the largest of
    // all reps.
    db.exec(QStringLiteral("INSERT INTO ctcwords (wordsID, words, xsdb) VALUES (5, ?, ?)"),
            {QStringLiteral("别人的"), li});
    PhraseStore mine(db, repSession(zhang));
    QCOMPARE(mine.add(QStringLiteral("  您好，请问贵公司  ")), 6);
    // A blank phrase is passed over without a refusal: add returns 0 and uses up no id, as the 7
    // below shows.
    QCOMPARE(mine.add(QStringLiteral("   ")), 0);
    // The trailing blank is cut before comparing, so this equals the phrase stored as 6.
    QCOMPARE(refusalOf([&] { mine.add(QStringLiteral("您好，请问贵公司 ")); }), PhraseStore::alreadyAdded());
    // Another rep's phrase is no duplicate of this rep's.
    QCOMPARE(mine.add(QStringLiteral("别人的")), 7);
    PhraseStore theirs(db, repSession(li));
    QCOMPARE(refusalOf([&] { theirs.add(QStringLiteral("别人的")); }), PhraseStore::alreadyAdded());

    Dataset list(&db, QStringLiteral("phrases"));
    mine.openList(list);
    QCOMPARE(listedIds(list, QStringLiteral("wordsID")), (QList<qint64>{6, 7}));
    QCOMPARE(list.fieldValue(0, QStringLiteral("words")).toString(), QStringLiteral("您好，请问贵公司"));
}

void TestSettingsStores::phraseEditsKeepTheChecks()
{
    TestDatabase tdb;
    Database& db = tdb.db();
    PhraseStore mine(db, repSession(zhang));
    const qint64 a = mine.add(QStringLiteral("甲"));
    const qint64 b = mine.add(QStringLiteral("乙"));
    // Unlike add, which returns 0 for a blank phrase, edit refuses it, so an existing phrase
    // cannot be emptied.
    QCOMPARE(refusalOf([&] { mine.edit(a, QStringLiteral("  ")); }), PhraseStore::emptyPhrase());
    QCOMPARE(refusalOf([&] { mine.edit(a, QStringLiteral(" 乙")); }), PhraseStore::alreadyAdded());
    // Trimmed, this is the phrase the row already holds; a row is no duplicate of itself.
    mine.edit(a, QStringLiteral(" 甲 "));
    mine.edit(b, QStringLiteral(" 丙 "));
    // Reads by id alone, whoever owns the row, so it also shows what the other rep's calls did.
    auto words = [&](qint64 id) {
        return db.scalar(QStringLiteral("SELECT words FROM ctcwords WHERE wordsID = ?"), {id}).toString();
    };
    QCOMPARE(words(a), QStringLiteral("甲"));
    QCOMPARE(words(b), QStringLiteral("丙"));
    // Another rep can neither change nor delete them.
    PhraseStore theirs(db, repSession(li));
    // Neither call throws: for a phrase of another rep, edit and remove change nothing and say
    // nothing.
    theirs.edit(a, QStringLiteral("改了"));
    theirs.remove(b);
    QCOMPARE(words(a), QStringLiteral("甲"));
    QCOMPARE(words(b), QStringLiteral("丙"));
    mine.remove(b);
    QVERIFY(db.scalar(QStringLiteral("SELECT words FROM ctcwords WHERE wordsID = ?"), {b}).isNull());
}

ORB_GUILESS_TEST(TestSettingsStores)
} // namespace tst_settings_stores
#include "tst_settings_stores.moc"
