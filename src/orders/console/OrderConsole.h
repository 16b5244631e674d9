#pragma once

#include "core/baseinfo/GridColumns.h"
#include "core/session/Login.h" // LoginStep
#include "orders/console/OrderConsoleQuery.h"
#include "platform/grid/GridColumn.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class Tmain;

// The order console 订单跟踪总台 in the body of ScrollBox20: the tabs 跟踪任务 (sub-tabs
// 正进行的订单 and 全部订单) and 我的订单 over the one order list ADOQuery5, with their filters,
// and the tab 订单分析 that its own module fills. The statements are orderConsoleQuery's.
class OrderConsole : public QWidget {
    Q_OBJECT
public:
    OrderConsole(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~OrderConsole() override;

    // The list the active tab and sub-tab show; nothing on 订单分析.
    std::optional<OrderList> activeList() const;
    DataGrid* grid(OrderList list) const;
    // What a tab's filters hold.
    OrderSearch searchOf(OrderList list) const;
    // --- Handlers ---------------------------------------------------------------------------
    void SpeedButton52Click(); // 查询1: the 跟踪任务 tab
    void SpeedButton23Click(); // 查询2: the 我的订单 tab
    void PageControl19Change();
    // The universal search's result: loads the list with the statement, binds the grid of 我的订单,
    // shows the rep filters in the team view only and brings the console to the front on that
    // tab. Throws what loading throws.
    void showSearchResult(const BoundSql& statement, bool team);
    void PageControl18Change();
    // 跟踪任务, 正进行的订单 on that one order (an empty list when it is gone), the console in
    // front. False (and an error shown) when the list cannot load.
    bool jumpToRecord(qint64 orderID);
    // A 跟踪任务 filter changed by the user: the view becomes 按条件查询 and 查询1 runs.
    void ComboBox17Change();
    void SpeedButton71Click(); // 开始跟踪, also a double click on the grids
    void SpeedButton75Click(); // 添加
    void SpeedButton73Click(); // 删除
    void SpeedButton74Click(); // close: the list closes, the navigator shows the start page
    void BitBtn7Click();       // 列表打印
    void BitBtn8Click();       // 列表导出EXCEL
    void gridDoubleClick();

    static QString deleteQuestion(); // 确定要删除当前订单吗
    static QString deleteCaption();  // 删除订单

    // The login's part: the order grid captions; DBGridEh1 is laid out with them at once.
    LoginStep loginStep();

    // --- Controls ---------------------------------------------------------------------------
    QToolButton* SpeedButton52 = nullptr; // 查询1, never shown
    QToolButton* SpeedButton23 = nullptr; // 查询2, never shown
    QToolButton* SpeedButton71 = nullptr; // 开始跟踪
    QToolButton* SpeedButton75 = nullptr; // 添加
    QToolButton* SpeedButton73 = nullptr; // 删除
    QTabWidget* PageControl19 = nullptr;  // 跟踪任务, 我的订单, 订单分析
    QTabWidget* PageControl18 = nullptr;  // 正进行的订单, 全部订单
    QWidget* TabSheet84 = nullptr;        // 订单分析
    DataGrid* DBGridEh1 = nullptr;
    DataGrid* DBGridEh36 = nullptr;
    DataGrid* DBGridEh37 = nullptr;
    QToolButton* BitBtn7 = nullptr;       // 列表打印
    QToolButton* BitBtn8 = nullptr;       // 列表导出EXCEL

    // 跟踪任务 (GroupBox12)
    QGroupBox* GroupBox12 = nullptr;
    QComboBox* ComboBox11 = nullptr;  // view
    QLineEdit* Edit3 = nullptr;       // 客户
    QComboBox* ComboBox30 = nullptr;  // 回款状态
    QComboBox* ComboBox31 = nullptr;  // 跟单进程
    QComboBox* ComboBox10 = nullptr;  // 地区
    QLabel* Label484 = nullptr;
    QComboBox* ComboBox103 = nullptr; // 跟踪人 (team view)
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* ComboBox17 = nullptr;  // date kind
    QDateEdit* DateTimePicker2 = nullptr;
    QDateEdit* DateTimePicker61 = nullptr;
    QComboBox* ComboBox25 = nullptr;  // 自定查询项
    QLineEdit* Edit142 = nullptr;     // 内容

    // 我的订单 (GroupBox13)
    QGroupBox* GroupBox13 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QComboBox* ComboBox163 = nullptr;
    QComboBox* ComboBox164 = nullptr;
    QComboBox* ComboBox9 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QComboBox* ComboBox23 = nullptr;
    QDateEdit* DateTimePicker11 = nullptr;
    QDateEdit* DateTimePicker62 = nullptr;
    QLabel* Label604 = nullptr;
    QComboBox* ComboBox169 = nullptr; // 创建人 (team view)
    QComboBox* ComboBox26 = nullptr;
    QLineEdit* Edit22 = nullptr;

private:
    void buildForm();
    QWidget* buildTrackingPage();
    QWidget* buildCreatedPage();
    DataGrid* makeGrid(const char* name, QWidget* parent);
    void registerLists();
    void connectHandlers();

    Dataset& list() const;
    void runQuery(OrderList which);
    void buildGridOnce(DataGrid* grid);
    void paintRow(OrderList which, const CellContext& cell, CellStyle& style) const;
    bool hasRight(const char* right) const;
    // The list's current order; 0 with an empty or closed list.
    qint64 currentOrder() const;

    Tmain& main_;
    AppContext& context_;
    QStringList gridCaptions_;
    UserCaptions userCaptions_;
};

// Puts the console into ScrollBox20 and hooks it to its openers, the rights and the login.
OrderConsole* installOrderConsole(Tmain& main, AppContext& context);

} // namespace orb
