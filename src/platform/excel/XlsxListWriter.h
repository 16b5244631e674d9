#pragma once

#include "platform/report/ListReport.h"

#include <QList>
#include <QString>

#include <functional>

namespace orb {

class Dataset;

// A list as an .xlsx workbook: one worksheet "sheet1", row 1 the captions, then one row per
// record of the dataset in its current order (a sort by a title click applies): the running
// number and each value, every cell written as trimmed text (dates yyyy-MM-dd), no formats or
// widths. The dataset's current row does not move.
class XlsxListWriter {
public:
    static constexpr const char* sheetName = "sheet1";

    // Writes the workbook to a temporary file beside `path` and puts it in place only when
    // complete, so a failure never leaves a half file (nor the temporary one). Throws
    // UserRefusal with the library's error when the file cannot be written. `rowsWritten` hears
    // the number of rows written after each row.
    static void write(const QString& path, const QList<ListColumn>& columns, const Dataset& rows,
                      const std::function<void(int)>& rowsWritten = {});

    // The chosen file name with ".xlsx" added when it does not end so already.
    static QString withSuffix(const QString& path);
};

} // namespace orb
