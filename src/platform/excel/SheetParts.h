#pragma once

// What the spreadsheet readers of each format share; not for use outside them.

#include "platform/excel/SpreadsheetReader.h"

#include <QByteArray>
#include <QString>

namespace orb::sheetparts {

[[noreturn]] void refuseForeign(); // not a workbook or a text table
[[noreturn]] void refuseDamaged();
[[noreturn]] void refuseProtected();
// The limit that applied, named: each refusal names its own.
[[noreturn]] void refuseRows(const ReadLimits& limits);
[[noreturn]] void refuseColumns(const ReadLimits& limits);
[[noreturn]] void refuseXlsSize(const ReadLimits& limits);
[[noreturn]] void refusePartSize(const ReadLimits& limits);
[[noreturn]] void refuseCellLength(const ReadLimits& limits, qint64 row, qint64 column);
// A text in the file longer than any cell may be, met where no cell's place is known.
[[noreturn]] void refuseCellLength(const ReadLimits& limits);
[[noreturn]] void refuseSharedStringCount(const ReadLimits& limits);
[[noreturn]] void refuseSharedChars(const ReadLimits& limits);
[[noreturn]] void refuseCellFormats(const ReadLimits& limits);
[[noreturn]] void refuseNumberFormats(const ReadLimits& limits);

// Thrown through a format's reader when the row handler stops the read.
struct StopReading {};

// Gathers the cells a format reads into rows and hands each row over when the next one begins,
// holding the limits on the grid and a cell's length.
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

// false when a compound file's directory names or a workbook's strings claim more bytes than
// their entry or record holds.
bool xlsLengthsHold(const QByteArray& bytes);

void readXlsx(const QString& path, RowSink& rows, const ReadProgress& progress);
// The first row alone: only the strings and formats it uses are kept.
SheetRow readXlsxFirstRow(const QString& path, const ReadLimits& limits);
// `bytes` are the file's (`size` of them): they are checked here and let go, and freexl reads
// the file at `path` itself.
void readXls(const QString& path, qint64 size, QByteArray bytes, RowSink& rows, const ReadProgress& progress);

} // namespace orb::sheetparts
