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

    // Runs the workbook's closing, `close`, and returns once it has ended (throwing what it
    // throws). The closing compresses the whole sheet into the file, most of a long list's time;
    // it touches neither the dataset nor a window, so it may run on a thread of its own.
    using Closing = std::function<void(const std::function<void()>& close)>;

    // Writes the workbook to a temporary file beside `path` and puts it in place only when
    // complete, so a failure never leaves a half file (nor the temporary one). Throws
    // UserRefusal with the library's error when the file cannot be written. `rowsWritten` hears
    // the number of rows written after each row; `closing`, when given, runs the closing.
    static void write(const QString& path, const QList<ListColumn>& columns, const Dataset& rows,
                      const std::function<void(int)>& rowsWritten = {},
                      const Closing& closing = {});

    // The chosen file name with ".xlsx" added when it does not end so already.
    static QString withSuffix(const QString& path);
};

} // namespace orb
