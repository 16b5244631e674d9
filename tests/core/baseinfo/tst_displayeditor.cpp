/*
 * Tests which columns a grid displays and in what order, through the load and save functions and
 * through the editor page with its five tabs. A layout is a set of displayfield rows, one per
 * caption, and ascending ids give the order on screen. The tests plant rows with replaceColumns,
 * act on the functions or the page, and read the table back with stored, which yields ids as well
 * as captions. Tests of the functions alone use a TestDatabase, tests of the page a
 * BaseInfoFixture. Shown message boxes collect in one shared record, so init empties it before a
 * test starts.
 */
#include "tst_baseinfo_fixture.h"

#include "core/baseinfo/DisplayFieldEditor.h"
#include "core/baseinfo/FieldInfo.h"
#include "support/RefuseWrites.h"
#include "support/TestRunner.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

namespace tst_displayeditor {

using orb::Database;
using orb::DisplayFieldTab;
using orb::GridKind;
using orb::MessageBox;
using orb::test::BaseInfoFixture;
using orb::test::TestDatabase;

namespace {

// refuseCaption and the tests share this text, so the insert that fails is the one carrying it,
// while other captions still go in.
const QString refused = QStringLiteral("拒收列");

// One displayfield row without its table name. Equality includes the id, so comparing rows also
// reveals captions that were deleted and inserted again under new ids.
struct StoredColumn {
    qint64 id;
    QString caption;
    bool operator==(const StoredColumn&) const = default;
};

// QCOMPARE finds this overload through the argument's namespace and prints id and caption when two
// rows differ. The returned buffer is the caller's to free, as with other QTest::toString results.
char* toString(const StoredColumn& column)
{
    return QTest::toString(QString::number(column.id) + QLatin1Char(' ') + column.caption);
}

// Reads one kind's layout in display order. Without ORDER BY the database may return the rows in
// another order, and list comparisons would mean nothing.
QList<StoredColumn> stored(Database& db, const QString& kind)
{
    QList<StoredColumn> rows;
    orb::QueryRows q = db.query(
        QStringLiteral("SELECT id, fieldname FROM displayfield WHERE tablename = ? ORDER BY id"),
        {kind});
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

// Gives one kind a new layout and leaves the other kinds alone. Ids count up in list order, so
// three captions with firstId 70 are stored as 70, 71 and 72.
void replaceColumns(Database& db, const QString& kind, const QStringList& captions, int firstId)
{
    db.exec(QStringLiteral("DELETE FROM displayfield WHERE tablename = ?"), {kind});
    int id = firstId;
    for (const QString& caption : captions)
        db.exec(QStringLiteral("INSERT INTO displayfield (id, tablename, fieldname) VALUES (?, ?, ?)"),
                {id++, kind, caption});
}

// Makes the database refuse a displayfield row with the caption `refused`, the way a failing
// disk or a broken connection would refuse any insert.
void refuseCaption(Database& db)
{
    orb::test::refuseInsert(db, QStringLiteral("displayfield"), QStringLiteral("fieldname"),
                            refused);
}

QStringList texts(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

} // namespace

class TestDisplayEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Tests here expect exactly one box, so one left over from an earlier test would spoil their
    // counts.
    void init() { MessageBox::clearShown(); }

    // --- Loading a tab ------------------------------------------------------------------------

    void loadLists_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("userCaptions"); // column=caption;…
        QTest::addColumn<QStringList>("displayed");
        QTest::addColumn<QStringList>("expectedTail"); // the end of the available list
        QTest::addColumn<QStringList>("notAvailable");
        QTest::addColumn<int>("offeredRegions"); // how often 地区 is left to choose

        // 地区 is a fixed caption and, through c1, also a user caption, which makes two entries.
        // Displaying it once uses up one of them, the fixed one: the user's entry remains at the
        // end, ahead of 规模.
        QTest::newRow("user caption equal to a fixed one: one entry goes per use")
            << int(GridKind::Customer) << QStringLiteral("c1=地区;c4=规模")
            << QStringList{"客户全称", "地区"} << QStringList{"客户关系", "地区", "规模"}
            << QStringList{"客户全称"} << 1;
        // Here 地区 is not displayed, so neither entry is used up. The fixed one stays further up
        // the list and the user's stands at its end.
        QTest::newRow("user caption equal to a fixed one, not displayed: offered twice")
            << int(GridKind::Customer) << QStringLiteral("c1=地区")
            << QStringList{"客户全称", "电话", "传真"} << QStringList{"客户关系", "地区"}
            << QStringList{"电话"} << 2;
        // The captions of c1 and m1 do not belong to this kind. 阶段 from s2 does, but it is
        // displayed already, so the list ends with the fixed 产品.
        QTest::newRow("opportunity offers s captions only")
            << int(GridKind::Opportunity) << QStringLiteral("s2=阶段;c1=规模;m1=线索")
            << QStringList{"客户简称", "总金额", "阶段"} << QStringList{"产品"}
            << QStringList{"规模", "线索", "总金额", "阶段"} << 1;
        // The m captions follow the last fixed one in column order, and the unset m2 leaves no
        // blank entry between them.
        QTest::newRow("lead development offers m captions")
            << int(GridKind::MaterialC) << QStringLiteral("m1=线索一;m3=线索三")
            << QStringList{"客户全称", "负责人", "电话"}
            << QStringList{"生成客户", "线索一", "线索三"} << QStringList{"电话"} << 1;
        // m1 has the same caption as in the row above, yet here the list ends with the fixed 生成客户.
        QTest::newRow("raw-data collection offers none")
            << int(GridKind::Material) << QStringLiteral("m1=线索一;c1=规模")
            << QStringList{"客户全称", "负责人", "电话"} << QStringList{"开发结果", "生成客户"}
            << QStringList{"线索一", "规模"} << 1;
        // 旧标题 is displayed because the table names it, but it is not among the captions on offer.
        QTest::newRow("orders: d captions, a stale caption stays displayed")
            << int(GridKind::Orders) << QStringLiteral("d15=交期")
            << QStringList{"旧标题", "客户简称", "总金额"} << QStringList{"跟单留言", "交期"}
            << QStringList{"旧标题"} << 1;
    }

    // Stores captions and a layout, then loads both lists. The displayed list is compared whole;
    // the available one by its end, by captions it must lack and by its count of 地区, so a row need
    // not repeat the full fixed list.
    void loadLists()
    {
        QFETCH(int, kind);
        QFETCH(QString, userCaptions);
        QFETCH(QStringList, displayed);
        QFETCH(QStringList, expectedTail);
        QFETCH(QStringList, notAvailable);
        QFETCH(int, offeredRegions);
        TestDatabase tdb;
        Database& db = tdb.db();
        orb::UserCaptions captions;
        for (const QString& pair : userCaptions.split(QLatin1Char(';')))
            captions.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        orb::saveUserCaptions(db, captions);
        const GridKind k = GridKind(kind);
        // The stored captions get a blank on both sides while the expected ones have none. Loading
        // must trim before it works out what is left to offer, or a displayed 地区 would not match
        // and would be offered once too often.
        QStringList padded;
        for (const QString& caption : displayed)
            padded.append(QStringLiteral(" ") + caption + QStringLiteral(" "));
        replaceColumns(db, orb::gridKindName(k), padded, 500);

        const orb::DisplayColumnLists lists = orb::loadDisplayColumns(db, k);
        QCOMPARE(lists.displayed, displayed);
        // Takes as many entries from the end as the row expects: with 20 available and a tail of
        // 3, mid starts at index 17.
        QCOMPARE(lists.available.mid(lists.available.size() - expectedTail.size()), expectedTail);
        for (const QString& caption : notAvailable)
            QVERIFY2(!lists.available.contains(caption), qPrintable(caption));
        QCOMPARE(int(lists.available.count(QStringLiteral("地区"))), offeredRegions);
    }

    void tabsInOrderAndReloadOnChange()
    {
        BaseInfoFixture f;
        orb::DisplayFieldEditor& editor = *f.panel().columnPage();
        // Other tests select tabs by these positions: index 1 is 客户跟踪 and index 4 is 订单跟踪.
        const QStringList tabs = {"商机跟踪", "客户跟踪", "线索开发", "原料收集", "订单跟踪"};
        QCOMPARE(editor.PageControl_display->count(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(editor.PageControl_display->tabText(i), tabs.at(i));

        f.main().SpeedButton_d3->click();
        QCOMPARE(f.panel().pageInFront(), &editor);
        DisplayFieldTab* opportunity = editor.tab(GridKind::Opportunity);
        QCOMPARE(editor.activeTab(), opportunity);
        QCOMPARE(opportunity->displayedCaptions(), orb::displayedColumns(f.db(), GridKind::Opportunity));
        QCOMPARE(opportunity->SpeedButton_choose->toolTip(), QStringLiteral("选中"));
        QCOMPARE(opportunity->SpeedButton_drop->toolTip(), QStringLiteral("放弃"));
        QCOMPARE(opportunity->SpeedButton_up->toolTip(), QStringLiteral("上移"));
        QCOMPARE(opportunity->SpeedButton_down->toolTip(), QStringLiteral("下移"));

        // Unsaved moves are dropped by a change of tab; the new tab reads the table afresh.
        const QStringList before = opportunity->displayedCaptions();
        opportunity->ListBox_show->setCurrentRow(0);
        opportunity->SpeedButton_drop->click();
        QCOMPARE(opportunity->displayedCaptions().size(), before.size() - 1);
        // Changes the orders rows while another tab is in front. Tab 4 can show these three
        // captions only if it reads the table when it is selected.
        replaceColumns(f.db(), QStringLiteral("orders"), {"订单描述", "产品", "总利润"}, 300);
        editor.PageControl_display->setCurrentIndex(4);
        QCOMPARE(editor.activeTab()->displayedCaptions(), (QStringList{"订单描述", "产品", "总利润"}));
        editor.PageControl_display->setCurrentIndex(0);
        QCOMPARE(opportunity->displayedCaptions(), before);
    }

    // --- Moving and saving --------------------------------------------------------------------

    void movesThenSaveStoreIdsInDisplayedOrder()
    {
        BaseInfoFixture f;
        replaceColumns(f.db(), QStringLiteral("opportunity"), {"客户简称", "商机描述", "总金额"}, 70);
        // Taken over all kinds and before the save, because new rows are numbered on from the
        // largest id in the whole table.
        const qint64 largest =
            f.db().scalar(QStringLiteral("SELECT MAX(id) FROM displayfield")).toLongLong();
        // Another kind's rows, kept to show that saving one tab rewrites that kind alone.
        const auto customers = stored(f.db(), QStringLiteral("customer"));
        f.panel().showColumnPage();
        DisplayFieldTab& tab = *f.panel().columnPage()->tab(GridKind::Opportunity);
        QListWidget* shown = tab.ListBox_show;
        QListWidget* offered = tab.ListBox_hide;

        // 下移 the first, 上移 the last: 商机描述, 总金额, 客户简称 → 商机描述, 客户简称, 总金额.
        shown->setCurrentRow(0);
        tab.SpeedButton_down->click();
        QCOMPARE(texts(shown), (QStringList{"商机描述", "客户简称", "总金额"}));
        // The selection travels with the moved caption, so the next click moves the same entry
        // again.
        QCOMPARE(shown->selectedItems().first()->text(), QStringLiteral("客户简称"));
        tab.SpeedButton_down->click();
        QCOMPARE(texts(shown), (QStringList{"商机描述", "总金额", "客户简称"}));
        tab.SpeedButton_down->click(); // the last one stays
        QCOMPARE(texts(shown), (QStringList{"商机描述", "总金额", "客户简称"}));
        tab.SpeedButton_up->click();
        QCOMPARE(texts(shown), (QStringList{"商机描述", "客户简称", "总金额"}));
        shown->setCurrentRow(0);
        tab.SpeedButton_up->click(); // the first one stays
        QCOMPARE(texts(shown), (QStringList{"商机描述", "客户简称", "总金额"}));
        // clearSelection keeps the current item, so 下移 and 放弃 would still change the list if they
        // went by the current item instead of the selection.
        shown->clearSelection();
        tab.SpeedButton_up->click();
        tab.SpeedButton_down->click();
        tab.SpeedButton_drop->click();
        QCOMPARE(texts(shown), (QStringList{"商机描述", "客户简称", "总金额"}));

        // 选中 appends the chosen caption; 放弃 hands one back to the end of the other list.
        const int offeredBefore = offered->count();
        offered->setCurrentRow(offered->count() - 1);
        const QString chosen = offered->currentItem()->text();
        tab.SpeedButton_choose->click();
        QCOMPARE(texts(shown).last(), chosen);
        QCOMPARE(offered->count(), offeredBefore - 1);
        // Row 1 is 客户简称. Dropping it leaves 商机描述, 总金额 and the chosen caption, the order the save
        // has to store.
        shown->setCurrentRow(1);
        tab.SpeedButton_drop->click();
        QCOMPARE(texts(offered).last(), QStringLiteral("客户简称"));

        tab.SpeedButton_save->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("已保存了新的显视列信息.最新保存的显视信息要重启ZELVO!才能生效"));
        // With a largest id of 120 the rows would be 121, 122 and 123. The former ids 70 to 72 are
        // not used again.
        const QList<StoredColumn> expected = {{largest + 1, QStringLiteral("商机描述")},
                                              {largest + 2, QStringLiteral("总金额")},
                                              {largest + 3, chosen}};
        QCOMPARE(stored(f.db(), QStringLiteral("opportunity")), expected);
        QCOMPARE(stored(f.db(), QStringLiteral("customer")), customers);
    }

    // Three columns are the least that can be saved. The page is tried with two, the function with
    // none and then with exactly three, so both sides of the limit are covered.
    void fewerThanThreeAreRefused()
    {
        BaseInfoFixture f;
        const auto before = stored(f.db(), QStringLiteral("customer"));
        // Starting with more than three rows lets the count of three at the end prove that the old
        // rows were replaced.
        QVERIFY(before.size() > 3);
        f.panel().showColumnPage();
        f.panel().columnPage()->PageControl_display->setCurrentIndex(1);
        DisplayFieldTab& tab = *f.panel().columnPage()->tab(GridKind::Customer);
        while (tab.ListBox_show->count() > 2) {
            // Row 0 is selected anew for each drop, so the loop does not depend on what the page
            // selects afterwards.
            tab.ListBox_show->setCurrentRow(0);
            tab.SpeedButton_drop->click();
        }
        tab.SpeedButton_save->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("显视列不能少于3列"));
        // Equal ids show that the refused save did not delete the rows and write them again.
        QCOMPARE(stored(f.db(), QStringLiteral("customer")), before);

        QCOMPARE(orb::saveDisplayColumns(f.db(), GridKind::Customer, {}), orb::DisplaySave::TooFew);
        QCOMPARE(orb::saveDisplayColumns(f.db(), GridKind::Customer, {"地区", "电话", "传真"}),
                 orb::DisplaySave::Saved);
        QCOMPARE(stored(f.db(), QStringLiteral("customer")).size(), 3);
    }

    // With no row of any kind left there is no largest id to go on from, so numbering begins at 1.
    // The blanks around the first caption must be gone once it is stored.
    void firstSaveOfAnEmptyTableStartsAtOne()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        db.exec(QStringLiteral("DELETE FROM displayfield"));
        QCOMPARE(orb::saveDisplayColumns(db, GridKind::MaterialC, {" 客户全称 ", "负责人", "电话", "EMAIL"}),
                 orb::DisplaySave::Saved);
        const QList<StoredColumn> expected = {{1, QStringLiteral("客户全称")},
                                              {2, QStringLiteral("负责人")},
                                              {3, QStringLiteral("电话")},
                                              {4, QStringLiteral("EMAIL")}};
        QCOMPARE(stored(db, QStringLiteral("materialC")), expected);
    }

    void aFailingInsertLeavesTheOldLayout()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        const auto before = stored(db, QStringLiteral("orders"));
        // Counted over all kinds, so a stray row under another name would be noticed too.
        const auto all = db.scalar(QStringLiteral("SELECT COUNT(*) FROM displayfield")).toInt();
        refuseCaption(db);

        // The refused caption is third of four, so rows may already have been removed and added
        // when its insert fails. The save has to undo all of that and still pass the error on to
        // its caller.
        QVERIFY_THROWS_EXCEPTION(
            orb::DbError,
            orb::saveDisplayColumns(db, GridKind::Orders, {"客户简称", "产品", refused, "总金额"}));
        QCOMPARE(stored(db, QStringLiteral("orders")), before);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM displayfield")).toInt(), all);
        // A transaction left open would take in later writes on this connection, which would then
        // hang on a commit that nobody makes.
        QVERIFY(!TestDatabase::serverSeesOpenTransaction(db));

        // The connection is still good for the next save.
        QCOMPARE(orb::saveDisplayColumns(db, GridKind::Orders, {"客户简称", "产品", "总金额"}),
                 orb::DisplaySave::Saved);
        QCOMPARE(stored(db, QStringLiteral("orders")).size(), 3);
    }

    // The same failure reached from the page, where the error has to end in a message box instead
    // of leaving the click handler as an exception.
    void aFailingSaveOnThePageShowsTheError()
    {
        BaseInfoFixture f;
        const auto before = stored(f.db(), QStringLiteral("customer"));
        orb::UserCaptions captions;
        // A saved user caption brings the refused text into the list on offer, where the page can
        // choose it.
        captions.insert(QStringLiteral("c1"), refused);
        orb::saveUserCaptions(f.db(), captions);
        refuseCaption(f.db());

        f.panel().showColumnPage();
        f.panel().columnPage()->PageControl_display->setCurrentIndex(1);
        DisplayFieldTab& tab = *f.panel().columnPage()->tab(GridKind::Customer);
        // c1 is the only user caption saved, so it stands last, after the fixed ones.
        QCOMPARE(texts(tab.ListBox_hide).last(), refused);
        tab.ListBox_hide->setCurrentRow(tab.ListBox_hide->count() - 1);
        tab.SpeedButton_choose->click();
        tab.SpeedButton_save->click();

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Critical);
        QCOMPARE(stored(f.db(), QStringLiteral("customer")), before);
        QCOMPARE(texts(tab.ListBox_show).last(), refused); // the user's choice is still on screen
    }
};

ORB_TEST(TestDisplayEditor)
} // namespace tst_displayeditor
#include "tst_displayeditor.moc"
