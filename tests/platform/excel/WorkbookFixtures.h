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

// A plain workbook: one sheet, shared strings and styles, every target relative.
Parts plainParts(const QByteArray& rows, const QByteArray& shared = {}, const QByteArray& styles = {});
Parts replaced(Parts parts, const QString& name, const QByteArray& bytes);

} // namespace orb::sheetfixtures
