#pragma once

#include "reports/analysis/SalesAnalysis.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace orb {

struct GridColumn;

// The two columns of an analysis result: the key titled with the grouping (footer: the number of
// keys) and the measure titled with its name (footer: the sum).
QList<GridColumn> analysisResultColumns(const QString& groupingCaption,
                                        const QString& measureCaption);

class AppContext;
class BarChart;
class DataGrid;
class Dataset;
class Tmain;

// The control names of one console's analysis tab, in the order the tab builds them.
struct SalesAnalysisTabNames {
    const char* radio;
    const char* grouping;
    const char* measure;
    const char* dateKind;
    const char* from;
    const char* toLabel;
    const char* to;
    const char* state;
    const char* payment; // null: the analysis has no payment state
    const char* repColumn;
    const char* rep;
    const char* button;
    const char* chart;
    const char* grid;
    const char* name;
    const char* empty;
    QStringList designedGroupings; // until an opener fills the list
    QString designedState;
    QString stateCaption;
};

// An analysis tab of a sales console: the filters, 开始分析, the bar chart and the grid over the
// statistics list ADOQuery17 and the empty value. The opportunity and order consoles each build
// one with their own analysis and names.
class SalesAnalysisTab : public QWidget {
    Q_OBJECT
public:
    SalesAnalysisTab(Tmain& main, AppContext& context, const SalesAnalysisDefinition& definition,
                     const SalesAnalysisTabNames& names, QWidget* parent = nullptr);
    ~SalesAnalysisTab() override;

    SalesAnalysisFilter filter() const;

    void startClick();      // 开始分析
    void dateKindChange();  // the date kind shows or hides the range

    QRadioButton* radio = nullptr;
    QComboBox* grouping = nullptr;
    QComboBox* measure = nullptr;
    QComboBox* dateKind = nullptr;
    QDateEdit* from = nullptr;
    QLabel* toLabel = nullptr;
    QDateEdit* to = nullptr;
    QComboBox* state = nullptr;
    QComboBox* payment = nullptr;
    QComboBox* repColumn = nullptr;
    QComboBox* rep = nullptr;
    QToolButton* start = nullptr;
    BarChart* chart = nullptr;
    DataGrid* grid = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* empty = nullptr;

private:
    void buildForm(const SalesAnalysisTabNames& names);
    void setGridColumns(const QString& groupingCaption, const QString& measureCaption);
    Dataset& statistics() const;

    Tmain& main_;
    AppContext& context_;
    const SalesAnalysisDefinition& def_;
};

// The names of the opportunity console's tab 商机分析 and of the order console's 订单分析.
const SalesAnalysisTabNames& opportunityAnalysisNames();
const SalesAnalysisTabNames& orderAnalysisNames();

// Builds the tab onto its console's analysis page and gives the console's panel its grouping
// box (refilled by the openers) and its team-only rep box.
SalesAnalysisTab* installSalesAnalysisTab(Tmain& main, AppContext& context,
                                          const SalesAnalysisDefinition& definition,
                                          const SalesAnalysisTabNames& names, QWidget* page,
                                          const QString& panelName);

} // namespace orb
