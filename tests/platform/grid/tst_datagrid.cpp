/*
 * Drives orb::DataGrid with small in-memory models and checks what comes out: cell texts, sort
 * markers, current and selected rows, footers and pixel geometry. RowsModel supplies rows, a
 * current row and a read counter, and leaves ordering to the grid; SortingModel adds a sortBy that
 * reorders the rows themselves, and ManyRows computes its cells from the row number. Each test
 * function builds its own grid, and its model is declared ahead of it, so the grid is destroyed
 * first and never outlives its rows. Tests translate between two row numberings, the grid's
 * displayed order and the dataset's own, and most expected values follow from customers() and
 * customerColumns().
 */
#include "platform/grid/DataGrid.h"
#include "support/TestRunner.h"

#include <QAbstractItemModelTester>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <numeric>

namespace tst_datagrid {

using orb::DataGrid;
using orb::GridColumn;
using orb::GridFooter;
using orb::SortMarker;

namespace {

// A small dataset: field names as header texts and a current row, like the program's datasets.
class RowsModel : public QAbstractTableModel {
    Q_OBJECT
    Q_PROPERTY(int currentRow READ currentRow WRITE setCurrentRow NOTIFY currentRowChanged)
public:
    RowsModel(QStringList fields, QList<QVariantList> rows, QObject* parent = nullptr)
        : QAbstractTableModel(parent)
        , fields_(std::move(fields))
        , rows_(std::move(rows))
    {
        // Tests the member, because the parameter has already been moved from. A current row of -1
        // stands for no row at all.
        currentRow_ = rows_.isEmpty() ? -1 : 0;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(fields_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        // Only display reads of valid cells are counted, so footersCountAndSum can tell a cached
        // footer from one that reads the rows again.
        ++reads;
        // A row shorter than the field list gives an empty QVariant for the absent cells, but the
        // row number itself is not range checked.
        return rows_[index.row()].value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // A section outside the field list yields an empty string instead of an out-of-range
        // access.
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return fields_.value(section);
        return {};
    }

    int currentRow() const { return currentRow_; }
    // Both early exits are silent: a refused move emits nothing, just like a move to the row
    // already current. Whoever asked has to read currentRow back to learn where the model stands.
    void setCurrentRow(int row)
    {
        if (row == currentRow_ || keepRow)
            return;
        currentRow_ = row;
        Q_EMIT currentRowChanged(row);
    }

    void reload(QList<QVariantList> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        // The row moves after the reset has ended, so listeners see the new rows. If row 0 was
        // already current no signal follows, and the reset is the only notice they get.
        setCurrentRow(rows_.isEmpty() ? -1 : 0);
    }
    void append(const QVariantList& row)
    {
        // First and last are the same number because one row goes in, and both must be taken
        // before the append changes the size. With four rows the new one is announced as row 4.
        beginInsertRows({}, int(rows_.size()), int(rows_.size()));
        rows_.append(row);
        endInsertRows();
    }

    // Mutable because data() is const yet has to count.
    mutable int reads = 0;
    bool keepRow = false; // like a dataset whose pending edit cannot be posted

Q_SIGNALS:
    void currentRowChanged(int row);

protected:
    // Protected, not private, so that SortingModel can permute the rows and carry the current row
    // along.
    QStringList fields_;
    QList<QVariantList> rows_;
    int currentRow_ = -1;
};

// A dataset that sorts its own rows, and may refuse to.
class SortingModel : public RowsModel {
    Q_OBJECT
public:
    using RowsModel::RowsModel;

    // Invokable, so it can be called by name through the meta-object without knowing this class.
    // The field must be spelled exactly as in fields_: the lookup is case-sensitive and its result
    // is used as a column without a check.
    Q_INVOKABLE bool sortBy(const QString& field, Qt::SortOrder order)
    {
        // Recorded before the refusal check, so refused requests appear in the list too.
        requests.append(field + (order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
        if (refuse)
            return false;
        const int column = int(fields_.indexOf(field));
        QList<int> permutation(rows_.size());
        std::iota(permutation.begin(), permutation.end(), 0);
        // Cells compare as integers, so null and non-numeric text both count as 0. A sort by name
        // therefore finds all rows equal, and the stable sort leaves them in the order they had.
        std::stable_sort(permutation.begin(), permutation.end(), [&](int a, int b) {
            const int x = rows_[a][column].toInt(), y = rows_[b][column].toInt();
            return order == Qt::AscendingOrder ? x < y : y < x;
        });
        // The inverse of permutation: that one maps new row to old, this one old row to new. For
        // ids 3, 1, 2, 4 ascending, permutation is 1, 2, 0, 3 and position is 2, 0, 1, 3, so the
        // record with id 3 moves from row 0 to row 2.
        QList<int> position(rows_.size());
        QList<QVariantList> sorted;
        for (int i = 0; i < permutation.size(); ++i) {
            position[permutation[i]] = i;
            sorted.append(rows_[permutation[i]]);
        }
        // Like the program's datasets: the rows, the indexes held on them and the current row
        // all move together.
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        rows_ = sorted;
        // Collected after layoutAboutToBeChanged, because listeners may create persistent indexes
        // in answer to that signal and those have to be moved as well. The list built next must
        // keep the same order, as the two are matched pair by pair.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        for (const QModelIndex& i : before)
            after.append(createIndex(position[i.row()], i.column()));
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        // currentRow_ still holds the old row number here and is translated like the indexes. It
        // moves only after layoutChanged, so that a listener which looks up the new row finds the
        // finished order. An empty dataset has -1, which must not be used as a list position.
        if (currentRow_ >= 0)
            setCurrentRow(position[currentRow_]);
        return true;
    }

    // One entry for each call, such as "custid ASC", in the order the calls came.
    QStringList requests;
    bool refuse = false;
};

// A long list read on demand: one column, the row's number.
class ManyRows : public QAbstractTableModel {
public:
    // Only the count is stored, so a million rows cost nothing to set up. There is no currentRow
    // property and no sortBy, so the grid also gets tried on a plain Qt model.
    explicit ManyRows(int rows) : rows_(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row() + 1) : QVariant();
    }
    QVariant headerData(int, Qt::Orientation, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("id")) : QVariant();
    }

private:
    int rows_;
};

// Sizes are in pixels, not points, so the text does not grow with the screen's resolution setting.
QFont pixelFont(const QString& family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// What a column needs to show its cells unshortened, as the view itself measures its visible rows.
int neededWidth(const DataGrid& grid, int column = 0)
{
    // The cast is needed for access: QTableView declares its override protected, while the base
    // class has it public. The call is virtual, so the table's own measurement still runs.
    return static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(column);
}

// No column is in order to begin with, so every ascending sort visibly moves rows. The lower-case
// "apple" would come last in a comparison by character code, the amounts would sort differently as
// text (1000 before 200.5), and the last amount is null.
QList<QVariantList> customers()
{
    return {
        {3, QStringLiteral("Cedar"), 200.5},
        {1, QStringLiteral("apple"), 1000.0},
        {2, QStringLiteral("Birch"), 50.25},
        {4, QStringLiteral("Delta"), QVariant()},
    };
}

// Grid columns do not line up with dataset columns: grid columns 0 to 3 show dataset columns 0, 1,
// 0 and 2, and grid column 4 matches no field. Column numbers passed to the grid count in this
// list, not in the dataset.
QList<GridColumn> customerColumns()
{
    GridColumn number;
    number.field = QStringLiteral("CUSTID"); // fields match whatever their letter case
    number.title = QStringLiteral("序号");
    number.width = 40;
    number.rowNumber = true;
    number.titleButton = false;
    number.footer = GridFooter::fixedText(QStringLiteral("记录:"));
    GridColumn name;
    name.field = QStringLiteral("namefull");
    name.title = QStringLiteral("客户全称");
    name.width = 190;
    name.footer = GridFooter::count();
    GridColumn id;
    id.field = QStringLiteral("custid");
    id.title = QStringLiteral("客户ID");
    id.footer = GridFooter::fixedText(QStringLiteral("总金额:"));
    GridColumn amount;
    amount.field = QStringLiteral("sellsum");
    amount.title = QStringLiteral("总金额");
    amount.footer = GridFooter::sum(QStringLiteral("sellsum"));
    GridColumn unknown;
    unknown.field = QStringLiteral("nosuchfield");
    unknown.title = QStringLiteral("开发结果");
    return {number, name, id, amount, unknown};
}

// Reads through the grid's own model, so the texts come in displayed order and already formatted,
// not as the dataset stores them.
QStringList columnTexts(const DataGrid& grid, int column)
{
    QStringList texts;
    const QAbstractItemModel* m = grid.model();
    for (int r = 0; r < m->rowCount(); ++r)
        texts.append(m->index(r, column).data().toString());
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the test it is named after. The tests share no state, so they can run alone or in another
// order.
class TestDataGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt's model checker on the grid's own model while its dataset grows, shrinks, is sorted by
    // title clicks and is read again.
    void keepsTheItemModelRules()
    {
        SortingModel rows({QStringLiteral("custid"), QStringLiteral("namefull"),
                           QStringLiteral("sellsum")},
                          customers());
        DataGrid grid;
        grid.setColumns(customerColumns());
        grid.setDataModel(&rows);
        // Created after the grid is bound, so it watches every later change, including the
        // detaching at the end. In this mode a broken model rule is reported as a failure of the
        // running test.
        QAbstractItemModelTester tester(grid.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);

        rows.append({5, QStringLiteral("Eagle"), 12.0});
        QCOMPARE(grid.model()->rowCount(), 5);
        QVERIFY(grid.titleClick(3));
        QVERIFY(grid.titleClick(3)); // descending by amount
        // Ascending puts Delta's null amount first and apple's 1000 last, so after the second
        // click apple is on top.
        QCOMPARE(grid.model()->index(0, 1).data().toString(), QStringLiteral("apple"));
        QVERIFY(grid.titleClick(1));
        rows.append({6, QStringLiteral("Fir"), 1.0});
        QCOMPARE(grid.model()->rowCount(), 6);
        // Drops Cedar and leaves three rows, which makes the dataset shrink from six while a sort
        // marker is set.
        rows.reload(customers().mid(1));
        QCOMPARE(grid.model()->rowCount(), 3);
        grid.setDataModel(nullptr);
        QCOMPARE(grid.model()->rowCount(), 0);
    }

    void titleClicksCycleMarkerAndOrder_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QList<int>>("markers"); // per column 0..4, as SortMarker
        QTest::addColumn<QStringList>("names");  // column 1 top to bottom
        const int none = int(SortMarker::None), up = int(SortMarker::Up),
                  down = int(SortMarker::Down);
        // Delta has no amount and comes ahead of 50.25, so null ranks below every number here.
        QTest::newRow("first click ascending")
            << QList<int>{3} << QList<int>{none, none, none, up, none}
            << QStringList{"Delta", "Birch", "Cedar", "apple"};
        QTest::newRow("second click descending")
            << QList<int>{3, 3} << QList<int>{none, none, none, down, none}
            << QStringList{"apple", "Cedar", "Birch", "Delta"};
        QTest::newRow("third click ascending again")
            << QList<int>{3, 3, 3} << QList<int>{none, none, none, up, none}
            << QStringList{"Delta", "Birch", "Cedar", "apple"};
        // Column 1 was not clicked before, so it starts at Up even though column 3 stood at Down.
        // The names ignore letter case, as "apple" comes before "Birch".
        QTest::newRow("another column starts ascending, clears the first")
            << QList<int>{3, 3, 1} << QList<int>{none, up, none, none, none}
            << QStringList{"apple", "Birch", "Cedar", "Delta"};
        // Columns 0 and 2 show the same field, so this also checks that the click on column 0 does
        // not reverse or restart the order made by column 2.
        QTest::newRow("row number column has no title button")
            << QList<int>{2, 0} << QList<int>{none, none, up, none, none}
            << QStringList{"apple", "Birch", "Cedar", "Delta"};
        QTest::newRow("field missing from the dataset: marker kept")
            << QList<int>{3, 4} << QList<int>{none, none, none, up, none}
            << QStringList{"Delta", "Birch", "Cedar", "apple"};
    }
    // RowsModel has no sortBy, so the grid orders the rows itself while the dataset keeps them
    // where they were.
    void titleClicksCycleMarkerAndOrder()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QList<int>, markers);
        QFETCH(QStringList, names);
        RowsModel model({"custid", "namefull", "sellsum"}, customers());
        DataGrid grid;
        grid.setColumns(customerColumns());
        grid.setDataModel(&model);
        // The result is ignored because some data rows click columns that cannot sort; the markers
        // and texts below show what took effect.
        for (int column : clicks)
            grid.titleClick(column);
        // All columns are compared, so a marker left behind on an earlier column fails the test as
        // well.
        for (int c = 0; c < markers.size(); ++c)
            QCOMPARE(int(grid.sortMarker(c)), markers[c]);
        QCOMPARE(columnTexts(grid, 1), names);
        // Whatever the order, the running number counts from the top.
        QCOMPARE(columnTexts(grid, 0), QStringList({"1", "2", "3", "4"}));
        // The header shows the one marker.
        const QHeaderView* header = grid.horizontalHeader();
        // Each data row has exactly one marked column, so looking for Up first and then Down finds
        // it. For none, none, none, down, none the first search gives -1 and the second gives 3.
        const int marked = int(markers.indexOf(int(SortMarker::Up)) >= 0
                                   ? markers.indexOf(int(SortMarker::Up))
                                   : markers.indexOf(int(SortMarker::Down)));
        QCOMPARE(header->sortIndicatorSection(), marked);
    }

    void titleClickThroughTheHeader()
    {
        RowsModel model({"custid", "namefull", "sellsum"}, customers());
        DataGrid grid;
        grid.setColumns(customerColumns());
        grid.setDataModel(&model);
        grid.resize(700, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QHeaderView* header = grid.horizontalHeader();
        // Ten pixels in from the section's left edge keeps the press off the border, where it
        // would begin a resize. The position is in viewport coordinates, so the click has to go to
        // the header's viewport.
        const QPoint title(header->sectionViewportPosition(2) + 10, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(grid.sortMarker(2), SortMarker::Up);
        QCOMPARE(columnTexts(grid, 2), QStringList({"1", "2", "3", "4"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(grid.sortMarker(2), SortMarker::Down);
        QCOMPARE(header->sortIndicatorSection(), 2);
    }

    void sortThatCannotApplyLeavesMarker()
    {
        // Unbound (blank) grid: titles, no rows, and no sort to apply.
        DataGrid blank;
        blank.setColumns(customerColumns());
        QCOMPARE(blank.model()->columnCount(), 5);
        QCOMPARE(blank.model()->rowCount(), 0);
        QVERIFY(!blank.titleClick(1));
        QCOMPARE(blank.sortMarker(1), SortMarker::None);

        // An empty but open dataset sorts (nothing to move), so the marker changes.
        RowsModel empty({"custid", "namefull", "sellsum"}, {});
        DataGrid grid;
        grid.setColumns(customerColumns());
        grid.setDataModel(&empty);
        QVERIFY(grid.titleClick(1));
        QCOMPARE(grid.sortMarker(1), SortMarker::Up);
        QCOMPARE(grid.model()->rowCount(), 0);
    }

    void datasetSortsItsOwnRows()
    {
        SortingModel model({"custid", "namefull", "sellsum"}, customers());
        DataGrid grid;
        grid.setColumns(customerColumns());
        grid.setDataModel(&model);
        // The grid has not been sorted yet, so this is the dataset's row 1. Ascending takes apple
        // to row 0 and descending to row 3, which is where the current row is expected below.
        model.setCurrentRow(1); // "apple", id 1
        QVERIFY(grid.titleClick(2));
        QVERIFY(grid.titleClick(2));
        QCOMPARE(model.requests, QStringList({"custid ASC", "custid DESC"}));
        QCOMPARE(columnTexts(grid, 2), QStringList({"4", "3", "2", "1"}));
        // The dataset's order is the grid's: no mapping of its own.
        QCOMPARE(grid.sourceRow(0), 0);
        QCOMPARE(grid.viewRow(3), 3);
        // The current row stayed on its record.
        QCOMPARE(grid.currentIndex().row(), 3);
        QCOMPARE(grid.model()->index(grid.currentIndex().row(), 1).data().toString(),
                 QStringLiteral("apple"));

        // The next click would turn the order to ascending. The model answers false before it
        // touches its rows, so the marker and the rows both have to stay descending.
        model.refuse = true;
        QVERIFY(!grid.titleClick(2));
        QCOMPARE(grid.sortMarker(2), SortMarker::Down);
        QCOMPARE(columnTexts(grid, 2), QStringList({"4", "3", "2", "1"}));
    }

    void requeryDropsOrderKeepsMarker()
    {
        RowsModel model({"custid", "namefull", "sellsum"}, customers());
        DataGrid grid;
        grid.setColumns(customerColumns());
        grid.setDataModel(&model);
        grid.titleClick(2);
        model.reload(customers());
        // Back in the dataset's own order, although the marker still says Up.
        QCOMPARE(columnTexts(grid, 2), QStringList({"3", "1", "2", "4"}));
        QCOMPARE(grid.sortMarker(2), SortMarker::Up);
        QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), 2);
        // The cycle goes on from the marker, not from the order shown: after Up comes Down, even
        // though the rows were unsorted in between.
        grid.titleClick(2);
        QCOMPARE(grid.sortMarker(2), SortMarker::Down);
        QCOMPARE(columnTexts(grid, 2), QStringList({"4", "3", "2", "1"}));
    }

    void followsAndMovesCurrentRow()
    {
        RowsModel model({"custid", "namefull", "sellsum"}, customers());
        DataGrid grid;
        grid.setColumns(customerColumns());
        grid.setDataModel(&model);
        QCOMPARE(grid.currentIndex().row(), 0);

        grid.titleClick(2); // view order by id: 1 apple, 2 Birch, 3 Cedar, 4 Delta
        model.setCurrentRow(2); // Birch
        // Dataset rows 3, 1, 2, 4 by id are displayed as 1, 2, 3, 4, so dataset row 2 is view row
        // 1, and dataset row 0 below is view row 2.
        QCOMPARE(grid.currentIndex().row(), 1);
        model.setCurrentRow(0); // Cedar
        QCOMPARE(grid.currentIndex().row(), 2);
        QCOMPARE(grid.currentSourceRow(), 0);
        QVERIFY(grid.selectionModel()->isRowSelected(2));

        // The other direction: moving in the grid has to write the dataset's row. Delta has the
        // highest id and is also last in the dataset, so both numberings give 3 here.
        grid.setCurrentIndex(grid.model()->index(3, 1)); // Delta
        QCOMPARE(model.currentRow(), 3);
        QCOMPARE(grid.currentSourceRow(), 3);
    }

    void selectedRowsInDisplayedOrder()
    {
        RowsModel model({"custid", "namefull", "sellsum"}, customers());
        DataGrid grid;
        grid.setColumns(customerColumns());
        grid.setDataModel(&model);
        grid.titleClick(3); // by amount: Delta(null), Birch, Cedar, apple
        QItemSelectionModel* selection = grid.selectionModel();
        // Clears whatever selection came with the current row, which would otherwise turn up in
        // the result.
        selection->clearSelection();
        selection->select(grid.model()->index(3, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->select(grid.model()->index(1, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // View row 3 is apple, dataset row 1, and view row 1 is Birch, dataset row 2. Apple was
        // selected first, yet Birch is expected first, because the list runs from top to bottom as
        // displayed.
        QCOMPARE(grid.selectedSourceRows(), QList<int>({2, 1}));
        // The selection stays on its records when the order changes.
        grid.titleClick(1);
        // By name apple is displayed above Birch, so the same two records come back in the
        // opposite order.
        QCOMPARE(grid.selectedSourceRows(), QList<int>({1, 2}));
    }

    void controlClicksAddAndTakeAwayRows()
    {
        RowsModel model({"custid", "namefull", "sellsum"}, customers());
        DataGrid grid;
        grid.setColumns(customerColumns());
        grid.setDataModel(&model);
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // visualRect answers in viewport coordinates, so the click is sent to the viewport.
        // Nothing is sorted in this test, so view rows and dataset rows have the same numbers.
        auto click = [&grid](int row, Qt::KeyboardModifiers modifiers) {
            const QRect cell = grid.visualRect(grid.model()->index(row, 1));
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, cell.center());
        };
        click(0, {});
        click(2, Qt::ControlModifier);
        click(3, Qt::ControlModifier);
        QCOMPARE(grid.selectedSourceRows(), QList<int>({0, 2, 3}));
        QCOMPARE(model.currentRow(), 3);
        // Taken away again: the current row moves there without being selected.
        click(2, Qt::ControlModifier);
        QCOMPARE(grid.selectedSourceRows(), QList<int>({0, 3}));
        QCOMPARE(model.currentRow(), 2);
        // A plain click starts over.
        click(1, {});
        QCOMPARE(grid.selectedSourceRows(), QList<int>({1}));

        // A model that keeps its row takes the grid back to it.
        model.keepRow = true;
        click(3, {});
        QCOMPARE(model.currentRow(), 1);
        // The model refuses without a signal, so the grid has to notice by itself. The check is
        // repeated while events run, which allows the return to happen after the click has been
        // handled.
        QTRY_COMPARE(grid.currentIndex().row(), 1);
        QCOMPARE(grid.selectedSourceRows(), QList<int>({1}));
    }

    void footersCountAndSum()
    {
        RowsModel model({"custid", "namefull", "sellsum"}, customers());
        DataGrid grid;
        grid.setColumns(customerColumns());
        // A fixed text needs no dataset, while a count stays empty until there is one. An open
        // dataset without rows is different and shows 0, as the end of this test expects.
        QCOMPARE(grid.footerText(0), QStringLiteral("记录:"));
        QCOMPARE(grid.footerText(1), QString()); // blank grid: no count
        grid.setDataModel(&model);
        QCOMPARE(grid.footerText(1), QStringLiteral("4"));
        QCOMPARE(grid.footerText(2), QStringLiteral("总金额:"));
        // 200.5 + 1000 + 50.25, with Delta's null adding nothing.
        QCOMPARE(grid.footerText(3), QStringLiteral("1250.75"));
        QCOMPARE(grid.footerText(4), QString());

        // Worked out once per change of the rows, not on every paint.
        const int reads = model.reads;
        for (int i = 0; i < 5; ++i)
            grid.footerText(3);
        QCOMPARE(model.reads, reads);

        model.append({5, QStringLiteral("Echo"), 9.25});
        QCOMPARE(grid.footerText(1), QStringLiteral("5"));
        // 1250.75 + 9.25 comes out whole and is written without decimals.
        QCOMPARE(grid.footerText(3), QStringLiteral("1260"));
        model.reload({});
        QCOMPARE(grid.footerText(1), QStringLiteral("0"));
        QCOMPARE(grid.footerText(3), QStringLiteral("0"));
    }

    void valuesShownAsText()
    {
        // One column holds a plain date and a date with time, so the format has to follow each
        // value, not the column. The large amount must appear without grouping or an exponent.
        RowsModel model({"custid", "lastdate", "sellsum"},
                        {{1, QDate(2024, 3, 5), 1234567.5}, {2, QDateTime(QDate(2024, 1, 2),
                                                                           QTime(9, 5)), 12000}});
        DataGrid grid;
        GridColumn date;
        date.field = QStringLiteral("lastdate");
        GridColumn amount;
        amount.field = QStringLiteral("sellsum");
        grid.setColumns({date, amount});
        grid.setDataModel(&model);
        QCOMPARE(columnTexts(grid, 0),
                 QStringList({"2024-03-05", "2024-01-02 09:05:00"}));
        QCOMPARE(columnTexts(grid, 1), QStringList({"1234567.5", "12000"}));
    }

    void rowStyleCallbackPaintsCells()
    {
        RowsModel model({"custid", "namefull", "sellsum"}, customers());
        DataGrid grid;
        QList<GridColumn> columns = customerColumns();
        columns[1].background = QColor(0xFE, 0xFB, 0xCF);
        grid.setColumns(columns);
        grid.setDataModel(&model);
        grid.titleClick(2); // apple, Birch, Cedar, Delta
        QList<int> seenRows;
        // The callback gets both numberings: viewRow for the place on screen and sourceRow for the
        // record.
        grid.setCellStyler([&](const orb::CellContext& cell, orb::CellStyle& style) {
            seenRows.append(cell.sourceRow);
            // The index is made on the dataset, so 2 is its sellsum column, whereas cell.column
            // counts grid columns, where the amount is column 3.
            const double amount = cell.model->index(cell.sourceRow, 2).data().toDouble();
            if (amount > 100 && cell.column != 1)
                style.background = Qt::green;
            if (cell.column == 2 && cell.viewRow == 0)
                style.bold = true;
        });
        const QAbstractItemModel* m = grid.model();
        QCOMPARE(m->index(0, 3).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(Qt::green)); // apple, 1000
        // With neither the column nor the callback setting a colour, the role has to stay empty
        // and not return some default brush.
        QVERIFY(!m->index(1, 3).data(Qt::BackgroundRole).isValid()); // Birch, 50.25
        // The column's own colour reaches the callback, which may leave it.
        QCOMPARE(m->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(0xFE, 0xFB, 0xCF));
        QVERIFY(m->index(0, 2).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!m->index(1, 2).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(seenRows.contains(1)); // view row 0 is dataset row 1
    }

    void frozenColumnsStayInView()
    {
        RowsModel model({"custid", "namefull", "sellsum"}, customers());
        DataGrid grid;
        grid.setColumns(customerColumns());
        grid.setFrozenColumns(2);
        grid.setDataModel(&model);
        // Leaves only 100 pixels for the three columns that are not frozen. They do not fit, which
        // gives the horizontal scroll bar a range to move in.
        grid.resize(grid.shownWidth(40) + grid.shownWidth(190) + 100, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTableView* frozen = grid.frozenView();
        QVERIFY(frozen->isVisible());
        QCOMPARE(frozen->width(), grid.shownWidth(40) + grid.shownWidth(190));
        QVERIFY(!frozen->isColumnHidden(1));
        QVERIFY(frozen->isColumnHidden(2));
        // With one shared selection model, current row and selection cannot differ between the
        // frozen part and the rest.
        QCOMPARE(frozen->selectionModel(), grid.selectionModel());

        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
        QVERIFY(grid.horizontalScrollBar()->value() > 0);
        QCOMPARE(frozen->geometry().left(), grid.viewport()->geometry().left());
        QCOMPARE(frozen->horizontalScrollBar()->value(), 0);

        // Resizing a frozen column resizes the cover too.
        grid.setColumnWidth(1, 100);
        QCOMPARE(frozen->columnWidth(1), 100);
        QCOMPARE(frozen->width(), grid.shownWidth(40) + 100);
    }

    // Column widths are given in pixels of the original's 9-point font; a column shows whole what
    // the original's did, in the grid's own font, and grows with that font.
    void columnsFitTheirTexts_data()
    {
        // Width and text repeat with a larger font in some rows, so a conversion that ignores the
        // font size would fail there.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixels");
        QTest::newRow("date") << 73 << QStringLiteral("2026-12-01") << 12;
        QTest::newRow("date, large font") << 73 << QStringLiteral("2026-12-01") << 20;
        QTest::newRow("order number") << 120 << QStringLiteral("DD2026120100123") << 12;
        QTest::newRow("order number, default width") << 80 << QStringLiteral("DD20261201100") << 12;
        QTest::newRow("time") << 60 << QStringLiteral("23:59") << 12;
        QTest::newRow("short name") << 100 << QStringLiteral("华信科技有限公司") << 12;
        QTest::newRow("short name, large font") << 100 << QStringLiteral("华信科技有限公司") << 20;
    }

    void columnsFitTheirTexts()
    {
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(int, pixels);
        RowsModel model({"value"}, {{text}});
        DataGrid grid;
        // Set before the columns here and changed again at the end, so the widths have to come out
        // right in either order.
        grid.setFont(pixelFont(QStringLiteral("宋体"), pixels));
        GridColumn column;
        column.field = QStringLiteral("value");
        column.width = width;
        grid.setColumns({column});
        grid.setDataModel(&model);
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.model()->index(0, 0).data().toString(), text);
        // The measurement covers visible rows, which is why the grid is shown first. On failure
        // the message gives both widths.
        QVERIFY2(neededWidth(grid) <= grid.columnWidth(0),
                 qPrintable(QStringLiteral("%1 needs %2, has %3")
                                .arg(text).arg(neededWidth(grid)).arg(grid.columnWidth(0))));
        QVERIFY(grid.columnWidth(0) >= width);
        QCOMPARE(grid.columnWidth(0), grid.shownWidth(width));

        // A larger font later widens the column again.
        const int before = grid.columnWidth(0);
        grid.setFont(pixelFont(QStringLiteral("宋体"), pixels + 8));
        QVERIFY(grid.columnWidth(0) > before);
        QVERIFY(neededWidth(grid) <= grid.columnWidth(0));
    }

    // The 序号 column (40 pixels of the original's) holds six-digit row numbers and its footer.
    void rowNumbersFitTheirColumn()
    {
        ManyRows model(999999);
        DataGrid grid;
        // Keeps only the running-number column. Its field is not in ManyRows, whose one field is
        // "id", so the numbers have to come from the row's position.
        grid.setColumns(customerColumns().mid(0, 1));
        grid.setFooterFont(pixelFont(QStringLiteral("宋体"), 12, true));
        grid.setDataModel(&model);
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Only rows in view are measured, so the widest numbers have to be scrolled in before the
        // width is compared.
        grid.scrollToBottom();
        QCOMPARE(grid.model()->index(999998, 0).data().toString(), QStringLiteral("999999"));
        QVERIFY2(neededWidth(grid) <= grid.columnWidth(0),
                 qPrintable(QStringLiteral("needs %1, has %2")
                                .arg(neededWidth(grid)).arg(grid.columnWidth(0))));
        // The footer cell keeps 2 px either side of its text.
        QCOMPARE(grid.footerText(0), QStringLiteral("记录:"));
        // The same bold font as given to the grid's footer, since bold text usually runs wider
        // than the cells' normal weight.
        const QFontMetrics footer(pixelFont(QStringLiteral("宋体"), 12, true));
        QVERIFY(footer.horizontalAdvance(grid.footerText(0)) <= grid.columnWidth(0) - 4);
    }

    void footerRowSitsUnderTheRows()
    {
        // Far more rows than 300 pixels can hold, so the footer is tested against a grid that
        // really scrolls.
        QList<QVariantList> rows;
        for (int i = 0; i < 200; ++i)
            rows.append({i, QStringLiteral("客户%1").arg(i), i * 1.5});
        RowsModel model({"custid", "namefull", "sellsum"}, rows);
        DataGrid grid;
        grid.setColumns(customerColumns());
        grid.setDataModel(&model);
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QWidget* footer = grid.findChild<QWidget*>(QStringLiteral("footer"));
        QVERIFY(footer && footer->isVisible());
        // QRect's bottom is the last pixel inside the rectangle, so one more is the first pixel
        // below the viewport: no gap and no overlap.
        QCOMPARE(footer->geometry().top(), grid.viewport()->geometry().bottom() + 1);
        QVERIFY(footer->height() > 0);
        // The last row can be scrolled fully into view above the footers.
        grid.scrollToBottom();
        const QRect last = grid.visualRect(grid.model()->index(199, 1));
        // The viewport's pixels run from 0 to height - 1, so a bottom below the height means the
        // last row is not cut off.
        QVERIFY(last.bottom() < grid.viewport()->height());
    }
};

ORB_TEST(TestDataGrid)
} // namespace tst_datagrid
#include "tst_datagrid.moc"
