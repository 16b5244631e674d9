// The order console offscreen: the personal opener lists the rep's running orders; 删除 of one
// of two orders and of a customer's last order; the 订单列表 printout as PDF and the .xlsx export
// read back; and a screenshot of 全部订单 with its painted rows.
#include "app/Modules.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "orders/console/OrderConsole.h"
#include "orders/console/OrderLists.h"
#include "orders/console/tst_order_console_fixture.h"
#include "orders/entry/Tneworder.h"
#include "orders/tracking/Torder.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/ListReport.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"
#include "support/SheetRows.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_order_console {

using namespace orb;
using namespace orb::test;
using namespace orb::test::orders;

namespace {

// Builds the whole application around a test database, with a fixed clock and one user who has all
// rights. Test mode and clock are global settings, so the constructor sets them and the destructor
// puts them back for the next test.
class ConsoleFixture {
public:
    ConsoleFixture()
    {
        // Set before the GUI exists, so that browser panes created along with the windows already
        // find test mode on.
        BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        // Pinned to a fixed day, so results that depend on today's date stay the same whenever the
        // test runs.
        Clock::setFixed(QDateTime(consoleToday, QTime(9, 30)));
        Database& db = gui_->database().db();
        addUser(db, QStringLiteral("zhang"), QStringLiteral("secret"), QStringLiteral("张三"),
                allRights());
        addConsoleCompany(db, false);
    }
    ~ConsoleFixture()
    {
        // The windows go first, while test mode and the fixed clock still hold; member destruction
        // would come too late, after both had been reset.
        gui_.reset();
        BrowserPane::setTestMode(false);
        Clock::release();
    }
    // Returns the result instead of checking it here, so that the QVERIFY in the test ends the
    // test itself when the login fails.
    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    OrderConsole& console() { return *gui_->modules().orderConsole; }
    // One dataset behind several grids of the console: switching a tab or the view refills it, and
    // rows read earlier are then out of date.
    Dataset& orders() { return gui_->dataModule1().ADOQuery5(); }
    void open() { QVERIFY(main().navigator().open(QStringLiteral("SpeedButton21"))); }
    // Sorted, so the comparisons check which orders are listed and not the order in which the grid
    // shows them.
    QList<qint64> listed()
    {
        QList<qint64> ids;
        for (int row = 0; row < orders().count(); ++row)
            ids << orders().fieldValue(row, QStringLiteral("orderID")).toLongLong();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Delete and tracking act on the current row, so this stands in for a click in the grid. An id
    // that is not listed leaves the cursor where it was.
    void selectOrder(qint64 id)
    {
        for (int row = 0; row < orders().count(); ++row)
            if (orders().fieldValue(row, QStringLiteral("orderID")).toLongLong() == id)
                orders().setCurrentRow(row);
    }

private:
    // A pointer and not a plain member, because test mode must be on before construction and the
    // object must be gone before the destructor resets it.
    std::unique_ptr<GuiTestBase> gui_;
};

QString stepOf(Database& db, qint64 custID)
{
    return trimmedValue(db.scalar(QStringLiteral("SELECT step FROM customer WHERE custID = ?"), {custID}));
}

} // namespace

class TestOrderConsole : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openerAndTabs();
    void startTracking();
    void deleting();
    void printoutAndExport();
    void screenshot();
};

void TestOrderConsole::openerAndTabs()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open();
    QCOMPARE(f.listed(), (QList<qint64>{1, 5}));
    QCOMPARE(f.console().DBGridEh1->dataModel(), &f.orders());
    QVERIFY(f.console().DBGridEh1->columns().size() > 1);
    QVERIFY(!f.console().ComboBox103->isVisibleTo(&f.main()));
    f.console().PageControl18->setCurrentIndex(1);
    // The second tab adds order 2, which the opener's first list leaves out.
    QCOMPARE(f.listed(), (QList<qint64>{1, 2, 5}));
    QVERIFY(f.console().DBGridEh36->columns().size() > 1);
    // A filter typed by the user switches the view and queries at once.
    f.console().ComboBox11->setCurrentIndex(int(OrderView::All));
    // Real key strokes, so the edit reacts as it does to a user. The apostrophe would end an SQL
    // text literal if the filter were pasted into the query unescaped.
    QTest::keyClicks(f.console().Edit3, QStringLiteral("O'Brien"));
    QCOMPARE(f.console().ComboBox11->currentText(), QStringLiteral("按条件查询"));
    QCOMPARE(f.listed(), (QList<qint64>{1}));
    f.console().PageControl19->setCurrentIndex(1);
    QCOMPARE(f.console().DBGridEh37->dataModel(), &f.orders());
    // Same dataset, different selection: order 3 appears here for the first time and order 5 is
    // gone.
    QCOMPARE(f.listed(), (QList<qint64>{1, 2, 3}));
}

// 开始跟踪 opens the tracking dialog on the current order; while it is open the dialogs it opens
// read its customer and order through the main window.
void TestOrderConsole::startTracking()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open();
    f.selectOrder(5);
    // Stays empty if the dialog never appears, so the check after the click also proves that the
    // handler ran.
    std::optional<OrderDialogContext> seen;
    int tag = 0;
    // Registered before the click, because the click does not return until the modal dialog
    // closes. The handler therefore has to read what it needs and close the dialog itself.
    whenModalShown([&](QWidget* window) {
        auto* dialog = qobject_cast<Torder*>(window);
        QVERIFY(dialog);
        tag = dialog->Tag();
        // Has to be read while the dialog is open; the check after the click expects the context
        // to be gone again.
        seen = f.main().orderDialogContext();
        dialog->close();
    });
    f.console().SpeedButton71->click();
    QCOMPARE(tag, 1);
    QVERIFY(seen);
    // Order 5 belongs to customer 3, so different values for the two ids show that they are not
    // mixed up.
    QCOMPARE(seen->custID, QStringLiteral("3"));
    QCOMPARE(seen->orderID, QStringLiteral("5"));
    QCOMPARE(seen->namefull, QStringLiteral("5号公司"));
    QVERIFY(!f.main().orderDialogContext());

    // 添加 opens the new-order dialog in its console mode.
    int newOrderTag = 0;
    whenModalShown([&](QWidget* window) {
        auto* dialog = qobject_cast<Tneworder*>(window);
        QVERIFY(dialog);
        newOrderTag = dialog->Tag();
        dialog->close();
    });
    f.console().SpeedButton75->click();
    QCOMPARE(newOrderTag, 1);

    // An empty list opens nothing.
    f.console().ComboBox11->setCurrentIndex(int(OrderView::ByCondition));
    QTest::keyClicks(f.console().Edit3, QStringLiteral("zzz"));
    QCOMPARE(f.orders().count(), 0);
    // No handler is waiting this time: with no current order the click must return at once without
    // a dialog.
    f.console().SpeedButton71->click();
    QVERIFY(!QApplication::activeModalWidget());
}

void TestOrderConsole::deleting()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open();
    f.console().PageControl18->setCurrentIndex(1);
    // One of two orders of customer 1: it stays 成交.
    f.selectOrder(2);
    // Answers are queued before the click because the question is asked during it. After No the
    // same three orders must still be listed.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    f.console().SpeedButton73->click();
    QCOMPARE(f.listed(), (QList<qint64>{1, 2, 5}));
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    f.console().SpeedButton73->click();
    QCOMPARE(MessageBox::shown().constLast().text, OrderConsole::deleteQuestion());
    QCOMPARE(f.listed(), (QList<qint64>{1, 5}));
    // Order 1 still belongs to customer 1, so the step must not fall back when order 2 goes.
    QCOMPARE(stepOf(f.db(), 1), QStringLiteral("成交"));
    // Customer 3's only order: back to 潜在.
    f.selectOrder(5);
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    f.console().SpeedButton73->click();
    QCOMPARE(f.listed(), (QList<qint64>{1}));
    // No order is left for this customer, and that is what sets the step back.
    QCOMPARE(stepOf(f.db(), 3), QStringLiteral("潜在"));
}

void TestOrderConsole::printoutAndExport()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open();
    // Selects the tab that lists orders 1, 2 and 3; printout and export both work on what the
    // dataset holds at that moment.
    f.console().PageControl19->setCurrentIndex(1);
    QCOMPARE(f.orders().count(), 3);

    const QString pdf = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("订单列表.pdf"));
    ReportRenderer::writePdf(ListReport::prepare(orderListPrintout(), f.orders()), pdf);
    const QString text = pdfText(pdf);
    for (const char* expected : {"订单列表", "总记录数:", "总金额:", "DD-3", "430.5"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);

    QTemporaryDir dir;
    // Given without an extension; the file is then read back as .xlsx, so the export has to add
    // it.
    FileDialog::queueFileName(dir.filePath(QStringLiteral("订单")));
    f.console().BitBtn8->click();
    const QList<QStringList> rows = readSheetRows(dir.filePath(QStringLiteral("订单.xlsx")));
    // One heading row and three orders.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.first(), (QStringList{"序号", "订单号", "客户全称", "联系人", "行业", "地区", "订单日期",
                                        "跟单进程", "正在跟进人", "销售代表", "产品描述", "总金额",
                                        "回款状态", "回款日期", "发货状态"}));
    // The row of order 2 is searched for, so the test does not depend on how the list is sorted.
    int second = -1;
    for (int row = 0; row < f.orders().count(); ++row)
        if (f.orders().fieldValue(row, QStringLiteral("orderID")).toLongLong() == 2)
            second = row;
    QVERIFY(second >= 0);
    // The reader leaves out empty cells at the end of a row.
    QStringList cells = rows.at(second + 1);
    // Filled up to 15 cells, the number of headings, so that the comparison with the full row
    // works although the last two columns are empty.
    while (cells.size() < 15)
        cells << QString();
    // The first cell is the running number, counted from 1 in list order, and not the order id.
    // The percent sign in the customer's name has to come through unchanged.
    QCOMPARE(cells,
             (QStringList{QString::number(second + 1), "DD-2", "百分之50%公司", "联系人2", "软件", "北京",
                          "2025-02-26", "已签合同", "张三", "张三", "路由器 2台", "250.5", "未回款", "", ""}));
}

void TestOrderConsole::screenshot()
{
    ConsoleFixture f;
    QVERIFY(f.login());
    f.open();
    f.console().PageControl18->setCurrentIndex(1);
    for (QDateEdit* picker : {f.console().DateTimePicker2, f.console().DateTimePicker61})
        picker->setDate(consoleToday.addDays(-30));
    // The loop set both pickers 30 days back; this one moves on to today, so the picture shows a
    // range of 30 days that is the same on each run.
    f.console().DateTimePicker61->setDate(consoleToday);
    f.main().resize(1280, 760);
    // Lets the pending resize, layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    // Saving an image does not create missing folders, so the folder is made first.
    QDir().mkpath(QStringLiteral("/tmp/shots-31"));
    QVERIFY(f.main().grab().save(QStringLiteral("/tmp/shots-31/order-console.png")));
}

ORB_TEST(TestOrderConsole)
} // namespace tst_order_console
#include "tst_order_console.moc"
