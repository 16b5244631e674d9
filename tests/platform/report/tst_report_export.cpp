#include "platform/report/ReportExport.h"
#include "platform/report/ReportRenderer.h"
#include "report_fixture.h"
#include "support/PdfText.h"
#include "support/SmallDisk.h"
#include "support/TestRunner.h"
#include "support/WithoutWriteRights.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace tst_report_export {

using namespace orb;

namespace {

// Two A5 pages of customers whose texts need care in every format: a quote, ";", markup, RTF's
// own characters, a note that wraps onto two lines, and Chinese.
PreparedReport twoPages()
{
    const ReportTemplate report = test::templateOf(
        "<band type='title' height='14'>"
        "<text name='Title' x='0' y='0' width='128' height='12' size='14'>客户导出 &lt;b&gt;</text></band>"
        "<band type='columnHeader' height='8'>"
        "<text name='HeadName' x='0' y='0' width='50' height='8'>名称</text>"
        "<text name='HeadNote' x='50' y='0' width='40' height='8'>备注</text>"
        "<text name='HeadSum' x='90' y='0' width='38' height='8'>金额</text></band>"
        "<band type='masterData' height='20' stretch='true'>"
        "<text name='Note' x='50' y='0' width='40' height='20'>[备注]</text>"
        "<text name='Name' x='0' y='0' width='50' height='20'>[名称]</text>"
        "<text name='Sum' x='90' y='0' width='38' height='20' halign='right'>[金额]</text></band>"
        "<band type='pageFooter' height='8'>"
        "<line name='Rule' x1='0' y1='0' x2='128' y2='0'/>"
        "<text name='PageNo' x='0' y='1' width='128' height='7'>第[PAGE#]页</text></band>",
        "<page size='A5' left='10' top='10' right='10' bottom='10'/>");
    QVector<QVariantList> rows = {
        {QStringLiteral("他说\"好\""), QStringLiteral("a;b"), 1234.5},
        {QStringLiteral("<b>粗体</b> & Co"), QStringLiteral("这是一段很长的备注文字需要换行显示"), 88},
        {QStringLiteral("C:\\{目录}"), QStringLiteral("\"引号\";分号"), 0.05},
    };
    for (int i = 4; i <= 10; ++i)
        rows.append({QStringLiteral("客户%1").arg(i), QString(), i * 100});
    const ReportData data({{QStringLiteral("名称"), QStringLiteral("name")},
                           {QStringLiteral("备注"), QStringLiteral("note")},
                           {QStringLiteral("金额"), QStringLiteral("amount")}},
                          rows);
    return prepareReport(report, data, {});
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString expectedPath(const QString& name)
{
    return QDir(QStringLiteral(ORBWELL_REPORT_FIXTURES)).filePath(QStringLiteral("export/") + name);
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsAreTheTextsOfOneHeightLeftToRight()
    {
        const PreparedReport report = twoPages();
        QCOMPARE(report.pages.size(), 2);
        const QList<QStringList> first = ReportExport::rows(report.pages.first());
        QCOMPARE(first.value(0), QStringList(QStringLiteral("客户导出 <b>")));
        QCOMPARE(first.value(1), (QStringList{QStringLiteral("名称"), QStringLiteral("备注"), QStringLiteral("金额")}));
        QCOMPARE(first.value(2), (QStringList{QStringLiteral("他说\"好\""), QStringLiteral("a;b"), QStringLiteral("1234.5")}));
        // The wrapped note is one cell, its lines joined with a blank.
        QCOMPARE(first.value(3).value(1), QStringLiteral("这是一段很长的备注文字 需要换行显示"));
        QCOMPARE(first.last(), QStringList(QStringLiteral("第1页")));
        QCOMPARE(ReportExport::rows(report.pages.last()).last(), QStringList(QStringLiteral("第2页")));
    }

    // Tops that differ by rounding only make one row; more than 0.1 mm apart, two.
    void aRowAllowsATenthOfAMillimetre()
    {
        ReportObject text;
        PreparedPage page;
        auto add = [&](double x, double y, const char* shown) {
            page.items.append({&text, QRectF(x, y, 10, 5), {QString::fromUtf8(shown)}});
        };
        add(30, 10.05, "右");
        add(10, 10.0, "左");
        add(20, 10.1, "中");
        add(10, 10.11, "下");
        QCOMPARE(ReportExport::rows(page),
                 (QList<QStringList>{{QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")},
                                     {QStringLiteral("下")}}));
    }

    void exportsMatchTheirExpectedBytes_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("csv") << int(ReportExport::Format::Csv) << QStringLiteral("two_pages.csv");
        QTest::newRow("text") << int(ReportExport::Format::Text) << QStringLiteral("two_pages.txt");
        QTest::newRow("rtf") << int(ReportExport::Format::Rtf) << QStringLiteral("two_pages.rtf");
    }
    void exportsMatchTheirExpectedBytes()
    {
        QFETCH(int, format);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(expected);
        ReportExport::write(twoPages(), ReportExport::Format(format), path);
        const QByteArray written = readAll(path);
        if (written != readAll(expectedPath(expected))) {
            const QString kept = QDir::temp().filePath(QStringLiteral("actual_") + expected);
            QFile::remove(kept);
            QFile::copy(path, kept);
            QFAIL(qPrintable(QStringLiteral("%1 differs from the expectation; written: %2").arg(expected, kept)));
        }
        QCOMPARE(filesIn(dir.path()), QStringList(expected));
    }

    void csvQuotesWhatWouldSplitACell()
    {
        ReportObject text;
        PreparedReport report;
        report.pages.append({{{&text, QRectF(0, 0, 10, 5), {QStringLiteral("a\nb")}},
                              {&text, QRectF(10, 0, 10, 5), {QStringLiteral("x\"y"), QStringLiteral("z")}},
                              {&text, QRectF(20, 0, 10, 5), {QStringLiteral("1;2")}},
                              {&text, QRectF(30, 0, 10, 5), {QStringLiteral("平常")}}}});
        QCOMPARE(ReportExport::csv(report),
                 QByteArray("\xEF\xBB\xBF\"a\nb\";\"x\"\"y z\";\"1;2\";") + QStringLiteral("平常").toUtf8() + "\r\n");
    }

    void htmlIsOneEscapedTablePerPage()
    {
        const QByteArray html = ReportExport::html(twoPages(), QStringLiteral("客户 & <导出>"));
        QVERIFY(html.startsWith("<!DOCTYPE html>\n"));
        QVERIFY(html.contains("<meta charset=\"utf-8\"/>"));
        QVERIFY(html.contains("&lt;b&gt;粗体&lt;/b&gt; &amp; Co"));
        QVERIFY(html.contains("他说&quot;好&quot;"));
        QVERIFY(!html.contains("<b>"));

        // Well-formed after the doctype: read it as XML and count what it holds.
        QXmlStreamReader xml(html.mid(html.indexOf('\n') + 1));
        int tables = 0;
        int rows = 0;
        QString title;
        QStringList cells;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("table"))
                ++tables;
            else if (xml.name() == QLatin1String("tr"))
                ++rows;
            else if (xml.name() == QLatin1String("title"))
                title = xml.readElementText();
            else if (xml.name() == QLatin1String("td"))
                cells.append(xml.readElementText());
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(tables, 2);
        const PreparedReport report = twoPages();
        QCOMPARE(rows, int(ReportExport::rows(report.pages[0]).size() + ReportExport::rows(report.pages[1]).size()));
        QCOMPARE(title, QStringLiteral("客户 & <导出>"));
        QVERIFY(cells.contains(QStringLiteral("<b>粗体</b> & Co")));
        QVERIFY(cells.contains(QStringLiteral("这是一段很长的备注文字 需要换行显示")));
    }

    void htmlTitleIsTheTemplatesTitleElseTheFileName()
    {
        const PreparedReport report = twoPages();
        QCOMPARE(ReportExport::titleOf(report, QStringLiteral("/tmp/x/名单.htm")), QStringLiteral("客户导出 <b>"));
        PreparedReport untitled = report;
        untitled.pages.first().items.removeIf([](const ReportDrawItem& item) {
            return item.object->name == QLatin1String("Title");
        });
        QCOMPARE(ReportExport::titleOf(untitled, QStringLiteral("/tmp/x/名单.htm")), QStringLiteral("名单"));

        QTemporaryDir dir;
        ReportExport::write(report, ReportExport::Format::Html, dir.filePath(QStringLiteral("a.htm")));
        QVERIFY(readAll(dir.filePath(QStringLiteral("a.htm"))).contains("<title>客户导出 &lt;b&gt;</title>"));
    }

    void fileTypesAndExtensions_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        auto row = [](const char* tag, const char* type, ReportExport::Format format, const char* name,
                      const char* written) {
            QTest::newRow(tag) << QString::fromUtf8(type) << int(format) << QString::fromUtf8(name)
                               << QString::fromUtf8(written);
        };
        row("csv", "CSV文件 (*.csv)", ReportExport::Format::Csv, "a", "a.csv");
        row("csv not doubled", "CSV文件 (*.csv)", ReportExport::Format::Csv, "a.csv", "a.csv");
        row("any case", "CSV文件 (*.csv)", ReportExport::Format::Csv, "a.CSV", "a.CSV");
        row("html", "网页文件 (*.htm)", ReportExport::Format::Html, "a.csv", "a.csv.htm");
        row("text", "文本文件 (*.txt)", ReportExport::Format::Text, "报表", "报表.txt");
        row("rtf", "RTF文件 (*.rtf)", ReportExport::Format::Rtf, "b.rtf", "b.rtf");
    }
    void fileTypesAndExtensions()
    {
        QFETCH(QString, type);
        QFETCH(int, format);
        QFETCH(QString, name);
        QFETCH(QString, written);
        QVERIFY(ReportExport::fileTypes().contains(type));
        QCOMPARE(int(ReportExport::formatOfType(type)), format);
        QCOMPARE(ReportExport::withExtension(name, ReportExport::Format(format)), written);
    }

    void aReadOnlyFolderFailsAndLeavesNothing()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        const PreparedReport report = twoPages();
        const QString target = folder + QStringLiteral("/客户.csv");
        {
            test::WithoutWriteRights reader({dir.path()});
            try {
                ReportExport::write(report, ReportExport::Format::Csv, target);
                QFAIL("a read-only folder took the file");
            } catch (const UserRefusal& e) {
                QCOMPARE(e.message(), QStringLiteral("无法写入文件：") + target
                                          + QStringLiteral("\n没有写入这个位置的权限，资料没有保存。"));
            }
        }
        QCOMPARE(filesIn(folder), QStringList());
    }

    // A disk that fills up during the export, or the printout's PDF, says so in Chinese and
    // leaves the older file whole and no part file.
    void anOlderFileStaysWholeUntilTheNewOneIsComplete_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format"); // -1: the printout's PDF
        QTest::newRow("text export") << QStringLiteral("客户.txt") << int(ReportExport::Format::Text);
        QTest::newRow("CSV export") << QStringLiteral("客户.csv") << int(ReportExport::Format::Csv);
        QTest::newRow("PDF printout") << QStringLiteral("客户.pdf") << -1;
    }
    void anOlderFileStaysWholeUntilTheNewOneIsComplete()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        test::SmallDisk disk(256 * 1024);
        if (!disk.isMounted())
            QSKIP("no small file system can be mounted here");
        const QString target = disk.filePath(name);
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older export\r\n");
        }
        const auto write = [&target, format](const PreparedReport& report) {
            if (format < 0)
                ReportRenderer::writePdf(report, target);
            else
                ReportExport::write(report, ReportExport::Format(format), target);
        };
        PreparedReport big = twoPages();
        for (int i = 0; i < 12; ++i)
            big.pages += big.pages; // 8192 pages, far more than the disk holds
        disk.fill(64 * 1024);
        try {
            write(big);
            QFAIL("a full disk took the file");
        } catch (const UserRefusal& e) {
            QCOMPARE(e.message(), QStringLiteral("无法写入文件：") + target
                                      + QStringLiteral("\n磁盘已满，资料没有保存。"));
        }
        QCOMPARE(readAll(target), QByteArray("older export\r\n"));
        QVERIFY(!filesIn(disk.path()).join(QLatin1Char('|')).contains(name + u'.'));

        // With room, the new file replaces it.
        const PreparedReport report = twoPages();
        for (const QString& file : filesIn(disk.path()))
            if (file != name)
                QFile::remove(disk.filePath(file));
        write(report);
        QVERIFY(readAll(target) != QByteArray("older export\r\n"));
        if (format == int(ReportExport::Format::Text))
            QCOMPARE(readAll(target), ReportExport::text(report));
    }

    // Where LibreOffice with its text part is installed, it reads the RTF back: the same texts on
    // two pages.
    void libreOfficeReadsTheRtf()
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty() || !test::havePdfToText())
            QSKIP("LibreOffice or pdftotext is not installed");
        QTemporaryDir dir;
        const QString rtf = dir.filePath(QStringLiteral("two_pages.rtf"));
        ReportExport::write(twoPages(), ReportExport::Format::Rtf, rtf);
        QProcess office;
        office.start(soffice, {QStringLiteral("--headless"),
                               QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                               QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                               QStringLiteral("--outdir"), dir.path(), rtf});
        QVERIFY(office.waitForFinished(120000));
        // A suite with only its spreadsheet part reads no RTF: it ends without a PDF.
        const QString pdf = dir.filePath(QStringLiteral("two_pages.pdf"));
        if (!QFile::exists(pdf))
            QSKIP("this LibreOffice converts no RTF to PDF (its text part is not installed)");
        // pdftotext spaces out where scripts meet: the texts are compared without blanks.
        QStringList pages = test::pdfText(pdf)
                                .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        for (QString& page : pages)
            page.remove(QRegularExpression(QStringLiteral("\\s")));
        QCOMPARE(pages.size(), 2);
        QVERIFY2(pages[0].contains(QStringLiteral("他说\"好\"")), qPrintable(pages[0]));
        QVERIFY(pages[0].contains(QStringLiteral("C:\\{目录}")));
        QVERIFY(pages[0].contains(QStringLiteral("<b>粗体</b>&Co")));
        QVERIFY(pages[0].contains(QStringLiteral("第1页")));
        QVERIFY(pages[1].contains(QStringLiteral("客户10")));
        QVERIFY(pages[1].contains(QStringLiteral("第2页")));
    }
};

ORB_TEST(TestReportExport)
} // namespace tst_report_export
#include "tst_report_export.moc"
