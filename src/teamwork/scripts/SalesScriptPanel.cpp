/*
 * Runs the sales script panel: a tree of scripts to read, an editor page and an online page.
 * Opening it sets team_, which decides through visibility whose scripts the tree, the reading pane
 * and the editor load. The ways into the editor set mode_, and the save button follows it: Add
 * inserts a script, Edit updates the one whose id stands in Label301. Code that fills the editor
 * must therefore keep mode_ and the label in agreement.
 */
#include "teamwork/scripts/SalesScriptPanel.h"

#include "core/baseinfo/OptionLists.h"
#include "core/data/AppContext.h"
#include "core/mainwindow/MainLinks.h"
#include "core/mainwindow/MainPanel.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/OpenerTable.h"
#include "core/mainwindow/Tmain.h"
#include "core/mainwindow/VendorPage.h"
#include "core/session/Session.h"
#include "platform/BrowserPane.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/ui/ComboBoxes.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "teamwork/scripts/ScriptService.h"
#include "teamwork/scripts/ScriptTreeWidget.h"
#include "teamwork/scripts/Tdeleteword.h"
#include "teamwork/scripts/UserTabChoice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace orb {

namespace {

// The same name finds the host, mounts the panel, sets the opened hook and closes the module, so
// all of them must use this constant.
const QString scriptPanelName = QStringLiteral("ScrollBox29");

QString emptyScriptFieldsText() { return QStringLiteral("<场景分类>,<话术主题>不能为空。"); }

} // namespace

SalesScriptPanel::SalesScriptPanel(Tmain& main, AppContext& context, QWidget* parent)
    : QWidget(parent)
    , main_(main)
    , context_(context)
{
    setObjectName(QStringLiteral("SalesScriptPanel"));
    // The controls have to exist before the connects below, so this call comes first.
    buildForm();
    expandSelectedScriptNodes(TreeView1);
    connect(TreeView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { TreeView1Click(node); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { TreeView1DblClick(node); });
    connect(SpeedButton86, &QToolButton::clicked, this, &SalesScriptPanel::SpeedButton86Click);
    connect(SpeedButton70, &QToolButton::clicked, this, &SalesScriptPanel::SpeedButton70Click);
    connect(SpeedButton88, &QToolButton::clicked, this, &SalesScriptPanel::SpeedButton88Click);
    connect(SpeedButton90, &QToolButton::clicked, this, &SalesScriptPanel::SpeedButton90Click);
    // Meant for the user's own choice of a tab. showPage is also called after a script has been
    // loaded, and running the handler then would clear the editor and switch to Add.
    onUserTabChoice(PageControl9, this, [this] { PageControl9Change(); });
    // textEdited and activated fire for the user's input only, so the resets in opened start no
    // search.
    connect(Edit34, &QLineEdit::textEdited, this, &SalesScriptPanel::SpeedButton101Click);
    for (QComboBox* box : {ComboBox62, ComboBox184, ComboBox198}) {
        connect(box, &QComboBox::activated, this, &SalesScriptPanel::SpeedButton101Click);
        // lineEdit is null for a box that is not editable.
        if (box->lineEdit())
            connect(box->lineEdit(), &QLineEdit::textEdited, this,
                    &SalesScriptPanel::SpeedButton101Click);
    }
}

bool SalesScriptPanel::hasRight(const char* right) const
{
    return context_.session().hasRight(QLatin1String(right));
}

void SalesScriptPanel::showPage(int page)
{
    PageControl9->setCurrentIndex(page);
}

ScriptTreeMember SalesScriptPanel::visibility() const
{
    return team_ ? ScriptTreeMember::All : ScriptTreeMember::OwnOrShared;
}

void SalesScriptPanel::fillTree(ScriptTreeMember member, bool expanded, const ScriptFilter& filter)
{
    Database* db = context_.database();
    // Without a database the tree keeps what it shows.
    if (!db)
        return;
    try {
        fillScriptTreeWidget(
            TreeView1,
            SalesScriptTree::build(*db, member, context_.session().currentRep(), filter),
            expanded);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Runs at each opening through the hook set in installSalesScriptPanel. team_ is set first because
// visibility reads it when the tree is filled.
void SalesScriptPanel::opened(bool team)
{
    team_ = team;
    SpeedButton86->setEnabled(hasRight("bb5"));
    SpeedButton70->setEnabled(hasRight("bb6"));
    SpeedButton88->setEnabled(hasRight("bb7"));
    Label637->setVisible(team);
    ComboBox198->setVisible(team);
    Edit34->clear();
    setComboText(ComboBox62, QString());
    Memo2->clear();
    showPage(ListPage);
    fillTree(visibility(), true);
    Database* db = context_.database();
    if (!db)
        return;
    try {
        const QStringList categories = loadOptionList(*db, QStringLiteral("话术分类"));
        replaceComboItems(ComboBox65, categories);
        replaceComboItems(ComboBox62, categories);
        replaceComboItems(ComboBox69, loadOptionList(*db, QStringLiteral("话术来源")));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

// Leaves Label301 and mode_ alone; they are up to the caller.
void SalesScriptPanel::clearEditor(const QString& powertype)
{
    Edit35->clear();
    setComboText(ComboBox65, QString());
    setComboText(ComboBox69, QString());
    Memo12->clear();
    setComboText(ComboBox171, powertype);
}

void SalesScriptPanel::showScript(const SalesScript& script)
{
    // The label is where the id is kept: SpeedButton88Click reads it back as a number.
    Label301->setText(QString::number(script.id));
    Edit35->setText(script.title);
    setComboText(ComboBox65, script.sort);
    setComboText(ComboBox69, script.source);
    setComboText(ComboBox171, script.powertype);
    Memo12->setPlainText(script.content);
}

void SalesScriptPanel::PageControl9Change()
{
    switch (PageControl9->currentIndex()) {
    case ListPage:
        fillTree(visibility(), true);
        mode_ = ScriptEditorMode::Edit;
        break;
    case EditorPage:
        // A new script starts as shared in the team view and as 自用 otherwise, whereas
        // SpeedButton86Click starts with 自用 in both.
        clearEditor(team_ ? SalesScriptTree::shared() : QStringLiteral("自用"));
        Label301->setText(QStringLiteral("0"));
        mode_ = ScriptEditorMode::Add;
        break;
    case OnlinePage:
        showVendorPage(*WebBrowser5, QLatin1String(salesWordsPath));
        mode_ = ScriptEditorMode::Edit;
        break;
    default:
        break;
    }
}

void SalesScriptPanel::TreeView1Click(QTreeWidgetItem* node)
{
    Database* db = context_.database();
    const std::optional<ScriptNode> chosen = scriptNodeOf(node);
    if (!db || !chosen)
        return;
    try {
        Memo2->setPlainText(ScriptService(*db).content(
            visibility(),
            context_.session().currentRep(), chosen->category, chosen->theme));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void SalesScriptPanel::TreeView1DblClick(QTreeWidgetItem* node)
{
    Database* db = context_.database();
    const std::optional<ScriptNode> chosen = scriptNodeOf(node);
    if (!db || !chosen)
        return;
    try {
        const std::optional<SalesScript> script = ScriptService(*db).load(
            visibility(),
            context_.session().currentRep(), chosen->category, chosen->theme);
        // When nothing was loaded the editor shows a blank script, and the label is emptied
        // because showScript has just written the default id into it.
        showScript(script.value_or(SalesScript{}));
        if (!script)
            Label301->setText(QString());
        mode_ = ScriptEditorMode::Edit;
        showPage(EditorPage);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void SalesScriptPanel::SpeedButton86Click()
{
    if (!hasRight("bb5"))
        return;
    mode_ = ScriptEditorMode::Add;
    clearEditor(QStringLiteral("自用"));
    showPage(EditorPage);
}

void SalesScriptPanel::SpeedButton88Click()
{
    Database* db = context_.database();
    if (!db || !hasRight("bb7"))
        return;
    try {
        SalesScript script;
        script.sort = ComboBox65->currentText().trimmed();
        script.title = Edit35->text().trimmed();
        script.source = ComboBox69->currentText().trimmed();
        script.powertype = ComboBox171->currentText().trimmed();
        script.content = Memo12->toPlainText().trimmed();
        // Thrown inside the try, so the refusal goes to reportError and the entered text stays in
        // the editor.
        if (script.sort.isEmpty() || script.title.isEmpty())
            throw UserRefusal(emptyScriptFieldsText());
        ScriptService service(*db);
        const QString rep = context_.session().currentRep();
        // In Edit mode the id comes from the label, and team_ goes along as part of who is
        // writing.
        if (mode_ == ScriptEditorMode::Edit) {
            service.update(Label301->text().trimmed().toLongLong(), script,
                           ScriptEditor{rep, team_});
            return;
        }
        const qint64 id = service.add(script.sort, script.title, script.source,
                                      script.powertype, script.content, rep);
        // From here on the new script is the one being edited: a second press of save updates it
        // and inserts no copy.
        Label301->setText(QString::number(id));
        mode_ = ScriptEditorMode::Edit;
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void SalesScriptPanel::SpeedButton70Click()
{
    if (!hasRight("bb6") || PageControl9->currentIndex() != ListPage)
        return;
    const std::optional<ScriptNode> chosen = scriptNodeOf(TreeView1->currentItem());
    // A node without a theme names no single script, so the delete dialog is not opened for it.
    if (!chosen || !chosen->theme || !context_.database())
        return;
    openTdeleteword(this, context_, *chosen, [this] { showOwnTree(); });
}

// Passes Treeini3 whatever team_ says and leaves the tree collapsed; SpeedButton70Click hands this
// to the delete dialog as its callback.
void SalesScriptPanel::showOwnTree() { fillTree(ScriptTreeMember::Treeini3, false); }

void SalesScriptPanel::SpeedButton101Click()
{
    ScriptFilter filter;
    filter.title = Edit34->text();
    filter.sort = ComboBox62->currentText();
    filter.powertype = ComboBox184->currentText();
    // ComboBox198 is hidden outside the team view, so its text must not narrow the list there.
    if (team_)
        filter.owner = ComboBox198->currentText();
    // Search results come collapsed, while opening the panel and choosing the list tab expand the
    // tree.
    fillTree(visibility(), false, filter);
}

void SalesScriptPanel::SpeedButton90Click() { main_.navigator().closeModule(scriptPanelName); }

SalesScriptPanel* installSalesScriptPanel(Tmain& main, AppContext& context)
{
    // The host becomes the parent. Mounting comes before modulePanel is asked for the MainPanel
    // that receives the tabs and the two team controls.
    auto* panel = new SalesScriptPanel(main, context, main.moduleHost(scriptPanelName));
    main.mountModule(scriptPanelName, panel);
    MainPanel* owner = main.modulePanel(scriptPanelName);
    owner->setPageControl(panel->PageControl9);
    owner->addTeamOnly(panel->Label637);
    owner->addTeamOnly(panel->ComboBox198);
    // The hook keeps a plain pointer, so the panel must live as long as the hook can be called.
    main.navigator().hooks(scriptPanelName).opened = [panel](const Opener& row) {
        panel->opened(row.isTeam());
    };
    return panel;
}

} // namespace orb
