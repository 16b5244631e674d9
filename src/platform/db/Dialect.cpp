#include "platform/db/Dialect.h"

#include "platform/TextLimits.h"

namespace orb {

QString Dialect::containsCondition(const QString& column) const
{
    // SQLite's LIKE already ignores the case of Latin letters; PostgreSQL needs ILIKE.
    const QString op = engine_ == SqlEngine::PostgreSQL ? QStringLiteral("ILIKE")
                                                        : QStringLiteral("LIKE");
    return QStringLiteral("%1 %2 ? ESCAPE '%3'").arg(column, op, QString(likeEscape));
}

QString Dialect::escapeLike(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size() + 4);
    for (const QChar c : value) {
        if (c == likeEscape || c == u'%' || c == u'_')
            escaped.append(likeEscape);
        escaped.append(c);
    }
    return escaped;
}

QString Dialect::containsPattern(const QString& value)
{
    // No more than a field takes: SQLite refuses a pattern over 50 000 bytes.
    return QLatin1Char('%') + escapeLike(value.left(lineTextMaxLength)) + QLatin1Char('%');
}

QString Dialect::equalsIgnoreCaseCondition(const QString& column) const
{
    if (engine_ == SqlEngine::PostgreSQL)
        return QStringLiteral("lower(%1) = lower(CAST(? AS TEXT))").arg(column);
    return QStringLiteral("lower(%1) = lower(?)").arg(column);
}

QString Dialect::keyListTable() const
{
    if (engine_ == SqlEngine::PostgreSQL)
        return QStringLiteral("(SELECT orb_keys.pos - 1 AS pos, orb_keys.id FROM unnest(CAST(? AS BIGINT[])) "
                              "WITH ORDINALITY AS orb_keys(id, pos))");
    return QStringLiteral("(SELECT key AS pos, value AS id FROM json_each(?))");
}

QVariant Dialect::keyListValue(const QList<qint64>& keys) const
{
    // Numbers only, written by the program: an array literal of either engine.
    QString text;
    text.reserve(keys.size() * 7 + 2);
    for (const qint64 key : keys) {
        if (!text.isEmpty())
            text += u',';
        text += QString::number(key);
    }
    return engine_ == SqlEngine::PostgreSQL ? QStringLiteral("{%1}").arg(text)
                                            : QStringLiteral("[%1]").arg(text);
}

QString Dialect::numberAsText(const QString& column) const
{
    return QStringLiteral("CAST(%1 AS TEXT)").arg(column);
}

QString Dialect::datePart(DatePart part, const QString& column) const
{
    if (engine_ == SqlEngine::PostgreSQL) {
        const char* format = "YYYY-MM-DD";
        switch (part) {
        case DatePart::Date: format = "YYYY-MM-DD"; break;
        case DatePart::YearMonth: format = "YYYY-MM"; break;
        case DatePart::Year: format = "YYYY"; break;
        case DatePart::Month: format = "MM"; break;
        case DatePart::Day: format = "DD"; break;
        }
        return QStringLiteral("to_char(%1, '%2')").arg(column, QLatin1String(format));
    }
    // Dates are stored as yyyy-MM-dd text in SQLite; the parts are its slices.
    switch (part) {
    case DatePart::Date: return QStringLiteral("substr(%1, 1, 10)").arg(column);
    case DatePart::YearMonth: return QStringLiteral("substr(%1, 1, 7)").arg(column);
    case DatePart::Year: return QStringLiteral("substr(%1, 1, 4)").arg(column);
    case DatePart::Month: return QStringLiteral("substr(%1, 6, 2)").arg(column);
    case DatePart::Day: return QStringLiteral("substr(%1, 9, 2)").arg(column);
    }
    return column;
}

QString Dialect::descendingNullsLast(const QString& column) const
{
    // Both engines understand the explicit clause (SQLite since 3.30).
    return QStringLiteral("%1 DESC NULLS LAST").arg(column);
}

QString Dialect::sortedDescendingNullsLast(const QString& column) const
{
    return descendingNullsLast(unindexed(column));
}

QString Dialect::unindexed(const QString& column) const
{
    // A unary plus keeps SQLite's planner off the column's index; PostgreSQL has none for
    // dates or texts.
    return engine_ == SqlEngine::SQLite ? u'+' + column : column;
}

} // namespace orb
