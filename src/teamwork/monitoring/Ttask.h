#pragma once

#include "platform/db/BoundSql.h"

#include <QDialog>

#include <array>

class QLabel;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class Tmain;

// 今天我的工作任务: what the rep has due today (four short lists with their counts) and what he
// has done today (eight counts); each due list's button opens its module with the full list.
class Ttask : public QDialog {
    Q_OBJECT
public:
    static constexpr int doneCount = 8;

    Ttask(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~Ttask() override;

    // Re-runs the twelve queries; every showing does.
    void FormShow();

    // --- Handlers: each closes the window at its end ---
    void opportunitiesClick();
    void customersClick();
    void materialClick();
    void remindersClick();
    void detailsClick();

    // --- Controls ---
    QLabel* waitOpportunityCount = nullptr;
    QLabel* waitCustomerCount = nullptr;
    QLabel* waitMaterialCount = nullptr;
    QLabel* waitMywarnCount = nullptr;
    DataGrid* waitOpportunityGrid = nullptr;
    DataGrid* waitCustomerGrid = nullptr;
    DataGrid* waitMaterialGrid = nullptr;
    DataGrid* waitMywarnGrid = nullptr;
    std::array<QLabel*, doneCount> doneCounts{}; // 创建订单 … 联系记录
    QToolButton* opportunitiesButton = nullptr;   // 进入任务
    QToolButton* customersButton = nullptr;
    QToolButton* materialButton = nullptr;
    QToolButton* remindersButton = nullptr;
    QToolButton* detailsButton = nullptr;         // 详情

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void load();
    void openConsole(Dataset& due, const BoundSql& list, Dataset& rows, const char* panel,
                     const char* grid, const char* tabs);

    Tmain& main_;
    AppContext& context_;
};

// The strip picture "今日任务" opens the window modally.
void installTodayTasks(Tmain& main, AppContext& context);

} // namespace orb
