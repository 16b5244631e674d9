#pragma once

// What the spreadsheet readers of each format share; not for use outside them.

#include "platform/excel/SpreadsheetReader.h"

#include <QByteArray>
#include <QString>

namespace orb::sheetparts {

[[noreturn]] void refuseForeign();   // not a workbook or a text table
[[noreturn]] void refuseDamaged();
[[noreturn]] void refuseProtected();
[[noreturn]] void refuseTooLarge();

// Stores a cell read from a file, holding the limits.
void put(Sheet& sheet, const ReadLimits& limits, qint64 row, qint64 column, const QString& text);

// false when a compound file's directory names or a workbook's strings claim more bytes than
// their entry or record holds.
bool xlsLengthsHold(const QByteArray& bytes);

Sheet readXlsx(const QString& path, const ReadLimits& limits, const ReadProgress& progress);
// `bytes` are the file's: they are checked here, and freexl reads the file at `path` itself.
Sheet readXls(const QString& path, const QByteArray& bytes, const ReadLimits& limits, const ReadProgress& progress);

} // namespace orb::sheetparts
