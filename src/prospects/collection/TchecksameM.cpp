/*
 * Fills the result window of a duplicate check with two stacked grids, raw data above customers.
 * The constructor does the work in one pass: it lays out the controls, picks the columns for the
 * check, installs the row colouring and then attaches the caller's two datasets. Nothing is
 * queried here, so the lists must be filled by the caller, and since the grids work on the
 * caller's objects, both datasets must outlive the dialog.
 */
#include "prospects/collection/TchecksameM.h"

#include "customers/console/FoundCustomersGrid.h"
#include "platform/TrimmedText.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/WindowPlacement.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orb {

namespace {

// The column a check adds between the name columns and 地区; none for the name check.
std::optional<GridColumn> checkedColumn(CollectionCheck check)
{
    switch (check) {
    case CollectionCheck::Name: return std::nullopt;
    case CollectionCheck::Telephone: return unsortedColumn("tel", "电话", 110);
    case CollectionCheck::Website: return unsortedColumn("website", "网址", 130);
    case CollectionCheck::Email: return unsortedColumn("email", "EMAIL", 130);
    }
    // Reached only by a value that matches no case above; it then gets no extra column, like the
    // name check.
    return std::nullopt;
}

// The rows the current rep collected or develops.
void markOwnRawData(DataGrid& grid, const QString& currentRep)
{
    const QString rep = trimmedText(currentRep);
    const QColor own = ownCustomerColour();
    // The name and colour are captured by value because the styler runs when cells are drawn, long
    // after this function has returned.
    grid.setCellStyler([rep, own](const CellContext& cell, CellStyle& style) {
        // The field lookup needs the Dataset itself as the cell's model; with another model the
        // cell keeps its normal look.
        const auto* rows = qobject_cast<const Dataset*>(cell.model);
        if (!rows)
            return;
        auto is = [&](const char* field) {
            return trimmedText(rows->fieldValue(cell.sourceRow, QLatin1String(field)).toString())
                == rep;
        };
        // One match is enough, so a row collected by one rep and developed by another is marked
        // for both.
        if (is("collectman") || is("devpman"))
            style.background = own;
    });
}

DataGrid* resultGrid(const char* name, QWidget* parent)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(QLatin1String(name));
    // Without selection no highlight can cover the background that marks the rep's own rows.
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    return grid;
}

} // namespace

QString TchecksameM::caption() { return QStringLiteral("资料模糊查找重复结果"); }

TchecksameM::TchecksameM(Dataset& rawData, Dataset& customers, CollectionCheck check,
                         const QString& currentRep, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("checksameM"));
    setWindowTitle(caption());
    setFixedSize(scaledWindowSize({638, 408}, this));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    Label1 = new QLabel(QStringLiteral("原始资料"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBGridEh1 = resultGrid("DBGridEh1", this);
    Label2 = new QLabel(QStringLiteral("客户"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DBGridEh2 = resultGrid("DBGridEh2", this);
    layout->addWidget(Label1);
    layout->addWidget(DBGridEh1, 1);
    layout->addWidget(Label2);
    layout->addWidget(DBGridEh2, 1);

    const std::optional<GridColumn> extra = checkedColumn(check);
    QList<GridColumn> rawColumns = {foundRowNumberColumn(40, "matlID"),
                                    unsortedColumn("namefull", "客户全称", 220)};
    QList<GridColumn> customerColumns = {foundRowNumberColumn(40),
                                         unsortedColumn("namefull", "客户全称", 200),
                                         unsortedColumn("nameshort", "客户简称", 100)};
    // The same column goes into both lists. An e-mail check gives the raw data row number, 客户全称,
    // EMAIL, 地区, 开发人.
    if (extra) {
        rawColumns.append(*extra);
        customerColumns.append(*extra);
    }
    rawColumns << unsortedColumn("city", "地区", 60) << unsortedColumn("devpman", "开发人", 70);
    customerColumns << unsortedColumn("city", "地区", 60)
                    << unsortedColumn("nowman", "正在跟踪人", 80);
    DBGridEh1->setColumns(rawColumns);
    DBGridEh2->setColumns(customerColumns);
    markOwnRawData(*DBGridEh1, currentRep);
    markOwnCustomers(*DBGridEh2, currentRep);
    DBGridEh1->setDataModel(&rawData);
    DBGridEh2->setDataModel(&customers);
    centreOnDesktop(this);
}

} // namespace orb
