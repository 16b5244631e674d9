// A team's whole list read in a stream: a workbook of 200 000 rows and a comma text of a million
// rows, 13 columns each, come in every row; the text table's read holds a row, not the file.

#include "platform/excel/SpreadsheetReader.h"

#include "WorkbookFixtures.h"
#include "support/TeamList.h"
#include "support/TestRunner.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <functional>

namespace tst_spreadsheet_large {

using namespace orb;
using namespace orb::sheetfixtures;
using namespace orb::test;

namespace {

// The sanitizers' builds keep freed memory in quarantine: there the memory is not checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool checkMemory = false;
#else
constexpr bool checkMemory = true;
#endif

QStringList cellsOf(const SheetRow& row)
{
    QStringList cells;
    for (int column = 1; column <= row.columnCount(); ++column)
        cells << row.cell(column);
    return cells;
}

// The rows of the sheet at `path` as the imports read them: how many, and the cells of the first
// and the last.
struct ReadList {
    int rows = 0;
    int lastNumber = 0;
    QStringList first;
    QStringList last;
};

ReadList readList(const QString& path, int lastRow)
{
    ReadList list;
    readSheetRows(path, [&](const SheetRow& row) {
        ++list.rows;
        list.lastNumber = row.number();
        if (row.number() == 1)
            list.first = cellsOf(row);
        else if (row.number() == lastRow)
            list.last = cellsOf(row);
        return true;
    });
    return list;
}

} // namespace

// Writes the list up to its last row.
using ListWriter = std::function<void(const QString& path, int lastRow)>;

class TestSpreadsheetLarge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wholeList_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<ListWriter>("write");
        QTest::addColumn<qint64>("room");        // the folder's room for the file
        QTest::addColumn<qint64>("leastBytes");  // the file is at least this large
        QTest::addColumn<long>("mostAddedKiB"); // the read's peak over the memory held before; 0: not checked

        // 2 600 000 cells, their texts in 1 400 000 shared strings, as a spreadsheet program saves
        // the list: the strings are held while the rows are read.
        QTest::newRow(".xlsx, 200 000 rows") << QStringLiteral("list.xlsx") << 200001 << ListWriter(writeTeamListXlsx)
                                             << (qint64(64) << 20) << qint64(0) << 0L;
        // About 230 MB: more than any bound on a file's size would let through. The read holds a row.
        QTest::newRow("comma text, a million rows") << QStringLiteral("list.csv") << 1000001 << ListWriter(writeTeamListCsv)
                                                    << (qint64(300) << 20) << 200LL * 1000 * 1000 << 64L * 1024;
    }
    void wholeList()
    {
        QFETCH(QString, file);
        QFETCH(int, lastRow);
        QFETCH(ListWriter, write);
        QFETCH(qint64, room);
        QFETCH(qint64, leastBytes);
        QFETCH(long, mostAddedKiB);

        const auto dir = roomyTempDir(room);
        QVERIFY(dir->isValid());
        const QString path = dir->filePath(file);
        QElapsedTimer clock;
        clock.start();
        write(path, lastRow);
        const qint64 writeMs = clock.restart();
        const qint64 size = QFileInfo(path).size();
        QVERIFY2(size >= leastBytes, qPrintable(QString::number(size)));
        const PeakMemory peak;
        QVERIFY(peak.isReset());
        const ReadList list = readList(path, lastRow);
        const long addedKiB = peak.addedKiB();
        qInfo("%lld bytes written in %lld ms, read in %lld ms, %ld KiB added at the peak", size, writeMs,
              clock.elapsed(), addedKiB);
        QCOMPARE(list.rows, lastRow);
        QCOMPARE(list.lastNumber, lastRow);
        QCOMPARE(list.first, teamListCaptions());
        QCOMPARE(list.last, teamListRow(lastRow));
        if (checkMemory && mostAddedKiB > 0)
            QVERIFY2(addedKiB < mostAddedKiB, qPrintable(QString::number(addedKiB)));
    }
};

ORB_GUILESS_TEST(TestSpreadsheetLarge)
} // namespace tst_spreadsheet_large
#include "tst_spreadsheet_large.moc"
