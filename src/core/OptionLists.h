#pragma once

#include <QString>
#include <QStringList>

namespace orb {

class Database;

// Option lists: the rows of `items` of one category (`fields`).

// The distinct option texts of a category, trimmed, in a stable order (by `sortID`).
QStringList loadOptionList(Database& db, const QString& category);

// The region drop-down: every province followed by its regions indented by two blanks;
// regions without a province are listed under an empty heading at the end.
QStringList loadRegionList(Database& db);

// The province a region belongs to ("" when unknown), and whether a text is a region of 地区.
QString provinceOfRegion(Database& db, const QString& region);
bool isRegion(Database& db, const QString& text);

} // namespace orb
