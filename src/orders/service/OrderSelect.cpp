/*
 * Builds the two order queries behind a feedback's order link: the picker's filtered list and the
 * single order opened from a record. Filters are added one by one to a base statement, each with
 * its values, so marks and parameters stay in step.
 */
#include "orders/service/OrderSelect.h"

#include "orders/console/OrderConsoleQuery.h"
#include "platform/TextList.h"
#include "platform/db/Dialect.h"

namespace orb {

const QStringList& orderSelectDateKinds()
{
    static const QStringList texts = textList({"回访日期", "创建日期", "回款日期", ""});
    return texts;
}

BoundSql orderSelectQuery(const Dialect& dialect, const OrderSelectInput& in)
{
    BoundSql sql{QStringLiteral("SELECT * FROM orders WHERE orderID <> 0"), {}};
    if (!in.team) {
        const QString rep = in.rep.trimmed();
        // The rep is bound twice, once for each mark.
        appendSql(sql, QStringLiteral(" AND (nowman = ? OR salesman = ?)"), {rep, rep});
    } else {
        const BoundSql tracked = in.scope.repCondition(QStringLiteral("nowman"));
        const BoundSql sold = in.scope.repCondition(QStringLiteral("salesman"));
        // Both conditions come from the same scope, so testing one for empty serves for both. The
        // brackets keep the OR from swallowing the filters that follow, and the parameters are
        // joined in the same order as the conditions.
        if (!tracked.sql.isEmpty())
            appendSql(sql, QStringLiteral(" AND (%1 OR %2)").arg(tracked.sql, sold.sql),
                      tracked.params + sold.params);
    }
    const OrderSelectSearch& s = in.search;
    if (const char* column = orderDateKindColumn(s.dateKind); s.dateOn && column)
        appendSql(sql, QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QLatin1String(column)),
                  {s.from, s.to});
    // Both texts are optional; a blank one adds no condition, and two filled ones must both match.
    const std::pair<const char*, QString> texts[] = {{"nameshort", s.customer},
                                                     {"orderno", s.orderno}};
    for (const auto& [column, text] : texts)
        if (!text.trimmed().isEmpty())
            appendSql(sql, QStringLiteral(" AND ") + dialect.containsCondition(QLatin1String(column)),
                      {Dialect::containsPattern(text.trimmed())});
    // orderID settles the order of rows that share a setdate.
    sql.sql += QStringLiteral(" ORDER BY setdate DESC, orderID DESC");
    return sql;
}

BoundSql linkedOrderQuery(qint64 orderID)
{
    return {QStringLiteral("SELECT * FROM orders WHERE orderID = ?"), {orderID}};
}

} // namespace orb
