/*
 * Tests the option lists kept in the table items, from the functions that read and add options up
 * to the page where a user edits them. In a row, fields names the category, items holds the
 * option, remarks its note and sortID its place; for the category 地区 the note is the province. The
 * reader tests fill a TestDatabase and compare returned lists. The page tests build a
 * BaseInfoFixture, choose a tree node, press buttons and compare the page's dataset with the
 * table. Message box answers are queued before the click that asks, and the shown boxes are read
 * afterwards. The last test covers the rights on all three pages.
 */
#include "tst_baseinfo_fixture.h"

#include "core/baseinfo/DisplayFieldEditor.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/OptionLists.h"
#include "core/baseinfo/TshowitemForm.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "support/ModalDialogs.h"
#include "support/TestRunner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace tst_optionlists {

using orb::Database;
using orb::MessageBox;
using orb::test::BaseInfoFixture;
using orb::test::TestDatabase;

namespace {

const QString nullText = QStringLiteral("<null>");

// Rows of one category in the given order; "<null>" stores no note at all.
void addRows(Database& db, const QString& category, const QStringList& rows, int firstId = 1)
{
    // The ids count up from firstId, so list order becomes entry order. A second call on the same
    // table needs a start beyond the ids already used, hence the 100 and 50 passed below.
    int id = firstId;
    for (const QString& row : rows) {
        // The text before the first bar is the note and everything after it the option: "广东|广州"
        // stores 广州 with the note 广东, and "|北京" stores an empty note. A row without a bar would
        // store an empty option.
        const QString note = row.section(QLatin1Char('|'), 0, 0);
        const QString text = row.section(QLatin1Char('|'), 1);
        db.exec(QStringLiteral("INSERT INTO items (sortID, fields, items, remarks) "
                               "VALUES (?, ?, ?, ?)"),
                {id++, category, text, note == nullText ? QVariant() : QVariant(note)});
    }
}

// One stored row as plain values. A NULL remark reads as an empty text here, so the two cannot be
// told apart through this struct.
struct ItemRow {
    qint64 sortId;
    QString category;
    QString item;
    QString remark;
};

// Reads the whole table across categories. Sorting by sortID lets the tests address rows by index.
QList<ItemRow> rowsOf(Database& db)
{
    QList<ItemRow> rows;
    orb::QueryRows q = db.query(
        QStringLiteral("SELECT sortID, fields, items, remarks FROM items ORDER BY sortID"));
    while (q.next()) {
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString()});
    }
    return rows;
}

// Whether an action opened a modal window (closed at once, so that a wrong opening fails the
// test instead of waiting for a user).
bool opensModal(const std::function<void()>& action)
{
    bool opened = false;
    QTimer guard;
    // A modal dialog blocks action() in an event loop of its own, and the timer fires inside that
    // loop. If action() opens nothing, it returns before the timer is served and opened stays
    // false.
    guard.setInterval(20);
    QObject::connect(&guard, &QTimer::timeout, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            // Closing the window ends its event loop, so action() can return to this function.
            modal->close();
        }
    });
    guard.start();
    action();
    return opened;
}

} // namespace

// Each test that touches the database builds its own TestDatabase or BaseInfoFixture as a local
// object. Q_OBJECT in a .cpp file again requires the .moc include at the end.
class TestOptionLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test and each data row. The list of shown boxes is static, so
    // boxes from an earlier test would otherwise spoil the counts.
    void init() { MessageBox::clearShown(); }

    // --- Readers -----------------------------------------------------------------------------

    void regionList_data()
    {
        QTest::addColumn<QStringList>("rows"); // province|region, in sortID order
        QTest::addColumn<QStringList>("regions");
        QTest::addColumn<QStringList>("provinces");

        QTest::newRow("no regions") << QStringList() << QStringList() << QStringList();
        // The sortIDs are 1 广州, 2 南京, 3 深圳. 广东 leads because of id 1, and 深圳 moves up to its
        // province although 南京 was entered before it.
        QTest::newRow("two provinces, in order of their first region")
            << QStringList{"广东|广州", "江苏|南京", "广东|深圳"}
            << QStringList{"广东", "  广州", "  深圳", "江苏", "  南京"}
            << QStringList{"广东", "江苏"};
        // Only the heading is merged; the regions below it are not made distinct, unlike the
        // entries of loadOptionList.
        QTest::newRow("a region stored twice under one province is listed twice")
            << QStringList{"广东|广州", "广东|广州"}
            << QStringList{"广东", "  广州", "  广州"} << QStringList{"广东"};
        QTest::newRow("a region under two provinces is listed under each")
            << QStringList{"广东|新区", "江苏|新区"}
            << QStringList{"广东", "  新区", "江苏", "  新区"} << QStringList{"广东", "江苏"};
        // An empty, a NULL and an all-blank note count alike as no province. Their group goes last
        // even though 北京 has the lowest sortID, and the province list leaves the empty heading
        // out.
        QTest::newRow("regions without a province come last, under an empty heading")
            << QStringList{"|北京", "广东|广州", "<null>|上海", "   |天津"}
            << QStringList{"广东", "  广州", "", "  北京", "  上海", "  天津"}
            << QStringList{"广东"};
        // Notes are trimmed before grouping, so " 广东" and "广东 " fall under one heading. The region
        // is trimmed too, and its two leading blanks in the result are the list's own indent.
        QTest::newRow("stored blanks do not split a province")
            << QStringList{" 广东|广州", "广东 | 深圳 "}
            << QStringList{"广东", "  广州", "  深圳"} << QStringList{"广东"};
    }

    void regionList()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, regions);
        QFETCH(QStringList, provinces);
        TestDatabase tdb;
        Database& db = tdb.db();
        // Clears the table so that the result depends on this row's data alone and the ids can
        // start at 1.
        db.exec(QStringLiteral("DELETE FROM items"));
        addRows(db, QStringLiteral("地区"), rows);
        // Another category's notes are no provinces.
        addRows(db, QStringLiteral("职务"), {QStringLiteral("华北|经理")}, 100);

        QCOMPARE(orb::loadRegionList(db), regions);
        QCOMPARE(orb::loadProvinceList(db), provinces);
    }

    // Repeated options are dropped at their second appearance, and the order follows sortID rather
    // than the text or the order of insertion.
    void optionListIsDistinctInEntryOrder()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        db.exec(QStringLiteral("DELETE FROM items"));
        // Entered as 重要, 一般, 重要 again, 次要 (sortIDs out of text order on purpose).
        db.exec(QStringLiteral("INSERT INTO items (sortID, fields, items, remarks) VALUES "
                               "(9, '重要程度', '次要', ''), (2, '重要程度', '重要', ''), "
                               "(5, '重要程度', '一般 ', ''), (7, '重要程度', '重要', ''), "
                               "(3, '成功率', '0.5', '')"));

        // By sortID the rows are 2 重要, 5 一般 with its trailing blank cut off, 7 重要 as a repeat that
        // is dropped, and 9 次要.
        QCOMPARE(orb::loadOptionList(db, QStringLiteral("重要程度")),
                 (QStringList{"重要", "一般", "次要"}));
        QCOMPARE(orb::loadOptionList(db, QStringLiteral("成功率")), QStringList{"0.5"});
        // A category without rows gives an empty list, not an error.
        QVERIFY(orb::loadOptionList(db, QStringLiteral("产品")).isEmpty());
        // Read again: the same order.
        QCOMPARE(orb::loadOptionList(db, QStringLiteral("重要程度")),
                 (QStringList{"重要", "一般", "次要"}));
    }

    void provinceAndRegionLookups()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        db.exec(QStringLiteral("DELETE FROM items"));
        // The blank after 广东 must not come back from the lookup, and the apostrophe in Val d'Oise
        // must survive both storing and searching.
        addRows(db, QStringLiteral("地区"),
                {QStringLiteral("广东 |广州"), QStringLiteral("Ile-de-France|Val d'Oise")});
        addRows(db, QStringLiteral("职务"), {QStringLiteral("x|主管")}, 50);

        QCOMPARE(orb::provinceOfRegion(db, QStringLiteral("广州")), QStringLiteral("广东"));
        QCOMPARE(orb::provinceOfRegion(db, QStringLiteral("Val d'Oise")),
                 QStringLiteral("Ile-de-France"));
        // An unknown region gives an empty text, the same answer as for a region stored without a
        // province.
        QCOMPARE(orb::provinceOfRegion(db, QStringLiteral("杭州")), QString());
        QVERIFY(orb::isRegion(db, QStringLiteral("广州")));
        QVERIFY(orb::isRegion(db, QStringLiteral("Val d'Oise")));
        QVERIFY(!orb::isRegion(db, QStringLiteral("主管")));   // an option of another category
        // The quotes belong to the value being searched. Were they read as part of the SQL, the
        // condition would hold for some row and the answer would be true.
        QVERIFY(!orb::isRegion(db, QStringLiteral("' OR '1'='1")));
    }

    // The new id is the largest sortID of the whole table plus one, whatever the category, and it
    // is also the return value. An empty table starts at 1.
    void addOptionTakesTheNextSortId()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        db.exec(QStringLiteral("DELETE FROM items"));

        QCOMPARE(orb::addOption(db, QStringLiteral("职务"), QStringLiteral(" 经理 "),
                                QStringLiteral(" 管理层 ")),
                 qint64(1));
        db.exec(QStringLiteral("INSERT INTO items (sortID, fields, items) VALUES (7, '地区', '广州')"));
        // The 地区 row just inserted has id 7, so this 职务 option gets 8, not 2.
        QCOMPARE(orb::addOption(db, QStringLiteral("职务"), QStringLiteral("O'Brien"), QString()),
                 qint64(8));

        const QList<ItemRow> rows = rowsOf(db);
        QCOMPARE(rows.size(), 3);
        // Option and note were given with blanks around them and are stored trimmed.
        QCOMPARE(rows[0].item, QStringLiteral("经理"));
        QCOMPARE(rows[0].remark, QStringLiteral("管理层"));
        QCOMPARE(rows[2].sortId, qint64(8));
        QCOMPARE(rows[2].item, QStringLiteral("O'Brien"));
    }

    void categoriesOfTheTree()
    {
        const QStringList& categories = orb::optionCategories();
        QCOMPARE(categories.size(), 30);
        QCOMPARE(categories.first(), QStringLiteral("地区"));
        QCOMPARE(categories.at(9), QStringLiteral("跟踪进程"));
        QCOMPARE(categories.last(), QStringLiteral("处理结果"));
        // The set has as many members as the list, so no name occurs twice. The tests rely on this
        // when they ask categoryNode for a node by name alone.
        QCOMPARE(QSet<QString>(categories.cbegin(), categories.cend()).size(), 30);
    }

    // --- The page 分类选项 -------------------------------------------------------------------

    void pageOpensEmptyAndListsACategory()
    {
        BaseInfoFixture f;
        orb::OptionItemsPage& page = *f.panel().optionPage();
        // Text is left in both fields beforehand, so that the check below can tell whether opening
        // the page clears them.
        page.Edit_item->setText(QStringLiteral("left over"));
        page.Edit_remark->setText(QStringLiteral("left over"));
        f.main().SpeedButton_d1->click();

        QCOMPARE(f.panel().pageInFront(), &page);
        orb::Dataset& items = f.dataModule().ADOQuery13();
        QVERIFY(items.isOpen());
        // The dataset is open but empty until a category is clicked.
        QCOMPARE(items.count(), 0);
        QVERIFY(page.Edit_item->text().isEmpty());
        QVERIFY(page.Edit_remark->text().isEmpty());
        QVERIFY(page.TreeView2->topLevelItem(0)->isExpanded());
        QCOMPARE(page.TreeView2->topLevelItem(0)->text(0), QStringLiteral("选择分类字段"));
        QCOMPARE(page.TreeView2->topLevelItem(0)->childCount(), 30);

        // The first-start options of 成功率, duplicates included, in entry order.
        const QStringList expected = orb::loadOptionList(f.db(), QStringLiteral("成功率"));
        page.TreeView2Click(page.categoryNode(QStringLiteral("成功率")));
        QCOMPARE(items.count(), expected.size());
        QCOMPARE(items.fieldValue(0, QStringLiteral("items")).toString(), expected.first());
        QCOMPARE(page.DBGridEh_items->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("选项"));
        QCOMPARE(page.DBGridEh_items->columns().at(1).width, 200);

        // The root lists nothing new; the category stays on screen.
        page.TreeView2Click(page.TreeView2->topLevelItem(0));
        QCOMPARE(items.count(), expected.size());
    }

    void addChangeAndDeleteAnOptionWithAQuote()
    {
        BaseInfoFixture f;
        f.panel().openArea();
        orb::OptionItemsPage& page = *f.panel().optionPage();
        orb::Dataset& items = f.dataModule().ADOQuery13();
        QTreeWidgetItem* titles = page.categoryNode(QStringLiteral("职务"));
        // The current node gives the save button its category, while TreeView2Click fills the
        // list. A test that both lists and saves needs the two calls.
        page.TreeView2->setCurrentItem(titles);
        page.TreeView2Click(titles);
        const int before = items.count();
        // Taken before saving, since the new row is expected under largest + 1.
        const qint64 largest = f.db().scalar(QStringLiteral("SELECT MAX(sortID) FROM items")).toLongLong();

        page.Edit_item->setText(QStringLiteral("  O'Brien's 经理 "));
        page.Edit_remark->setText(QStringLiteral(" it's \"senior\" "));
        page.SpeedButton_itemsave->click();

        QCOMPARE(items.count(), before + 1);
        QVERIFY(page.Edit_item->text().isEmpty());
        QVERIFY(page.Edit_remark->text().isEmpty());
        // Searching with the trimmed text proves that the blanks were cut and the apostrophes
        // kept. The values are bound, so the test itself needs no quoting.
        QVariant stored = f.db().scalar(
            QStringLiteral("SELECT remarks FROM items WHERE sortID = ? AND fields = ? AND items = ?"),
            {largest + 1, QStringLiteral("职务"), QStringLiteral("O'Brien's 经理")});
        QCOMPARE(stored.toString(), QStringLiteral("it's \"senior\""));

        // 修改 on the new row.
        items.setCurrentRow(items.count() - 1);
        // A failing QVERIFY in the lambda leaves only the lambda, and a lambda that never runs
        // fails nothing. The flag proves that the dialog came up and had the right type.
        bool sawDialog = false;
        // Has to be set up before the edit call, which does not return until the dialog is closed.
        orb::test::whenModalShown([&](QWidget* modal) {
            auto* form = qobject_cast<orb::TshowitemForm*>(modal);
            QVERIFY(form);
            sawDialog = true;
            QCOMPARE(form->windowTitle(), QStringLiteral("设置选项修改"));
            QCOMPARE(form->Label_fields->text(), QStringLiteral("职务"));
            QCOMPARE(form->Edit1->text(), QStringLiteral("O'Brien's 经理"));
            form->Edit1->setText(QStringLiteral(" D'Arcy "));
            form->Edit2->setText(QString());
            form->Button1->click();
        });
        page.SpeedButton_itemeditClick();
        QVERIFY(sawDialog);
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT items FROM items WHERE sortID = ?"),
                               {largest + 1}).toString(),
                 QStringLiteral("D'Arcy"));
        // The list must show the new text without another click on the category.
        QCOMPARE(items.field(QStringLiteral("items")).toString(), QStringLiteral("D'Arcy"));

        // 删除 asks first; No keeps the row.
        MessageBox::queueAnswer(MessageBox::Answer::No);
        page.SpeedButton_itemdelete->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("确定要删除当前记录吗"));
        QCOMPARE(MessageBox::shown().first().caption, QStringLiteral("删除记录"));
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Warning);
        QCOMPARE(items.count(), before + 1);

        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        page.SpeedButton_itemdelete->click();
        QCOMPARE(items.count(), before);
        // scalar() gives a null value when no row matches, so this shows that the row itself is
        // gone and not just its line in the list.
        QVERIFY(f.db().scalar(QStringLiteral("SELECT items FROM items WHERE sortID = ?"),
                              {largest + 1}).isNull());
    }

    void changeDialogClosedWithoutConfirmChangesNothing()
    {
        BaseInfoFixture f;
        f.panel().showOptionPage();
        orb::OptionItemsPage& page = *f.panel().optionPage();
        page.TreeView2Click(page.categoryNode(QStringLiteral("成功率")));
        orb::Dataset& items = f.dataModule().ADOQuery13();
        const QString before = items.field(QStringLiteral("items")).toString();

        orb::test::whenModalShown([](QWidget* modal) {
            auto* form = qobject_cast<orb::TshowitemForm*>(modal);
            QVERIFY(form);
            // The text is changed before the dialog is dismissed; otherwise an unwanted write
            // would put back the same value and go unnoticed.
            form->Edit1->setText(QStringLiteral("changed"));
            form->reject();
        });
        page.SpeedButton_itemeditClick();
        QCOMPARE(items.field(QStringLiteral("items")).toString(), before);
        // The dataset must not stay in edit mode either, or a pending change could be written
        // later.
        QCOMPARE(items.state(), orb::Dataset::State::Browse);
    }

    void saveWithoutCategoryOrTextDoesNothing()
    {
        BaseInfoFixture f;
        f.panel().openArea();
        orb::OptionItemsPage& page = *f.panel().optionPage();
        // The row count is taken once and compared after all three attempts, so a single stray
        // insert in any of them fails the test.
        const int rows = f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM items")).toInt();

        // No node chosen.
        page.Edit_item->setText(QStringLiteral("新选项"));
        page.SpeedButton_itemsave->click();
        // The root chosen.
        page.TreeView2->setCurrentItem(page.TreeView2->topLevelItem(0));
        page.SpeedButton_itemsave->click();
        // A category, but only blanks typed.
        page.TreeView2->setCurrentItem(page.categoryNode(QStringLiteral("产品")));
        page.Edit_item->setText(QStringLiteral("   "));
        page.SpeedButton_itemsave->click();

        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM items")).toInt(), rows);
        // The refusals are silent: the user gets no message for an incomplete entry.
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void editAndDeleteOnAnEmptyList()
    {
        BaseInfoFixture f;
        // No category is clicked after this, so the list has no current row to edit or delete.
        f.panel().showOptionPage();
        orb::OptionItemsPage& page = *f.panel().optionPage();
        const int rows = f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM items")).toInt();

        page.SpeedButton_itemeditClick(); // no dialog: it would block here
        // With Yes queued, the deletion goes past its question and has to cope with the missing
        // row itself.
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        page.SpeedButton_itemdelete->click();
        QCOMPARE(MessageBox::shown().size(), 1); // asked all the same
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM items")).toInt(), rows);
    }

    void firstOptionOfAnEmptyTableGetsSortIdOne()
    {
        BaseInfoFixture f;
        // Emptied before the area is opened, so that the page never sees the options the database
        // starts with.
        f.db().exec(QStringLiteral("DELETE FROM items"));
        f.panel().openArea();
        orb::OptionItemsPage& page = *f.panel().optionPage();
        page.TreeView2->setCurrentItem(page.categoryNode(QStringLiteral("地区")));
        page.Edit_item->setText(QStringLiteral("广州"));
        page.Edit_remark->setText(QStringLiteral("广东"));
        page.SpeedButton_itemsave->click();

        const QList<ItemRow> rows = rowsOf(f.db());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].sortId, qint64(1));
        // Reads the saved row back through the list function: the remark 广东 becomes the heading
        // and the option 广州 the indented entry below it.
        QCOMPARE(orb::loadRegionList(f.db()), (QStringList{"广东", "  广州"}));
    }

    // A failed connection probe ends the click of 基础信息: the probe's message, nothing after it.
    void failedProbeEndsTheClick()
    {
        BaseInfoFixture f;
        // With flow and items gone, a query on either table fails. Exactly one box then shows that
        // no later step ran into the same trouble and reported it again.
        f.db().exec(QStringLiteral("DROP TABLE flow"));
        f.db().exec(QStringLiteral("DROP TABLE items"));
        f.main().SpeedButton_4->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        // Only the beginning is compared, so the rest of the message may vary.
        QVERIFY(MessageBox::shown().first().text.startsWith(QStringLiteral("连接服务器已中断")));
        QCOMPARE(f.main().panelInFront()->objectName(), QStringLiteral("ScrollBox27"));
    }

    // The actions of the three pages check their rights (d1, d2, d3) again inside: called
    // directly without them, nothing is asked, opened or written; the pages stay as they are.
    void actionsNeedThePageRight()
    {
        // The single right d lets the area open, but none of d1, d2 and d3 is granted.
        BaseInfoFixture f({QStringLiteral("d")});
        f.panel().openArea();
        orb::OptionItemsPage& page = *f.panel().optionPage();
        QTreeWidgetItem* titles = page.categoryNode(QStringLiteral("职务"));
        page.TreeView2->setCurrentItem(titles);
        page.TreeView2Click(titles);
        orb::Dataset& items = f.dataModule().ADOQuery13();
        const int listed = items.count();
        QVERIFY(listed > 0); // the list still shows
        const int before = int(rowsOf(f.db()).size());

        // Category and text are both valid, so only the missing right can stop the save.
        page.Edit_item->setText(QStringLiteral("经理"));
        page.SpeedButton_itemsaveClick();
        QVERIFY(!opensModal([&] { page.SpeedButton_itemeditClick(); }));
        // Yes is queued so that a deletion that did ask would also go through and show up in the
        // row counts.
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        page.SpeedButton_itemdeleteClick();
        QCOMPARE(int(rowsOf(f.db()).size()), before);
        QCOMPARE(items.count(), listed);

        orb::FieldCaptionPage& fields = *f.panel().fieldPage();
        f.panel().showFieldPage();
        // A new caption is typed first, so that a save that went through would leave 等级 in c1,
        // where the count below looks for it.
        fields.captionEdit(QStringLiteral("c1"))->setText(QStringLiteral("等级"));
        fields.SpeedButton_fieldsaveClick();
        QVERIFY(!opensModal([&] { fields.valueListClick(orb::valueListTag(QStringLiteral("c1"))); }));
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM fieldinfo WHERE c1 = ?"),
                               {QStringLiteral("等级")}).toInt(), 0);

        orb::DisplayFieldEditor& columns = *f.panel().columnPage();
        f.panel().showColumnPage();
        const QVariant stored = f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM displayfield"));
        orb::DisplayFieldTab* tab = columns.activeTab();
        // Selecting a row gives dropClick something to remove; without a selection it could do
        // nothing for an unrelated reason.
        tab->ListBox_show->setCurrentRow(0);
        tab->dropClick();
        columns.saveClick(tab);
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM displayfield")), stored);
        // Covers all three pages at once: no refusal is announced, and the delete question was
        // never asked.
        QVERIFY(MessageBox::shown().isEmpty());
    }
};

ORB_TEST(TestOptionLists)
} // namespace tst_optionlists
#include "tst_optionlists.moc"
