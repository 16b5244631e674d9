#include "support/SheetRows.h"

#include "platform/excel/SpreadsheetReader.h"

#include <QTest>

namespace orb::test {

QList<QStringList> readSheetRows(const QString& path)
{
    QList<QStringList> rows;
    try {
        const Sheet sheet = readSheet(path);
        for (int row = 1; row <= sheet.rowCount(); ++row) {
            QStringList cells;
            for (int column = 1; column <= sheet.columnCount(); ++column)
                cells << sheet.cell(row, column);
            while (!cells.isEmpty() && cells.last().isEmpty())
                cells.removeLast();
            rows << cells;
        }
    } catch (const UserRefusal& refusal) {
        QTest::qFail(qPrintable(refusal.message()), __FILE__, __LINE__);
    }
    return rows;
}

} // namespace orb::test
