#pragma once

#include <QString>

namespace orb {

class DataGrid;
class HarvesterSettings;

// A grid's column widths in the settings file, in the section "<window>-<grid>" and keyed by the
// columns' field names: written when the window closes, applied when it opens.
QString gridLayoutSection(const QString& window, const QString& grid);
void saveGridLayout(HarvesterSettings& settings, const QString& section, const DataGrid& grid);
void loadGridLayout(const HarvesterSettings& settings, const QString& section, DataGrid& grid);

} // namespace orb
