#pragma once

#include "core/Handover.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class QToolButton;
class TDataModule1;
class Tmain;

namespace orb {
class DataGrid;
class Dataset;
} // namespace orb

namespace orb {

// What the editing box of one rule holds.
struct FlowRuleInput {
    QString from;
    QString kind; // customers: the criterion kind
    QString value;
    QString target;
};

// 保存 needs every field, the criterion kind too for customer rules; blanks alone count as empty.
bool flowRuleComplete(HandoverKind kind, const FlowRuleInput& input);
QString flowRuleIncompleteMessage(); // 资料还没有输入完整。

} // namespace orb

// The 流程定义 editor in the body of ScrollBox71: one tab per rule table, each with its list,
// 添加 / 修改 / 删除 and an editing box with 保存 / 取消. The five lists share the data module's
// ADOQuery23, which holds the table of the active tab.
class FlowRulesPanel : public QWidget {
    Q_OBJECT
public:
    static QString addCaption();    // 添加 流转规则
    static QString modifyCaption(); // 修改 流转规则

    FlowRulesPanel(TDataModule1& dataModule, std::function<QString()> currentRep,
                   QWidget* parent = nullptr);

    // Opening from 团队管理 › 流程定义: first tab, criterion lists, from lists of the reps in the
    // group scope that take part in each kind's hand-over, the sources' rules. The target lists
    // are rep lists that the login fills.
    void open();

    // Whether the user may write rules (保存, 删除); everybody when none is set.
    void setEditRight(std::function<bool()> right) { editRight_ = std::move(right); }

    // The tab of each kind, in the order of the tabs.
    struct RuleTab {
        orb::HandoverKind kind;
        QWidget* page = nullptr;
        QLabel* title = nullptr;
        orb::DataGrid* grid = nullptr;
        QToolButton* add = nullptr;
        QToolButton* modify = nullptr;
        QToolButton* remove = nullptr;
        QGroupBox* box = nullptr;      // the editing box; its title is its mode
        QComboBox* from = nullptr;
        QComboBox* kindBox = nullptr;  // customers only
        QComboBox* value = nullptr;
        QComboBox* target = nullptr;
        QToolButton* save = nullptr;
        QToolButton* cancel = nullptr;
    };
    static constexpr int tabCount = 5;
    RuleTab& tab(int index) { return tabs_.at(std::size_t(index)); }
    RuleTab& tab(orb::HandoverKind kind) { return tab(int(kind)); }

    // Handlers
    void addClick(int index);
    void modifyClick(int index);
    void cancelClick(int index);
    void saveClick(int index);
    void deleteClick(); // one for the five tabs
    void tabChanged(int index);
    void criterionKindChanged();

    QTabWidget* PageControl_flow = nullptr;
    orb::DataGrid* DBGridEh25 = nullptr;
    orb::DataGrid* DBGridEh26 = nullptr;
    orb::DataGrid* DBGridEh27 = nullptr;
    orb::DataGrid* DBGridEh28 = nullptr;
    orb::DataGrid* DBGridEh29 = nullptr;

private:
    void buildTab(int index);
    void loadList(int index);
    void fillValueList(QComboBox* box, const QString& category);
    orb::Dataset& list();
    bool mayEdit() const;

    TDataModule1& dataModule_;
    std::function<QString()> currentRep_;
    std::function<bool()> editRight_;
    std::array<RuleTab, tabCount> tabs_;
};

// Puts the editor into the 流程定义 panel and hooks it to the panel's opener.
FlowRulesPanel* installFlowRulesPanel(Tmain& main, TDataModule1& dataModule);
