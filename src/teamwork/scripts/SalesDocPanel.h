#pragma once

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class Tmain;
struct SalesDocument;

// 销售信息管理 in the body of ScrollBox28: the document list with its search row, the editor
// with the three user-defined fields; 添加, 保存, 删除, 浏览. The personal view lists the rep's
// own and the shared documents, the team view those of the reps of his group scope. What 保存
// does is the main window's salesInfoAddMode: 0 updates the list's current row, 1 inserts.
class SalesDocPanel : public QWidget {
    Q_OBJECT
public:
    SalesDocPanel(Tmain& main, AppContext& context, QWidget* parent = nullptr);

    // The openers' steps before the list query: mode, cleared search row, tab 0, the option
    // lists, the user-defined fields' captions and value lists.
    void prepare(bool team);
    bool teamView() const { return team_; }
    int addMode() const;
    // The document list (the data module's productinfo list).
    Dataset& list() const;

    // --- Handlers ---------------------------------------------------------------------------
    void SpeedButton_queryClick(); // the list query: also each change in the search row
    void PageControl8Change();     // a tab chosen by the user
    void DBGridEh10DblClick();
    void SpeedButton83Click();  // 添加
    void SpeedButton84Click();  // 保存
    void SpeedButton85Click();  // 删除
    void SpeedButton91Click();  // 浏览
    void SpeedButton242Click(); // "..." beside the path
    void DateTimePicker4Change();

    static QString deleteQuestion(); // 确定要删除当前记录吗
    static QString deleteCaption();  // 删除记录

    // --- Controls ---------------------------------------------------------------------------
    QToolButton* SpeedButton83 = nullptr; // 添加
    QToolButton* SpeedButton84 = nullptr; // 保存
    QToolButton* SpeedButton85 = nullptr; // 删除
    QToolButton* SpeedButton91 = nullptr; // 浏览
    QTabWidget* PageControl8 = nullptr;
    DataGrid* DBGridEh10 = nullptr;
    QLineEdit* Edit36 = nullptr;      // 内容
    QComboBox* ComboBox70 = nullptr;  // 类型
    QComboBox* ComboBox71 = nullptr;  // 自定查询项
    QComboBox* ComboBox183 = nullptr; // 权限
    QLabel* Label635 = nullptr;
    QComboBox* ComboBox197 = nullptr; // 用户, team view only
    QLineEdit* Edit37 = nullptr;      // 文档标题
    QLineEdit* Edit38 = nullptr;      // 存放目录/网址
    QToolButton* SpeedButton242 = nullptr;
    QComboBox* ComboBox73 = nullptr;  // 类型
    QComboBox* ComboBox72 = nullptr;  // 创建人
    QLineEdit* Edit47 = nullptr;      // 创建日期
    QDateEdit* DateTimePicker4 = nullptr;
    QComboBox* ComboBox172 = nullptr; // 使用权限
    QPlainTextEdit* Memo11 = nullptr; // 描述
    QLabel* Label258 = nullptr;       // caption p1
    QLabel* Label257 = nullptr;       // caption p2
    QLabel* Label259 = nullptr;       // caption p3
    QLabel* Label473 = nullptr;       // their colons
    QLabel* Label474 = nullptr;
    QLabel* Label475 = nullptr;
    QComboBox* ComboBox74 = nullptr;  // field1
    QComboBox* ComboBox75 = nullptr;  // field2
    QComboBox* ComboBox76 = nullptr;  // field3

    enum Page { ListPage = 0, EditorPage = 1 };

private:
    void buildForm();
    QWidget* buildListPage();
    QWidget* buildEditorPage();
    void showPage(int page);
    void setAddMode(int mode);
    void loadCurrentRow();
    void clearEditor();
    // 创建日期 as yyyy-MM-dd, the picker on the same day.
    void showDate(const QVariant& value);
    SalesDocument editorValues() const;
    // The loaded row shows what 保存 stored, without reading the list again.
    void showStored(int row, const SalesDocument& doc);
    void showUserFields();
    bool hasRight(const char* right) const;

    Tmain& main_;
    AppContext& context_;
    bool team_ = false;
};

// Puts the panel into ScrollBox28 and hooks it to its two openers.
SalesDocPanel* installSalesDocPanel(Tmain& main, AppContext& context);

} // namespace orb
