#include "platform/grid/DataGrid.h"

#include "platform/db/Dataset.h"
#include "platform/grid/GridModel.h"
#include "platform/ui/FontScale.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cmath>

namespace orb {

// The footer row: one cell under each column, the frozen ones fixed at the left edge like the
// columns above them.
class GridFooterBar : public QWidget {
public:
    explicit GridFooterBar(DataGrid* grid)
        : QWidget(grid)
        , grid_(grid)
    {
        setObjectName(QStringLiteral("footer"));
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setFont(grid_->footerFont_);
        QStyleOptionViewItem option;
        option.initFrom(grid_);
        const QColor lines = QColor::fromRgba(
            QRgb(grid_->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, grid_)));
        const int columns = int(grid_->columns().size());
        auto paintCell = [&](int column, int x) {
            const QRect cell(x, 0, grid_->columnWidth(column), height());
            p.fillRect(cell, palette().window());
            p.setPen(lines);
            p.drawLine(cell.topRight(), cell.bottomRight());
            const QString text = grid_->footerText(column);
            if (!text.isEmpty()) {
                p.setPen(palette().color(QPalette::WindowText));
                p.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
            }
        };
        const int frozen = std::min(grid_->frozenColumns(), columns);
        for (int c = frozen; c < columns; ++c) {
            if (!grid_->isColumnHidden(c))
                paintCell(c, grid_->columnViewportPosition(c));
        }
        for (int c = 0; c < frozen; ++c) {
            if (!grid_->isColumnHidden(c))
                paintCell(c, grid_->horizontalHeader()->sectionPosition(c));
        }
        p.setPen(lines);
        p.drawLine(0, 0, width(), 0);
    }

private:
    DataGrid* grid_;
};

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
    , grid_(new GridModel(this))
    , frozen_(new QTableView(this))
    , footer_(new GridFooterBar(this))
    , footerFont_(font())
{
    QTableView::setModel(grid_);

    for (QTableView* view : {static_cast<QTableView*>(this), frozen_}) {
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setWordWrap(false);
        view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        view->verticalHeader()->hide();
        view->horizontalHeader()->setSectionsClickable(true);
        view->horizontalHeader()->setHighlightSections(false);
        view->horizontalHeader()->setSortIndicatorShown(true);
        view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        view->horizontalHeader()->setMinimumSectionSize(8);
        connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
                &DataGrid::titleClick);
    }

    // The frozen columns are a second view over the same rows and selection, laid over the left
    // edge of this one; it scrolls up and down with it but never sideways.
    frozen_->setObjectName(QStringLiteral("frozen"));
    frozen_->setModel(grid_);
    frozen_->setSelectionModel(selectionModel());
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->hide();
    viewport()->stackUnder(frozen_);

    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                if (column < frozenCount_) {
                    frozen_->setColumnWidth(column, size);
                    updateFrozenGeometry();
                }
                footer_->update();
            });
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                if (column < frozenCount_ && columnWidth(column) != size)
                    setColumnWidth(column, size);
            });
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, footer_,
            qOverload<>(&QWidget::update));
    connect(frozen_, &QAbstractItemView::pressed, this,
            [this] { setFocus(Qt::MouseFocusReason); });
    connect(frozen_, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(frozen_, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);

    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onCurrentRowChanged(current); });
    connect(grid_, &GridModel::footersChanged, footer_, qOverload<>(&QWidget::update));
    // A sort the list could not make leaves its rows, and so the marker, as they were.
    connect(grid_, &GridModel::sortDropped, this, [this] {
        sortColumn_ = markerBefore_.first;
        sortMarker_ = markerBefore_.second;
        applySortMarkers();
    });
    // The user's scrolling asks again for rows a failed read left unread.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            &DataGrid::askForUnreadRows);
    // A new query keeps the columns and the sort marker (the order itself is dropped).
    connect(grid_, &QAbstractItemModel::modelReset, this, [this] {
        if (!frozen_)
            return;
        const int frozen = std::min<int>(frozenCount_, int(grid_->columns().size()));
        for (int c = 0; c < grid_->columns().size(); ++c)
            frozen_->setColumnHidden(c, c >= frozen);
        applySortMarkers();
        followModelCurrentRow();
    });

    updateRowHeight();
}

DataGrid::~DataGrid()
{
    disconnect(currentRowConnection_);
    delete frozen_;
    frozen_ = nullptr;
}

void DataGrid::setModel(QAbstractItemModel* model)
{
    setDataModel(model);
}

void DataGrid::setDataModel(QAbstractItemModel* model)
{
    disconnect(currentRowConnection_);
    currentRowProperty_ = QMetaProperty();
    data_ = model;
    // A list shown here reads beside the window: the grid paints what it has meanwhile.
    if (auto* list = qobject_cast<Dataset*>(model))
        list->setReadsBesideWindow(true);
    grid_->setSourceModel(model);
    if (model) {
        const QMetaObject* meta = model->metaObject();
        const int property = meta->indexOfProperty("currentRow");
        if (property >= 0) {
            currentRowProperty_ = meta->property(property);
            if (currentRowProperty_.hasNotifySignal()) {
                const QMetaMethod follow =
                    metaObject()->method(metaObject()->indexOfSlot("followModelCurrentRow()"));
                currentRowConnection_ =
                    connect(model, currentRowProperty_.notifySignal(), this, follow);
            }
        }
    }
    followModelCurrentRow();
    updateGeometries();
}

QAbstractItemModel* DataGrid::dataModel() const
{
    return data_;
}

void DataGrid::setColumns(const QList<GridColumn>& columns)
{
    sortColumn_ = -1;
    sortMarker_ = SortMarker::None;
    grid_->setColumns(columns);
    applyColumnLayout();
    applySortMarkers();
    followModelCurrentRow();
}

const QList<GridColumn>& DataGrid::columns() const
{
    return grid_->columns();
}

void DataGrid::setColumnFooter(int column, const GridFooter& footer)
{
    grid_->setColumnFooter(column, footer);
    updateGeometries();
}

QString DataGrid::footerText(int column) const
{
    return grid_->footerText(column);
}

void DataGrid::setFrozenColumns(int count)
{
    frozenCount_ = std::max(0, count);
    applyColumnLayout();
}

void DataGrid::setCellStyler(CellStyler styler)
{
    grid_->setCellStyler(std::move(styler));
}

void DataGrid::setTitleColour(const QColor& colour)
{
    // Flat titles in one colour, as the original grids draw them.
    const QString sheet =
        QStringLiteral("QHeaderView::section { background-color: %1; border: none;"
                       " border-right: 1px solid #a0a0a0; border-bottom: 1px solid #a0a0a0;"
                       " padding: 1px 2px; }")
            .arg(colour.name());
    horizontalHeader()->setStyleSheet(sheet);
    frozen_->horizontalHeader()->setStyleSheet(sheet);
}

void DataGrid::setTitleFont(const QFont& font)
{
    horizontalHeader()->setFont(font);
    frozen_->horizontalHeader()->setFont(font);
    applyColumnLayout();
}

void DataGrid::setFooterFont(const QFont& font)
{
    footerFont_ = font;
    applyColumnLayout();
    footer_->update();
}

DataGrid::ColumnScale DataGrid::columnScale() const
{
    // Only the text's share grows with the font: the widest of the grid's cell, title and
    // footer fonts. Qt's cells keep their focus margin and a pixel either side, and the grid line.
    ColumnScale scale;
    scale.factor = std::max({widthFactor(this), fontWidthFactor(horizontalHeader()->font()),
                             fontWidthFactor(footerFont_)});
    scale.extra = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1)
        + (showGrid() ? 1 : 0);
    return scale;
}

int DataGrid::ColumnScale::shown(int columnWidth) const
{
    // The original's cells draw their text 2 px in from the edge and clip it at the other.
    constexpr int originalInsets = 2;
    const int text = std::max(0, columnWidth - originalInsets);
    return int(std::ceil(text * factor - 1e-6)) + extra;
}

int DataGrid::shownWidth(int columnWidth) const
{
    return columnScale().shown(columnWidth);
}

void DataGrid::applyColumnLayout()
{
    const QList<GridColumn>& cols = grid_->columns();
    const int frozen = std::min<int>(frozenCount_, int(cols.size()));
    // The fonts are measured once for all columns.
    const ColumnScale scale = columnScale();
    for (int c = 0; c < cols.size(); ++c) {
        const int width = scale.shown(cols[c].width);
        setColumnWidth(c, width);
        frozen_->setColumnWidth(c, width);
        frozen_->setColumnHidden(c, c >= frozen);
    }
    updateGeometries();
}

bool DataGrid::titleClick(int column)
{
    const QList<GridColumn>& cols = grid_->columns();
    if (column < 0 || column >= cols.size())
        return false;
    Q_EMIT titleClicked(column);
    bool sorted = false;
    const GridColumn& c = cols[column];
    if (c.titleButton && !c.field.isEmpty()) {
        const Qt::SortOrder order =
            sortMarker(column) == SortMarker::Up ? Qt::DescendingOrder : Qt::AscendingOrder;
        // A sort the dataset cannot take (no rows bound, field missing) leaves the marker as it
        // was, so the marker never claims an order the rows are not in.
        const std::pair<int, SortMarker> before{sortColumn_, sortMarker_};
        if (grid_->sortByColumn(column, order)) {
            markerBefore_ = before;
            sortColumn_ = column;
            sortMarker_ = order == Qt::AscendingOrder ? SortMarker::Up : SortMarker::Down;
            sorted = true;
        }
    }
    // The header flips its own indicator on a click; show ours again.
    applySortMarkers();
    return sorted;
}

SortMarker DataGrid::sortMarker(int column) const
{
    return column == sortColumn_ ? sortMarker_ : SortMarker::None;
}

void DataGrid::applySortMarkers()
{
    // The header only draws the marker. Qt draws an ascending indicator as a downward arrow; the
    // grid's up marker (ascending) is drawn pointing up, so the header is given the other order.
    for (QHeaderView* header : {horizontalHeader(), frozen_->horizontalHeader()}) {
        if (sortColumn_ < 0)
            header->setSortIndicator(-1, Qt::AscendingOrder);
        else
            header->setSortIndicator(sortColumn_, sortMarker_ == SortMarker::Up
                                                      ? Qt::DescendingOrder
                                                      : Qt::AscendingOrder);
    }
}

int DataGrid::sourceRow(int viewRow) const
{
    return grid_->sourceRow(viewRow);
}

int DataGrid::viewRow(int sourceRow) const
{
    return grid_->viewRow(sourceRow);
}

int DataGrid::currentSourceRow() const
{
    passListsGate();
    const QModelIndex current = currentIndex();
    return current.isValid() ? grid_->sourceRow(current.row()) : -1;
}

void DataGrid::passListsGate() const
{
    // An action asks which rows the user picked: a list whose read failed is read again first.
    if (const auto* list = qobject_cast<const Dataset*>(data_.data()))
        list->readAgainIfFailed();
}

QList<int> DataGrid::selectedSourceRows() const
{
    passListsGate();
    QList<int> rows;
    const QModelIndexList selected = selectionModel()->selectedRows();
    rows.reserve(selected.size());
    for (const QModelIndex& index : selected)
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    for (int& row : rows)
        row = grid_->sourceRow(row);
    return rows;
}

void DataGrid::followModelCurrentRow()
{
    // While the grid itself moves the model, the selection is the user's (a <CTRL> click adds
    // or takes away a row after the current row has moved).
    if (syncingCurrent_ || !data_ || !currentRowProperty_.isValid())
        return;
    const int row = grid_->viewRow(currentRowProperty_.read(data_).toInt());
    const QModelIndex current = currentIndex();
    syncingCurrent_ = true;
    if (row < 0 || row >= grid_->rowCount()) {
        selectionModel()->clearCurrentIndex();
    } else if (current.row() != row || !selectionModel()->isRowSelected(row)) {
        const QModelIndex target = grid_->index(row, current.isValid() ? current.column() : 0);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect
                                                      | QItemSelectionModel::Rows);
        scrollTo(target);
    }
    syncingCurrent_ = false;
}

void DataGrid::onCurrentRowChanged(const QModelIndex& current)
{
    if (syncingCurrent_ || !data_ || !currentRowProperty_.isValid() || !current.isValid())
        return;
    const int row = grid_->sourceRow(current.row());
    if (row < 0 || currentRowProperty_.read(data_).toInt() == row)
        return;
    syncingCurrent_ = true;
    currentRowProperty_.write(data_, row);
    syncingCurrent_ = false;
    // A model that kept its row (a pending edit it could not post) takes the grid back, once
    // the click that moved the grid has made its selection.
    if (currentRowProperty_.read(data_).toInt() != row)
        QMetaObject::invokeMethod(this, &DataGrid::followModelCurrentRow, Qt::QueuedConnection);
}

int DataGrid::frozenWidth() const
{
    int width = 0;
    const int frozen = std::min<int>(frozenCount_, int(grid_->columns().size()));
    for (int c = 0; c < frozen; ++c) {
        if (!isColumnHidden(c))
            width += columnWidth(c);
    }
    return width;
}

int DataGrid::footerHeight() const
{
    return grid_->hasFooters() ? QFontMetrics(footerFont_).height() + 6 : 0;
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // Room under the rows for the footer row, above the horizontal scroll bar. QTableView sets
    // the other margins (the title row) itself and clears this one each time.
    QMargins margins = viewportMargins();
    const int footer = footerHeight();
    if (margins.bottom() != footer) {
        margins.setBottom(footer);
        setViewportMargins(margins);
    }
    updateFooterGeometry();
    updateFrozenGeometry();
}

void DataGrid::updateFooterGeometry()
{
    const int height = footerHeight();
    if (height <= 0) {
        footer_->hide();
        return;
    }
    const QRect area = viewport()->geometry();
    footer_->setGeometry(area.x(), area.bottom() + 1, area.width(), height);
    footer_->show();
    footer_->update();
}

void DataGrid::updateFrozenGeometry()
{
    if (!frozen_)
        return;
    if (frozenCount_ <= 0 || grid_->columns().isEmpty()) {
        frozen_->hide();
        return;
    }
    const QRect area = viewport()->geometry();
    const int titleHeight = horizontalHeader()->height();
    frozen_->horizontalHeader()->setFixedHeight(titleHeight);
    frozen_->setGeometry(area.x(), area.y() - titleHeight, std::min(frozenWidth(), area.width()),
                         area.height() + titleHeight);
    frozen_->show();
}

void DataGrid::updateRowHeight()
{
    const int height = fontMetrics().height() + 5;
    for (QTableView* view : {static_cast<QTableView*>(this), frozen_}) {
        view->verticalHeader()->setMinimumSectionSize(height);
        view->verticalHeader()->setDefaultSectionSize(height);
    }
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
    updateFooterGeometry();
}

void DataGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange && frozen_) {
        updateRowHeight();
        applyColumnLayout();
    }
}

void DataGrid::askForUnreadRows()
{
    if (auto* list = qobject_cast<Dataset*>(data_.data()))
        list->readUnreadRowsAgain();
}

QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    askForUnreadRows();
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Moving left must not leave the cursor hidden under the frozen columns.
    if (cursorAction == MoveLeft && current.column() >= frozenCount_) {
        const int hidden = frozenWidth() - visualRect(current).left();
        if (hidden > 0)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
    }
    return current;
}

void DataGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (index.column() >= frozenCount_) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // A frozen cell is always in view sideways: scroll up or down only.
    const int horizontal = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(horizontal);
}

} // namespace orb
