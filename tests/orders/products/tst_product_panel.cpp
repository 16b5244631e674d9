// The 产品管理 panel offscreen: the opener lists by category, a filter queries at once, 添加 and
// 保存 insert (a taken name refused, the panel keeping its values), an edit from the detail tab
// fills the prices, three selected rows are deleted after the question naming 3; a screenshot.
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "opportunities/tst_opportunities_fixture.h"
#include "orders/products/ProductPanel.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_product_panel {

using namespace orb;
using namespace orb::test;
using namespace orb::test::opportunities;

namespace {

// Holds the whole application for one test: gui_ owns the window, the data module and the database
// behind them. The tests call login() first, then an opener, and then work the widgets of panel()
// and read results from products() or straight from db(). The references it gives out last only as
// long as the fixture.
class PanelFixture {
public:
    // The user and the catalogue are written before login(), because the login already fills the
    // panel's category lists from the database.
    PanelFixture()
    {
        gui_ = std::make_unique<GuiTestBase>();
        Database& db = gui_->database().db();
        addUser(db, QStringLiteral("zhang"), QStringLiteral("secret"), QStringLiteral("张三"),
                allRights());
        addCatalogue(db);
    }
    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    // Dereferences what findChild gives, so the panel must already be a child of the main window.
    ProductPanel& panel() { return *main().findChild<ProductPanel*>(); }
    Dataset& products() { return gui_->dataModule1().ADOQuery35(); }
    void open() { QVERIFY(main().navigator().open(QStringLiteral("SpeedButton318"))); }
    // Ids in the dataset's row order, unsorted, so comparing with a list checks the order as well
    // as the content.
    QList<qint64> listed()
    {
        QList<qint64> ids;
        for (int row = 0; row < products().count(); ++row)
            ids << products().fieldValue(row, QStringLiteral("productID")).toLongLong();
        return ids;
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

} // namespace

class TestProductPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function. The shown boxes outlive a fixture: without this, the refusal
    // from addAndEdit() would still be there when deleteSeveral() expects none.
    void init() { MessageBox::clearShown(); }
    void openerAndFilters();
    void addAndEdit();
    void deleteSeveral();
    void screenshot();
};

void TestProductPanel::openerAndFilters()
{
    PanelFixture f;
    QVERIFY(f.login());
    // Starts from 1 so that the 0 after open() proves the opener resets the mode.
    f.main().productAddMode = 1;
    f.open();
    QCOMPARE(f.main().productAddMode, 0);
    QCOMPARE(f.panel().PageControl22->currentWidget(), f.panel().TabSheet90);
    // Product 4 stands before 3 because the opener's list goes by category, not by id.
    QCOMPARE(f.listed(), (QList<qint64>{1, 2, 4, 3}));
    QCOMPARE(f.panel().DBGridEh60->dataModel(), &f.products());
    // The category lists came with the login; the item list takes no typed text.
    QVERIFY(!f.panel().ComboBox278->isEditable());
    // No button follows: the list is compared right after the typing, so the query must have run
    // by then.
    type(f.panel().Edit162, QStringLiteral("交换"));
    QCOMPARE(f.listed(), QList<qint64>{2});
    // Emptied so that the next filter is judged alone.
    f.panel().Edit162->clear();
    // The item says what the text in Edit158 is looked up in; 美 under 币种 leaves product 3.
    choose(f.panel().ComboBox278, QStringLiteral("币种"));
    type(f.panel().Edit158, QStringLiteral("美"));
    QCOMPARE(f.listed(), QList<qint64>{3});
}

void TestProductPanel::addAndEdit()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.open();
    ProductPanel& p = f.panel();
    p.SpeedButton322->click();
    QCOMPARE(f.main().productAddMode, 1);
    QCOMPARE(p.PageControl22->currentWidget(), p.TabSheet91);
    QCOMPARE(p.ComboBox282->currentText(), QStringLiteral("RMB"));
    // A taken name: refused, nothing written, the values and the add mode stay.
    p.Edit159->setText(QStringLiteral("交换机"));
    p.Edit164->setText(QStringLiteral("100"));
    p.SpeedButton323->click();
    QCOMPARE(MessageBox::shown().constLast().text, QStringLiteral("你已输入了这个产品名,请重新输入。"));
    // The catalogue holds four products, so 4 means that the refused save wrote no row.
    QCOMPARE(count(f.db(), "product"), 4);
    QCOMPARE(p.Edit164->text(), QStringLiteral("100"));
    QCOMPARE(f.main().productAddMode, 1);

    // Only the name is replaced; the 100 in Edit164 is still the one typed before the refusal.
    p.Edit159->setText(QStringLiteral("防火墙"));
    p.Edit165->setText(QStringLiteral("60.5"));
    p.SpeedButton323->click();
    QCOMPARE(f.main().productAddMode, 0);
    QCOMPARE(p.PageControl22->currentWidget(), p.TabSheet90);
    QCOMPARE(f.listed(), (QList<qint64>{1, 2, 3, 4, 5}));
    // Rows count from 0, so 4 is the fifth row, the new product, which the detail tab shows next.
    QCOMPARE(f.products().currentRow(), 4);
    // The price of 100 kept from the refused attempt less the 60.5 just entered gives 39.5.
    QCOMPARE(value(f.db(), "product", "leftmoney", "productID", 5).toDouble(), 39.5);

    // The user's change to the detail tab shows the new product; 保存 rewrites it.
    p.PageControl22->setCurrentIndex(1);
    QCOMPARE(p.Edit159->text(), QStringLiteral("防火墙"));
    QCOMPARE(p.Edit166->text(), QStringLiteral("39.5"));
    // Emptied prices are no error: the save turns them into 0, in the fields and in the table.
    p.Edit164->clear();
    p.Edit165->clear();
    p.SpeedButton323->click();
    QCOMPARE(p.Edit164->text(), QStringLiteral("0"));
    QCOMPARE(p.Edit166->text(), QStringLiteral("0"));
    QCOMPARE(value(f.db(), "product", "sellprice", "productID", 5).toDouble(), 0.0);
    // Read from the list's dataset, not the table: the current row must show the saved values too.
    QCOMPARE(f.products().field(QStringLiteral("leftmoney")).toDouble(), 0.0);
    // Still five: the first save put the mode back to 0, so this one updates instead of inserting.
    QCOMPARE(count(f.db(), "product"), 5);

    // 保存 on the list tab does nothing.
    p.PageControl22->setCurrentIndex(0);
    p.Edit159->setText(QStringLiteral("别的"));
    p.SpeedButton323->click();
    QCOMPARE(value(f.db(), "product", "productname", "productID", 5).toString(),
             QStringLiteral("防火墙"));
}

void TestProductPanel::deleteSeveral()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.open();
    DataGrid* grid = f.panel().DBGridEh60;
    // Nothing selected: nothing asked.
    grid->clearSelection();
    f.panel().SpeedButton324->click();
    QVERIFY(MessageBox::shown().isEmpty());
    // The list runs 1, 2, 4, 3, so rows 0, 1 and 3 are products 1, 2 and 3, and product 4 in row 2
    // must survive. Select adds to the selection without clearing it, which lets the three rows
    // pile up.
    for (int row : {0, 1, 3})
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Queued ahead because click() runs the whole deletion, question included, before it returns.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    f.panel().SpeedButton324->click();
    QCOMPARE(MessageBox::shown().constLast().text, ProductPanel::deleteSeveralQuestion(3));
    QVERIFY(MessageBox::shown().constLast().text.contains(QStringLiteral("选定的3条")));
    QCOMPARE(f.listed(), QList<qint64>{4});
    QCOMPARE(count(f.db(), "product"), 1);
}

void TestProductPanel::screenshot()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.open();
    f.main().resize(1280, 760);
    // Lets the pending resize and layout events run before the window is grabbed.
    QApplication::processEvents();
    // Saving a picture does not create its directory; mkpath also succeeds when it is already
    // there.
    QDir().mkpath(QStringLiteral("/tmp/shots-33"));
    QVERIFY(f.main().grab().save(QStringLiteral("/tmp/shots-33/product-list.png")));
    f.panel().DBGridEh60DblClick();
    QApplication::processEvents();
    QVERIFY(f.main().grab().save(QStringLiteral("/tmp/shots-33/product-detail.png")));
}

ORB_TEST(TestProductPanel)
} // namespace tst_product_panel
#include "tst_product_panel.moc"
