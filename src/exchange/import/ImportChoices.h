#pragma once

#include "core/baseinfo/GridColumns.h"

#include <QString>
#include <QStringList>

namespace orb {

// The two Excel imports, as the column chooser's Tag.
enum class ImportTag { Customers = 1, RawData = 2 };

// The captions an import can fill: the fixed ones, then the table's non-empty user captions
// in field order; the raw-data import offers （忽略此列） first.
QStringList importCandidates(ImportTag tag, const UserCaptions& captions);
// The chooser's references: the trimmed texts of cells 1 to 50 of the sheet's first row,
// empty ones included, read without the rest of the sheet. Throws the reader's refusal.
QStringList referenceCaptions(const QString& path);
// The refusal text for a chosen list without a caption containing 客户全称 (and, for
// customers, 客户简称); empty when the list is complete.
QString missingRequiredCaption(ImportTag tag, const QStringList& chosen);
// What the tab's read-only field shows of a chosen list: each caption trimmed, then two blanks.
QString chosenDisplayText(const QStringList& chosen);

} // namespace orb
