#pragma once

#include "platform/grid/GridColumn.h"

#include <QList>
#include <QMetaProperty>
#include <QPointer>
#include <QTableView>

#include <utility>

namespace orb {

class GridModel;
class GridFooterBar;

// The program's data grid: configured columns over a dataset model, a running row number, title
// sort with a sort marker, a footer row, frozen columns on the left, whole-row selection of one
// or several rows and a row-style callback for the consoles' painting rules.
//
// The grid follows and moves its model's current row through the model's "currentRow" property
// (with its notify signal), so any item model that has one can be bound.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Binds the grid to a dataset model; nullptr leaves it blank (titles, no rows). model() is
    // then the grid's own model: its columns and rows as shown, row 0 the top row.
    void setDataModel(QAbstractItemModel* model);
    QAbstractItemModel* dataModel() const;
    // Binding through QTableView's own call would bypass the grid's columns; it binds the same way.
    void setModel(QAbstractItemModel* model) override;

    // Replacing the columns clears the sort marker.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const;
    void setColumnFooter(int column, const GridFooter& footer);
    // A column's width on screen for GridColumn::width, which is in pixels of the original's
    // 9-point font: the text's share grows with this grid's font (FontScale.h).
    int shownWidth(int columnWidth) const;
    QString footerText(int column) const;

    // The first n columns stay in view when the grid scrolls sideways.
    void setFrozenColumns(int count);
    int frozenColumns() const { return frozenCount_; }

    void setCellStyler(CellStyler styler);

    void setTitleColour(const QColor& colour);
    void setTitleFont(const QFont& font);
    void setFooterFont(const QFont& font);

    // A click on a column title: sorts by the column's field (none or down → ascending and up,
    // up → descending and down; other markers cleared). A column without a field or title button
    // is left alone, and a sort the dataset cannot take changes nothing. Returns whether it sorted.
    bool titleClick(int column);
    SortMarker sortMarker(int column) const;

    // Rows of the dataset model against rows on screen (in the current order).
    int sourceRow(int viewRow) const;
    int viewRow(int sourceRow) const;
    // The rows an action works on: these pass the gate of a dataset's actions
    // (Dataset::readAgainIfFailed).
    int currentSourceRow() const;
    // The selected rows as dataset rows, in the order shown.
    QList<int> selectedSourceRows() const;

    QTableView* frozenView() const { return frozen_; }

Q_SIGNALS:
    void titleClicked(int column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void changeEvent(QEvent* event) override;

private Q_SLOTS:
    void followModelCurrentRow();

private:
    // How the original's column widths become this grid's: one measurement of its fonts.
    struct ColumnScale {
        double factor = 1.0;
        int extra = 0; // margins and grid line, in this grid's pixels
        int shown(int columnWidth) const;
    };
    ColumnScale columnScale() const;

    friend class GridFooterBar;
    void applyColumnLayout();
    void applySortMarkers();
    void updateFrozenGeometry();
    void updateFooterGeometry();
    void updateRowHeight();
    int frozenWidth() const;
    int footerHeight() const;
    void onCurrentRowChanged(const QModelIndex& current);
    // A list whose read failed reads its rows again as the user moves over them.
    void askForUnreadRows();
    void passListsGate() const;

    GridModel* grid_;
    QTableView* frozen_;
    GridFooterBar* footer_;
    QPointer<QAbstractItemModel> data_;
    QMetaProperty currentRowProperty_;
    QMetaObject::Connection currentRowConnection_;
    bool syncingCurrent_ = false;
    int frozenCount_ = 0;
    int sortColumn_ = -1;
    SortMarker sortMarker_ = SortMarker::None;
    // The marker before the last title click, for a sort the list then did not make.
    std::pair<int, SortMarker> markerBefore_{-1, SortMarker::None};
    QFont footerFont_;
};

} // namespace orb
