/*
 * Presents a source item model as the grid's configured columns, translating indexes both ways:
 * columns by a field-name lookup, rows through order_ (screen to source) and its inverse viewOf_.
 * Both vectors are empty while the source's own order is shown and are filled when the grid sorts
 * by itself. Source changes arrive as signals and go on as this model's insert, remove, layout or
 * reset notifications, with pending flags pairing each opening signal with its closing one. Cell
 * values are read from the source on demand, while footer texts are cached until a change marks
 * them dirty.
 */
#include "platform/grid/GridModel.h"

#include "platform/NumberText.h"
#include "platform/SortOrder.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"

#include <QBrush>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QMetaMethod>
#include <QTime>

#include <algorithm>
#include <exception>
#include <numeric>

namespace orb {

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

GridModel::~GridModel() = default;

// Swaps the source inside one reset. The old connections go first, so the former model can no
// longer reach this one, and the pending flags are cleared because the closing signals they wait
// for will not arrive. source_ and dataset_ must be set before connectSource() and remapFields(),
// which read them. Binding the same model again changes nothing.
void GridModel::setSourceModel(QAbstractItemModel* model)
{
    if (model == source_)
        return;
    beginResetModel();
    for (const QMetaObject::Connection& c : std::as_const(connections_))
        disconnect(c);
    connections_.clear();
    source_ = model;
    dataset_ = qobject_cast<Dataset*>(model);
    order_.clear();
    viewOf_.clear();
    resetPending_ = insertPending_ = removePending_ = layoutPending_ = false;
    layoutIndexes_.clear();
    layoutRows_.clear();
    connectSource();
    remapFields();
    endResetModel();
    invalidateFooters();
}

QAbstractItemModel* GridModel::sourceModel() const
{
    return source_;
}

void GridModel::connectSource()
{
    if (!source_)
        return;
    QAbstractItemModel* m = source_;
    if (dataset_) {
        connections_ << connect(dataset_, &Dataset::totalsChanged, this, &GridModel::invalidateFooters)
                     << connect(dataset_, &Dataset::sortDropped, this, &GridModel::sortDropped);
    }
    // A row move is handled by the same two slots as a full reset, so it also ends the grid's own
    // sort. The connections are collected so that setSourceModel() can cut them one by one.
    connections_ << connect(m, &QAbstractItemModel::modelAboutToBeReset, this,
                            &GridModel::beginSourceReset)
                 << connect(m, &QAbstractItemModel::modelReset, this, &GridModel::endSourceReset)
                 << connect(m, &QAbstractItemModel::layoutAboutToBeChanged, this,
                            &GridModel::onSourceLayoutAboutToBeChanged)
                 << connect(m, &QAbstractItemModel::layoutChanged, this,
                            &GridModel::onSourceLayoutChanged)
                 << connect(m, &QAbstractItemModel::rowsAboutToBeMoved, this,
                            &GridModel::beginSourceReset)
                 << connect(m, &QAbstractItemModel::rowsMoved, this, &GridModel::endSourceReset)
                 << connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this,
                            &GridModel::onRowsAboutToBeInserted)
                 << connect(m, &QAbstractItemModel::rowsInserted, this, &GridModel::onRowsInserted)
                 << connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                            &GridModel::onRowsAboutToBeRemoved)
                 << connect(m, &QAbstractItemModel::rowsRemoved, this, &GridModel::onRowsRemoved)
                 << connect(m, &QAbstractItemModel::dataChanged, this,
                            &GridModel::onSourceDataChanged)
                 << connect(m, &QAbstractItemModel::headerDataChanged, this,
                            [this](Qt::Orientation o) {
                                if (o == Qt::Horizontal)
                                    onSourceColumnsChanged();
                            })
                 << connect(m, &QAbstractItemModel::columnsInserted, this,
                            &GridModel::onSourceColumnsChanged)
                 << connect(m, &QAbstractItemModel::columnsRemoved, this,
                            &GridModel::onSourceColumnsChanged)
                 << connect(m, &QAbstractItemModel::columnsMoved, this,
                            &GridModel::onSourceColumnsChanged)
                 << connect(m, &QObject::destroyed, this, [this] {
                        // destroyed is emitted from ~QObject, when the Dataset part of the object
                        // is already gone, so the pointer to it is dropped before anything else
                        // runs.
                        dataset_ = nullptr;
                        beginResetModel();
                        connections_.clear();
                        order_.clear();
                        viewOf_.clear();
                        remapFields();
                        endResetModel();
                        invalidateFooters();
                    });
}

// Builds the lookup from lower-cased source header text to source column, then resolves each grid
// column once, to -1 where the field is empty or absent. The first of several equal names wins:
// headers "ID", "Name", "id" give id 0 and name 1. It has to run after a change of columns_ or of
// the source's columns, because data() indexes sourceColumns_ by grid column without a check of
// its own.
void GridModel::remapFields()
{
    fieldIndex_.clear();
    if (source_) {
        const int n = source_->columnCount();
        for (int c = 0; c < n; ++c) {
            const QString name =
                source_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toLower();
            if (!name.isEmpty() && !fieldIndex_.contains(name))
                fieldIndex_.insert(name, c);
        }
    }
    sourceColumns_.clear();
    for (const GridColumn& column : std::as_const(columns_))
        sourceColumns_.append(fieldColumn(column.field));
}

// The grid's columns are fixed by its configuration, so a change of the source's columns alters
// only what the cells show: a repaint is enough and no reset is needed. During a source reset this
// is skipped, as endSourceReset() maps the fields again.
void GridModel::onSourceColumnsChanged()
{
    if (resetPending_)
        return;
    remapFields();
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    invalidateFooters();
}

void GridModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    columns_ = columns;
    remapFields();
    endResetModel();
    invalidateFooters();
}

// A footer is not one of the model's cells, so footersChanged alone announces the new one; no
// reset or dataChanged is needed. A column out of range is ignored.
void GridModel::setColumnFooter(int column, const GridFooter& footer)
{
    if (column < 0 || column >= columns_.size())
        return;
    columns_[column].footer = footer;
    invalidateFooters();
}

void GridModel::setCellStyler(CellStyler styler)
{
    styler_ = std::move(styler);
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Comes from the source even under a grid sort: order_ is a permutation of the source's rows, so
// the two sizes agree except while a change is pending.
int GridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !source_)
        return 0;
    return source_->rowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

// Without a grid sort the row comes back unchanged and unchecked; with one, a row out of range
// gives -1. For order_ {2, 0, 1}, screen row 0 is source row 2, and viewRow(2) gives 0 again.
int GridModel::sourceRow(int viewRow) const
{
    if (order_.empty())
        return viewRow;
    return viewRow >= 0 && viewRow < int(order_.size()) ? order_[size_t(viewRow)] : -1;
}

int GridModel::viewRow(int sourceRow) const
{
    if (order_.empty())
        return sourceRow;
    return sourceRow >= 0 && sourceRow < int(viewOf_.size()) ? viewOf_[size_t(sourceRow)] : -1;
}

int GridModel::fieldColumn(const QString& field) const
{
    if (field.isEmpty())
        return -1;
    return fieldIndex_.value(field.toLower(), -1);
}

int GridModel::sourceColumn(int gridColumn) const
{
    return gridColumn >= 0 && gridColumn < sourceColumns_.size() ? sourceColumns_[gridColumn] : -1;
}

// Null and invalid values become an empty cell. Dates, times and floating-point numbers get a
// fixed text form, so half past nine in the evening ends in "21:30:00"; other numbers become their
// plain text, and remaining types pass through untouched.
QVariant GridModel::displayValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    default:
        if (isNumberValue(value))
            return value.toString();
        return value;
    }
}

// Starts from the column's own colours, which the styler may then overwrite. The column must be in
// range, which data() checks before calling. data() comes here separately for background,
// foreground and font, so a styler can run several times for one painted cell and should stay
// cheap.
CellStyle GridModel::cellStyle(const QModelIndex& index) const
{
    const GridColumn& column = columns_[index.column()];
    CellStyle style{column.background, column.foreground, false};
    // A row not read yet is painted plain: a painting rule reads only what is in memory.
    const int row = sourceRow(index.row());
    if (styler_ && (!dataset_ || dataset_->isRowRead(row))) {
        const CellContext context{source_, row, index.row(), index.column(), &column};
        // A painting rule reads the row; a row the database cannot deliver (a paged list whose
        // connection failed) leaves the cell plain: nothing may be thrown into a paint.
        try {
            styler_(context, style);
        } catch (const std::exception& e) {
            qWarning("grid row style: %s", e.what());
        }
    }
    return style;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !source_ || index.column() >= columns_.size())
        return {};
    const GridColumn& column = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // An editor gets a value only where flags() marks the cell editable, the same test
        // setData() makes.
        if (role == Qt::EditRole && !(flags(index) & Qt::ItemIsEditable))
            return {};
        if (column.rowNumber)
            return QString::number(index.row() + 1);
        const int sourceCol = sourceColumns_[index.column()];
        if (sourceCol < 0)
            return {};
        return displayValue(
            source_->data(source_->index(sourceRow(index.row()), sourceCol), Qt::DisplayRole));
    }
    case Qt::TextAlignmentRole: {
        // The column's configured alignment wins over the source's. Row-number cells and cells
        // without a field have no source value to take one from, so they fall back to the view's
        // default.
        if (column.alignment)
            return QVariant::fromValue(column.alignment);
        const int sourceCol = sourceColumns_[index.column()];
        if (column.rowNumber || sourceCol < 0)
            return {};
        return source_->data(source_->index(sourceRow(index.row()), sourceCol),
                             Qt::TextAlignmentRole);
    }
    case Qt::BackgroundRole: {
        const QColor colour = cellStyle(index).background;
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor colour = cellStyle(index).foreground;
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    case Qt::FontRole: {
        // cellStyle() starts with bold off and only a styler can turn it on, so without one the
        // answer is known at once.
        if (!styler_)
            return {};
        if (!cellStyle(index).bold)
            return {};
        // Only the weight is set on this font; Qt's styled item delegate fills in family and size
        // from the view's font, so a bold cell still follows the grid's font.
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= columns_.size())
        return {};
    const GridColumn& column = columns_[section];
    switch (role) {
    case Qt::DisplayRole:
        return column.title;
    case Qt::ForegroundRole:
        return column.titleForeground.isValid() ? QVariant(QBrush(column.titleForeground))
                                                : QVariant();
    default:
        return {};
    }
}

// A cell is editable only if the source says so for the matching cell. A row-number column is not,
// even when it names an editable field, because its text is a position and not a stored value.
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const int sourceCol = sourceColumn(index.column());
    if (source_ && sourceCol >= 0 && !columns_[index.column()].rowNumber
        && (source_->flags(source_->index(sourceRow(index.row()), sourceCol)) & Qt::ItemIsEditable))
        f |= Qt::ItemIsEditable;
    return f;
}

// The flags() test also turns away an invalid index, a missing source and a column without a
// field, so the mapping below always has something to point at. No dataChanged is emitted here:
// the source announces the edit itself, and onSourceDataChanged() passes it on.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!(flags(index) & Qt::ItemIsEditable) || role != Qt::EditRole)
        return false;
    return source_->setData(source_->index(sourceRow(index.row()), sourceColumn(index.column())),
                            value, role);
}

// Has to follow each change of order_, or viewRow() answers from the old order. It relies on
// order_ holding each row from 0 to size - 1 exactly once, since the entries serve as indexes: {2,
// 0, 1} gives viewOf_ {1, 2, 0}.
void GridModel::rebuildInverse()
{
    viewOf_.assign(order_.size(), -1);
    for (size_t v = 0; v < order_.size(); ++v)
        viewOf_[size_t(order_[v])] = int(v);
}

void GridModel::dropSort()
{
    order_.clear();
    viewOf_.clear();
}

// Returns false, with the grid's order untouched, when the column has no field in the source or
// when a source that sorts itself does not make the sort. Otherwise the order is worked out here
// and only the grid's view of the rows changes.
bool GridModel::sortByColumn(int gridColumn, Qt::SortOrder order)
{
    const int sourceCol = sourceColumn(gridColumn);
    if (!source_ || sourceCol < 0)
        return false;

    // A dataset that sorts its own rows does it itself, so that everything else reading it (other
    // grids, printouts, exports) sees the same order; its layout change reaches the grid.
    const QMetaObject* meta = source_->metaObject();
    // The method is found by name through the meta-object, so any source with an invokable method
    // of this signature sorts itself, whether it is a Dataset or not. The lookup needs Qt's
    // normalised form of the signature, without spaces or const references.
    const int sortBy = meta->indexOfMethod("sortBy(QString,Qt::SortOrder)");
    if (sortBy >= 0) {
        bool sorted = false;
        const QString field = source_->headerData(sourceCol, Qt::Horizontal).toString();
        // The direct connection runs the sort before invoke() returns, so sorted is already filled
        // in when it is read.
        const bool called = meta->method(sortBy).invoke(source_, Qt::DirectConnection,
                                                         Q_RETURN_ARG(bool, sorted),
                                                         Q_ARG(QString, field),
                                                         Q_ARG(Qt::SortOrder, order));
        return called && sorted;
    }

    // Always from the order the rows were loaded in: a new sort replaces the old one.
    const int rows = source_->rowCount();
    QList<QVariant> values;
    values.reserve(rows);
    for (int r = 0; r < rows; ++r)
        values.append(source_->data(source_->index(r, sourceCol), Qt::DisplayRole));
    // The result lists the source row for each screen row: values 30, 10, 20 sorted ascending give
    // {1, 2, 0}.
    std::vector<int> sorted = sortedOrder(values, order);

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Selection and current row live in persistent indexes and must stay on their records. Their
    // source rows are noted through the old order_, before it is replaced, and looked up again in
    // the new one. The list is taken after layoutAboutToBeChanged, because views and selection
    // models may create persistent indexes in answer to that signal.
    const QModelIndexList before = persistentIndexList();
    QList<int> rowsBefore;
    rowsBefore.reserve(before.size());
    for (const QModelIndex& i : before)
        rowsBefore.append(sourceRow(i.row()));
    order_ = std::move(sorted);
    rebuildInverse();
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i) {
        const int row = viewRow(rowsBefore[i]);
        after.append(row >= 0 ? index(row, before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

// The source rows are kept as persistent indexes of the source, not as plain numbers, so that the
// source itself carries them through its reordering. As in sortByColumn(), the list is read after
// the signal, to include the indexes that listeners make on hearing it.
void GridModel::onSourceLayoutAboutToBeChanged()
{
    if (resetPending_ || layoutPending_)
        return;
    layoutPending_ = true;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Remember which dataset row each index on screen (current row, selection) stands on.
    layoutIndexes_ = persistentIndexList();
    layoutRows_.clear();
    layoutRows_.reserve(layoutIndexes_.size());
    for (const QModelIndex& i : std::as_const(layoutIndexes_))
        layoutRows_.append(QPersistentModelIndex(source_->index(sourceRow(i.row()), 0)));
}

void GridModel::onSourceLayoutChanged()
{
    if (!layoutPending_)
        return;
    // The dataset has put its rows in a new order: that order is the one shown.
    dropSort();
    // With the grid's sort dropped, screen rows equal source rows, so the row each source index
    // has moved to serves directly as the new screen row. A row that is gone gives an invalid
    // index.
    QModelIndexList after;
    after.reserve(layoutIndexes_.size());
    for (int i = 0; i < layoutIndexes_.size(); ++i) {
        const int row = layoutRows_[i].isValid() ? layoutRows_[i].row() : -1;
        after.append(row >= 0 ? index(row, layoutIndexes_[i].column()) : QModelIndex());
    }
    changePersistentIndexList(layoutIndexes_, after);
    layoutIndexes_.clear();
    layoutRows_.clear();
    layoutPending_ = false;
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    invalidateFooters();
}

// Shared by source resets, row moves, and insertions or removals under a grid sort. The flag makes
// a nested opening signal harmless, since each beginResetModel() needs exactly one
// endResetModel().
void GridModel::beginSourceReset()
{
    if (resetPending_)
        return;
    resetPending_ = true;
    beginResetModel();
}

void GridModel::endSourceReset()
{
    if (!resetPending_)
        return;
    // A new query (or a change of the rows' order from the dataset itself) drops the grid's sort.
    dropSort();
    // A new query may bring other fields, so the columns are resolved again before endResetModel()
    // makes the views read the cells. The pending flag is cleared before that call too, so that
    // changes set off by its listeners are not ignored.
    remapFields();
    resetPending_ = false;
    endResetModel();
    invalidateFooters();
}

// Without a grid sort, source positions are screen positions and the insertion is passed on as it
// is, which leaves selection and scroll position to Qt's usual handling. Under a sort it is
// announced as a reset, and onRowsInserted() works out the order. Child rows are ignored, as the
// grid is flat.
void GridModel::onRowsAboutToBeInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid() || resetPending_)
        return;
    if (order_.empty()) {
        insertPending_ = true;
        beginInsertRows({}, first, last);
    } else {
        beginSourceReset();
    }
}

void GridModel::onRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    if (insertPending_) {
        insertPending_ = false;
        endInsertRows();
        invalidateFooters();
        return;
    }
    if (!resetPending_)
        return;
    // Keep the sorted order of the rows there were; new rows follow at the end.
    const int count = last - first + 1;
    // Source rows at or after the insertion point have moved up. With order_ {2, 0, 1} and one row
    // inserted at 1, the entries become {3, 0, 2}, and appending the new row gives {3, 0, 2, 1}.
    // Shifting has to come before appending, or the new numbers would be shifted as well.
    if (!order_.empty()) {
        for (int& row : order_) {
            if (row >= first)
                row += count;
        }
        for (int r = first; r <= last; ++r)
            order_.push_back(r);
        rebuildInverse();
    }
    resetPending_ = false;
    endResetModel();
    invalidateFooters();
}

// Chooses between a plain removal and a reset by the same rule as for insertions; onRowsRemoved()
// closes whichever was opened.
void GridModel::onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid() || resetPending_)
        return;
    if (order_.empty()) {
        removePending_ = true;
        beginRemoveRows({}, first, last);
    } else {
        beginSourceReset();
    }
}

void GridModel::onRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    if (removePending_) {
        removePending_ = false;
        endRemoveRows();
        invalidateFooters();
        return;
    }
    if (!resetPending_)
        return;
    const int count = last - first + 1;
    // Entries of removed rows drop out and higher ones close the gap, so the sort survives.
    // Removing source row 1 from {2, 0, 1} turns 2 into 1, keeps 0 and leaves {1, 0}. If no row is
    // left, order_ is empty and the source's order applies again.
    if (!order_.empty()) {
        std::vector<int> kept;
        kept.reserve(order_.size());
        for (int row : order_) {
            if (row < first)
                kept.push_back(row);
            else if (row > last)
                kept.push_back(row - count);
        }
        order_ = std::move(kept);
        rebuildInverse();
    }
    resetPending_ = false;
    endResetModel();
    invalidateFooters();
}

// Refreshes whole rows whichever source columns changed, because a styler may colour any cell by
// any field and several grid columns may show the same one.
void GridModel::onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (topLeft.parent().isValid() || columns_.isEmpty() || resetPending_)
        return;
    const int lastColumn = int(columns_.size()) - 1;
    if (order_.empty()) {
        Q_EMIT dataChanged(index(topLeft.row(), 0), index(bottomRight.row(), lastColumn));
    } else if (bottomRight.row() - topLeft.row() < 64) {
        // Under a sort the changed rows lie scattered on screen, so each gets a signal of its own.
        // Larger ranges refresh the whole grid with one signal instead: rows 10 to 73 differ by 63
        // and go singly, rows 10 to 74 do not.
        for (int r = topLeft.row(); r <= bottomRight.row(); ++r) {
            const int v = viewRow(r);
            if (v >= 0)
                Q_EMIT dataChanged(index(v, 0), index(v, lastColumn));
        }
    } else if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, lastColumn));
    }
    invalidateFooters();
}

bool GridModel::hasFooters() const
{
    return std::any_of(columns_.cbegin(), columns_.cend(), [](const GridColumn& c) {
        return c.footer.kind != GridFooter::Kind::None;
    });
}

// Nothing is added up here. The work waits until footerText() is next asked, so a run of changes
// costs a single pass if no one reads a footer in between.
void GridModel::invalidateFooters()
{
    footersDirty_ = true;
    Q_EMIT footersChanged();
}

namespace {

// The source's own total of a column through its sumInDatabase(QString), when it has one;
// invalid when it has none or holds its rows itself.
QVariant gridFooterTotalFromSource(QAbstractItemModel* source, int sourceCol)
{
    const QMetaObject* meta = source->metaObject();
    const int method = meta->indexOfMethod("sumInDatabase(QString)");
    if (method < 0)
        return {};
    QVariant total;
    const QString field = source->headerData(sourceCol, Qt::Horizontal).toString();
    // A call that fails counts as having no total, so the caller adds up the rows itself.
    if (!meta->method(method).invoke(source, Qt::DirectConnection, Q_RETURN_ARG(QVariant, total),
                                     Q_ARG(QString, field)))
        return {};
    return total;
}

} // namespace

// Appends exactly one text for each grid column, empty ones included, so that footerTexts_ can be
// read by column number. It runs on demand from the const footerText(), and so changes only cached
// members.
void GridModel::computeFooters() const
{
    footerTexts_.clear();
    QHash<QString, QString> sums; // one pass per summed field, however many footers show it
    for (const GridColumn& column : columns_) {
        const GridFooter& footer = column.footer;
        switch (footer.kind) {
        case GridFooter::Kind::None:
            footerTexts_.append(QString());
            break;
        case GridFooter::Kind::Text:
            footerTexts_.append(footer.text);
            break;
        case GridFooter::Kind::Count:
            footerTexts_.append(source_ ? QString::number(source_->rowCount()) : QString());
            break;
        case GridFooter::Kind::Sum: {
            const int sourceCol = fieldColumn(footer.field);
            if (!source_ || sourceCol < 0) {
                footerTexts_.append(QString());
                break;
            }
            // The lower-case key lets "Amount" and "amount" share one sum, in line with the lookup
            // in fieldColumn().
            const QString key = footer.field.toLower();
            if (!sums.contains(key)) {
                // A paged dataset adds up in the database what it does not hold.
                const QVariant total = gridFooterTotalFromSource(source_, sourceCol);
                if (total.isValid()) {
                    // A total that is valid but null shows an empty footer; only an invalid one
                    // leads to the loop below.
                    sums.insert(key, total.isNull() ? QString() : numberText(total.toDouble()));
                } else {
                    // Summed in extended precision so that tens of thousands of amounts do not
                    // show a rounding tail in the last digits.
                    long double sum = 0;
                    const int rows = source_->rowCount();
                    for (int r = 0; r < rows; ++r)
                        sum += source_->data(source_->index(r, sourceCol), Qt::DisplayRole)
                                   .toDouble();
                    sums.insert(key, numberText(double(sum)));
                }
            }
            footerTexts_.append(sums.value(key));
            break;
        }
        }
    }
    footersDirty_ = false;
}

// A column out of range gives an empty text, since value() does not fail on a bad position.
QString GridModel::footerText(int gridColumn) const
{
    if (footersDirty_)
        computeFooters();
    return footerTexts_.value(gridColumn);
}

} // namespace orb
