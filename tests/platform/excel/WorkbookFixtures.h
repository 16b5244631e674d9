#pragma once

// Workbooks the spreadsheet reader's tests write: by libxlsxwriter, and part by part with minizip.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <tuple>
#include <utility>

namespace orb::sheetfixtures {

using Rows = QList<QStringList>;
using Parts = QList<std::pair<QString, QByteArray>>;

// The cells every format must give: blanks kept, a character outside the BMP, a long number.
extern const QString leadingBlanks;
extern const QString fourByte;
Rows commonRows();

// The reader's refusals.
extern const QString foreign;
extern const QString damaged;
extern const QString protectedText;
extern const QString tooManyRows;    // the grid's 1 048 576 rows
extern const QString tooManyColumns; // the grid's 16 384 columns
extern const QString textTooLong; // a text longer than a cell, where no cell is known
// Any refusal that names a limit of the reader's.
bool isLimitRefusal(const QString& message);

// The memory the process holds at its peak, from a start: the peak is set back to what the process
// holds at the start, and addedKiB() tells how far above that it has risen since.
class PeakMemory {
public:
    PeakMemory();
    bool isReset() const { return reset_; }
    long addedKiB() const;
    // The peak itself.
    long peakKiB() const;

private:
    bool reset_ = false;
    long startKiB_ = 0;
};

// A workbook written by libxlsxwriter with the common cells; constant memory writes inline strings.
void writeWithLibxlsxwriter(const QString& path, bool constantMemory, const QString& tmpdir);

// A part written in pieces, so that a large one never needs its whole size in memory.
struct RepeatedPart {
    QString name;
    QByteArray head;
    QByteArray chunk; // written `repeats` times between head and tail
    qint64 repeats = 0;
    QByteArray tail;
};

// A zip written with minizip from parts, and a repeated part last; a password encrypts every
// entry but the repeated one.
void writeZip(const QString& path, const Parts& parts, const char* password = nullptr,
              const RepeatedPart* repeated = nullptr);

extern const QByteArray relationships;
QByteArray relsXml(const QList<std::tuple<QByteArray, QByteArray, QByteArray>>& relations,
                   const QByteArray& base = relationships);
QByteArray sheetXml(const QByteArray& rows);
QByteArray workbookXml(const QByteArray& inside, int sheets = 1);

// A workbook the office suite saved (make-office-books.sh), read from the test data.
QByteArray officeBook(const QString& name);
// Whether the script has made it: a test that reads it skips without it, saying so.
bool officeBookMade(const QString& name);
extern const char* const officeBookNotMade;
// Records of a saved workbook and their fields, found by bytes unique in the file.
namespace officerecords {
// active-sheet.xls: the window record, whose sheet index is 10 bytes into its data; the sheets'
// records, each found by its name's length and flags, whose type byte comes just before.
QByteArray window();
QByteArray listSheet();  // 客户名单, the second sheet
QByteArray notesSheet(); // 说明, the first
// formulas.xls: row 2's formula (text result), its STRING record ("广州测试"), and the STRING
// record of row 13's text of 12 000 characters, whose count is 4 bytes in.
QByteArray textFormula();
QByteArray textResult();
QByteArray longTextResult();
// formulas.xls: row 9's typed truth value (TRUE), whose value and error flag are 6 and 7 bytes
// into its data.
QByteArray typedTrue();
// list-chart.xls, inside the chart's substream: its axis's category range (8 bytes of data) and
// its series (12 bytes).
QByteArray chartCategoryRange();
QByteArray chartSeries();
} // namespace officerecords
// `book` with the bytes at `offset` from the one place `marker` stands set to `value`.
QByteArray patched(QByteArray book, const QByteArray& marker, qsizetype offset, const QByteArray& value);

// Legacy workbooks written record by record: BIFF8 records in a compound file of 512-byte sectors.
namespace legacy {
// A record: its type, its length, its data.
QByteArray record(quint16 type, const QByteArray& data = {});
// The BOF record of a part: the workbook's globals, a worksheet, an embedded chart.
enum class Part : quint16 { Globals = 0x0005, Worksheet = 0x0010, Chart = 0x0020 };
QByteArray bof(Part part);
// A workbook stream of one worksheet whose rows from A1 hold `rows`' texts (as LABEL records,
// UTF-16); its DIMENSIONS record declares the rows and the longest row's columns. The globals end
// with `globalsTail` (an SST record, say). The worksheet's part ends with `sheetTail`, then its EOF
// unless `sheetEnds` is false.
QByteArray workbookStream(const Rows& rows, const QByteArray& sheetTail = {}, bool sheetEnds = true,
                          const QByteArray& globalsTail = {});
// A workbook stream of a worksheet for each of `sheets`, written as above.
QByteArray workbookStreamOfSheets(const QList<Rows>& sheets);

// A stream of a compound file, and the sectors its chain runs through, in order: empty, the next
// sectors free; else these, whatever they hold. A sector the chain names that is the FAT's, the
// directory's or one of its own met before keeps its bytes: the stream reads them there, and
// `stream` gives the bytes of the other sectors only. `size` is the directory's (-1: the
// stream's own).
struct CompoundStream {
    QString name = QStringLiteral("Workbook");
    QByteArray stream;
    QList<quint32> chain = {};
    qint64 size = -1;
    quint8 type = 2; // 1 a storage, 2 a stream
};
// Sectors of a small compound file (its FAT fits one sector): the FAT's and the directory's.
constexpr quint32 fatSector = 0;
constexpr quint32 directorySector = 1;
// A compound file holding the streams, in its directory after the root entry (three at most,
// the directory's first sector). Its FAT sectors come first, then the DIFAT's, the directory,
// the streams' sectors; no mini stream.
QByteArray compoundFile(const QList<CompoundStream>& streams);
} // namespace legacy

// A plain workbook: one sheet, shared strings and styles, every target relative.
Parts plainParts(const QByteArray& rows, const QByteArray& shared = {}, const QByteArray& styles = {});
Parts replaced(Parts parts, const QString& name, const QByteArray& bytes);

} // namespace orb::sheetfixtures
