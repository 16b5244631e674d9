#pragma once

#include "teamwork/scripts/SalesScriptTree.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orb {

class AppContext;
class BrowserPane;
class Tmain;
struct SalesScript;

// What 保存 does: update the loaded script, or insert a new one. The panel keeps it itself; the
// right to add only enables 添加.
enum class ScriptEditorMode { Edit, Add };

// 销售话术管理 in the body of ScrollBox29: the script tree with its search row, the editor, the
// maker's online script page; 添加, 删除, 保存. The personal view lists the rep's own and the
// shared scripts, the team view every script.
class SalesScriptPanel : public QWidget {
    Q_OBJECT
public:
    SalesScriptPanel(Tmain& main, AppContext& context, QWidget* parent = nullptr);

    // The openers' last steps: tree, option lists, cleared search, tab 0.
    void opened(bool team);
    ScriptEditorMode mode() const { return mode_; }
    bool teamView() const { return team_; }

    // --- Handlers ---------------------------------------------------------------------------
    void PageControl9Change(); // a tab chosen by the user
    void TreeView1Click(QTreeWidgetItem* node);
    void TreeView1DblClick(QTreeWidgetItem* node);
    void SpeedButton86Click();  // 添加
    void SpeedButton70Click();  // 删除
    void SpeedButton88Click();  // 保存
    void SpeedButton90Click();  // close
    void SpeedButton101Click(); // a change in the search row
    // The delete dialog's 关闭: the rep's own scripts, not expanded.
    void showOwnTree();

    // --- Controls ---------------------------------------------------------------------------
    QToolButton* SpeedButton86 = nullptr; // 添加
    QToolButton* SpeedButton70 = nullptr; // 删除
    QToolButton* SpeedButton88 = nullptr; // 保存
    QToolButton* SpeedButton90 = nullptr; // close
    QTabWidget* PageControl9 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QLineEdit* Edit34 = nullptr;          // 标题
    QComboBox* ComboBox62 = nullptr;      // 类型
    QComboBox* ComboBox184 = nullptr;     // 使用权限
    QLabel* Label637 = nullptr;
    QComboBox* ComboBox198 = nullptr;     // 用户, team view only
    QComboBox* ComboBox65 = nullptr;      // 场景分类
    QLineEdit* Edit35 = nullptr;          // 话术主题
    QComboBox* ComboBox69 = nullptr;      // 来源
    QComboBox* ComboBox171 = nullptr;     // 使用权限
    QPlainTextEdit* Memo12 = nullptr;     // 话术内容
    QLabel* Label301 = nullptr;           // wordsID of the loaded script
    BrowserPane* WebBrowser5 = nullptr;

    enum Page { ListPage = 0, EditorPage = 1, OnlinePage = 2 };

private:
    void buildForm();
    QWidget* buildListPage();
    QWidget* buildEditorPage();
    // A tab shown by the program: the user's tab actions do not run.
    void showPage(int page);
    ScriptTreeMember visibility() const; // by the view the panel was opened in
    void fillTree(ScriptTreeMember member, bool expanded, const ScriptFilter& filter = {});
    void clearEditor(const QString& powertype);
    void showScript(const SalesScript& script);
    bool hasRight(const char* right) const;

    Tmain& main_;
    AppContext& context_;
    bool team_ = false;
    ScriptEditorMode mode_ = ScriptEditorMode::Edit;
};

// Puts the panel into ScrollBox29 and hooks it to its two openers.
SalesScriptPanel* installSalesScriptPanel(Tmain& main, AppContext& context);

} // namespace orb
