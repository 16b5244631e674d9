#pragma once

#include "core/baseinfo/DisplayGrid.h"
#include "core/rawdata/RawDataService.h"
#include "platform/grid/GridColumn.h"
#include "platform/report/ListReport.h"
#include "prospects/leads/LeadListQuery.h"

#include <QDialog>
#include <QHash>
#include <QString>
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
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class Tmain;

// The pages of PageControl3, in tab order.
enum class LeadPage { RawData = 0, Scripts = 1, SalesInfo = 2, Analysis = 3 };

// The lead development platform 客户线索开发平台 in the body of ScrollBox4: the rep's lead list
// ADOQuery32 on the sub-tab 个人, the current row on the right with what the rep fills while
// developing it, the save, the contact actions, the printout and the export. The other pages
// and the sub-tab 共享占有 are filled by later modules.
class LeadPlatform : public QWidget {
    Q_OBJECT
public:
    static constexpr int clueCount = 12;
    static constexpr int clueListCount = 11; // field 12 has neither value list nor "<<"

    LeadPlatform(Tmain& main, AppContext& context, QWidget* parent = nullptr);
    ~LeadPlatform() override;

    static QString savedMessage(); // 已保存了线索开发记录。

    LeadSearch search() const;
    // What the rep has typed on the right for the shown row.
    RawDataDevelopment typed() const;
    // Called with the page a tab change shows; the modules that fill the pages set them.
    void setPageShown(LeadPage page, std::function<void()> shown);
    // The sub-tab 共享占有: what entering it lists, and its grid.
    void setSharedTabShown(std::function<void()> shown, std::function<DataGrid*()> grid);
    // The universal search's result: writes what was typed for the shown row (as 查找 does),
    // loads the list with the statement, binds the grid of 原始资料 › 个人, shows the rep filter
    // in the team view only and brings the platform to the front on that tab. Throws what
    // loading throws.
    void showSearchResult(const BoundSql& statement, bool team);

    // --- Handlers ---------------------------------------------------------------------------
    void SpeedButton30Click();  // 查找
    void SpeedButton37Click();  // 保存
    void appendClue(int field); // "<<" of lead field 1 … 11
    void SpeedButton300Click(); // 简介
    void SpeedButton345Click(); // 自动拨号
    void SpeedButton259Click(); // Email
    void SpeedButton28Click();  // 发传真
    void DBGridEh8DblClick();   // the raw-data editor on the current row
    void BitBtn13Click();       // 列表打印
    void BitBtn14Click();       // 列表导出EXCEL
    void PageControl3Change();
    void PageControl23Change();
    void SpeedButton29Click();  // close: typed values are written, the list closes
    void SpeedButton31Click();  // >>: 生成客户, 生成商机 or 生成订单 from the current row

    // The login's part: the grid's captions, the lead fields' captions and value lists.
    LoginStep loginStep();
    void buildGridOnce() { gridCaptions_.layOutOnce(*DBGridEh8); }
    // The opener's last steps: sub-tab 个人 and the rep's dial mode.
    void afterOpening();

    // --- Controls ---------------------------------------------------------------------------
    QToolButton* SpeedButton259 = nullptr; // Email
    QToolButton* SpeedButton28 = nullptr;  // 发传真
    QTabWidget* PageControl3 = nullptr;
    QWidget* TabSheet_scripts = nullptr;   // "  话术参考  ", filled by later modules
    QWidget* TabSheet_salesinfo = nullptr; // "  销售信息  "
    QWidget* TabSheet_analysis = nullptr;  // " 线索分析 "
    QTabWidget* PageControl23 = nullptr;
    QWidget* TabSheet_personal = nullptr;  // 个人
    QWidget* TabSheet_shared = nullptr;    // 共享占有, filled by later modules
    QRadioButton* RadioButton28 = nullptr; // 未生成客户
    QRadioButton* RadioButton29 = nullptr; // 已生成客户
    QWidget* Panel69 = nullptr;
    QRadioButton* RadioButton8 = nullptr; // 未联系
    QRadioButton* RadioButton9 = nullptr; // 已联系
    QLabel* Label481 = nullptr;           // 开发人 (team view)
    QComboBox* ComboBox100 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QComboBox* ComboBox223 = nullptr; // 收集日期, 开发日期
    QDateEdit* DateTimePicker3 = nullptr;
    QDateEdit* DateTimePicker58 = nullptr;
    QComboBox* ComboBox48 = nullptr; // 查询项
    QLineEdit* Edit138 = nullptr;    // 内容
    QToolButton* SpeedButton30 = nullptr; // 查找
    DataGrid* DBGridEh8 = nullptr;
    QToolButton* BitBtn13 = nullptr; // 列表打印
    QToolButton* BitBtn14 = nullptr; // 列表导出EXCEL

    // 原始资料: the current row's texts by column, and the telephone line.
    QGroupBox* ScrollBox21 = nullptr;
    QHash<QString, QLabel*> rowTexts;
    QLabel* DBText2 = nullptr; // tel
    QToolButton* SpeedButton345 = nullptr;
    QComboBox* ComboBox289 = nullptr; // 网络电话, 本地电话
    QToolButton* SpeedButton300 = nullptr; // 简介
    // 获得线索
    QGroupBox* ScrollBox74 = nullptr;
    QLineEdit* DBEdit2 = nullptr;     // keyman
    QComboBox* DBComboBox20 = nullptr; // keytitle
    QPlainTextEdit* DBMemo4 = nullptr; // devpsay
    std::array<QLabel*, clueCount> clueLabels{};      // 自定义线索1： …
    std::array<QLineEdit*, clueCount> clueEdits{};    // DBEdit3, DBEdit5 … DBEdit15
    std::array<QComboBox*, clueListCount> clueLists{}; // ComboBox234 … ComboBox244
    std::array<QToolButton*, clueListCount> clueButtons{}; // SpeedButton260 … SpeedButton299
    // 记录
    QGroupBox* ScrollBox82 = nullptr;
    QComboBox* DBComboBox8 = nullptr; // devpstate
    QComboBox* DBComboBox7 = nullptr; // devpresult
    QToolButton* SpeedButton37 = nullptr; // 保存
    QComboBox* ComboBox290 = nullptr;     // 生成客户, 生成商机, 生成订单
    QToolButton* SpeedButton31 = nullptr; // >>

private:
    void buildForm();
    QWidget* buildListPage();
    QWidget* buildRecord();
    void registerLists();
    void connectHandlers();

    Dataset& list() const;
    bool hasRow() const;
    bool hasRight(const char* right) const;
    QString rowText(const char* field) const;
    void paintRow(const CellContext& cell, CellStyle& style) const;
    void showCurrentRow();
    // Writes what was typed for the shown row when it differs from what was shown; false when
    // the write was refused (the typed values stay).
    bool writePending();
    void write(const RawDataDevelopment& values, const QDate& today);
    void rowChanged();

    Tmain& main_;
    AppContext& context_;
    DisplayGridCaptions gridCaptions_{GridKind::MaterialC};
    std::optional<qint64> shownID_;
    RawDataDevelopment shown_;
    bool returning_ = false;
    QHash<int, std::function<void()>> pageShown_;
    std::function<void()> sharedShown_;
    std::function<DataGrid*()> sharedGrid_;

    // The conversions of ">>" (LeadPlatformConvert.cpp).
    DataGrid* activeGrid() const;
    void listActiveTab();
    void rereadCurrentRow(qint64 matlID);
    void makeCustomers();
};

// The description window 客户简介: the text read-only, modal.
class Tcustmemo : public QDialog {
    Q_OBJECT
public:
    Tcustmemo(const QString& text, QWidget* parent = nullptr);
    QPlainTextEdit* Memo1 = nullptr;
};

// The lead lists' painting: a row developed today on light green.
void paintDevelopedToday(const CellContext& cell, CellStyle& style);

// The list printout 线索开发列表 and the export of 21 columns.
ListDefinition leadListPrintout();
QList<ListColumn> leadListExport();

// Puts the platform into ScrollBox4 and hooks it to its openers and the rights.
LeadPlatform* installLeadPlatform(Tmain& main, AppContext& context);

} // namespace orb
