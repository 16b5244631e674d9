/*
 * Drives the report preview window through its own widgets, then compares what the user would see,
 * and the files it writes, with the report behind it. Queued file names stand in for the user's
 * answers to the file dialog, so a test queues them before it clicks the button that asks. Message
 * boxes are read back from a list of shown texts, which a test clears before it counts the
 * messages of a later step. Those queues and lists are shared between windows, and a fresh
 * environment is set up around every test. Tests that read a written PDF need pdftotext and are
 * skipped without it.
 */
#include "platform/excel/ListExport.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "report_fixture.h"
#include "support/Shown.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

namespace tst_report_preview {

using namespace orb;
using orb::test::fixtureCustomers;
using orb::test::pdfText;
using orb::test::reportFixture;
using orb::test::textsShown;

namespace {

// The fixture over 40 customers: two pages.
PreparedReport twoPages(ReportTemplate report = reportFixture())
{
    // The dates, the texts and the print time are fixed, so two calls give the same pages and
    // pictures can be compared pixel for pixel. A test that needs another template changes its own
    // copy and passes it in.
    return prepareReport(std::move(report), fixtureCustomers(40), {},
                         {{QStringLiteral("startdate"), QStringLiteral("起：2024-03-01")},
                          {QStringLiteral("enddate"), QStringLiteral("止：2024-03-31")}},
                         QDateTime(QDate(2024, 3, 31), QTime(16, 45)));
}

// The picture the page view holds right now, at the current zoom and with any marked hits in it.
// Take it again after each action; an image taken earlier keeps the old state.
QImage shownPage(const ReportPreview& preview)
{
    return preview.pageView->pixmap().toImage();
}

// Picks a zoom as a user would. QComboBox emits activated only for a user's choice, not for
// setCurrentIndex, so the signal is sent by hand here. A text that is not in the list gives index
// -1, which would reach the preview as it is.
void chooseZoom(ReportPreview& preview, const QString& text)
{
    preview.zoomBox->setCurrentIndex(preview.zoomBox->findText(text));
    emit preview.zoomBox->activated(preview.zoomBox->currentIndex());
}

} // namespace

// QtTest runs the private slots one by one: init and cleanup around each test, and a slot ending
// in _data first, to supply the rows of the test it is named after.
class TestReportPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test and every data row. A test's own preview is a local variable, so it
    // is gone before cleanup takes the environment away.
    void init() { env_ = std::make_unique<orb::test::TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    void pagesTurnAndTheLabelFollows()
    {
        ReportPreview preview(twoPages());
        QCOMPARE(preview.windowTitle(), QStringLiteral("报表预览"));
        QCOMPARE(preview.pageLabel->text(), QStringLiteral("1 / 2"));
        QVERIFY(!preview.firstButton->isEnabled());
        QVERIFY(!preview.priorButton->isEnabled());
        // Kept for two comparisons: the second page must look different, and coming back at the
        // end must paint exactly this again.
        const QImage first = shownPage(preview);

        QTest::mouseClick(preview.nextButton, Qt::LeftButton);
        QCOMPARE(preview.pageLabel->text(), QStringLiteral("2 / 2"));
        QVERIFY(!preview.nextButton->isEnabled());
        QVERIFY(!preview.lastButton->isEnabled());
        QVERIFY(shownPage(preview) != first);

        QTest::mouseClick(preview.priorButton, Qt::LeftButton);
        QCOMPARE(preview.pageIndex(), 0);
        QTest::mouseClick(preview.lastButton, Qt::LeftButton);
        QCOMPARE(preview.pageLabel->text(), QStringLiteral("2 / 2"));
        QTest::mouseClick(preview.firstButton, Qt::LeftButton);
        QCOMPARE(preview.pageLabel->text(), QStringLiteral("1 / 2"));
        QCOMPARE(shownPage(preview), first);
    }

    void zoomScalesThePage()
    {
        ReportPreview preview(twoPages());
        preview.resize(820, 640);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        chooseZoom(preview, QStringLiteral("100%"));
        const int width100 = shownPage(preview).width();
        chooseZoom(preview, QStringLiteral("200%"));
        // Widths are whole pixels, so doubling a rounded width can be one off. A page 793.7 pixels
        // wide rounds to 794 at 100 % and to 1587 at 200 %, where twice 794 is 1588.
        QVERIFY(qAbs(shownPage(preview).width() - 2 * width100) <= 1);
        chooseZoom(preview, QStringLiteral("50%"));
        QVERIFY(qAbs(2 * shownPage(preview).width() - width100) <= 1);
        chooseZoom(preview, QStringLiteral("整页"));
        // Measured while the whole page is shown, and used again for 页宽 below.
        const QSize room = preview.scrollArea->viewport()->size();
        QVERIFY(shownPage(preview).height() <= room.height());
        QVERIFY(shownPage(preview).width() <= room.width());
        chooseZoom(preview, QStringLiteral("页宽"));
        QVERIFY(shownPage(preview).width() <= room.width());
        // The lower bound keeps a page that is far too small from passing. The 60 pixels leave
        // room for margins and for a vertical scroll bar that may appear once the page is taller
        // than the view.
        QVERIFY(shownPage(preview).width() > room.width() - 60);
        QCOMPARE(preview.zoomBox->count(), 8);
    }

    // The preview opens showing the page's whole width: at 100 % where the desktop has the
    // room for an A4 page, else at 页宽.
    void openingShowsThePageWidth_data()
    {
        // The desktop is the area a window may use, actualSize tells whether the preview starts at
        // 100 %, and size is the window's expected size.
        QTest::addColumn<QRect>("desktop");
        QTest::addColumn<bool>("actualSize");
        QTest::addColumn<QSize>("size");
        // An A4 page is 210 mm wide: 793.7 pixels at 96 dpi; the window needs 40 besides.
        QTest::newRow("1440 × 900") << QRect(0, 0, 1440, 870) << true << QSize(794 + 40, 783);
        // The expected heights are nine tenths of the desktop's, rounded: 870 gives 783, 738 gives
        // 664 (from 664.2) and 570 gives 513.
        QTest::newRow("1024 × 768") << QRect(0, 0, 1024, 738) << true << QSize(794 + 40, 664);
        // The page and its surround need 793.7 + 40 = 833.7 pixels, more than the 800 there are,
        // so the window takes the full width and does not start at 100 %.
        QTest::newRow("800 × 600") << QRect(0, 0, 800, 570) << false << QSize(800, 513);
    }

    void openingShowsThePageWidth()
    {
        QFETCH(QRect, desktop);
        QFETCH(bool, actualSize);
        QFETCH(QSize, size);
        // The opening is worked out from plain numbers without a window, so desktops of other
        // sizes can be tried on whatever screen the test runs on.
        const ReportPreview::Opening start = ReportPreview::opening(210 * 96 / 25.4, 40, desktop);
        QCOMPARE(start.actualSize, actualSize);
        QCOMPARE(start.size, size);
    }

    // On this test's own screen: the page's whole width is in view as the preview opens, at
    // 100 % where the desktop has the room.
    void opensShowingTheWholePageWidth()
    {
        ReportPreview preview(twoPages());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // The paper's width in pixels at this screen's own resolution, so the expected zoom
        // follows the machine: at 96 dpi it is 793.7, and 100 % needs a desktop at least 833.7
        // wide.
        const double a4 = 210 * preview.logicalDpiX() / 25.4;
        const bool room = preview.screen()->availableGeometry().width() >= a4 + 40;
        QCOMPARE(preview.zoomBox->currentText(), room ? QStringLiteral("100%") : QStringLiteral("页宽"));
        QVERIFY(shownPage(preview).width() <= preview.scrollArea->viewport()->width());
        QVERIFY(shownPage(preview).width() > preview.scrollArea->viewport()->width() - 60);
    }

    // The counter shows the last page of a long report whole.
    void counterShowsLongReportsWhole()
    {
        PreparedReport report = twoPages();
        // Adds 3029 empty pages behind the two real ones. Only their number matters here, as it
        // gives the counter its widest text without laying out a report of that length.
        report.pages.resize(3031);
        ReportPreview preview(report);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QTest::mouseClick(preview.lastButton, Qt::LeftButton);
        QCOMPARE(preview.pageLabel->text(), QStringLiteral("3031 / 3031"));
        const int needed = preview.pageLabel->fontMetrics().horizontalAdvance(preview.pageLabel->text());
        // Tried repeatedly, because a layout gives the label its new width only once the event
        // loop has run.
        QTRY_VERIFY(preview.pageLabel->width() >= needed);
    }

    // The text searched for stands once in each of the 40 customers' names, so the hits run over
    // both pages and their number is known.
    void findHighlightsAndGoesToTheNextHit()
    {
        ReportPreview preview(twoPages());
        const QImage plain = shownPage(preview);

        preview.findEdit->setText(QStringLiteral("有限公司"));
        QTest::mouseClick(preview.findButton, Qt::LeftButton);
        QCOMPARE(preview.pageIndex(), 0);
        QCOMPARE(preview.statusLine->text(), QStringLiteral("第1处，共40处"));
        QVERIFY(shownPage(preview) != plain); // the hits are marked
        // Starts at 1 because the click above already went to the first hit. Each further findNext
        // moves on by one, so presses is also the number of the hit the status line must name.
        int presses = 1;
        // The limit of 50 is above the 40 hits, so a search that never reaches the second page
        // ends the loop and fails the check below instead of hanging.
        while (preview.pageIndex() == 0 && presses < 50) {
            QVERIFY(preview.findNext());
            ++presses;
        }
        QCOMPARE(preview.pageIndex(), 1);
        QCOMPARE(preview.statusLine->text(), QStringLiteral("第%1处，共40处").arg(presses));

        // A text on the second page only is found from the first; the last hit wraps round.
        preview.showPage(0);
        preview.findEdit->setText(QStringLiteral("软件40有限"));
        QVERIFY(preview.findNext());
        QCOMPARE(preview.pageLabel->text(), QStringLiteral("2 / 2"));
        // There is only this one hit, so the next search wraps round to it and succeeds again,
        // still as the first of one.
        QVERIFY(preview.findNext());
        QCOMPARE(preview.statusLine->text(), QStringLiteral("第1处，共1处"));

        preview.findEdit->setText(QStringLiteral("不存在的客户"));
        QVERIFY(!preview.findNext());
        QCOMPARE(preview.statusLine->text(), QStringLiteral("没有找到：不存在的客户"));
    }

    // Each click takes the next queued name: one without a suffix, one with it, one with it in
    // capitals, which must be kept as typed, and an empty one for a cancelled dialog.
    void saveAsPdfAddsTheSuffixOnlyWhenMissing()
    {
        if (!orb::test::havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        ReportPreview preview(twoPages());
        QTemporaryDir dir;
        FileDialog::queueFileName(dir.filePath(QStringLiteral("客户名单")));
        FileDialog::queueFileName(dir.filePath(QStringLiteral("b.pdf")));
        FileDialog::queueFileName(dir.filePath(QStringLiteral("c.PDF")));
        FileDialog::queueFileName(QString()); // cancelled
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(preview.pdfButton, Qt::LeftButton);

        // Four captions for three files: the dialog was also opened the time it was cancelled.
        QCOMPARE(FileDialog::askedCaptions(), QStringList(4, QStringLiteral("另存为PDF")));
        // Hidden files are listed too, so a temporary file left behind by a save would show up
        // here.
        QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QCOMPARE(files, (QStringList{QStringLiteral("b.pdf"), QStringLiteral("c.PDF"),
                                     QStringLiteral("客户名单.pdf")}));
        QVERIFY(pdfText(dir.filePath(QStringLiteral("客户名单.pdf"))).contains(QStringLiteral("共40户")));
        // Each file written is told where it went, as a list export tells it; a cancel says nothing.
        QCOMPARE(textsShown(), (QStringList{exportedMessage(dir.filePath(QStringLiteral("客户名单.pdf"))),
                                            exportedMessage(dir.filePath(QStringLiteral("b.pdf"))),
                                            exportedMessage(dir.filePath(QStringLiteral("c.PDF")))}));
        QCOMPARE(exportedMessage(dir.filePath(QStringLiteral("b.pdf"))),
                 QStringLiteral("已导出到：") + dir.filePath(QStringLiteral("b.pdf")));
        // Without this the three messages above would be counted with the one the failing save
        // below must show.
        MessageBox::clearShown();

        // The folder does not exist. The message must name the path with the suffix added, d.pdf,
        // since that is the file that could not be written.
        FileDialog::queueFileName(dir.filePath(QStringLiteral("no/such/folder/d")));
        QTest::mouseClick(preview.pdfButton, Qt::LeftButton);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("无法写入文件：") + dir.filePath(QStringLiteral("no/such/folder/d.pdf"))
                     + QStringLiteral("\n文件夹已被移走或删除，资料没有保存。"));
    }

    // 另存为PDF of a long list: the window's event loop turns while the pages are written (a timer
    // fires during the save), and the file holds every page, a page from the middle with the
    // rows the layout put on it.
    void saveAsPdfOfALongListKeepsTheWindowTurning()
    {
        if (!orb::test::havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const int rows = 30000;
        QVector<QVariantList> values;
        values.reserve(rows);
        for (int i = 1; i <= rows; ++i)
            values.append({QStringLiteral("客户%1号").arg(i), QStringLiteral("城市%1").arg(i % 37),
                           QString::number(i % 1000 * 12.5, 'f', 2)});
        const ListDefinition list{QStringLiteral("客户列表"),
                                  {listNumberColumn(12), listColumn("客户全称", "name", 60),
                                   listColumn("地区", "city", 30), listColumn("金额", "amount", 30)},
                                  {}};
        // Shared with the preview, so the test can ask the same report for its page count and its
        // middle page after the save.
        const auto report = std::make_shared<StreamedReport>(
            ListReport::toTemplate(list, rows),
            std::make_shared<const ReportData>(
                ReportData({{QStringLiteral("name"), QStringLiteral("name")},
                            {QStringLiteral("city"), QStringLiteral("city")},
                            {QStringLiteral("amount"), QStringLiteral("amount")}},
                           values)),
            nullptr, ObjectTexts(), QDateTime(QDate(2024, 3, 31), QTime(16, 45)));
        ReportPreview preview(report);
        bool saving = false;
        int turns = 0;
        QTimer probe;
        // A timer with interval 0 fires each time the event loop turns.
        probe.setInterval(0);
        // Counts only while saving is set, since the flag adds as 1 or 0. Both variables are
        // declared before the timer and so outlive it, which the captured references need.
        connect(&probe, &QTimer::timeout, &probe, [&] { turns += saving; });
        probe.start();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("客户列表.pdf"));
        saving = true;
        // Called directly with a path, so no file dialog turns the event loop in place of the
        // save.
        preview.saveAsPdf(path);
        saving = false;
        QVERIFY(turns > 0);

        const int pages = report->pageCount();
        // pdftotext ends each page with a form feed, so two pages "A\fB\f" split into "A", "B" and
        // an empty rest. The rest is dropped to leave one text per page, at the page's index.
        QStringList texts = pdfText(path).split(QLatin1Char('\f'));
        if (texts.last().trimmed().isEmpty())
            texts.removeLast();
        QCOMPARE(texts.size(), pages);
        QVERIFY(pages > 500);
        const int middle = pages / 2;
        int lines = 0;
        // Checks the page against its own layout: each line the layout placed there must be in the
        // text read from the same page of the file.
        for (const ReportDrawItem& item : report->pageAt(middle).items)
            for (const QString& line : item.lines) {
                QVERIFY2(texts[middle].contains(line), qPrintable(line));
                ++lines;
            }
        // Shows that the loop above really compared something; a page without items would pass it
        // unseen.
        QVERIFY(lines > 100);
        // Page indexes start at 0 and printed page numbers at 1.
        QVERIFY(texts[middle].contains(QStringLiteral("页码：%1").arg(middle + 1)));
    }

    // 导出 writes the chosen type, its extension once; a cancelled dialog writes nothing.
    void exportWritesTheChosenTypeWithItsExtensionOnce()
    {
        ReportPreview preview(twoPages());
        QCOMPARE(preview.exportButton->text(), QStringLiteral("导出"));
        QTemporaryDir dir;
        // The index into this list is used for the rest of the test, so the order is checked
        // first.
        const QStringList types = ReportExport::fileTypes();
        QCOMPARE(types, (QStringList{QStringLiteral("CSV文件 (*.csv)"), QStringLiteral("网页文件 (*.htm)"),
                                     QStringLiteral("文本文件 (*.txt)"), QStringLiteral("RTF文件 (*.rtf)")}));
        // The name is queued together with the file type chosen in the dialog. The first two names
        // lack an extension and must get that of their type; the next two already have theirs, one
        // in capitals.
        FileDialog::queueFileName(dir.filePath(QStringLiteral("客户名单")), types[0]);
        FileDialog::queueFileName(dir.filePath(QStringLiteral("客户名单")), types[1]);
        FileDialog::queueFileName(dir.filePath(QStringLiteral("客户名单.txt")), types[2]);
        FileDialog::queueFileName(dir.filePath(QStringLiteral("客户名单.RTF")), types[3]);
        FileDialog::queueFileName(QString(), types[0]); // cancelled
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(preview.exportButton, Qt::LeftButton);

        QCOMPARE(FileDialog::askedCaptions(), QStringList(5, QStringLiteral("导出")));
        QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        // Sorting goes by character code, so the capital RTF comes before csv.
        files.sort();
        QCOMPARE(files, (QStringList{QStringLiteral("客户名单.RTF"), QStringLiteral("客户名单.csv"),
                                     QStringLiteral("客户名单.htm"), QStringLiteral("客户名单.txt")}));
        const PreparedReport& report = preview.report();
        // A file that cannot be opened gives empty bytes, so the comparison with the expected
        // content fails and the test goes on to report it.
        auto bytes = [&](const char* name) {
            QFile f(dir.filePath(QString::fromUtf8(name)));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QCOMPARE(bytes("客户名单.csv"), ReportExport::csv(report));
        QCOMPARE(bytes("客户名单.htm"), ReportExport::html(report, QStringLiteral("客户名单")));
        QCOMPARE(bytes("客户名单.txt"), ReportExport::text(report));
        QCOMPARE(bytes("客户名单.RTF"), ReportExport::rtf(report));
        // The comparisons above would also hold if file and export were both empty, so one known
        // text is looked for as well.
        QVERIFY(bytes("客户名单.csv").contains(QStringLiteral("共40户").toUtf8()));
        QStringList told;
        for (const char* name : {"客户名单.csv", "客户名单.htm", "客户名单.txt", "客户名单.RTF"})
            told << exportedMessage(dir.filePath(QString::fromUtf8(name)));
        QCOMPARE(textsShown(), told);
        MessageBox::clearShown();

        // The plain text type is chosen here, so the message must name d.txt.
        FileDialog::queueFileName(dir.filePath(QStringLiteral("no/such/folder/d")), types[2]);
        QTest::mouseClick(preview.exportButton, Qt::LeftButton);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("无法写入文件：") + dir.filePath(QStringLiteral("no/such/folder/d.txt"))
                     + QStringLiteral("\n文件夹已被移走或删除，资料没有保存。"));
    }

    void printingTakesPaperAndOrientationFromTheTemplate()
    {
        if (!orb::test::havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        ReportTemplate report = reportFixture();
        report.page.orientation = QPageLayout::Landscape;
        report.page.size = QPageSize::A5;
        ReportPreview preview(prepareReport(report, fixtureCustomers(40), {}));
        // The smaller page spreads the same 40 customers over more than two pages, so page 2,
        // printed below, has pages on both sides of it.
        QVERIFY(preview.report().pages.size() > 2);

        QPrinter printer(QPrinter::HighResolution);
        // Sets paper, orientation and full-page mode from the report. The output file and the page
        // range are set afterwards, and printTo then prints with the printer as it stands.
        preview.preparePrinter(printer);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QVERIFY(printer.fullPage());

        QTemporaryDir dir;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        printer.setPrintRange(QPrinter::PageRange);
        // The range counts from 1 and includes both ends, so this is the second page alone.
        printer.setFromTo(2, 2);
        preview.printTo(printer);
        const QString text = pdfText(printer.outputFileName());
        // One form feed means one page. That page still carries its number in the whole report, 2,
        // although it is the only one printed.
        QCOMPARE(text.count(QLatin1Char('\f')), 1);
        QVERIFY(text.contains(QStringLiteral("第2页/共")));
    }

    void warningsStandInTheStatusLine()
    {
        // Gives one object a name in brackets that the report does not know. The preview still
        // opens, and its status line names both the object and the unknown name.
        ReportTemplate report = reportFixture();
        report.setText(QStringLiteral("RowTel"), QStringLiteral("[负责人]"));
        ReportPreview preview(twoPages(report));
        QCOMPARE(preview.statusLine->text(), QStringLiteral("对象“RowTel”：无法识别的名称“负责人”"));
        ReportPreview clean(twoPages());
        QVERIFY(clean.statusLine->text().isEmpty());
    }

    // Leaves two pictures of the window beside the test program to be looked at, replaced on each
    // run. The checks cover only that they were saved and that the first is larger than a nearly
    // blank window would compress to.
    void aLookAtTheTwoPageFixture()
    {
        ReportPreview preview(twoPages());
        preview.resize(900, 1100);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        chooseZoom(preview, QStringLiteral("页宽"));
        const QDir out(QCoreApplication::applicationDirPath());
        QVERIFY(preview.grab().save(out.filePath(QStringLiteral("reportpreview1.png"))));
        preview.findEdit->setText(QStringLiteral("软件40"));
        QVERIFY(preview.findNext());
        chooseZoom(preview, QStringLiteral("整页"));
        QVERIFY(preview.grab().save(out.filePath(QStringLiteral("reportpreview2.png"))));
        QVERIFY(QFileInfo(out.filePath(QStringLiteral("reportpreview1.png"))).size() > 20000);
    }

private:
    // Held by the test object because init and cleanup are separate calls; empty between tests.
    std::unique_ptr<orb::test::TestEnvironment> env_;
};

ORB_TEST(TestReportPreview)
} // namespace tst_report_preview
#include "tst_report_preview.moc"
