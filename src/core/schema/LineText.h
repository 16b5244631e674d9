#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace orb {

// The bound on one-line text columns, kept by every service that writes them, whichever
// editor (or import, or caller) the value comes from. Memo columns take any length.

// The name the user knows a one-line column by ("客户全称" for customer.namefull); empty for a
// column that is no one-line text column of that table.
QString lineTextCaption(const QString& table, const QString& column);

// "<caption>的内容太长（最多255个字符）。"
QString lineTextTooLongMessage(const QString& caption);

// Refuses (UserRefusal) a text value longer than lineTextMaxLength characters, trimmed as it is
// stored, for a one-line text column of the table; other columns and null values pass.
void requireLineTextLength(const QString& table, const QString& column, const QVariant& value);
// The same for every column → value of a map.
void requireLineTextLengths(const QString& table, const QVariantMap& values);

} // namespace orb
