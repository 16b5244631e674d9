/*
 * Tests the user-defined fields: the numeric tags of their columns, their captions in the single
 * fieldinfo row, and their value lists in fielditem. The caption is what switches a field on;
 * while it is empty the field's widgets are hidden, the query-item lists leave it out and its
 * dialog refuses new values. Page and dialog work from stored captions, so a test that needs one
 * saves it before opening them. Page and dialog tests run on a BaseInfoFixture, the others on a
 * TestDatabase or on plain values.
 */
#include "tst_baseinfo_fixture.h"

#include "core/baseinfo/FieldCaption.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/QueryItems.h"
#include "core/baseinfo/TfieldcontentForm.h"
#include "core/baseinfo/Tfielditem.h"
#include "platform/db/Dataset.h"
#include "support/ModalDialogs.h"
#include "support/TestRunner.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace tst_fieldinfo {

using orb::Database;
using orb::MessageBox;
using orb::UserCaptions;
using orb::test::BaseInfoFixture;
using orb::test::TestDatabase;

namespace {

// The caption groups as the editor numbers them: prefix, group number, size.
struct Group {
    const char* prefix;
    int number;
    int size;
};
// The sizes add up to the 53 caption columns: 10 + 12 + 10 + 15 + 3 + 3. A column's tag is 100
// times its group number plus its index, so m12 is 212 and d11 is 411.
constexpr Group groups[] = {{"c", 1, 10}, {"m", 2, 12}, {"s", 3, 10},
                            {"d", 4, 15}, {"z", 5, 3},  {"p", 6, 3}};

// "c2=地区;m1=来源" → captions; every other column empty.
UserCaptions captions(const QString& pairs)
{
    UserCaptions result;
    // SkipEmptyParts makes an empty string yield no captions at all, where a plain split would
    // yield one with an empty column name. Blanks around a caption are kept, so that tests can see
    // who trims them.
    for (const QString& pair : pairs.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        result.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    return result;
}

// The caller sets the id, which lets tests insert values out of order or leave gaps and then check
// the sorting and the next id.
void addValue(Database& db, int id, const QString& column, const QString& value)
{
    db.exec(QStringLiteral("INSERT INTO fielditem (id, fieldname, fielditem) VALUES (?, ?, ?)"),
            {id, column, value});
}

// Counts in the table itself, so the result does not depend on the functions under test.
int valueRows(Database& db, const QString& column)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM fielditem WHERE fieldname = ?"), {column})
        .toInt();
}

} // namespace

// Tests that touch a database build their own, so saved captions and values do not carry over from
// one to the next.
class TestFieldInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Some tests expect exactly one box, so the record has to start empty.
    void init() { MessageBox::clearShown(); }

    // --- Tags and columns --------------------------------------------------------------------

    void tagOfEveryColumn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("tag");
        for (const Group& g : groups) {
            // Indexes start at 1 and include the size, so group c gives 101 to 110 and group d 401
            // to 415. Naming the row after its column makes a failure point at that column.
            for (int i = 1; i <= g.size; ++i) {
                const QString column = QLatin1String(g.prefix) + QString::number(i);
                QTest::newRow(qPrintable(column)) << column << 100 * g.number + i;
            }
        }
    }

    // Checks both directions on the same pair, so that a tag on a button leads back to the very
    // column it was made from.
    void tagOfEveryColumn()
    {
        QFETCH(QString, column);
        QFETCH(int, tag);
        QCOMPARE(orb::valueListTag(column), tag);
        QCOMPARE(orb::columnOfTag(tag), column);
    }

    // Sets literal tags beside the computed ones above, then tries tags and names that stand for
    // no column.
    void tagAnchorsAndStrangers()
    {
        QCOMPARE(orb::captionColumns().size(), 53);
        QCOMPARE(orb::captionColumns().first(), QStringLiteral("c1"));
        QCOMPARE(orb::captionColumns().last(), QStringLiteral("p3"));
        QCOMPARE(orb::valueListTag(QStringLiteral("d11")), 411);
        QCOMPARE(orb::columnOfTag(503), QStringLiteral("z3"));
        QCOMPARE(orb::columnOfTag(601), QStringLiteral("p1"));
        // These lie just outside the groups: 100 has index 0, 111 is one past c10, 213 one past
        // m12, 416 one past d15, and 701 has no group. They must give an empty name, not that of a
        // neighbour.
        for (int tag : {0, 100, 111, 213, 311, 416, 504, 604, 701, -101})
            QVERIFY2(orb::columnOfTag(tag).isEmpty(), qPrintable(QString::number(tag)));
        // 0 is the answer for a name that is no column. c0 and c11 are out of range, c01 has a
        // leading zero, C1 has the wrong case, and c alone has no index.
        for (const char* name : {"", "c", "c0", "c11", "c01", "m13", "p4", "x1", "C1", "id"})
            QCOMPARE(orb::valueListTag(QLatin1String(name)), 0);
    }

    void pageButtonsCarryTheirTags()
    {
        BaseInfoFixture f;
        orb::FieldCaptionPage& page = *f.panel().fieldPage();
        QCOMPARE(page.PageControl_field->count(), 6);
        const QStringList tabs = {"客户信息", "客户线索", "商机信息", "订单信息", "资源库", "销售信息"};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(page.PageControl_field->tabText(i), tabs.at(i));
        for (const Group& g : groups) {
            for (int i = 1; i <= g.size; ++i) {
                const QString column = QLatin1String(g.prefix) + QString::number(i);
                QPushButton* button = page.valueListButton(column);
                // A failing QVERIFY2 returns from the test, so a missing button is reported here
                // and not dereferenced below.
                QVERIFY2(button && page.captionEdit(column), qPrintable(column));
                QCOMPARE(button->property("Tag").toInt(), 100 * g.number + i);
            }
        }
        // The order tab runs to 自定义字段15：.
        bool found15 = false;
        // findChildren also searches nested widgets, so the label is found wherever it sits on the
        // order tab, which is index 3.
        for (QLabel* label : page.PageControl_field->widget(3)->findChildren<QLabel*>())
            found15 = found15 || label->text() == QStringLiteral("自定义字段15：");
        QVERIFY(found15);

        // A source button opens the value list of its own field.
        QString opened;
        // Has to be set up before the click, because the click opens a modal dialog and returns
        // only after it has closed.
        orb::test::whenModalShown([&](QWidget* modal) {
            // A failing check returns from the lambda early. The guard closes the dialog on that
            // way out too, or the click would go on waiting.
            auto closeIt = qScopeGuard([modal] { modal->close(); });
            auto* dialog = qobject_cast<orb::Tfielditem*>(modal);
            QVERIFY(dialog);
            // Copied out so that the comparison after the click also fails if no dialog came up,
            // since opened would then still be empty.
            opened = dialog->fieldName();
            QCOMPARE(dialog->windowTitle(), QStringLiteral("字段的选项信息"));
            QVERIFY(dialog->Label3->isHidden());
        });
        page.valueListButton(QStringLiteral("z3"))->click();
        QCOMPARE(opened, QStringLiteral("z3"));
    }

    // --- Captions ----------------------------------------------------------------------------

    void captionsReadAndSaved()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        // Leaves no row at all, which is a different case from a row with empty captions.
        db.exec(QStringLiteral("DELETE FROM fieldinfo"));

        UserCaptions read = orb::readUserCaptions(db);
        // Even without a row the result has an entry for each of the 53 columns, with empty text.
        QCOMPARE(read.size(), 53);
        QVERIFY(read.value(QStringLiteral("p3")).isEmpty());

        // On an empty table the save creates the one row.
        orb::saveUserCaptions(db, captions(QStringLiteral("c1= 地区 ;d15=O'Neil;p3=尺寸")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM fieldinfo")).toInt(), 1);
        read = orb::readUserCaptions(db);
        QCOMPARE(read.value(QStringLiteral("c1")), QStringLiteral("地区"));
        QCOMPARE(read.value(QStringLiteral("d15")), QStringLiteral("O'Neil"));
        QCOMPARE(read.value(QStringLiteral("p3")), QStringLiteral("尺寸"));
        // Reads the column directly, since readUserCaptions could trim on its own and hide blanks
        // that were stored.
        QCOMPARE(db.scalar(QStringLiteral("SELECT c1 FROM fieldinfo")).toString(),
                 QStringLiteral("地区"));

        // A second save updates the row and clears what it does not name.
        orb::saveUserCaptions(db, captions(QStringLiteral("m12=备注二")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM fieldinfo")).toInt(), 1);
        read = orb::readUserCaptions(db);
        QCOMPARE(read.value(QStringLiteral("m12")), QStringLiteral("备注二"));
        QVERIFY(read.value(QStringLiteral("c1")).isEmpty());
        QVERIFY(read.value(QStringLiteral("d15")).isEmpty());
    }

    // Opening the page brings its first tab forward and refills the boxes from the table; saving
    // writes all the boxes back. The test first leaves the page in another state, then opens it,
    // edits three boxes and saves.
    void captionPageOpensAndSaves()
    {
        BaseInfoFixture f;
        orb::saveUserCaptions(f.db(), captions(QStringLiteral("c3=行业二;z1=来源")));
        // Written with plain SQL because saveUserCaptions would trim the blanks, and here the
        // reading side has to cope with them.
        f.db().exec(QStringLiteral("UPDATE fieldinfo SET s2 = ?"), {QStringLiteral("  阶段  ")});
        orb::FieldCaptionPage& page = *f.panel().fieldPage();
        // Another tab in front and an unsaved text in p1 are what opening the page has to undo.
        page.PageControl_field->setCurrentIndex(4);
        page.captionEdit(QStringLiteral("p1"))->setText(QStringLiteral("stale"));

        f.main().SpeedButton_d2->click();
        QCOMPARE(f.panel().pageInFront(), &page);
        QCOMPARE(page.PageControl_field->currentIndex(), 0);
        QCOMPARE(page.captionEdit(QStringLiteral("c3"))->text(), QStringLiteral("行业二"));
        QCOMPARE(page.captionEdit(QStringLiteral("s2"))->text(), QStringLiteral("阶段"));
        QCOMPARE(page.captionEdit(QStringLiteral("z1"))->text(), QStringLiteral("来源"));
        QVERIFY(page.captionEdit(QStringLiteral("p1"))->text().isEmpty());
        QCOMPARE(page.SpeedButton_fieldsave->toolTip(),
                 QStringLiteral("自定义字段设置的修改要重进入系统才生效."));

        // Every box is written, also on tabs nobody looked at; an emptied box switches its
        // field off.
        page.captionEdit(QStringLiteral("c3"))->clear();
        page.captionEdit(QStringLiteral("d9"))->setText(QStringLiteral(" 交期 "));
        page.captionEdit(QStringLiteral("p3"))->setText(QStringLiteral("颜色"));
        page.SpeedButton_fieldsave->click();

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("已保存了最新的自定义字段设置。"));
        const UserCaptions read = orb::readUserCaptions(f.db());
        QVERIFY(read.value(QStringLiteral("c3")).isEmpty());
        QCOMPARE(read.value(QStringLiteral("d9")), QStringLiteral("交期"));
        QCOMPARE(read.value(QStringLiteral("p3")), QStringLiteral("颜色"));
        // s2 and z1 were not edited. A save clears the columns it is given no caption for, so they
        // last only because their boxes were filled on opening and are written back.
        QCOMPARE(read.value(QStringLiteral("s2")), QStringLiteral("阶段"));
        QCOMPARE(read.value(QStringLiteral("z1")), QStringLiteral("来源"));
    }

    // Without a fieldinfo row the page still opens, with empty boxes, and its save has to insert
    // the row.
    void captionPageOnAnEmptyTable()
    {
        BaseInfoFixture f;
        f.db().exec(QStringLiteral("DELETE FROM fieldinfo"));
        orb::FieldCaptionPage& page = *f.panel().fieldPage();
        f.panel().showFieldPage();
        for (const QString& column : orb::captionColumns())
            QVERIFY(page.captionEdit(column)->text().isEmpty());
        page.captionEdit(QStringLiteral("m2"))->setText(QStringLiteral("线索二"));
        page.SpeedButton_fieldsave->click();
        // An update alone would match no row here and leave the count at 0.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM fieldinfo")).toInt(), 1);
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT m2 FROM fieldinfo")).toString(),
                 QStringLiteral("线索二"));
    }

    // --- applyFieldCaption -------------------------------------------------------------------

    void applyFieldCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("shown");
        // Everything the drop-down holds afterwards. The values of s3 come by id: 2 is 红, 4 is 蓝,
        // 7 is 红 again and 9 is empty, so neither the repeat nor the empty value is left out.
        QTest::addColumn<QStringList>("entries");
        // The drop-down already holds one fixed entry; values follow it, in id order.
        QTest::newRow("a caption shows the field and fills its list")
            << QStringLiteral(" 颜色 ") << true
            << QStringList{"fixed", "红", "蓝", "红", ""};
        QTest::newRow("an empty caption hides the field")
            << QString() << false << QStringList{"fixed"};
        // Three blanks are trimmed to nothing, so the field is hidden just as with no caption.
        QTest::newRow("blanks are no caption") << QStringLiteral("   ") << false
                                               << QStringList{"fixed"};
    }

    // Builds a field's widgets by hand and lets applyFieldCaption set the label text, show or hide
    // the rest and fill the drop-down from the stored values.
    void applyFieldCaption()
    {
        QFETCH(QString, caption);
        QFETCH(bool, shown);
        QFETCH(QStringList, entries);
        TestDatabase tdb;
        Database& db = tdb.db();
        // Inserted out of id order, so the expected order can come only from sorting. The s4 value
        // must stay out of the list.
        addValue(db, 4, QStringLiteral("s3"), QStringLiteral(" 蓝 "));
        addValue(db, 2, QStringLiteral("s3"), QStringLiteral("红"));
        addValue(db, 7, QStringLiteral("s3"), QStringLiteral("红"));
        addValue(db, 9, QStringLiteral("s3"), QString());
        addValue(db, 5, QStringLiteral("s4"), QStringLiteral("other field"));
        orb::saveUserCaptions(db, captions(QStringLiteral("s3=") + caption));

        // This parent is never shown, so the checks below use isHidden; isVisible would be false
        // for its children in any case. It also owns the widgets and deletes them.
        QWidget screen;
        auto* label = new QLabel(QStringLiteral("old"), &screen);
        auto* colon = new QLabel(QStringLiteral("："), &screen);
        auto* box = new QComboBox(&screen);
        auto* button = new QPushButton(QStringLiteral("<<"), &screen);
        box->addItem(QStringLiteral("fixed"));
        // Start from the opposite state, so that both directions are seen.
        for (QWidget* w : {static_cast<QWidget*>(colon), static_cast<QWidget*>(box),
                           static_cast<QWidget*>(button)})
            w->setHidden(shown);

        // The inner list names the widgets to show or hide, and the box after it is the one to
        // fill. For a hidden field the values are not loaded, so the box keeps its fixed entry
        // alone.
        orb::applyFieldCaption(db, orb::readUserCaptions(db), QStringLiteral("s3"), label,
                               {{colon, box, button}, box});

        QCOMPARE(label->text(), caption.trimmed());
        QCOMPARE(colon->isHidden(), !shown);
        QCOMPARE(box->isHidden(), !shown);
        QCOMPARE(button->isHidden(), !shown);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        QCOMPARE(items, entries);
    }

    // --- Query-item lists --------------------------------------------------------------------

    void queryItemLists_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("userCaptions");
        QTest::addColumn<int>("fixedCount");
        QTest::addColumn<QString>("firstFixed");
        QTest::addColumn<QStringList>("after");

        // One set of captions serves all the kinds. c10 has blanks to trim, while m5 and s1 amount
        // to no caption and must be skipped. z1 and p1 appear in none of the lists expected below.
        const QString all = QStringLiteral(
            "c2=客户二;c10= 客户十 ;m1=线索一;m12=线索十二;m5=  ;s10=商机十;s1=;d1=订单一;"
            "d15=订单十五;z1=来源;p1=颜色");
        using K = orb::QueryItemKind;
        // c2 comes before c10, so the order follows the column number; sorted as text, c10 would
        // be first. The m captions start only after the last c caption.
        QTest::newRow("customer: c then m captions")
            << int(K::Customer) << all << 28 << QStringLiteral("客户ID")
            << QStringList{"客户二", "客户十", "线索一", "线索十二"};
        QTest::newRow("opportunity") << int(K::Opportunity) << all << 25
                                     << QStringLiteral("商机ID") << QStringList{"商机十"};
        QTest::newRow("order") << int(K::Order) << all << 22 << QStringLiteral("订单ID")
                               << QStringList{"订单一", "订单十五"};
        QTest::newRow("raw data") << int(K::RawData) << all << 20
                                  << QStringLiteral("原始资料ID")
                                  << QStringList{"线索一", "线索十二"};
        QTest::newRow("feedback takes no captions")
            << int(K::Feedback) << all << 9 << QStringLiteral("主题") << QStringList();
        QTest::newRow("no captions: the fixed list alone")
            << int(K::Customer) << QString() << 28 << QStringLiteral("客户ID") << QStringList();
    }

    // Passes the captions in without storing them, so the trimming and the skipping of empty ones
    // have to happen in queryItemList itself.
    void queryItemLists()
    {
        QFETCH(int, kind);
        QFETCH(QString, userCaptions);
        QFETCH(int, fixedCount);
        QFETCH(QString, firstFixed);
        QFETCH(QStringList, after);
        const auto k = orb::QueryItemKind(kind);
        const QStringList list = orb::queryItemList(k, captions(userCaptions));
        QCOMPARE(orb::fixedQueryItems(k).size(), fixedCount);
        QCOMPARE(list.first(), firstFixed);
        // The fixed items come first and the captions follow. For customers the cut is at 28:
        // indexes 0 to 27 must equal the fixed list, and index 28 is the first caption.
        QCOMPARE(list.mid(0, fixedCount), orb::fixedQueryItems(k));
        QCOMPARE(list.mid(fixedCount), after);
    }

    // Builds the order list twice, with the captions read from the database each time. The new
    // caption must be added at the end, with nothing before it moved.
    void queryItemListsAfterACaptionIsSaved()
    {
        TestDatabase tdb;
        Database& db = tdb.db();
        const QStringList before = orb::queryItemList(orb::QueryItemKind::Order,
                                                      orb::readUserCaptions(db));
        orb::saveUserCaptions(db, captions(QStringLiteral("d3=交货期")));
        const QStringList afterSave = orb::queryItemList(orb::QueryItemKind::Order,
                                                         orb::readUserCaptions(db));
        QCOMPARE(afterSave, before + QStringList{"交货期"});
        QCOMPARE(before.last(), QStringLiteral("行业"));
    }

    // --- Tfielditem --------------------------------------------------------------------------

    void addRefusedWithoutASavedCaption()
    {
        BaseInfoFixture f;
        f.panel().showFieldPage();
        orb::FieldCaptionPage& page = *f.panel().fieldPage();
        // Typed but not saved: the dialog knows only the saved, empty caption.
        page.captionEdit(QStringLiteral("c4"))->setText(QStringLiteral("未保存"));
        // Counted over the whole table, so a row added under a wrong column would be noticed as
        // well.
        const int rows = f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM fielditem")).toInt();

        // The dialog is given a tag, not a column name: 104 is group 1, index 4, so c4.
        orb::Tfielditem dialog(f.dataModule(), 104, &f.main());
        dialog.show();
        QCOMPARE(dialog.fieldName(), QStringLiteral("c4"));
        QVERIFY(dialog.Label2->text().isEmpty());
        dialog.SpeedButton1->click();

        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("字段还没有名的时候不能增加字段的项。"));
        // The refusal must come before anything else happens: the grid stays locked and no row is
        // written.
        QVERIFY(!dialog.gridEditable());
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM fielditem")).toInt(), rows);
    }

    // Takes a value list through adding, typing, changing and deleting in one dialog. The steps
    // build on each other: the added row is the second value, which the change and the delete must
    // leave alone.
    void valueListAddTypeChangeDelete()
    {
        BaseInfoFixture f;
        orb::saveUserCaptions(f.db(), captions(QStringLiteral("m12=备注")));
        // The largest id belongs to another column. The next id expected below is 41, so ids are
        // counted over the whole table; counted within m12 it would be 4.
        addValue(f.db(), 40, QStringLiteral("c1"), QStringLiteral("another field"));
        addValue(f.db(), 3, QStringLiteral("m12"), QStringLiteral("旧值"));
        f.panel().showFieldPage();

        // 212 is group 2, index 12, so m12.
        orb::Tfielditem dialog(f.dataModule(), 212, &f.main());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.Label2->text(), QStringLiteral("备注"));
        // The dialog works on a dataset of the data module, so the test can read its rows and move
        // its cursor from outside.
        orb::Dataset& values = f.dataModule().ADOQuery15();
        // One row, because the c1 value is not part of this list.
        QCOMPARE(values.count(), 1);
        QCOMPARE(dialog.DBGrid1->model()->headerData(values.fieldIndex(QStringLiteral("fielditem")),
                                                      Qt::Horizontal)
                     .toString(),
                 QStringLiteral("选项内容"));

        // 增加: a new empty value with the next id, the cursor on it, typed into the grid.
        dialog.SpeedButton1->click();
        QVERIFY(dialog.gridEditable());
        QCOMPARE(values.count(), 2);
        QCOMPARE(values.currentRow(), 1);
        QCOMPARE(values.field(QStringLiteral("id")).toLongLong(), qint64(41));
        // The new row is in the table before anything has been typed; typing only fills it in
        // later.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT fielditem FROM fielditem WHERE id = 41"))
                     .toString(),
                 QString());
        // An item view places its cell editor inside the viewport, so finding a line edit there
        // shows that the new cell is open for typing.
        auto* editor = dialog.DBGrid1->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral(" it's 新值 "));
        dialog.SpeedButton3->click(); // 保存 posts what is being typed
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT fielditem FROM fielditem WHERE id = 41"))
                     .toString(),
                 QStringLiteral("it's 新值"));
        // Values come back by id, so 旧值 with id 3 stands before the new one with id 41.
        QCOMPARE(orb::fieldValueList(f.db(), QStringLiteral("m12")),
                 (QStringList{"旧值", "it's 新值"}));

        // 修改 on the first value.
        values.setCurrentRow(0);
        // The checks inside the lambda prove nothing if no form appears, so this flag is tested
        // after the click.
        bool sawForm = false;
        orb::test::whenModalShown([&](QWidget* modal) {
            auto closeIt = qScopeGuard([modal] { modal->close(); });
            auto* form = qobject_cast<orb::TfieldcontentForm*>(modal);
            QVERIFY(form);
            sawForm = true;
            QCOMPARE(form->windowTitle(), QStringLiteral("选项内容"));
            QCOMPARE(form->Edit1->text(), QStringLiteral("旧值"));
            form->Edit1->setText(QStringLiteral(" 改后 "));
            form->Button1->click();
        });
        dialog.SpeedButton2->click();
        QVERIFY(sawForm);
        QCOMPARE(orb::fieldValueList(f.db(), QStringLiteral("m12")),
                 (QStringList{"改后", "it's 新值"}));

        // 删除 asks; Yes removes the current value only.
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        // The question is asked during this click, so its answer has to be queued beforehand.
        dialog.SpeedButton4->click();
        QCOMPARE(MessageBox::shown().last().caption, QStringLiteral("删除记录"));
        // The cursor was still on the first row, so 改后 is the value that goes.
        QCOMPARE(orb::fieldValueList(f.db(), QStringLiteral("m12")), QStringList{"it's 新值"});
        QCOMPARE(valueRows(f.db(), QStringLiteral("c1")), 1);
    }

    // Closing the dialog has to post the text still open in the cell, just as 保存 does, and not
    // drop it.
    void valueTypedAndLeftByClosingIsKept()
    {
        BaseInfoFixture f;
        orb::saveUserCaptions(f.db(), captions(QStringLiteral("z2=型号")));
        f.panel().showFieldPage();
        {
            // The inner block destroys the dialog before the checks, so they see what it leaves
            // behind. Tag 502 is z2.
            orb::Tfielditem dialog(f.dataModule(), 502, &f.main());
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.SpeedButton1->click();
            auto* editor = dialog.DBGrid1->viewport()->findChild<QLineEdit*>();
            QVERIFY(editor);
            editor->setText(QStringLiteral("X-1"));
            dialog.close();
        }
        QCOMPARE(orb::fieldValueList(f.db(), QStringLiteral("z2")), QStringList{"X-1"});
        // The dataset belongs to the data module and outlives the dialog. Left in an editing
        // state, it would carry the unfinished edit into its next use.
        QCOMPARE(f.dataModule().ADOQuery15().state(), orb::Dataset::State::Browse);
    }

    // With fielditem empty there is no largest id to count on from, so the first value has to get
    // 1 and not a null id.
    void firstValueOfAnEmptyTableGetsIdOne()
    {
        BaseInfoFixture f;
        f.db().exec(QStringLiteral("DELETE FROM fielditem"));
        orb::saveUserCaptions(f.db(), captions(QStringLiteral("p1=颜色")));
        f.panel().showFieldPage();
        // 601 is group 6, index 1, so p1, the column given a caption above.
        orb::Tfielditem dialog(f.dataModule(), 601, &f.main());
        dialog.show();
        dialog.SpeedButton1->click();
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT id FROM fielditem WHERE fieldname = 'p1'"))
                     .toLongLong(),
                 qint64(1));
    }
};

ORB_TEST(TestFieldInfo)
} // namespace tst_fieldinfo
#include "tst_fieldinfo.moc"
