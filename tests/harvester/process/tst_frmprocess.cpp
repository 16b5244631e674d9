// The run window offscreen over a scripted hidden browser: opening from "执行任务" (with the
// site-login window first when the task has a login address), the stored list at opening,
// "生成列表" and "保存网页" with their stops and messages, closing during either step,
// minimising with the main window, "代替" and the work folder.

#include "harvester/process/PageSaver.h"
#include "harvester/process/TaskFolder.h"
#include "harvester/process/TfrmLogin.h"
#include "harvester/process/TfrmProcess.h"
#include "harvester/process/UrlList.h"
#include "harvester/support/FakePageSource.h"
#include "harvester/support/HarvesterTestEnvironment.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "harvester/tasks/TfrmMain.h"
#include "platform/BrowserPane.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/MessageBox.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestRunner.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

namespace tst_frmprocess {

using namespace orb;
using namespace orb::test;

namespace {

// Row texts from top to bottom, the summary row included, so that the list box can be compared in
// one step with the lines of the stored file.
QStringList itemsOf(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

QVariantMap listTask(int current, int end)
{
    return {{"TaskName", "成都软件企业名录"}, {"WebType", 0},
            {"ResLstAddr", at("list.htm")}, {"NextPageAddr", at("list_*.htm")},
            {"ResAddr", at("co/*")}, {"ResStart", 1}, {"ResCurrent", current}, {"ResEnd", end}};
}

// A list-type task whose list is built: `SaveCurrent` pages of three are saved.
QVariantMap listedTask(int saveCurrent)
{
    // ResCurrent equals ResEnd here, which marks the list as finished and leaves the saving step
    // as the work to do.
    QVariantMap values = listTask(3, 3);
    values.insert("SaveCurrent", saveCurrent);
    return values;
}

// The status bar while a page opens.
QString openingText(const QString& address)
{
    return QStringLiteral(" 正在打开网页 - ") + address + QStringLiteral(" 请稍候... ");
}

// Three links with no duplicates, plus the summary as the last line. The stored file therefore has
// one line more than there are pages to save.
QStringList detailList()
{
    return atEach({"co/1.htm", "co/2.htm", "co/3.htm"}) << linkSummary(3, 0);
}

// The detail pages "co/1.htm" to "co/3.htm".
void addDetailPages(FakePageSource& pages)
{
    for (int n = 1; n <= 3; ++n) {
        FakePageSource::Page page;
        page.html = QStringLiteral("<html><body>企业%1</body></html>").arg(n);
        pages.addPage(at(QStringLiteral("co/%1.htm").arg(n)), page);
    }
}

} // namespace

// Each test first calls openTask(), because the folder and the window's caption come from the
// current task's name. It then writes the stored list if it needs one, and only after that makes
// the window, which reads the list while opening. Windows made by runWindow() are locals of the
// test, so they are gone before cleanup() takes down the main window and the environment.
class TestFrmProcess : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<HarvesterTestEnvironment> env_;
    std::unique_ptr<TfrmMain> main_;
    // Created in runWindow() and handed to the window, and not deleted by the tests. The QPointer
    // turns null once the browser is destroyed, so it never dangles.
    QPointer<FakePageSource> pages_;
    // Key of the row that storedCounter() reads back from the database.
    qint64 taskId_ = 0;

    Database& db() { return env_->db(); }

    // The main window over one task, made current.
    void openTask(const QVariantMap& values)
    {
        taskId_ = addTask(db(), values);
        main_ = std::make_unique<TfrmMain>(db(), env_->settings());
    }

    // Makes the run window directly instead of through the main window's action, so the test keeps
    // control and needs no modal callback. The caption is set here for the same reason. When it
    // returns, "about:blank" is already the first entry of loads(), which is why later checks skip
    // or count one extra load.
    std::unique_ptr<TfrmProcess> runWindow()
    {
        pages_ = new FakePageSource;
        auto window = std::make_unique<TfrmProcess>(db(), env_->settings(), main_->tasks(),
                                                    pages_.data(), main_.get());
        window->setWindowTitle(TfrmProcess::captionFor(main_->tasks().field("TaskName").toString()));
        // The empty page of the opening loads at once.
        if (!QTest::qWaitFor([this] { return !pages_->isLoading(); }))
            qWarning("the opening's empty page did not load");
        // Only a warning, because QVERIFY leaves the function with a bare return, which does not
        // compile where a value has to be returned.
        return window;
    }

    // Follows the current record of the main window's tasks, so it can be used only after
    // openTask().
    QString folder() const
    {
        return taskFolder(workRoot(env_->settings()), main_->tasks().field("TaskName").toString());
    }

    // Reads the counter with a fresh query rather than from the main window's dataset, so a pass
    // proves that the value reached the database. A column name cannot be bound as a parameter,
    // hence it is put into the SQL text; callers pass literals.
    int storedCounter(const char* field)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM tasks WHERE TaskID = ?").arg(field),
                           {taskId_})
            .toInt();
    }

    // Looks at numbers 1 to 5 although the lists here have three pages, so a file saved beyond the
    // end of the list would show up. A folder that bears a page's name is not counted, which
    // pageThatCannotBeWritten() relies on.
    QList<int> savedFiles() const
    {
        QList<int> numbers;
        for (int n = 1; n <= 5; ++n) {
            if (QFileInfo(htmlPageFile(folder(), n)).isFile())
                numbers.append(n);
        }
        return numbers;
    }

private Q_SLOTS:
    void init() { env_ = std::make_unique<HarvesterTestEnvironment>(); }
    void cleanup()
    {
        // The main window was built on the environment's database and settings, so it has to go
        // before them.
        main_.reset();
        env_.reset();
    }

    void opensFromTheMainWindow()
    {
        openTask(listTask(0, 3));
        // Where the screen (800 × 600 offscreen) has room for the window around the main one's
        // middle.
        main_->move(0, 0);
        main_->show();
        QPointer<FakePageSource> made;
        // The factory runs when the action opens the window, not here. `made` lets the test look
        // at the browser while it lives and notice its destruction afterwards.
        installRunWindow(*main_, [&made] {
            made = new FakePageSource;
            return made.data();
        });
        // A failed QVERIFY inside the callback returns from the callback alone. The flag is set on
        // its last line, so it also stays false if the window never appeared.
        bool checked = false;
        // Has to be set up before the action is triggered: trigger() does not return until the
        // modal window has been closed.
        whenModalShown([&](QWidget* modal) {
            // The window closes however the checks end.
            const auto closing = qScopeGuard([modal] { modal->close(); });
            auto* window = qobject_cast<TfrmProcess*>(modal);
            QVERIFY(window);
            QCOMPARE(window->objectName(), QStringLiteral("frmProcess"));
            QCOMPARE(window->windowTitle(), QStringLiteral("执行任务 - 成都软件企业名录"));
            QCOMPARE(window->size(), scaledWindowSize({684, 453}, window));
            // Equal minimum and maximum sizes mean that the user cannot resize the window.
            QCOMPARE(window->minimumSize(), window->maximumSize());
            QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
            // Halving odd widths and heights can put the centres one pixel apart in each
            // direction, so a distance of 2 is accepted.
            QVERIFY((window->frameGeometry().center() - main_->frameGeometry().center())
                        .manhattanLength()
                    <= 2);
            QCOMPARE(window->PageControl1->currentIndex(), 0);
            QCOMPARE(window->PageControl1->tabText(0), QStringLiteral(" 搜索并保存网页 "));
            QCOMPARE(window->btnCreateLst->text(), QStringLiteral("生成列表"));
            QCOMPARE(window->btnSaveHtml->text(), QStringLiteral("保存网页"));
            QCOMPARE(window->Button6->text(), QStringLiteral("代替"));
            QCOMPARE(window->Button1->text(), QStringLiteral("打开工作文件夹"));
            QCOMPARE(window->Button2->text(), QStringLiteral("关闭窗口"));
            QCOMPARE(window->statusText(), QStringLiteral(" 就绪 "));
            QCOMPARE(window->gHint->parentWidget(), window->StatusBar1);
            // The gauge is a child of the status bar, so both values are in the bar's coordinates:
            // its right edge must lie within 8 pixels of the bar's right end.
            QVERIFY(window->gHint->geometry().right() >= window->StatusBar1->width() - 8);
            // The hidden browser starts on the empty page.
            QVERIFY(made);
            QCOMPARE(window->wbGet, made.data());
            QCOMPARE(made->loads(), QStringList{"about:blank"});
            QCOMPARE(window->workRoot(), env_->home() + QStringLiteral("/WorkDir/"));
            checked = true;
        });
        main_->actStartProcess->trigger();
        // Reached only after the window was closed, so this catches both a failed check in the
        // callback and a window that did not open.
        QVERIFY(checked);
        // The window and its browser are gone.
        QVERIFY(!made);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void opensOnTheStoredList()
    {
        QVariantMap values = listTask(3, 3);
        values.insert("SaveCurrent", 1);
        openTask(values);
        // Written before the window is made, since the list is read at opening. SaveCurrent is 1,
        // so the gauge should stand at one page of three.
        writeUrlList(folder(), atEach({"co/1.htm", "co/2.htm", "co/3.htm"}) << linkSummary(3, 0));
        auto window = runWindow();
        window->show();
        QCOMPARE(itemsOf(window->ListBox1),
                 atEach({"co/1.htm", "co/2.htm", "co/3.htm"}) << "有效列表条数：3   去掉重复条数：0");
        // Rows count from 0, so row 3 is the summary line below the three links.
        QCOMPARE(window->ListBox1->currentRow(), 3);
        // The maximum is the number of pages, 3, and not the 4 lines of the file: the summary line
        // is no page.
        QCOMPARE(window->gHint->maximum(), 3);
        QCOMPARE(window->gHint->value(), 1);
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void nothingLeftToList()
    {
        // A task without any addresses has no list page to visit.
        openTask({});
        auto window = runWindow();
        window->show();
        window->btnCreateLst->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown& shown = MessageBox::shown().first();
        QCOMPARE(shown.text, QStringLiteral("已经生成了所有列表。要重新处理，请修改任务参数。"));
        QCOMPARE(shown.caption, QStringLiteral("提示信息"));
        QCOMPARE(shown.icon, MessageBox::Icon::Information);
        QCOMPARE(window->btnCreateLst->text(), QStringLiteral("生成列表"));
        // The click is answered by the message alone: nothing was loaded beyond the opening's
        // empty page, and below, no list file was made.
        QCOMPARE(pages_->loads(), QStringList{"about:blank"});
        QVERIFY(!QFileInfo::exists(urlListFile(folder())));
    }

    void buildsTheList()
    {
        openTask(listTask(0, 2));
        auto window = runWindow();
        window->show();
        pages_->addPage(at("list.htm"), atEach({"co/1.htm", "about.htm"}));
        pages_->addPage(at("list_1.htm"), atEach({"co/2.htm", "CO/1.htm"}));
        pages_->addPage(at("list_2.htm"), FakePageSource::failing());
        // The status for processing a page is replaced as soon as the next page opens, too quickly
        // to be read from the window, so every change is recorded and searched afterwards.
        QSignalSpy statuses(window->StatusBar1, &QStatusBar::messageChanged);

        // The run waits on its first page while the window shows it running.
        pages_->holdLoads();
        window->btnCreateLst->click();
        QCOMPARE(window->btnCreateLst->text(), QStringLiteral("停止"));
        QVERIFY(!window->btnSaveHtml->isEnabled());
        QVERIFY(window->isBuildingList());
        QCOMPARE(window->statusText(), openingText(at("list.htm")));
        // Lets the held loads finish one after another until list_1.htm is the one waiting, which
        // gives a fixed moment to look at the window between two pages.
        QVERIFY(pages_->releaseUntil(at("list_1.htm")));
        QCOMPARE(window->btnCreateLst->text(), QStringLiteral("停止"));
        QCOMPARE(window->statusText(), openingText(at("list_1.htm")));
        pages_->releaseAll();
        QTRY_VERIFY(!window->isBuildingList());

        QCOMPARE(window->btnCreateLst->text(), QStringLiteral("生成列表"));
        QVERIFY(window->btnSaveHtml->isEnabled());
        QCOMPARE(window->statusText(), QStringLiteral(" 就绪 "));
        QStringList shownStatuses;
        for (const QList<QVariant>& signal : statuses)
            shownStatuses.append(signal.at(0).toString());
        QVERIFY(shownStatuses.contains(QStringLiteral(" 正在处理网页列表信息，请稍候... ")));

        const QStringList built = atEach({"co/1.htm", "co/2.htm"}) << linkSummary(2, 1);
        QCOMPARE(itemsOf(window->ListBox1), built);
        // The summary line, below the two links, is the current row after a build too.
        QCOMPARE(window->ListBox1->currentRow(), 2);
        QCOMPARE(readTextLines(urlListFile(folder())), built);
        QCOMPARE(storedCounter("ResCurrent"), 2);
        // The main window's open dataset must follow the database, otherwise it would go on
        // showing the old counter.
        QCOMPARE(main_->tasks().field("ResCurrent").toInt(), 2);

        QCOMPARE(MessageBox::shown().size(), 1);
        // The failed page is reported once the walk is over. It did not stop the walk, and since
        // the counter has passed it, a new click does not try it again.
        QCOMPARE(lastMessage(), QStringLiteral("以下网页未能打开：\n") + at("list_2.htm"));
        QCOMPARE(MessageBox::shown().first().caption, QStringLiteral("提示信息"));

        // Everything is listed now.
        window->btnCreateLst->click();
        QCOMPARE(lastMessage(), QStringLiteral("已经生成了所有列表。要重新处理，请修改任务参数。"));
    }

    // A task without 翻页地址 has one list page: when it loads, no page is named as unopened.
    void onlyTheFirstListPage()
    {
        QVariantMap task = listTask(0, 2);
        // Replaces the address that listTask() put in; the range from 1 to 2 stays.
        task.insert("NextPageAddr", QString());
        openTask(task);
        auto window = runWindow();
        window->show();
        pages_->addPage(at("list.htm"), atEach({"co/1.htm", "co/2.htm"}));
        window->btnCreateLst->click();
        QTRY_VERIFY(!window->isBuildingList());
        QCOMPARE(itemsOf(window->ListBox1), atEach({"co/1.htm", "co/2.htm"}) << linkSummary(2, 0));
        // With no address for further pages, the counter still ends at ResEnd, so the list counts
        // as finished and not as half done.
        QCOMPARE(storedCounter("ResCurrent"), 2);
        QCOMPARE(MessageBox::shown().size(), 0);
    }

    void stopAndClose_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("停止") << false;
        QTest::newRow("closing the window") << true;
    }

    // Both rows end the build while list_3.htm hangs: one with a second click on the same button,
    // the other by closing the window. The outcome in the file and in the database must be the
    // same; only the first row then goes on with a second build.
    void stopAndClose()
    {
        QFETCH(bool, close);
        openTask(listTask(0, 4));
        auto window = runWindow();
        window->show();
        pages_->addPage(at("list.htm"), atEach({"co/1.htm"}));
        pages_->addPage(at("list_1.htm"), atEach({"co/2.htm"}));
        pages_->addPage(at("list_2.htm"), atEach({"co/3.htm"}));
        pages_->addPage(at("list_3.htm"), FakePageSource::hanging());
        window->btnCreateLst->click();
        // Five loads are the opening's about:blank, list.htm and list_1.htm to list_3.htm, so the
        // build now sits on the page that never answers.
        QTRY_COMPARE(pages_->loads().size(), 5);
        QCOMPARE(pages_->loads().last(), at("list_3.htm"));

        if (close) {
            // The window is a local object and survives its closing here, so its state can still
            // be checked below.
            window->close();
            QVERIFY(!window->isVisible());
        } else {
            window->btnCreateLst->click();
            QVERIFY(window->isVisible());
            QCOMPARE(window->btnCreateLst->text(), QStringLiteral("生成列表"));
            QVERIFY(window->btnSaveHtml->isEnabled());
            QCOMPARE(window->statusText(), QStringLiteral(" 就绪 "));
        }
        // Checked without any waiting: the step must have ended by the time click() or close()
        // returns.
        QVERIFY(!window->isBuildingList());
        QVERIFY(!pages_->isLoading());
        QCOMPARE(pages_->aborted(), QStringList{at("list_3.htm")});
        // The file and ResCurrent are in step: list pages 1 and 2 are in both, 3 in neither.
        const QStringList stopped = atEach({"co/1.htm", "co/2.htm", "co/3.htm"}) << linkSummary(3, 0);
        QCOMPARE(readTextLines(urlListFile(folder())), stopped);
        QCOMPARE(storedCounter("ResCurrent"), 2);
        QVERIFY(MessageBox::shown().isEmpty());
        if (close)
            return;
        QCOMPARE(itemsOf(window->ListBox1), stopped);

        // The next build goes on from list page 3 and adds to the list.
        pages_->addPage(at("list_3.htm"), atEach({"co/4.htm"}));
        pages_->addPage(at("list_4.htm"), atEach({"co/5.htm"}));
        window->btnCreateLst->click();
        QTRY_VERIFY(!window->isBuildingList());
        // The first five loads belong to the stopped build. The new one loads list.htm again and
        // then continues with the page after ResCurrent, 2 + 1 = 3.
        QCOMPARE(pages_->loads().mid(5), atEach({"list.htm", "list_3.htm", "list_4.htm"}));
        // The links of both builds are in the file. The one duplicate is co/1.htm, found a second
        // time because list.htm was loaded again.
        QCOMPARE(readTextLines(urlListFile(folder())),
                 atEach({"co/1.htm", "co/2.htm", "co/3.htm", "co/4.htm", "co/5.htm"})
                     << linkSummary(5, 1));
        // Both remaining pages, 3 and 4, are done, so the counter stands at ResEnd.
        QCOMPARE(storedCounter("ResCurrent"), 4);
    }

    void loginWindowFirst_data()
    {
        QTest::addColumn<QString>("loginAddr");
        QTest::addColumn<QStringList>("windows");
        QTest::newRow("a login address") << at("login.htm")
                                         << QStringList{"frmLogin", "frmProcess"};
        QTest::newRow("none") << QString() << QStringList{"frmProcess"};
        // An address made of blanks counts as none, so the login window must not open for it.
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringList{"frmProcess"};
    }

    void loginWindowFirst()
    {
        QFETCH(QString, loginAddr);
        QFETCH(QStringList, windows);
        QVariantMap values = listTask(0, 3);
        values.insert("LoginAddr", loginAddr);
        openTask(values);
        main_->show();
        installRunWindow(*main_, [] { return new FakePageSource; });
        QStringList shown;
        // A std::function instead of a plain lambda, because the callback has to name itself to be
        // set up again for the window that follows the login window.
        std::function<void(QWidget*)> next = [&](QWidget* modal) {
            // Closing the window at the end of the callback is what lets the main window carry on,
            // either to the run window or back to the test.
            const auto closing = qScopeGuard([modal] { modal->close(); });
            shown.append(modal->objectName());
            if (auto* login = qobject_cast<TfrmLogin*>(modal)) {
                QCOMPARE(login->windowTitle(),
                         QStringLiteral("如果网站需要登录才能浏览，请先在本窗口中登录后再抓取网页。"));
                QVERIFY(login->isMaximized());
                // One browser fills the window, sent to the login address.
                auto* pane = qobject_cast<LightBrowserPane*>(login->WebBrowser1);
                QVERIFY(pane);
                QCOMPARE(pane->geometry(), login->rect());
                // Exactly one entry: the browser went straight to the login address, with no empty
                // page before it.
                QCOMPARE(pane->history(), QList<QUrl>{QUrl(loginAddr)});
                // The run window follows once the login window is closed.
                whenModalShown(next);
            }
        };
        whenModalShown(next);
        main_->actStartProcess->trigger();
        // Compares names and order together, so a missing login window and one too many both fail
        // here.
        QCOMPARE(shown, windows);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void savesThePages()
    {
        openTask(listedTask(0));
        // Has to be in the folder before the window opens, together with the finished list
        // counters from listedTask().
        writeUrlList(folder(), detailList());
        auto window = runWindow();
        addDetailPages(*pages_);
        window->show();
        QSignalSpy statuses(window->StatusBar1, &QStatusBar::messageChanged);

        // The run is held at each page the checks look at.
        pages_->holdLoads();
        window->btnSaveHtml->click();
        QCOMPARE(window->btnSaveHtml->text(), QStringLiteral("停止"));
        // One step at a time: the other button is disabled while this one, now reading "停止", stays
        // usable so that the step can be ended.
        QVERIFY(!window->btnCreateLst->isEnabled());
        QVERIFY(window->btnSaveHtml->isEnabled());
        QVERIFY(window->isSavingPages());
        QCOMPARE(window->statusText(), openingText(at("co/1.htm")));
        // The gauge counts saved pages, so it is still 0 while the first page loads.
        QCOMPARE(window->gHint->value(), 0);
        // The first page is saved and counted before the second one loads.
        QVERIFY(pages_->releaseUntil(at("co/2.htm")));
        QCOMPARE(storedCounter("SaveCurrent"), 1);
        QCOMPARE(window->gHint->value(), 1);
        QVERIFY(QFileInfo(htmlPageFile(folder(), 1)).isFile());
        QCOMPARE(window->statusText(), openingText(at("co/2.htm")));
        QCOMPARE(window->btnSaveHtml->text(), QStringLiteral("停止"));
        pages_->releaseAll();
        QTRY_VERIFY(!window->isSavingPages());

        QCOMPARE(window->btnSaveHtml->text(), QStringLiteral("保存网页"));
        QVERIFY(window->btnCreateLst->isEnabled());
        QCOMPARE(window->btnCreateLst->text(), QStringLiteral("生成列表"));
        QCOMPARE(window->statusText(), QStringLiteral(" 就绪 "));
        QStringList shownStatuses;
        for (const QList<QVariant>& signal : statuses)
            shownStatuses.append(signal.at(0).toString());
        QVERIFY(shownStatuses.contains(QStringLiteral(" 正在保存网页到文件，请稍候... ")));
        QCOMPARE(window->gHint->maximum(), 3);
        QCOMPARE(window->gHint->value(), 3);
        QCOMPARE(storedCounter("SaveCurrent"), 3);
        QCOMPARE(main_->tasks().field("SaveCurrent").toInt(), 3);
        QCOMPARE(savedFiles(), (QList<int>{1, 2, 3}));
        // The number in the file name is the page's position in the list: 2.Htm must hold the text
        // of the second address.
        QVERIFY(readTextFile(htmlPageFile(folder(), 2)).contains(QStringLiteral("企业2")));
        // Skips the opening's about:blank. The summary line at the end of the list is not taken
        // for an address.
        QCOMPARE(pages_->loads().mid(1), atEach({"co/1.htm", "co/2.htm", "co/3.htm"}));
        QVERIFY(MessageBox::shown().isEmpty());

        // Everything is saved now.
        window->btnSaveHtml->click();
        QCOMPARE(lastMessage(), QStringLiteral("已经保存了所有网页。要重新处理，请修改任务参数。"));
        QVERIFY(!window->isSavingPages());
        // Still about:blank and the three pages: the second click ended with the message and
        // fetched nothing.
        QCOMPARE(pages_->loads().size(), 4);
    }

    void nothingToSave_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<int>("saveCurrent");
        QTest::addColumn<QString>("message");
        // SaveCurrent is 0, so pages are still due and the missing file is the only reason to
        // refuse.
        QTest::newRow("no list file") << false << 0
                                      << QStringLiteral("列表文件没有找到，请先生成列表。");
        // Three pages are listed and three are counted as saved, so the file is there but there is
        // nothing left to do.
        QTest::newRow("all saved") << true << 3
                                   << QStringLiteral("已经保存了所有网页。要重新处理，请修改任务参数。");
    }

    void nothingToSave()
    {
        QFETCH(bool, listed);
        QFETCH(int, saveCurrent);
        QFETCH(QString, message);
        openTask(listedTask(saveCurrent));
        if (listed)
            writeUrlList(folder(), detailList());
        auto window = runWindow();
        window->show();
        window->btnSaveHtml->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown& shown = MessageBox::shown().first();
        QCOMPARE(shown.text, message);
        QCOMPARE(shown.caption, QStringLiteral("提示信息"));
        QCOMPARE(shown.icon, MessageBox::Icon::Information);
        QVERIFY(!window->isSavingPages());
        QCOMPARE(window->btnSaveHtml->text(), QStringLiteral("保存网页"));
        QVERIFY(window->btnCreateLst->isEnabled());
        QCOMPARE(pages_->loads(), QStringList{"about:blank"});
        // A refused click must leave the resume point as it was.
        QCOMPARE(storedCounter("SaveCurrent"), saveCurrent);
    }

    void stopWhileSaving()
    {
        openTask(listedTask(0));
        writeUrlList(folder(), detailList());
        auto window = runWindow();
        addDetailPages(*pages_);
        // Takes the place of the page that addDetailPages() has just set for the same address, so
        // the order of these two calls matters.
        pages_->addPage(at("co/2.htm"), FakePageSource::hanging());
        window->show();
        window->btnSaveHtml->click();
        // about:blank, co/1.htm and the hanging co/2.htm. That co/2.htm was asked for means that
        // the first page is already saved and counted.
        QTRY_COMPARE(pages_->loads().size(), 3);
        QVERIFY(pages_->isLoading());

        window->btnSaveHtml->click();
        // No waiting in between: the second click ends the step before it returns.
        QVERIFY(!window->isSavingPages());
        QVERIFY(!pages_->isLoading());
        QCOMPARE(pages_->aborted(), QStringList{at("co/2.htm")});
        QCOMPARE(window->btnSaveHtml->text(), QStringLiteral("保存网页"));
        QVERIFY(window->btnCreateLst->isEnabled());
        QCOMPARE(window->statusText(), QStringLiteral(" 就绪 "));
        // The page in hand is neither saved nor counted.
        QCOMPARE(savedFiles(), QList<int>{1});
        QCOMPARE(storedCounter("SaveCurrent"), 1);
        QCOMPARE(window->gHint->value(), 1);
        QVERIFY(MessageBox::shown().isEmpty());

        // The next run starts at it.
        addDetailPages(*pages_);
        window->btnSaveHtml->click();
        QTRY_VERIFY(!window->isSavingPages());
        // The first three loads are from the stopped run. co/2.htm is fetched anew and co/1.htm is
        // not, because SaveCurrent was 1.
        QCOMPARE(pages_->loads().mid(3), atEach({"co/2.htm", "co/3.htm"}));
        QCOMPARE(savedFiles(), (QList<int>{1, 2, 3}));
        QCOMPARE(storedCounter("SaveCurrent"), 3);
    }

    // Closing the window while a page loads, in either step: the step ends where it is, and the
    // window and its browser are gone.
    void closingWhileAPageLoads_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::newRow("生成列表") << false;
        QTest::newRow("保存网页") << true;
    }

    void closingWhileAPageLoads()
    {
        QFETCH(bool, saving);
        // Saving needs a finished list with nothing saved, while listing needs a task with all its
        // pages ahead.
        openTask(saving ? listedTask(0) : listTask(0, 3));
        if (saving)
            writeUrlList(folder(), detailList());
        main_->show();
        QPointer<FakePageSource> made;
        // Both steps find their pages in the same browser: each has a first page that loads and a
        // second one that hangs, so either row is caught in its second page.
        installRunWindow(*main_, [&made] {
            made = new FakePageSource;
            made->addPage(at("list.htm"), atEach({"co/1.htm"}));
            made->addPage(at("list_1.htm"), FakePageSource::hanging());
            addDetailPages(*made);
            made->addPage(at("co/2.htm"), FakePageSource::hanging());
            return made.data();
        });
        // Turns null when the window is destroyed, which is how the test learns that closing also
        // deleted it.
        QPointer<TfrmProcess> opened;
        whenModalShown([&](QWidget* modal) {
            const auto closing = qScopeGuard([modal] { modal->close(); });
            opened = qobject_cast<TfrmProcess*>(modal);
            QVERIFY(opened);
            (saving ? opened->btnSaveHtml : opened->btnCreateLst)->click();
            // about:blank, the step's first page and its hanging second page. The callback ends
            // right after this, and its guard closes the window with that load still pending.
            QVERIFY(QTest::qWaitFor([&] { return made->loads().size() == 3; }));
            QVERIFY(made->isLoading());
        });
        main_->actStartProcess->trigger();
        QVERIFY(!opened);
        QVERIFY(!made);
        QVERIFY(!QApplication::activeModalWidget());
        // Nothing of the ended step may come afterwards. Only a moment to show a late message:
        // on a slow machine the check is weaker, never wrong.
        QTest::qWait(100);
        QVERIFY(MessageBox::shown().isEmpty());
        if (saving) {
            QCOMPARE(savedFiles(), QList<int>{1});
            QCOMPARE(storedCounter("SaveCurrent"), 1);
            QCOMPARE(main_->tasks().field("SaveCurrent").toInt(), 1);
        } else {
            // The first list page's link is in the file; ResCurrent has not moved.
            QCOMPARE(readTextLines(urlListFile(folder())),
                     atEach({"co/1.htm"}) << linkSummary(1, 0));
            // The counter follows the numbered pages only. list.htm is done but has no number, and
            // list_1.htm was cut short, so it stays 0.
            QCOMPARE(storedCounter("ResCurrent"), 0);
        }
    }

    void deadPageIsNamed()
    {
        openTask(listedTask(0));
        writeUrlList(folder(), detailList());
        auto window = runWindow();
        addDetailPages(*pages_);
        pages_->addPage(at("co/2.htm"), FakePageSource::hanging());
        // In milliseconds. Without a time-out the hanging page would hold the step for good.
        pages_->setTimeout(1000);
        window->show();
        QElapsedTimer clock;
        clock.start();
        window->btnSaveHtml->click();
        // The default limit of 5 seconds is raised to 30 to leave a slow machine enough room for
        // the page's own time-out.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isSavingPages(), 30000);
        // The dead page had its time-out, whose coarse timer may end up to 5% early.
        QVERIFY(clock.elapsed() >= 950);
        // The walk went on past the dead page, which is counted but not saved.
        QCOMPARE(savedFiles(), (QList<int>{1, 3}));
        // All three pages are counted, so another run would not go back to the dead one; the
        // message is how the user learns of it.
        QCOMPARE(storedCounter("SaveCurrent"), 3);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().caption, QStringLiteral("提示信息"));
        // The number before the address is the page's place in the list, the same one its file
        // would have had.
        QCOMPARE(lastMessage(), QStringLiteral("以下网页未能打开，没有保存：\n2  ") + at("co/2.htm"));
    }

    void pageThatCannotBeWritten()
    {
        openTask(listedTask(0));
        writeUrlList(folder(), detailList());
        // Makes a folder where 2.Htm should go, along with its parent folders, so that this one
        // file cannot be created while 1.Htm still can.
        QVERIFY(QDir().mkpath(htmlPageFile(folder(), 2)));
        auto window = runWindow();
        addDetailPages(*pages_);
        window->show();
        window->btnSaveHtml->click();
        QTRY_VERIFY(!window->isSavingPages());
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown& shown = MessageBox::shown().first();
        // The blanks at the end belong to the message and are compared as well.
        QCOMPARE(shown.text, QStringLiteral("保存 HTML 文件失败    "));
        QCOMPARE(shown.caption, QStringLiteral("错误信息"));
        // The step stopped at that page: not counted, nothing after it fetched.
        QCOMPARE(storedCounter("SaveCurrent"), 1);
        // The gauge agrees with the stored counter and does not show the page that failed. A dead
        // page is passed over, but a file that cannot be written ends the step, as the next pages
        // would probably fare no better.
        QCOMPARE(window->gHint->value(), 1);
        QCOMPARE(pages_->loads().mid(1), atEach({"co/1.htm", "co/2.htm"}));
        QCOMPARE(window->btnSaveHtml->text(), QStringLiteral("保存网页"));
        QVERIFY(window->btnCreateLst->isEnabled());
    }

    void minimisesWithTheMainWindow()
    {
        openTask(listedTask(0));
        writeUrlList(folder(), detailList());
        main_->show();
        auto window = runWindow();
        addDetailPages(*pages_);
        window->show();

        // Minimising the run window takes the main window along, so that no lone main window is
        // left on the screen.
        window->showMinimized();
        QVERIFY(main_->isMinimized());
        // The main window shown again brings the run window with it.
        main_->showNormal();
        QVERIFY(!window->isMinimized());

        // The end of a step shows both again; the step waits on its first page meanwhile.
        pages_->holdLoads();
        window->btnSaveHtml->click();
        window->showMinimized();
        QVERIFY(main_->isMinimized());
        QVERIFY(window->isSavingPages());
        // Lets the whole step run to its end while both windows are minimised.
        pages_->releaseAll();
        QTRY_VERIFY(!window->isSavingPages());
        // Nothing in the test restored the windows this time; the end of the step did it, so that
        // the user sees that the work is over.
        QVERIFY(!main_->isMinimized());
        QVERIFY(!window->isMinimized());
        QVERIFY(window->isVisible());
    }

    void folderThatCannotBeMade()
    {
        openTask({{"TaskName", "黄页"}, {"ResAddr", at("shop/*.html")}, {"ResStart", 1},
                  {"ResEnd", 2}});
        // The work root itself is in order. An ordinary file with the task's name then stands
        // where the task's folder should be made.
        QVERIFY(QDir().mkpath(env_->home() + QStringLiteral("/WorkDir")));
        QFile blocker(env_->home() + QStringLiteral("/WorkDir/黄页"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto window = runWindow();
        window->show();
        window->btnCreateLst->click();
        // Reported right at the click, before any waiting, and the window is back in its idle
        // state with the counter untouched.
        QCOMPARE(lastMessage(), QStringLiteral("工作路径访问失败！"));
        QVERIFY(!window->isBuildingList());
        QCOMPARE(window->btnCreateLst->text(), QStringLiteral("生成列表"));
        QVERIFY(window->btnSaveHtml->isEnabled());
        QCOMPARE(storedCounter("ResCurrent"), 0);
    }

    void replaceInTheList()
    {
        openTask(listTask(3, 3));
        // "Co" is spelt differently from the search text below, to show that upper and lower case
        // make no difference.
        const QStringList stored = atEach({"Co/1.htm", "co/2.htm"}) << linkSummary(2, 0);
        writeUrlList(folder(), stored);
        auto window = runWindow();
        window->show();
        window->Edit1->setText(QStringLiteral("  QY.EXAMPLE.cn/co "));
        window->Edit2->setText(QStringLiteral(" www.example.cn/shop  "));
        window->Button6->click();
        const QStringList replaced{"http://www.example.cn/shop/1.htm",
                                   "http://www.example.cn/shop/2.htm", linkSummary(2, 0)};
        QCOMPARE(itemsOf(window->ListBox1), replaced);
        QCOMPARE(readTextLines(urlListFile(folder())), replaced);

        // An empty search text changes nothing, and the file is written all the same.
        QVERIFY(QFile::remove(urlListFile(folder())));
        window->Edit1->clear();
        window->Button6->click();
        QCOMPARE(itemsOf(window->ListBox1), replaced);
        QCOMPARE(readTextLines(urlListFile(folder())), replaced);
    }

    void opensTheWorkFolder()
    {
        openTask(listTask(0, 3));
        auto window = runWindow();
        window->show();
        // Made by hand, because the button opens only a folder that exists, as the second half of
        // the test shows.
        ensureFolder(folder());
        window->Button1->click();
        // absolutePath() gives the path without the closing slash that folder() has, and that is
        // the form in which the folder is opened.
        QCOMPARE(Shell::opened(), QList<QUrl>{QUrl::fromLocalFile(QDir(folder()).absolutePath())});

        // No folder, nothing opened.
        Shell::clearRecorded();
        QVERIFY(QDir(folder()).removeRecursively());
        window->Button1->click();
        // The earlier record was cleared, so this can only speak of the second click, which must
        // not make the folder either.
        QVERIFY(Shell::opened().isEmpty());
    }
};

ORB_TEST(TestFrmProcess)
} // namespace tst_frmprocess
#include "tst_frmprocess.moc"
