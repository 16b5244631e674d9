#pragma once

#include "reports/analysis/SalesAnalysis.h"

#include <QWidget>

class QComboBox;
class QEvent;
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
    const char* measure; // a count-only analysis: the label of its fixed measure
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
    int detailTag; // the analysis-detail window's mode for these records
    QString dateCaption;
    QString paymentCaption;
    bool typedRep; // the rep box takes a typed name instead of the login's list
};

// An analysis tab of a sales console: the filters, 开始分析, the bar chart and the grid over the
// statistics list ADOQuery17 and the empty value; a double click on a row or on the empty value
// lists the records behind it in the analysis-detail window. The opportunity and order consoles
// each build one with their own analysis and names.
class SalesAnalysisTab : public QWidget {
    Q_OBJECT
public:
    SalesAnalysisTab(Tmain& main, AppContext& context, const SalesAnalysisDefinition& definition,
                     const SalesAnalysisTabNames& names, QWidget* parent = nullptr);
    ~SalesAnalysisTab() override;

    SalesAnalysisFilter filter() const;

    void startClick();      // 开始分析
    void dateKindChange();  // the date kind shows or hides the range
    void gridDblClick();    // the records of the current row's key
    void emptyDblClick();   // the records without a value

    // The records of the last detail: a list of the tab's own, so that the console's lists keep
    // the rows their filters chose.
    Dataset& detailList() const { return *detail_; }

    QRadioButton* radio = nullptr;
    QComboBox* grouping = nullptr;
    QComboBox* measure = nullptr;     // null when the analysis only counts
    QLabel* measureLabel = nullptr;   // its fixed measure then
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm(const SalesAnalysisTabNames& names);
    void openDetail(bool ofCurrentKey);
    void setGridColumns(const QString& groupingCaption, const QString& measureCaption);
    QString measureText() const;
    Dataset& statistics() const;

    Tmain& main_;
    AppContext& context_;
    const SalesAnalysisDefinition& def_;
    int detailTag_;
    Dataset* detail_;
};

// 商机分析 of the opportunity console, under its handlers' names.
class OpportunityAnalysisTab : public SalesAnalysisTab {
    Q_OBJECT
public:
    OpportunityAnalysisTab(Tmain& main, AppContext& context, QWidget* parent = nullptr);

    void SpeedButton256Click() { startClick(); }
    void ComboBox229Change() { dateKindChange(); }
    void DBGridEh51DblClick() { gridDblClick(); }
    void Edit146DblClick() { emptyDblClick(); }
};

// 订单分析 of the order console, under its handlers' names.
class OrderAnalysisTab : public SalesAnalysisTab {
    Q_OBJECT
public:
    OrderAnalysisTab(Tmain& main, AppContext& context, QWidget* parent = nullptr);

    void SpeedButton303Click() { startClick(); }
    void ComboBox261Change() { dateKindChange(); }
    void DBGridEh55DblClick() { gridDblClick(); }
    void Edit152DblClick() { emptyDblClick(); }
};

// 线索分析 of the lead development platform, under its handlers' names.
class LeadAnalysisTab : public SalesAnalysisTab {
    Q_OBJECT
public:
    LeadAnalysisTab(Tmain& main, AppContext& context, QWidget* parent = nullptr);

    void SpeedButton302Click() { startClick(); }
    void ComboBox255Change() { dateKindChange(); }
    void DBGridEh53DblClick() { gridDblClick(); }
    void Edit150DblClick() { emptyDblClick(); }
};

// Build the tab onto its console's analysis panel (Panel70, TabSheet84) and give the console's
// panel its grouping box (refilled by the openers) and its team-only rep box.
OpportunityAnalysisTab* installOpportunityAnalysis(Tmain& main, AppContext& context, QWidget* page);
OrderAnalysisTab* installOrderAnalysis(Tmain& main, AppContext& context, QWidget* page);
// The lead platform's page " 线索分析 " (Panel76 on TabSheet83); its panel is ScrollBox4.
LeadAnalysisTab* installLeadAnalysis(Tmain& main, AppContext& context, QWidget* page);

} // namespace orb
