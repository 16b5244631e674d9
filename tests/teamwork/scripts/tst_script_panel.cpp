// The script panel offscreen: both openers' trees, the editor's modes and saves, the owner rule
// of 保存, the delete dialog; and the viewer dialog of the platforms' 话术支持. Screenshots of the
// tree tab, the editor tab and the viewer.
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/ModalDialogs.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"
#include "teamwork/scripts/SalesScriptPanel.h"
#include "teamwork/scripts/ScriptService.h"
#include "teamwork/scripts/Tdeleteword.h"
#include "teamwork/scripts/Tsaleswords.h"
#include "teamwork/scripts/tst_script_fixture.h"
#include "teamwork/scripts/tst_script_tree_view.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace tst_script_panel {

using namespace orb;
using namespace orb::test;
using namespace orb::test::scripts;

namespace {

// Holds the database and the main window for one test. Call login() first, then openPersonal() or
// openTeam(), and only then panel(), which dereferences the panel it finds in the main window.
class PanelFixture {
public:
    // 张三 (or the user given) with every right but those left out.
    bool login(const QString& rep = zhang, const QStringList& without = {})
    {
        // Starts from the full set, so a test names only the right it wants to take away.
        QStringList rights = allRights();
        for (const QString& right : without)
            rights.removeAll(right);
        addScripts(gui_.database().db());
        return gui_.login(rep, QStringLiteral("secret"), rights, rep);
    }
    Database& db() { return gui_.database().db(); }
    Tmain& main() { return gui_.mainWindow(); }
    SalesScriptPanel& panel() { return *main().findChild<SalesScriptPanel*>(); }
    // Both openers lead to the same panel, one in the personal and one in the team view. QVERIFY
    // returns from the enclosing function, so a failure here ends the helper and is recorded, but
    // the calling test goes on.
    void openPersonal() { QVERIFY(main().navigator().open(QStringLiteral("SpeedButton12"))); }
    void openTeam() { QVERIFY(main().navigator().open(QStringLiteral("SpeedButton270"))); }
    // A tab chosen with the mouse, as a user does.
    void chooseTab(int index)
    {
        QTabBar* bar = panel().PageControl9->tabBar();
        // The click goes to the tab bar, in whose coordinates tabRect is given. setCurrentIndex
        // would change the page without the signal that a mouse click on a tab sends.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(panel().PageControl9->currentIndex(), index);
    }
    QString content(qint64 id)
    {
        // Reads the stored text, not the editor's, so a test can tell a refused save from a
        // changed memo.
        return db().scalar(QStringLiteral("SELECT content FROM saleswords WHERE wordsID = ?"), {id})
            .toString();
    }
    int scriptCount() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM saleswords")).toInt(); }

private:
    GuiTestBase gui_;
};

void fillEditor(SalesScriptPanel& p, const QString& sort, const QString& title,
                const QString& content)
{
    // setEditText accepts a category that is not in the list, as when a user types a new one.
    p.ComboBox65->setEditText(sort);
    type(p.Edit35, title);
    p.Memo12->setPlainText(content);
}

} // namespace

class TestScriptPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void personalOpenerShowsOwnAndSharedScripts();
    void searchRowNarrowsTheTree();
    void tabsWithoutTheAddRight();
    void addThenSaveInsertsOnceAndUpdatesOnce();
    void editorTabByHandProposesByView();
    void savingAnotherRepsScriptIsRefused();
    void teamManagerSavesOnlyWithinHisGroup();
    void deleteDialogListsOnlyOwnScripts();
    void viewerShowsOwnAndSharedScripts();
};

void TestScriptPanel::personalOpenerShowsOwnAndSharedScripts()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.openPersonal();
    SalesScriptPanel& p = f.panel();
    QVERIFY(p.isVisibleTo(&f.main()));
    QCOMPARE(p.PageControl9->currentIndex(), int(SalesScriptPanel::ListPage));
    // 开场 comes first through the shared script 2. Script 1 is 李四's private one and does not count,
    // so 收尾 takes its place from script 3; 私人 has no visible script and is absent.
    QCOMPARE(treeText(p.TreeView1), QStringLiteral("开场[问候,介绍,结束语] 收尾[道别]"));
    QVERIFY(allExpanded(p.TreeView1));
    QVERIFY(!p.ComboBox198->isVisibleTo(&p));
    QVERIFY(p.Memo2->isReadOnly());
    QCOMPARE(items(p.ComboBox69),
             (QStringList{QStringLiteral("自创"), QStringLiteral("培训"), QStringLiteral("同事分享")}));
    // Only one entry is checked, so other categories in the list do not matter.
    QVERIFY(items(p.ComboBox65).contains(QStringLiteral("开场白")));

    // A theme shows the smaller id of two owners' equal theme, a category its first script.
    clickNode(p.TreeView1, node(p.TreeView1, QStringLiteral("开场"), QStringLiteral("问候")));
    QCOMPARE(p.Memo2->toPlainText(), QStringLiteral("李四的问候"));
    clickNode(p.TreeView1, node(p.TreeView1, QStringLiteral("收尾")));
    // Script 1 would be the first of 收尾, but it is private to 李四, so 3 is shown.
    QCOMPARE(p.Memo2->toPlainText(), QStringLiteral("张三的道别\n第二行"));
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("script-panel-tree.png")));

    // No selected node: a click, a double click and 删除 do nothing.
    p.TreeView1Click(nullptr);
    p.TreeView1DblClick(nullptr);
    // The memo and the page are compared with the state after the last real click, so a handler
    // that cleared the memo would fail here.
    QCOMPARE(p.PageControl9->currentIndex(), int(SalesScriptPanel::ListPage));
    QCOMPARE(p.Memo2->toPlainText(), QStringLiteral("张三的道别\n第二行"));
}

void TestScriptPanel::searchRowNarrowsTheTree()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.openPersonal();
    SalesScriptPanel& p = f.panel();
    type(p.Edit34, QStringLiteral("问"));
    // Only 问候 contains 问. A category whose themes are all filtered out disappears too, as 收尾 does.
    QCOMPARE(treeText(p.TreeView1), QStringLiteral("开场[问候]"));
    // A tree rebuilt by a search stays collapsed, unlike the one shown on opening.
    QVERIFY(noneExpanded(p.TreeView1));
    // The search text has to go first, or it would be combined with the next filter and hide 收尾.
    p.Edit34->clear();
    choose(p.ComboBox184, QStringLiteral("自用"));
    // Only the private scripts 3 and 4 remain. Without the shared script 2, 开场 starts at 4 and now
    // follows 收尾, which starts at 3.
    QCOMPARE(treeText(p.TreeView1), QStringLiteral("收尾[道别] 开场[问候]"));
}

void TestScriptPanel::tabsWithoutTheAddRight()
{
    PanelFixture f;
    // bb5 is the right to add scripts. Saving does not hang on it, so SpeedButton88 stays enabled.
    QVERIFY(f.login(zhang, {QStringLiteral("bb5")}));
    f.openPersonal();
    SalesScriptPanel& p = f.panel();
    QVERIFY(!p.SpeedButton86->isEnabled());
    QVERIFY(p.SpeedButton88->isEnabled());
    // Changing tabs updates the buttons, so each change is checked for switching the add button
    // back on.
    f.chooseTab(SalesScriptPanel::OnlinePage);
    QVERIFY(!p.SpeedButton86->isEnabled());
    f.chooseTab(SalesScriptPanel::ListPage);
    QVERIFY(!p.SpeedButton86->isEnabled());
    QCOMPARE(p.mode(), ScriptEditorMode::Edit);
    f.chooseTab(SalesScriptPanel::EditorPage);
    // Reaching the editor by its tab gives add mode even without the right; only the button is
    // closed.
    QCOMPARE(p.mode(), ScriptEditorMode::Add);
    QVERIFY(!p.SpeedButton86->isEnabled());
    // The action asks for the right again.
    p.SpeedButton86Click();
    QCOMPARE(p.mode(), ScriptEditorMode::Add);
}

void TestScriptPanel::addThenSaveInsertsOnceAndUpdatesOnce()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.openPersonal();
    SalesScriptPanel& p = f.panel();
    QTest::mouseClick(p.SpeedButton86, Qt::LeftButton);
    QCOMPARE(p.PageControl9->currentIndex(), int(SalesScriptPanel::EditorPage));
    QCOMPARE(p.mode(), ScriptEditorMode::Add);
    // The personal view proposes a private script.
    QCOMPARE(p.ComboBox171->currentText(), QStringLiteral("自用"));

    // Clears earlier messages, so that lastMessage() can only come from the click below.
    MessageBox::clearShown();
    QTest::mouseClick(p.SpeedButton88, Qt::LeftButton);
    QCOMPARE(lastMessage(), QStringLiteral("<场景分类>,<话术主题>不能为空。"));
    // Seven is the number of scripts that addScripts stores.
    QCOMPARE(f.scriptCount(), 7);

    fillEditor(p, QStringLiteral("异议"), QStringLiteral("太贵"), QStringLiteral("先谈价值"));
    QTest::mouseClick(p.SpeedButton88, Qt::LeftButton);
    QCOMPARE(f.scriptCount(), 8);
    // The insert puts the new id into Label301 and turns the mode to Edit. The next save therefore
    // updates script 8; if either were left unset, it could add a ninth row.
    QCOMPARE(p.Label301->text(), QStringLiteral("8"));
    QCOMPARE(p.mode(), ScriptEditorMode::Edit);
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("script-panel-editor.png")));
    p.Memo12->setPlainText(QStringLiteral("先谈价值，再谈价格"));
    QTest::mouseClick(p.SpeedButton88, Qt::LeftButton);
    QCOMPARE(f.scriptCount(), 8);
    QCOMPARE(f.content(8), QStringLiteral("先谈价值，再谈价格"));
    // Saving leaves the tree as it was.
    QVERIFY(!treeText(p.TreeView1).contains(QStringLiteral("异议")));

    // A write the database refuses shows its error; the editor keeps its text.
    refuseWrites(f.db(), QStringLiteral("saleswords"), QStringLiteral("UPDATE"));
    p.Memo12->setPlainText(QStringLiteral("又改了"));
    // The database now rejects updates of this table. The stored text must keep its former value,
    // while the memo keeps what was typed, so the user can try again.
    QTest::mouseClick(p.SpeedButton88, Qt::LeftButton);
    QVERIFY2(lastMessage().contains(QStringLiteral("refused")), qPrintable(lastMessage()));
    QCOMPARE(f.content(8), QStringLiteral("先谈价值，再谈价格"));
    QCOMPARE(p.Memo12->toPlainText(), QStringLiteral("又改了"));

    // Deleted meanwhile: nothing written, and said so.
    f.db().exec(QStringLiteral("DELETE FROM saleswords WHERE wordsID = 8"));
    // refuseWrites was set for UPDATE only, so the DELETE went through. The save must report the
    // lost row rather than insert it again, and the count stays at 7.
    QTest::mouseClick(p.SpeedButton88, Qt::LeftButton);
    QCOMPARE(lastMessage(), ScriptService::goneText());
    QCOMPARE(f.scriptCount(), 7);
}

void TestScriptPanel::editorTabByHandProposesByView()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.openTeam();
    SalesScriptPanel& p = f.panel();
    QVERIFY(p.teamView());
    QVERIFY(p.ComboBox198->isVisibleTo(&p));
    // The team view shows the private scripts of both reps as well. With script 1 included, 收尾
    // leads, and 私人 appears through script 6.
    QCOMPARE(treeText(p.TreeView1), QStringLiteral("收尾[道别] 开场[问候,介绍,结束语] 私人[秘密]"));
    // Filled beforehand, so that the empty title checked below proves that choosing the tab resets
    // the editor.
    fillEditor(p, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
    f.chooseTab(SalesScriptPanel::EditorPage);
    // In the team view the proposal is 共享, in the personal view 自用.
    QCOMPARE(p.ComboBox171->currentText(), QStringLiteral("共享"));
    // 0 stands for a script not yet stored.
    QCOMPARE(p.Label301->text(), QStringLiteral("0"));
    QVERIFY(p.Edit35->text().isEmpty());
    QCOMPARE(p.mode(), ScriptEditorMode::Add);

    // The opener switches the existing panel to the other view, so p stays valid.
    f.openPersonal();
    QVERIFY(!p.teamView());
    f.chooseTab(SalesScriptPanel::EditorPage);
    QCOMPARE(p.ComboBox171->currentText(), QStringLiteral("自用"));
}

void TestScriptPanel::savingAnotherRepsScriptIsRefused()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.openPersonal();
    SalesScriptPanel& p = f.panel();
    // The node stands for scripts 2 and 4. The editor loads the lower id, which is 李四's, although
    // 张三 owns one of the same name.
    doubleClickNode(p.TreeView1, node(p.TreeView1, QStringLiteral("开场"), QStringLiteral("问候")));
    QCOMPARE(p.PageControl9->currentIndex(), int(SalesScriptPanel::EditorPage));
    QCOMPARE(p.Label301->text(), QStringLiteral("2"));
    QCOMPARE(p.Memo12->toPlainText(), QStringLiteral("李四的问候"));
    p.Memo12->setPlainText(QStringLiteral("张三改的"));
    MessageBox::clearShown();
    QTest::mouseClick(p.SpeedButton88, Qt::LeftButton);
    QCOMPARE(lastMessage(), ScriptService::notOwnText());
    // The check goes by the owner of the loaded script: 2 is shared, so 张三 may read it but not
    // change it.
    QCOMPARE(f.content(2), QStringLiteral("李四的问候"));

    // A category loads its first script; his own he may rename onto another own pair.
    f.chooseTab(SalesScriptPanel::ListPage);
    doubleClickNode(p.TreeView1, node(p.TreeView1, QStringLiteral("收尾")));
    QCOMPARE(p.Label301->text(), QStringLiteral("3"));
    // 开场 with 问候 is already 张三's script 4. After the save two of his scripts carry the same pair,
    // which is accepted. Both fields are changed before the one save.
    p.Edit35->setText(QStringLiteral("问候"));
    p.ComboBox65->setEditText(QStringLiteral("开场"));
    QTest::mouseClick(p.SpeedButton88, Qt::LeftButton);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT title FROM saleswords WHERE wordsID = 3"))
                 .toString(),
             QStringLiteral("问候"));
}

void TestScriptPanel::teamManagerSavesOnlyWithinHisGroup()
{
    PanelFixture f;
    QVERIFY(f.login(wang));
    // login() has already created 王五's user row, so it is updated here and only the other two are
    // added; addGroups would insert him a second time. The groups are in place before the team
    // view opens.
    f.db().exec(QStringLiteral("UPDATE users SET add2 = ?, add3 = ? WHERE xsdb = ?"),
                {QStringLiteral("一组"), QStringLiteral("全组"), wang});
    addUser(f.db(), UserRow{.username = zhang, .password = {}, .add2 = QStringLiteral("一组"),
                            .add3 = QStringLiteral("A")});
    addUser(f.db(), UserRow{.username = li, .password = {}, .add2 = QStringLiteral("二组"),
                            .add3 = QStringLiteral("A")});
    f.openTeam();
    SalesScriptPanel& p = f.panel();
    // He sees 李四's private script, but may not rewrite it.
    doubleClickNode(p.TreeView1, node(p.TreeView1, QStringLiteral("私人"), QStringLiteral("秘密")));
    // Seeing and saving follow different rules: the tree lists scripts of other groups too, while
    // the save looks at the owner's group, and 李四 is in 二组.
    QCOMPARE(p.Label301->text(), QStringLiteral("6"));
    p.Memo12->setPlainText(QStringLiteral("经理改的"));
    MessageBox::clearShown();
    QTest::mouseClick(p.SpeedButton88, Qt::LeftButton);
    QCOMPARE(lastMessage(), ScriptService::notOwnText());
    QCOMPARE(f.content(6), QStringLiteral("李四私藏"));
    // 张三 is in his group.
    f.chooseTab(SalesScriptPanel::ListPage);
    doubleClickNode(p.TreeView1, node(p.TreeView1, QStringLiteral("开场"), QStringLiteral("介绍")));
    QCOMPARE(p.Label301->text(), QStringLiteral("5"));
    p.Memo12->setPlainText(QStringLiteral("经理改的"));
    QTest::mouseClick(p.SpeedButton88, Qt::LeftButton);
    // Script 5 is 张三's, and 王五 manages 一组, so the change is stored although he does not own it.
    QCOMPARE(f.content(5), QStringLiteral("经理改的"));
}

void TestScriptPanel::deleteDialogListsOnlyOwnScripts()
{
    PanelFixture f;
    QVERIFY(f.login());
    f.openPersonal();
    SalesScriptPanel& p = f.panel();

    // 李四's shared theme: an empty grid, 确定 deletes nothing, the close box rebuilds nothing.
    p.TreeView1->setCurrentItem(node(p.TreeView1, QStringLiteral("开场"), QStringLiteral("结束语")));
    // Starts at -1, so that a 0 afterwards proves that the handler ran and the grid was really
    // empty.
    int listed = -1;
    // Set up before the click, because the click returns only when the modal dialog has closed.
    // The handler therefore works the dialog and closes it.
    whenModalShown([&](QWidget* w) {
        auto* dialog = qobject_cast<Tdeleteword*>(w);
        QVERIFY(dialog);
        listed = dialog->scripts->count();
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
        // Leaves by the close box instead of 关闭, and the tree must stay as it was.
        dialog->reject();
    });
    QTest::mouseClick(p.SpeedButton70, Qt::LeftButton);
    QCOMPARE(listed, 0);
    QCOMPARE(f.scriptCount(), 7);
    QCOMPARE(treeText(p.TreeView1), QStringLiteral("开场[问候,介绍,结束语] 收尾[道别]"));

    // His own 问候: one row, 确定 deletes it, 关闭 shows his own scripts, not expanded.
    p.TreeView1->setCurrentItem(node(p.TreeView1, QStringLiteral("开场"), QStringLiteral("问候")));
    QString shownContent;
    int afterDelete = -1;
    whenModalShown([&](QWidget* w) {
        auto* dialog = qobject_cast<Tdeleteword*>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("删除"));
        QCOMPARE(dialog->scripts->count(), 1);
        // Read before Button1 deletes the row, since nothing is left to show afterwards.
        shownContent = dialog->DBMemo1->toPlainText();
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
        afterDelete = dialog->scripts->count();
        // Button2 is 关闭; closing this way makes the panel rebuild its tree.
        QTest::mouseClick(dialog->Button2, Qt::LeftButton);
    });
    QTest::mouseClick(p.SpeedButton70, Qt::LeftButton);
    // Clicking this node shows 李四's script 2 in the panel, but the dialog offers only the user's
    // own script of that name, which is 4.
    QCOMPARE(shownContent, QStringLiteral("张三的问候"));
    QCOMPARE(afterDelete, 0);
    QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM saleswords WHERE wordsID = 4"))
                 .toInt(),
             0);
    // The rebuilt tree holds only own scripts: 3 and 5 remain, and 李四's shared 问候 and 结束语 are
    // gone.
    QCOMPARE(treeText(p.TreeView1), QStringLiteral("收尾[道别] 开场[介绍]"));
    QVERIFY(noneExpanded(p.TreeView1));

    // A category node, or another tab: 删除 opens nothing.
    p.TreeView1->setCurrentItem(node(p.TreeView1, QStringLiteral("收尾")));
    // A deletion needs a theme, so with only a category selected the click must end without a
    // dialog.
    QVERIFY(!opensAModal([&] { QTest::mouseClick(p.SpeedButton70, Qt::LeftButton); }));
}

void TestScriptPanel::viewerShowsOwnAndSharedScripts()
{
    PanelFixture f;
    QVERIFY(f.login());
    // The dialog is opened by its registered name, so the registration is checked before the name
    // is used below.
    QVERIFY(f.main().navigator().hasDialog(QStringLiteral("Tsaleswords")));
    QString tree;
    bool expanded = false;
    QString shown;
    // The handler copies what it sees into the outer variables. The dialog is closed by the time
    // openDialog returns, so the comparisons after it use the copies.
    whenModalShown([&](QWidget* w) {
        auto* dialog = qobject_cast<Tsaleswords*>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
        QVERIFY(dialog->Memo12->isReadOnly());
        tree = treeText(dialog->TreeView1);
        expanded = allExpanded(dialog->TreeView1);
        clickNode(dialog->TreeView1,
                  node(dialog->TreeView1, QStringLiteral("开场"), QStringLiteral("介绍")));
        shown = dialog->Memo12->toPlainText();
        QVERIFY(saveWindowShot(dialog, QStringLiteral("script-viewer.png")));
        dialog->reject();
    });
    QVERIFY(f.main().navigator().openDialog(QStringLiteral("Tsaleswords"), &f.main(), 0));
    // The same own and shared scripts as in the personal view, in the same order.
    QCOMPARE(tree, QStringLiteral("开场[问候,介绍,结束语] 收尾[道别]"));
    QVERIFY(expanded);
    // Script 5 is stored with blanks around its text; the viewer shows it trimmed.
    QCOMPARE(shown, QStringLiteral("张三的介绍"));
}

// These tests create widgets, which need a QApplication, so the guiless macro of the other tests
// would not do.
ORB_TEST(TestScriptPanel)
} // namespace tst_script_panel
#include "tst_script_panel.moc"
