// The product-line editor offscreen: the six copies' names and looks, adding, rewriting and
// deleting lines on the staging list and on a saved opportunity's lines, the line 修改 chose
// staying the one 保存 rewrites, the catalogue look-ups on the user's edits, the number fields,
// and refused writes that keep the entry panel open.

#include "core/data/TDataModule1.h"
#include "opportunities/records/ProductLineEditor.h"
#include "opportunities/tst_opportunities_fixture.h"
#include "platform/db/Dataset.h"
#include "platform/NumberText.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/InputBehaviour.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberInput.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/UserInput.h"
#include "support/TestRunner.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tst_line_editor {

using namespace orb;
using namespace orb::test;
using namespace orb::test::opportunities;

namespace {

// An editor of one copy in a window of its own, over a catalogue, the product types (硬件, 软件,
// 服务 of a new database and 网络设备) and opportunity 1 of customer 1.
struct EditorFixture {
    // Members are destroyed in reverse order, so the window and the editor it owns go first, then
    // the module whose lists the editor shows, and the database and environment last. Keep the
    // declarations in this order.
    TestEnvironment env;
    TestDatabase database;
    TDataModule1 module;
    QWidget window;
    // Not owned here: the editor is a child of window, which deletes it.
    ProductLineEditor* editor;

    // Rows are written through database.db() first, because take() then passes the connection to
    // the module and later access goes through db(). The editor gets its database before
    // fillLists, which fills the type and name boxes from the rows added above. Opportunity 1
    // starts with a total of 999, a figure no line in these tests adds up to, so a recomputed
    // total would show.
    explicit EditorFixture(LineEditorWindow copy = LineEditorWindow::Tnewoppty)
    {
        Database& d = database.db();
        addCatalogue(d);
        addOption(d, QStringLiteral("产品分类"), QStringLiteral("网络设备"));
        addCustomer(d, 1, {});
        addOpportunity(d, 1, 1, 999.0);
        module.setConnection(database.take());
        auto* layout = new QVBoxLayout(&window);
        editor = new ProductLineEditor(copy, &window);
        layout->addWidget(editor);
        InputBehaviour::attach(&window);
        window.resize(620, 360);
        editor->setDatabase(&db());
        editor->fillLists();
        // The list of shown messages is shared by the whole program, so each fixture starts it
        // empty; tests read its size and its last entry.
        MessageBox::clearShown();
    }
    // The connection as the module holds it, the same one the editor writes through.
    Database& db() { return *module.ADOConnection1(); }

    // Loads the staging list before the editor is pointed at it. Tests that add lines need this or
    // showLines first.
    void showStaging()
    {
        staging::load(module.midproduct());
        editor->showStaging(module.midproduct());
    }

    // Fills the entry panel as a user would, without the look-ups, and presses 保存.
    void save(const QString& name, const QString& quantity, const QString& price,
              const QString& discount = {}, const QString& remark = {})
    {
        // setEditText and setText do not emit the signals Qt keeps for user edits (textEdited,
        // activated), so the values stay exactly as given and the catalogue does not overwrite the
        // price. The type is the same for every line saved this way.
        editor->typeBox->setEditText(QStringLiteral("网络设备"));
        editor->nameBox->setEditText(name);
        editor->quantityEdit->setText(quantity);
        editor->priceEdit->setText(price);
        editor->discountEdit->setText(discount);
        editor->remarkEdit->setText(remark);
        editor->saveButton->click();
    }
    // 增加 has to come first: it opens the panel, empties the fields and puts the editor in adding
    // mode, so that 保存 appends a line instead of rewriting one.
    void add(const QString& name, const QString& quantity, const QString& price,
             const QString& discount = {}, const QString& remark = {})
    {
        editor->addButton->click();
        save(name, quantity, price, discount, remark);
    }

    // Whichever list the editor shows at the moment, staging or saved lines. It is dereferenced
    // unchecked, so a list must have been shown before.
    Dataset& list() { return *editor->list(); }
    // Reads the line afresh from the list on each call; its numbers come as text, which is why the
    // tests compare with "2.5" and not 2.5.
    ProductLine row(int r) { return ProductLine::fromRow(list(), r); }
};


} // namespace

// The class keeps no state: each test, and each data row of looks, builds its own EditorFixture
// with a new database, so the tests can run in any order.
class TestLineEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void looks_data();
    void looks();
    void focusColouring();
    void stagingAddEditDelete();
    void savedLinesAddEditDelete();
    void lookUpsFollowTheUsersEdits();
    void numberFieldsTakeOneDecimalPoint();
    void refusedWritesKeepThePanel();
    void emptyListAndEmptyName();
    void screenshot();
};

// Qt Test pairs this with looks by its name and runs looks once per row. The values in a row must
// follow the order of the addColumn calls. The flags are independent of each other: Torder has row
// numbers but no double click, Tneworder the reverse, and Tneworder alone has no footers.
void TestLineEditor::looks_data()
{
    // The enum travels as an int and is cast back when looks builds its fixture.
    QTest::addColumn<int>("copy");
    QTest::addColumn<QStringList>("names"); // grid, panel, 增加, 删除, name box, cost field
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("footers");
    QTest::addColumn<bool>("rowNumbers");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("numberWidth");

    // The four opportunity windows share these names; the two order windows have their own, and a
    // wider number column of 40 instead of 30.
    const QStringList opportunity = {"DBGridEh61", "Panel87", "SpeedButton326", "SpeedButton327",
                                     "ComboBox280", "Edit171"};
    QTest::newRow("Tnewoppty") << int(LineEditorWindow::Tnewoppty) << opportunity << "销售产品明细"
                               << true << false << false << 30;
    QTest::newRow("Tnewoppty1") << int(LineEditorWindow::Tnewoppty1) << opportunity
                                << "销售产品明细" << true << false << false << 30;
    QTest::newRow("Toppmodform") << int(LineEditorWindow::Toppmodform) << opportunity
                                 << "销售产品列表" << true << false << false << 30;
    QTest::newRow("Tmain") << int(LineEditorWindow::Tmain) << opportunity << "销售产品列表" << true
                           << true << true << 30;
    QTest::newRow("Torder") << int(LineEditorWindow::Torder)
                            << QStringList{"DBGridEh1", "Panel1", "SpeedButton7", "SpeedButton8",
                                           "ComboBox24", "Edit13"}
                            << "订购产品列表" << true << true << false << 40;
    QTest::newRow("Tneworder") << int(LineEditorWindow::Tneworder)
                               << QStringList{"DBGridEh1", "Panel1", "SpeedButton5", "SpeedButton8",
                                              "ComboBox23", "Edit7"}
                               << "订购产品列表" << false << false << true << 40;
}

void TestLineEditor::looks()
{
    QFETCH(int, copy);
    QFETCH(QStringList, names);
    QFETCH(QString, title);
    QFETCH(bool, footers);
    QFETCH(bool, rowNumbers);
    QFETCH(bool, doubleClick);
    QFETCH(int, numberWidth);

    EditorFixture f{LineEditorWindow(copy)};
    ProductLineEditor* e = f.editor;
    // Same order as the names column of the data, since the two lists are compared by index.
    const QList<QObject*> named = {e->grid,       e->entryPanel, e->addButton,
                                   e->deleteButton, e->nameBox,  e->costEdit};
    for (int i = 0; i < named.size(); ++i)
        QCOMPARE(named.at(i)->objectName(), names.at(i));
    // A search by name through the whole window must reach the same box, so no other combo box
    // found earlier may carry that name.
    QCOMPARE(f.window.findChild<QComboBox*>(names.at(4)), e->nameBox);
    QCOMPARE(e->titleLabel->text(), title);

    const QStringList titles = {"序号", "产品分类", "产品名", "单价", "数量", "折扣", "金额", "备注"};
    // Widths are given unscaled and passed through shownWidth before comparing; only the first one
    // differs between the copies.
    const QList<int> widths = {numberWidth, 80, 100, 63, 63, 63, 63, 70};
    QCOMPARE(e->grid->columns().size(), titles.size());
    for (int c = 0; c < titles.size(); ++c) {
        QCOMPARE(e->grid->columns().at(c).title, titles.at(c));
        QCOMPARE(e->grid->columnWidth(c), e->grid->shownWidth(widths.at(c)));
    }
    QCOMPARE(e->grid->columns().at(0).rowNumber, rowNumbers);

    f.showStaging();
    // The two lines give the footer figures: 2 × 1.5 = 3 and 1.5 × 10 = 15 make an amount of 18,
    // the quantities 2 + 1.5 make 3.5, and the count is 2. A copy without footers must return
    // empty text for all eight columns.
    f.add(QStringLiteral("路由器"), QStringLiteral("2"), QStringLiteral("1.5"));
    f.add(QStringLiteral("交换机"), QStringLiteral("1.5"), QStringLiteral("10"));
    const QStringList expected = footers ? QStringList{"记录:", "2", "", "", "3.5", "", "18", ""}
                                         : QStringList(8, QString());
    for (int c = 0; c < expected.size(); ++c)
        QCOMPARE(e->grid->footerText(c), expected.at(c));

    f.list().setCurrentRow(1);
    // The signal is emitted directly, so the window need not be shown. Where double click is not
    // wired, the panel stays hidden as the last 保存 left it and the mode stays 0 from 增加.
    Q_EMIT e->grid->doubleClicked(e->grid->model()->index(1, 2));
    // isVisibleTo tells whether the panel would show if the window did; isVisible would be false
    // for a window that was never shown.
    QCOMPARE(e->entryPanel->isVisibleTo(&f.window), doubleClick);
    QCOMPARE(e->lineEditMode, doubleClick ? 1 : 0);
}

// Compares a copy that colours the focused field with one that does not. Price and amount stay
// uncoloured in both, so they are checked apart from the other fields.
void TestLineEditor::focusColouring()
{
    const QColor green = InputBehaviour::focusColour();
    for (const LineEditorWindow copy : {LineEditorWindow::Tmain, LineEditorWindow::Tnewoppty1}) {
        EditorFixture f(copy);
        f.window.show();
        f.window.activateWindow();
        // Focus only arrives in an active window, so the colours mean nothing before this wait has
        // succeeded.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // The fields sit in the entry panel, and a hidden widget cannot take the focus, so the
        // panel is opened first.
        f.editor->addButton->click();
        const bool colours = copy == LineEditorWindow::Tmain;
        for (QWidget* field : std::initializer_list<QWidget*>{
                 f.editor->typeBox, f.editor->nameBox, f.editor->remarkEdit,
                 f.editor->quantityEdit, f.editor->discountEdit}) {
            field->setFocus();
            QCOMPARE(field->palette().color(QPalette::Base) == green, colours);
        }
        for (QWidget* field :
             std::initializer_list<QWidget*>{f.editor->priceEdit, f.editor->amountEdit}) {
            field->setFocus();
            QVERIFY(field->palette().color(QPalette::Base) != green);
        }
    }
}

// Runs one staging list through adding, rewriting and deleting, and checks at the end that no
// table was touched. Each step builds on the lines the step before left behind.
void TestLineEditor::stagingAddEditDelete()
{
    EditorFixture f;
    f.showStaging();
    ProductLineEditor* e = f.editor;

    e->addButton->click();
    QVERIFY(e->entryPanel->isVisibleTo(&f.window));
    // The amount is 2 × 1.5 − 0.5 = 2.5. No cost was entered, and the expected profit is 2 × 1.5 =
    // 3, so the discount lowers the amount but not the profit.
    f.save(QStringLiteral("路由器"), QStringLiteral("2"), QStringLiteral("1.5"),
           QStringLiteral("0.5"), QStringLiteral("含安装"));
    QVERIFY(!e->entryPanel->isVisibleTo(&f.window));
    // The fields show what was stored: the amount and the (hidden) profit computed.
    QCOMPARE(e->amountEdit->text(), QStringLiteral("2.5"));
    QCOMPARE(e->profitEdit->text(), QStringLiteral("3"));
    f.add(QStringLiteral("交换机"), QStringLiteral("1"), QStringLiteral("3000"));
    QCOMPARE(f.list().count(), 2);
    // Staged lines are numbered within the list, here 1 and 2, without a database row to take an
    // id from.
    QCOMPARE(f.list().fieldValue(1, QStringLiteral("id")).toLongLong(), 2);
    QCOMPARE(f.row(0).sellmoney, QStringLiteral("2.5"));
    QCOMPARE(f.row(0).remark, QStringLiteral("含安装"));
    QCOMPARE(f.row(1).producttype, QStringLiteral("网络设备"));

    // 修改 on line 1; the cursor moves to line 2 before 保存: line 1 changes, line 2 does not.
    f.list().setCurrentRow(0);
    // Pressing 修改 fixes which line is being edited; moving the cursor afterwards must not redirect
    // the write.
    e->editButton->click();
    QCOMPARE(e->lineEditMode, 1);
    QCOMPARE(e->nameBox->currentText(), QStringLiteral("路由器"));
    QCOMPARE(e->quantityEdit->text(), QStringLiteral("2"));
    QCOMPARE(e->amountEdit->text(), QStringLiteral("2.5"));
    f.list().setCurrentRow(1);
    // Only the quantity changes, so the stored price and discount give 4 × 1.5 − 0.5 = 5.5. The
    // amount still shown in the panel, 2.5, has to be replaced and not stored as it stands.
    e->quantityEdit->setText(QStringLiteral("4"));
    e->saveButton->click();
    QCOMPARE(f.row(0).sellnum, QStringLiteral("4"));
    QCOMPARE(f.row(0).sellmoney, QStringLiteral("5.5"));
    QCOMPARE(f.row(1).sellmoney, QStringLiteral("3000"));
    QCOMPARE(f.row(1).sellnum, QStringLiteral("1"));
    QCOMPARE(f.list().currentRow(), 1);

    // 删除 asks; No keeps the line, Yes drops the current one.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    // The question is asked and answered inside click(), so the answer must be queued before it.
    e->deleteButton->click();
    QCOMPARE(MessageBox::shown().constLast().caption, ProductLineEditor::deleteCaption());
    QCOMPARE(MessageBox::shown().constLast().icon, MessageBox::Icon::Warning);
    QCOMPARE(lastMessage(), ProductLineEditor::deleteQuestion());
    QCOMPARE(f.list().count(), 2);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    e->deleteButton->click();
    // The cursor was on the second line, 交换机, so 路由器 is the one left.
    QCOMPARE(f.list().count(), 1);
    QCOMPARE(f.row(0).productname, QStringLiteral("路由器"));

    // Staged lines live only in the list held in memory: neither the staging table nor the
    // opportunity lines receive a row.
    QCOMPARE(count(f.db(), "midproduct"), 0);
    QCOMPARE(count(f.db(), "oppproduct"), 0);
}

// The same steps as on the staging list, but each one writes to oppproduct at once, so results are
// read back from the table as well as from the list.
void TestLineEditor::savedLinesAddEditDelete()
{
    EditorFixture f(LineEditorWindow::Tmain);
    ProductLineEditor* e = f.editor;
    // A line of opportunity 2 holds the largest id, 5. It must not appear in the list of
    // opportunity 1, yet it counts when the next id is given.
    addLine(f.db(), LineTable::Opportunity, 5, 2, QStringLiteral("别的商机的产品"), 1);
    addLine(f.db(), LineTable::Opportunity, 4, 1, QStringLiteral("显示器"), 800);
    e->showLines(f.module.oppproduct(), 1);
    QCOMPARE(f.list().count(), 1);

    f.add(QStringLiteral("路由器"), QStringLiteral("2"), QStringLiteral("1200.5"));
    f.add(QStringLiteral("交换机"), QStringLiteral("1"), QStringLiteral("3000"), QStringLiteral("100"));
    // New ids go on from the largest in the whole table, not from the largest of this opportunity:
    // after 5 come 6 and 7.
    QCOMPARE(lineIds(f.db(), LineTable::Opportunity, 1), (QList<qint64>{4, 6, 7}));
    // 1 × 3000 − 100 = 2900.
    QCOMPARE(value(f.db(), "oppproduct", "sellmoney", "id", 7).toDouble(), 2900.0);
    QCOMPARE(f.list().count(), 3);

    // 修改 by a double click on 路由器, cursor moved to 交换机, 保存: only 路由器 changes.
    f.list().setCurrentRow(1);
    Q_EMIT e->grid->doubleClicked(e->grid->model()->index(1, 2));
    QCOMPARE(e->editedLineId(), 6);
    f.list().setCurrentRow(2);
    e->discountEdit->setText(QStringLiteral("1"));
    e->saveButton->click();
    QVERIFY(!e->entryPanel->isVisibleTo(&f.window));
    QCOMPARE(value(f.db(), "oppproduct", "sellmoney", "id", 6).toDouble(), 2400.0);
    QCOMPARE(value(f.db(), "oppproduct", "lessmoney", "id", 6).toDouble(), 1.0);
    QCOMPARE(value(f.db(), "oppproduct", "sellmoney", "id", 7).toDouble(), 2900.0);
    QCOMPARE(f.list().field(QStringLiteral("id")).toLongLong(), 7);
    QCOMPARE(f.row(1).sellmoney, QStringLiteral("2400"));

    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    e->deleteButton->click();
    QCOMPARE(lineIds(f.db(), LineTable::Opportunity, 1), (QList<qint64>{4, 6}));
    QCOMPARE(f.list().count(), 2);
    // The deleted line was the last row, so the cursor falls back to the new last row, index 1.
    QCOMPARE(f.list().currentRow(), 1);
    // Lines change, the record's total does not: the windows recompute it when they save.
    QCOMPARE(value(f.db(), "opportunity", "sellsum", "optyID", 1).toDouble(), 999.0);
    QCOMPARE(lineIds(f.db(), LineTable::Opportunity, 2), QList<qint64>{5});
}

// type and choose act as the user does and set off the look-ups, unlike the fixture's save, which
// sets the texts directly. The steps share one open panel, so each starts from the text the last
// one left.
void TestLineEditor::lookUpsFollowTheUsersEdits()
{
    EditorFixture f;
    f.showStaging();
    ProductLineEditor* e = f.editor;
    // The three types a new database brings and the one the fixture adds.
    QCOMPARE(e->typeBox->count(), 4);
    QVERIFY(e->typeBox->findText(QStringLiteral("网络设备")) >= 0);
    QCOMPARE(e->nameBox->count(), 3); // 办公软件, 交换机, 路由器 once each

    e->addButton->click();
    type(e->nameBox->lineEdit(), QStringLiteral("路"));
    // Choosing a type narrows the name list to that type's products: one for 软件, two for 网络设备.
    // What was typed as the name is kept even when it is not among them.
    choose(e->typeBox, QStringLiteral("软件"));
    QCOMPARE(e->nameBox->count(), 1);
    QCOMPARE(e->nameBox->itemText(0), QStringLiteral("办公软件"));
    QCOMPARE(e->nameBox->currentText(), QStringLiteral("路")); // the typed name stays
    choose(e->typeBox, QStringLiteral("网络设备"));
    QCOMPARE(e->nameBox->count(), 2);

    // A name typed or picked fills price, cost and currency; one the catalogue lacks empties them.
    type(e->nameBox->lineEdit(), QStringLiteral("由器"));
    QCOMPARE(e->nameBox->currentText(), QStringLiteral("路由器"));
    QCOMPARE(e->priceEdit->text(), QStringLiteral("1200.5"));
    QCOMPARE(e->costEdit->text(), QStringLiteral("800"));
    QCOMPARE(e->currencyEdit->text(), QStringLiteral("人民币"));
    choose(e->nameBox, QStringLiteral("交换机"));
    QCOMPARE(e->priceEdit->text(), QStringLiteral("3000"));
    // The name becomes 交换机二代, which the catalogue lacks. The price of 交换机 must not stay behind for
    // another product.
    type(e->nameBox->lineEdit(), QStringLiteral("二代"));
    QCOMPARE(e->priceEdit->text(), QString());
    QCOMPARE(e->costEdit->text(), QString());
    QCOMPARE(e->currencyEdit->text(), QString());
    e->quantityEdit->setText(QStringLiteral("3"));
    e->saveButton->click();
    // Empty price and cost fields are stored as 0, while an empty currency stays empty.
    QCOMPARE(f.row(0).sellprice, QStringLiteral("0"));
    QCOMPARE(f.row(0).baseprice, QStringLiteral("0"));
    QCOMPARE(f.row(0).moneykind, QString());

    // The program's own filling runs no look-up: 修改 shows the line's own values.
    f.add(QStringLiteral("路由器"), QStringLiteral("1"), QStringLiteral("5"));
    // 修改 takes the line just added. Its price of 5 differs from the catalogue's 1200.5 and its
    // cost of 0 from 800, so a look-up run by mistake would show in both fields.
    e->editButton->click();
    QCOMPARE(e->priceEdit->text(), QStringLiteral("5"));
    QCOMPARE(e->costEdit->text(), QStringLiteral("0"));
    QCOMPARE(e->nameBox->count(), 2);
}

// Keys are sent one by one, because the refusal works on single keystrokes and not on a text set
// as a whole.
void TestLineEditor::numberFieldsTakeOneDecimalPoint()
{
    EditorFixture f;
    f.showStaging();
    f.window.show();
    f.editor->addButton->click();
    for (QLineEdit* field : {f.editor->quantityEdit, f.editor->discountEdit,
                             f.editor->amountEdit, f.editor->priceEdit}) {
        // Cleared for each field, so that the counts 1 and 2 below belong to this field alone.
        MessageBox::clearShown();
        // Of "1.2.3" only the second point is refused, with one message; the 3 after it is
        // accepted, leaving 1.23. The letter that follows is refused in the same way and brings
        // the second message.
        QTest::keyClicks(field, QStringLiteral("1.2.3"));
        QCOMPARE(field->text(), QStringLiteral("1.23"));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(lastMessage(), numberInputRefusedMessage());
        QTest::keyClicks(field, QStringLiteral("a"));
        QCOMPARE(field->text(), QStringLiteral("1.23"));
        QCOMPARE(MessageBox::shown().size(), 2);
    }
    // The remark takes anything.
    QTest::keyClicks(f.editor->remarkEdit, QStringLiteral("a.b.c"));
    QCOMPARE(f.editor->remarkEdit->text(), QStringLiteral("a.b.c"));
}

// Three failures in a row on the same open panel: one by the database, one by the number check,
// one by the missing parent record. Each must leave the table empty and the user's input in place
// for another try.
void TestLineEditor::refusedWritesKeepThePanel()
{
    EditorFixture f(LineEditorWindow::Toppmodform);
    ProductLineEditor* e = f.editor;
    // Makes the database reject an insert of this product name, so the error arises in the write
    // itself, after the editor's own checks have passed.
    refuseInsert(f.db(), QStringLiteral("oppproduct"), QStringLiteral("productname"),
                 QStringLiteral("坏产品"));
    e->showLines(f.module.oppproduct(), 1);

    // The database refuses: its message, the panel open with the values, no line.
    f.add(QStringLiteral("坏产品"), QStringLiteral("2"), QStringLiteral("3"));
    QCOMPARE(MessageBox::shown().constLast().icon, MessageBox::Icon::Critical);
    QVERIFY(lastMessage().contains(QStringLiteral("refused")));
    QVERIFY(e->entryPanel->isVisibleTo(&f.window));
    QCOMPARE(e->nameBox->currentText(), QStringLiteral("坏产品"));
    // 2 × 3 = 6: the amount is computed before the write and stays visible after it fails.
    QCOMPARE(e->amountEdit->text(), QStringLiteral("6"));
    QCOMPARE(count(f.db(), "oppproduct"), 0);
    // The failed insert must also end its transaction, or the next attempt would start inside the
    // old one.
    QVERIFY(!f.db().inTransaction());

    // A lone "." is no number: refused before anything is written.
    e->nameBox->setEditText(QStringLiteral("路由器"));
    e->quantityEdit->setText(QStringLiteral("."));
    e->saveButton->click();
    QCOMPARE(lastMessage(), NotANumber(QStringLiteral(".")).message());
    QVERIFY(e->entryPanel->isVisibleTo(&f.window));
    QCOMPARE(count(f.db(), "oppproduct"), 0);

    // The record was deleted meanwhile: no line lands under its id.
    f.db().exec(QStringLiteral("DELETE FROM opportunity WHERE optyID = 1"));
    // A valid quantity again, so the save gets past the number check and reaches the check for the
    // parent record.
    e->quantityEdit->setText(QStringLiteral("1"));
    e->saveButton->click();
    QCOMPARE(lastMessage(), ProductLineService::parentGoneMessage(LineTable::Opportunity));
    QVERIFY(e->entryPanel->isVisibleTo(&f.window));
    QCOMPARE(count(f.db(), "oppproduct"), 0);
}

// Covers the presses that have nothing to work on: no line to edit or delete, and no name to save.
void TestLineEditor::emptyListAndEmptyName()
{
    EditorFixture f;
    f.showStaging();
    ProductLineEditor* e = f.editor;

    // 修改 on an empty list does nothing; 删除 still asks, and Yes does nothing.
    e->editButton->click();
    QVERIFY(!e->entryPanel->isVisibleTo(&f.window));
    QCOMPARE(e->lineEditMode, 0);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    e->deleteButton->click();
    QCOMPARE(lastMessage(), ProductLineEditor::deleteQuestion());
    QCOMPARE(f.list().count(), 0);

    // Without a product name 保存 does nothing and the panel stays; 取消 hides it.
    f.add(QStringLiteral("  "), QStringLiteral("1"), QStringLiteral("2"));
    QVERIFY(e->entryPanel->isVisibleTo(&f.window));
    QCOMPARE(f.list().count(), 0);
    QCOMPARE(e->amountEdit->text(), QString());
    e->cancelButton->click();
    QVERIFY(!e->entryPanel->isVisibleTo(&f.window));

    // 增加 starts from empty fields.
    f.add(QStringLiteral("路由器"), QStringLiteral("1"), QStringLiteral("2"));
    // After a save the fields still show the stored line, so 增加 has to clear them, including the
    // hidden profit.
    e->addButton->click();
    QCOMPARE(e->lineEditMode, 0);
    for (QLineEdit* field : {e->quantityEdit, e->discountEdit, e->amountEdit, e->priceEdit,
                             e->remarkEdit, e->costEdit, e->profitEdit, e->currencyEdit})
        QVERIFY(field->text().isEmpty());
    QVERIFY(e->nameBox->currentText().isEmpty());
}

// Draws the editor with three lines and the open entry panel into a picture, and checks the total
// with an undiscounted and a discounted line together.
void TestLineEditor::screenshot()
{
    EditorFixture f(LineEditorWindow::Tmain);
    f.editor->showLines(f.module.oppproduct(), 1);
    f.add(QStringLiteral("路由器"), QStringLiteral("2"), QStringLiteral("1200.5"), {},
          QStringLiteral("含上门安装"));
    f.add(QStringLiteral("交换机"), QStringLiteral("1"), QStringLiteral("3000"),
          QStringLiteral("100"), QStringLiteral("年底交货"));
    f.add(QStringLiteral("办公软件"), QStringLiteral("10"), QStringLiteral("99"), {},
          QStringLiteral("三年授权"));
    // Opens the panel on the current line, so the picture shows filled fields too.
    f.editor->editButton->click();
    f.window.show();
    QApplication::processEvents();
    // 2 × 1200.5 = 2401, 3000 − 100 = 2900 and 10 × 99 = 990, together 6291.
    QCOMPARE(f.editor->grid->footerText(6), QStringLiteral("6291"));

    // The picture lands beside the test program and replaces the one of an earlier run.
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("productlines.png"));
    QVERIFY(f.window.grab().save(path));
    // A rough lower limit in bytes, to notice a picture in which hardly anything was drawn.
    QVERIFY(QFileInfo(path).size() > 10000);
}

ORB_TEST(TestLineEditor)
} // namespace tst_line_editor
#include "tst_line_editor.moc"
