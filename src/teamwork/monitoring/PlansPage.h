#pragma once

#include "teamwork/monitoring/PlanService.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class FieldMapper;
class OptionalDateEdit;
class Tmain;

// The rep's own work plans, the page My Office shows as its tab "   工作计划   ": the list, the
// current plan's fields (bound to the list's current row) and 添加, 保存, 删除.
class PlansPage : public QWidget {
    Q_OBJECT
public:
    PlansPage(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~PlansPage() override;

    Dataset& list() const; // ADOQuery12
    // Opens the rep's list and makes the plan `id` current (the last one without an id).
    void openList(qint64 id = 0);

    static QString addFirstText();  // 请先按<添加>
    static QString savedText();     // 已保存了新的计划信息.
    static QString wholeNumberText(); // the planned numbers are whole numbers

    // --- Handlers ---------------------------------------------------------------------------
    void SpeedButton82Click(); // 添加
    void SpeedButton80Click(); // 保存
    void SpeedButton81Click(); // 删除

    // --- Controls ---------------------------------------------------------------------------
    DataGrid* DBGridEh11 = nullptr;
    OptionalDateEdit* DBDateTimeEditEh1 = nullptr; // 计划日期
    QLineEdit* DBEditEh1 = nullptr;         // 新建目标：订单
    QLineEdit* DBEditEh2 = nullptr;         // 商机
    QLineEdit* DBEditEh3 = nullptr;         // 线索
    QLineEdit* DBEditEh4 = nullptr;         // 原始资料
    QLineEdit* DBEditEh5 = nullptr;         // 资源库
    QPlainTextEdit* DBMemo5 = nullptr;      // 上午安排描述
    QPlainTextEdit* DBMemo6 = nullptr;      // 下午安排描述
    QToolButton* SpeedButton82 = nullptr;   // 添加
    QToolButton* SpeedButton80 = nullptr;   // 保存
    QToolButton* SpeedButton81 = nullptr;   // 删除

private:
    void buildForm();
    // The fields as a plan of the current row; throws the refusal of a number that is not whole.
    PlanRecord fieldsAsPlan() const;

    Tmain& main_;
    AppContext& context_;
    FieldMapper* mapper_ = nullptr;
};

// The plans page, for My Office to mount as its tab.
PlansPage* createPlansPage(Tmain& main, AppContext& context, QWidget* parent = nullptr);

} // namespace orb
