#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orb::test {

// The cells of one worksheet of an .xlsx file as texts, row by row from row 1 (each row as long
// as its last filled cell; missing cells empty): enough to read back what the program wrote.
// Shared and inline strings (with rich-text runs) and plain values. Throws std::runtime_error
// when the file or the sheet cannot be read.
// (A test-only reader until the platform has its own .xlsx reader.)
QList<QStringList> readXlsxSheet(const QString& path, const QString& sheet = QStringLiteral("sheet1"));

} // namespace orb::test
