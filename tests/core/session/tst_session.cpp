/*
 * Checks which reps a GroupScope covers, given its two levels add2 and add3, and how that rule is
 * turned into SQL. statements() looks only at the text and the bound values, while the other slots
 * fill a test database through addTeam() and run the statements. Each query travels as a BoundSql,
 * whose params must be passed along with its sql in the same order. An empty condition means no
 * restriction, so whoever builds a statement from it has to leave out the WHERE. Results are
 * sorted before comparing, as no order is part of the rule.
 */
#include "core/session/Session.h"
#include "platform/db/Database.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

#include <stdexcept>

namespace tst_session {

using orb::BoundSql;
using orb::GroupScope;
using orb::test::addRow;
using orb::test::TestDatabase;

namespace {

// Reps in groups: A/X, A/Y, B/X, one without levels (NULL) and one with empty levels, and the
// manager whose first level is "全组".
void addTeam(orb::Database& db)
{
    const QString all = QStringLiteral("全组");
    // One name serves as both username and xsdb, so a test can refer to a rep by a single string.
    // Only granted rights are put in the row; the others are left to the column's default.
    auto user = [&db](const char* rep, const QVariant& add2, const QVariant& add3,
                      const QStringList& rights = {}) {
        QVariantMap row{{QStringLiteral("username"), QString::fromUtf8(rep)},
                        {QStringLiteral("xsdb"), QString::fromUtf8(rep)},
                        {QStringLiteral("add2"), add2},
                        {QStringLiteral("add3"), add3}};
        for (const QString& r : rights)
            row.insert(r, 1);
        addRow(db, QStringLiteral("users"), row);
    };
    // new3 goes to 甲, 丙 and 戊: one in group A, one in B and one without a group, so repsWithFlag()
    // can tell the flag and the group apart.
    user("甲", QStringLiteral("A"), QStringLiteral("X"), {QStringLiteral("new3")});
    user("乙", QStringLiteral("A"), QStringLiteral("Y"));
    user("丙", QStringLiteral("B"), QStringLiteral("X"), {QStringLiteral("new3")});
    // This rep and the next must land in the same scope: COALESCE(add2, '') makes a missing level
    // equal to an empty one.
    user("丁", QVariant(), QVariant());
    user("戊", QString(), QString(), {QStringLiteral("new3")});
    // The first level decides here, so this rep's scope takes in the whole team.
    user("经理", all, all);
    // Records owned by every rep, and one by somebody who is no user.
    for (const char* rep : {"甲", "乙", "丙", "丁", "戊", "经理", "外人"})
        addRow(db, QStringLiteral("mywarn"), {{QStringLiteral("xsdb"), QString::fromUtf8(rep)}});
}

QStringList column(orb::Database& db, const QString& sql, const QVariantList& params)
{
    // Sorted in QString order here and in sorted() alike, so a differing row order between engines
    // can't fail a comparison.
    orb::QueryRows rows = db.query(sql, params);
    QStringList out;
    while (rows.next())
        out << rows.value(0).toString();
    out.sort();
    return out;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rule as statements: "全组" first, then "全组" second, then both levels.
    void statements_data()
    {
        QTest::addColumn<QString>("add2");
        QTest::addColumn<QString>("add3");
        // The condition without its WHERE; params lists the values in the order of the question
        // marks.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariantList>("params");
        // The second level is X, yet nothing is bound: once the first level is "全组" the second
        // isn't looked at.
        QTest::newRow("全组 first: everybody") << QStringLiteral("全组") << QStringLiteral("X")
                                             << QString() << QVariantList{};
        QTest::newRow("全组 second: the first level")
            << QStringLiteral("A") << QStringLiteral("全组")
            << QStringLiteral("COALESCE(add2, '') = COALESCE(?, '')") << QVariantList{QStringLiteral("A")};
        QTest::newRow("both levels")
            << QStringLiteral("A") << QStringLiteral("X")
            << QStringLiteral("COALESCE(add2, '') = COALESCE(?, '') AND COALESCE(add3, '') = COALESCE(?, '')")
            << QVariantList{QStringLiteral("A"), QStringLiteral("X")};
        // Empty levels are not "everybody". Both comparisons stay in and both values are bound, so
        // the scope matches only reps who have no levels either.
        QTest::newRow("both empty") << QString() << QString()
                                    << QStringLiteral("COALESCE(add2, '') = COALESCE(?, '') AND COALESCE(add3, '') = COALESCE(?, '')")
                                    << QVariantList{QString(), QString()};
    }

    void statements()
    {
        QFETCH(QString, add2);
        QFETCH(QString, add3);
        QFETCH(QString, where);
        QFETCH(QVariantList, params);
        const GroupScope scope{add2, add3};

        const BoundSql list = scope.repListQuery();
        QVERIFY(list.sql.startsWith(QStringLiteral("SELECT DISTINCT xsdb FROM users")));
        QCOMPARE(list.sql.contains(where), true);
        QCOMPARE(list.params, params);

        // Wraps the same rule into an IN over the users table, for filtering records by whichever
        // column holds their rep.
        const BoundSql condition = scope.repCondition(QStringLiteral("c.nowman"));
        QCOMPARE(condition.params, params);
        // For everybody the condition is left empty instead of listing all reps, which also lets
        // through records whose owner isn't in users.
        if (where.isEmpty()) {
            QVERIFY(condition.sql.isEmpty());
        } else {
            QCOMPARE(condition.sql, QStringLiteral("c.nowman IN (SELECT DISTINCT xsdb FROM users "
                                                   "WHERE ")
                                        + where + QStringLiteral(")"));
        }
        // Values are bound, never part of the text.
        QVERIFY(!list.sql.contains(QStringLiteral("'A'")));
    }

    // The same rule against rows, on both engines.
    void repsOfScope_data()
    {
        QTest::addColumn<QString>("rep");
        QTest::addColumn<QStringList>("reps");
        QTest::newRow("全组 first: every rep")
            << QStringLiteral("经理")
            << QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                           QStringLiteral("丁"), QStringLiteral("戊"), QStringLiteral("经理")};
        QTest::newRow("both levels") << QStringLiteral("甲") << QStringList{QStringLiteral("甲")};
        QTest::newRow("both levels, other group")
            << QStringLiteral("丙") << QStringList{QStringLiteral("丙")};
        // 丁 and 戊 find each other because NULL and empty count as the same level.
        QTest::newRow("both empty: the reps without levels")
            << QStringLiteral("丁") << QStringList{QStringLiteral("丁"), QStringLiteral("戊")};
        // No row is found for this name, so both levels stay empty and the result is that of the
        // case above, not an error and not everybody.
        QTest::newRow("unknown rep: as without levels")
            << QStringLiteral("无名") << QStringList{QStringLiteral("丁"), QStringLiteral("戊")};
    }

    void repsOfScope()
    {
        QFETCH(QString, rep);
        QFETCH(QStringList, reps);
        TestDatabase database;
        orb::Database& db = database.db();
        addTeam(db);

        // The added spaces show that ofRep() trims the name; without that each case would fall
        // back to the unknown rep.
        const GroupScope scope = GroupScope::ofRep(db, QStringLiteral(" ") + rep + QStringLiteral(" "));
        QCOMPARE(sorted(scope.reps(db)), sorted(reps));

        // The condition picks the records of exactly those reps.
        const BoundSql condition = scope.repCondition(QStringLiteral("xsdb"));
        // WHERE is added only with a condition to follow it, since a bare WHERE would be a syntax
        // error.
        const QString sql = QStringLiteral("SELECT xsdb FROM mywarn")
            + (condition.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition.sql);
        // Each rep owns exactly one record, so the owners can be compared directly with the list
        // of reps. 外人 owns a record but has no users row: six reps give seven records without a
        // condition, and with one 外人 drops out.
        QStringList expected = reps;
        if (condition.sql.isEmpty())
            expected << QStringLiteral("外人"); // everybody: no condition at all
        QCOMPARE(column(db, sql, condition.params), sorted(expected));
    }

    void secondLevelAll()
    {
        TestDatabase database;
        orb::Database& db = database.db();
        addTeam(db);
        // No rep in the team has this pair, so the scope is built directly. 甲 (A/X) and 乙 (A/Y)
        // match on the first level alone; 丙 (B/X) doesn't, in spite of sharing X with 甲.
        const GroupScope scope{QStringLiteral("A"), QStringLiteral("全组")};
        QCOMPARE(sorted(scope.reps(db)), sorted({QStringLiteral("甲"), QStringLiteral("乙")}));
    }

    void repsWithFlag()
    {
        TestDatabase database;
        orb::Database& db = database.db();
        addTeam(db);
        // All groups are covered, so the flag alone decides and three reps remain.
        const BoundSql all = GroupScope{QStringLiteral("全组"), {}}.repsWithFlagQuery(QStringLiteral("new3"));
        QCOMPARE(column(db, all.sql, all.params),
                 sorted({QStringLiteral("甲"), QStringLiteral("丙"), QStringLiteral("戊")}));
        // Group A holds 甲 and 乙, and only 甲 has new3, so flag and group must both apply.
        const BoundSql groupA = GroupScope{QStringLiteral("A"), QStringLiteral("全组")}
                                    .repsWithFlagQuery(QStringLiteral("new3"));
        QCOMPARE(column(db, groupA.sql, groupA.params), QStringList{QStringLiteral("甲")});

        // Only the program's own column names reach the statement.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 GroupScope{}.repsWithFlagQuery(QStringLiteral("new3; DROP")));
        // A column name can't be bound like a value and becomes part of the text, so
        // repCondition() has to check it itself. A qualified name such as c.nowman passes, while
        // this one throws before any statement is built.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 GroupScope{}.repCondition(QStringLiteral("x) OR (1=1")));
    }
};

// No widgets are used here, so the variant without a GUI is enough.
ORB_GUILESS_TEST(TestSession)
} // namespace tst_session
#include "tst_session.moc"
