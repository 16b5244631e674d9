#pragma once

#include "teamwork/reallocation/CandidateQuery.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class Database;
class DataGrid;
class Dataset;
class Tmain;

// The reallocation console 资源调配 in ScrollBox70: a team lead lists the records of the group's
// reps by tab (customers, opportunities, orders, raw data, resource-library sources) and hands
// the selected or listed ones to another rep or pool. The 客户调配 confirmation, the request
// lists of tab 0 and the 数据删重 buttons belong to the hand-over and clean-up windows, which
// find them here.
class ReallocationConsole : public QWidget {
    Q_OBJECT
public:
    ReallocationConsole(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~ReallocationConsole() override;

    ReallocationTab activeTab() const;
    // What a tab's filters hold.
    CandidateFilters filters(ReallocationTab tab) const;
    // The ids a move of a tab takes: the selected rows in grid order, or with 全部分配 every row
    // of the tab's last query.
    QList<qint64> rowsToMove(ReallocationTab tab) const;
    // The grid and dataset of a tab.
    DataGrid* grid(ReallocationTab tab) const;
    Dataset& list(ReallocationTab tab) const;

    static QString searchingText(); // …----正在查找数据......
    static QString movingText();    // …----正在调配数据......

    // --- Handlers ---------------------------------------------------------------------------
    void openPanel();             // the opener's last step: 相关地区 refilled, then 查询
    void SpeedButton233Click();   // 查询 of the active tab
    void PageControl15Change();
    void ComboBox125Change();     // a customer filter changed by the user: 按条件查询, no query
    void ComboBox213Change();     // the same for opportunities
    void ComboBox214Change();     // orders
    void ComboBox218Change();     // raw data
    void DBGridEh22DblClick();
    void DBGridEh23DblClick();
    void DBGridEh24DblClick();
    void DBGridE4DblClick();
    void SpeedButton287Click();   // 确定 of 客户调配: the hand-over dialog
    void SpeedButton210Click();   // 确定 opportunities
    void SpeedButton214Click();   // 确定 orders
    void SpeedButton215Click();   // 确定 raw data
    void SpeedButton274Click();   // 确定 sources
    void SpeedButton304Click();   // 删除 customers
    void SpeedButton42Click();    // 删除 raw data
    void SpeedButton43Click();    // 数据删重 raw data: the clean-up dialog, Tag 1
    void SpeedButton305Click();   // 数据删重 customers: Tag 2

    // --- Controls ---------------------------------------------------------------------------
    QTabWidget* PageControl15 = nullptr;
    QTabWidget* PageControl21 = nullptr; // 客户调配, 正在申请调配, 调配操作历史记录
    QWidget* TabSheet_requests = nullptr; // filled by the hand-over requests
    QWidget* TabSheet_history = nullptr;
    QToolButton* SpeedButton233 = nullptr; // 查询

    // 客户跟踪调配
    QLineEdit* Edit24 = nullptr;
    QComboBox* ComboBox114 = nullptr; // 正在跟踪人
    QComboBox* ComboBox115 = nullptr; // 状态
    QComboBox* ComboBox117 = nullptr; // 地区
    QComboBox* ComboBox118 = nullptr; // 客户关系
    QComboBox* ComboBox119 = nullptr; // 客户分类
    QComboBox* ComboBox129 = nullptr; // 跟踪状态
    QCheckBox* CheckBox12 = nullptr;
    QComboBox* ComboBox120 = nullptr;
    QDateEdit* DateTimePicker50 = nullptr;
    QDateEdit* DateTimePicker51 = nullptr;
    QComboBox* ComboBox210 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QComboBox* ComboBox125 = nullptr; // mode
    QComboBox* ComboBox116 = nullptr; // target
    QRadioButton* RadioButton18 = nullptr; // 选定分配
    QRadioButton* RadioButton19 = nullptr; // 全部分配
    QToolButton* SpeedButton287 = nullptr; // 确定
    QToolButton* SpeedButton304 = nullptr; // 删除
    QToolButton* SpeedButton305 = nullptr; // 数据删重
    DataGrid* DBGridEh22 = nullptr;

    // 商机跟踪调配
    QLineEdit* Edit32 = nullptr;
    QLineEdit* Edit33 = nullptr;
    QComboBox* ComboBox121 = nullptr;
    QComboBox* ComboBox122 = nullptr;
    QComboBox* ComboBox124 = nullptr;
    QCheckBox* CheckBox13 = nullptr;
    QComboBox* ComboBox211 = nullptr;
    QDateEdit* DateTimePicker52 = nullptr;
    QDateEdit* DateTimePicker53 = nullptr;
    QComboBox* ComboBox212 = nullptr;
    QLineEdit* Edit16 = nullptr;
    QComboBox* ComboBox213 = nullptr;
    QComboBox* ComboBox123 = nullptr;
    QRadioButton* RadioButton20 = nullptr;
    QRadioButton* RadioButton21 = nullptr;
    QToolButton* SpeedButton210 = nullptr;
    DataGrid* DBGridEh23 = nullptr;

    // 订单跟踪调配
    QLineEdit* Edit104 = nullptr;
    QLineEdit* Edit105 = nullptr;
    QComboBox* ComboBox126 = nullptr;
    QComboBox* ComboBox127 = nullptr;
    QComboBox* ComboBox216 = nullptr;
    QCheckBox* CheckBox14 = nullptr;
    QComboBox* ComboBox215 = nullptr;
    QDateEdit* DateTimePicker54 = nullptr;
    QDateEdit* DateTimePicker55 = nullptr;
    QComboBox* ComboBox217 = nullptr;
    QLineEdit* Edit136 = nullptr;
    QComboBox* ComboBox214 = nullptr;
    QComboBox* ComboBox128 = nullptr;
    QRadioButton* RadioButton22 = nullptr;
    QRadioButton* RadioButton23 = nullptr;
    QToolButton* SpeedButton214 = nullptr;
    DataGrid* DBGridEh24 = nullptr;

    // 原始资料调配
    QRadioButton* RadioButton32 = nullptr; // 未生成客户
    QRadioButton* RadioButton33 = nullptr; // 已生成客户
    QLineEdit* Edit122 = nullptr;
    QComboBox* ComboBox185 = nullptr;
    QComboBox* ComboBox186 = nullptr;
    QComboBox* ComboBox188 = nullptr;
    QComboBox* ComboBox189 = nullptr;
    QCheckBox* CheckBox15 = nullptr;
    QComboBox* ComboBox225 = nullptr;
    QDateEdit* DateTimePicker56 = nullptr;
    QDateEdit* DateTimePicker57 = nullptr;
    QComboBox* ComboBox220 = nullptr;
    QLineEdit* Edit137 = nullptr;
    QComboBox* ComboBox218 = nullptr;
    QComboBox* ComboBox187 = nullptr;
    QRadioButton* RadioButton24 = nullptr;
    QRadioButton* RadioButton25 = nullptr;
    QToolButton* SpeedButton215 = nullptr;
    QToolButton* SpeedButton42 = nullptr; // 删除
    QToolButton* SpeedButton43 = nullptr; // 数据删重
    DataGrid* DBGridE4 = nullptr;

    // 资源库调配
    QLineEdit* Edit121 = nullptr;
    QComboBox* ComboBox192 = nullptr;
    QComboBox* ComboBox193 = nullptr;
    QComboBox* ComboBox195 = nullptr;
    QComboBox* ComboBox196 = nullptr;
    QComboBox* ComboBox194 = nullptr;
    QRadioButton* RadioButton26 = nullptr;
    QRadioButton* RadioButton27 = nullptr;
    QToolButton* SpeedButton274 = nullptr;
    DataGrid* DBGridE3 = nullptr;

private:
    void buildForm();
    QWidget* buildCustomerTab();
    QWidget* buildOpportunityTab();
    QWidget* buildOrderTab();
    QWidget* buildRawDataTab();
    QWidget* buildSourceTab();
    void registerLists();
    void connectHandlers();

    // The query of a tab; false when it ran no statement.
    void query(ReallocationTab tab);
    void detachOtherGrids(Dataset& rows, DataGrid* own);
    void openRecord(ReallocationTab tab, const char* dialog, int tag);
    // A move: the target, the busy caption, the service call, 查询 and 调配成功.
    void move(ReallocationTab tab, QComboBox* target, bool busyCaption,
              void (*apply)(Database&, const QList<qint64>&, const QString&));
    void removeRows(ReallocationTab tab);

    Tmain& main_;
    AppContext& context_;
    // The last statement each tab ran (全部分配 takes its rows).
    std::array<std::optional<BoundSql>, 5> lastQuery_;
};

// Puts the console into ScrollBox70 and hooks it to its opener.
ReallocationConsole* installReallocationConsole(Tmain& main, AppContext& context);

} // namespace orb
