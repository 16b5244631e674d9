#pragma once

#include <QString>
#include <QStringList>

class QChartView;
class QComboBox;
class QWidget;

namespace orb {
class BarChart;
class DataGrid;
} // namespace orb

namespace orb::test {

// What a user has been shown.

// The text of the last message box (empty when none was shown).
QString lastMessage();

// The entries a drop-down offers, in its order.
QStringList items(const QComboBox* box);

// "key=value" per row of a two-column result grid, top to bottom, as shown.
QStringList gridRows(const DataGrid* grid);
// "label=value" per bar of a bar chart, left to right.
QStringList chartBars(const BarChart* chart);
// The value axis's labels as drawn, bottom to top: the visible texts left of the plot area.
QStringList valueAxisLabels(const QChartView* chart);

// A screenshot of a window, once its layout has settled, beside the test executable; whether a
// picture with content was written.
bool saveWindowShot(QWidget* window, const QString& file);

} // namespace orb::test
