// The customer console's list printouts and list exports offscreen: the customer export after a
// title-click sort read back from the file, the person export with the customer's current name,
// the empty list, the printouts through the preview and as PDF (one and two pages), and the print
// and export rights.

#include "app/Modules.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "customers/console/CustomerConsole.h"
#include "customers/console/CustomerListButtons.h"
#include "customers/console/CustomerLists.h"
#include "customers/contacts/PersonsTab.h"
#include "customers/tst_customers_fixture.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/db/Dataset.h"
#include "platform/excel/ListExport.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"
#include "platform/ui/FileDialog.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/PdfText.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/SheetRows.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tst_list_outputs {

using namespace orb;
using namespace orb::test;

namespace {

// Fixed time for the whole run of a test. The printout must show its date part, 打印日期：2024-05-20,
// whatever day the tests really run on.
const QDateTime printedAt(QDate(2024, 5, 20), QTime(9, 30));

// Builds the whole application with its test data and owns it. Each test method creates its own
// instance, so rows changed, deleted or sorted in one test never reach the next. Rights are given
// to the user row here, so a test that needs fewer must pass them in rather than change them after
// login.
class ListFixture {
public:
    // 张三's customers; `count` of them, the first three with blanks around some values.
    explicit ListFixture(int count = 3, const QStringList& rights = allRights())
    {
        // Set before GuiTestBase is built and cleared only after it is destroyed, so the mode
        // covers the whole life of the windows.
        BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        Database& db = gui_->database().db();
        addUser(db, QStringLiteral("zhang"), QStringLiteral("secret"), QStringLiteral("张三"), rights);
        static const char* const names[] = {"北京华信科技有限公司", "上海东方贸易有限公司",
                                            "广州南粤电子有限公司"};
        for (int i = 1; i <= count; ++i) {
            // From the fourth customer on the name is numbered with three digits, zero padded: i =
            // 4 gives 成都第004贸易有限公司.
            const QString name = i <= 3 ? QString::fromUtf8(names[i - 1])
                                        : QStringLiteral("成都第%1贸易有限公司").arg(i, 3, 10, QLatin1Char('0'));
            // custID equals i. Customer 1 gets one blank before its name and two after, and every
            // tel ends in a blank, so the export has something to trim. The dates use i % 28 + 1,
            // which stays within 1 to 28 and is a valid day in any month: i = 1 gives day 2, i =
            // 28 gives day 1. i % 10 keeps the phone numbers at one length for 60 customers too.
            customers::addCustomer(db, i,
                        {{QStringLiteral("namefull"), i == 1 ? QStringLiteral(" ") + name + QStringLiteral("  ") : name},
                         {QStringLiteral("keyman"), QStringLiteral("经理%1").arg(i)},
                         {QStringLiteral("tel"), QStringLiteral("010-6234567%1 ").arg(i % 10)},
                         {QStringLiteral("fax"), QStringLiteral("010-6234568%1").arg(i % 10)},
                         {QStringLiteral("city"), QStringLiteral("北京")},
                         {QStringLiteral("calling"), QStringLiteral("软件")},
                         {QStringLiteral("lastdate"), QDate(2024, 3, i % 28 + 1)},
                         {QStringLiteral("backdate"), QDate(2024, 4, i % 28 + 1)},
                         {QStringLiteral("followstep"), QStringLiteral("初次接触")},
                         {QStringLiteral("step"), QStringLiteral("潜在")},
                         {QStringLiteral("followstate"), QStringLiteral("线索跟踪")},
                         {QStringLiteral("nowman"), QStringLiteral("张三")}});
        }
        // The only contact belongs to customer 2. No fax or mobile is given, so those cells are
        // expected empty in the export, and the blanks around the remark must disappear there.
        addRow(db, QStringLiteral("ctcperson"),
               {{QStringLiteral("custID"), 2}, {QStringLiteral("ctcname"), QStringLiteral("周小红")},
                {QStringLiteral("keytitle"), QStringLiteral("采购")},
                {QStringLiteral("tel"), QStringLiteral("021-5550")},
                {QStringLiteral("email"), QStringLiteral("zhou@example.cn")},
                {QStringLiteral("remark"), QStringLiteral(" 周三下午在 ")}});
        Clock::setFixed(printedAt);
    }
    ~ListFixture()
    {
        // Members are destroyed only after the destructor body has run. Without this explicit
        // reset the windows would outlive the test mode and the fixed clock, which are both undone
        // below.
        gui_.reset();
        BrowserPane::setTestMode(false);
        Clock::release();
    }

    bool login() { return gui_->login(QStringLiteral("zhang"), QStringLiteral("secret")); }
    Tmain& main() { return gui_->mainWindow(); }
    // The connection of the application's own data module, through which the tests change rows
    // behind the open lists.
    Database& db() { return *gui_->dataModule1().ADOConnection1(); }
    CustomerConsole& console() { return *gui_->modules().customerConsole; }
    CustomerListButtons& buttons() { return *gui_->modules().customerLists; }
    // The live datasets behind the two lists. The tests read their row count, order and current
    // row to compare with what was exported or printed.
    Dataset& customers() { return gui_->dataModule1().ADOQuery2(); }
    Dataset& persons() { return gui_->dataModule1().ADOQuery8(); }

    // The console in the personal view on a tab.
    void showTab(ConsoleTab tab)
    {
        // The button is clicked first to bring up the console, then the view is chosen and the tab
        // last. The enumerator is used as the page index, so ConsoleTab must keep the order of the
        // pages.
        main().findChild<QToolButton*>(QStringLiteral("SpeedButton_a2"))->click();
        console().CheckBox7->setChecked(false);
        console().PageControl4->setCurrentIndex(int(tab));
    }

private:
    std::unique_ptr<GuiTestBase> gui_;
};

// The prepared pages of the preview that the next click opens; the preview is closed again.
PreparedReport previewOf(QAbstractButton* button, const QString& screenshot = {})
{
    // Filled by the callback while click() is still running, which is why it can be captured by
    // reference and returned right after. The callback has to be registered before the click,
    // because the modal preview holds up the code after it. If no preview appears, the result
    // stays a default PreparedReport.
    PreparedReport shown;
    whenModalShown([&shown, screenshot](QWidget* window) {
        auto* preview = qobject_cast<ReportPreview*>(window);
        QVERIFY(preview);
        // Copied before the preview is closed, so the caller can go on checking the pages or write
        // them to a PDF.
        shown = preview->report();
        if (!screenshot.isEmpty()) {
            preview->resize(1100, 760);
            preview->zoomBox->setCurrentIndex(preview->zoomBox->findData(-1)); // page width
            // Lets the event loop handle the new size and zoom before the window is grabbed.
            QTest::qWait(50);
            QVERIFY(preview->grab().save(
                QDir(QCoreApplication::applicationDirPath()).filePath(screenshot)));
        }
        preview->closeButton->click();
    });
    button->click();
    return shown;
}

// Writes the report as a PDF beside the test executable and returns the text read back from it.
// Callers check havePdfToText() first. A later run writes to the same name.
QString pdfTextOf(const PreparedReport& report, const QString& name)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    ReportRenderer::writePdf(report, path);
    return pdfText(path);
}

QStringList column(const QList<QStringList>& rows, int index)
{
    // Skips the caption row, so index 0 of the result is the first data row. value() gives an
    // empty string where a row is shorter than the index, instead of failing on the access.
    QStringList out;
    for (const QStringList& row : rows.mid(1))
        out << row.value(index);
    return out;
}

} // namespace

class TestListOutputs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void customerExportFollowsTheSort();
    void personExportAndEmptyList();
    void customerPrintout();
    void twoPages();
    void personPrintout();
    void rights();
};

void TestListOutputs::customerExportFollowsTheSort()
{
    ListFixture f;
    QVERIFY(f.login());
    f.showTab(ConsoleTab::Archive);
    QCOMPARE(f.customers().count(), 3);
    QVERIFY(!f.buttons().BitBtn_custexcel->isHidden());
    QCOMPARE(f.buttons().BitBtn_custexcel->toolTip(), QStringLiteral("列表导出EXCEL"));

    // Two title clicks on 客户全称: descending.
    DataGrid* grid = f.console().DBGridEh5;
    // Finds the column by its field name, so the test does not depend on where the column stands
    // in the grid.
    int nameColumn = -1;
    for (int i = 0; i < grid->columns().size(); ++i)
        if (grid->columns().at(i).field.compare(QLatin1String("namefull"), Qt::CaseInsensitive) == 0)
            nameColumn = i;
    QVERIFY(nameColumn >= 0);
    grid->titleClick(nameColumn);
    grid->titleClick(nameColumn);
    QVERIFY(paintedWhenRead(grid));
    // Moved off the first row, so the check after the export can tell whether walking through the
    // rows put the current row back.
    f.customers().setCurrentRow(1);

    QTemporaryDir dir;
    // Queued before the click, since the export asks for the name during it. The name has no
    // extension here, and the file is expected with .xlsx added.
    FileDialog::queueFileName(dir.filePath(QStringLiteral("客户")));
    f.buttons().BitBtn_custexcel->click();
    const QString path = dir.filePath(QStringLiteral("客户.xlsx"));
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(Shell::opened().last(), QUrl::fromLocalFile(path));
    QCOMPARE(lastMessage(), exportedMessage(path));
    QCOMPARE(f.customers().currentRow(), 1);

    const QList<QStringList> rows = readSheetRows(path);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.first(), (QStringList{"序号", "客户全称", "负责人", "地区", "行业", "电话", "传真",
                                        "最近联系日期", "回访日期", "跟踪进程", "交易状态", "跟踪人"}));
    // The serial numbers count the exported rows from 1 and do not follow custID, which runs
    // differently after the sort.
    QCOMPARE(column(rows, 0), (QStringList{"1", "2", "3"}));
    QStringList expected;
    // The expected names come from the dataset in its present order, which ties the file to the
    // list. The comparison with fixed names below then proves that this order is the right one.
    for (int row = 0; row < 3; ++row)
        expected << f.customers().fieldValue(row, QStringLiteral("namefull")).toString().trimmed();
    QCOMPARE(column(rows, 1), expected);
    // In pinyin order, descending; the blanks around 华信's name are gone.
    QCOMPARE(expected, (QStringList{"上海东方贸易有限公司", "广州南粤电子有限公司", "北京华信科技有限公司"}));
    QCOMPARE(grid->sortMarker(nameColumn), SortMarker::Down);
    const int huaxin = int(expected.indexOf(QStringLiteral("北京华信科技有限公司")));
    // Customer 1 is last in the descending order, so huaxin is 2, its row is rows[3] after the
    // captions, and its serial number is 3. Both dates fall on day 2 because 1 % 28 + 1 = 2, and
    // the blank at the end of the phone number is gone.
    QCOMPARE(rows[huaxin + 1],
             (QStringList{QString::number(huaxin + 1), "北京华信科技有限公司", "经理1", "北京", "软件",
                          "010-62345671", "010-62345681", "2024-03-02", "2024-04-02", "初次接触",
                          "潜在", "张三"}));
}

void TestListOutputs::personExportAndEmptyList()
{
    ListFixture f;
    QVERIFY(f.login());
    f.showTab(ConsoleTab::Persons);
    QCOMPARE(f.persons().count(), 1);
    // The customer's name changed since: the listing shows the current one.
    f.db().exec(QStringLiteral("UPDATE customer SET namefull = ? WHERE custID = 2"),
                {QStringLiteral("上海东方国际贸易集团")});
    // The rows were changed directly in the database; this click makes the list read them again.
    // The same click below empties the list after the delete.
    f.console().SpeedButton27->click();

    QTemporaryDir dir;
    // This time the name already has its extension, and the file must be found under exactly that
    // name.
    FileDialog::queueFileName(dir.filePath(QStringLiteral("persons.xlsx")));
    f.buttons().BitBtn_personexcel->click();
    const QList<QStringList> rows = readSheetRows(dir.filePath(QStringLiteral("persons.xlsx")));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], (QStringList{"序号", "客户全称", "联系人", "职务", "电话", "传真", "手机",
                                   "EMAIL", "备注"}));
    QCOMPARE(rows[1], (QStringList{"1", "上海东方国际贸易集团", "周小红", "采购", "021-5550", "", "",
                                   "zhou@example.cn", "周三下午在"}));

    // An empty list: the caption row only.
    f.db().exec(QStringLiteral("DELETE FROM ctcperson"));
    f.console().SpeedButton27->click();
    QCOMPARE(f.persons().count(), 0);
    FileDialog::queueFileName(dir.filePath(QStringLiteral("none.xlsx")));
    f.buttons().BitBtn_personexcel->click();
    QCOMPARE(readSheetRows(dir.filePath(QStringLiteral("none.xlsx"))).size(), 1);
}

void TestListOutputs::customerPrintout()
{
    ListFixture f;
    QVERIFY(f.login());
    f.showTab(ConsoleTab::Archive);
    // The last of the three rows, so a printout that left the dataset at the start would be
    // noticed.
    f.customers().setCurrentRow(2);
    const PreparedReport report = previewOf(f.buttons().BitBtn_custprint, QStringLiteral("list_customers_preview.png"));
    QCOMPARE(f.customers().currentRow(), 2);
    QCOMPARE(report.pages.size(), 1);
    QCOMPARE(report.page.orientation, QPageLayout::Landscape);

    // The checks of the preview, current row and page layout have already run at this point. QSKIP
    // leaves the method, so the empty list below is not tested without the tool either.
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString text = pdfTextOf(report, QStringLiteral("list_customers.pdf"));
    for (const char* part : {"客户列表", "打印日期：2024-05-20", "页码：1", "序号", "客户全称", "负责人",
                             "电话", "传真", "地区", "行业", "最近联系日期", "跟踪进程", "状态",
                             "跟踪人", "北京华信科技有限公司", "上海东方贸易有限公司",
                             "广州南粤电子有限公司", "总记录数:3"})
        QVERIFY2(text.contains(QString::fromUtf8(part)), part);

    // An empty list prints its headings and a zero count.
    f.console().Edit17->setText(QStringLiteral("没有这个客户"));
    f.console().SpeedButton286->click();
    QCOMPARE(f.customers().count(), 0);
    const QString empty = pdfTextOf(previewOf(f.buttons().BitBtn_custprint), QStringLiteral("list_empty.pdf"));
    QVERIFY(empty.contains(QStringLiteral("客户全称")));
    QVERIFY(empty.contains(QStringLiteral("总记录数:0")));
}

void TestListOutputs::twoPages()
{
    // Checked before the 60 customers are created, because the page checks work on the PDF text.
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    ListFixture f(60);
    QVERIFY(f.login());
    f.showTab(ConsoleTab::Archive);
    QCOMPARE(f.customers().count(), 60);
    // Prepared straight from the dataset, without button or preview, as only the division into
    // pages matters here.
    const QString text = pdfTextOf(ListReport::prepare(customerListPrintout(), f.customers()),
                                   QStringLiteral("list_customers_60.pdf"));
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // one, which must not count as a page.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 2);
    // Title and column headings have to be repeated on both pages, each with its own page number,
    // while the total may stand only on the last.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(pages[i].contains(QStringLiteral("页码：%1").arg(i + 1)));
        QVERIFY(pages[i].contains(QStringLiteral("客户列表")));
        QVERIFY(pages[i].contains(QStringLiteral("最近联系日期")));
    }
    QVERIFY(pages[1].contains(QStringLiteral("总记录数:60")));
    QVERIFY(!pages[0].contains(QStringLiteral("总记录数")));
}

void TestListOutputs::personPrintout()
{
    ListFixture f;
    QVERIFY(f.login());
    f.showTab(ConsoleTab::Persons);
    const PreparedReport report = previewOf(f.buttons().BitBtn_personprint);
    // The dump lists each item by name and text, so the content can be checked without pdftotext.
    // The fields are compared as one string, which also fixes their order: serial number, contact,
    // customer, title.
    const QString dump = report.textDump();
    QVERIFY(dump.contains(QStringLiteral("Title 联系人列表\n")));
    QVERIFY(dump.contains(QStringLiteral("Field1 1\nField2 周小红\nField3 上海东方贸易有限公司\nField4 采购\n")));
    QVERIFY(dump.contains(QStringLiteral("Count 总记录数:1\n")));
    // A condition instead of QSKIP, so the test still counts as passed on the dump alone.
    if (havePdfToText()) {
        const QString text = pdfTextOf(report, QStringLiteral("list_persons.pdf"));
        for (const char* part : {"联系人列表", "联系人", "客户全称", "职务", "手机", "Email", "周小红"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    }
}

void TestListOutputs::rights()
{
    QStringList rights = allRights();
    // One right is taken from each list: without print2 the customer printout button is hidden,
    // without excel6 the person export button. The other two must stay, which shows that the
    // rights are separate for each list and each action.
    rights.removeAll(QStringLiteral("print2"));
    rights.removeAll(QStringLiteral("excel6"));
    ListFixture f(3, rights);
    QVERIFY(f.login());
    f.showTab(ConsoleTab::Archive);
    CustomerListButtons& b = f.buttons();
    QVERIFY(b.BitBtn_custprint->isHidden());
    QVERIFY(!b.BitBtn_custexcel->isHidden());
    QVERIFY(!b.BitBtn_personprint->isHidden());
    QVERIFY(b.BitBtn_personexcel->isHidden());

    // Called all the same: no preview, no file dialog.
    QWidget* opened = nullptr;
    // Guards against hanging. If the call below did open a modal window, this timer would fire
    // inside that window's event loop, note the window and close it. Otherwise it fires during
    // qWait, finds no modal window and leaves opened null. The wait must stay, as the lambda
    // refers to a local variable.
    QTimer::singleShot(0, [&opened] {
        opened = QApplication::activeModalWidget();
        if (opened)
            opened->close();
    });
    b.BitBtn_custprintClick();
    QTest::qWait(20);
    QCOMPARE(opened, nullptr);
    // Compared with the count before the call rather than with zero, since earlier tests have
    // already asked for file names.
    const qsizetype asked = FileDialog::askedCaptions().size();
    b.BitBtn_personexcelClick();
    QCOMPARE(FileDialog::askedCaptions().size(), asked);
}

ORB_TEST(TestListOutputs)
} // namespace tst_list_outputs
#include "tst_list_outputs.moc"
