#pragma once

#include "core/baseinfo/GridColumns.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orb {

class Database;

// User-defined fields: the captions of the spare columns in the one `fieldinfo` row, and their
// value lists in `fielditem`.

// A caption group: the fieldinfo columns prefix1 … prefixN.
struct CaptionGroup {
    int number;      // 1 … 6: the hundreds of the value-list Tag
    QString prefix;  // "c", "m", "s", "d", "z", "p"
    int size;
    QString tab;     // the editor's tab
    QString title;   // the tab's heading
    QString table;   // the record table whose spare fields the captions name
};

// The six groups, in the editor's tab order.
const QList<CaptionGroup>& captionGroups();
const CaptionGroup* findCaptionGroup(const QString& prefix);
// The 53 caption columns c1 … c10, m1 … m12, s1 … s10, d1 … d15, z1 … z3, p1 … p3.
const QStringList& captionColumns();
// The columns of one group, in field order.
QStringList captionColumnsOf(const QString& prefix);
// The caption columns of a record table's spare fields ("customer": c1 … c10). The raw-data
// captions (m) also name the customer's clue fields, which come from raw data.
QStringList captionColumnsOfTable(const QString& table);

// The value-list Tag of a caption column: 100 × group + field number ("d11" → 411); 0 for a
// name that is not a caption column.
int valueListTag(const QString& column);
// The caption column of a Tag; empty for a Tag no field has.
QString columnOfTag(int tag);

// The captions as they stand now, trimmed, every caption column present (empty when the table
// has no row yet). Throws DbError.
UserCaptions readUserCaptions(Database& db);
// Writes every caption column, trimmed, into the caption row; the row is created when the table
// has none. Columns missing from `captions` become empty. One transaction; throws DbError.
void saveUserCaptions(Database& db, const UserCaptions& captions);

// The value list of a caption column: every value, trimmed, duplicates included, in `id` order.
QStringList fieldValueList(Database& db, const QString& column);
// The statement of a field's value rows (the one bound value is the caption column).
QString fieldItemRowsSql();

} // namespace orb
