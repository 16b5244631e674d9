/*
 * Drives the editor of the handover rules through its real widgets and checks what reaches the
 * rule tables. A Fixture builds the program's GUI on a test database, logs 张三 in and gives access
 * to the panel, the list dataset its tabs share and the connection. Rules a test needs are
 * inserted before the panel is opened; then the test works on the RuleTab of one HandoverKind and
 * clicks its buttons. rulesOf() reads the table back with its own query, so those checks do not
 * depend on what the grid shows. Answers to message boxes are queued before the click that asks.
 */
#include "core/baseinfo/OptionLists.h"
#include "core/data/TDataModule1.h"
#include "core/handover/FlowRulesPanel.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QGroupBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

namespace tst_flowrules {

using orb::Database;
using orb::FlowRuleInput;
using orb::HandoverKind;
using orb::MessageBox;
using orb::test::GuiTestBase;
using orb::test::UserRow;
using orb::test::addUser;


namespace {

// Entries in the order shown, so that a comparison also catches a wrong order or an entry listed
// twice.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// The rows of a rule table in key order, "id|from|value|target" (customers: "|kind" after it).
QStringList rulesOf(Database& db, HandoverKind kind)
{
    // Column names differ by kind: the target is collectman in flowsource and nowman in floworder.
    // Taking them from the program's own description lets one query serve the five kinds.
    const orb::HandoverTables& t = orb::Handover::tables(kind);
    const bool customer = kind == HandoverKind::Customer;
    // %4 is empty except for customers, where it adds field1 as a fifth column. It comes last, so
    // the first four parts mean the same for each kind: "1|全部|北京|A" beside "7|全部|北京|A|地区".
    orb::QueryRows q = db.query(QStringLiteral("SELECT id, %1, %2, %3%4 FROM %5 ORDER BY id")
                               .arg(t.from, t.criterion, t.target,
                                    customer ? QStringLiteral(", field1") : QString(), t.rules));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        // The bound has to match the columns selected above: five for customers, four otherwise.
        for (int i = 0; i < (customer ? 5 : 4); ++i)
            values.append(q.value(i).toString());
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

// The rep name, not the login name: the user logs in as zhang, while the panel's lists show him as
// 张三.
const QString me = QStringLiteral("张三");

// 张三 logs in, in group 一组 (every second-level group), with three more reps of his group and
// one of another group; the editor is installed before the login, as the program does it.
class Fixture {
public:
    // Without the right, f6 alone is left out of what 张三 holds; the rest of the setup is the same,
    // so a difference in behaviour comes from that right.
    explicit Fixture(bool withRight = true)
    {
        // Switched on before the GUI is built, so that the windows are created in test mode
        // already.
        orb::BrowserPane::setTestMode(true);
        gui = std::make_unique<GuiTestBase>();
        editor = gui->modules().flowRules;

        Database& db = gui->database().db();
        QStringList rights;
        for (const QString& right : orb::test::allRights()) {
            // Picks out the four-character rights that begin with "new". Of these only new4 is
            // granted, so 张三 turns up as a giver on the opportunities' tab and on no other;
            // "new1", for example, is dropped, while f6 does not match and passes this part of the
            // condition.
            const bool handover = right.startsWith(QLatin1String("new")) && right.size() == 4;
            if ((!handover || right == QLatin1String("new4"))
                && (withRight || right != QLatin1String("f6")))
                rights << right;
        }
        UserRow zhang;
        zhang.username = QStringLiteral("zhang");
        zhang.password = QStringLiteral("pw");
        zhang.rep = me;
        zhang.rights = rights;
        zhang.add2 = QStringLiteral("一组");
        zhang.add3 = QStringLiteral("全组");
        addUser(db, zhang);
        // Reps who never log in here: no password to hash.
        auto rep = [&](const char* name, const char* group, const char* flag) {
            // The name goes into both username and xsdb, and the one flag named by the caller is
            // set to 1. Through that flag the rep appears in the from list of a single kind.
            orb::test::addRow(db, QStringLiteral("users"),
                              {{QStringLiteral("username"), QString::fromUtf8(name)},
                               {QStringLiteral("xsdb"), QString::fromUtf8(name)},
                               {QStringLiteral("add2"), QString::fromUtf8(group)},
                               {QStringLiteral("add3"), QStringLiteral("x")},
                               {QString::fromLatin1(flag), 1}});
        };
        // A, B and D get one flag each: new1 for sources, new2 for raw data, new3 for customers. C
        // has the same flag as A, so only his group can keep him out of the sources' list. Nobody
        // gets new5, which leaves the orders' from list with 全部 alone.
        rep("A", "一组", "new1");
        rep("B", "一组", "new2");
        rep("C", "二组", "new1"); // outside the group scope
        rep("D", "一组", "new3");
        // A QVERIFY in here would only leave the constructor and the test would run on. The result
        // is kept instead, and each test that builds a Fixture verifies it first.
        loggedIn = gui->login(QStringLiteral("zhang"), QStringLiteral("pw"));
    }
    ~Fixture()
    {
        // Members are destroyed after the destructor's body has run. Without this explicit reset
        // the GUI would still be alive when test mode is switched off on the next line.
        gui.reset();
        orb::BrowserPane::setTestMode(false);
    }

    // Goes by the entry's name, as a user's click would, and so returns false when the user lacks
    // the right.
    bool open() { return gui->mainWindow().navigator().open(QStringLiteral("SpeedButton232")); }
    // One dataset serves the tabs in turn: its table() is flowsource after opening and floworder
    // once the orders' tab is in front.
    orb::Dataset& list() { return gui->dataModule1().ADOQuery23(); }
    Database& db() { return *gui->dataModule1().ADOConnection1(); }
    orb::Tmain& main() { return gui->mainWindow(); }

    std::unique_ptr<GuiTestBase> gui;
    // Belongs to the GUI, so it must not be used once gui has been reset.
    orb::FlowRulesPanel* editor = nullptr;
    bool loggedIn = false;
};

// Types into the boxes instead of choosing entries, so texts that are in no list, such as " D " or
// blanks alone, reach the save as they are. The customers' kindBox is left as it was.
void fillBox(orb::FlowRulesPanel::RuleTab& t, const QString& from, const QString& value,
             const QString& target)
{
    t.from->setEditText(from);
    t.value->setEditText(value);
    t.target->setEditText(target);
}

} // namespace

// Apart from validation(), each test builds its own Fixture, so rules written by one do not show
// up in the next and ids can be fixed numbers.
class TestFlowRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validation_data()
    {
        QTest::addColumn<HandoverKind>("kind");
        QTest::addColumn<QStringList>("fields"); // from, kind, value, target
        QTest::addColumn<bool>("complete");
        const auto S = HandoverKind::Source;
        const auto C = HandoverKind::Customer;
        // The second field is empty here and the rule still counts as complete: the criterion's
        // kind is required for customers only, as the last two rows show.
        QTest::newRow("all filled") << S << QStringList{"全部", "", "网站", "A"} << true;
        QTest::newRow("from empty") << S << QStringList{"", "", "网站", "A"} << false;
        QTest::newRow("from blanks") << S << QStringList{"  ", "", "网站", "A"} << false;
        QTest::newRow("value blanks") << S << QStringList{"全部", "", " ", "A"} << false;
        QTest::newRow("target blanks") << S << QStringList{"全部", "", "网站", "\t "} << false;
        QTest::newRow("kind not needed elsewhere") << HandoverKind::Order
                                                   << QStringList{"全部", "", "北京", "A"} << true;
        QTest::newRow("customer with kind") << C << QStringList{"全部", "行业", "机械", "A"} << true;
        QTest::newRow("customer without kind") << C << QStringList{"全部", " ", "机械", "A"}
                                               << false;
    }
    void validation()
    {
        QFETCH(HandoverKind, kind);
        QFETCH(QStringList, fields);
        QFETCH(bool, complete);
        // The fields are positional: from, kind, value, target. A row with fewer than four entries
        // would read past the end of the list.
        const FlowRuleInput input{fields[0], fields[1], fields[2], fields[3]};
        QCOMPARE(orb::flowRuleComplete(kind, input), complete);
    }

    void openingFillsEveryList()
    {
        Fixture x;
        QVERIFY(x.loggedIn);
        x.db().exec(QStringLiteral("INSERT INTO flowsource (id, xsdb, type, collectman) "
                                   "VALUES (1, '全部', '网站', 'A')"));
        QVERIFY(x.open());
        QVERIFY(x.open()); // twice: every list still holds each entry once

        orb::FlowRulesPanel& e = *x.editor;
        // The cast gives both sides of the comparison the same pointer type.
        QCOMPARE(x.main().panelInFront(), static_cast<QWidget*>(x.main().ScrollBox71));
        QCOMPARE(x.main().viewScope(), QStringLiteral("2"));
        QCOMPARE(e.PageControl_flow->currentIndex(), 0);
        QCOMPARE(e.PageControl_flow->count(), 5);

        // From lists: 全部 and the reps of the group scope whose flag of the kind is set.
        QCOMPARE(itemsOf(e.tab(HandoverKind::Source).from), (QStringList{"全部", "A"}));
        QCOMPARE(itemsOf(e.tab(HandoverKind::RawData).from), (QStringList{"全部", "B"}));
        QCOMPARE(itemsOf(e.tab(HandoverKind::Customer).from), (QStringList{"全部", "D"}));
        QCOMPARE(itemsOf(e.tab(HandoverKind::Opportunity).from),
                 (QStringList{"全部", me}));
        QCOMPARE(itemsOf(e.tab(HandoverKind::Order).from), QStringList{"全部"});

        // Criterion lists: 全部, the option list, 其他.
        QStringList regions{"全部"};
        // The expected entries are loaded from the database rather than written out, so the test
        // does not depend on which options it was filled with.
        regions << orb::loadOptionList(x.db(), QStringLiteral("地区")) << "其他";
        QStringList types{"全部"};
        types << orb::loadOptionList(x.db(), QStringLiteral("资源库分类")) << "其他";
        // More than 全部 and 其他 alone: with an empty option list the comparisons below would prove
        // little.
        QVERIFY(regions.size() > 2 && types.size() > 2);
        QCOMPARE(itemsOf(e.tab(HandoverKind::Source).value), types);
        for (HandoverKind kind : {HandoverKind::RawData, HandoverKind::Customer,
                                  HandoverKind::Opportunity, HandoverKind::Order})
            QCOMPARE(itemsOf(e.tab(kind).value), regions);
        QCOMPARE(e.tab(HandoverKind::Customer).kindBox->currentText(), QStringLiteral("地区"));

        // Target lists: the reps of the group scope.
        QCOMPARE(itemsOf(e.tab(HandoverKind::Order).target),
                 (QStringList{"A", "B", "D", me}));

        // The list shows the sources' rules.
        QCOMPARE(x.list().table(), QStringLiteral("flowsource"));
        QCOMPARE(x.list().count(), 1);
        QCOMPARE(e.DBGridEh25->dataModel(), static_cast<QAbstractItemModel*>(&x.list()));
        QCOMPARE(e.DBGridEh25->columns().size(), 4);
        QCOMPARE(e.DBGridEh27->columns().size(), 5);
        QVERIFY(e.DBGridEh25->columns().first().rowNumber);
    }

    void tabChangeShowsItsTable()
    {
        Fixture x;
        QVERIFY(x.loggedIn);
        x.db().exec(QStringLiteral("INSERT INTO floworder (id, xsdb, city, nowman) "
                                   "VALUES (1, '全部', '北京', 'A'), (2, '全部', '上海', 'B')"));
        QVERIFY(x.open());
        // Page 4 is the orders' tab. Changing the page is all it takes for the shared list to move
        // from flowsource to floworder.
        x.editor->PageControl_flow->setCurrentIndex(4);
        QCOMPARE(x.list().table(), QStringLiteral("floworder"));
        QCOMPARE(x.list().count(), 2);
        QCOMPARE(x.list().fieldValue(1, QStringLiteral("nowman")).toString(), QStringLiteral("B"));
    }

    void criterionKindChangeRefillsTheValues()
    {
        Fixture x;
        QVERIFY(x.loggedIn);
        // The rows go in before the panel is opened and under 相关行业, the option list behind the
        // kind that the box calls 行业.
        x.db().exec(QStringLiteral("INSERT INTO items (sortID, fields, items) VALUES "
                                   "(9001, '相关行业', '机械'), (9002, '相关行业', '化工')"));
        QVERIFY(x.open());
        orb::FlowRulesPanel::RuleTab& t = x.editor->tab(HandoverKind::Customer);
        t.kindBox->setCurrentIndex(t.kindBox->findText(QStringLiteral("行业")));
        // Called directly, so the test does not depend on which signal of the combo box starts the
        // refill.
        x.editor->criterionKindChanged();
        QStringList expected{"全部"};
        expected << orb::loadOptionList(x.db(), QStringLiteral("相关行业")) << "其他";
        // Makes sure the inserted options really are in the expected list; otherwise two lists
        // that both lack them would compare equal.
        QVERIFY(expected.contains(QStringLiteral("机械")));
        QCOMPARE(itemsOf(t.value), expected);
    }

    // 添加: the box's caption is its mode; 保存 stores trimmed texts with the next id.
    void addSavesTrimmedTextsWithTheNextId()
    {
        Fixture x;
        QVERIFY(x.loggedIn);
        // A single row with id 7: the new rule has to get 8, one above the highest id. Numbering
        // by the count of rows would give 2.
        x.db().exec(QStringLiteral("INSERT INTO flowcust (id, devpman, field1, city, xsdb) "
                                   "VALUES (7, '全部', '地区', '北京', 'A')"));
        QVERIFY(x.open());
        x.editor->PageControl_flow->setCurrentIndex(2);
        orb::FlowRulesPanel::RuleTab& t = x.editor->tab(HandoverKind::Customer);
        // isHidden() looks at the box's own state, whereas isVisible() would also be false
        // whenever a parent is not shown.
        QVERIFY(t.box->isHidden());
        t.add->click();
        QVERIFY(!t.box->isHidden());
        QCOMPARE(t.box->title(), QStringLiteral("添加 流转规则"));
        QCOMPARE(t.kindBox->currentText(), QStringLiteral("地区"));
        // Blanks before, after and on both sides; the stored row has to read D, 上海 and B. The kind
        // is not touched, so the preset 地区 is saved with it.
        fillBox(t, QStringLiteral(" D "), QStringLiteral("上海 "), QStringLiteral(" B"));
        t.save->click();

        QVERIFY(t.box->isHidden());
        QCOMPARE(rulesOf(x.db(), HandoverKind::Customer),
                 (QStringList{"7|全部|北京|A|地区", "8|D|上海|B|地区"}));
        // The list has taken in the new row without being opened again.
        QCOMPARE(x.list().count(), 2);
    }

    void modifyAndDelete()
    {
        Fixture x;
        QVERIFY(x.loggedIn);
        x.db().exec(QStringLiteral("INSERT INTO flowmaterial (id, xsdb, city, devpman) "
                                   "VALUES (1, '全部', '北京', 'A'), (2, 'B', '上海', 'B')"));
        QVERIFY(x.open());
        x.editor->PageControl_flow->setCurrentIndex(1);
        orb::FlowRulesPanel::RuleTab& t = x.editor->tab(HandoverKind::RawData);
        // Row 1 is the rule with id 2. It is made current before the signal is emitted, because
        // the signal is sent by hand and no mouse click moves the current row.
        x.list().setCurrentRow(1);
        emit t.grid->doubleClicked(t.grid->model()->index(1, 1));
        QCOMPARE(t.box->title(), QStringLiteral("修改 流转规则"));
        QCOMPARE(t.from->currentText(), QStringLiteral("B"));
        QCOMPARE(t.value->currentText(), QStringLiteral("上海"));
        QCOMPARE(t.target->currentText(), QStringLiteral("B"));
        t.value->setEditText(QStringLiteral(" 其他 "));
        t.save->click();
        QVERIFY(t.box->isHidden());
        QCOMPARE(rulesOf(x.db(), HandoverKind::RawData),
                 (QStringList{"1|全部|北京|A", "2|B|其他|B"}));

        // 取消 writes nothing.
        t.modify->click();
        // 深圳 must not reach the table: the last comparison of this test still expects 其他 in the
        // rule with id 2.
        t.value->setEditText(QStringLiteral("深圳"));
        t.cancel->click();
        QVERIFY(t.box->isHidden());

        // 删除 asks first; No keeps the row, Yes deletes the current one.
        x.list().setCurrentRow(0);
        MessageBox::clearShown();
        // The answer is queued before the click, since the question is asked and answered while
        // click() runs.
        MessageBox::queueAnswer(MessageBox::Answer::No);
        t.remove->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().caption, QStringLiteral("删除记录"));
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("确定要删除当前记录吗"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Warning);
        QCOMPARE(rulesOf(x.db(), HandoverKind::RawData).size(), 2);
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        t.remove->click();
        // Row 0 was the current one, so the rule with id 1 goes and the one with id 2 stays.
        QCOMPARE(rulesOf(x.db(), HandoverKind::RawData), (QStringList{"2|B|其他|B"}));
    }

    void modifyOnAnEmptyListDoesNothing()
    {
        Fixture x;
        QVERIFY(x.loggedIn);
        QVERIFY(x.open());
        orb::FlowRulesPanel::RuleTab& t = x.editor->tab(HandoverKind::Source);
        t.modify->click();
        QVERIFY(t.box->isHidden());
        // With a Yes waiting, a question could not be what stops the deletion. Whether one is
        // asked on an empty list is not checked.
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        t.remove->click();
        QVERIFY(rulesOf(x.db(), HandoverKind::Source).isEmpty());
    }

    // The buttons write only for a user who holds 流程定义 (f6), however they were reached.
    void writingNeedsTheRight()
    {
        Fixture x(false);
        QVERIFY(x.loggedIn);
        x.db().exec(QStringLiteral("INSERT INTO flowsource (id, xsdb, type, collectman) "
                                   "VALUES (1, '全部', '网站', 'A')"));
        // The entry itself opens nothing without the right; the panel reached all the same:
        QVERIFY(!x.open());
        // Passing the opener itself gets past the refusal that the name alone met above, so the
        // buttons can be tried without the right.
        QVERIFY(x.main().navigator().open(*orb::findOpener(QStringLiteral("SpeedButton232"))));
        orb::FlowRulesPanel::RuleTab& t = x.editor->tab(HandoverKind::Source);
        t.add->click();
        fillBox(t, QStringLiteral("全部"), QStringLiteral("黄页"), QStringLiteral("A"));
        t.save->click();
        // The deletion is answered with Yes, so only the missing right can keep the row. One
        // comparison covers both attempts: 黄页 was not added and rule 1 was not removed.
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        t.remove->click();
        QCOMPARE(rulesOf(x.db(), HandoverKind::Source), QStringList{"1|全部|网站|A"});
    }

    // A field of blanks is as empty as an empty one: nothing is written, the box stays.
    void saveRefusesBlankFields_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("target");
        QTest::newRow("empty from") << "" << "网站" << "A";
        QTest::newRow("blank from") << "   " << "网站" << "A";
        QTest::newRow("blank type") << "全部" << "  " << "A";
        QTest::newRow("blank target") << "全部" << "网站" << " ";
    }
    void saveRefusesBlankFields()
    {
        QFETCH(QString, from);
        QFETCH(QString, value);
        QFETCH(QString, target);
        Fixture x;
        QVERIFY(x.loggedIn);
        QVERIFY(x.open());
        orb::FlowRulesPanel::RuleTab& t = x.editor->tab(HandoverKind::Source);
        t.add->click();
        fillBox(t, from, value, target);
        // Forgets earlier boxes, so the count of one below belongs to this save.
        MessageBox::clearShown();
        t.save->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("资料还没有输入完整。"));
        QVERIFY(!t.box->isHidden());
        QVERIFY(rulesOf(x.db(), HandoverKind::Source).isEmpty());
    }
};

// The fixture creates widgets, and these need a GUI application.
ORB_TEST(TestFlowRules)
} // namespace tst_flowrules
#include "tst_flowrules.moc"
