// The lead platform's tabs 话术参考 and 销售信息 offscreen: choosing the script tab rebuilds and
// expands the rep's tree, a click shows the script; the openers and the category fill the titles,
// a chosen title shows its document in the pane, in the desktop's program or refuses it; and a
// screenshot of each tab.
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/Shell.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "prospects/leads/LeadPlatform.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"
#include "teamwork/scripts/LeadScriptTabs.h"
#include "teamwork/scripts/tst_script_fixture.h"
#include "teamwork/scripts/tst_script_tree_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

namespace tst_lead_script_tabs {

using namespace orb;
using namespace orb::test;
using namespace orb::test::scripts;

namespace {

// The constructor writes the documents before a test logs in. dir_ is declared before gui_, so the
// folder exists before the window does and is removed after it.
class TabsFixture {
public:
    TabsFixture()
    {
        QVERIFY(dir_.isValid());
        // One file for each way a document can go: the page belongs in the pane, the .doc goes to
        // the desktop's program, and the shell script is refused although it exists.
        writeFile(QStringLiteral("介绍.htm"),
                  "<html><body><h2>公司介绍</h2><p>十年专注电话销售。</p></body></html>");
        writeFile(QStringLiteral("报价.doc"), "doc");
        writeFile(QStringLiteral("run.sh"), "#!/bin/sh\n");
    }
    bool login(const QString& rep = zhang)
    {
        return gui_.login(QStringLiteral("user"), QStringLiteral("secret"), {}, rep);
    }
    Database& db() { return gui_.database().db(); }
    Tmain& main() { return gui_.mainWindow(); }
    LeadPlatform& platform() { return *gui_.modules().leadPlatform; }
    // findChild() returns null when the platform has no such child, and the result is dereferenced
    // at once, so this and salesInfo() may be called only after the tabs have been built.
    LeadScriptsTab& scripts() { return *platform().findChild<LeadScriptsTab*>(); }
    LeadSalesInfoTab& salesInfo() { return *platform().findChild<LeadSalesInfoTab*>(); }
    LightBrowserPane& pane() { return *qobject_cast<LightBrowserPane*>(salesInfo().WebBrowser4); }
    void open() { QVERIFY(main().navigator().open(QStringLiteral("SpeedButton3"))); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    void writeFile(const QString& name, const char* text)
    {
        QFile out(dir_.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

    QTemporaryDir dir_;
    GuiTestBase gui_;
};

void saveShot(QWidget* window, const char* name)
{
    window->resize(1280, 800);
    QApplication::processEvents();
    QVERIFY(window->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name))));
}

} // namespace

class TestLeadScriptTabs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scriptTab();
    void titles();
    void choosingATitle_data();
    void choosingATitle();
};

void TestLeadScriptTabs::scriptTab()
{
    TabsFixture f;
    QVERIFY(f.login());
    // Added before the platform opens, yet the tree stays empty until the tab is chosen: building
    // is tied to the tab change, not to opening.
    addScripts(f.db());
    f.open();
    LeadScriptsTab& tab = f.scripts();
    QCOMPARE(tab.parentWidget(), f.platform().TabSheet_scripts);
    QCOMPARE(tab.TreeView3->topLevelItemCount(), 0); // built when the tab is chosen
    QVERIFY(tab.Memo6->isReadOnly());

    f.platform().PageControl3->setCurrentIndex(int(LeadPage::Scripts));
    QCOMPARE(treeText(tab.TreeView3), QStringLiteral("收尾[道别] 开场[问候,介绍]"));
    QVERIFY(allExpanded(tab.TreeView3));

    // A theme click finds 李四's older shared script and expands the whole tree again.
    tab.TreeView3->collapseAll();
    clickNode(tab.TreeView3, node(tab.TreeView3, QStringLiteral("开场")));
    QCOMPARE(tab.Memo6->toPlainText(), QStringLiteral("李四的问候"));
    // After the theme click the tree is not fully expanded: 收尾 is opened by hand before its child
    // 道别 is clicked.
    QVERIFY(!allExpanded(tab.TreeView3));
    tab.TreeView3->expandItem(node(tab.TreeView3, QStringLiteral("收尾")));
    clickNode(tab.TreeView3, node(tab.TreeView3, QStringLiteral("收尾"), QStringLiteral("道别")));
    QCOMPARE(tab.Memo6->toPlainText(), QStringLiteral("张三的道别\n第二行"));
    QVERIFY(allExpanded(tab.TreeView3));
    saveShot(&f.main(), "lead-scripts-tab.png");

    // Choosing the tab again shows a script added meanwhile.
    addScript(f.db(), 8, zhang, QStringLiteral("异议"), QStringLiteral("太贵"),
              QStringLiteral("自用"), QStringLiteral("先谈价值"));
    // Setting the index a tab widget already has emits no change signal, so the test goes to
    // another tab and back to trigger the rebuild.
    f.platform().PageControl3->setCurrentIndex(int(LeadPage::RawData));
    f.platform().PageControl3->setCurrentIndex(int(LeadPage::Scripts));
    QCOMPARE(treeText(tab.TreeView3), QStringLiteral("收尾[道别] 开场[问候,介绍] 异议[太贵]"));
    QVERIFY(allExpanded(tab.TreeView3));
}

void TestLeadScriptTabs::titles()
{
    TabsFixture f;
    // The documents come before the login, which reads the categories, and before the opener,
    // which reads the titles.
    addDocuments(f.db(), f.file(QStringLiteral("报价.doc")),
                 QStringLiteral("https://docs.example.cn/zhang.htm"));
    QVERIFY(f.login());
    f.open();
    LeadSalesInfoTab& tab = f.salesInfo();
    QCOMPARE(tab.parentWidget(), f.platform().TabSheet_salesinfo);
    // The login's categories after an empty one; the opener's titles of every category.
    QCOMPARE(items(tab.ComboBox130),
             (QStringList{QString(), QStringLiteral("价格"), QStringLiteral("资料")}));
    // 报价单 stands here once, though 李四 and 张三 both have a document of that title.
    QCOMPARE(items(tab.ComboBox159), (QStringList{QStringLiteral("报价单"), QStringLiteral("产品手册"),
                                                  QStringLiteral("公司介绍")}));
    QVERIFY(tab.ComboBox159->currentText().isEmpty());

    choose(tab.ComboBox130, QStringLiteral("资料"));
    QCOMPARE(items(tab.ComboBox159),
             (QStringList{QStringLiteral("产品手册"), QStringLiteral("公司介绍")}));
    // The empty category stands for all categories, so 报价单 is back and the count goes from 2 to 3.
    choose(tab.ComboBox130, QString());
    QCOMPARE(items(tab.ComboBox159).size(), 3);

    // No title: nothing happens.
    Shell::clearRecorded();
    MessageBox::clearShown();
    tab.ComboBox159->setCurrentIndex(-1);
    // Called directly, because the index may already be -1 and setting it again would emit
    // nothing.
    tab.ComboBox159Change();
    // The pane's history was not cleared above, so it also shows that filling and filtering the
    // titles loaded no page.
    QVERIFY(f.pane().history().isEmpty());
    QVERIFY(Shell::opened().isEmpty());
    QVERIFY(MessageBox::shown().isEmpty());
}

// Each row expects exactly one outcome: a page in the pane, a file handed to the desktop, or a
// message. The columns of the other two stay empty.
void TestLeadScriptTabs::choosingATitle_data()
{
    QTest::addColumn<QString>("root"); // 张三's 报价单; {dir} is the test's folder
    QTest::addColumn<bool>("noProgram");
    QTest::addColumn<QString>("inPane");
    QTest::addColumn<QString>("toDesktop");
    QTest::addColumn<QString>("message");
    const QString none;
    // The blanks around the address are part of the case: they must be gone by the time the pane
    // loads it.
    QTest::newRow("web address in the pane")
        << QStringLiteral(" https://docs.example.cn/zhang.htm ") << false
        << QStringLiteral("https://docs.example.cn/zhang.htm") << none << none;
    QTest::newRow("page in the pane") << QStringLiteral("{dir}/介绍.htm") << false
                                      << QStringLiteral("file://{dir}/介绍.htm") << none << none;
    QTest::newRow(".doc to the desktop") << QStringLiteral("{dir}/报价.doc") << false << none
                                         << QStringLiteral("file://{dir}/报价.doc") << none;
    // Same file as in the row before; only noProgram differs, so the message comes from the
    // missing program and not from the file.
    QTest::newRow(".doc, no program") << QStringLiteral("{dir}/报价.doc") << true << none << none
                                      << QStringLiteral("{dir}/报价.doc，但没有找到能打开它的程序。");
    // run.sh exists in the folder, so it is refused for its kind and not for being absent.
    QTest::newRow(".sh refused") << QStringLiteral("{dir}/run.sh") << false << none << none
                                 << QStringLiteral("不能打开这个文件：{dir}/run.sh");
    QTest::newRow("missing refused") << QStringLiteral("{dir}/gone.doc") << false << none << none
                                     << QStringLiteral("不能打开这个文件：{dir}/gone.doc");
    QTest::newRow("javascript: refused") << QStringLiteral("javascript:alert(1)") << false << none
                                         << none << QStringLiteral("不能打开这个文件：javascript:alert(1)");
}

void TestLeadScriptTabs::choosingATitle()
{
    QFETCH(QString, root);
    QFETCH(bool, noProgram);
    QFETCH(QString, inPane);
    QFETCH(QString, toDesktop);
    QFETCH(QString, message);
    TabsFixture f;
    const QString dir = QFileInfo(f.file(QStringLiteral("x"))).absolutePath();
    for (QString* text : {&root, &inPane, &toDesktop, &message})
        text->replace(QStringLiteral("{dir}"), dir);
    // 李四's older private 报价单 would open a page of its own.
    addDocuments(f.db(), f.file(QStringLiteral("介绍.htm")), root);
    QVERIFY(f.login());
    f.open();
    // Set for each row, also when false, since this static switch would otherwise keep the value
    // of the row before.
    Shell::setTestNoProgramForFiles(noProgram);
    Shell::clearRecorded();
    MessageBox::clearShown();
    LeadSalesInfoTab& tab = f.salesInfo();
    f.platform().PageControl3->setCurrentIndex(int(LeadPage::SalesInfo));
    choose(tab.ComboBox159, QStringLiteral("报价单"));

    QCOMPARE(f.pane().url(), QUrl(inPane));
    // The address alone would not show a page loaded twice; the history must hold exactly one
    // entry, or none when nothing belongs in the pane.
    QCOMPARE(f.pane().history().size(), inPane.isEmpty() ? 0 : 1);
    QCOMPARE(Shell::opened(), toDesktop.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(toDesktop)});
    QCOMPARE(lastMessage(), message);
    // QByteArray makes this a comparison of text; two plain char pointers would be compared by
    // address.
    if (QTest::currentDataTag() == QByteArray("page in the pane")) {
        QVERIFY(f.pane().view()->toPlainText().contains(QStringLiteral("十年专注电话销售。")));
        saveShot(&f.main(), "lead-salesinfo-tab.png");
    }
}

ORB_TEST(TestLeadScriptTabs)
} // namespace tst_lead_script_tabs
#include "tst_lead_script_tabs.moc"
