#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace orb {

// Reads any stored truth value: true, 1, -1 (the old Yes), "1", "-1", "True"/"true";
// null, empty text, 0, "0" and "False" read as false.
bool toBool(const QVariant& value);

// Reads a stored date: a QDate (PostgreSQL) or yyyy-MM-dd text (SQLite), also with a time part
// after it. Anything else gives an invalid date.
QDate toDate(const QVariant& value);

// A date as the program shows and stores it: yyyy-MM-dd; empty for no date.
QString dateText(const QDate& date);
// A date to bind: the date, or a null date for an invalid one (an empty date column).
QVariant boundDate(const QDate& date);
// The date of a yyyy-MM-dd text (blanks around it ignored); invalid for anything else.
QDate dateFromText(const QString& text);

} // namespace orb
