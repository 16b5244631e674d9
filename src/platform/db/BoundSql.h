#pragma once

#include <QString>
#include <QVariantList>

namespace orb {

// A statement, or a condition to AND into one, with the values bound to its placeholders.
struct BoundSql {
    QString sql;
    QVariantList params;
    // The statement's own ORDER BY, as its builder added it last (see orderBy()): a reader that
    // needs no order of the rows (a total, rows read by their keys) leaves it off. Empty when
    // the statement has none or its builder did not say.
    QString order = {};

    // Ends the statement with `order` (" ORDER BY …", no placeholders) and notes it as its own.
    void orderBy(const QString& by)
    {
        sql += by;
        order = by;
    }
};

} // namespace orb
