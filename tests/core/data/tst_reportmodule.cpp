/*
 * Runs report templates through TDataModule2 and checks what is printed, previewed or refused. The
 * usual path is to write a template where templatePath() looks for it, bind rows to table as a
 * dataset or as ready-made report data, and call prepare() or preview(). Prepared reports are read
 * back as text, while the preview is inspected from a callback because it is modal. Template
 * errors arrive as exceptions, which the tests pass to reportError() to check the message a user
 * would see.
 */
#include "core/data/TDataModule2.h"
#include "platform/DataFolder.h"
#include "platform/db/Dataset.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "support/ModalDialogs.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tst_reportmodule {

using namespace orb;
using orb::test::TestDatabase;
using orb::test::TestEnvironment;

namespace {

// A small customer detail template: a title that a caller sets, one row per customer.
void writeTemplate(const QString& baseName)
{
    // The row band names the customer twice, once by caption and once by field name, so both ways
    // of resolving a name are printed side by side. [LINE#] gives the running number of the
    // printed row.
    ReportTemplate::fromXml(
        "<report version=\"1\"><page size=\"A4\"/>"
        "<band type=\"title\" height=\"10\"><text name=\"Title\" width=\"190\" height=\"10\">客户详情</text></band>"
        "<band type=\"masterData\" height=\"8\">"
        "<text name=\"Row\" width=\"190\" height=\"8\">[LINE#] [客户全称] [金额] [namefull]</text></band>"
        "</report>",
        baseName)
        .save(TDataModule2::templatePath(baseName));
}

QStringList rowsOf(const PreparedReport& report)
{
    // A line of the dump starts with the name of its text object. Cutting the four characters of
    // "Row " turns "Row 1 昆明春城物流 50" into "1 昆明春城物流 50"; lines of other objects, such as Title,
    // are left out.
    QStringList rows;
    for (const QString& line : report.textDump().split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Row ")))
            rows.append(line.mid(4));
    return rows;
}

} // namespace

class TestReportModule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test and cleanup() after it, even a failed one, so the
    // tests do not share an environment.
    void init() { env_ = std::make_unique<TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    void aBoundDatasetPrintsInItsCurrentOrderUnderItsCaptions()
    {
        TestDatabase database(TestDatabase::Content::Empty);
        Database& db = database.db();
        db.exec(QStringLiteral("CREATE TABLE t (id INTEGER, namefull VARCHAR(60), amount INTEGER)"));
        const QStringList names{QStringLiteral("成都天府软件"), QStringLiteral("重庆山城贸易"),
                                QStringLiteral("西安古城电子")};
        for (int i = 0; i < 3; ++i)
            db.exec(QStringLiteral("INSERT INTO t (id, namefull, amount) VALUES (?, ?, ?)"),
                    {i + 1, names[i], (i + 1) * 100});
        Dataset customers(&db, QStringLiteral("customer"));
        customers.open(QStringLiteral("SELECT id, namefull, amount FROM t ORDER BY id"));
        // The query delivers amounts 100, 200, 300; sorting in the dataset turns them round. The
        // report must follow this order and not that of the SQL statement.
        QVERIFY(customers.sortBy(QStringLiteral("amount"), Qt::DescendingOrder)); // a title click

        TDataModule2 dm2;
        // Each pair maps a caption used in templates to the field it stands for.
        dm2.table.setDataSet(&customers, {{QStringLiteral("客户全称"), QStringLiteral("namefull")},
                                          {QStringLiteral("金额"), QStringLiteral("amount")}});
        writeTemplate(QStringLiteral("customer_detail"));
        // The second argument replaces texts by object name, so the title in the template gives
        // way to 客户详情报表.
        const PreparedReport report = dm2.prepare(QStringLiteral("customer_detail"),
                                                  {{QStringLiteral("Title"), QStringLiteral("客户详情报表")}});
        // Line numbers count printed rows, not ids: the customer with id 3 and amount 300 comes
        // first and gets number 1.
        QCOMPARE(rowsOf(report), (QStringList{QStringLiteral("1 西安古城电子 300 西安古城电子"),
                                              QStringLiteral("2 重庆山城贸易 200 重庆山城贸易"),
                                              QStringLiteral("3 成都天府软件 100 成都天府软件")}));
        QVERIFY(report.textDump().contains(QStringLiteral("Title 客户详情报表")));
        QVERIFY(report.warnings.isEmpty());
    }

    void aServicesRowsStandInForADataset()
    {
        TDataModule2 dm2;
        // Values in a row are matched to the columns by position, so 50 belongs to 金额.
        dm2.table.setData(ReportData({{QStringLiteral("客户全称"), QStringLiteral("namefull")},
                                      {QStringLiteral("金额"), QStringLiteral("amount")}},
                                     {{QStringLiteral("昆明春城物流"), 50}}));
        QVERIFY(dm2.table.dataSet() == nullptr);
        writeTemplate(QStringLiteral("customer_detail"));
        QCOMPARE(rowsOf(dm2.prepare(QStringLiteral("customer_detail"))),
                 QStringList{QStringLiteral("1 昆明春城物流 50 昆明春城物流")});

        // Empty data replaces the earlier row, and preparing still succeeds with no customer rows.
        dm2.table.setData({});
        QVERIFY(rowsOf(dm2.prepare(QStringLiteral("customer_detail"))).isEmpty());
    }

    void previewShowsTheReportModally()
    {
        TDataModule2 dm2;
        // The amount column is left out although the template asks for [金额], which produces the
        // warning checked at the end.
        dm2.table.setData(ReportData({{QStringLiteral("客户全称"), QStringLiteral("namefull")}},
                                     {{QStringLiteral("昆明春城物流")}}));
        writeTemplate(QStringLiteral("customer_detail"));
        QString label;
        QString status;
        // Has to be set up before preview(), which does not return until the window is closed. The
        // texts are copied first, then the click on the close button lets the call end.
        orb::test::whenModalShown([&](QWidget* window) {
            auto* preview = qobject_cast<ReportPreview*>(window);
            QVERIFY(preview);
            label = preview->pageLabel->text();
            status = preview->statusLine->text();
            preview->closeButton->click();
        });
        dm2.preview(QStringLiteral("customer_detail"));
        QCOMPARE(label, QStringLiteral("1 / 1"));
        // An unknown name does not stop the report; the status line names the object and the name
        // it could not resolve.
        QCOMPARE(status, QStringLiteral("对象“Row”：无法识别的名称“金额”"));
    }

    void aMissingTemplateIsReportedAndNothingOpens()
    {
        TDataModule2 dm2;
        writeTemplate(QStringLiteral("customer")); // another template never stands in
        const QString path = QDir(DataFolder::path()).filePath(QStringLiteral("custsort.xml"));
        QFile::remove(path); // the shipped one, copied in at start
        QVERIFY(!QFile::exists(path));
        try {
            dm2.preview(QStringLiteral("custsort"));
            QFAIL("a missing template was previewed");
        } catch (const std::exception& e) {
            reportError(nullptr, e);
        }
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, QStringLiteral("报表模板文件不存在：") + path);
        // Top-level widgets include hidden ones, so this also rules out a preview that was built
        // but not shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<ReportPreview*>(w));
    }

    void aBrokenTemplateIsRefusedNamingFileAndLine()
    {
        const QString path = TDataModule2::templatePath(QStringLiteral("orders"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<report version=\"1\">\n<page size=\"A4\"/>\n<band type=\"masterData\" height=\"x\"/>\n</report>\n");
        file.close();
        TDataModule2 dm2;
        try {
            dm2.preview(QStringLiteral("orders"));
            QFAIL("a broken template was previewed");
        } catch (const std::exception& e) {
            reportError(nullptr, e);
        }
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("报表模板文件有误：%1\n第3行：height 的值“x”不是数字").arg(path));
    }

private:
    // Held by pointer because it is made and destroyed around each test, not once with the class.
    std::unique_ptr<TestEnvironment> env_;
};

ORB_TEST(TestReportModule)
} // namespace tst_reportmodule
#include "tst_reportmodule.moc"
