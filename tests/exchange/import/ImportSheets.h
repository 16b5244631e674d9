#pragma once

// Sheets for the import tests, written by libxlsxwriter as a user's spreadsheet program would.

#include <QList>
#include <QString>
#include <QStringList>

namespace orb::test {

// Row 1 is the header. An empty text leaves its cell out.
void writeSheet(const QString& path, const QList<QStringList>& rows);

} // namespace orb::test
