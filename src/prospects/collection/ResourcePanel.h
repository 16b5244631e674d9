#pragma once

#include "core/session/Login.h" // LoginStep
#include "prospects/collection/ResourceLibrary.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class BrowserPane;
class DataGrid;
class Dataset;
class DateButton;
class Tmain;

// 资源库管理 in the body of ScrollBox3: the source list ADOQuery6 with its search panel, the
// detail page that adds and edits one source (Tmain::resourceAddMode says which), the source's
// web site and the online resource page.
class ResourcePanel : public QWidget {
    Q_OBJECT
public:
    ResourcePanel(Tmain& main, AppContext& context, QWidget* parent = nullptr);

    // --- Handlers ---------------------------------------------------------------------------
    void SpeedButton22Click(); // 搜索, also every change of the search panel
    // The universal search's result: loads the list with the statement, binds the grid of 资源库列表,
    // shows the rep filters in the team view only and brings the console to the front on that
    // tab. Throws what loading throws.
    void showSearchResult(const BoundSql& statement, bool team);
    void SpeedButton16Click(); // 添加
    void SpeedButton17Click(); // 保存
    void SpeedButton18Click(); // 删除
    void SpeedButton19Click(); // close: the list closes
    void SpeedButton20Click(); // 浏览
    void DBGridEh3DblClick();
    void PageControl1Change(int index);
    void ComboBox4Change(); // the user changed the type

    // The opener's steps once the list is searched: detail page cleared, today's date, and in
    // the personal view the collector choice as the rep's new6 allows it.
    void opened(bool team);
    // The user-defined fields' captions and value lists, with every login.
    LoginStep loginStep();

    static QString deleteQuestion(); // 确定要删除当前记录吗
    static QString deleteCaption();  // 删除记录

    // --- Controls ---------------------------------------------------------------------------
    QToolButton* SpeedButton16 = nullptr; // 添加
    QToolButton* SpeedButton17 = nullptr; // 保存
    QToolButton* SpeedButton20 = nullptr; // 浏览
    QToolButton* SpeedButton18 = nullptr; // 删除
    QToolButton* SpeedButton22 = nullptr; // 搜索, never shown
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* Edit4 = nullptr;         // 资源库名称
    QComboBox* ComboBox12 = nullptr;    // 相关行业
    QComboBox* ComboBox13 = nullptr;    // 相关地区
    QComboBox* ComboBox14 = nullptr;    // 类型
    QLabel* Label483 = nullptr;         // 销售代表：, team view only
    QComboBox* ComboBox102 = nullptr;
    QComboBox* ComboBox191 = nullptr;   // 权限
    DataGrid* DBGridEh3 = nullptr;
    QLineEdit* Edit1 = nullptr;         // 资源库名称
    QLineEdit* Edit2 = nullptr;         // 网址
    QComboBox* ComboBox4 = nullptr;     // 类型
    QComboBox* ComboBox190 = nullptr;   // 权限
    QComboBox* ComboBox2 = nullptr;     // 相关地区
    QComboBox* ComboBox3 = nullptr;     // 相关行业
    QComboBox* ComboBox1 = nullptr;     // 创建人, disabled
    QLineEdit* Edit13 = nullptr;        // 创建日期, read-only
    DateButton* DateTimePicker1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;    // 描述
    QLabel* Label23 = nullptr;          // captions z1 … z3
    QLabel* Label22 = nullptr;
    QLabel* Label24 = nullptr;
    QComboBox* ComboBox5 = nullptr;     // field1 … field3
    QComboBox* ComboBox6 = nullptr;
    QComboBox* ComboBox7 = nullptr;
    QComboBox* ComboBox8 = nullptr;     // 转给收集人
    BrowserPane* WebBrowser1 = nullptr; // the source's web site
    BrowserPane* WebBrowser7 = nullptr; // the online resource page

private:
    void buildForm();
    QWidget* buildListPage();
    QWidget* buildDetailPage();
    void connectHandlers();
    // Selects a page without running the user's tab-change steps.
    void showPage(int index);
    bool listEmpty() const;
    void showCurrentSource();
    void browseCurrentSource();
    void clearDetail();
    SourceFields detailFields() const;
    Dataset& list() const;
    std::optional<ResourceLibrary> library() const;

    Tmain& main_;
    AppContext& context_;
    QList<QLabel*> fieldColons_;
    bool ownPageChange_ = false;
};

// Puts the panel into ScrollBox3 and hooks it to its two openers and the login's lists.
ResourcePanel* installResourcePanel(Tmain& main, AppContext& context);

} // namespace orb
