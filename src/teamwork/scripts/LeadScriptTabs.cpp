/*
 * Fills two pages of the lead platform: one shows script texts picked from a tree, the other a
 * sales document picked by category and title. In the first, rebuild loads the tree and a click
 * fetches the text into the memo. In the second, a category fills the title list, and a title is
 * resolved to the document's root, which openSalesDocument takes from there. installLeadScriptTabs
 * creates both and ties their loading to the platform's page change and opener hooks. Without a
 * connection the queries are skipped, and exceptions are reported on the enclosing window.
 */
#include "teamwork/scripts/LeadScriptTabs.h"

#include "core/data/AppContext.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/ListRegistry.h"
#include "core/session/Session.h"
#include "platform/BrowserPane.h"
#include "platform/db/Database.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/FormBuilder.h"
#include "prospects/leads/LeadPlatform.h"
#include "teamwork/scripts/SalesDocOpening.h"
#include "teamwork/scripts/SalesDocumentLookup.h"
#include "teamwork/scripts/SalesScriptTree.h"
#include "teamwork/scripts/ScriptTreeWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orb {

namespace {

// A widget can have just one layout, so a layout the page already has is reused and the tab goes
// after whatever it holds. A new QVBoxLayout with the page as parent installs itself there, which
// is why page->layout() is valid below.
void putIntoLeadPage(QWidget* page, QWidget* tab)
{
    if (!page->layout())
        new QVBoxLayout(page);
    page->layout()->setContentsMargins(0, 0, 0, 0);
    page->layout()->addWidget(tab);
}

} // namespace

// --- 话术参考 ------------------------------------------------------------------------------------

LeadScriptsTab::LeadScriptsTab(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("LeadScriptsTab"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* split = new QSplitter(Qt::Horizontal, this);
    makeNamed(TreeView3, QStringLiteral("TreeView3"), split);
    TreeView3->setHeaderHidden(true);
    TreeView3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    makeNamed(Memo6, QStringLiteral("Memo6"), split);
    Memo6->setReadOnly(true);
    split->addWidget(TreeView3);
    split->addWidget(Memo6);
    // Extra width is shared 2 to 3: of 100 added pixels the tree gets about 40 and the memo 60.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    layout->addWidget(split);
    connect(TreeView3, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { TreeView3Click(node); });
}

// Reads the tree afresh for the current rep, so scripts changed since the last visit appear. The
// build finishes before the widget is touched; if it throws, the old tree stays.
void LeadScriptsTab::rebuild()
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        const ScriptTree tree = SalesScriptTree::build(
            *db, ScriptTreeMember::Treeini3, context_.session().currentRep());
        fillScriptTreeWidget(TreeView3, tree, true);
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

// A top node is a category and a child is a theme under it. Clicking theme "Price" below
// "Objections" asks for "Objections" with "Price"; clicking "Objections" itself asks with nullopt
// as the theme. When no content is found the memo keeps its text.
void LeadScriptsTab::TreeView3Click(QTreeWidgetItem* node)
{
    Database* db = context_.database();
    if (!node || !db)
        return;
    try {
        QTreeWidgetItem* parent = node->parent();
        const std::optional<QString> content = SalesScriptTree::leadContent(
            *db, context_.session().currentRep(),
            parent ? parent->text(0) : node->text(0),
            parent ? std::optional<QString>(node->text(0)) : std::nullopt);
        if (!content)
            return;
        Memo6->setPlainText(*content);
        if (parent)
            TreeView3->expandAll();
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

// --- 销售信息 ------------------------------------------------------------------------------------

LeadSalesInfoTab::LeadSalesInfoTab(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context)
{
    setObjectName(QStringLiteral("LeadSalesInfoTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("分类："), this));
    ComboBox130 = namedComboBox(QStringLiteral("ComboBox130"), this, false);
    ComboBox130->setMinimumWidth(140);
    row->addWidget(ComboBox130);
    row->addWidget(new QLabel(QStringLiteral("标题："), this));
    ComboBox159 = namedComboBox(QStringLiteral("ComboBox159"), this, false);
    ComboBox159->setMinimumWidth(260);
    row->addWidget(ComboBox159, 1);
    layout->addLayout(row);
    WebBrowser4 = BrowserPane::create(this, BrowserPane::Pages::Outside);
    WebBrowser4->setObjectName(QStringLiteral("WebBrowser4"));
    layout->addWidget(WebBrowser4, 1);

    // The category list is the login's distinct productinfo.sort, after an empty choice (all).
    context_.lists().add(ListSource::distinctValues(DistinctValues::ProductInfoSort), ComboBox130,
                         ListTarget{{QString()}, false});
    onUserChange(ComboBox130, this, &LeadSalesInfoTab::ComboBox130Change);
    onUserChange(ComboBox159, this, &LeadSalesInfoTab::ComboBox159Change);
}

void LeadSalesInfoTab::fillTitles(const QString& category)
{
    Database* db = context_.database();
    if (!db)
        return;
    try {
        // Queried before the combo is cleared, so a failing query leaves the old titles in place.
        const QStringList titles = SalesDocumentLookup::titles(
            *db, context_.session().currentRep(), category);
        // Clearing and refilling move the current index; with the signals blocked, that cannot
        // reach ComboBox159Change and open a document.
        const QSignalBlocker quiet(ComboBox159);
        ComboBox159->clear();
        ComboBox159->addItems(titles);
        // addItems selects the first title of an empty combo. Setting -1 leaves none chosen, so
        // picking even the first title is a change of index.
        ComboBox159->setCurrentIndex(-1);
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

void LeadSalesInfoTab::ComboBox130Change()
{
    // Trimmed so that a blank choice reaches fillTitles as the empty category, which stands for
    // all.
    fillTitles(ComboBox130->currentText().trimmed());
}

// A blank title, or one for which no root is found, leaves the pane showing what it had.
void LeadSalesInfoTab::ComboBox159Change()
{
    const QString title = ComboBox159->currentText().trimmed();
    Database* db = context_.database();
    if (title.isEmpty() || !db)
        return;
    try {
        const std::optional<QString> root = SalesDocumentLookup::root(
            *db, context_.session().currentRep(), title);
        if (root)
            show(*root);
    } catch (const std::exception& e) {
        reportError(window(), e);
    }
}

// This name hides QWidget::show in the class, so showing the tab itself through a LeadSalesInfoTab
// pointer needs the QWidget:: qualifier.
void LeadSalesInfoTab::show(const QString& root) { openSalesDocument(root, WebBrowser4); }

// --- Installing ---------------------------------------------------------------------------------

LeadScriptTabs installLeadScriptTabs(Tmain& main, AppContext& context, LeadPlatform& platform)
{
    LeadScriptTabs tabs;
    tabs.scripts = new LeadScriptsTab(context, platform.TabSheet_scripts);
    putIntoLeadPage(platform.TabSheet_scripts, tabs.scripts);
    tabs.salesInfo = new LeadSalesInfoTab(context, platform.TabSheet_salesinfo);
    putIntoLeadPage(platform.TabSheet_salesinfo, tabs.salesInfo);

    // The callback outlives the local struct, so it captures the widget pointer by value. The
    // widget is owned by its page through Qt's parent link.
    LeadScriptsTab* scripts = tabs.scripts;
    platform.setPageShown(LeadPage::Scripts, [scripts] { scripts->rebuild(); });
    // Both openers fill the title list of every category and clear its text.
    main.navigator().hooks(QStringLiteral("ScrollBox4"))
        .addOpened<LeadSalesInfoTab>(tabs.salesInfo,
                                     [](LeadSalesInfoTab& tab) { tab.fillTitles(); });
    return tabs;
}

} // namespace orb
