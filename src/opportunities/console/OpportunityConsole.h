#pragma once

#include "core/baseinfo/DisplayGrid.h"
#include "core/session/Login.h" // LoginStep
#include "opportunities/console/OpportunityConsoleQuery.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class Tmain;
struct CellContext;
struct CellStyle;

// The opportunity console 商机销售总台 in the body of ScrollBox13: the running opportunities
// with their six views and the whole list with its filters, both over the one opportunity list
// ADOQuery4, and the page 商机分析 that the analysis fills. The statements are
// opportunityConsoleQuery's.
class OpportunityConsole : public QWidget {
    Q_OBJECT
public:
    OpportunityConsole(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~OpportunityConsole() override;

    OpportunityPage activePage() const;
    DataGrid* grid(OpportunityPage page) const; // null for the analysis page
    // What a page's filters hold.
    OpportunitySearch searchOf(OpportunityPage page) const;
    // The opportunities selected in a page's grid, in list order; empty when the grid does not
    // show the list.
    QList<qint64> selectedOpportunityIds(OpportunityPage page) const;

    // --- Handlers ---------------------------------------------------------------------------
    void SpeedButton34Click();  // 查询
    void PageControl13Change();
    // The universal search's result: loads the list with the statement, binds the grid of 全部商机,
    // shows the rep filters in the team view only and brings the console to the front on that
    // tab. Throws what loading throws.
    void showSearchResult(const BoundSql& statement, bool team);
    void SpeedButton59Click();  // 开始销售, also a double click on either grid
    void SpeedButton62Click();  // 添加
    void SpeedButton60Click();  // 删除
    void SpeedButton281Click(); // 状态更新
    // The panel's close button (its header's SpeedButton61): the list closes; the navigator
    // then brings the start page to the front.
    void SpeedButton61Click();
    void BitBtn2Click();        // 列表打印
    void BitBtn1Click();        // 列表导出EXCEL
    // A filter of page 0 changed by the user: the view becomes 按条件查询 and the list is run.
    void conditionEdited();

    // --- For the openers and other parts ----------------------------------------------------
    // Before the opener's query: the team view starts the date filter of page 0 at today.
    void beforeOpenerQuery(bool team);
    // What 开始销售 and a double click open: the opportunity platform, for the list's current
    // row. Unset, they do nothing.
    void setStartSelling(std::function<void()> opener) { startSelling_ = std::move(opener); }
    // The list on page 0 with the statement's rows, the first current, the console in front.
    // False (and an error shown) when it cannot load; an empty list when the record is gone.
    bool jumpToRecord(const BoundSql& statement);
    // Brings a page to the front without running the list (the ending dialog's 全部商机).
    void showPageWithoutQuery(OpportunityPage page);
    // The login's part: the captions of DBGridEh21, laid out on the first visit of page 1.
    LoginStep loginStep() { return gridCaptions_.loginStep(); }

    // --- Controls (the original's names) ----------------------------------------------------
    QToolButton* SpeedButton34 = nullptr;  // 查询, never shown
    QToolButton* SpeedButton59 = nullptr;  // 开始销售
    QToolButton* SpeedButton62 = nullptr;  // 添加
    QToolButton* SpeedButton60 = nullptr;  // 删除
    QToolButton* SpeedButton281 = nullptr; // 状态更新
    QTabWidget* PageControl13 = nullptr;
    QWidget* TabSheet79 = nullptr;         // 商机分析
    QWidget* Panel70 = nullptr;

    // Page 0, 正在销售商机
    QComboBox* ComboBox205 = nullptr; // view
    QLineEdit* Edit21 = nullptr;
    QComboBox* ComboBox43 = nullptr;
    QComboBox* ComboBox44 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QComboBox* ComboBox207 = nullptr;
    QDateEdit* DateTimePicker8 = nullptr;
    QDateEdit* DateTimePicker46 = nullptr;
    QComboBox* ComboBox204 = nullptr;
    QLineEdit* Edit134 = nullptr;
    QLabel* Label243 = nullptr;
    QComboBox* ComboBox64 = nullptr;
    DataGrid* DBGridEh7 = nullptr;

    // Page 1, 全部商机
    QLineEdit* Edit106 = nullptr;
    QLineEdit* Edit107 = nullptr;
    QComboBox* ComboBox153 = nullptr;
    QComboBox* ComboBox154 = nullptr;
    QComboBox* ComboBox155 = nullptr;
    QComboBox* ComboBox156 = nullptr;
    QComboBox* ComboBox157 = nullptr;
    QComboBox* ComboBox158 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QComboBox* ComboBox208 = nullptr;
    QDateEdit* DateTimePicker14 = nullptr;
    QDateEdit* DateTimePicker47 = nullptr;
    QComboBox* ComboBox209 = nullptr;
    QLineEdit* Edit135 = nullptr;
    QLabel* Label466 = nullptr;
    QComboBox* ComboBox49 = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QToolButton* BitBtn1 = nullptr;
    DataGrid* DBGridEh21 = nullptr;

private:
    void buildForm();
    QWidget* buildRunningPage();
    QWidget* buildAllPage();
    void registerLists();
    void connectHandlers();

    Dataset& list() const;
    // Detaches every grid from the list, then shows it in `shown` and reads it: a list whose read
    // fails is read again by the next action.
    void loadList(const BoundSql& statement, DataGrid* shown);
    void paintRow(OpportunityPage page, const CellContext& cell, CellStyle& style) const;
    // The written columns of a state update, shown in the listed rows.
    void showStateChange(const QList<int>& rows, const QVariantMap& columns);
    QList<int> selectedRows(OpportunityPage page) const;

    Tmain& main_;
    AppContext& context_;
    std::array<DataGrid*, 2> grids_{};
    std::function<void()> startSelling_;
    DisplayGridCaptions gridCaptions_{GridKind::Opportunity};
};

// Puts the console into ScrollBox13, hooks it to its openers and registers its rights.
OpportunityConsole* installOpportunityConsole(Tmain& main, AppContext& context);

} // namespace orb
