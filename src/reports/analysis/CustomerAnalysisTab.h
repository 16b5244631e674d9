#pragma once

#include "reports/analysis/CustomerAnalysis.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace orb {

class AppContext;
class BarChart;
class CustomerConsole;
class DataGrid;
class Dataset;
class Tmain;

// The customer console's tab 客户分析: the filters, 开始分析, the bar chart and the grid over the
// statistics list ADOQuery17, the empty count, and the drill-down into the customer list
// ADOQuery2 shown in the analysis details window (Toppthing, Tag 2).
class CustomerAnalysisTab : public QWidget {
    Q_OBJECT
public:
    CustomerAnalysisTab(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~CustomerAnalysisTab() override;

    static QString analysingCaption(); // the title, then ----正在分析数据......

    // What the filters hold now.
    CustomerAnalysisFilter filter() const;

    // --- Handlers ---------------------------------------------------------------------------
    void SpeedButton_fxClick();      // 开始分析
    void ComboBox_fxdateChange();    // the date kind shows or hides the range
    void DBGridEh52DblClick();       // the customers of the current group
    void Edit_fxemptyDblClick();      // the customers without a value

    // --- Controls ---------------------------------------------------------------------------
    QRadioButton* RadioButton_fx1 = nullptr; // 基本分析
    QRadioButton* RadioButton_fx2 = nullptr; // 特殊分析, hidden
    QComboBox* ComboBox_fxitem = nullptr;    // 项：, the grouping
    QComboBox* ComboBox_fxdate = nullptr;    // 时间条件：
    QDateEdit* DateTimePicker67 = nullptr;
    QLabel* Label_fxto = nullptr;            // 到
    QDateEdit* DateTimePicker68 = nullptr;
    QComboBox* ComboBox_fxstep = nullptr;    // 交易状态：
    QComboBox* ComboBox_fxstate = nullptr;   // 跟踪状态：
    QComboBox* ComboBox_fxpool = nullptr;    // 类型：
    QComboBox* ComboBox_fxman = nullptr;     // the rep kind
    QComboBox* ComboBox252 = nullptr;        // the rep, team view only
    QToolButton* SpeedButton_fx = nullptr;   // 开始分析
    BarChart* DBChart_fx = nullptr;
    DataGrid* DBGridEh52 = nullptr;
    QLineEdit* Edit_fxname = nullptr;        // beside 另:, the grouping's name
    QLineEdit* Edit_fxempty = nullptr;       // beside 为空的有:, the empty count

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();     // CustomerAnalysisTabLayout.cpp
    void connectHandlers();
    void setGridColumns(const QString& groupingCaption);
    void drillDown(const QString& key);
    Dataset& statistics() const;

    Tmain& main_;
    AppContext& context_;
};

// Builds the tab into the console's page 客户分析 and gives the panel its grouping box and its
// team-only rep box.
CustomerAnalysisTab* installCustomerAnalysis(Tmain& main, AppContext& context,
                                             CustomerConsole& console);

} // namespace orb
