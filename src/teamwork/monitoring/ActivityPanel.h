#pragma once

#include "teamwork/monitoring/ActivityQuery.h"

#include <QString>
#include <QWidget>

#include <array>

class QComboBox;
class QDateEdit;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class Tmain;

// The activity lists of the team monitor 团队工作监控 (ScrollBox73, the manager's group scope)
// and of the work review 工作回顾 (a page My Office shows, the current rep alone). Both are the
// same form with the original's control names of their own; the controls are kept in members
// named by their role, and each has its original name as objectName.
class ActivityPanel : public QWidget {
    Q_OBJECT
public:
    ActivityPanel(ActivityKind kind, Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~ActivityPanel() override;

    ActivityKind kind() const { return kind_; }
    // The view the active page and the contact-view selector stand for; nothing without one.
    std::optional<ActivityView> activeView() const;
    DataGrid* grid(ActivityView view) const;
    Dataset& list(ActivityView view) const;

    static QString searchingText(); // …----正在查找数据......

    // --- Handlers (the monitor's names; the review's are the same handlers) ------------------
    // SpeedButton282Click / SpeedButton283Click: the query of the active page.
    void runQuery();
    // The work review's query, for My Office and today's tasks.
    void runReview() { runQuery(); }
    void dateModeChange();    // ComboBox50Change / ComboBox166Change
    void contactViewChange(); // ComboBox232Change / ComboBox233Change
    void gridDblClick(ActivityView view);

    // --- Controls ----------------------------------------------------------------------------
    QComboBox* memberBox = nullptr;      // ComboBox160 (monitor only)
    QComboBox* dateModeBox = nullptr;    // ComboBox50 / ComboBox166
    QDateEdit* firstDate = nullptr;      // DateTimePicker15 / DateTimePicker37
    QLabel* toLabel = nullptr;           // Label467 / Label600 "到"
    QDateEdit* lastDate = nullptr;       // DateTimePicker48 / DateTimePicker49
    QComboBox* contactViewBox = nullptr; // ComboBox232 / ComboBox233
    QLabel* resultLabel = nullptr;       // Label230 / Label743 "开发结果:"
    QComboBox* resultBox = nullptr;      // ComboBox245 / ComboBox246
    QTabWidget* pages = nullptr;         // PageControl17 / PageControl7
    QToolButton* queryButton = nullptr;  // SpeedButton282 / SpeedButton283 (hidden)
    QStackedWidget* contactStack = nullptr; // the three grids of 新联系
    std::array<DataGrid*, 8> grids{};    // by ActivityView

private:
    void buildForm();
    QWidget* buildFilterBar();
    DataGrid* buildGrid(ActivityView view, QWidget* parent);
    void connectHandlers();
    void highlightActiveTab();

    ActivityKind kind_;
    Tmain& main_;
    AppContext& context_;
};

// Puts the team monitor into ScrollBox73 and hooks it to its opener.
ActivityPanel* installTeamMonitor(Tmain& main, AppContext& context);
// The work review page, for My Office to mount as its tab "   工作回顾   ".
ActivityPanel* createWorkReview(Tmain& main, AppContext& context, QWidget* parent = nullptr);

} // namespace orb
