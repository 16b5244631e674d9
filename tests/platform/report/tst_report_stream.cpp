// Reports laid out in one pass that counts the pages as it goes: the pages, the page count and
// TOTALPAGES# are those of a layout that knew the count from the start (the two passes written
// out here), any page laid out again on its own is the same page, and the streamed preview shows
// its first page before the count is known (with "…" for a count it shows).

#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportText.h"
#include "report_fixture.h"
#include "support/TestRunner.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tst_report_stream {

using namespace orb;
using namespace orb::test;


namespace {

const QByteArray countFooter =
    "<band type='pageFooter' height='8'>"
    "<text name='PageNo' width='190' height='8' align='right'>第[PAGE#]页/共[TOTALPAGES#]页</text></band>";

// The template with the page count written into its texts as a number.
ReportTemplate withCount(ReportTemplate report, int count)
{
    for (ReportBand& band : report.bands)
        for (ReportObject& object : band.objects)
            object.text.replace(QLatin1String("TOTALPAGES#"), QString::number(count), Qt::CaseInsensitive);
    return report;
}

// What laying out twice gives: a first pass to count the pages, a second with the count.
PreparedReport twoPasses(const ReportTemplate& report, const ReportData& table, const ReportData& contact)
{
    const int count = int(prepareReport(withCount(report, 0), table, contact).pages.size());
    return prepareReport(withCount(report, count), table, contact);
}

void comparePages(const PreparedPage& got, const PreparedPage& want, int page)
{
    QVERIFY2(got.items.size() == want.items.size(), qPrintable(QStringLiteral("page %1").arg(page + 1)));
    for (int i = 0; i < got.items.size(); ++i) {
        const ReportDrawItem& a = got.items[i];
        const ReportDrawItem& b = want.items[i];
        QCOMPARE(a.object->name, b.object->name);
        QCOMPARE(a.rect, b.rect);
        QCOMPARE(a.lines, b.lines);
        QVERIFY(!a.deferred);
    }
}

QString repeatedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("第%1行").arg(i, 3, 10, QLatin1Char('0')));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestReportStream : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void onePassLaysOutAsTwoPasses_data()
    {
        QTest::addColumn<QByteArray>("bands"); // empty: the fixture template
        QTest::addColumn<ReportData>("table");
        QTest::addColumn<ReportData>("contact");

        const ReportData none;
        QTest::newRow("fixture, no rows") << QByteArray() << fixtureCustomers(0) << none;
        QTest::newRow("fixture, 1 row") << QByteArray() << fixtureCustomers(1) << none;
        QTest::newRow("fixture, 300 rows") << QByteArray() << fixtureCustomers(300) << none;
        QTest::newRow("fixture, 40 rows with 6 details each")
            << QByteArray() << fixtureCustomers(40) << fixtureContacts(6);

        const QString longText = QStringLiteral("成都天府软件有限公司是一家专注于电话销售管理的软件企业，"
                                                "服务西南地区的中小企业客户。");
        QVector<QVariantList> longRows;
        for (int i = 0; i < 90; ++i)
            longRows.append({longText.left(10 + i % 40)});
        QTest::newRow("stretch band, count in the summary")
            << QByteArray("<band type='masterData' height='6' stretch='true'>"
                          "<text name='Long' width='30' height='6'>[正文]</text></band>"
                          "<band type='summary' height='8'><text name='Total' width='190' height='8'>"
                          "共[TOTALPAGES#]页</text></band>")
                   + countFooter
            << ReportData({{QStringLiteral("正文"), QStringLiteral("c")}}, longRows) << none;

        QTest::newRow("band taller than a page, count in its lines")
            << QByteArray("<band type='pageHeader' height='10'><text name='Head' width='190' height='10'>"
                          "共[TOTALPAGES#]页</text></band>"
                          "<band type='masterData' height='10' stretch='true'>"
                          "<text name='Memo' width='190' height='10'>[正文]，共[TOTALPAGES#]页</text></band>")
                   + countFooter
            << ReportData({{QStringLiteral("正文"), QStringLiteral("c")}},
                          {{repeatedLines(150)}, {repeatedLines(20)}})
            << none;
    }

    void onePassLaysOutAsTwoPasses()
    {
        QFETCH(QByteArray, bands);
        QFETCH(ReportData, table);
        QFETCH(ReportData, contact);
        const ReportTemplate report = bands.isEmpty() ? reportFixture() : templateOf(bands);

        const PreparedReport want = twoPasses(report, table, contact);
        const PreparedReport got = prepareReport(report, table, contact);
        QCOMPARE(got.pages.size(), want.pages.size());
        QVERIFY(want.pages.size() >= 1);
        for (int p = 0; p < got.pages.size(); ++p)
            comparePages(got.pages[p], want.pages[p], p);
        QCOMPARE(got.warnings, want.warnings);
        // The count shows where the template asks for it.
        QVERIFY(got.textDump().contains(QStringLiteral("共%1页").arg(got.pages.size())));

        // Any page laid out again on its own, last first, is the same page.
        StreamedReport streamed(report, std::make_shared<const ReportData>(table),
                                std::make_shared<const ReportData>(contact));
        QCOMPARE(streamed.pageCount(), int(want.pages.size()));
        for (int p = int(want.pages.size()) - 1; p >= 0; --p)
            comparePages(streamed.pageAt(p), want.pages[p], p);
        QVERIFY(streamed.pageAt(int(want.pages.size())).items.isEmpty());
    }

    // Counting a few pages at a time ends on the same count, and a page past those counted is
    // counted up to first.
    void countingInSlicesReachesTheCount()
    {
        const ReportData table = fixtureCustomers(500);
        const int pages = int(prepareReport(reportFixture(), table, {}).pages.size());
        QVERIFY(pages > 10);
        StreamedReport streamed(reportFixture(), std::make_shared<const ReportData>(table));
        QVERIFY(streamed.usesPageCount());
        QVERIFY(!streamed.countOn(3));
        QVERIFY(streamed.pagesCounted() < pages);
        while (!streamed.countOn(3)) {
        }
        QCOMPARE(streamed.pagesCounted(), pages);

        ReportTemplate plain = withCount(reportFixture(), 7);
        StreamedReport uncounted(plain, std::make_shared<const ReportData>(table));
        QVERIFY(!uncounted.usesPageCount());
        QCOMPARE(uncounted.pageAt(4).items.isEmpty(), false);
        // Without the count in a text, a page is counted up to and no further.
        QVERIFY(!uncounted.counted());
        QVERIFY(uncounted.pagesCounted() > 5 && uncounted.pagesCounted() < pages);
        int visited = 0;
        uncounted.forEachPage([&visited](int index, PreparedPage&) {
            return ++visited, index < 1000;
        });
        QCOMPARE(visited, pages);
        QVERIFY(uncounted.counted());
    }

    // The preview of a streamed report shows its first page at once and counts the others
    // while it is open.
    void thePreviewCountsWhileItShows()
    {
        auto streamed = std::make_shared<StreamedReport>(withCount(reportFixture(), 1),
                                                         std::make_shared<const ReportData>(fixtureCustomers(3000)));
        ReportPreview preview(streamed);
        QVERIFY(!preview.counted());
        QVERIFY(preview.pageLabel->text().endsWith(QStringLiteral("…")));
        QVERIFY(preview.pageLabel->text().startsWith(QStringLiteral("1 / ")));
        QVERIFY(!preview.pageView->pixmap().isNull());
        QTRY_VERIFY_WITH_TIMEOUT(preview.counted(), 60000);
        const int pages = streamed->pagesCounted();
        QCOMPARE(preview.pageLabel->text(), QStringLiteral("1 / %1").arg(pages));
        QVERIFY(preview.lastButton->isEnabled());
        preview.showPage(pages - 1);
        QCOMPARE(preview.pageLabel->text(), QStringLiteral("%1 / %1").arg(pages));
        QVERIFY(!preview.nextButton->isEnabled());
    }

    // A page looked at before the count is known shows "…" for the count and leaves the rest
    // uncounted; once counted it is the page of a layout that knew the count. The preview shows
    // the first page so at once and with the count once it has counted.
    void aPageCountShowsOnceCounted()
    {
        const ReportData customers = fixtureCustomers(3000);
        const PreparedReport want = twoPasses(reportFixture(), customers, {});
        auto streamed = std::make_shared<StreamedReport>(reportFixture(),
                                                         std::make_shared<const ReportData>(customers));
        const auto pageNumber = [](const PreparedPage& page) {
            for (const ReportDrawItem& item : page.items)
                if (item.object->name == QLatin1String("PageNo"))
                    return item.lines.join(QLatin1Char('\n'));
            return QString();
        };
        const PreparedPage early = streamed->pageSoFar(0);
        QCOMPARE(pageNumber(early), QStringLiteral("第1页/共…页"));
        QVERIFY(!streamed->counted());
        QVERIFY(streamed->pagesCounted() < want.pages.size());
        streamed->pageCount();
        comparePages(streamed->pageSoFar(0), want.pages[0], 0);

        auto fresh = std::make_shared<StreamedReport>(reportFixture(),
                                                      std::make_shared<const ReportData>(customers));
        ReportPreview preview(fresh);
        QVERIFY(!preview.counted());
        QCOMPARE(pageNumber(preview.pageShown()), QStringLiteral("第1页/共…页"));
        QTRY_VERIFY_WITH_TIMEOUT(preview.counted(), 60000);
        QCOMPARE(pageNumber(preview.pageShown()), QStringLiteral("第1页/共%1页").arg(want.pages.size()));
    }
};

ORB_TEST(TestReportStream)
} // namespace tst_report_stream
#include "tst_report_stream.moc"
