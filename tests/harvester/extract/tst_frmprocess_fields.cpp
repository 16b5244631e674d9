// The run window's second tab offscreen: the field list with its double-click, 全选/全消 and
// navigator, the editors, "测试" on every opening, "3. 进行提取" writing the result files or
// showing the test view (with the test count of the settings file), closing during a walk,
// "4. 查看结果EXCEL", and the test view's grid.

#include "harvester/extract/FieldExtraction.h"
#include "harvester/extract/TfrmTest.h"
#include "harvester/process/TaskFolder.h"
#include "harvester/process/TfrmProcess.h"
#include "harvester/support/FakePageSource.h"
#include "harvester/support/HarvesterTestEnvironment.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "harvester/tasks/TfrmMain.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/MessageBox.h"
#include "support/Shown.h"
#include "support/TestRunner.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QSqlQuery>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace tst_frmprocess_fields {

using namespace orb;
using namespace orb::test;

namespace {

using Nav = TfrmProcess::NavigateButton;

// The page folder need not exist beforehand; its whole path is made here. The result is false when
// the file cannot be opened or takes fewer bytes than given.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The title cell and the telephone cell stand on two lines, so the telephone field needs a marker
// with a line break in it. This page uses LF throughout.
QByteArray companyPage(const QString& name, const QString& phone)
{
    return QStringLiteral("<html><body>\n<h1>公司：%1</h1>\n<td>电话</td>\n<td>%2</td>\n</body></html>\n")
        .arg(name, phone)
        .toUtf8();
}

const QStringList companies = {"成都蓝海软件有限公司", "重庆山城商贸有限公司",
                               "西安古城科技有限公司"};

} // namespace

// A test calls openTask() first, then stores its fields and pages, then calls runWindow(), which
// opens on what is in the database by then. The run window works with the main window's tasks, and
// both work with the environment's database and settings, so they have to be taken down in the
// opposite order.
class TestFrmProcessFields : public QObject {
    Q_OBJECT

private:
    // Declared before main_, so that destroying the members would also remove the main window
    // first, as cleanup() does.
    std::unique_ptr<HarvesterTestEnvironment> env_;
    std::unique_ptr<TfrmMain> main_;
    // Set by openTask(). The test object lives through all the tests, so until then it may hold
    // the id of an earlier test's task.
    qint64 taskId_ = 0;

    Database& db() { return env_->db(); }

    // The task is stored before the main window is built, so the window can find it when it loads
    // its list.
    void openTask()
    {
        taskId_ = addTask(db(), {{"TaskName", "成都企业名录"}, {"ResAddr", at("co/*.htm")}});
        main_ = std::make_unique<TfrmMain>(db(), env_->settings());
    }

    // Needs openTask() before it, since it uses main_. Tab index 1 is the field tab. The tests
    // keep the window in a local pointer, so it is gone before cleanup() removes the main window
    // it depends on.
    std::unique_ptr<TfrmProcess> runWindow()
    {
        auto window = std::make_unique<TfrmProcess>(db(), env_->settings(), main_->tasks(),
                                                    new FakePageSource, main_.get());
        window->show();
        window->PageControl1->setCurrentIndex(1);
        return window;
    }

    // The name has to equal the TaskName given in openTask(); otherwise the tests would look into
    // a different folder from the one the window writes to.
    QString folder() const { return taskFolder(workRoot(env_->settings()), "成都企业名录"); }

    // A field with markers, stored.
    qint64 addField(const QString& name, const QString& start, const QString& end)
    {
        // The row is made with its name first and gets its markers by the update. They are bound
        // as parameters, so quotes and line breaks in a marker need no escaping.
        const qint64 id = addDesc(db(), taskId_, name);
        db().exec("UPDATE descs SET DescStart = ?, DescEnd = ? WHERE DescID = ?", {start, end, id});
        return id;
    }

    // These two match companyPage(), so a page from writePages() fills both columns.
    void addCompanyFields()
    {
        addField("公司名称", "<h1>公司：", "</h1>");
        addField("电话", "<td>电话</td>\n<td>", "</td>");
    }

    // Pages are numbered from 1 and the three companies repeat: page 4 has the first company
    // again. The telephone follows the page number, so page 3 holds 028-8555003 and a row can be
    // traced to its page.
    void writePages(int count)
    {
        for (int n = 1; n <= count; ++n)
            QVERIFY(writeBytes(htmlFolder(folder()) + QString("%1.Htm").arg(n),
                               companyPage(companies.at((n - 1) % companies.size()),
                                           QString("028-%1").arg(8555000 + n))));
    }

    // Reads the database and not the window's list, so a change that was shown but never stored
    // would fail. Ordering by id gives the order in which the fields were added.
    QList<int> storedNeeds()
    {
        QList<int> needs;
        orb::QueryRows q = db().query("SELECT DescNeed FROM descs WHERE TaskID = ? ORDER BY DescID",
                                 {taskId_});
        while (q.next())
            needs.append(q.value(0).toInt());
        return needs;
    }

    // Keeps the event loop running, which the walk needs to go on after its first page, and
    // returns false when it has not ended within 30 seconds. A walk that is already over returns
    // at once.
    static bool extracted(TfrmProcess& window)
    {
        return QTest::qWaitFor([&] { return !window.isExtracting(); }, 30000);
    }

    static QList<TfrmTest*> testViews(TfrmProcess& window)
    {
        return window.findChildren<TfrmTest*>(Qt::FindDirectChildrenOnly);
    }

private Q_SLOTS:
    // A fresh database and settings for each test, so ids, widths and files left by one cannot
    // reach the next.
    void init() { env_ = std::make_unique<HarvesterTestEnvironment>(); }
    void cleanup()
    {
        // The main window holds on to the environment's database and settings, so it must go
        // first.
        main_.reset();
        env_.reset();
    }

    void showsTheFieldTab()
    {
        openTask();
        addField("公司名称", "<h1>公司：", "</h1>");
        addField("电话", "<td>电话</td>\n<td>", "</td>");
        addField("地址", "<p>地址：", "</p>");
        auto window = runWindow();
        QCOMPARE(window->PageControl1->tabText(1), QString(" 设置提取字段 "));
        QCOMPARE(window->dbGrid1->columns().size(), 2);
        QCOMPARE(window->dbGrid1->columns().at(0).title, QString("选中"));
        // Compared through shownWidth() and not as bare pixel numbers, because the grid scales its
        // columns.
        QCOMPARE(window->dbGrid1->columnWidth(0), window->dbGrid1->shownWidth(40));
        QCOMPARE(window->dbGrid1->columnWidth(1), window->dbGrid1->shownWidth(162));
        // All three fields are listed and the first is current, so the editors below show its name
        // and start marker.
        QCOMPARE(window->descs().count(), 3);
        QCOMPARE(window->DBEdit1->text(), QString("公司名称"));
        QCOMPARE(window->DBMemo2->toPlainText(), QString("<h1>公司："));
        QCOMPARE(window->Button3->text(), QString("3. 进行提取"));
        QCOMPARE(window->Button5->text(), QString("4. 查看结果EXCEL"));
        QCOMPARE(window->Button4->text(), QString("关闭窗口"));
        QCOMPARE(window->fieldStatusText(), TfrmProcess::idleStatus());
        // The order of the hints is the order of the navigator's buttons: the index is cast to the
        // button, so 0 is the first record and 4 is adding.
        const QStringList hints{"第一条", "上一条", "下一条", "最后一条", "添加", "删除", "保存", "取消"};
        for (int b = 0; b < hints.size(); ++b)
            QCOMPARE(window->navigatorButton(Nav(b))->toolTip(), hints.at(b));
        // Moving the current row must refill the editors, and the marker's line break has to
        // survive the way through the database into the memo.
        window->descs().setCurrentRow(1);
        QCOMPARE(window->DBMemo2->toPlainText(), QString("<td>电话</td>\n<td>"));
        QVERIFY(!saveShot(window.get(), "frmprocess_fields.png").isEmpty());
    }

    void testIsCheckedOnEveryOpening()
    {
        openTask();
        // Two rounds are needed: the first leaves the box unchecked on closing, and the second
        // shows that this was not remembered.
        for (int opening = 0; opening < 2; ++opening) {
            auto window = runWindow();
            QVERIFY(window->cbTest->isChecked());
            window->cbTest->setChecked(false);
            // A different width in each round, 180 and then 181, so the second value must really
            // replace the first.
            window->dbGrid1->setColumnWidth(1, 180 + opening);
            window->Button4->click();
            QVERIFY(!window->isVisible());
            // Closing keeps the field list's column widths, and the next opening applies them.
            QCOMPARE(env_->settings().columnWidth(TfrmProcess::fieldGridSection(), "DescName"),
                     180 + opening);
        }
        // A third opening shows the width stored last.
        QCOMPARE(runWindow()->dbGrid1->columnWidth(1), 181);
    }

    void doubleClickAndSelectAll()
    {
        openTask();
        addCompanyFields();
        addField("地址", "<p>", "</p>");
        auto window = runWindow();
        window->descs().setCurrentRow(1);
        // Fields start out selected, so the first double-click on the middle row gives 1, 0, 1 and
        // the second brings back 1, 1, 1. Each is stored at once, without the save button.
        window->dbGrid1DblClick();
        QCOMPARE(storedNeeds(), QList<int>({1, 0, 1}));
        window->dbGrid1DblClick();
        QCOMPARE(storedNeeds(), QList<int>({1, 1, 1}));
        // Clears the middle field once more, so that selecting all has something to change.
        window->dbGrid1DblClick();

        window->SpeedButton1->click();
        QCOMPARE(storedNeeds(), QList<int>({1, 1, 1}));
        // Selecting all goes through every field but must leave the user on the row where he was.
        QCOMPARE(window->descs().currentRow(), 1);
        window->SpeedButton2->click();
        QCOMPARE(storedNeeds(), QList<int>({0, 0, 0}));
        // No row may be left open for editing, or the next move would find an unfinished change.
        QCOMPARE(window->descs().state(), Dataset::State::Browse);
    }

    void navigatorAddsEditsAndDeletes()
    {
        openTask();
        addCompanyFields();
        // Another task's field holds the largest id.
        const qint64 other = addTask(db(), {{"TaskName", "另一个任务"}});
        // A new id has to lie above the largest in the whole table, not just in this task: 40 here
        // makes the new field 41. The proposed name follows this task's own two fields and ends in
        // 3.
        db().exec("INSERT INTO descs (DescID, TaskID, DescName, DescNeed) VALUES (40, ?, 'x', 1)",
                  {other});
        auto window = runWindow();
        QVERIFY(!window->navigatorButton(Nav::Post)->isEnabled());

        window->navigatorButton(Nav::Insert)->click();
        QCOMPARE(window->descs().state(), Dataset::State::Insert);
        QCOMPARE(window->DBEdit1->text(), QString("提取字段3"));
        QVERIFY(window->navigatorButton(Nav::Post)->isEnabled());
        // The proposed name is selected: what is typed replaces it.
        QCOMPARE(window->DBEdit1->selectedText(), QString("提取字段3"));
        // Typing starts the name afresh because the proposal is selected; without that the text
        // would be added to it.
        QTest::keyClicks(window->DBEdit1, "Fax");
        // The editors write into the new row; a marker keeps its typed line break.
        window->DBMemo2->setPlainText("<td>地址</td>\n<td>");
        window->DBMemo3->setPlainText("</td>");
        // Typed after the memos were filled: the name must have kept both its text and its cursor
        // while the other editors wrote into the row, which gives "FaxA".
        QTest::keyClicks(window->DBEdit1, "A");
        window->navigatorButton(Nav::Post)->click();
        QCOMPARE(db().scalar("SELECT DescName FROM descs WHERE DescID = 41").toString(),
                 QString("FaxA"));
        QCOMPARE(db().scalar("SELECT TaskID FROM descs WHERE DescID = 41").toLongLong(), taskId_);
        // A field added by the navigator is selected from the start, like those stored by the
        // helper.
        QCOMPARE(db().scalar("SELECT DescNeed FROM descs WHERE DescID = 41").toInt(), 1);
        QCOMPARE(db().scalar("SELECT DescStart FROM descs WHERE DescID = 41").toString(),
                 QString("<td>地址</td>\n<td>"));

        // A cancelled edit gives the editors the stored text back.
        window->DBEdit1->setFocus();
        QTest::keyClicks(window->DBEdit1, "B");
        // Typing alone opens the row for editing; no button has to be pressed first.
        QCOMPARE(window->descs().state(), Dataset::State::Edit);
        window->navigatorButton(Nav::Cancel)->click();
        QCOMPARE(window->DBEdit1->text(), QString("FaxA"));

        // At the first row the way back is closed, and at the last row the way on.
        window->navigatorButton(Nav::First)->click();
        QCOMPARE(window->descs().currentRow(), 0);
        QVERIFY(!window->navigatorButton(Nav::Prior)->isEnabled());
        window->navigatorButton(Nav::Next)->click();
        QCOMPARE(window->DBEdit1->text(), QString("电话"));
        // Deleting asks nothing.
        window->navigatorButton(Nav::Delete)->click();
        QVERIFY(MessageBox::shown().isEmpty());
        // The company name and the new field remain. The next check makes sure that the current
        // row was the one deleted, since the count alone would not tell.
        QCOMPARE(db().scalar("SELECT count(*) FROM descs WHERE TaskID = ?", {taskId_}).toInt(), 2);
        QCOMPARE(db().scalar("SELECT count(*) FROM descs WHERE DescName = '电话'").toInt(), 0);
        window->navigatorButton(Nav::Last)->click();
        QCOMPARE(window->descs().currentRow(), 1);
        QVERIFY(!window->navigatorButton(Nav::Next)->isEnabled());
    }

    void extractsIntoTheResultFiles()
    {
        openTask();
        addCompanyFields();
        // Its markers would match every company page, so if the selection were ignored a third
        // column would appear in the files.
        addField("未选中", "<h1>", "</h1>");
        db().exec("UPDATE descs SET DescNeed = 0 WHERE DescName = '未选中'");
        // Written before the window opens, with a separator other than "*", so a fixed star
        // anywhere would show up. The count of 20 has no effect because the test box is cleared
        // below.
        env_->settings().writeSysConfig(env_->settings().workPath(), 20, "|");
        writePages(3);
        // A page without any field gives no row.
        QVERIFY(writeBytes(htmlFolder(folder()) + "2a.Htm", "<html>无</html>"));
        auto window = runWindow();
        QCOMPARE(window->separator(), QString("|"));
        window->cbTest->setChecked(false);
        window->Button3->click();
        // The click returns while the walk is still under way, as the later pages wait for the
        // event loop. The button stays disabled until the end, so a second walk cannot be started
        // over the first.
        QVERIFY(window->isExtracting());
        QVERIFY(!window->Button3->isEnabled());
        QVERIFY(window->fieldStatusText().startsWith(" 正在处理 - "));
        QVERIFY(window->fieldStatusText().endsWith("，请稍候..."));
        QVERIFY(extracted(*window));
        QVERIFY(window->Button3->isEnabled());
        QCOMPARE(window->fieldStatusText(), TfrmProcess::idleStatus());
        QVERIFY(testViews(*window).isEmpty());
        QCOMPARE(readTextLines(infosTxtFile(folder())),
                 QStringList({"序号|公司名称|电话", "1|成都蓝海软件有限公司|028-8555001",
                              "2|重庆山城商贸有限公司|028-8555002",
                              "3|西安古城科技有限公司|028-8555003"}));
        QCOMPARE(readTextLines(infosXlsFile(folder())).at(3),
                 QString("3\t西安古城科技有限公司\t028-8555003"));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    // The walk takes two pages more than the setting: 10 gives 12. With no setting it takes 22,
    // and the 30 pages written are enough for the limit to show in both cases.
    void testModeShowsTheFirstPages_data()
    {
        QTest::addColumn<int>("testValue"); // 0: none in the settings file
        QTest::addColumn<int>("rows");
        QTest::newRow("default") << 0 << 22;
        QTest::newRow("TestValue 10") << 10 << 12;
    }
    void testModeShowsTheFirstPages()
    {
        QFETCH(int, testValue);
        QFETCH(int, rows);
        openTask();
        addCompanyFields();
        writePages(30);
        auto window = runWindow();
        // Written after the window has opened, so the count must be read when the button is
        // pressed and not when the window is built.
        if (testValue > 0)
            env_->settings().writeSysConfig(env_->settings().workPath(), testValue, "*");
        window->Button3->click();
        QVERIFY(extracted(*window));
        const QList<TfrmTest*> views = testViews(*window);
        QCOMPARE(views.size(), 1);
        TfrmTest* view = views.first();
        QVERIFY(view->isVisible());
        // Not modal, so the run window stays usable and a second test can be started beside the
        // first.
        QVERIFY(!view->isModal());
        QCOMPARE(view->windowTitle(), QString("测试提取结果"));
        QCOMPARE(view->size(), scaledWindowSize({688, 453}, view));
        // One line more than the pages, for the title. Every page has both fields, so the last
        // line carries the number of the last page taken.
        QCOMPARE(view->rowCount(), rows + 1);
        QCOMPARE(view->cellText(rows, 0), QString::number(rows));
        // A test shows its rows and leaves the disk alone; neither result file may appear.
        QVERIFY(!QFileInfo::exists(infosTxtFile(folder())));
        QVERIFY(!QFileInfo::exists(infosXlsFile(folder())));

        // A second test opens a further view; all of them close with the run window.
        window->Button3->click();
        QVERIFY(extracted(*window));
        QCOMPARE(testViews(*window).size(), 2);
        // Turns null when the view is destroyed. The check is repeated for a while, because the
        // deletion may wait for the event loop.
        const QPointer<TfrmTest> first(view);
        window->Button4->click();
        QTRY_VERIFY(first.isNull());
    }

    void closingEndsTheWalk()
    {
        openTask();
        addCompanyFields();
        writePages(30);
        auto window = runWindow();
        // With the test box cleared, a walk that ran on to its end would write the result files,
        // which is what this test looks for.
        window->cbTest->setChecked(false);
        window->Button3->click();
        QVERIFY(window->isExtracting());
        window->Button4->click();
        // Asked right after the click: closing has to end the walk at once and not let it finish
        // in the background.
        QVERIFY(!window->isExtracting());
        // No later page may write the files: a moment for one to try. A slow machine only makes
        // the check weaker, never wrong.
        QTest::qWait(50);
        QVERIFY(!QFileInfo::exists(infosTxtFile(folder())));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void noPagesGiveTheHeaderOnly()
    {
        openTask();
        addCompanyFields();
        auto window = runWindow();
        window->Button3->click();
        QVERIFY(extracted(*window));
        TfrmTest* view = testViews(*window).value(0);
        QVERIFY(view);
        // The title and one blank line: the grid keeps a line under the title even without rows.
        // The three columns are the number and the two fields.
        QCOMPARE(view->rowCount(), 2);
        QCOMPARE(view->columnCount(), 3);
        QCOMPARE(view->cellText(0, 2), QString("电话"));
        QCOMPARE(view->cellText(1, 0), QString());
        // No page was written in this test, so the folder was made by the program itself.
        QVERIFY(QFileInfo(htmlFolder(folder())).isDir());

        // The same without the test view: the files are still written and hold the header alone,
        // so an older result does not stay behind.
        window->cbTest->setChecked(false);
        window->Button3->click();
        QVERIFY(extracted(*window));
        QCOMPARE(bytesOf(infosXlsFile(folder())), encodeGb18030("序号\t公司名称\t电话\r\n"));
    }

    void opensTheResultSheet_data()
    {
        QTest::addColumn<bool>("program");
        QTest::newRow("opened") << true;
        QTest::newRow("no program for it") << false;
    }

    void opensTheResultSheet()
    {
        QFETCH(bool, program);
        // Set before the click, so that opening the file behaves as if no program could show it.
        Shell::setTestNoProgramForFiles(!program);
        openTask();
        auto window = runWindow();
        // No result yet: nothing opens and nothing is said, program or not.
        window->Button5->click();
        QVERIFY(Shell::opened().isEmpty());
        QVERIFY(MessageBox::shown().isEmpty());

        // No page has been written here, so the task folder is made first for the result files to
        // go into.
        ensureFolder(folder());
        writeResultFiles(folder(), {"序号"}, "*");
        window->Button5->click();
        // Cleaned of doubled slashes, so that it can be compared with the opened address and with
        // the path in the message.
        const QString sheet = QDir::cleanPath(infosXlsFile(folder()));
        if (program) {
            QCOMPARE(Shell::opened(), QList<QUrl>{QUrl::fromLocalFile(sheet)});
            QVERIFY(MessageBox::shown().isEmpty());
        } else {
            QVERIFY(Shell::opened().isEmpty());
            QCOMPARE(MessageBox::shown().size(), 1);
            QCOMPARE(lastMessage(), QStringLiteral("结果文件在：") + sheet
                                     + QStringLiteral("，但没有找到能打开它的程序。"));
            QCOMPARE(MessageBox::shown().first().caption, QStringLiteral("提示信息"));
        }
    }

    // The view is filled directly, without a task or a run window. The header decides the number
    // of columns: the fourth piece of the first row is dropped, and the empty piece in the second
    // keeps the telephone in its place.
    void testViewGrid()
    {
        TfrmTest view;
        // Pieces beyond the header's count are not shown.
        view.fill({"序号*公司名称*电话", "1*成都蓝海软件有限公司*028-85551234*多余",
                   "2**023-63332211"},
                  "*");
        QCOMPARE(view.rowCount(), 3);
        QCOMPARE(view.columnCount(), 3);
        QVERIFY(view.firstColumnFixed());
        // The first column is shown as the grid's row header, so the grid itself counts two
        // columns while the view counts three. cellText() counts from the number column.
        QCOMPARE(view.StringGrid1->columnCount(), 2);
        QCOMPARE(view.cellText(0, 0), QString("序号"));
        QCOMPARE(view.cellText(1, 0), QString("1"));
        QCOMPARE(view.cellText(1, 2), QString("028-85551234"));
        // Asking beyond the last column gives an empty text.
        QCOMPARE(view.cellText(1, 3), QString());
        QCOMPARE(view.cellText(2, 1), QString());
        QCOMPARE(view.StringGrid1->verticalHeader()->width(), scaledWidth(40, view.StringGrid1));
        QCOMPARE(view.StringGrid1->columnWidth(0), scaledWidth(250, &view));
        QVERIFY(!saveShot(&view, "frmtest.png").isEmpty());

        // One column only: nothing fixed but the title row.
        view.fill({"序号"}, "*");
        QCOMPARE(view.rowCount(), 2);
        QCOMPARE(view.columnCount(), 1);
        QVERIFY(!view.firstColumnFixed());
        QCOMPARE(view.cellText(0, 0), QString("序号"));
        QCOMPARE(view.cellText(1, 0), QString());
    }
};

ORB_TEST(TestFrmProcessFields)
} // namespace tst_frmprocess_fields
#include "tst_frmprocess_fields.moc"
