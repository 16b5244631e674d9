#pragma once

#include "platform/UserRefusal.h"

#include <QHash>
#include <QString>

#include <functional>

namespace orb {

// How much a read sheet may hold: the spreadsheet's own grid, and what fits in memory.
struct ReadLimits {
    qint64 maxFileBytes = 100LL * 1024 * 1024;
    int maxRows = 1048576;
    int maxColumns = 16384;
    qint64 maxCells = 2000000;
    int maxCellChars = 32767;
    // Each XML part of a workbook, as unpacked.
    qint64 maxPartBytes = 256LL * 1024 * 1024;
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

// Bytes read so far and the total expected.
using ReadProgress = std::function<void(qint64 done, qint64 total)>;

// The active worksheet of an .xlsx workbook, the first one of an .xls workbook, or a delimited
// text table. The format is told by the file's first bytes, never by its name. A file that
// cannot be read as a table, or is larger than the limits, throws UserRefusal and yields nothing.
Sheet readSheet(const QString& path, const ReadLimits& limits = {}, const ReadProgress& progress = {});

} // namespace orb
