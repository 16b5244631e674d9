#pragma once

#include "core/baseinfo/DisplayGrid.h"
#include "prospects/collection/RawDataConsoleQuery.h"
#include "platform/grid/GridColumn.h"
#include "platform/report/ListReport.h"

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class Tmain;

// The raw-data console 原始资料收集总台 in the body of ScrollBox2: the list 原始资料列表 of
// ADOQuery7 under its search group, the delete, the raw-data editor, the printout and export,
// and the ways to the collection platform, the harvester and the raw-data import.
class RawDataConsole : public QWidget {
    Q_OBJECT
public:
    RawDataConsole(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~RawDataConsole() override;

    // What the filters hold.
    RawDataSearch search() const;
    // The folder whose fernhook 搜索器 starts; the running program's folder unless set.
    void setProgramFolder(const QString& folder) { programFolder_ = folder; }
    // What 原料收集平台 does; the collection platform unless set.
    void setCollectionPlatform(std::function<void()> open) { collectionPlatform_ = std::move(open); }
    static QString harvesterFailure(); // 未能启动Tessaly搜索器：

    // --- Handlers ---------------------------------------------------------------------------
    void SpeedButton33Click(); // 查询
    // The universal search's result: loads the list with the statement, binds the console's
    // grid, shows the rep filter in the team view only and brings the console to the front.
    // Throws what loading throws.
    void showSearchResult(const BoundSql& statement, bool team);
    void ComboBox22Change();   // a filter changed by the user: 按条件查询, no query
    void SpeedButton25Click(); // 删除
    void SpeedB25Click();      // 修改, also a double click on the grid
    void BitBtn5Click();       // 列表打印
    void BitBtn6Click();       // 列表导出EXCEL
    void BitBtn10Click();      // 原料收集平台
    void BitBtn15Click();      // Tessaly搜索器
    void BitBtn17Click();      // Excel导入原料
    void SpeedButton26Click(); // close: the list closes

    // The login's part: the grid's captions; the grid is laid out at the first opening.
    LoginStep loginStep() { return gridCaptions_.loginStep(); }
    void buildGridOnce() { gridCaptions_.layOutOnce(*DBGridEh4); }

    // --- Controls ---------------------------------------------------------------------------
    QLabel* Label_list = nullptr; // 原始资料列表
    QGroupBox* GroupBox_search = nullptr;
    QRadioButton* RadioButton30 = nullptr; // 未生成客户
    QRadioButton* RadioButton31 = nullptr; // 已生成客户
    QCheckBox* CheckBox16 = nullptr;       // 收集日期 从：
    QDateEdit* DateTimePicker59 = nullptr;
    QDateEdit* DateTimePicker60 = nullptr;
    QLineEdit* Edit139 = nullptr;    // 客户
    QLabel* Label482 = nullptr;      // 开发人 (team view)
    QComboBox* ComboBox101 = nullptr;
    QComboBox* ComboBox21 = nullptr; // 开发状态
    QComboBox* ComboBox19 = nullptr; // 地区
    QComboBox* ComboBox20 = nullptr; // 开发结果
    QComboBox* ComboBox24 = nullptr; // 自定查询项
    QLineEdit* Edit140 = nullptr;    // 内容
    QComboBox* ComboBox22 = nullptr; // 按条件查询, 全部
    QToolButton* SpeedButton33 = nullptr; // 查询
    QToolButton* SpeedButton25 = nullptr; // 删除
    QToolButton* SpeedB25 = nullptr;      // 修改
    QToolButton* BitBtn5 = nullptr;       // 列表打印
    QToolButton* BitBtn6 = nullptr;       // 列表导出EXCEL
    QToolButton* BitBtn10 = nullptr;      // 原料收集平台
    QToolButton* BitBtn15 = nullptr;      // Tessaly搜索器
    QToolButton* BitBtn17 = nullptr;      // Excel导入原料
    DataGrid* DBGridEh4 = nullptr;

private:
    void buildForm();
    QGroupBox* buildSearch();
    void registerLists();
    void connectHandlers();

    Dataset& list() const;
    void detachListGrids();
    void paintRow(const CellContext& cell, CellStyle& style) const;
    bool hasRight(const char* right) const;

    Tmain& main_;
    AppContext& context_;
    DisplayGridCaptions gridCaptions_{GridKind::Material};
    QString programFolder_;
    std::function<void()> collectionPlatform_;
};

// The console's list printout 原始资料列表 and its export of thirteen columns.
ListDefinition rawDataListPrintout();
QList<ListColumn> rawDataListExport();

// Puts the console into ScrollBox2 and hooks it to its openers and the rights.
RawDataConsole* installRawDataConsole(Tmain& main, AppContext& context);

} // namespace orb
