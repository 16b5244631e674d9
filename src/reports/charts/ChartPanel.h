#pragma once

#include "reports/charts/ChartMeasures.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace orb {

class AppContext;
class BarChart;
class DataGrid;
class Dataset;
class Tmain;

// One chart page of 图形分析: its period, rep chooser, 开始分析, chart and grid.
struct ChartPage {
    ChartKind kind = ChartKind::SalesForecast;
    QToolButton* navigation = nullptr; // its button of 分析导航
    QWidget* page = nullptr;           // ScrollBox42, ScrollBox54 … ScrollBox58
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
    QLabel* repLabel = nullptr; // team view only, with the chooser
    QComboBox* rep = nullptr;
    QToolButton* start = nullptr;
    BarChart* chart = nullptr;
    DataGrid* grid = nullptr;
};

// The panel 图形分析 (ScrollBox35): 分析导航 with a button per chart, and the six chart pages
// over the statistics list ADOQuery17, personal or for the team.
class ChartPanel : public QWidget {
    Q_OBJECT
public:
    ChartPanel(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~ChartPanel() override;

    const ChartPage& page(ChartKind chart) const;
    const QList<ChartPage>& pages() const { return pages_; }

    // 分析导航: the chart's page in front, empty until its run; nothing without the chart's right.
    void SpeedButton128Click() { showPage(ChartKind::SalesForecast); }
    void SpeedButton129Click() { showPage(ChartKind::SalesProcess); }
    void SpeedButton130Click() { showPage(ChartKind::LostSales); }
    void SpeedButton131Click() { showPage(ChartKind::CustomerProcess); }
    void SpeedButton141Click() { showPage(ChartKind::CustomerArea); }
    void SpeedButton142Click() { showPage(ChartKind::OrderArea); }
    // 开始分析 of each page.
    void SpeedButton143Click() { runChart(ChartKind::SalesForecast); }
    void SpeedButton144Click() { runChart(ChartKind::SalesProcess); }
    void SpeedButton145Click() { runChart(ChartKind::LostSales); }
    void SpeedButton146Click() { runChart(ChartKind::CustomerProcess); }
    void SpeedButton147Click() { runChart(ChartKind::CustomerArea); }
    void SpeedButton148Click() { runChart(ChartKind::OrderArea); }

    // What the openers do to the panel: every page hidden, each period from the first of the
    // month to today.
    void prepareForOpen();

    static QString extractingCaption();

private:
    void buildForm();
    QWidget* buildPage(ChartPage& page);
    void showPage(ChartKind chart);
    void runChart(ChartKind chart);
    Dataset& statistics() const;

    Tmain& main_;
    AppContext& context_;
    QList<ChartPage> pages_;
    QStackedWidget* pageStack_ = nullptr;
};

// Builds the panel into ScrollBox35: the team-only choosers, the login's rep lists, the rights of
// the navigation buttons and the openers' preparation.
ChartPanel* installChartPanel(Tmain& main, AppContext& context);

} // namespace orb
