#pragma once

#include <QString>
#include <QVariantList>

namespace orb {

// A statement, or a condition to AND into one, with the values bound to its placeholders.
struct BoundSql {
    QString sql;
    QVariantList params;
};

} // namespace orb
