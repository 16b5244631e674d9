#pragma once

#include "platform/grid/GridColumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <vector>

namespace orb {

class Dataset;

// What a DataGrid shows: its configured columns over the rows of a dataset model, in the grid's
// own sort order. Sorting rearranges the rows already loaded (nothing is read again), and the
// footers are worked out once after each change of the data, not on every paint.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // nullptr: the blank state, columns and titles but no rows.
    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const;

    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return columns_; }
    void setColumnFooter(int column, const GridFooter& footer);
    void setCellStyler(CellStyler styler);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // A cell is editable where the dataset model's own cell is; the edit goes to that cell.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    int sourceRow(int viewRow) const;
    int viewRow(int sourceRow) const;
    // The dataset column a field name names, or -1.
    int fieldColumn(const QString& field) const;
    int sourceColumn(int gridColumn) const;

    // Sorts the loaded rows by the grid column's field: through the dataset's own
    // sortBy(QString, Qt::SortOrder) when it has one (invokable), else in the grid's own order.
    // False, with nothing changed, when the grid is unbound, the dataset has no such field or it
    // refuses the sort.
    bool sortByColumn(int gridColumn, Qt::SortOrder order);
    bool isSorted() const { return !order_.empty(); }

    bool hasFooters() const;
    QString footerText(int gridColumn) const;

    // Plain text of a value as the grid shows it: dates as yyyy-MM-dd, numbers without grouping.
    static QVariant displayValue(const QVariant& value);

Q_SIGNALS:
    void footersChanged();
    // The dataset did not make a title sort it was asked for: its rows keep their order.
    void sortDropped();

private:
    void connectSource();
    void remapFields();
    void onSourceColumnsChanged();
    void dropSort();
    void rebuildInverse();
    void invalidateFooters();
    void computeFooters() const;
    CellStyle cellStyle(const QModelIndex& index) const;

    void onRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void beginSourceReset();
    void endSourceReset();
    void onSourceLayoutAboutToBeChanged();
    void onSourceLayoutChanged();

    QPointer<QAbstractItemModel> source_;
    // The source when it is a dataset, whose rows not read yet are painted plain.
    QPointer<Dataset> dataset_;
    QList<QMetaObject::Connection> connections_;
    QList<GridColumn> columns_;
    QList<int> sourceColumns_;       // per grid column, -1 when the field is missing
    QHash<QString, int> fieldIndex_; // lower-cased field name → dataset column
    CellStyler styler_;

    std::vector<int> order_;  // view row → dataset row; empty while unsorted
    std::vector<int> viewOf_; // dataset row → view row
    bool resetPending_ = false;
    bool insertPending_ = false;
    bool removePending_ = false;
    bool layoutPending_ = false;
    QModelIndexList layoutIndexes_;
    QList<QPersistentModelIndex> layoutRows_;

    mutable bool footersDirty_ = true;
    mutable QStringList footerTexts_;
};

} // namespace orb
