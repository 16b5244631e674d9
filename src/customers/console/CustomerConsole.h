#pragma once

#include "core/baseinfo/DisplayGrid.h"
#include "core/baseinfo/GridColumns.h"
#include "core/session/Login.h" // LoginStep
#include "customers/console/CustomerConsoleQuery.h"
#include "customers/console/StateUpdate.h"
#include "platform/grid/GridColumn.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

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
struct ConnectionSettings;
class DataGrid;
class Dataset;
class Tmain;

// Where another part of the program sends the user into the console (jumpToRecord).
struct ConsoleJump {
    enum class Kind {
        FollowUp,       // 客户跟踪: the one customer on tab 0
        DuplicateCheck, // 客户查重: every customer whose full name contains the name, on tab 4
    };
    Kind kind = Kind::FollowUp;
    qint64 custID = 0; // FollowUp
    QString name;      // DuplicateCheck
};

// The customer console 客户跟踪总台 in the body of ScrollBox7: five list tabs over the one
// customer list ADOQuery2, each with its search box and grid, and the tabs 联系人 and 客户分析
// that their own modules fill. The statements are CustomerConsoleQuery's.
class CustomerConsole : public QWidget {
    Q_OBJECT
public:
    CustomerConsole(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~CustomerConsole() override;

    static QString searchingCaption(); // the title, then ----正在查找数据......
    // A list into the console's dataset as 查询 opens it: read on a connection of its own, off
    // `window`'s thread; its title sorts too on the embedded database, whose sorts take the
    // program's own time (a server sorts on the list's connection).
    static void openList(Dataset& list, const BoundSql& statement, QWidget* window,
                         const ConnectionSettings& settings);

    ConsoleTab activeTab() const;
    DataGrid* grid(ConsoleTab tab) const;  // null for tabs 5 and 6
    QWidget* page(ConsoleTab tab) const;
    // What the tab's search box holds.
    ConsoleSearch searchOf(ConsoleTab tab) const;

    // --- Handlers ---------------------------------------------------------------------------
    void SpeedButton27Click();  // 查询, also the 查找 buttons of tabs 0 to 4
    void PageControl4Change();
    void SpeedButton45Click();  // 跟踪平台 (aa4)
    // The contact platform of the current row, as the grids' double clicks open it (no right).
    void openContactPlatform();
    // The panel's close button (its header's SpeedButton47): the list closes; the navigator then
    // brings the start page to the front.
    void SpeedButton47Click();
    // Tab 0's filters changed by the user (CheckBox2Click, DateTimePicker5Change,
    // DateTimePicker42Change, ComboBox36Change, Edit18Change, ComboBox35Change,
    // ComboBox200Change, Edit128Change, ComboBox201Change): the view becomes 按条件查询.
    void conditionEdited();
    // DBGridEh9DblClick … DBGridEh5DblClick.
    void gridDoubleClick(ConsoleTab tab);
    void SpeedButton77Click();  // 添加
    void SpeedButton46Click();  // 删除: the current row's customer, on tabs 0, 1 and 4
    void SpeedButton280Click(); // 状态更新: the selected rows, on tabs 0, 1, 2 and 4
    // SpeedButton308Click … SpeedButton314Click: 释放, 转向 and 申请占有 open the hand-over
    // request dialog Tcustpass with their Tag (1 … 8).
    void poolRequestClick(int tag);
    void SpeedButton347Click(); // Excel导入资料

    // --- For the openers --------------------------------------------------------------------
    // After the query: the pool tabs by the user's rights in the personal view, both in the team
    // view; the 上个跟踪人 list of 储备客户 takes every rep.
    void afterOpenerQuery(bool team);

    // --- For other parts --------------------------------------------------------------------
    // The customers selected in a tab's grid, in the order shown; empty when nothing is selected
    // or the grid does not show the list. The hand-over request dialog reads its rows here.
    QList<qint64> selectedCustomerIds(ConsoleTab tab) const;
    // The tab whose grid a hand-over request Tag (1 … 8) reads.
    static std::optional<ConsoleTab> poolRequestTab(int tag);
    // Loads the list for a jump, binds the tab's grid, raises the console and selects the tab
    // without running the console query. False when the list could not be loaded.
    bool jumpToRecord(const ConsoleJump& jump);
    // The universal search's result: loads the list with the statement, binds the grid of 客户档案,
    // empties that tab's filters (the list has none of them), shows the rep filters in the team
    // view only and brings the console to the front on that tab. Throws what loading throws.
    void showSearchResult(const BoundSql& statement, bool team);
    // What 跟踪平台 and a double click on tabs 0 to 2 open (the contact platform's module).
    void setContactPlatformOpener(std::function<void()> opener) { platformOpener_ = std::move(opener); }
    // What the query does on tab 5: clears its search fields and lists the contact persons.
    void setPersonQuery(std::function<void()> query) { personQuery_ = std::move(query); }
    // The login's part: the customer grid captions, for the grids of tabs 1 to 4.
    LoginStep loginStep();
    // Buttons of another module at the right end of a list tab's strip above the grid.
    void addStripButtons(ConsoleTab tab, const QList<QWidget*>& buttons);

    // --- Controls (the original's names) ----------------------------------------------------
    QToolButton* SpeedButton27 = nullptr;   // 查询, never shown
    QToolButton* SpeedButton45 = nullptr;   // 跟踪平台
    QToolButton* SpeedButton77 = nullptr;   // 添加
    QToolButton* SpeedButton46 = nullptr;   // 删除
    QToolButton* SpeedButton280 = nullptr;  // 状态更新
    // Above the grids: 释放 and 转向 of tabs 0, 1, 4; 申请占有 of tabs 2, 3; Excel导入资料 of tab 4.
    QToolButton* SpeedButton308 = nullptr;
    QToolButton* SpeedButton309 = nullptr;
    QToolButton* SpeedButton310 = nullptr;
    QToolButton* SpeedButton311 = nullptr;
    QToolButton* SpeedButton312 = nullptr;
    QToolButton* SpeedButton313 = nullptr;
    QToolButton* SpeedButton315 = nullptr;
    QToolButton* SpeedButton314 = nullptr;
    QToolButton* SpeedButton347 = nullptr;
    QTabWidget* PageControl4 = nullptr;

    DataGrid* DBGridEh9 = nullptr;
    DataGrid* DBGridEh6 = nullptr;
    DataGrid* DBGridEh56 = nullptr;
    DataGrid* DBGridEh57 = nullptr;
    DataGrid* DBGridEh5 = nullptr;

    // Tab 0, 潜在客户跟踪
    QComboBox* ComboBox199 = nullptr;  // view
    QLineEdit* Edit18 = nullptr;
    QComboBox* ComboBox35 = nullptr;
    QComboBox* ComboBox36 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QComboBox* ComboBox201 = nullptr;
    QDateEdit* DateTimePicker5 = nullptr;
    QDateEdit* DateTimePicker42 = nullptr;
    QLabel* Label479 = nullptr;
    QComboBox* ComboBox67 = nullptr;
    QComboBox* ComboBox200 = nullptr;
    QLineEdit* Edit128 = nullptr;
    QToolButton* SpeedButton284 = nullptr;

    // Tab 1, 成交客户跟踪
    QLineEdit* Edit19 = nullptr;
    QComboBox* ComboBox37 = nullptr;
    QComboBox* ComboBox38 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QComboBox* ComboBox202 = nullptr;
    QDateEdit* DateTimePicker6 = nullptr;
    QDateEdit* DateTimePicker43 = nullptr;
    QLabel* Label480 = nullptr;
    QComboBox* ComboBox68 = nullptr;
    QComboBox* ComboBox203 = nullptr;
    QLineEdit* Edit129 = nullptr;
    QToolButton* SpeedButton285 = nullptr;

    // Tab 2, 协同客户跟踪
    QLineEdit* Edit154 = nullptr;
    QComboBox* ComboBox267 = nullptr;
    QComboBox* ComboBox276 = nullptr;
    QComboBox* ComboBox268 = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    QComboBox* ComboBox269 = nullptr;
    QDateEdit* DateTimePicker73 = nullptr;
    QDateEdit* DateTimePicker74 = nullptr;
    QComboBox* ComboBox270 = nullptr;
    QLineEdit* Edit155 = nullptr;
    QToolButton* SpeedButton306 = nullptr;

    // Tab 3, 储备客户
    QLineEdit* Edit156 = nullptr;
    QComboBox* ComboBox134 = nullptr;
    QComboBox* ComboBox272 = nullptr;
    QCheckBox* CheckBox11 = nullptr;
    QComboBox* ComboBox274 = nullptr;
    QDateEdit* DateTimePicker75 = nullptr;
    QDateEdit* DateTimePicker76 = nullptr;
    QComboBox* ComboBox275 = nullptr;
    QLineEdit* Edit157 = nullptr;
    QToolButton* SpeedButton307 = nullptr;

    // Tab 4, 客户档案
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit17 = nullptr;
    QComboBox* ComboBox15 = nullptr;
    QComboBox* ComboBox32 = nullptr;
    QComboBox* ComboBox34 = nullptr;
    QComboBox* ComboBox95 = nullptr;
    QComboBox* ComboBox96 = nullptr;
    QComboBox* ComboBox170 = nullptr;
    QComboBox* ComboBox97 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QComboBox* ComboBox33 = nullptr;
    QDateEdit* DateTimePicker13 = nullptr;
    QDateEdit* DateTimePicker44 = nullptr;
    QLabel* Label478 = nullptr;
    QComboBox* ComboBox66 = nullptr;
    QComboBox* ComboBox98 = nullptr;
    QLineEdit* Edit130 = nullptr;
    QToolButton* SpeedButton286 = nullptr;

private:
    // One list tab's page, built in CustomerConsoleLayout.cpp.
    struct ListPage {
        QWidget* page = nullptr;
        QGroupBox* search = nullptr;
        QWidget* strip = nullptr;  // the list label and the filters above the grid
        DataGrid* grid = nullptr;
    };
    void buildForm();
    void buildButtons(QWidget* bar);
    ListPage buildListPage(ConsoleTab tab, const char* gridName, const char* listLabel);
    void buildPotentialBox(ListPage& page);
    void buildClosedBox(ListPage& page);
    void buildSharedBox(ListPage& page);
    void buildReserveBox(ListPage& page);
    void buildArchiveBox(ListPage& page);
    void buildStripButtons(ListPage& potential, ListPage& closed, ListPage& shared,
                           ListPage& reserve, ListPage& archive);
    void registerLists();
    void connectHandlers();

    Dataset& list() const;
    // The grids of the main window that show the customer list go blank.
    void detachListGrids();
    // Builds a tab's grid from the customer columns the first time the tab shows.
    void buildGridOnce(ConsoleTab tab);
    void paintRow(ConsoleTab tab, const CellContext& cell, CellStyle& style) const;
    // 客户档案's search box and its rep filter hold no filter: a list loaded by another's
    // statement has none of them.
    void clearArchiveSearch();
    // Selects a tab as the program does, without the tab-change handler.
    void selectTabQuietly(ConsoleTab tab);
    // The list rows a tab's grid has selected, in the order shown.
    QList<int> selectedRows(ConsoleTab tab) const;
    // The state update's written values, shown in the listed rows.
    void showStateChange(const QList<int>& rows, const CustomerStateChange& change);

    Tmain& main_;
    AppContext& context_;
    std::array<QWidget*, consoleTabCount> pages_{};
    std::array<DataGrid*, consoleTabCount> grids_{};
    std::array<QWidget*, consoleTabCount> strips_{};
    std::function<void()> platformOpener_;
    std::function<void()> personQuery_;
    DisplayGridCaptions gridCaptions_{GridKind::Customer}; // for the grids of tabs 1 to 4
};

// Puts the console into ScrollBox7 and hooks it to the console's openers.
CustomerConsole* installCustomerConsole(Tmain& main, AppContext& context);

} // namespace orb
