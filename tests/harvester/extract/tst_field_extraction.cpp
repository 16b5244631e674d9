// Cutting fields out of saved pages: the markers, the rows, the walk over the page folder and
// the two result files.

#include "harvester/extract/ExtractionRun.h"
#include "harvester/extract/FieldExtraction.h"
#include "harvester/support/HarvesterTestEnvironment.h"
#include "platform/TextFile.h"
#include "support/SmallDisk.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tst_field_extraction {

using namespace orb;
using namespace orb::test;

namespace {

using Found = std::optional<QString>;

// Creates the missing parent folders first, so a name such as "2/1.Htm" needs no preparation. The
// file is opened without the Text flag, so line ends reach the disk exactly as given. A failed
// open or a short write returns false.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Name, start marker, end marker. The tests add further fields to this list or use it to see what
// a missing value leaves behind.
QList<ExtractField> abcFields()
{
    return {{"A", "[A]", "[/A]"}, {"B", "[B]", "[/B]"}, {"C", "[C]", "[/C]"}};
}

// Names relative to a folder, with "/" between folders.
QStringList relative(const QString& folder, const QStringList& files)
{
    QStringList names;
    for (const QString& file : files)
        names.append(QDir(folder).relativeFilePath(file));
    return names;
}

// The customer pages of the result-file fixture: name and telephone, with Chinese text.
const QList<QPair<QString, QString>> customers = {
    {"成都蓝海软件有限公司", "028-85551234"},
    {"重庆山城商贸有限公司", "023-63332211"},
    {"西安古城科技有限公司", "029-88776655"},
};

// The telephone's start marker runs over two lines and is written with a bare LF, while
// customerPage() writes CR LF. The field is found only because line ends are matched regardless of
// that difference.
QList<ExtractField> customerFields()
{
    return {{"客户全称", "<h1>客户：", "</h1>"}, {"电话", "<td>电话</td>\n<td>", "</td>"}};
}

// Both values go into one arg() call, so a percent sign in the name could not be taken for the
// second place. The bytes are UTF-8 without a mark in front.
QByteArray customerPage(const QString& name, const QString& phone)
{
    return QStringLiteral("<html>\r\n<body>\r\n<h1>客户：%1</h1>\r\n<table><tr>\r\n<td>电话</td>\r\n"
                          "<td>%2</td>\r\n</tr></table>\r\n</body>\r\n</html>\r\n")
        .arg(name, phone)
        .toUtf8();
}

// Runs an extraction to its end; the rows, empty when it did not end in time.
QStringList extract(const QStringList& files, const QList<ExtractField>& fields,
                    const QString& separator)
{
    ExtractionRun run;
    // The spy has to exist before start(), or a run that ends inside start() would go unseen.
    QSignalSpy finished(&run, &ExtractionRun::finished);
    run.start(files, fields, separator);
    // Asking isEmpty() first matters: wait() waits for a further signal and would use up its 30
    // seconds if the run had already ended.
    if (finished.isEmpty() && !finished.wait(30000))
        return {};
    // A stopped or failed run also gives an empty list. It cannot be mistaken for a run without
    // pages, which still returns the header row.
    return run.completed() ? run.rows() : QStringList();
}

} // namespace

// The slots share no members: a test that needs files builds its own folder or disk, so they can
// run in any order.
class TestFieldExtraction : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected value is an optional: Found() means that nothing was cut, Found("") that both
    // markers were there with nothing between them. Callers need the difference, because a page
    // without a found field gives no row.
    void cutsBetweenMarkers_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<Found>("expected");

        QTest::newRow("found") << "<b>蓝海</b>" << "<b>" << "</b>" << Found("蓝海");
        // An empty marker counts as not found. A plain search for an empty string would succeed at
        // position 0 and cut from the top of the page.
        QTest::newRow("empty start") << "<b>蓝海</b>" << "" << "</b>" << Found();
        QTest::newRow("absent start") << "<b>蓝海</b>" << "<i>" << "</b>" << Found();
        QTest::newRow("empty end") << "<b>蓝海</b>" << "<b>" << "" << Found();
        QTest::newRow("absent end") << "<b>蓝海</b>" << "<b>" << "</i>" << Found();
        // The end marker is looked for behind the start marker only. Here it stands at 0 and the
        // start at 5, so there is no value; in the next row a second end at 10 closes the value at
        // 8 and 9.
        QTest::newRow("end only before the start") << "</b>x<b>蓝海" << "<b>" << "</b>" << Found();
        QTest::newRow("end before and after the start")
            << "</b>x<b>蓝海</b>" << "<b>" << "</b>" << Found("蓝海");
        QTest::newRow("first of two starts")
            << "<b>甲</b><b>乙</b>" << "<b>" << "</b>" << Found("甲");
        QTest::newRow("end right after the start") << "<b></b>" << "<b>" << "</b>" << Found("");
        // The marker keeps its LF in these three rows while the page's line end changes between CR
        // LF, LF and CR.
        QTest::newRow("two-line marker, page with CR LF")
            << "<td>电话</td>\r\n<td>028-1</td>" << "<td>电话</td>\n<td>" << "</td>"
            << Found("028-1");
        QTest::newRow("two-line marker, page with LF")
            << "<td>电话</td>\n<td>028-1</td>" << "<td>电话</td>\n<td>" << "</td>"
            << Found("028-1");
        QTest::newRow("two-line marker, page with CR")
            << "<td>电话</td>\r<td>028-1</td>" << "<td>电话</td>\n<td>" << "</td>"
            << Found("028-1");
        // pageText() has already turned the page's LF into CR LF, and the cut leaves it there.
        // Lines are joined later, when the row is built.
        QTest::newRow("value over lines keeps CR LF")
            << "<p>一\n二</p>" << "<p>" << "</p>" << Found("一\r\n二");
        QTest::newRow("letter case counts") << "<B>蓝海</B>" << "<b>" << "</b>" << Found();
        // The end marker has to match the whole CR LF. If it matched the LF alone, the value would
        // be left with a CR at its end.
        QTest::newRow("marker at the page's end") << "<b>蓝海\n" << "<b>" << "\n" << Found("蓝海");
    }
    void cutsBetweenMarkers()
    {
        QFETCH(QString, file);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(Found, expected);
        QCOMPARE(cutBetweenMarkers(pageText(file), start, end), expected);
    }

    // A last line without an end gets one, a line that has one gets no second, and an empty page
    // stays empty instead of becoming one blank line.
    void pageTextEndsEveryLine()
    {
        QCOMPARE(pageText("a\nb"), QString("a\r\nb\r\n"));
        QCOMPARE(pageText("a\r\nb\r\n"), QString("a\r\nb\r\n"));
        QCOMPARE(pageText(""), QString());
    }

    // The list serves as the counter too: with the header in it, its size before a row is added
    // equals that row's number, so size 1 gives row 1 and size 2 gives row 2.
    void rows()
    {
        const QString sep = "*";
        QStringList rows{headerRow(abcFields(), sep)};
        QCOMPARE(rows.first(), QString("序号*A*B*C"));

        // B missing: its place stays empty.
        QVERIFY(addPageRow(rows, pageText("[A]a[/A] [C]c[/C]"), abcFields(), sep));
        QCOMPARE(rows.last(), QString("1*a**c"));
        // No field on the page: no row, and the next page takes the next number.
        QVERIFY(!addPageRow(rows, pageText("<html>nothing</html>"), abcFields(), sep));
        QCOMPARE(rows.size(), 2);
        // A value over three lines comes out on one line; a separator in it becomes a blank.
        QVERIFY(addPageRow(rows, pageText("[A]第一行\n第二行\r\n第三行[/A][B]a*b[/B][C]x\ty[/C]"),
                           abcFields(), sep));
        // Line breaks vanish without a blank, while the separator and the tab each become one
        // blank. The tab has to go because it parts the columns of the spreadsheet copy.
        QCOMPARE(rows.last(), QString("2*第一行第二行第三行*a b*x y"));
        QCOMPARE(rows.size(), 3);
    }

    // A field name is cleaned like a value, or the header would have more columns than the rows.
    // With "*" the star in the first name turns into a blank; with "||" a single star does no harm
    // and stays. The tab is replaced in both cases.
    void fieldNamesCannotShiftColumns()
    {
        const QList<ExtractField> fields{{"单价*元", "[A]", "[/A]"}, {"备\t注", "[B]", "[/B]"}};
        QCOMPARE(headerRow(fields, "*"), QString("序号*单价 元*备 注"));
        QCOMPARE(headerRow(fields, "||"), QString("序号||单价*元||备 注"));
    }

    // A row needs at least one found field, so an empty field list refuses every page and leaves
    // just the number column's title.
    void noSelectedFieldsGiveTheHeaderOnly()
    {
        QStringList rows{headerRow({}, "*")};
        QCOMPARE(rows.first(), QString("序号"));
        QVERIFY(!addPageRow(rows, pageText("[A]a[/A]"), {}, "*"));
        QCOMPARE(rows.size(), 1);
    }

    // Sorting as plain text would put 10 before 2. The files are written out of order, so the
    // result cannot come from the order of creation, and a hidden file is a page like the others.
    void walksInNaturalOrder()
    {
        QTemporaryDir dir;
        for (const char* name : {"10.Htm", "2.Htm", "1.Htm", ".hidden.Htm"})
            QVERIFY(writeBytes(dir.filePath(name), "x"));
        QCOMPARE(relative(dir.path(), pageFiles(dir.path())),
                 QStringList({".hidden.Htm", "1.Htm", "2.Htm", "10.Htm"}));
    }

    // The limit applies to each folder by itself: with 2, the top folder gives 1 and 3, the
    // sub-folder gives its own 1 and 2, and 4.Htm and 2/3.Htm are left out. Folder "2" takes its
    // place between the files 1 and 3. Without a limit all six come back.
    void subFoldersCountTheirOwnFiles()
    {
        QTemporaryDir dir;
        for (const char* name : {"1.Htm", "3.Htm", "4.Htm", "2/1.Htm", "2/2.Htm", "2/3.Htm"})
            QVERIFY(writeBytes(dir.filePath(name), "x"));
        QCOMPARE(relative(dir.path(), pageFiles(dir.path(), 2)),
                 QStringList({"1.Htm", "2/1.Htm", "2/2.Htm", "3.Htm"}));
        QCOMPARE(pageFiles(dir.path()).size(), 6);
    }

    // The limit cuts after sorting. In plain text order the 22nd of these names would be 29.Htm,
    // so the last name proves both the count and the order.
    void testCountPerFolder()
    {
        QTemporaryDir dir;
        for (int n = 1; n <= 30; ++n)
            QVERIFY(writeBytes(dir.filePath(QString("%1.Htm").arg(n)), "x"));
        const QStringList first = pageFiles(dir.path(), 22);
        QCOMPARE(first.size(), 22);
        QCOMPARE(QFileInfo(first.last()).fileName(), QString("22.Htm"));
        QCOMPARE(pageFiles(dir.path(), 12).size(), 12);
    }

    // The link leads back to the top folder. Followed blindly, it would give sub/loop/1.Htm, then
    // sub/loop/sub/1.Htm and so on.
    void linkedFolderLoopEnds()
    {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath("1.Htm"), "x"));
        QVERIFY(writeBytes(dir.filePath("sub/1.Htm"), "x"));
        QVERIFY(QFile::link(dir.path(), dir.filePath("sub/loop")));
        QCOMPARE(relative(dir.path(), pageFiles(dir.path())), QStringList({"1.Htm", "sub/1.Htm"}));
    }

    // Empty pieces are kept, in the middle and at the end, because a piece's position is its
    // column. A longer separator matches only as a whole, so the single bar in "a|b" stays.
    void splitsBySeparator_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("two in a row") << "1**c" << "*" << QStringList({"1", "", "c"});
        QTest::newRow("none") << "序号" << "*" << QStringList({"序号"});
        QTest::newRow("at the end") << "1*a*" << "*" << QStringList({"1", "a", ""});
        QTest::newRow("longer separator") << "1||a|b" << "||" << QStringList({"1", "a|b"});
    }
    void splitsBySeparator()
    {
        QFETCH(QString, line);
        QFETCH(QString, separator);
        QFETCH(QStringList, pieces);
        QCOMPARE(splitBySeparator(line, separator), pieces);
    }

    void resultFiles()
    {
        QTemporaryDir dir;
        // The slash at the end is needed: "HTML/" is appended to this string directly.
        const QString task = dir.path() + "/";
        for (int n = 0; n < customers.size(); ++n)
            QVERIFY(writeBytes(task + QString("HTML/%1.Htm").arg(n + 1),
                               customerPage(customers.at(n).first, customers.at(n).second)));
        const QStringList rows = extract(pageFiles(task + "HTML/"), customerFields(), "*");
        QCOMPARE(rows.size(), 4);
        writeResultFiles(task, rows, "*");

        QString txt = "序号*客户全称*电话\r\n";
        QString xls = "序号\t客户全称\t电话\r\n";
        for (int n = 0; n < customers.size(); ++n) {
            // The number is filled in first, then name and telephone together, so that neither
            // text is searched for further places.
            txt += QString("%1*%2*%3\r\n").arg(n + 1).arg(customers.at(n).first, customers.at(n).second);
            xls += QString("%1\t%2\t%3\r\n").arg(n + 1).arg(customers.at(n).first, customers.at(n).second);
        }
        QCOMPARE(bytesOf(infosTxtFile(task)), encodeGb18030(txt));
        const QByteArray written = bytesOf(infosXlsFile(task));
        QCOMPARE(written, encodeGb18030(xls));
        // Fixed bytes for the first title and the tab. The comparison above uses encodeGb18030()
        // on the expected side, so it alone could not show a wrong encoding or a mark in front.
        QVERIFY(written.startsWith(QByteArray::fromHex("d0f2bac509")));
        // One line end for the header and one for each of the three pages, with no blank line
        // after them.
        QCOMPARE(written.count("\r\n"), 4);
        QVERIFY(written.endsWith("\r\n"));
        // The file the raw-data import's tests read.
        QCOMPARE(written, bytesOf(QStringLiteral(HARVESTER_TEST_DATA "/Infos.xls")));
    }

    // A site's text that starts like a formula stays text in the spreadsheet copy; the text
    // file keeps the page's text exactly.
    void formulaLikeCellsAreMarkedInTheSpreadsheetCopyOnly()
    {
        QTemporaryDir dir;
        const QString task = dir.path() + "/";
        QVERIFY(writeBytes(task + "HTML/1.Htm",
                           "<html>[A]=1+1[/A] [B]+86 21[/B] [C]-[/C] [D]@x[/D] [E]a=b[/E]</html>"));
        // The name "=E" brings a title that starts like a formula, since titles are marked just as
        // values are.
        const QList<ExtractField> fields = abcFields()
            << ExtractField{"D", "[D]", "[/D]"} << ExtractField{"=E", "[E]", "[/E]"};
        const QStringList rows = extract(pageFiles(task + "HTML/"), fields, "*");
        QCOMPARE(rows, QStringList({"序号*A*B*C*D*=E", "1*=1+1*+86 21*-*@x*a=b"}));
        writeResultFiles(task, rows, "*");

        QCOMPARE(bytesOf(infosTxtFile(task)),
                 encodeGb18030("序号*A*B*C*D*=E\r\n1*=1+1*+86 21*-*@x*a=b\r\n"));
        // An apostrophe goes before a cell that begins with =, +, - or @. The value a=b has its
        // sign further in and is left alone.
        QCOMPARE(bytesOf(infosXlsFile(task)),
                 encodeGb18030("序号\tA\tB\tC\tD\t'=E\r\n1\t'=1+1\t'+86 21\t'-\t'@x\ta=b\r\n"));
        // Asked for directly, because building a row removes line breaks and a leading CR would
        // not get this far. An empty cell gets no apostrophe.
        QCOMPARE(spreadsheetCell("\r1"), QStringLiteral("'\r1"));
        QCOMPARE(spreadsheetCell(""), QString());
    }

    // The pair is replaced whole or not at all: a disk with room for one new file keeps the
    // older pair as it was and holds no half-written file.
    void aFullDiskKeepsTheOlderPair()
    {
        SmallDisk disk(512 * 1024);
        if (!disk.isMounted())
            QSKIP("mounting a small disk needs root");
        const QString task = disk.path() + "/";
        writeResultFiles(task, {"序号*A", "1*旧"}, "*");
        const QByteArray oldTxt = bytesOf(infosTxtFile(task));
        const QByteArray oldXls = bytesOf(infosXlsFile(task));

        QStringList rows{"序号*A"};
        // A thousand rows of 30 two-byte characters make a text file of about 66 kB, far larger
        // than the older one.
        for (int n = 1; n <= 1000; ++n)
            rows << QString("%1*%2").arg(n).arg(QString(30, QChar(u'新')));
        const qint64 oneFile = encodeGb18030(rows.join("\r\n")).size();
        // Room for one and a half files: the first new file fits and the second does not, so the
        // failure comes when half of the pair is already written.
        disk.fill(oneFile + oneFile / 2);
        QVERIFY_THROWS_EXCEPTION(TextFileError, writeResultFiles(task, rows, "*"));

        QCOMPARE(bytesOf(infosTxtFile(task)), oldTxt);
        QCOMPARE(bytesOf(infosXlsFile(task)), oldXls);
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        QStringList files = QDir(task).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QCOMPARE(files, QStringList({"Infos.txt", "Infos.xls", "filler"}));
    }

    // The HTML folder is never created here. Walking a missing folder gives no files, and a run
    // over no files still completes.
    void noPagesGiveTheHeaderOnly()
    {
        QTemporaryDir dir;
        const QString task = dir.path() + "/";
        const QStringList rows = extract(pageFiles(task + "HTML/"), customerFields(), "*");
        QCOMPARE(rows, QStringList({"序号*客户全称*电话"}));
        writeResultFiles(task, rows, "*");
        QCOMPARE(bytesOf(infosTxtFile(task)), encodeGb18030("序号*客户全称*电话\r\n"));
        QCOMPARE(bytesOf(infosXlsFile(task)), encodeGb18030("序号\t客户全称\t电话\r\n"));
    }

    void pagesInOtherEncodings()
    {
        // A page the browser saved (UTF-8 behind a mark) and one from elsewhere in GB18030.
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath("1.Htm"),
                           "\xEF\xBB\xBF" + customerPage("蓝海", "1")));
        // The fixture's bytes are turned back into text before being encoded anew. Nothing in
        // front of this page tells its encoding, yet its markers must match like those of the
        // first.
        QVERIFY(writeBytes(dir.filePath("2.Htm"),
                           encodeGb18030(QString::fromUtf8(customerPage("山城", "2")))));
        QCOMPARE(extract(pageFiles(dir.path()), customerFields(), "*"),
                 QStringList({"序号*客户全称*电话", "1*蓝海*1", "2*山城*2"}));
    }

    void unreadablePageEndsTheRun()
    {
        ExtractionRun run;
        QSignalSpy finished(&run, &ExtractionRun::finished);
        run.start({"/nonexistent/1.Htm"}, customerFields(), "*");
        // The failure may be reported inside start() or later from the event loop; both are
        // accepted, but it has to come exactly once.
        QVERIFY(!finished.isEmpty() || finished.wait(30000));
        QCOMPARE(finished.size(), 1);
        QVERIFY(!run.completed());
        QVERIFY(run.error());
    }

    // No event loop runs between start() and stop(), so the first page must be announced by
    // start() itself, and finished() must arrive before stop() returns.
    void stopEndsBetweenPages()
    {
        QTemporaryDir dir;
        for (int n = 1; n <= 3; ++n)
            QVERIFY(writeBytes(dir.filePath(QString("%1.Htm").arg(n)), customerPage("蓝海", "1")));
        ExtractionRun run;
        QSignalSpy finished(&run, &ExtractionRun::finished);
        QSignalSpy status(&run, &ExtractionRun::statusChanged);
        run.start(pageFiles(dir.path()), customerFields(), "*");
        QVERIFY(run.isRunning());
        QCOMPARE(status.size(), 1);
        QCOMPARE(status.first().first().toString(),
                 QString(" 正在处理 - %1，请稍候...").arg(QDir::toNativeSeparators(dir.filePath("1.Htm"))));
        run.stop();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!run.completed());
        // The first page's row stays the only one: a moment for a next page to come. A slow
        // machine only makes the check weaker, never wrong.
        QTest::qWait(50);
        // The header and the first page's row. Stopping keeps what was gathered, but completed()
        // stays false, so a caller must ask it before using the rows.
        QCOMPARE(run.rows().size(), 2);
        QCOMPARE(finished.size(), 1);
    }
};

ORB_TEST(TestFieldExtraction)
} // namespace tst_field_extraction
#include "tst_field_extraction.moc"
