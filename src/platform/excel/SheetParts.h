#pragma once

// What the spreadsheet readers of each format share; not for use outside them.

#include "platform/excel/SpreadsheetReader.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orb::sheetparts {

[[noreturn]] void refuseForeign(); // not a workbook or a text table
[[noreturn]] void refuseDamaged();
[[noreturn]] void refuseProtected();
// The limit that applied, named: each refusal names its own.
[[noreturn]] void refuseRows(const ReadLimits& limits);
[[noreturn]] void refuseColumns(const ReadLimits& limits);
[[noreturn]] void refuseXlsSize(const ReadLimits& limits);
[[noreturn]] void refuseXlsGrid(const ReadLimits& limits);
[[noreturn]] void refusePartSize(const ReadLimits& limits);
[[noreturn]] void refuseCellLength(const ReadLimits& limits, qint64 row, qint64 column);
// A text in the file longer than any cell may be, met where no cell's place is known.
[[noreturn]] void refuseCellLength(const ReadLimits& limits);
[[noreturn]] void refuseRowLength(const ReadLimits& limits, qint64 row);
// The .xls reader's program was ended by the limit on its memory or its processor time.
[[noreturn]] void refuseXlsReaderMemory(qint64 bytes);
[[noreturn]] void refuseXlsReaderTime(int seconds);
// The .xls reader's program was ended by a signal (a crash, or killed): the file may be sound.
[[noreturn]] void refuseXlsReaderEnded();
[[noreturn]] void refuseSharedStringCount(const ReadLimits& limits);
[[noreturn]] void refuseSharedChars(const ReadLimits& limits);
[[noreturn]] void refuseCellFormats(const ReadLimits& limits);
[[noreturn]] void refuseNumberFormats(const ReadLimits& limits);

// Thrown through a format's reader when the row handler stops the read.
struct StopReading {};

// Gathers the cells a format reads into rows and hands each row over when the next one begins,
// holding the limits on the grid, a cell's length and a row's characters.
class RowSink {
public:
    RowSink(const ReadLimits& limits, const SheetRowHandler& handler)
        : limits_(limits), handler_(handler)
    {
    }
    const ReadLimits& limits() const { return limits_; }

    // A cell read from the file; an empty one is skipped. A cell of a row before the one being
    // gathered makes the file damaged: rows come in ascending order.
    void put(qint64 row, qint64 column, const QString& text);
    // The row being gathered is complete (a text table's line ended): it is handed over now,
    // before the next row's cells are read.
    void rowEnded();
    // The file is read: the last row is handed over.
    void finish();

private:
    void handOver();

    const ReadLimits& limits_;
    const SheetRowHandler& handler_;
    SheetRow row_;
};

// A number as the readers give it: at most 15 significant digits, the spreadsheet's precision.
QString numberText(double value);
// A truth value as the readers give it, as the office suite shows it: TRUE or FALSE.
QString truthText(bool value);

// The cells of a legacy workbook's sheet whose texts its records give rather than freexl, each
// with the text it lands as: formula cells, which freexl leaves empty, and typed truth values and
// errors, both of which freexl gives as 1 or 0; in the cells' order once sorted.
class XlsRecordCells {
public:
    // Row and column from 0. An empty text empties the cell, whatever freexl gives there.
    void add(quint32 row, quint16 column, QStringView text);
    // Puts the cells in order: by row, then by column.
    void sort();
    qsizetype size() const { return cells_.size(); }
    quint32 row(qsizetype i) const { return cells_.at(i).row; }
    quint16 column(qsizetype i) const { return cells_.at(i).column; }
    QString text(qsizetype i) const { return texts_.mid(cells_.at(i).at, cells_.at(i).length); }

private:
    // The texts are kept end to end in one string: a sheet may hold a formula in every cell.
    struct Cell {
        qsizetype at;
        quint32 row;
        quint16 column;
        quint16 length; // a formula's text is at most 65 535 characters
    };
    QList<Cell> cells_;
    QString texts_;
};

// What a legacy workbook's own records say beyond what freexl gives.
struct XlsWorkbook {
    // freexl's index of the sheet to read: the one showing when the workbook was saved.
    quint16 sheet = 0;
    XlsRecordCells cells;
    // The cells of the grids the sheets' DIMENSIONS records declare once shrunk to the cells the
    // sheets' records hold, all sheets together: freexl allocates a sheet's grid whole.
    qint64 gridCells = 0;
};

// A legacy workbook's file as freexl is to read it, checked, and what its records say.
struct XlsForFreexl {
    // The file's bytes, with the records freexl cannot read hidden from it: an embedded chart's
    // substream inside a sheet's, whose EOF freexl takes for the sheet's own and then opens no
    // workbook at all. Each such record's type is changed to one freexl passes over. A sheet's
    // DIMENSIONS records that declare more rows or columns than its cells use declare those.
    QByteArray bytes;
    XlsWorkbook workbook;
};
// Checks the file `bytes` (a compound file) before freexl sees it, hides from it the records it
// cannot read and shrinks the grids the sheets declare to their cells; the bytes come back
// changed. The chains of sectors freexl follows are walked, and a sector that two chains run
// through, or one chain twice, makes the file damaged, as does a chain that leaves the file or
// goes on past its stream: the bytes are written in the sectors of the workbook's own chain
// alone, never in a directory entry or the FAT. The lengths freexl takes on trust are checked: a
// directory name or a workbook's string that claims more bytes than its entry or record holds
// makes the file damaged; so does a sheet's DIMENSIONS record that declares a grid beyond the
// format's (65 536 × 256). One that declares more than the last row or column its cell records
// use is shrunk to them; grids beyond the limits (rows, columns, the cells of all sheets once
// shrunk) refuse the file with them. Throws the refusals.
XlsForFreexl checkXlsForFreexl(QByteArray bytes, const ReadLimits& limits);

// What the program that runs freexl may take for one workbook: bytes of address space beyond
// what it has mapped when it starts, and seconds of processor time, each a whole number.
struct XlsReaderLimits {
    qint64 memoryBytes = 0;
    int processorSeconds = 0;
};
// The limits for a workbook of `bytes` whose sheets' grids hold `gridCells` cells.
XlsReaderLimits xlsReaderLimits(qint64 bytes, qint64 gridCells);

void readXlsx(const QString& path, RowSink& rows, const ReadProgress& progress);
// The first row alone: only the strings and formats it uses are kept.
SheetRow readXlsxFirstRow(const QString& path, const ReadLimits& limits);
// The program that runs freexl (XlsReaderProtocol.h): orbwell-xls-reader beside the platform's
// library, in the build tree and in an install alike.
QString xlsReaderProgram();
// `bytes` are the file's (`size` of them): they are checked here, and freexl reads them, not the
// file again, in `program`, under `limits` (by default sized for the workbook). Without the
// program, or without what it needs of the system (a file in memory, /proc), the refusal says so;
// a program ended by a limit refuses the file with the limit.
void readXls(qint64 size, QByteArray bytes, RowSink& rows, const ReadProgress& progress,
             const QString& program = xlsReaderProgram(), std::optional<XlsReaderLimits> limits = std::nullopt);

} // namespace orb::sheetparts
