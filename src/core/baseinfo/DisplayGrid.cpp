/*
 * Turns stored captions into the columns of a console grid, with its footers, look and frozen
 * columns. DisplayGridCaptions spreads this over time: loginStep reads the captions and returns a
 * function that stores them in the object, and layOutOnce later applies them to a grid that has
 * not been laid out yet. Before that function has run there are no captions, and layOutOnce leaves
 * the grid alone.
 */
#include "core/baseinfo/DisplayGrid.h"

#include "core/baseinfo/DisplayColumns.h"
#include "core/baseinfo/FieldInfo.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"

namespace orb {

void buildDisplayGrid(DataGrid& grid, GridKind kind, const QStringList& captions,
                      const UserCaptions& userCaptions)
{
    const GridKindLayout layout = gridKindLayout(kind);
    const QColor nameColour = colourFromBgr(13630462);

    QList<GridColumn> columns;
    columns.append(rowNumberColumn(QLatin1String(layout.idField)));

    for (const QString& stored : captions) {
        const QString caption = stored.trimmed();
        GridColumn column;
        column.field = mapGridCaption(kind, caption, userCaptions);
        column.title = caption;
        column.width = fieldtoWidth(caption);
        if (caption == QStringLiteral("客户全称") || caption == QStringLiteral("客户简称"))
            column.background = nameColour;
        columns.append(column);
    }

    // Footers go on columns 1 to 3; a list of fewer captions simply carries fewer of them.
    auto footerAt = [&columns](int index, const GridFooter& footer) {
        // The index counts the row number column as 0. Two captions make three columns, so the
        // footer for index 3 is dropped.
        if (index < columns.size())
            columns[index].footer = footer;
    };
    footerAt(0, GridFooter::fixedText(QStringLiteral("记录:")));
    footerAt(1, GridFooter::count());
    // A kind without an amount field has a null sumField and gets just the first two footers.
    if (layout.sumField) {
        footerAt(2, GridFooter::fixedText(QStringLiteral("总金额:")));
        footerAt(3, GridFooter::sum(QLatin1String(layout.sumField)));
    }

    applyConsoleGridLook(grid);
    grid.setColumns(columns);
    grid.setFrozenColumns(layout.frozen);
}

LoginStep DisplayGridCaptions::loginStep()
{
    // The step only reads; the members change when the returned function runs, so a failed read
    // leaves them as they were. Both capture this, so the object must outlive them.
    return [this](Database& db, const Session&) -> std::function<void()> {
        QStringList captions = displayedColumns(db, kind_);
        UserCaptions userCaptions = readUserCaptions(db);
        return [this, captions = std::move(captions),
                userCaptions = std::move(userCaptions)]() mutable {
            captions_ = std::move(captions);
            userCaptions_ = std::move(userCaptions);
        };
    };
}

void DisplayGridCaptions::layOutOnce(DataGrid& grid) const
{
    // One caption already makes two columns, so a second call finds the grid laid out and does
    // nothing.
    if (!captions_.isEmpty() && grid.columns().size() <= 1)
        buildDisplayGrid(grid, kind_, captions_, userCaptions_);
}

GridColumn fixedColumn(const char* field, const char* title, int width)
{
    GridColumn c;
    c.field = QLatin1String(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    return c;
}

GridColumn rowNumberColumn(const QString& idField)
{
    const QColor purple = colourFromBgr(8388736);
    GridColumn number;
    number.field = idField;
    number.title = QStringLiteral("序号");
    number.width = 40;
    number.rowNumber = true;
    number.titleButton = false;
    number.foreground = purple;
    number.titleForeground = purple;
    return number;
}

void applyConsoleGridLook(DataGrid& grid)
{
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPixelSize(12);
    grid.setTitleFont(titleFont);
    grid.setFooterFont(titleFont);
    grid.setTitleColour(colourFromBgr(16774120));
}

} // namespace orb
