#pragma once

#include <QVector>

namespace orb {

// What a reader of a statement's rows learns of its columns and asks of them: whether each
// column is text as the driver's record declares it, and which columns it no longer wants
// (marked while the rows come; their values are then left null).
struct RowShape {
    QVector<bool> text;
    QVector<bool> unwanted; // empty, or one per column
};

} // namespace orb
