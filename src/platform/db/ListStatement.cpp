/*
 * Reshapes a list's SQL by wrapping it as the subquery orb_page, and runs it with its bound
 * values. summed() builds on wrapped(), which builds on text(); the derived statements are copies,
 * so the original stays usable. byName decides throughout whether values travel in namedParams or
 * params.
 */
#include "platform/db/ListStatement.h"

#include "platform/db/Database.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace orb {

QString ListStatement::text(bool ownOrder) const
{
    if (ownOrder || order.isEmpty())
        return sql;
    // Cuts by length alone, so `order` must be the exact tail of `sql`, spaces included.
    return sql.left(sql.size() - order.size());
}

ListStatement ListStatement::summed(const QString& key, const QString& field) const
{
    // SUM over no rows is NULL, hence COALESCE; without inKeys the key goes unused.
    return wrapped(key, QStringLiteral("COALESCE(SUM(orb_page.%1), 0)").arg(field), {}, {});
}

ListStatement ListStatement::wrapped(const QString& key, const QString& select,
                                     const QVector<QVariant>& inKeys, const QString& outer,
                                     bool ownOrder) const
{
    // The statement stays as it is, wrapped: its own conditions and parameters apply unchanged.
    ListStatement out{QStringLiteral("SELECT %1 FROM (%2) orb_page").arg(select, text(ownOrder)),
                      {}, params, namedParams, byName};
    if (!inKeys.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < inKeys.size(); ++i) {
            if (byName) {
                marks.append(QStringLiteral(":orb_k%1").arg(i));
                out.namedParams.insert(marks.constLast(), inKeys.at(i));
            } else {
                marks.append(QStringLiteral("?"));
                // Positional values bind in text order: the IN list follows the inner statement,
                // so its values go last. A `?` inside `select` would shift them all.
                out.params.append(inKeys.at(i));
            }
        }
        out.sql += QStringLiteral(" WHERE orb_page.%1 IN (%2)").arg(key, marks.join(u','));
    }
    // With keys given, WHERE is already written, so a further condition in `outer` must begin with
    // AND.
    out.sql += outer;
    return out;
}

qsizetype ListStatement::ownOrderAt() const
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A doubled quote, as in 'it''s', closes and reopens at once, so the scan stays in step.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        // In "SELECT (SELECT a FROM t ORDER BY a) FROM u ORDER BY b" the first ORDER BY sits at
        // depth 1 and is passed over; the second is returned.
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && (c == u'o' || c == u'O')
                   && (i == 0 || !sql.at(i - 1).isLetterOrNumber())
                   && sql.mid(i, 5).compare(QLatin1String("order"), Qt::CaseInsensitive) == 0) {
            qsizetype j = i + 5;
            while (j < sql.size() && sql.at(j).isSpace())
                ++j;
            if (j > i + 5 && sql.mid(j, 2).compare(QLatin1String("by"), Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return -1;
}

bool ListStatement::orderedByKey(const QString& key) const
{
    // Accepts "ORDER BY id" and "order by id asc", but not "id DESC", "t.id" or "id, name".
    static const QRegularExpression byOneColumn(
        QStringLiteral("^\\s*order\\s+by\\s+(\\w+)(\\s+asc)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = byOneColumn.match(order);
    return match.hasMatch() && match.captured(1).compare(key, Qt::CaseInsensitive) == 0;
}

QueryRows ListStatement::run(Database& db) const
{
    return byName ? db.query(sql, namedParams) : db.query(sql, params);
}

void ListStatement::read(Database& db, const RowReader& row, QStringList* fields,
                         RowShape* shape) const
{
    QStringList unused;
    QStringList& names = fields ? *fields : unused;
    if (byName)
        db.readRows(sql, namedParams, names, row, shape);
    else
        db.readRows(sql, params, names, row, shape);
}

} // namespace orb
