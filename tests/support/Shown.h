#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QChartView;
class QComboBox;
class QTimer;
class QWidget;

namespace orb {
class BarChart;
class DataGrid;
} // namespace orb

namespace orb::test {

// What a user has been shown.

// The text of the last message box (empty when none was shown).
QString lastMessage();
// The texts of every message box shown, in order.
QStringList textsShown();

// The entries a drop-down offers, in its order.
QStringList items(const QComboBox* box);

// "key=value" per row of a two-column result grid, top to bottom, as shown.
QStringList gridRows(const DataGrid* grid);
// "label=value" per bar of a bar chart, left to right.
QStringList chartBars(const BarChart* chart);
// The value axis's labels as drawn, bottom to top: the visible texts left of the plot area.
QStringList valueAxisLabels(const QChartView* chart);

// The window painted as the screen shows it once what its lists read beside it (pages, sorts,
// totals) has come in: painted, the events handled until no read is under way, painted again,
// until a paint asks for nothing more. False when a read was still under way after a minute.
bool paintedWhenRead(QWidget* window);

// The statements the reads beside the window run (pages, sorts, totals), from this object's
// making until its end.
class StatementsReadBeside {
public:
    StatementsReadBeside();
    ~StatementsReadBeside();
    StatementsReadBeside(const StatementsReadBeside&) = delete;
    StatementsReadBeside& operator=(const StatementsReadBeside&) = delete;
    QStringList statements() const;

private:
    struct Heard;
    std::shared_ptr<Heard> heard_;
};

// A screenshot of a window, once its layout has settled, beside the test executable; whether a
// picture with content was written.
bool saveWindowShot(QWidget* window, const QString& file);

// The texts of the progress dialog of work on the window's thread, each time the program lets
// the windows repaint, from this object's making on: a work that never lets them shows none.
class ProgressTexts {
public:
    ProgressTexts();
    ~ProgressTexts();
    ProgressTexts(const ProgressTexts&) = delete;
    ProgressTexts& operator=(const ProgressTexts&) = delete;
    const QStringList& texts() const { return texts_; }

private:
    std::unique_ptr<QTimer> watch_;
    QStringList texts_;
};

} // namespace orb::test
