/*
 * Turns a dataset into a one-sheet workbook: captions first, then the records in order, each cell
 * passed as text to an XlsxRowWriter that lives only as long as the call.
 */
#include "platform/excel/XlsxListWriter.h"

#include "platform/TrimmedText.h"
#include "platform/excel/XlsxRowWriter.h"
#include "platform/db/Dataset.h"
#include "platform/report/ReportExpression.h"

namespace orb {

QString XlsxListWriter::withSuffix(const QString& path)
{
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return path;
    return path + QLatin1String(".xlsx");
}

void XlsxListWriter::write(const QString& path, const QList<ListColumn>& columns,
                           const Dataset& rows, const std::function<void(int)>& rowsWritten,
                           const Closing& closing)
{
    XlsxRowWriter book(path, sheetName);
    for (int c = 0; c < columns.size(); ++c)
        book.text(0, c, columns[c].caption);
    for (int row = 0; row < rows.count(); ++row) {
        for (int c = 0; c < columns.size(); ++c) {
            const ListColumn& column = columns[c];
            // A column without a field shows the running number: record 0 gives "1" and lands on
            // sheet row 1, below the captions.
            const QString text = column.field.isEmpty()
                ? QString::number(row + 1)
                : trimmedText(ReportExpression::toText(rows.fieldValue(row, column.field)));
            book.text(row + 1, c, text);
        }
        if (rowsWritten)
            rowsWritten(row + 1);
    }
    // The lambda holds `book` by reference, so `closing` must not return before it has run.
    if (closing)
        closing([&book] { book.finish(); });
    else
        book.finish();
}

} // namespace orb
