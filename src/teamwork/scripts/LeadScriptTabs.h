#pragma once

#include <QWidget>

class QComboBox;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace orb {

class AppContext;
class BrowserPane;
class LeadPlatform;
class Tmain;

// The lead platform's tab 话术参考: the rep's own scripts by category and theme, the clicked
// script's text beside them.
class LeadScriptsTab : public QWidget {
    Q_OBJECT
public:
    LeadScriptsTab(AppContext& context, QWidget* parent = nullptr);

    // Treeini3, then every node expanded; run whenever the tab is chosen.
    void rebuild();
    void TreeView3Click(QTreeWidgetItem* node);

    QTreeWidget* TreeView3 = nullptr;
    QPlainTextEdit* Memo6 = nullptr;

private:
    AppContext& context_;
};

// The lead platform's tab 销售信息: a category, the titles of the rep's own and shared documents,
// the chosen document in WebBrowser4 or in the desktop's program for its kind.
class LeadSalesInfoTab : public QWidget {
    Q_OBJECT
public:
    LeadSalesInfoTab(AppContext& context, QWidget* parent = nullptr);

    // ComboBox159 emptied and filled with the titles of a category, or of all when it is empty.
    void fillTitles(const QString& category = {});
    void ComboBox130Change();
    void ComboBox159Change();

    QComboBox* ComboBox130 = nullptr; // category (productinfo.sort)
    QComboBox* ComboBox159 = nullptr; // title
    BrowserPane* WebBrowser4 = nullptr;

private:
    void show(const QString& root);

    AppContext& context_;
};

struct LeadScriptTabs {
    LeadScriptsTab* scripts = nullptr;
    LeadSalesInfoTab* salesInfo = nullptr;
};

// Fills the lead platform's pages 话术参考 and 销售信息 and hooks them to its tab change and its
// openers.
LeadScriptTabs installLeadScriptTabs(Tmain& main, AppContext& context, LeadPlatform& platform);

} // namespace orb
