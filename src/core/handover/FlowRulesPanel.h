#pragma once

#include "core/handover/Handover.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace orb {

class AppContext;
class DataGrid;
class Dataset;
class TDataModule1;
class Tmain;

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
        HandoverKind kind;
        QWidget* page = nullptr;
        QLabel* title = nullptr;
        DataGrid* grid = nullptr;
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
    RuleTab& tab(HandoverKind kind) { return tab(int(kind)); }

    // Handlers
    void addClick(int index);
    void modifyClick(int index);
    void cancelClick(int index);
    void saveClick(int index);
    void deleteClick(); // one for the five tabs
    void tabChanged(int index);
    void criterionKindChanged();

    QTabWidget* PageControl_flow = nullptr;
    DataGrid* DBGridEh25 = nullptr;
    DataGrid* DBGridEh26 = nullptr;
    DataGrid* DBGridEh27 = nullptr;
    DataGrid* DBGridEh28 = nullptr;
    DataGrid* DBGridEh29 = nullptr;

private:
    void buildTab(int index);
    void loadList(int index);
    void fillValueList(QComboBox* box, const QString& category);
    Dataset& list();
    bool mayEdit() const;

    TDataModule1& dataModule_;
    std::function<QString()> currentRep_;
    std::function<bool()> editRight_;
    std::array<RuleTab, tabCount> tabs_;
};

// Puts the editor into the 流程定义 panel and hooks it to the panel's opener.
FlowRulesPanel* installFlowRulesPanel(Tmain& main, AppContext& context);

} // namespace orb
