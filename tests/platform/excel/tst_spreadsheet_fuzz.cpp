// The spreadsheet reader on damaged and hostile files: each read ends in a sheet or a refusal, in
// bounded time and memory, never in a crash or another exception.

#include "platform/excel/SheetParts.h"
#include "platform/excel/SpreadsheetReader.h"

#include "WorkbookFixtures.h"
#include "support/ChildProcess.h"
#include "support/TestRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace tst_spreadsheet_fuzz {

using namespace orb;
using namespace orb::sheetfixtures;
using namespace orb::test;

// A file made for one case in the test's folder; returns its path.
using Maker = std::function<QString(const QTemporaryDir&)>;

namespace {

const QString anyOutcome = QStringLiteral("(sheet or refusal)");
const QString aSheet = QStringLiteral("(sheet)");

// A read's time is the processor time it took, the .xls reader's child included, so that a busy
// machine does not fail the test; a read that waits without working is caught by the wall clock.
// The limit catches a read that runs away, not a slow machine: the largest file here that must be
// read (2 000 000 shared strings) takes about 2 s of processor time on a quiet machine and up to
// 4 s beside the whole suite running in parallel.
// The sanitizers' builds run several times slower and keep freed memory in quarantine: there only
// the outcome is checked, with more time.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 timeLimitMs = 60000;
constexpr bool checkMemory = false;
#else
constexpr qint64 timeLimitMs = 15000;
constexpr bool checkMemory = true;
#endif
constexpr qint64 wallLimitMs = 90000;
constexpr long memoryLimitKiB = 600L * 1024;

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

qint64 processorMs()
{
    const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return ms(self.ru_utime) + ms(self.ru_stime) + ms(children.ru_utime) + ms(children.ru_stime);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString zipOf(const QTemporaryDir& dir, const Parts& parts, const RepeatedPart* repeated = nullptr)
{
    const QString path = dir.filePath(QStringLiteral("hostile.xlsx"));
    QFile::remove(path);
    writeZip(path, parts, nullptr, repeated);
    return path;
}

// The legacy workbook with its first DIMENSION record claiming `rows` × `columns`: by default the
// whole BIFF8 grid.
QByteArray forgedDimension(QByteArray xls, quint32 rows = 65536, quint16 columns = 256)
{
    const qsizetype at = xls.indexOf(QByteArray("\x00\x02\x0E\x00", 4));
    if (at < 0)
        qFatal("the workbook has no DIMENSION record");
    const auto put = [&](qsizetype offset, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            xls[at + offset + i] = char((value >> (8 * i)) & 0xFF);
    };
    put(8, rows, 4);     // one past the last row
    put(14, columns, 2); // one past the last column
    return xls;
}

// A legacy workbook written record by record whose first row holds one shared string of
// `characters` characters in each of its `cells` cells: the SST record and its CONTINUE
// records in the globals, a LABELSST record for each cell.
QByteArray sharedStringRow(qsizetype characters, int cells)
{
    using namespace legacy;
    constexpr qsizetype most = 8224; // a BIFF8 record's data
    const auto number = [](auto value) { return QByteArray(reinterpret_cast<const char*>(&value), sizeof value); };
    // The total and unique counts, the string's count and flags (one byte a character).
    QByteArray piece = number(quint32(cells)) + number(quint32(1)) + number(quint16(characters)) + '\0';
    quint16 type = 0x00FC;
    QByteArray sst;
    for (qsizetype left = characters;;) {
        const qsizetype taken = std::min(left, most - piece.size());
        sst += record(type, piece + QByteArray(taken, 'x'));
        left -= taken;
        if (left == 0)
            break;
        type = 0x003C; // CONTINUE: the flags again, then the characters
        piece = QByteArray(1, '\0');
    }
    QByteArray labels;
    for (int column = 0; column < cells; ++column)
        labels += record(0x00FD, number(quint16(0)) + number(quint16(column)) + number(quint16(0)) + number(quint32(0)));
    return compoundFile({{.stream = workbookStream({QStringList(cells)}, labels, true, sst)}});
}

// A child that reads the workbook its argument names, as the import does, and prints the outcome,
// how far its own memory rose at the peak, that peak, and the peak of the program it started
// (KiB). A process of its own: its children are the reader's program alone. The program is
// started with posix_spawn, whose new process runs in the reader's memory until its exec: its peak
// is at least what the reader held then, and what it holds beyond that is its own.
int readForPeak(const QStringList& arguments)
{
    const PeakMemory peak;
    QString outcome = aSheet;
    try {
        readSheetRows(arguments.value(0), [](const SheetRow&) { return true; });
    } catch (const UserRefusal& refusal) {
        outcome = refusal.message();
    }
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    std::printf("%s\n%ld\n%ld\n%ld\n", outcome.toUtf8().constData(), peak.isReset() ? peak.addedKiB() : -1L,
                peak.peakKiB(), children.ru_maxrss);
    return 0;
}
ORB_TEST_CHILD("read-for-peak", readForPeak)

// The legacy workbook with a length that reaches past its place: the count of characters of the
// first cell's text, or the name of the compound file's first directory entry.
QByteArray forgedLength(QByteArray xls, bool directoryName)
{
    qsizetype at;
    if (directoryName) {
        quint32 directory;
        std::memcpy(&directory, xls.constData() + 48, sizeof directory);
        at = 512 + qsizetype(directory) * 512 + 64;
    } else {
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        // The characters follow the count and a flags byte.
        at = xls.indexOf(QByteArray(utf16.encode(leadingBlanks))) - 3;
    }
    if (at < 0 || at + 2 > xls.size())
        qFatal("sheet.xls is not as expected");
    xls[at] = char(0x04);
    xls[at + 1] = char(0x70);
    return xls;
}

// The office suite's workbook `book` with the bytes at `offset` from `marker` set to `value`.
Maker forged(const QString& book, const QByteArray& marker, qsizetype offset, const QByteArray& value)
{
    return [=](const QTemporaryDir& dir) {
        return writeFile(dir, QStringLiteral("forged-") + book, patched(officeBook(book), marker, offset, value));
    };
}

// The text of A1 in the workbooks laid along a chain.
const QString chainedA1 = QStringLiteral("链上的表");

// A workbook whose sheet holds A1 and then an embedded chart's substream that never ends, whose
// records the reader hides from freexl up to the stream's end. The workbook's chain runs through
// the sectors `chain` lists. The chart's one record runs to the stream's end, the directory's
// `size` (-1: the chain's sectors, full); or, with `landing` ≥ 0, to `landing` bytes into the
// chain's last sector, where the next record's header lies in whatever that sector holds, and
// the stream ends with that record.
QByteArray workbookAlongChain(const QList<quint32>& chain, qsizetype landing = -1, qint64 size = -1)
{
    using namespace legacy;
    const QByteArray records = workbookStream({{chainedA1}}, bof(Part::Chart), false);
    const qint64 reach = landing >= 0 ? (chain.size() - 1) * 512 + landing : size >= 0 ? size : chain.size() * 512;
    const QByteArray chartRecord = record(0x1033, QByteArray(reach - records.size() - 4, '\0'));
    CompoundStream workbook{.stream = records + chartRecord, .chain = chain, .size = reach};
    if (landing < 0)
        return compoundFile({workbook});
    // The landing record's length, as the sector holds it, gives the stream's size.
    const qsizetype header = (qsizetype(chain.last()) + 1) * 512 + landing;
    const QByteArray first = compoundFile({workbook});
    quint16 length;
    std::memcpy(&length, first.constData() + header + 2, sizeof length);
    workbook.size = reach + 4 + length;
    if (workbook.size > chain.size() * 512)
        qFatal("the landing record runs past the chain");
    const QByteArray book = compoundFile({workbook});
    if (book.mid(header, 4) != first.mid(header, 4))
        qFatal("the landing record moved with the stream's size");
    return book;
}

QByteArray randomBytes(quint32 seed, qsizetype size)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

} // namespace

class TestSpreadsheetFuzz : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QByteArray xlsx_;
    QByteArray xls_;
    QByteArray sst_;
    QByteArray active_;
    QByteArray formulas_;
    qint64 slowestMs_ = 0;

    // The outcome of one read: the refusal's text, or aSheet; time and memory within their bounds.
    QString outcomeOf(const QString& path, Sheet* read = nullptr)
    {
        QElapsedTimer clock;
        clock.start();
        const qint64 processorAtStart = processorMs();
        QString outcome = aSheet;
        try {
            Sheet sheet = readSheet(path);
            if (read)
                *read = std::move(sheet);
        } catch (const UserRefusal& refusal) {
            outcome = refusal.message();
        }
        const qint64 ms = processorMs() - processorAtStart;
        if (ms > timeLimitMs || clock.elapsed() > wallLimitMs)
            qFatal("reading %s took %lld ms of processor time, %lld ms in all", qPrintable(path), ms, clock.elapsed());
        slowestMs_ = std::max(slowestMs_, ms);
        if (checkMemory && peakResidentKiB() > memoryLimitKiB)
            qFatal("reading %s took the peak memory to %ld KiB", qPrintable(path), peakResidentKiB());
        return outcome;
    }

    // Only the reader's own outcomes: a sheet or one of its refusals. A changed flag in a zip may
    // mark an entry encrypted.
    static void verifyOutcomes(const QHash<QString, int>& outcomes)
    {
        for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
            QVERIFY2(it.key() == aSheet || it.key() == damaged || it.key() == foreign || isLimitRefusal(it.key())
                         || it.key() == protectedText,
                     qPrintable(it.key()));
    }

    // A format's valid file; the office suite's list-*.xls books by their names.
    QByteArray valid(const QString& format) const
    {
        if (format.endsWith(QLatin1String(".xls")))
            return officeBook(format);
        if (format == QLatin1String("xlsx"))
            return xlsx_;
        if (format == QLatin1String("xls"))
            return xls_;
        if (format == QLatin1String("active"))
            return active_;
        return format == QLatin1String("formulas") ? formulas_ : sst_;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        const QString path = dir_.filePath(QStringLiteral("valid.xlsx"));
        writeWithLibxlsxwriter(path, false, dir_.path());
        xlsx_ = readAll(path);
        xls_ = readAll(QStringLiteral(PLATFORM_TEST_DATA "/sheet.xls"));
        sst_ = readAll(QStringLiteral(PLATFORM_TEST_DATA "/sst.xls"));
        active_ = officeBook(QStringLiteral("active-sheet.xls"));
        formulas_ = officeBook(QStringLiteral("formulas.xls"));
        QCOMPARE(outcomeOf(path), aSheet);
    }

    void cuts_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow(".xlsx") << QStringLiteral("xlsx");
        QTest::newRow(".xls") << QStringLiteral("xls");
        QTest::newRow(".xls, shared strings") << QStringLiteral("sst");
        // Saved by the office suite: a workbook in the compound file's mini stream with its
        // second sheet showing, and one with formulas whose texts go on in CONTINUE records.
        QTest::newRow(".xls, mini stream, second sheet") << QStringLiteral("active");
        QTest::newRow(".xls, formula results") << QStringLiteral("formulas");
        // A list whose sheet holds what people put there: an embedded chart's substream; a
        // picture's, a comment's and a text box's drawing, object and text records.
        for (const char* drawing : {"chart", "picture", "comment", "textbox"})
            QTest::addRow(".xls, a %s on the list's sheet", drawing) << QStringLiteral("list-%1.xls").arg(QLatin1String(drawing));
    }
    // The file cut at every 97th byte.
    void cuts()
    {
        QFETCH(QString, format);
        if (format.endsWith(QLatin1String(".xls")) && !officeBookMade(format))
            QSKIP(officeBookNotMade);
        const QByteArray whole = valid(format);
        QHash<QString, int> outcomes;
        for (qsizetype length = 0; length < whole.size(); length += 97)
            ++outcomes[outcomeOf(writeFile(dir_, QStringLiteral("cut.") + format, whole.left(length)))];
        qInfo() << format << outcomes;
        verifyOutcomes(outcomes);
        QVERIFY(outcomes.value(damaged) > 0);
    }

    void byteChanges_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("copies");
        QTest::newRow(".xlsx") << QStringLiteral("xlsx") << 500;
        QTest::newRow(".xls") << QStringLiteral("xls") << 500;
        QTest::newRow(".xls, shared strings") << QStringLiteral("sst") << 500;
        // Most of these copies are read whole, each by a child of its own: fewer keep the test short.
        QTest::newRow(".xls, mini stream, second sheet") << QStringLiteral("active") << 100;
        QTest::newRow(".xls, formula results") << QStringLiteral("formulas") << 100;
        for (const char* drawing : {"chart", "picture", "comment", "textbox"})
            QTest::addRow(".xls, a %s on the list's sheet", drawing)
                << QStringLiteral("list-%1.xls").arg(QLatin1String(drawing)) << 100;
    }
    // Copies, each with one to eight bytes set to random values at random places.
    void byteChanges()
    {
        QFETCH(QString, format);
        QFETCH(int, copies);
        if (format.endsWith(QLatin1String(".xls")) && !officeBookMade(format))
            QSKIP(officeBookNotMade);
        const QByteArray whole = valid(format);
        QRandomGenerator random(20240229);
        QHash<QString, int> outcomes;
        for (int copy = 0; copy < copies; ++copy) {
            QByteArray changed = whole;
            const int changes = 1 + int(random.bounded(8));
            for (int i = 0; i < changes; ++i)
                changed[random.bounded(int(changed.size()))] = char(random.bounded(256));
            ++outcomes[outcomeOf(writeFile(dir_, QStringLiteral("changed.") + format, changed))];
        }
        qInfo() << format << outcomes;
        verifyOutcomes(outcomes);
    }

    void hostileFiles_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QString>("outcome");
        // For a sheet: its used range and its first cell.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("a1");

        QTest::newRow("300 MiB zip bomb") << Maker([](const QTemporaryDir& dir) {
            Parts parts = plainParts({});
            parts.removeIf([](const auto& part) { return part.first == QLatin1String("xl/worksheets/sheet1.xml"); });
            const RepeatedPart bomb{QStringLiteral("xl/worksheets/sheet1.xml"),
                                    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>",
                                    QByteArray(64 * 1024, ' '), 300 * 16, "</sheetData></worksheet>"};
            const QString path = zipOf(dir, parts, &bomb);
            if (QFile(path).size() > 400 * 1024)
                qFatal("the bomb is %lld bytes", QFile(path).size());
            return path;
        }) << textTooLong << 0 << 0 << QString();
        // As many shared strings as a sheet may have cells: read, whatever count the file claims.
        QTest::newRow("2 000 000 shared strings, count 4000000000") << Maker([](const QTemporaryDir& dir) {
            QByteArray thousand;
            for (int i = 0; i < 1000; ++i)
                thousand += "<si><t>x</t></si>";
            const RepeatedPart shared{QStringLiteral("xl/sharedStrings.xml"),
                                      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                      "count=\"4000000000\" uniqueCount=\"4000000000\">",
                                      thousand, 2000, "</sst>"};
            return zipOf(dir, plainParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1999999</v></c></row>"), &shared);
        }) << aSheet << 1 << 1 << QStringLiteral("x");
        QTest::newRow("shared-string index out of range") << Maker([](const QTemporaryDir& dir) {
            return zipOf(dir, plainParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>", "<si><t>x</t></si>"));
        }) << damaged << 0 << 0 << QString();
        QTest::newRow("DTD with nested entities") << Maker([](const QTemporaryDir& dir) {
            QByteArray dtd = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY e0 \"lol\">";
            for (int i = 1; i <= 9; ++i)
                dtd += "<!ENTITY e" + QByteArray::number(i) + " \"" + QByteArray("&e" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
            dtd += "]><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                   "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&e9;</t></is></c></row></sheetData></worksheet>";
            return zipOf(dir, replaced(plainParts({}), QStringLiteral("xl/worksheets/sheet1.xml"), dtd));
        }) << damaged << 0 << 0 << QString();
        QTest::newRow("r=\"99999999999\"") << Maker([](const QTemporaryDir& dir) {
            return zipOf(dir, plainParts("<row r=\"99999999999\"><c><v>1</v></c></row>"));
        }) << tooManyRows << 0 << 0 << QString();
        QTest::newRow("lone cell at XFD1048576") << Maker([](const QTemporaryDir& dir) {
            return zipOf(dir, plainParts("<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>far</t></is></c></row>"));
        }) << aSheet << 1048576 << 16384 << QString();
        QTest::newRow("zip without a workbook") << Maker([](const QTemporaryDir& dir) {
            return zipOf(dir, {{QStringLiteral("docProps/app.xml"), "<Properties/>"}});
        }) << foreign << 0 << 0 << QString();
        // A grid beyond the cells the sheet's records hold is read as the cells; one beyond a
        // legacy sheet's 65 536 × 256 is none a legacy sheet has.
        QTest::newRow(".xls with its DIMENSION forged to 65536×256") << Maker([](const QTemporaryDir& dir) {
            return writeFile(dir, QStringLiteral("forged.xls"),
                             forgedDimension(readAll(QStringLiteral(PLATFORM_TEST_DATA "/sheet.xls"))));
        }) << aSheet << 2 << 3 << leadingBlanks;
        QTest::newRow(".xls with its DIMENSION forged to 65537 rows") << Maker([](const QTemporaryDir& dir) {
            return writeFile(dir, QStringLiteral("forged.xls"),
                             forgedDimension(readAll(QStringLiteral(PLATFORM_TEST_DATA "/sheet.xls")), 65537, 3));
        }) << damaged << 0 << 0 << QString();
        // A formatted row without cells below the list: its own record holds the grid's last row.
        QTest::newRow(".xls with its DIMENSION to a formatted empty row") << Maker([](const QTemporaryDir& dir) {
            QByteArray row(16, '\0');
            row[0] = 2;                       // the third row
            row[6] = char(0x18), row[7] = 1;  // its height
            row[12] = char(0xC0);             // formatted (its format after the flags)
            return writeFile(dir, QStringLiteral("formatted-row.xls"),
                             legacy::compoundFile({{.stream = legacy::workbookStream({{chainedA1}, {}, {}}, legacy::record(0x0208, row))}}));
        }) << aSheet << 1 << 1 << chainedA1;
        QTest::newRow(".xls with a text's length past its record") << Maker([](const QTemporaryDir& dir) {
            return writeFile(dir, QStringLiteral("long-text.xls"),
                             forgedLength(readAll(QStringLiteral(PLATFORM_TEST_DATA "/sheet.xls")), false));
        }) << damaged << 0 << 0 << QString();
        QTest::newRow(".xls with a shared string's length past its records") << Maker([](const QTemporaryDir& dir) {
            return writeFile(dir, QStringLiteral("long-shared.xls"),
                             forgedLength(readAll(QStringLiteral(PLATFORM_TEST_DATA "/sst.xls")), false));
        }) << damaged << 0 << 0 << QString();
        QTest::newRow(".xls with a directory name past its entry") << Maker([](const QTemporaryDir& dir) {
            return writeFile(dir, QStringLiteral("long-name.xls"),
                             forgedLength(readAll(QStringLiteral(PLATFORM_TEST_DATA "/sheet.xls")), true));
        }) << damaged << 0 << 0 << QString();
        // The formula results' records and the window's, each with a forged field.
        using namespace officerecords;
        const QString formulas = QStringLiteral("formulas.xls");
        QTest::newRow(".xls with a formula's text past its records")
            << forged(formulas, textResult(), 4, QByteArray("\x04\x70", 2)) << damaged << 0 << 0 << QString();
        QTest::newRow(".xls with a formula's text of 65 535 characters")
            << forged(formulas, longTextResult(), 4, QByteArray("\xFF\xFF", 2))
            << QStringLiteral("第13行第3列的内容太长（一个单元格最多 32767 个字符）。") << 0 << 0 << QString();
        // The formula's result says a truth value: its text comes without it.
        QTest::newRow(".xls with a formula's text without its formula")
            << forged(formulas, textFormula(), 4 + 6, QByteArray("\x01", 1)) << damaged << 0 << 0 << QString();
        QTest::newRow(".xls with a formula whose text never comes")
            << forged(formulas, textResult(), 0, QByteArray("\xFF\x0F", 2)) << damaged << 0 << 0 << QString();
        QTest::newRow(".xls with its window naming sheet 65 535")
            << forged(QStringLiteral("active-sheet.xls"), window(), 4 + 10, QByteArray("\xFF\xFF", 2)) << aSheet << 1 << 1
            << QStringLiteral("本表由销售部整理，客户名单在下一页。");
        QTest::newRow("UTF-8 BOM before GB18030 bytes") << Maker([](const QTemporaryDir& dir) {
            QStringEncoder gb18030("GB18030");
            const QByteArray text = gb18030.encode(QStringLiteral("客户全称\t电话\r\n广州测试\t020-1234\r\n"));
            return writeFile(dir, QStringLiteral("bom.txt"), "\xEF\xBB\xBF" + text);
        }) << aSheet << 2 << 2 << QString();
        QTest::newRow("random bytes") << Maker([](const QTemporaryDir& dir) {
            return writeFile(dir, QStringLiteral("random.bin"), randomBytes(7, 64 * 1024));
        }) << foreign << 0 << 0 << QString();
        QTest::newRow("random bytes behind the compound file's signature") << Maker([](const QTemporaryDir& dir) {
            return writeFile(dir, QStringLiteral("random.xls"),
                             QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + randomBytes(8, 64 * 1024));
        }) << anyOutcome << 0 << 0 << QString();
        QTest::newRow("random bytes behind a zip's signature") << Maker([](const QTemporaryDir& dir) {
            return writeFile(dir, QStringLiteral("random.xlsx"), QByteArray("PK\x03\x04") + randomBytes(9, 64 * 1024));
        }) << damaged << 0 << 0 << QString();
        QTest::newRow("empty file") << Maker([](const QTemporaryDir& dir) {
            return writeFile(dir, QStringLiteral("empty.xlsx"), {});
        }) << aSheet << 0 << 0 << QString();
    }
    // Workbooks made to spend memory and time through what the reader keeps: each is refused
    // before it does, in a moment and within a few megabytes.
    void bombs_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<qint64>("maxSharedChars"); // 0: the program's own limit

        const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
        QTest::newRow("elements nested 10 000 000 deep") << Maker([main](const QTemporaryDir& dir) {
            Parts parts = plainParts({});
            parts.removeIf([](const auto& part) { return part.first == QLatin1String("xl/worksheets/sheet1.xml"); });
            const RepeatedPart nested{QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet " + main + "><sheetData>",
                                      QByteArray("<a>").repeated(1000), 10000, {}};
            return zipOf(dir, parts, &nested);
        }) << damaged << qint64(0);
        QTest::newRow("10 000 000 empty shared strings") << Maker([main](const QTemporaryDir& dir) {
            const RepeatedPart shared{QStringLiteral("xl/sharedStrings.xml"), "<sst " + main + ">",
                                      QByteArray("<si/>").repeated(1000), 10000, "</sst>"};
            return zipOf(dir, plainParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"), &shared);
        }) << QStringLiteral("文件超出导入的上限（共享字符串最多 2000000 个）。") << qint64(0);
        QTest::newRow("shared strings over their characters") << Maker([main](const QTemporaryDir& dir) {
            const RepeatedPart shared{QStringLiteral("xl/sharedStrings.xml"), "<sst " + main + ">",
                                      "<si><t>" + QByteArray(1000, 'x') + "</t></si>", 100000, "</sst>"};
            return zipOf(dir, plainParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"), &shared);
        }) << QStringLiteral("文件超出导入的上限（共享字符串共最多 1048576 个字符）。") << qint64(1 << 20);
        QTest::newRow("10 000 000 cell formats") << Maker([main](const QTemporaryDir& dir) {
            const RepeatedPart styles{QStringLiteral("xl/styles.xml"), "<styleSheet " + main + "><cellXfs>",
                                      QByteArray("<xf numFmtId=\"14\"/>").repeated(1000), 10000, "</cellXfs></styleSheet>"};
            return zipOf(dir, plainParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"), &styles);
        }) << QStringLiteral("文件超出导入的上限（单元格格式最多 64000 个）。") << qint64(0);
        QTest::newRow("100 000 number formats") << Maker([](const QTemporaryDir& dir) {
            QByteArray formats = "<numFmts>";
            for (int id = 164; id < 164 + 100000; ++id)
                formats += "<numFmt numFmtId=\"" + QByteArray::number(id) + "\" formatCode=\"0.0\"/>";
            return zipOf(dir, plainParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", {}, formats + "</numFmts>"));
        }) << QStringLiteral("文件超出导入的上限（数字格式最多 64000 个）。") << qint64(0);
    }
    void bombs()
    {
        QFETCH(Maker, make);
        QFETCH(QString, refusal);
        QFETCH(qint64, maxSharedChars);
        const QString path = make(dir_);
        ReadLimits limits;
        if (maxSharedChars > 0)
            limits.maxSharedChars = maxSharedChars;
        const PeakMemory peak;
        QVERIFY(peak.isReset());
        const qint64 processorAtStart = processorMs();
        QString got = aSheet;
        try {
            readSheetRows(path, [](const SheetRow&) { return true; }, limits);
        } catch (const UserRefusal& e) {
            got = e.message();
        }
        const qint64 ms = processorMs() - processorAtStart;
        const long addedKiB = peak.addedKiB();
        QCOMPARE(got, refusal);
        qInfo("refused in %lld ms of processor time, %ld KiB added at the peak", ms, addedKiB);
        QVERIFY2(ms < (checkMemory ? 3000 : timeLimitMs), qPrintable(QString::number(ms)));
        if (checkMemory)
            QVERIFY2(addedKiB < 32 * 1024, qPrintable(QString::number(addedKiB)));
    }

    // Workbooks whose reading would spend memory on what the file only declares (a grid freexl
    // allocates whole) or on one row (a long text in every cell): each is read as its cells hold
    // it or refused, naming the bound, and the reader's memory and its program's stay within a few
    // megabytes.
    void heldInBounds_data()
    {
        QTest::addColumn<Maker>("make");
        QTest::addColumn<QString>("refusal");

        const Rows cells = commonRows(); // 2 rows × 3 columns
        // freexl is given the grid of the cells, not the one declared.
        QTest::newRow(".xls: DIMENSIONS 65 536 × 256 over 2 × 3 cells") << Maker([cells](const QTemporaryDir& dir) {
            return writeFile(dir, QStringLiteral("grid.xls"),
                             forgedDimension(legacy::compoundFile({{.stream = legacy::workbookStream(cells)}})));
        }) << aSheet;
        QTest::newRow(".xls: DIMENSIONS 3 × 4 over 2 × 3 cells") << Maker([cells](const QTemporaryDir& dir) {
            return writeFile(dir, QStringLiteral("grid.xls"),
                             forgedDimension(legacy::compoundFile({{.stream = legacy::workbookStream(cells)}}), 3, 4));
        }) << aSheet;
        QTest::newRow(".xls: DIMENSIONS of 4 294 967 295 rows") << Maker([cells](const QTemporaryDir& dir) {
            return writeFile(dir, QStringLiteral("grid.xls"),
                             forgedDimension(legacy::compoundFile({{.stream = legacy::workbookStream(cells)}}), 0xFFFFFFFF, 3));
        }) << tooManyRows;
        // A legacy sheet has 256 columns: a cell and a grid past them are no .xls sheet's.
        QTest::newRow(".xls: a cell and DIMENSIONS at column 300") << Maker([](const QTemporaryDir& dir) {
            Rows wide{QStringList(300)};
            wide.first().last() = QStringLiteral("第300列");
            return writeFile(dir, QStringLiteral("wide.xls"), legacy::compoundFile({{.stream = legacy::workbookStream(wide)}}));
        }) << damaged;
        // Three sheets of the whole grid, each holding its last cell: freexl would allocate
        // about 256 MB for each.
        QTest::newRow(".xls: three sheets of 65 536 × 256, each with its last cell") << Maker([](const QTemporaryDir& dir) {
            Rows full(65536);
            full.last() = QStringList(256);
            full.last().last() = QStringLiteral("最后一格");
            return writeFile(dir, QStringLiteral("sheets.xls"),
                             legacy::compoundFile({{.stream = legacy::workbookStreamOfSheets({full, full, full})}}));
        }) << QStringLiteral("文件超出导入的上限（.xls 文件的工作表共最多 33554432 个单元格）。");
        const QString rowTooLong = QStringLiteral("第1行的内容太长（一行最多 4194304 个字符）。");
        // The grid's 256 columns of a legacy sheet, each with a string that fills an SST record and
        // one CONTINUE: 4 198 400 characters.
        QTest::newRow(".xls: a 16 400-character shared string in 256 cells of a row") << Maker([](const QTemporaryDir& dir) {
            return writeFile(dir, QStringLiteral("row.xls"), sharedStringRow(16400, 256));
        }) << rowTooLong;
        QTest::newRow(".xlsx: a 32 767-character shared string in 16 384 cells of a row") << Maker([](const QTemporaryDir& dir) {
            return zipOf(dir, plainParts("<row r=\"1\">" + QByteArray("<c t=\"s\"><v>0</v></c>").repeated(16384) + "</row>",
                                         "<si><t>" + QByteArray(32767, 'x') + "</t></si>"));
        }) << rowTooLong;
        QTest::newRow("text: 129 fields of 32 767 characters on a line") << Maker([](const QTemporaryDir& dir) {
            QByteArray line = QByteArray(32767, 'x');
            return writeFile(dir, QStringLiteral("row.csv"), (line + ',').repeated(128) + line + "\r\n");
        }) << rowTooLong;
    }
    void heldInBounds()
    {
        QFETCH(Maker, make);
        QFETCH(QString, refusal);
        ChildProcess child(QStringLiteral("read-for-peak"), {make(dir_)});
        QVERIFY(child.finished());
        QVERIFY2(child.succeeded(), qPrintable(child.errors()));
        const QStringList said = child.output().split(QLatin1Char('\n'));
        QCOMPARE(said.size(), 4);
        const long addedKiB = said.at(1).toLong();
        const long peakKiB = said.at(2).toLong();
        const long programKiB = said.at(3).toLong();
        qInfo("the reader's memory rose %ld KiB, to %ld KiB; its program's peak: %ld KiB", addedKiB, peakKiB, programKiB);
        QCOMPARE(said.at(0), refusal);
        if (!checkMemory)
            return;
        QVERIFY2(addedKiB >= 0 && addedKiB < 32 * 1024, qPrintable(said.at(1)));
        QVERIFY2(programKiB < peakKiB + 32 * 1024, qPrintable(said.at(3)));
    }

    void firstRowHeldInBounds_data()
    {
        QTest::addColumn<QByteArray>("cells");
        QTest::addColumn<QByteArray>("shared");
        QTest::newRow("a 32 767-character shared string in 16 384 cells")
            << QByteArray("<c t=\"s\"><v>0</v></c>").repeated(16384) << "<si><t>" + QByteArray(32767, 'x') + "</t></si>";
        QTest::newRow("129 inline strings of 32 767 characters")
            << ("<c t=\"inlineStr\"><is><t>" + QByteArray(32767, 'x') + "</t></is></c>").repeated(129) << QByteArray();
    }
    // The first row alone, as the column chooser reads it, within the same bound as every row.
    void firstRowHeldInBounds()
    {
        QFETCH(QByteArray, cells);
        QFETCH(QByteArray, shared);
        const QString path = zipOf(dir_, plainParts("<row r=\"1\">" + cells + "</row>", shared));
        const PeakMemory peak;
        QString got = aSheet;
        try {
            readFirstRow(path);
        } catch (const UserRefusal& e) {
            got = e.message();
        }
        QCOMPARE(got, QStringLiteral("第1行的内容太长（一行最多 4194304 个字符）。"));
        if (checkMemory && peak.isReset())
            QVERIFY2(peak.addedKiB() < 32 * 1024, qPrintable(QString::number(peak.addedKiB())));
    }

    void sectorChains_data()
    {
        using namespace legacy;
        QTest::addColumn<QByteArray>("book");
        QTest::addColumn<QList<quint32>>("workbookSectors"); // where the reader may hide records; empty: refused
        const QList<quint32> inOrder{2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("chain in order") << workbookAlongChain(inOrder) << inOrder;
        // Nine sectors: larger than the mini stream's cut-off. The chart's records, hidden by
        // their types, would be written into the sectors these chains borrow.
        QTest::newRow("chain through the directory, a hidden header on the workbook's name length")
            << workbookAlongChain({2, 3, 4, 5, 6, 7, 8, 9, directorySector}, 128 + 64) << QList<quint32>();
        QTest::newRow("chain through the FAT, a hidden header on the FAT's entry of its first sector")
            << workbookAlongChain({2, 3, 4, 5, 6, 7, 8, 9, fatSector}, 4 * 2) << QList<quint32>();
        QTest::newRow("chain through one sector twice")
            << workbookAlongChain({2, 3, 4, 5, 6, 7, 8, 9, 3}) << QList<quint32>();
        // freexl reads a chain to its end: past the directory's size lies what no check read.
        QTest::newRow("chain going on past its stream") << workbookAlongChain(inOrder, -1, 8 * 512) << QList<quint32>();
        // freexl takes the first entry named "Workbook", whatever its type: here a storage, whose
        // chain holds a text longer than its record, before the workbook stream. A record freexl
        // passes over makes each larger than the mini stream's cut-off.
        const QByteArray longText = QByteArray("\0\0\0\0\0\0\x04\x70\x01", 9) + "ab";
        const QByteArray passedOver = record(0x0F0F, QByteArray(4096, '\0'));
        QTest::newRow("an entry named Workbook, not a stream, before the workbook")
            << compoundFile({{.stream = workbookStream({}, record(0x0204, longText) + passedOver), .type = 1},
                             {.stream = workbookStream({{chainedA1}}, passedOver)}})
            << QList<quint32>();
    }
    // A workbook's chain through a sector of another chain, or through one twice: the reader's
    // own check of the compound file refuses it as damaged, before freexl gets a byte of it. A
    // sound chain is read, and the records hidden from freexl are written in its sectors alone.
    void sectorChains()
    {
        QFETCH(QByteArray, book);
        QFETCH(QList<quint32>, workbookSectors);
        QString checked = aSheet;
        QByteArray forFreexl;
        try {
            forFreexl = sheetparts::checkXlsForFreexl(book, {}).bytes;
        } catch (const UserRefusal& refusal) {
            checked = refusal.message();
        }
        const QString path = writeFile(dir_, QStringLiteral("chained.xls"), book);
        Sheet sheet;
        const QString read = outcomeOf(path, &sheet);
        if (workbookSectors.isEmpty()) {
            QCOMPARE(checked, damaged);
            QCOMPARE(read, damaged);
            return;
        }
        QCOMPARE(checked, aSheet);
        QCOMPARE(forFreexl.size(), book.size());
        qsizetype changed = 0;
        for (qsizetype at = 0; at < book.size(); ++at) {
            if (forFreexl.at(at) == book.at(at))
                continue;
            ++changed;
            QVERIFY2(workbookSectors.contains(quint32(at / 512 - 1)), qPrintable(QString::number(at)));
        }
        QCOMPARE(changed, 4); // the types of the chart's BOF and of its record
        QCOMPARE(read, aSheet);
        QCOMPARE(sheet.rowCount(), 1);
        QCOMPARE(sheet.cell(1, 1), chainedA1);
    }

    void init() { slowestMs_ = 0; }
    void cleanup() { qInfo("slowest read: %lld ms of processor time, peak memory %ld KiB", slowestMs_, peakResidentKiB()); }

    void hostileFiles()
    {
        QFETCH(Maker, make);
        QFETCH(QString, outcome);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QString, a1);
        Sheet sheet;
        const QString got = outcomeOf(make(dir_), &sheet);
        if (outcome == anyOutcome)
            QVERIFY2(got == aSheet || got == damaged || got == foreign, qPrintable(got));
        else
            QCOMPARE(got, outcome);
        QCOMPARE(sheet.rowCount(), rows);
        QCOMPARE(sheet.columnCount(), columns);
        if (!a1.isNull())
            QCOMPARE(sheet.cell(1, 1), a1);
        QVERIFY(sheet.cellCount() <= 6);
    }
};

ORB_GUILESS_TEST(TestSpreadsheetFuzz)
} // namespace tst_spreadsheet_fuzz
#include "tst_spreadsheet_fuzz.moc"
