#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QAbstractItemModel;

namespace orb {

// What the footer row shows under one column.
struct GridFooter {
    enum class Kind {
        None,
        Text,  // a fixed text
        Count, // the number of rows listed
        Sum,   // the sum of a field over the rows listed (not necessarily the column's own field)
    };
    Kind kind = Kind::None;
    QString text;  // Text
    QString field; // Sum

    static GridFooter fixedText(const QString& text) { return {Kind::Text, text, {}}; }
    static GridFooter count() { return {Kind::Count, {}, {}}; }
    static GridFooter sum(const QString& field) { return {Kind::Sum, {}, field}; }
};

// One column of a DataGrid: the dataset field it shows (matched without regard to letter case,
// as the database does) under a caption of its own.
struct GridColumn {
    QString field;          // empty, or not in the dataset: the column shows no data
    QString title;
    int width = 80;         // pixels of the original's 9-point font; the grid scales it (FontScale.h)
    bool rowNumber = false; // the cells show the running number in the current order instead
    bool titleButton = true; // a click on the title sorts by the field
    QColor background;      // invalid: the grid's colour
    QColor foreground;
    QColor titleForeground;
    Qt::Alignment alignment = {};
    GridFooter footer;
};

// The sort marker of a column title: none, up (ascending) or down (descending).
enum class SortMarker { None, Up, Down };

// How one cell is painted; a row-style callback may change it.
struct CellStyle {
    QColor background;
    QColor foreground;
    bool bold = false;
};

struct CellContext {
    const QAbstractItemModel* model; // the dataset model
    int sourceRow;                   // row of the dataset model
    int viewRow;                     // row on screen, 0 for the first in the current order
    int column;                      // grid column
    const GridColumn* gridColumn;
};

// Called for each painted cell with the column's own style already filled in; a console's
// painting rules (row colours, marked cells) are written as one of these.
using CellStyler = std::function<void(const CellContext& cell, CellStyle& style)>;

} // namespace orb
