/*
 * Checks how the program chooses who gets a record next: the plain rotation, the pick by the
 * record's creator and the pick by a criterion such as the region. The cases are data rows whose
 * rules and records are short texts split at "|"; addRules() and addRecords() turn them into table
 * rows, taking most names from Handover::tables(), so one case can run for each kind. Handover
 * then reads the rules, the flags and the latest owner from the database and returns a rep. The
 * cases share one database, which init() empties before each row, so the ids can start at 1 again.
 */
#include "core/handover/Handover.h"
#include "platform/db/Database.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_handover {

using orb::CustomerCriterion;
using orb::Database;
using orb::Handover;
using orb::HandoverKind;
using orb::HandoverTables;
using orb::test::TestDatabase;


namespace {

// The rep the picks are made for. Rules from 我 are his own, those from 别人 are somebody else's.
const QString me = QStringLiteral("我");
// Stands for a pick that returned no value. It cannot be confused with a rep, because no rule in
// the cases has this text as its target.
const QString none = QStringLiteral("<no change>");

// The cases of both picks are repeated for each of these, so a kind added here also needs its name
// in kindName() and its tables in init().
const QList<HandoverKind> allKinds = {HandoverKind::Source, HandoverKind::RawData,
                                      HandoverKind::Customer, HandoverKind::Opportunity,
                                      HandoverKind::Order};

// Goes in front of the case's name, so that a failure tells the kind and the row names stay
// distinct.
QString kindName(HandoverKind kind)
{
    switch (kind) {
    case HandoverKind::Source: return QStringLiteral("source");
    case HandoverKind::RawData: return QStringLiteral("raw data");
    case HandoverKind::Customer: return QStringLiteral("customer");
    case HandoverKind::Opportunity: return QStringLiteral("opportunity");
    case HandoverKind::Order: return QStringLiteral("order");
    }
    return {};
}

// A rep with the participation flags of every kind set or clear.
void addUser(Database& db, int id, const QString& rep, bool takesPart)
{
    // The five flags get the same value, so a case need not know which of them belongs to its
    // kind.
    db.exec(QStringLiteral("INSERT INTO users (userID, username, xsdb, new1, new2, new3, new4, new5) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, rep, rep, int(takesPart), int(takesPart), int(takesPart), int(takesPart),
             int(takesPart)});
}

// Rules as "id|from|value|target" (customers: "|kind" after it, 地区 when left out).
void addRules(Database& db, HandoverKind kind, const QStringList& rules)
{
    const HandoverTables& t = Handover::tables(kind);
    for (const QString& rule : rules) {
        // The first four parts are read by index and must be there; only the fifth may be left
        // out.
        const QStringList p = rule.split(QLatin1Char('|'));
        if (kind == HandoverKind::Customer) {
            // In flowcust the giver is devpman and xsdb holds the target, while in flowsource and
            // floworder xsdb is the giver. "1|我|x|A" becomes devpman 我, city x, xsdb A and field1
            // 地区.
            db.exec(QStringLiteral("INSERT INTO flowcust (id, devpman, city, xsdb, field1) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {p[0].toInt(), p[1], p[2], p[3], p.value(4, QStringLiteral("地区"))});
        } else {
            // Table and column names cannot be bound as parameters, so they are put into the text;
            // the values are bound.
            db.exec(QStringLiteral("INSERT INTO %1 (id, %2, %3, %4) VALUES (?, ?, ?, ?)")
                        .arg(t.rules, t.from, t.criterion, t.target),
                    {p[0].toInt(), p[1], p[2], p[3]});
        }
    }
}

// Records as "key|owner|criterion value", inserted in the order given.
void addRecords(Database& db, HandoverKind kind, const QStringList& records,
                const QString& criterionColumn)
{
    const HandoverTables& t = Handover::tables(kind);
    for (const QString& record : records) {
        const QStringList p = record.split(QLatin1Char('|'));
        // The third part may be missing: "1|A" is a record owned by A with an empty criterion,
        // which is all the pick by creator needs.
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                    .arg(t.records, t.recordKey, t.owner, criterionColumn),
                {p[0].toInt(), p[1], p.value(2)});
    }
}

// Makes "no pick" comparable with a text, and keeps it apart from a pick that returned an empty
// name.
QString shown(const std::optional<QString>& pick)
{
    return pick ? *pick : none;
}

} // namespace

// The cases write their rules and records straight into the tables and call Handover on them, with
// no window or login involved.
class TestHandover : public QObject {
    Q_OBJECT
    // One database for every case (a fresh one per case is slow on PostgreSQL); init() empties
    // the tables the picks read.
    std::unique_ptr<TestDatabase> tdb_;
    Database& db() { return tdb_->db(); }

private Q_SLOTS:
    void initTestCase() { tdb_ = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { tdb_.reset(); }
    // Qt Test calls this before each data row, not just before each function. Without it the fixed
    // ids would collide, and owners left by one case would count as history in the next.
    void init()
    {
        // The users, then the five rule tables, then the five record tables.
        for (const char* table : {"users", "flowsource", "flowmaterial", "flowcust", "flowopty",
                                  "floworder", "source", "material", "customer", "opportunity",
                                  "orders"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }

    // ---- round robin --------------------------------------------------------------------------

    void roundRobin_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("expected");
        const QStringList abc{"A", "B", "C"};
        QTest::newRow("A,B,C after B") << abc << "B" << "C";
        QTest::newRow("A,B,C after C wraps") << abc << "C" << "A";
        QTest::newRow("A,B,C after D") << abc << "D" << "A";
        QTest::newRow("A,B,C no history") << abc << "" << "A";
        // A occurs twice. The rotation goes on from the last occurrence, index 2, and reaches C;
        // from the first one it would give B, and C would never get a turn after A.
        QTest::newRow("A,B,A,C after A") << QStringList{"A", "B", "A", "C"} << "A" << "C";
        // The last A is at the end, so the rotation wraps to index 0, which is A again.
        QTest::newRow("A,B,A after A") << QStringList{"A", "B", "A"} << "A" << "A";
        QTest::newRow("one candidate") << QStringList{"A"} << "A" << "A";
        // With nobody to choose from, the result is an empty text even though there is a last
        // owner.
        QTest::newRow("no candidate") << QStringList{} << "A" << "";
    }
    void roundRobin()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QString, last);
        QFETCH(QString, expected);
        QCOMPARE(Handover::roundRobin(candidates, last), expected);
    }

    // ---- pick by creator ----------------------------------------------------------------------

    void pickByCreator_data()
    {
        QTest::addColumn<HandoverKind>("kind");
        QTest::addColumn<bool>("takesPart");
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("expected");

        for (HandoverKind kind : allKinds) {
            // Returns a pointer because a plain auto return type would drop the reference that
            // newRow() << kind yields and try to copy the row. The caller dereferences it and
            // streams the remaining columns into the same row.
            auto row = [&](const char* name) {
                return &(QTest::newRow(qPrintable(kindName(kind) + QStringLiteral(": ")
                                                  + QString::fromUtf8(name)))
                         << kind);
            };
            *row("flag off keeps the creator") << false << QStringList{"1|我|x|A"}
                                               << QStringList{} << me;
            *row("no rule for the creator") << true << QStringList{"1|别人|x|A"}
                                            << QStringList{} << me;
            *row("one own rule") << true << QStringList{"1|我|x|A"} << QStringList{} << "A";
            *row("own rules rotate") << true << QStringList{"1|我|x|A", "2|我|y|B"}
                                     << QStringList{"1|A", "2|B", "3|A"} << "B";
            *row("全部 rules win over own rules")
                << true << QStringList{"1|我|x|Z", "2|全部|x|A", "3|全部|y|B"}
                << QStringList{"1|A", "2|Z"} << "A";
            *row("全部 rules rotate") << true << QStringList{"1|我|x|Z", "2|全部|x|A", "3|全部|y|B"}
                                      << QStringList{"1|Z", "2|A"} << "B";
            *row("the last rule wraps to the first")
                << true << QStringList{"1|全部|x|A", "2|全部|y|B"} << QStringList{"1|A", "2|B"}
                << "A";
            // Inserted out of key order: the newest record and the first rule go by the key.
            *row("history by record key") << true << QStringList{"1|我|x|A", "2|我|y|B", "3|我|z|C"}
                                          << QStringList{"9|A", "2|B"} << "B";
            *row("rules by rule key") << true << QStringList{"3|我|z|C", "1|我|x|A", "2|我|y|B"}
                                      << QStringList{} << "A";
        }
    }
    void pickByCreator()
    {
        QFETCH(HandoverKind, kind);
        QFETCH(bool, takesPart);
        QFETCH(QStringList, rules);
        QFETCH(QStringList, records);
        QFETCH(QString, expected);

        Database& db = this->db();
        addUser(db, 1, me, takesPart);
        // A has a user row, B, C and Z have none, and B is still expected in some cases: the pick
        // does not require a target to be among the users.
        addUser(db, 2, QStringLiteral("A"), true);
        addRules(db, kind, rules);
        addRecords(db, kind, records, Handover::tables(kind).recordCriterion);

        // In "own rules rotate" the newest record, key 3, belongs to A, so B follows. In "全部 rules
        // win over own rules" the candidates are A and B while the newest record belongs to Z; he
        // is not among them, so the rotation starts at A. Skipping Z and going by the older record
        // of A would give B.
        QCOMPARE(Handover(db).pickByCreator(kind, me), expected);
    }

    // ---- pick by criterion --------------------------------------------------------------------

    void pickByCriterion_data()
    {
        QTest::addColumn<HandoverKind>("kind");
        QTest::addColumn<bool>("takesPart");
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");

        for (HandoverKind kind : allKinds) {
            // Only sources and raw data look at the flag in this pick: switched off, the rep keeps
            // the record, where the other kinds still hand it to A. With no rules at all the
            // result is "no change" for these two as well, not the rep.
            const bool gatedByFlag = kind == HandoverKind::Source || kind == HandoverKind::RawData;
            auto row = [&](const char* name) {
                return &(QTest::newRow(qPrintable(kindName(kind) + QStringLiteral(": ")
                                                  + QString::fromUtf8(name)))
                         << kind);
            };
            *row("empty value") << true << QStringList{"1|全部|北京|A"} << QStringList{} << " "
                                << none;
            *row("only one candidate, whatever its from")
                << true << QStringList{"1|别人|北京|A", "2|全部|上海|B"} << QStringList{"1|B|北京"}
                << "北京" << "A";
            *row("a 全部 criterion switches the pick off")
                << true << QStringList{"1|全部|北京|A", "2|我|全部|B"} << QStringList{} << "北京"
                << none;
            *row("candidates from 全部 rotate by the value's history")
                << true << QStringList{"1|全部|北京|A", "2|全部|北京|B", "3|全部|上海|C"}
                << QStringList{"1|B|北京", "2|A|北京", "3|B|上海"} << "北京" << "B";
            *row("candidates of the rep rotate by his rules' history")
                << true << QStringList{"1|我|北京|A", "2|我|北京|B"}
                << QStringList{"1|A|北京", "2|B|北京"} << "北京" << "A";
            *row("history by record key")
                << true << QStringList{"1|全部|北京|A", "2|全部|北京|B", "3|全部|北京|C"}
                << QStringList{"8|A|北京", "3|B|北京"} << "北京" << "B";
            *row("an unnamed value falls to one 其他 rule")
                << true << QStringList{"1|全部|上海|A", "2|全部|其他|B"} << QStringList{} << "广州"
                << "B";
            *row("several 其他 rules rotate over every record of their targets")
                << true << QStringList{"1|全部|上海|A", "2|全部|其他|B", "3|全部|其他|C"}
                << QStringList{"1|C|深圳", "2|B|上海"} << "广州" << "C";
            *row("no rule and no 其他 rule") << true << QStringList{"1|全部|上海|A"}
                                             << QStringList{} << "广州" << none;
            *row("flag off") << false << QStringList{"1|全部|北京|A"} << QStringList{} << "北京"
                             << (gatedByFlag ? me : QStringLiteral("A"));
            *row("no rules at all") << false << QStringList{} << QStringList{} << "北京" << none;
        }
    }
    void pickByCriterion()
    {
        QFETCH(HandoverKind, kind);
        QFETCH(bool, takesPart);
        QFETCH(QStringList, rules);
        QFETCH(QStringList, records);
        QFETCH(QString, value);
        QFETCH(QString, expected);

        Database& db = this->db();
        // Only the rep himself is entered; the targets are picked without having a user row.
        addUser(db, 1, me, takesPart);
        addRules(db, kind, rules);
        addRecords(db, kind, records, Handover::tables(kind).recordCriterion);

        // In "candidates from 全部 rotate by the value's history" the candidates for 北京 are A and B.
        // The newest 北京 record is number 2, owned by A, so B is next; counting record 3 of 上海
        // would give A. With several 其他 rules the value no longer limits the history: the
        // candidates are B and C, the newest record is B's although it is from 上海, and C follows.
        QCOMPARE(shown(Handover(db).pickByCriterion(kind, me, value)), expected);
    }

    // The first customer rule's kind decides which customer field the whole table reacts to,
    // and its history reads that field.
    void customerGate_data()
    {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<CustomerCriterion>("changed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // The first rule by id is of the kind 行业, so the table reacts to the industry alone. The
        // third rule names 北京 as a region and is there to show that it is not used.
        const QStringList industryFirst{"1|全部|机械|A|行业", "2|全部|机械|B|行业",
                                        "3|全部|北京|C|地区"};
        QTest::newRow("industry rules, industry changed")
            << industryFirst << CustomerCriterion::Industry << "机械" << "B";
        // Rule 3 would fit 北京 exactly, yet nothing is picked, because the kind of rule 1 decides.
        QTest::newRow("industry rules ignore the region")
            << industryFirst << CustomerCriterion::Region << "北京" << none;
        // A single rule matches, so A is picked without any history of 大客户.
        QTest::newRow("category rules, category changed")
            << QStringList{"1|全部|大客户|A|客户分类"} << CustomerCriterion::Category << "大客户"
            << "A";
        QTest::newRow("category rules ignore the industry")
            << QStringList{"1|全部|大客户|A|客户分类"} << CustomerCriterion::Industry << "大客户"
            << none;
        QTest::newRow("no customer rules") << QStringList{} << CustomerCriterion::Region << "北京"
                                           << none;
    }
    void customerGate()
    {
        QFETCH(QStringList, rules);
        QFETCH(CustomerCriterion, changed);
        QFETCH(QString, value);
        QFETCH(QString, expected);

        Database& db = this->db();
        addUser(db, 1, me, false); // customers' pick by criterion ignores the flag
        addRules(db, HandoverKind::Customer, rules);
        // Industry history: A got the last 机械 customer; the region column says nothing.
        db.exec(QStringLiteral("INSERT INTO customer (custID, nowman, calling, city) "
                               "VALUES (1, 'B', '机械', '北京'), (2, 'A', '机械', '上海')"));

        // One object answers both questions below, the pick and the kind that governs it.
        Handover handover(db);
        // For 机械 the candidates are A and B, and the newest customer whose calling is 机械 is number
        // 2, owned by A, so B is expected. Looking for 机械 in the city column would find no history
        // and give A.
        QCOMPARE(shown(handover.pickByCriterion(HandoverKind::Customer, me, value, changed)),
                 expected);
        // The fifth part of the first rule is its kind, so each rule in these cases has to write
        // it out. Without rules there is no governing kind, and the result is empty.
        if (!rules.isEmpty())
            QVERIFY(handover.customerCriterionKind()
                    == Handover::criterionFromText(rules.first().section(QLatin1Char('|'), 4, 4)));
        else
            QVERIFY(!handover.customerCriterionKind());
    }

    // Values read from the tables are trimmed before they are compared or returned.
    void readValuesAreTrimmed()
    {
        Database& db = this->db();
        addUser(db, 1, me, true);
        // The second target is stored as "B " with a blank at its end. Record 1 belongs to A, so
        // the rotation reaches this rule, and both picks have to return plain B.
        addRules(db, HandoverKind::Order, {"1|全部|北京|A", "2|全部|北京|B "});
        addRecords(db, HandoverKind::Order, {"1|A|北京"}, QStringLiteral("city"));
        Handover handover(db);
        QCOMPARE(handover.pickByCreator(HandoverKind::Order, me), QStringLiteral("B"));
        // The value passed in has blanks too and must still match the rules and the record of 北京.
        QCOMPARE(shown(handover.pickByCriterion(HandoverKind::Order, me, QStringLiteral(" 北京 "))),
                 QStringLiteral("B"));
    }
};

// Only the database is used here and no widget, so the test runs without a GUI.
ORB_GUILESS_TEST(TestHandover)
} // namespace tst_handover
#include "tst_handover.moc"
