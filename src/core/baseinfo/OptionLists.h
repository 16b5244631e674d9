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

// --- Additions for the option editor and the province drop-downs ---------------------------------

// The category of the regions.
inline QString regionCategory() { return QStringLiteral("地区"); }

// The province drop-down: every non-empty province once, in the order of the region list.
QStringList loadProvinceList(Database& db);

// The 30 fixed categories, in the order of the editor's tree.
const QStringList& optionCategories();

// Adds an option to a category with the next `sortID` (one more than the largest); the texts
// are stored trimmed. Returns the new `sortID`. Throws DbError.
qint64 addOption(Database& db, const QString& category, const QString& item,
                 const QString& remark);

// The editor's list of one category: every row, duplicates included, in `sortID` order. The
// statement takes the category as its one bound value.
QString optionRowsSql();

} // namespace orb
