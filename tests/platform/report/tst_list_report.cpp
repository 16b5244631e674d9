// List printouts through the band report engine: a list with a total (the order list's 13
// columns), the cut of a value wider than its column, the empty list, the template's `elide`
// in the file format, a long paged list read as its pages reach it, row numbers of six digits,
// and a table's rows read as a report reaches them.

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/report/ListReport.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportRenderer.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>
#include <QTest>

namespace tst_list_report {

using namespace orb;
using namespace orb::test;

namespace {

// Three orders in a table of the order list's fields.
struct Orders {
    TestEnvironment env;
    TestDatabase tdb{TestDatabase::Content::Empty};
    Database& db = tdb.db();
    Dataset list;

    Orders()
    {
        const bool pg = db.engine() == SqlEngine::PostgreSQL;
        db.exec(QStringLiteral("CREATE TABLE orders (orderID INTEGER PRIMARY KEY, orderno TEXT, "
                               "nameshort TEXT, contactman TEXT, product TEXT, setdate %1, tlsum %2, "
                               "moneyback TEXT, mbdate %1, goodout TEXT, carrystep TEXT, nowman TEXT, "
                               "salesman TEXT)")
                    .arg(pg ? QStringLiteral("DATE") : QStringLiteral("TEXT"),
                         pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL")));
        add(1, QStringLiteral("D2024-001"), QStringLiteral("华信科技"), 1200.5, QDate(2024, 3, 5));
        add(2, QStringLiteral("D2024-002"), QStringLiteral("东方贸易"), 300, QDate(2024, 3, 6));
        add(3, QStringLiteral("D2024-003"), QStringLiteral("南粤电子"), 99.5, QDate(2024, 3, 7));
        list.setDatabase(&db);
    }

    void add(int id, const QString& no, const QString& customer, double sum, const QDate& date)
    {
        db.exec(QStringLiteral("INSERT INTO orders (orderID, orderno, nameshort, contactman, product, "
                               "setdate, tlsum, moneyback, goodout, carrystep, nowman, salesman) "
                               "VALUES (?, ?, ?, '王经理', '网络交换机', ?, ?, '未回款', '未发货', "
                               "'签约', '张三', '李四')"),
                {id, no, customer, date, sum});
    }

    Dataset& open(const QString& where = {})
    {
        list.open(QStringLiteral("SELECT * FROM orders ") + where + QStringLiteral(" ORDER BY orderID"));
        return list;
    }
};

ListDefinition orderList()
{
    auto c = [](const char* caption, const char* field, double width,
                Qt::Alignment align = Qt::AlignLeft) {
        return ListColumn{QString::fromUtf8(caption), QLatin1String(field), width, align};
    };
    return {QStringLiteral("订单列表"),
            {c("序号", "", 10, Qt::AlignHCenter), c("订单编号", "orderno", 24),
             c("客户简称", "nameshort", 24), c("联系人", "contactman", 18),
             c("产品描述", "product", 36), c("创建日期", "setdate", 20),
             c("总金额", "tlsum", 20, Qt::AlignRight), c("回款状态", "moneyback", 18),
             c("回款日期", "mbdate", 20), c("发货状态", "goodout", 18),
             c("跟单进程", "carrystep", 20), c("跟踪人", "nowman", 16), c("创建人", "salesman", 16)},
            {{QStringLiteral("总金额:"), QStringLiteral("tlsum")}}};
}

QString pdfOf(const PreparedReport& report, const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    ReportRenderer::writePdf(report, path);
    return pdfText(path);
}

const QDateTime printedAt(QDate(2024, 5, 20), QTime(9, 30));

// 10 000 orders (every seventh without a customer), the list printout of three of their
// columns with the total, and the same statement as a paged list and as one held in memory.
struct LongOrders {
    static constexpr int count = 10000;
    TestEnvironment env;
    TestDatabase tdb{TestDatabase::Content::Empty};
    Database& db = tdb.db();
    const ListDefinition list{QStringLiteral("订单列表"),
                              {listNumberColumn(12), listColumn("订单编号", "orderno", 30),
                               listColumn("客户简称", "nameshort", 40), listColumn("总金额", "tlsum", 20)},
                              {{QStringLiteral("总金额:"), QStringLiteral("tlsum")}}};
    const QString sql = QStringLiteral("SELECT * FROM orders WHERE tlsum >= ?");
    Dataset paged{&db, QStringLiteral("paged")};
    Dataset loaded{&db, QStringLiteral("loaded")};

    LongOrders()
    {
        db.exec(QStringLiteral("CREATE TABLE orders (orderID INTEGER PRIMARY KEY, orderno TEXT, "
                               "nameshort TEXT, tlsum INTEGER)"));
        {
            Transaction tx(db);
            for (int i = 1; i <= count; ++i)
                db.exec(QStringLiteral("INSERT INTO orders VALUES (?, ?, ?, ?)"),
                        {i, QStringLiteral("D%1").arg(i, 5, 10, QLatin1Char('0')),
                         i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("客户%1").arg((i * 37) % 1000)), i % 10});
            tx.commit();
        }
        paged.setTable(QStringLiteral("orders"));
        paged.setFetchInPages(true);
        paged.open(sql, {0});
        loaded.open(sql, {0});
    }
};

// The texts of a laid-out page, in order.
QStringList linesOf(const PreparedPage& page)
{
    QStringList lines;
    for (const ReportDrawItem& item : page.items)
        lines += item.lines;
    return lines;
}

} // namespace

class TestListReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void orderListWithTotal();
    void wideValueIsCut();
    void emptyList();
    void elideInTheFileFormat();
    void longPagedListToPdf();
    void firstPageBeforeTheRestIsRead_data();
    void firstPageBeforeTheRestIsRead();
    void rowsOfOneValueAreReadByTheirKeys();
    void sixDigitRowNumbersPrintWhole();
    void aTablesRowsComeAsTheReportReachesThem();
};

void TestListReport::orderListWithTotal()
{
    Orders f;
    Dataset& rows = f.open();
    rows.setCurrentRow(1);
    const PreparedReport report = ListReport::prepare(orderList(), rows, printedAt);
    QCOMPARE(rows.currentRow(), 1);
    QCOMPARE(report.pages.size(), 1);
    QCOMPARE(report.page.orientation, QPageLayout::Landscape);
    QVERIFY(report.warnings.isEmpty());

    const QString dump = report.textDump();
    QVERIFY(dump.contains(QStringLiteral("Title 订单列表\n")));
    QVERIFY(dump.contains(QStringLiteral("PrintDate 打印日期：2024-05-20\n")));
    QVERIFY(dump.contains(QStringLiteral("PageNo 页码：1\n")));
    QVERIFY(dump.contains(QStringLiteral("Field1 3\nField2 D2024-003\n")));
    QVERIFY(dump.contains(QStringLiteral("Field6 2024-03-06\n")));
    QVERIFY(dump.contains(QStringLiteral("Count 总记录数:3\nSum1 总金额:1600\n")));

    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString text = pdfOf(report, dir);
    for (const char* heading : {"序号", "订单编号", "客户简称", "联系人", "产品描述", "创建日期",
                                "总金额", "回款状态", "回款日期", "发货状态", "跟单进程", "跟踪人",
                                "创建人"})
        QVERIFY2(text.contains(QString::fromUtf8(heading)), heading);
    QVERIFY(text.contains(QStringLiteral("订单列表")));
    QVERIFY(text.contains(QStringLiteral("总金额:1600")));
    QVERIFY(text.contains(QStringLiteral("1200.5")));
}

void TestListReport::wideValueIsCut()
{
    Orders f;
    const QString longName = QStringLiteral("北京华信科技发展股份有限公司第一分公司销售部");
    f.db.exec(QStringLiteral("UPDATE orders SET nameshort = ? WHERE orderID = 2"), {longName});
    const PreparedReport report = ListReport::prepare(orderList(), f.open(), printedAt);
    const QString dump = report.textDump();
    QVERIFY(!dump.contains(longName));
    int cut = 0;
    for (const ReportDrawItem& item : report.pages.first().items) {
        if (item.object->name != QLatin1String("Field3") || !item.lines.value(0).endsWith(QChar(0x2026)))
            continue;
        ++cut;
        QCOMPARE(item.lines.size(), 1); // one line per record
        QVERIFY(longName.startsWith(item.lines.first().chopped(1)));
        QVERIFY(item.lines.first().size() > 3);
    }
    QCOMPARE(cut, 1);
    // A line feed in a value does not make a second line either.
    f.db.exec(QStringLiteral("UPDATE orders SET product = ? WHERE orderID = 1"),
              {QStringLiteral("交换机\n路由器")});
    QVERIFY(ListReport::prepare(orderList(), f.open(), printedAt).textDump()
                .contains(QStringLiteral("Field5 交换机 路由器\n")));
}

void TestListReport::emptyList()
{
    Orders f;
    const PreparedReport report =
        ListReport::prepare(orderList(), f.open(QStringLiteral("WHERE orderID < 0")), printedAt);
    QCOMPARE(report.pages.size(), 1);
    const QString dump = report.textDump();
    QVERIFY(dump.contains(QStringLiteral("Heading2 订单编号\n")));
    QVERIFY(dump.contains(QStringLiteral("Count 总记录数:0\nSum1 总金额:0\n")));
    QVERIFY(!dump.contains(QStringLiteral("Field1")));
    QVERIFY(report.warnings.isEmpty());
}

void TestListReport::elideInTheFileFormat()
{
    const ReportTemplate list = ListReport::toTemplate(orderList());
    const QByteArray xml = list.toXml();
    QVERIFY(xml.contains("elide=\"true\""));
    const ReportTemplate back = ReportTemplate::fromXml(xml, QStringLiteral("list.xml"));
    QVERIFY(back.object(QStringLiteral("Field2"))->style.elide);
    QCOMPARE(back.toXml(), xml);
    // The fill of the heading strip, and a text that does not elide writes no attribute.
    QCOMPARE(back.object(QStringLiteral("HeadingStrip"))->style.fill, QColor(0xE1, 0xF0, 0xFF));
    ReportTemplate plain = back;
    for (ReportBand& band : plain.bands)
        for (ReportObject& object : band.objects)
            object.style.elide = false;
    QVERIFY(!plain.toXml().contains("elide"));
}

// A paged list of 10 000 rows sorted by a title click prints its rows in the list's order, read
// by the list's statement (NULLs and Chinese names included), and its PDF, written page by page,
// ends with the last row on the last page.
void TestListReport::longPagedListToPdf()
{
    LongOrders f;
    const int count = LongOrders::count;
    const ListDefinition& list = f.list;
    Dataset& paged = f.paged;
    Dataset& loaded = f.loaded;
    QVERIFY(paged.isPaged());
    // As opened (the keys past the first pages not read yet), then sorted both ways.
    for (const std::optional<Qt::SortOrder> order :
         {std::optional<Qt::SortOrder>(), std::optional(Qt::DescendingOrder), std::optional(Qt::AscendingOrder)}) {
        if (order) {
            QVERIFY(paged.sortBy(QStringLiteral("nameshort"), *order));
            QVERIFY(loaded.sortBy(QStringLiteral("nameshort"), *order));
        }
        const ReportData fromStatement = ListReport::dataOf(list, paged);
        const ReportData fromRows = ListReport::dataOf(list, loaded);
        QCOMPARE(fromStatement.rowCount(), count);
        for (int row = 0; row < count; ++row)
            for (int column = 0; column < 3; ++column)
                QCOMPARE(fromStatement.value(row, column), fromRows.value(row, column));
    }

    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    const auto streamed = ListReport::stream(list, paged, printedAt);
    int written = 0;
    ReportRenderer::writePdf(*streamed, path, [&written](int pages) { written = pages; });
    QVERIFY(streamed->counted());
    QCOMPARE(written, streamed->pagesCounted());
    QStringList pages = pdfText(path).split(QLatin1Char('\f'));
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    QCOMPARE(pages.size(), written);
    QVERIFY(written > 100);
    const auto hasRow = [](const QString& page, int line, const Dataset& rows, int row) {
        return page.contains(QString::number(line)) && page.contains(rows.fieldValue(row, QStringLiteral("orderno")).toString());
    };
    QVERIFY(hasRow(pages.first(), 1, paged, 0));
    QVERIFY(hasRow(pages.last(), count, paged, count - 1));
    QVERIFY(!pages.first().contains(paged.fieldValue(count - 1, QStringLiteral("orderno")).toString()));
    QVERIFY(pages.last().contains(QStringLiteral("总记录数:%1").arg(count)));
    QVERIFY(pages.last().contains(QStringLiteral("页码：%1").arg(written)));
}

// The preview's first page of a long paged list is laid out from its first rows alone, read by
// one statement; the page is the one the list held in memory gives, in key order as opened and
// after a title click.
void TestListReport::firstPageBeforeTheRestIsRead_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::newRow("in key order, as opened") << false;
    QTest::newRow("after a title click") << true;
}

void TestListReport::firstPageBeforeTheRestIsRead()
{
    QFETCH(bool, sorted);
    LongOrders f;
    if (sorted) {
        QVERIFY(f.paged.sortBy(QStringLiteral("nameshort"), Qt::DescendingOrder));
        QVERIFY(f.loaded.sortBy(QStringLiteral("nameshort"), Qt::DescendingOrder));
    }
    QList<QVariantList> bound;
    f.db.setStatementObserver([&bound](const QString&, const QVariantList& params) { bound << params; });
    const auto streamed = ListReport::stream(f.list, f.paged, printedAt);
    const PreparedPage first = streamed->pageSoFar(0);
    f.db.setStatementObserver({});
    QCOMPARE(bound.size(), 1);
    // The list's own value and at most the first stretch's keys.
    QVERIFY2(bound.constFirst().size() <= 1 + ReportData::firstStretch,
             qPrintable(QString::number(bound.constFirst().size())));
    QVERIFY(!streamed->counted());
    const auto whole = ListReport::stream(f.list, f.loaded, printedAt);
    QCOMPARE(linesOf(first), linesOf(whole->pageSoFar(0)));
}

// After a title click the rows of one value follow each other in key order, their keys spread
// over the whole table: a stretch of them is read by its keys, not by the range from the first to
// the last, which would read every row between. The rows are those of the list in memory.
void TestListReport::rowsOfOneValueAreReadByTheirKeys()
{
    LongOrders f;
    QVERIFY(f.paged.sortBy(QStringLiteral("tlsum"), Qt::AscendingOrder));
    QVERIFY(f.loaded.sortBy(QStringLiteral("tlsum"), Qt::AscendingOrder));
    QStringList statements;
    QList<QVariantList> bound;
    f.db.setStatementObserver([&](const QString& sql, const QVariantList& params) {
        if (sql.contains(QLatin1String("orb_print"))) {
            statements << sql;
            bound << params;
        }
    });
    const ReportData fromStatement = ListReport::dataOf(f.list, f.paged);
    const ReportData fromRows = ListReport::dataOf(f.list, f.loaded);
    for (int row = 0; row < LongOrders::count; ++row)
        for (int column = 0; column < 3; ++column)
            QCOMPARE(fromStatement.value(row, column), fromRows.value(row, column));
    f.db.setStatementObserver({});
    QVERIFY(!statements.isEmpty());
    for (int i = 0; i < statements.size(); ++i) {
        // Bound: the list's own value, then the stretch's keys as one list, not a range.
        const QVariantList& params = bound.at(i);
        QCOMPARE(params.size(), 2);
        QVERIFY2(statements.at(i).contains(QLatin1String("IN (SELECT orb_key.id FROM")),
                 qPrintable(statements.at(i)));
        QVERIFY(!statements.at(i).contains(QLatin1String("orb_print.orderID >=")));
    }
}

// The running number's column, 10 mm as the lists give it, widens to the largest number the
// list holds (its count of rows, known once it is open), so that 100000 prints whole; the columns
// after it move along, and a short list keeps the width given.
void TestListReport::sixDigitRowNumbersPrintWhole()
{
    constexpr int count = 100000;
    TestEnvironment env;
    TestDatabase tdb{TestDatabase::Content::Empty};
    Dataset rows{&tdb.db(), QStringLiteral("numbers")};
    rows.open(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                             "SELECT i AS orderID, 'D' || i AS orderno FROM n ORDER BY i"),
              {count});
    QCOMPARE(rows.count(), count);
    const ListDefinition list{QStringLiteral("订单列表"),
                              {listNumberColumn(10), listColumn("订单编号", "orderno", 30)}, {}};

    QCOMPARE(ListReport::toTemplate(list, 3).object(QStringLiteral("Field1"))->width, 10.0);
    const ReportTemplate wide = ListReport::toTemplate(list, count);
    const double width = wide.object(QStringLiteral("Field1"))->width;
    QVERIFY2(width > 10, qPrintable(QString::number(width)));
    QCOMPARE(wide.object(QStringLiteral("Heading1"))->width, width);
    QCOMPARE(wide.object(QStringLiteral("Field2"))->x, width);
    QCOMPARE(wide.object(QStringLiteral("HeadingStrip"))->width, width + 30);

    const auto streamed = ListReport::stream(list, rows, printedAt);
    const int pages = streamed->pageCount();
    const PreparedPage last = streamed->pageAt(pages - 1);
    const QStringList lines = linesOf(last);
    QVERIFY(lines.contains(QStringLiteral("99999")));
    QVERIFY2(lines.contains(QStringLiteral("100000")), qPrintable(lines.join(u' ')));

    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // The last page alone, as the whole printout prints it.
    PreparedReport lastPage;
    lastPage.source = std::shared_ptr<const ReportTemplate>(std::shared_ptr<const ReportTemplate>(),
                                                            &streamed->source());
    lastPage.page = streamed->page();
    lastPage.pages = {last};
    QTemporaryDir dir;
    const QString text = pdfOf(lastPage, dir);
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("(^|\\s)100000\\s"))), qPrintable(text));
    QVERIFY(!text.contains(QChar(0x2026)));
    QVERIFY(text.contains(QStringLiteral("总记录数:%1").arg(count)));
}

// A table's rows in key order as a statistics report reads them: the first rows come after the
// first keys and the count, without every key read first; every row read, backwards too, is the
// table's. A row deleted before its key was read leaves the rows after it one up and an empty
// row at the end.
void TestListReport::aTablesRowsComeAsTheReportReachesThem()
{
    LongOrders f;
    const QList<ReportColumn> columns{{QStringLiteral("订单编号"), QStringLiteral("orderno")},
                                      {QStringLiteral("总金额"), QStringLiteral("tlsum")}};
    const ReportData whole = ReportData::fromStatement(
        f.db, columns, QStringLiteral("FROM orders WHERE tlsum >= ? ORDER BY orderID"), {1});
    const int count = whole.rowCount();
    QCOMPARE(count, LongOrders::count / 10 * 9);

    QStringList statements;
    f.db.setStatementObserver([&statements](const QString& sql, const QVariantList&) { statements << sql; });
    const ReportData rows = ReportData::fromTable(f.db, columns, QStringLiteral("orders"),
                                                  QStringLiteral("orderID"), QStringLiteral("tlsum >= ?"), {1});
    QCOMPARE(rows.rowCount(), count);
    QCOMPARE(rows.value(0, 0), whole.value(0, 0));
    f.db.setStatementObserver({});
    // The first keys (a limited number of them), the count, the first stretch of rows.
    QCOMPARE(statements.size(), 3);
    QVERIFY2(statements.at(0).contains(QStringLiteral(" LIMIT ")), qPrintable(statements.at(0)));
    QVERIFY2(statements.at(1).contains(QStringLiteral("count(*)")), qPrintable(statements.at(1)));

    for (int row = count - 1; row >= 0; row -= 7)
        for (int c = 0; c < columns.size(); ++c)
            QCOMPARE(rows.value(row, c), whole.value(row, c));

    const ReportData again = ReportData::fromTable(f.db, columns, QStringLiteral("orders"),
                                                   QStringLiteral("orderID"), QStringLiteral("tlsum >= ?"), {1});
    const int gone = count - 100; // past the keys read with the count
    f.db.exec(QStringLiteral("DELETE FROM orders WHERE orderno = ?"), {whole.value(gone, 0)});
    QCOMPARE(again.rowCount(), count);
    QCOMPARE(again.value(gone - 1, 0), whole.value(gone - 1, 0));
    QCOMPARE(again.value(gone, 0), whole.value(gone + 1, 0));
    QCOMPARE(again.value(count - 1, 0), QVariant());
}

ORB_TEST(TestListReport)
} // namespace tst_list_report
#include "tst_list_report.moc"
