/*
 * Checks what prepareReport makes of a template and its rows: pages of placed items, the warnings,
 * and a refusal when there are too many pages. Most tests write a small template as XML through
 * templateOf, lay it out with fixture rows and pick items by object name with named() or
 * dumpLinesOf(). Positions are in millimetres from the paper's edge, and the expected values are
 * worked out from the band heights. Two tests bound time with huge and randomly changed templates,
 * and the last one writes a PDF and reads its text back.
 */
#include "platform/UserRefusal.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportRenderer.h"
#include "platform/report/ReportText.h"
#include "report_fixture.h"
#include "support/TestRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <cmath>

namespace tst_report_layout {

using namespace orb;
using orb::test::fixtureContacts;
using orb::test::fixtureCustomers;
using orb::test::reportFixture;
using orb::test::templateOf;

namespace {

QVector<ReportDrawItem> named(const PreparedPage& page, const char* name)
{
    // Items are copied in drawing order, so first() and last() follow the page. The object pointer
    // inside each copy still leads into the prepared report, which must outlive it.
    QVector<ReportDrawItem> found;
    for (const ReportDrawItem& item : page.items)
        if (item.object->name == QLatin1String(name))
            found.append(item);
    return found;
}

// The lines of the dump that belong to one object, without the name.
QStringList dumpLinesOf(const PreparedReport& report, const char* name)
{
    QStringList lines;
    // The space after the name keeps a search for Row from also taking the lines of RowName.
    const QString head = QLatin1String(name) + QLatin1Char(' ');
    for (const QString& line : report.textDump().split(QLatin1Char('\n')))
        if (line.startsWith(head))
            lines.append(line.mid(head.size()));
    return lines;
}

ReportData oneColumn(const QString& caption, const QVariant& value)
{
    return ReportData({{caption, QStringLiteral("c")}}, {{value}});
}

// With a left margin of 10, x 90 and width 100 end at 200, the right edge of the body. The ten
// millimetres of height take the body's end from 287 up to 277, which is where the limits in the
// tests come from.
const QByteArray pageFooter =
    "<band type='pageFooter' height='10'><text name='PageNo' x='90' width='100' height='10' "
    "halign='right'>第[PAGE#]页/共[TOTALPAGES#]页</text></band>";

// The process's peak memory so far, in MB.
long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is the highest use so far and does not fall when
    // memory is released, so callers compare two readings.
    return usage.ru_maxrss / 1024;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One random change to a template's bytes: a number becomes one of the values that break
// layouts, a character is replaced, dropped or a stretch repeated, or brackets and large
// integers go into a text.
void mutate(QByteArray& xml, QRandomGenerator& random)
{
    // These sit at and just past the limits of the format, or are not finite, or are too small to
    // matter. The empty entry deletes the number and leaves an empty attribute or text.
    static const QList<QByteArray> numbers = {"0", "-1", "1e9", "10000", "10000.5", "0.001",
                                              "1000", "1000.5", "100.5", "99999999999", "nan",
                                              "inf", "1e-300", "9223372036854775807", ""};
    static const QByteArray characters = "<>\"'[]()+&#,;/=0123456789.-e \n";
    // The bytes must not be empty, because the position is used as an index below.
    const int at = int(random.bounded(xml.size()));
    // Two of the five outcomes share the number branch, so about 40 percent of the changes hit a
    // number.
    switch (random.bounded(5)) {
    case 0:
    case 1: { // a number, the most likely to hurt
        static const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?"));
        // Latin-1 turns each byte into one character, so the positions of the match are byte
        // positions in xml, even though the templates hold Chinese text in UTF-8.
        const QString text = QString::fromLatin1(xml);
        // The search starts at the random place and begins again from the top when no number
        // follows it.
        QRegularExpressionMatch match = number.match(text, at);
        if (!match.hasMatch())
            match = number.match(text);
        if (match.hasMatch())
            xml.replace(match.capturedStart(), match.capturedLength(),
                        numbers[random.bounded(int(numbers.size()))]);
        return;
    }
    case 2:
        // One byte is overwritten, which may cut a Chinese character of several bytes in two and
        // leave invalid UTF-8 for the parser to deal with.
        xml[at] = characters[random.bounded(int(characters.size()))];
        return;
    case 3:
        // Half the time 1 to 8 bytes go. Otherwise a stretch of 1 to 60 bytes is put in 1 to 4
        // more times before itself, which can double names, attributes or whole tags.
        if (random.bounded(2))
            xml.remove(at, 1 + random.bounded(8));
        else
            xml.insert(at, xml.mid(at, 1 + random.bounded(60)).repeated(1 + random.bounded(4)));
        return;
    default: {
        // Searches forward from the random place; with no bracket after it this change does
        // nothing. Otherwise 0 to 199 brackets go in, on both sides of the nesting limit, or an
        // addition to the largest 64-bit integer, which overflows for any positive integer.
        const qsizetype part = xml.indexOf('[', at);
        if (part >= 0)
            xml.insert(part + 1, random.bounded(2) ? QByteArray(int(random.bounded(200)), '(')
                                                  : QByteArray("9223372036854775807+"));
        return;
    }
    }
}

} // namespace

// Unless a test passes a page of its own, the numbers below assume A4 with margins of 10 mm: the
// body reaches from 10 to 287 down and from 10 to 200 across.
class TestReportLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fixedRowsFillPagesWithHeadersFootersAndSummary()
    {
        const ReportTemplate report = templateOf(
            "<band type='title' height='15'><text name='Title' width='190' height='15'>客户名单</text></band>"
            "<band type='pageHeader' height='10'><text name='Head' width='190' height='10'>页眉</text></band>"
            "<band type='columnHeader' height='8'><text name='Cols' width='190' height='8'>客户全称</text></band>"
            "<band type='masterData' height='10'><text name='Row' width='190' height='10'>[LINE#] [客户全称]</text></band>"
            "<band type='columnFooter' height='6'><text name='Foot' width='190' height='6'>小计</text></band>"
            "<band type='summary' height='20'><text name='Total' width='190' height='20'>合计[COUNT()]户</text></band>"
            + pageFooter);
        const PreparedReport prepared = prepareReport(report, fixtureCustomers(120), {});

        // Data bands end above the page footer and leave room for the column footer.
        const double dataLimit = 297 - 10 - 10 - 6;
        // Top margin, title, page header and column header take 43 mm of 271, and 228 / 10 gives
        // 22 whole rows. The other pages have no title, so 243 / 10 gives 24.
        const int firstPageRows = int((dataLimit - (10 + 15 + 10 + 8)) / 10);
        const int otherPageRows = int((dataLimit - (10 + 10 + 8)) / 10);
        // The 98 rows left after the first page need 98 / 24, rounded up to 5 pages, so there are
        // 6 in all.
        const int pages = 1 + int(std::ceil((120.0 - firstPageRows) / otherPageRows));
        QCOMPARE(prepared.pages.size(), pages);
        QVERIFY(prepared.warnings.isEmpty());

        int row = 0;
        for (int p = 0; p < pages; ++p) {
            const PreparedPage& page = prepared.pages[p];
            QCOMPARE(named(page, "Title").size(), p == 0 ? 1 : 0);
            QCOMPARE(named(page, "Head").size(), 1);
            QCOMPARE(named(page, "Cols").size(), 1);
            const QVector<ReportDrawItem> rows = named(page, "Row");
            // At this point row still counts the rows of the earlier pages. On page 6 that is 118,
            // which leaves 2.
            QCOMPARE(rows.size(), p == 0 ? firstPageRows : qMin(otherPageRows, 120 - row));
            for (const ReportDrawItem& item : rows) {
                ++row;
                // The space after the number keeps row 1 from being satisfied by row 10.
                QVERIFY(item.lines.first().startsWith(QString::number(row) + QLatin1Char(' ')));
                // Heights are added up as doubles, so the limit gets a small tolerance.
                QVERIFY(item.rect.bottom() <= dataLimit + 1e-6);
            }
            // The column footer follows the page's last row.
            const QVector<ReportDrawItem> foot = named(page, "Foot");
            QCOMPARE(foot.size(), 1);
            QCOMPARE(foot.first().rect.top(), rows.last().rect.bottom());

            const QVector<ReportDrawItem> number = named(page, "PageNo");
            QCOMPARE(number.size(), 1);
            // Page 1 already prints the total of 6, so this text can be completed only after the
            // page count is known.
            QCOMPARE(number.first().lines, QStringList{QStringLiteral("第%1页/共%2页").arg(p + 1).arg(pages)});
            QCOMPARE(number.first().object->style.hAlign, Qt::AlignRight);
            // Left margin 10 plus x 90 plus width 100.
            QCOMPARE(number.first().rect.right(), 200.0);
            QCOMPARE(number.first().rect.bottom(), 287.0);
            QCOMPARE(named(page, "Total").size(), p == pages - 1 ? 1 : 0);
        }
        QCOMPARE(row, 120);
        const ReportDrawItem total = named(prepared.pages.last(), "Total").first();
        QCOMPARE(total.lines, QStringList{QStringLiteral("合计120户")});
        // The summary comes right below the column footer of the last page, without a gap.
        QCOMPARE(total.rect.top(), named(prepared.pages.last(), "Foot").first().rect.bottom());
        // The page footer is added after everything else on the page, the summary included.
        QCOMPARE(prepared.pages.last().items.last().object->name, QStringLiteral("PageNo"));
    }

    void aStretchBandGrowsToItsTallestText()
    {
        const QString longText = QStringLiteral("成都天府软件有限公司是一家专注于电话销售管理的软件企业，"
                                                "服务西南地区的中小企业客户。");
        // The placeholder is filled with QByteArray::replace, which changes the array in place;
        // each use below therefore works on a copy.
        const QByteArray bands =
            "<band type='masterData' height='8' stretch='%1'>"
            "<text name='Short' width='40' height='8'>[LINE#]</text>"
            "<text name='Long' x='40' width='30' height='8'>[正文]</text></band>";
        const ReportData rows({{QStringLiteral("正文"), QStringLiteral("c")}}, {{longText}, {longText}});

        const PreparedReport grown = prepareReport(templateOf(QByteArray(bands).replace("%1", "true")), rows, {});
        const QVector<ReportDrawItem> longs = named(grown.pages.first(), "Long");
        const int lines = int(longs.first().lines.size());
        QVERIFY(lines > 3);
        // Joined without a separator, the lines give the text back, so wrapping neither drops nor
        // adds a character.
        QCOMPARE(longs.first().lines.join(QString()), longText);
        // A grown text is its lines plus the padding above and below. ReportText supplies both
        // measures, so the test does not depend on a particular font's line height.
        const double height = lines * ReportText::lineHeight(longs.first().object->style) + 2 * ReportText::paddingY;
        QVERIFY(qAbs(longs.first().rect.height() - height) < 1e-6);
        // The next row starts under the grown band.
        QVERIFY(qAbs(named(grown.pages.first(), "Short")[1].rect.top() - (10 + height)) < 1e-6);

        // A fixed band keeps its height and shows what fits.
        const PreparedReport fixed = prepareReport(templateOf(QByteArray(bands).replace("%1", "false")), rows, {});
        const QVector<ReportDrawItem> clipped = named(fixed.pages.first(), "Long");
        QCOMPARE(clipped.first().rect.height(), 8.0);
        QVERIFY(clipped.first().lines.size() < lines);
        // Top margin 10 plus the fixed height of 8: the second row is not pushed down by the text
        // that did not fit.
        QCOMPARE(named(fixed.pages.first(), "Short")[1].rect.top(), 18.0);
    }

    void aTextTallerThanAPageGoesOnOverleafLineByLine()
    {
        QStringList text;
        // Numbered and padded to three digits, 第001行 to 第200行, so a line that is lost, doubled or
        // moved shows up in the comparison.
        for (int i = 1; i <= 200; ++i)
            text.append(QStringLiteral("第%1行").arg(i, 3, 10, QLatin1Char('0')));
        const ReportTemplate report = templateOf(
            "<band type='pageHeader' height='10'><text name='Head' width='190' height='10'>页眉</text></band>"
            "<band type='masterData' height='10' stretch='true'>"
            "<text name='Memo' width='190' height='10' frame='left,right'>[正文]</text></band>"
            + pageFooter);
        const PreparedReport prepared =
            prepareReport(report, oneColumn(QStringLiteral("正文"), text.join(QLatin1Char('\n'))), {});

        QVERIFY(prepared.pages.size() >= 3);
        QCOMPARE(dumpLinesOf(prepared, "Memo"), text); // every line once, in order
        for (const PreparedPage& page : prepared.pages) {
            QCOMPARE(named(page, "Head").size(), 1);
            const ReportDrawItem memo = named(page, "Memo").first();
            // Margin 10 plus page header 10. The continued text starts right below the header on
            // later pages too.
            QCOMPARE(memo.rect.top(), 20.0);
            QVERIFY(memo.lineRect(int(memo.lines.size()) - 1).bottom() <= 277 + 1e-6);
        }
        // Full pages are filled to the last line that fits.
        const ReportDrawItem first = named(prepared.pages.first(), "Memo").first();
        // The space left above the page footer must be smaller than a further line with its
        // padding, or that line should have stayed on this page.
        QVERIFY(277 - first.lineRect(int(first.lines.size()) - 1).bottom()
                < ReportText::lineHeight(first.object->style) + ReportText::paddingY);
    }

    void detailRowsFollowTheirMasterRow()
    {
        const ReportTemplate report = templateOf(
            "<band type='columnHeader' height='8'><text name='Cols' width='190' height='8'>联系记录</text></band>"
            "<band type='masterData' height='12'><text name='Customer' width='190' height='12'>客户：[客户全称]</text></band>"
            "<band type='detailData' height='9'><text name='Contact' width='190' height='9'>"
            "[LINE#]. [联系日期] [联系人] [联系内容]</text></band>"
            + pageFooter);
        // Headers and the master row end at 30 mm, and (277 - 30) / 9 gives 27 contacts on the
        // first page. The other 3 go to the second.
        const PreparedReport prepared = prepareReport(report, fixtureCustomers(1), fixtureContacts(30));

        QCOMPARE(prepared.pages.size(), 2);
        QStringList expected{QStringLiteral("Customer 客户：") + fixtureCustomers(1).value(0, 0).toString()};
        // LINE# counts the detail rows from 1. The first arg fills both places marked %1, the
        // second the date, which runs from 2 to 31 March.
        for (int i = 1; i <= 30; ++i)
            expected.append(QStringLiteral("Contact %1. %2 王经理 第%1次回访")
                                .arg(i)
                                .arg(QDate(2024, 3, 1).addDays(i).toString(Qt::ISODate)));
        QStringList shown = prepared.textDump().split(QLatin1Char('\n'));
        // The header, page number and other lines are dropped, so what remains shows the order of
        // master and detail rows across the page break.
        shown.removeIf([](const QString& line) {
            return !line.startsWith(QLatin1String("Customer")) && !line.startsWith(QLatin1String("Contact"));
        });
        QCOMPARE(shown, expected);
        QCOMPARE(named(prepared.pages[1], "Cols").size(), 1);
    }

    void anEmptyTableStillPrintsTitleHeadersAndSummary()
    {
        // The columns are there without rows, so names in the template can still be looked up and
        // nothing is warned about for that reason.
        const ReportData none({{QStringLiteral("客户全称"), QStringLiteral("namefull")},
                               {QStringLiteral("金额"), QStringLiteral("amount")}},
                              {});
        const PreparedReport prepared = prepareReport(reportFixture(), none, {});
        QCOMPARE(prepared.pages.size(), 1);
        const PreparedPage& page = prepared.pages.first();
        // The name is passed as the failure message, since the line number alone would not tell
        // which object of the loop failed.
        for (const char* name : {"Title", "Logo", "TitleRule", "PrintDate", "HeadName", "count",
                                 "Maker", "PageNo"})
            QVERIFY2(named(page, name).size() == 1, name);
        QVERIFY(named(page, "RowName").isEmpty());
        QVERIFY(named(page, "Contact").isEmpty());
        QVERIFY(named(page, "FooterSum").isEmpty()); // a column footer follows data bands only
        // COUNT gives 0 for an empty table and not an empty text.
        QCOMPARE(named(page, "count").first().lines, QStringList{QStringLiteral("共0户")});
        QCOMPARE(named(page, "PageNo").first().lines, QStringList{QStringLiteral("第1页/共1页")});
    }

    void namedObjectsTakeTheCallersTexts()
    {
        // Three names exist in the fixture template and one does not. The text for count differs
        // from the 共3户 its own expression would print, so the two cannot be confused.
        const ObjectTexts texts{{QStringLiteral("startdate"), QStringLiteral("2024-03-01")},
                                {QStringLiteral("enddate"), QStringLiteral("2024-03-31")},
                                {QStringLiteral("count"), QStringLiteral("共3户客户")},
                                {QStringLiteral("nosuch"), QStringLiteral("不会出现")}};
        const PreparedReport prepared = prepareReport(reportFixture(), fixtureCustomers(3),
                                                      fixtureContacts(0), texts);
        // A name the template lacks is said, once.
        QCOMPARE(prepared.warnings, QStringList{QStringLiteral("模板中没有对象：nosuch")});
        const PreparedPage& page = prepared.pages.first();
        QCOMPARE(named(page, "startdate").first().lines, QStringList{QStringLiteral("2024-03-01")});
        QCOMPARE(named(page, "enddate").first().lines, QStringList{QStringLiteral("2024-03-31")});
        QCOMPARE(named(page, "count").first().lines, QStringList{QStringLiteral("共3户客户")});
        // A text for a name that is not in the template is left out of the pages; it leads to the
        // warning alone.
        QVERIFY(!prepared.textDump().contains(QStringLiteral("不会出现")));
    }

    void unknownNamesAreListedOnce()
    {
        // The second name is unknown in each of the 50 rows, but the warning for it must come once
        // for the whole report.
        const ReportTemplate report = templateOf(
            "<band type='masterData' height='8'><text name='Row' width='190' height='8'>[客户全称][负责人]</text></band>");
        const PreparedReport prepared = prepareReport(report, fixtureCustomers(50), {});
        QCOMPARE(prepared.warnings, QStringList{QStringLiteral("对象“Row”：无法识别的名称“负责人”")});
        // The unknown name adds nothing to the line. Row 0 of a one-row fixture is used as the
        // expected value, which relies on the fixture giving the same first row whatever its
        // length.
        QCOMPARE(named(prepared.pages.first(), "Row").first().lines,
                 QStringList{fixtureCustomers(1).value(0, 0).toString()});
    }

    void aFamilyThatIsNotInstalledBecomesTheReportFont_data()
    {
        QTest::addColumn<QString>("family");
        // The rows expect that none of these families is installed where the test runs; the
        // replacement font must be.
        QTest::newRow("default") << QString::fromLatin1(TextStyle::defaultFamily);
        QTest::newRow("宋体") << QStringLiteral("宋体");
        QTest::newRow("SimSun") << QStringLiteral("SimSun");
        QTest::newRow("no such font") << QStringLiteral("Orbwell Nonexistent Sans");
    }
    void aFamilyThatIsNotInstalledBecomesTheReportFont()
    {
        QFETCH(QString, family);
        TextStyle style;
        style.fontFamily = family;
        style.fontSize = 12;
        const QFont font = ReportText::font(style);
        QCOMPARE(font.family(), QStringLiteral("WenQuanYi Micro Hei"));
        // family() gives the name that was asked for, QFontInfo the font that Qt really found.
        // Both must agree, so the name is replaced before Qt is asked and not by Qt's own
        // fallback.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("WenQuanYi Micro Hei"));
        QCOMPARE(font.pointSizeF(), 12.0);
    }

    // Templates at the limits of the format lay out in moments, or stop at the page cap with
    // the message, without filling the memory.
    void hugeReportsFinishOrStopAtThePageCap_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("bands");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages"); // 0: stopped at the cap
        // A band without objects, so its height can be split anywhere. Three rows make 30000 mm,
        // and 30000 / 277 is 108.3, which gives 109 pages.
        const QByteArray tall = "<band type='masterData' height='10000'/>";
        // 277 mm of body a page; the rows follow each other without a gap.
        QTest::newRow("a band 10 m high over 3 rows") << QByteArray() << tall << 3
                                                      << int(std::ceil(30000.0 / 277));
        // Its one line is taller than a page: each row prints on a page of its own.
        QTest::newRow("a band 10 m high with a text of 1000 pt")
            << QByteArray()
            << QByteArray("<band type='masterData' height='10000' stretch='true'><text name='T' "
                          "width='10000' height='10000' size='1000'>[客户全称][客户全称][客户全称]</text></band>")
            << 3 << 3;
        // The header leaves no room for data. Each page must still take one row, or the layout
        // would add pages without getting any further: 50 rows, 50 pages.
        QTest::newRow("a page header taller than the page")
            << QByteArray() << "<band type='pageHeader' height='10000'/>" + tall << 50 << 50;
        // These margins leave no body at all, and the same rule of one row a page applies.
        QTest::newRow("margins wider than the paper")
            << QByteArray("<page left='10000' top='10000' right='10000' bottom='10000'/>") << tall
            << 50 << 50;
        // 3000 rows of 10000 mm would fill over 108 000 pages, so the layout has to stop on the
        // way.
        QTest::newRow("past the page cap") << QByteArray() << tall << 3000 << 0;
    }
    void hugeReportsFinishOrStopAtThePageCap()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, bands);
        QFETCH(int, rows);
        QFETCH(int, pages);
        const ReportTemplate report = templateOf(bands, page);
        const ReportData data = fixtureCustomers(rows);
        const long memoryBefore = peakMegabytes();
        QElapsedTimer clock;
        clock.start();
        if (pages == 0) {
            try {
                // The refusal must come out of prepareReport itself, before any page reaches a
                // printer or a file.
                prepareReport(report, data, {});
                QFAIL("the report went past the page cap");
            } catch (const UserRefusal& e) {
                QCOMPARE(e.message(), QStringLiteral("报表超过了%1页，没有生成。").arg(maxReportPages));
                // Other callers can get the same words from tooManyPagesText(), so the two must
                // stay equal.
                QCOMPARE(e.message(), tooManyPagesText());
            }
        } else {
            const PreparedReport prepared = prepareReport(report, data, {});
            QCOMPARE(prepared.pages.size(), pages);
        }
        // Bounds with room for a busy machine; without the cap this ran for minutes.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // Measures growth of the peak since the start of this row, since the process has used
        // memory before.
        QVERIFY2(peakMegabytes() - memoryBefore < 200,
                 qPrintable(QString::number(peakMegabytes() - memoryBefore)));
    }

    // The shipped templates, changed at random a few thousand times (always the same way):
    // each is refused, or lays out, within moments and without a crash.
    void mutatedShippedTemplatesLoadOrAreRefusedQuickly()
    {
        const QDir shipped(QStringLiteral(ORBWELL_SHIPPED_TEMPLATES));
        QList<QByteArray> templates;
        for (const QString& name : shipped.entryList({QStringLiteral("*.xml")}, QDir::Files))
            templates.append(readAll(shipped.filePath(name)));
        // Tied to the number of templates in the folder, so it changes when one is added. It also
        // stops the test if the folder is empty, before the remainder by size() below.
        QCOMPARE(templates.size(), 9);
        const ReportData customers = fixtureCustomers(3);
        const ReportData contacts = fixtureContacts(2);
        // A fixed seed makes a failing round come back in the next run. Any change to the order of
        // calls to random gives other templates.
        QRandomGenerator random(20240531);
        int laidOut = 0;
        int refused = 0;
        qint64 slowest = 0;
        QElapsedTimer total;
        total.start();
        for (int round = 0; round < 3000; ++round) {
            QByteArray xml = templates[round % templates.size()];
            // One to three changes go into the same bytes, so a later one may hit what an earlier
            // one put in.
            for (int changes = 1 + int(random.bounded(3)); changes > 0; --changes)
                mutate(xml, random);
            QElapsedTimer clock;
            clock.start();
            // Loading and layout share one try: the TemplateError of fromXml has to be a
            // UserRefusal to count as refused. Another kind of exception is not caught and fails
            // the test.
            try {
                const PreparedReport prepared = prepareReport(
                    ReportTemplate::fromXml(xml, QStringLiteral("mutated.xml")), customers, contacts);
                QVERIFY(!prepared.pages.isEmpty());
                ++laidOut;
            } catch (const UserRefusal& e) {
                QVERIFY(!e.message().isEmpty());
                ++refused;
            }
            // Reached after a layout and after a refusal alike, so a slow refusal counts too.
            slowest = qMax(slowest, clock.elapsed());
        }
        qInfo("%d laid out, %d refused, slowest %lld ms, all %lld ms", laidOut, refused, slowest,
              total.elapsed());
        // Both counts need a floor: if nearly all templates were refused the layout would hardly
        // be tried, and if nearly none were, the changes would be too mild.
        QVERIFY(laidOut > 100);
        QVERIFY(refused > 100);
        QVERIFY2(slowest < 2000, qPrintable(QString::number(slowest)));
    }

    void theChineseFixtureGoesToPdfWithItsText()
    {
        if (!orb::test::havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const PreparedReport prepared = prepareReport(
            reportFixture(), fixtureCustomers(40), {},
            {{QStringLiteral("startdate"), QStringLiteral("2024-03-01")}});
        QCOMPARE(prepared.pages.size(), 2);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("客户名单.pdf"));
        ReportRenderer::writePdf(prepared, pdf);
        // The finished PDF must be the one file in the folder, hidden ones included, so writing
        // leaves no temporary file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("客户名单.pdf")});

        const QString text = orb::test::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("客户全称")), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("共40户")));
        QVERIFY(text.contains(QStringLiteral("第2页/共2页")));
        // The name in the last of the 40 rows shows that the text of the second page is in the
        // file as well.
        QVERIFY(text.contains(fixtureCustomers(40).value(39, 0).toString()));
        QVERIFY(!text.contains(QChar(0x2F3E))); // the radical that a wrong text layer shows for 户
        // pdftotext ends each page with a form feed, so two of them mean two pages.
        QCOMPARE(text.count(QLatin1Char('\f')), 2);

        // A copy to look at beside the test.
        const QString look = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reportfixture.pdf"));
        // QFile::copy does not overwrite, so the file of an earlier run has to go first.
        QFile::remove(look);
        QVERIFY(QFile::copy(pdf, look));

        try {
            // The folders of the path do not exist. writePdf must not create them, and must report
            // the failure as a refusal that can be shown to the user.
            ReportRenderer::writePdf(prepared, dir.filePath(QStringLiteral("no/such/folder/a.pdf")));
            QFAIL("wrote into a missing folder");
        } catch (const UserRefusal& e) {
            QVERIFY(e.message().startsWith(QStringLiteral("无法写入文件：")));
        }
    }
};

// Fonts in Qt need a QGuiApplication, so the runner chosen here has to provide one.
ORB_TEST(TestReportLayout)
} // namespace tst_report_layout
#include "tst_report_layout.moc"
