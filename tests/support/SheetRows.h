#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orb::test {

// The cells of a written workbook's active sheet as the platform's reader gives them, row by row
// from row 1, each row as long as its last filled cell. A refusal fails the test.
QList<QStringList> readSheetRows(const QString& path);

} // namespace orb::test
