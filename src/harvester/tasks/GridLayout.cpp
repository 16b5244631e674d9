/*
 * Carries column widths between a grid and the settings file, matching them by field name rather
 * than position, so a saved width still finds its column after the columns are reordered.
 */
#include "harvester/tasks/GridLayout.h"

#include "harvester/tasks/HarvesterSettings.h"
#include "platform/grid/DataGrid.h"

namespace orb {

QString gridLayoutSection(const QString& window, const QString& grid)
{
    return window + QLatin1Char('-') + grid;
}

void saveGridLayout(HarvesterSettings& settings, const QString& section, const DataGrid& grid)
{
    HarvesterSettings::ColumnWidths widths;
    const QList<GridColumn>& columns = grid.columns();
    for (int c = 0; c < columns.size(); ++c) {
        // A column without a field has no key to be stored under, so its width is not kept.
        if (!columns.at(c).field.isEmpty())
            widths.append({columns.at(c).field, grid.columnWidth(c)});
    }
    settings.writeColumnWidths(section, widths);
}

void loadGridLayout(const HarvesterSettings& settings, const QString& section, DataGrid& grid)
{
    const QList<GridColumn>& columns = grid.columns();
    for (int c = 0; c < columns.size(); ++c) {
        // 0 stands for no usable saved width; the column then keeps the width it already has.
        if (const int width = settings.columnWidth(section, columns.at(c).field); width > 0)
            grid.setColumnWidth(c, width);
    }
}

} // namespace orb
