#pragma once

#include "platform/UserRefusal.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace orb {

// How much a read sheet may hold: the spreadsheet's own grid, and what fits in memory. Each bound
// is checked before the memory it guards is spent. A read in a stream holds one row at a time, so
// neither the number of its cells nor the size of a text table or an .xlsx workbook bounds it.
struct ReadLimits {
    // A legacy .xls workbook, which is read whole.
    qint64 maxXlsBytes = 100LL * 1024 * 1024;
    // The cells of the grids a legacy workbook's sheets declare, all together: freexl allocates
    // every sheet's grid whole, 16 bytes a cell, before it gives one. Two sheets of the format's
    // whole grid (65 536 × 256).
    qint64 maxXlsGridCells = 2LL * 65536 * 256;
    int maxRows = 1048576;
    int maxColumns = 16384;
    // The cells of a sheet held whole (readSheet).
    qint64 maxCells = 2000000;
    int maxCellChars = 32767;
    // A row's characters, all its cells together: a row is held whole while it is read. A
    // workbook's shared string in every cell of a row would make one of a gigabyte. An import
    // takes at most 255 characters from a cell, and a row of the grid's 16 384 columns full of
    // those holds 4 177 920; this bound is the power of two above.
    qint64 maxRowChars = 4LL * 1024 * 1024;
    // Each XML part of a workbook, as unpacked: the parts are parsed in a stream, and this bounds
    // the work a small packed file can ask for.
    qint64 maxPartBytes = 256LL * 1024 * 1024;
    // How deep a workbook's elements may nest: a worksheet needs about six levels.
    int maxDepth = 64;
    // A workbook's shared strings, all held while its rows are read: their number, and their
    // characters in all.
    qint64 maxSharedStrings = 2000000;
    qint64 maxSharedChars = 64LL * 1024 * 1024;
    // A workbook's cell formats and its number formats, each.
    int maxStyles = 64000;
};

// "文件不存在或无法打开：path": the refusal of a file that cannot be opened for reading.
QString fileNotOpenedMessage(const QString& path);
// The text of the refusal of a cell longer than a cell may be.
QString cellTooLongMessage(const ReadLimits& limits, qint64 row, qint64 column);

// One row of a sheet as it is read: its number (from 1) and its non-empty cells.
class SheetRow {
public:
    int number() const { return number_; }
    // Column from 1; "" for an empty cell.
    QString cell(int column) const;
    // The last column holding a non-empty cell (0 for none).
    int columnCount() const { return cells_.isEmpty() ? 0 : cells_.last().first; }
    qsizetype cellCount() const { return cells_.size(); }
    // The characters of its cells, all together.
    qint64 characters() const { return characters_; }
    // The non-empty cells as (column, text), in column order.
    const QList<std::pair<int, QString>>& cells() const { return cells_; }

    // Starts the row over with no cells.
    void reset(int number);
    // Sets a cell; empty texts are not stored.
    void set(int column, const QString& text);

private:
    int number_ = 0;
    QList<std::pair<int, QString>> cells_; // in column order
    qint64 characters_ = 0;
};

// The cells of one worksheet as texts, stored sparsely: only non-empty cells take memory.
class Sheet {
public:
    // The last row holding a non-empty cell (0 for an empty sheet).
    int rowCount() const { return rows_; }
    int columnCount() const { return columns_; }
    // Row and column count from 1; "" outside the used range.
    QString cell(int row, int column) const;

    // Empty texts are not stored.
    void set(int row, int column, const QString& text);
    qint64 cellCount() const { return cells_.size(); }

private:
    QHash<quint64, QString> cells_;
    int rows_ = 0;
    int columns_ = 0;
};

// How far a read is: `done` of `total`, both counted in the file's bytes.
using ReadProgress = std::function<void(qint64 done, qint64 total)>;
// Hears each row holding a non-empty cell, in ascending order, as soon as it is read; returns
// false to stop the read there. The row is valid during the call only.
using SheetRowHandler = std::function<bool(const SheetRow& row)>;

// The worksheet of an .xlsx or .xls workbook that was showing when it was saved, or a delimited
// text table, read in a stream: only the row being read is held, besides what a workbook shares
// between its rows (its strings and formats) and an .xls sheet's formula results. The format is told by the file's first bytes,
// never by its name. A file that cannot be read as a table, or is larger than the limits, throws
// UserRefusal; rows handed over before it stay handed over, so a caller that writes them as they
// come undoes them.
void readSheetRows(const QString& path, const SheetRowHandler& row, const ReadLimits& limits = {},
                   const ReadProgress& progress = {});
// The whole sheet, read as above; it holds at most limits.maxCells cells.
Sheet readSheet(const QString& path, const ReadLimits& limits = {}, const ReadProgress& progress = {});
// The sheet's first row (empty when it has none), read without the rest of the sheet.
SheetRow readFirstRow(const QString& path, const ReadLimits& limits = {});

} // namespace orb
