#pragma once

#include "teamwork/monitoring/PlanService.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class OptionalDateEdit;
class Tmain;

// The team plans monitor 团队工作计划监控 (ScrollBox99): a manager lists the plans of his
// group's reps, corrects a plan's date, rep and texts, and deletes plans.
class PlansMonitor : public QWidget {
    Q_OBJECT
public:
    PlansMonitor(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~PlansMonitor() override;

    Dataset& list() const; // ADOQuery12
    static QString savedText(); // 已保存最新的计划信息.

    // --- Handlers ---------------------------------------------------------------------------
    void SpeedButton41Click(); // 查询
    void SpeedButton39Click(); // 保存
    void SpeedButton40Click(); // 删除

    // --- Controls ---------------------------------------------------------------------------
    QLineEdit* Edit143 = nullptr;            // 安排内容
    QCheckBox* CheckBox6 = nullptr;          // 计划日期 从：
    QDateEdit* DateTimePicker63 = nullptr;
    QDateEdit* DateTimePicker64 = nullptr;
    QComboBox* ComboBox227 = nullptr;        // 销售代表
    QToolButton* SpeedButton41 = nullptr;    // 查询
    DataGrid* DBGridEh48 = nullptr;
    OptionalDateEdit* DBDateTimeEditEh2 = nullptr; // 计划日期：
    QComboBox* DBEditEh6 = nullptr;          // 销售代表：
    QPlainTextEdit* DBMemo1 = nullptr;       // 上午安排：
    QPlainTextEdit* DBMemo3 = nullptr;       // 下午安排：
    QToolButton* SpeedButton39 = nullptr;    // 保存
    QToolButton* SpeedButton40 = nullptr;    // 删除

private:
    void buildForm();
    void connectHandlers();
    // Shows the current row of the list in the detail fields.
    void showCurrentPlan();
    // Opens the search and makes the plan `id` current (the first row without one).
    void query(qint64 id = 0);

    Tmain& main_;
    AppContext& context_;
    bool bound_ = false; // the list holds this monitor's query
};

// Puts the plans monitor into ScrollBox99 and hooks it to its opener.
PlansMonitor* installPlansMonitor(Tmain& main, AppContext& context);

} // namespace orb
