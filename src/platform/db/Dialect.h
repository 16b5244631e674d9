#pragma once

#include "platform/db/SqlEngine.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace orb {

// What differs between the two engines, in one place. Every function returns SQL text built
// from a column expression the program wrote (never from a user's value) and, where a value is
// compared, one `?` placeholder for the caller to bind.
class Dialect {
public:
    enum class DatePart {
        Date,      // yyyy-MM-dd
        YearMonth, // yyyy-MM
        Year,      // yyyy
        Month,     // MM
        Day,       // dd
    };

    explicit Dialect(SqlEngine engine) : engine_(engine) {}

    SqlEngine engine() const { return engine_; }

    // "<column> contains ?", ignoring letter case; bind containsPattern(value).
    QString containsCondition(const QString& column) const;
    // The bound value for containsCondition: the text (its first lineTextMaxLength characters)
    // with %, _ and the escape character made literal, between two %.
    static QString containsPattern(const QString& value);
    // The escaping alone, for a caller that builds another like-pattern around a value.
    static QString escapeLike(const QString& value);

    // "<column> equals ?", ignoring letter case (user names, duplicate checks).
    QString equalsIgnoreCaseCondition(const QString& column) const;

    // A number column as the text the database writes for it, for a contains-test on it.
    QString numberAsText(const QString& column) const;

    // A date column's part as text, the same on both engines.
    QString datePart(DatePart part, const QString& column) const;

    // "ORDER BY" item: descending, rows without a value after all others.
    QString descendingNullsLast(const QString& column) const;
    // The same for a whole list read: the rows are sorted once, never read along the column's
    // index (SQLite walks a date index over the whole table otherwise, several times slower).
    QString sortedDescendingNullsLast(const QString& column) const;
    // A column that a condition tests without its index: SQLite keeps no statistics and would
    // as soon seek along it as along another condition's (every row of a rep where one day's
    // rows of the team are far fewer). PostgreSQL weighs the indexes by its statistics.
    QString unindexed(const QString& column) const;

    // A list of keys as a table of (pos, id), pos being a key's place in the list from 0, for
    // the set-based writes and reads of chosen rows: however many the keys, the statement binds
    // one value, keyListValue(keys) (both engines limit the number of bound values).
    QString keyListTable() const;
    QVariant keyListValue(const QList<qint64>& keys) const;

    // The escape character of containsCondition.
    static constexpr QChar likeEscape = u'!';

private:
    SqlEngine engine_;
};

} // namespace orb
