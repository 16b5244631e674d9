#pragma once

#include <QHash>
#include <QString>

namespace orb {

// The captions of the user-defined fields as they stand in the fieldinfo row, keyed by its column
// names ("c1" … "c10", "m1" … "m12", "s1" … "s10", "d1" … "d15", "z1" … "z3").
using UserCaptions = QHash<QString, QString>;

// Caption-to-column mappings. Grid columns, search fields and export columns are chosen by their
// caption; these turn a caption into a table column. The fixed captions are compared first, then
// the user-defined ones, and the last match wins, so a user caption equal to a fixed one names the
// spare column. The result is always a column name from the tables in GridColumns.cpp, or empty
// when nothing matches: a caption is never used as a column name itself.
QString fieldtoC(const QString& caption, const UserCaptions& userCaptions); // customer
QString fieldtoM(const QString& caption, const UserCaptions& userCaptions); // material (raw data)
QString fieldtoS(const QString& caption, const UserCaptions& userCaptions); // opportunity
QString fieldtoD(const QString& caption, const UserCaptions& userCaptions); // orders
QString fieldtoZ(const QString& caption, const UserCaptions& userCaptions); // source

// Width in pixels of a grid column with this caption.
int fieldtoWidth(const QString& caption);

} // namespace orb
