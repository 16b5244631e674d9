// The sales document panel offscreen: both openers' lists, the search row, the user-defined
// fields, the editor's modes and saves, the owner rule of 保存 and 删除, 浏览 through the open
// policy; and the viewer dialog of the platforms' 销售信息. Screenshots of the list, the editor
// and the viewer.
#include "core/baseinfo/FieldInfo.h"
#include "core/data/AppContext.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/RefuseWrites.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"
#include "teamwork/scripts/SalesDocPanel.h"
#include "teamwork/scripts/SalesDocService.h"
#include "teamwork/scripts/Tproductinfo.h"
#include "teamwork/scripts/tst_script_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_sales_doc_panel {

using namespace orb;
using namespace orb::test;
using namespace orb::test::scripts;

namespace {

// Test data and login for the panel tests. The constructor stores the documents, the captions of
// the user-defined fields and the values offered for p3; login() then creates the session and the
// groups. An opener comes after both, because the panel shows this data when it is opened.
class DocPanelFixture {
public:
    // 张三's 报价单 lies at `zhangRoot`; 李四's private one of the same title at a page of its own.
    explicit DocPanelFixture(const QString& zhangRoot = QStringLiteral("https://docs.example.cn/zhang.htm"))
    {
        // The folder has to exist before the next statement, where file() may put its path into
        // 张三's root.
        QVERIFY(dir_.isValid());
        addDocuments(db(), QStringLiteral("https://docs.example.cn/li-private.htm"),
                     zhangRoot.contains(QLatin1String("{dir}")) ? file(zhangRoot) : zhangRoot);
        // Document 5 is 张三's 公司介绍. The value in field1 lets a search by the user-defined field p1
        // find it and no other document.
        db().exec(QStringLiteral("UPDATE productinfo SET field1 = ? WHERE productID = 5"),
                  {QStringLiteral("特别")});
        // p1 gets the same caption as the built-in title column, so the search box offers 标题
        // twice. p2 is left without a caption, which hides it.
        saveUserCaptions(db(), {{QStringLiteral("p1"), QStringLiteral("标题")},
                                {QStringLiteral("p3"), QStringLiteral("颜色")}});
        for (const auto& [id, value] : {std::pair{1, "红"}, std::pair{2, "蓝"}})
            addRow(db(), QStringLiteral("fielditem"),
                   {{QStringLiteral("id"), id},
                    {QStringLiteral("fieldname"), QStringLiteral("p3")},
                    {QStringLiteral("fielditem"), QString::fromUtf8(value)}});
    }
    // Logs in as `rep` with every right; then 张三 and 王五 are 一组, 李四 二组.
    bool login(const QString& rep = zhang)
    {
        if (!gui_.login(rep, QStringLiteral("secret"), {}, rep))
            return false;
        for (const auto& [name, add2] : {std::pair{zhang, "一组"}, std::pair{li, "二组"}}) {
            // The rep who logged in already has a users row, so only his group columns are set;
            // the other one is added. For 张三 that means an update of his row and an insert of
            // 李四's.
            if (name == rep)
                db().exec(QStringLiteral("UPDATE users SET add2 = ?, add3 = 'A' WHERE xsdb = ?"),
                          {QString::fromUtf8(add2), name});
            else
                addUser(db(), UserRow{.username = name, .password = {}, .add2 = QString::fromUtf8(add2),
                                      .add3 = QStringLiteral("A")});
        }
        return true;
    }
    Database& db() { return gui_.database().db(); }
    Tmain& main() { return gui_.mainWindow(); }
    AppContext& context() { return gui_.context(); }
    // Needs a panel below the main window, as the pointer is dereferenced at once; the tests call
    // this after an opener has run.
    SalesDocPanel& panel() { return *main().findChild<SalesDocPanel*>(); }
    void openPersonal() { QVERIFY(main().navigator().open(QStringLiteral("SpeedButton11"))); }
    void openTeam() { QVERIFY(main().navigator().open(QStringLiteral("SpeedButton269"))); }
    void chooseTab(int index)
    {
        // Clicks the middle of the tab instead of setting the index, so the panel gets the change
        // the way it does from a user, including the loading tied to it.
        QTabBar* bar = panel().PageControl8->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(panel().PageControl8->currentIndex(), index);
    }
    // The row of the list whose title is `title`, made current as a click does.
    void pick(const QString& title)
    {
        // The rows come as "number=title", for example "2=公司介绍". Taking everything after the first
        // '=' keeps a title whole even if it contains that sign.
        const QStringList rows = gridRows(panel().DBGridEh10);
        for (int row = 0; row < rows.size(); ++row)
            if (rows.at(row).section(QLatin1Char('='), 1) == title) {
                clickRow(panel().DBGridEh10, row);
                // The buttons act on the list's current record, not on what the grid highlights,
                // so the click must have moved that record too.
                QCOMPARE(panel().list().field(QStringLiteral("title")).toString(), title);
                return;
            }
        // QFAIL, like QVERIFY and QCOMPARE, returns from this helper only; the calling test goes
        // on with its next statement.
        QFAIL(qPrintable(QStringLiteral("no row ") + title));
    }
    QVariant stored(qint64 id, const char* column)
    {
        // A column name cannot be a bound value, so it is put into the SQL text; the callers pass
        // literals. The id is bound.
        return db().scalar(QStringLiteral("SELECT %1 FROM productinfo WHERE productID = ?")
                               .arg(QLatin1String(column)),
                           {id});
    }
    int count() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM productinfo")).toInt(); }
    // Takes a copy because replace() works in place. Text without {dir} comes back unchanged, so
    // browse() can send URLs, messages and empty strings through it alike.
    QString file(QString name) const { return name.replace(QStringLiteral("{dir}"), dir_.path()); }
    void writeFile(const QString& name, const char* text)
    {
        // The file is flushed and closed when `out` leaves scope, so its content is on disk once
        // the helper returns.
        QFile out(file(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

private:
    QTemporaryDir dir_;
    GuiTestBase gui_;
};

// Builds the list that gridRows() is expected to give. Empty arguments are skipped without using
// up a number: two titles give "1=公司介绍" and "2=报价单".
QStringList titles(const QString& a, const QString& b = {}, const QString& c = {})
{
    QStringList out;
    int n = 0;
    for (const QString& t : {a, b, c})
        if (!t.isEmpty())
            out << QStringLiteral("%1=%2").arg(++n).arg(t);
    return out;
}

} // namespace

class TestSalesDocPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openersListAndSearch();
    void addThenSaveInsertsThenUpdates();
    void othersDocumentsAreNotWritten();
    void browse_data();
    void browse();
    void viewerListsWhatTheRepSees();
};

void TestSalesDocPanel::openersListAndSearch()
{
    DocPanelFixture f;
    QVERIFY(f.login());
    f.openPersonal();
    SalesDocPanel& p = f.panel();
    QVERIFY(p.isVisibleTo(&f.main()));
    QCOMPARE(p.PageControl8->currentIndex(), int(SalesDocPanel::ListPage));
    // Three of the five stored documents: his own two and 李四's shared 产品手册. 李四's private 报价单 is
    // left out although it has the same title as one of his.
    QCOMPARE(gridRows(p.DBGridEh10),
             titles(QStringLiteral("产品手册"), QStringLiteral("公司介绍"), QStringLiteral("报价单")));
    QCOMPARE(p.DBGridEh10->footerText(0), QStringLiteral("记录数："));
    QCOMPARE(p.DBGridEh10->footerText(1), QStringLiteral("3"));
    QCOMPARE(p.DBGridEh10->frozenColumns(), 2);
    QVERIFY(!p.ComboBox197->isVisibleTo(&p));
    QVERIFY(!p.ComboBox71->isEditable());
    // p1 is "标题" and p2 empty: p2 neither offered nor shown, p3 with its values.
    QCOMPARE(items(p.ComboBox71),
             (QStringList{QStringLiteral("标题"), QStringLiteral("说明"), QStringLiteral("路径"),
                          QStringLiteral("创建日期"), QStringLiteral("标题"), QStringLiteral("颜色")}));
    // isHidden() asks whether the widget itself was hidden. isVisibleTo() would be false for all
    // fields of the editor, because the list's tab is in front.
    QVERIFY(p.ComboBox75->isHidden() && p.Label474->isHidden());
    QVERIFY(!p.ComboBox76->isHidden() && !p.Label475->isHidden());
    QCOMPARE(p.Label259->text(), QStringLiteral("颜色"));
    QCOMPARE(items(p.ComboBox76), (QStringList{QStringLiteral("红"), QStringLiteral("蓝")}));
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("sales-doc-panel-list.png")));

    // Each change of the search row lists again; "标题" searches field1 (the later match).
    choose(p.ComboBox71, QStringLiteral("标题"));
    // 特别 stands in field1 of 公司介绍 and not in its title, so this hit comes from the user-defined
    // field.
    type(p.Edit36, QStringLiteral("特别"));
    QCOMPARE(gridRows(p.DBGridEh10), titles(QStringLiteral("公司介绍")));
    p.Edit36->clear();
    type(p.Edit36, QStringLiteral("产品"));
    // 产品 is part of the title 产品手册, yet nothing is listed: the search does not fall back to the
    // built-in column of the same caption.
    QVERIFY(gridRows(p.DBGridEh10).isEmpty());
    // Changing the column alone searches again with the text still in the box; no path contains
    // 产品.
    choose(p.ComboBox71, QStringLiteral("路径"));
    QCOMPARE(gridRows(p.DBGridEh10), QStringList());
    p.Edit36->clear();
    type(p.Edit36, QStringLiteral("company"));
    QCOMPARE(gridRows(p.DBGridEh10), titles(QStringLiteral("公司介绍")));

    // The team view: the documents of the group scope's reps, private or not, and the opener
    // clears the search row.
    f.openTeam();
    QVERIFY(p.teamView());
    QVERIFY(p.ComboBox197->isVisibleTo(&p));
    QVERIFY(p.Edit36->text().isEmpty());
    // 产品手册 drops out here although it is shared, because 李四 belongs to 二组 and so lies outside 张三's
    // scope.
    QCOMPARE(gridRows(p.DBGridEh10), titles(QStringLiteral("公司介绍"), QStringLiteral("报价单")));
    // The search row also filters by use: 公司介绍 is not marked 自用, which leaves the 报价单.
    choose(p.ComboBox183, QStringLiteral("自用"));
    QCOMPARE(gridRows(p.DBGridEh10), titles(QStringLiteral("报价单")));
}

void TestSalesDocPanel::addThenSaveInsertsThenUpdates()
{
    DocPanelFixture f;
    QVERIFY(f.login());
    f.openPersonal();
    SalesDocPanel& p = f.panel();
    // The list is narrowed to one row first, so that the four rows after the save show that the
    // filter was dropped.
    choose(p.ComboBox71, QStringLiteral("路径"));
    type(p.Edit36, QStringLiteral("company"));
    QCOMPARE(gridRows(p.DBGridEh10).size(), 1);

    QTest::mouseClick(p.SpeedButton83, Qt::LeftButton);
    // Mode 1 makes 保存 insert, mode 0 makes it update. The owner is preset to the rep and locked,
    // so a new document cannot be entered under another name.
    QCOMPARE(p.addMode(), 1);
    QCOMPARE(p.PageControl8->currentIndex(), int(SalesDocPanel::EditorPage));
    QCOMPARE(p.ComboBox72->currentText(), zhang);
    QVERIFY(!p.ComboBox72->isEnabled());
    QCOMPARE(p.Edit47->text(), Clock::today().toString(Qt::ISODate));
    QCOMPARE(p.ComboBox172->currentText(), QStringLiteral("自用"));

    MessageBox::clearShown();
    // The title is still empty at this point, and the refusal names the field by its caption.
    QTest::mouseClick(p.SpeedButton84, Qt::LeftButton);
    QCOMPARE(lastMessage(), QStringLiteral("<标题>不能为空。"));
    // 李四's shared manual is one the rep sees: refused, the editor keeps its values.
    type(p.Edit37, QStringLiteral("产品手册"));
    p.Memo11->setPlainText(QStringLiteral("新的说明"));
    QTest::mouseClick(p.SpeedButton84, Qt::LeftButton);
    QCOMPARE(lastMessage(), SalesDocService::duplicateText());
    // The mode has to survive the refusal: if it fell back to 0, the next 保存 would no longer
    // insert the corrected document.
    QCOMPARE(p.addMode(), 1);
    QCOMPARE(p.Edit37->text(), QStringLiteral("产品手册"));
    QCOMPARE(p.Memo11->toPlainText(), QStringLiteral("新的说明"));
    QCOMPARE(f.count(), 5);

    p.Edit37->clear();
    type(p.Edit37, QStringLiteral("新品"));
    // The address is typed with outer spaces; the stored root is compared without them below.
    type(p.Edit38, QStringLiteral(" https://docs.example.cn/new.htm "));
    p.ComboBox76->setEditText(QStringLiteral("红"));
    // The picker writes its date into Edit47 as ISO text, replacing today's date that was preset
    // there.
    p.DateTimePicker4->setDate(QDate(2024, 3, 5));
    QCOMPARE(p.Edit47->text(), QStringLiteral("2024-03-05"));
    QTest::mouseClick(p.SpeedButton84, Qt::LeftButton);
    // With five documents at the start, the new one gets id 6. The checks by column read that row
    // back from the table, not from the panel.
    QCOMPARE(f.count(), 6);
    QCOMPARE(f.stored(6, "xsdb").toString(), zhang);
    QCOMPARE(f.stored(6, "root").toString(), QStringLiteral("https://docs.example.cn/new.htm"));
    QCOMPARE(f.stored(6, "field3").toString(), QStringLiteral("红"));
    QCOMPARE(f.stored(6, "setdate").toDate(), QDate(2024, 3, 5));
    // Mode 0, tab 0, the own and shared documents unfiltered, the new one current.
    QCOMPARE(p.addMode(), 0);
    QCOMPARE(p.PageControl8->currentIndex(), int(SalesDocPanel::ListPage));
    // The three documents he saw at first and the new one.
    QCOMPARE(gridRows(p.DBGridEh10).size(), 4);
    QCOMPARE(p.list().field(QStringLiteral("productID")).toLongLong(), qint64(6));

    // A double click loads it; 保存 now updates it.
    p.DBGridEh10DblClick();
    QCOMPARE(p.PageControl8->currentIndex(), int(SalesDocPanel::EditorPage));
    QCOMPARE(p.Edit37->text(), QStringLiteral("新品"));
    QCOMPARE(p.Edit47->text(), QStringLiteral("2024-03-05"));
    // Saved in mode 0, so the count stays at 6 and the text is trimmed to 第二版. The list has to
    // show it as well, since the editor is loaded from the list's record.
    p.Memo11->setPlainText(QStringLiteral("  第二版  "));
    QTest::mouseClick(p.SpeedButton84, Qt::LeftButton);
    QCOMPARE(f.count(), 6);
    QCOMPARE(f.stored(6, "remarks").toString(), QStringLiteral("第二版"));
    QCOMPARE(p.list().field(QStringLiteral("remarks")).toString(), QStringLiteral("第二版"));
    QVERIFY(saveWindowShot(&f.main(), QStringLiteral("sales-doc-panel-editor.png")));

    // A write the database refuses shows its error; the editor keeps its values.
    refuseWrites(f.db(), QStringLiteral("productinfo"), QStringLiteral("UPDATE"));
    p.Memo11->setPlainText(QStringLiteral("第三版"));
    QTest::mouseClick(p.SpeedButton84, Qt::LeftButton);
    // Only a part of the text is compared, because the rest of the error is worded by the
    // database.
    QVERIFY2(lastMessage().contains(QStringLiteral("refused")), qPrintable(lastMessage()));
    QCOMPARE(p.Memo11->toPlainText(), QStringLiteral("第三版"));
    QCOMPARE(f.stored(6, "remarks").toString(), QStringLiteral("第二版"));

    // 保存 acts only on the editor's tab.
    MessageBox::clearShown();
    // Updates are still refused at this point, so an attempted save would show an error. An empty
    // list of messages therefore proves that nothing was tried.
    f.chooseTab(SalesDocPanel::ListPage);
    QTest::mouseClick(p.SpeedButton84, Qt::LeftButton);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestSalesDocPanel::othersDocumentsAreNotWritten()
{
    DocPanelFixture f;
    QVERIFY(f.login());
    f.openPersonal();
    SalesDocPanel& p = f.panel();
    f.pick(QStringLiteral("产品手册")); // 李四's, shared
    f.chooseTab(SalesDocPanel::EditorPage);
    // Choosing the tab by hand loads the current record just as a double click does, also for a
    // document he may read but not change.
    QCOMPARE(p.Edit37->text(), QStringLiteral("产品手册"));
    QCOMPARE(p.ComboBox72->currentText(), li);
    p.Memo11->setPlainText(QStringLiteral("张三改的"));
    MessageBox::clearShown();
    QTest::mouseClick(p.SpeedButton84, Qt::LeftButton);
    QCOMPARE(lastMessage(), SalesDocService::notOwnText());
    // Document 3 had no remarks to begin with; an empty string and a null one compare equal here.
    QCOMPARE(f.stored(3, "remarks").toString(), QString());
    QCOMPARE(p.Memo11->toPlainText(), QStringLiteral("张三改的"));

    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled.
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    QTest::mouseClick(p.SpeedButton85, Qt::LeftButton);
    // Two boxes were shown: the question, then the refusal. The owner rule is thus applied after
    // the Yes, and the question is the last but one.
    QCOMPARE(MessageBox::shown().at(MessageBox::shown().size() - 2).text,
             QStringLiteral("确定要删除当前记录吗"));
    QCOMPARE(MessageBox::shown().at(MessageBox::shown().size() - 2).caption,
             QStringLiteral("删除记录"));
    QCOMPARE(lastMessage(), SalesDocService::notOwnText());
    QCOMPARE(f.count(), 5);

    // His own: No keeps it, Yes deletes it and clears the editor.
    f.chooseTab(SalesDocPanel::ListPage);
    f.pick(QStringLiteral("公司介绍"));
    f.chooseTab(SalesDocPanel::EditorPage);
    // The No is tested first, on the same loaded document, so that the Yes below still has
    // something to delete.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    QTest::mouseClick(p.SpeedButton85, Qt::LeftButton);
    QCOMPARE(f.count(), 5);
    QCOMPARE(p.Edit37->text(), QStringLiteral("公司介绍"));
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    QTest::mouseClick(p.SpeedButton85, Qt::LeftButton);
    QCOMPARE(f.count(), 4);
    // A query without a row may give an invalid or a null value depending on how it is read, so
    // either one counts as deleted.
    QVERIFY(!f.stored(5, "title").isValid() || f.stored(5, "title").isNull());
    QVERIFY(p.Edit37->text().isEmpty() && p.Edit47->text().isEmpty());
    // The list was read again after the deletion; 产品手册 is still there from the refused attempt
    // above.
    QCOMPARE(gridRows(p.DBGridEh10), titles(QStringLiteral("产品手册"), QStringLiteral("报价单")));
}

void TestSalesDocPanel::browse_data()
{
    // Each row gives one root and what 浏览 and the viewer make of it. They differ for a web
    // address, which 浏览 hands to the desktop and the viewer shows itself, hence the two columns.
    QTest::addColumn<QString>("root");      // 张三's 报价单; {dir} is the test's folder
    QTest::addColumn<QString>("toDesktop"); // what 浏览 hands on, and the viewer for a file
    QTest::addColumn<QString>("inPane");    // what the viewer shows itself
    QTest::addColumn<QString>("message");
    const QString none;
    QTest::newRow(".sh refused") << QStringLiteral("{dir}/run.sh") << none << none
                                 << QStringLiteral("不能打开这个文件：{dir}/run.sh");
    QTest::newRow(".pdf opens") << QStringLiteral("{dir}/价格.pdf")
                                << QStringLiteral("file://{dir}/价格.pdf") << none << none;
    QTest::newRow("web address") << QStringLiteral("https://docs.example.cn/zhang.htm")
                                 << QStringLiteral("https://docs.example.cn/zhang.htm")
                                 << QStringLiteral("https://docs.example.cn/zhang.htm") << none;
}

void TestSalesDocPanel::browse()
{
    QFETCH(QString, root);
    QFETCH(QString, toDesktop);
    QFETCH(QString, inPane);
    QFETCH(QString, message);
    // The root goes in with its placeholder, as the constructor replaces {dir} by the folder of
    // this fixture.
    DocPanelFixture f(root);
    f.writeFile(QStringLiteral("{dir}/run.sh"), "#!/bin/sh\n");
    f.writeFile(QStringLiteral("{dir}/价格.pdf"), "%PDF-1.4\n");
    // The data rows are built before any fixture exists, so the path of the folder can be put into
    // the expected texts only here.
    for (QString* text : {&toDesktop, &inPane, &message})
        *text = f.file(*text);
    QVERIFY(f.login());
    f.openPersonal();
    f.pick(QStringLiteral("报价单"));
    Shell::clearRecorded();
    MessageBox::clearShown();
    QTest::mouseClick(f.panel().SpeedButton91, Qt::LeftButton);
    // A refused file must leave the record of opened addresses empty, besides showing the message.
    QCOMPARE(Shell::opened(), toDesktop.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(toDesktop)});
    QCOMPARE(lastMessage(), message);

    // The viewer: web pages in its pane, other documents as 浏览 opens them.
    Tproductinfo viewer(f.context(), &f.main());
    viewer.show();
    // Cleared again, or what 浏览 opened above would count as opened by the viewer.
    Shell::clearRecorded();
    MessageBox::clearShown();
    // Choosing a title is enough to open the document in the viewer; there is no separate button
    // to press.
    choose(viewer.ComboBox47, QStringLiteral("报价单"));
    auto* pane = qobject_cast<LightBrowserPane*>(viewer.WebBrowser1);
    QVERIFY(pane);
    // For the .sh and .pdf rows the expected address is empty: the pane must not have loaded
    // anything.
    QCOMPARE(pane->url(), QUrl(inPane));
    // The desktop is expected only when there is an address to hand on and the pane does not show
    // it. That holds for the .pdf alone; the .sh is refused and the web page stays in the pane.
    QCOMPARE(Shell::opened(), toDesktop.isEmpty() || !inPane.isEmpty()
                                  ? QList<QUrl>()
                                  : QList<QUrl>{QUrl(toDesktop)});
    QCOMPARE(lastMessage(), message);
}

void TestSalesDocPanel::viewerListsWhatTheRepSees()
{
    DocPanelFixture f;
    QVERIFY(f.login());
    // The platforms' buttons open it through the navigator.
    QVERIFY(f.main().navigator().hasDialog(QStringLiteral("Tproductinfo")));
    // A type of its own, 内部, with one private document of 李四: the type can be seen in the list of
    // types while its title 机密 must not appear.
    addDocument(f.db(), 6, li, QStringLiteral("内部"), QStringLiteral("机密"),
                QStringLiteral("自用"), QStringLiteral("https://docs.example.cn/secret.htm"));
    Tproductinfo viewer(f.context(), &f.main());
    viewer.show();
    QCOMPARE(viewer.windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
    // Every type, also one of documents the rep cannot see; the titles he sees.
    QCOMPARE(items(viewer.ComboBox1), (QStringList{QString(), QStringLiteral("价格"),
                                                   QStringLiteral("资料"), QStringLiteral("内部")}));
    // No type is chosen at first, and that means no filter: the titles of all types are offered.
    QVERIFY(viewer.ComboBox1->currentText().isEmpty());
    QCOMPARE(items(viewer.ComboBox47), (QStringList{QStringLiteral("报价单"), QStringLiteral("产品手册"),
                                                    QStringLiteral("公司介绍")}));
    // The type exists, but its one document is private to 李四, so the list of titles becomes empty
    // instead of giving the title away.
    choose(viewer.ComboBox1, QStringLiteral("内部"));
    QVERIFY(items(viewer.ComboBox47).isEmpty());
    choose(viewer.ComboBox1, QStringLiteral("价格"));
    QCOMPARE(items(viewer.ComboBox47), QStringList{QStringLiteral("报价单")});
    // 李四's older private 报价单 is not the one opened.
    choose(viewer.ComboBox47, QStringLiteral("报价单"));
    // Two documents are called 报价单, so the title alone does not decide; the address shows that
    // 张三's own one was taken.
    QCOMPARE(viewer.WebBrowser1->url(), QUrl(QStringLiteral("https://docs.example.cn/zhang.htm")));
    QVERIFY(saveWindowShot(&viewer, QStringLiteral("sales-doc-viewer.png")));
    QTest::mouseClick(viewer.SpeedButton52, Qt::LeftButton);
    QVERIFY(!viewer.isVisible());
}

ORB_TEST(TestSalesDocPanel)
} // namespace tst_sales_doc_panel
#include "tst_sales_doc_panel.moc"
