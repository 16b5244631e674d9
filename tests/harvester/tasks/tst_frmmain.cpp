// Fernhook's main window offscreen: the task list and its commands, the task editor in both task
// types with its checks, copying and deleting, a refused post, and the grid's column widths.

#include "harvester/support/HarvesterTestEnvironment.h"
#include "harvester/tasks/Banner.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "harvester/tasks/TfrmEdtTask.h"
#include "harvester/tasks/TfrmMain.h"
#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/MessageBox.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestRunner.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tst_frmmain {

using namespace orb;
using namespace orb::test;

namespace {

// The clock stands at this moment during each test, so newTask() can compare the stored TaskDate
// with "2024-05-06 09:30:15" exactly instead of allowing for elapsed time.
const QDateTime moment(QDate(2024, 5, 6), QTime(9, 30, 15));

// Three tasks as a user keeps them.
void addThreeTasks(Database& db)
{
    // The order of the three matters: taskList() checks cells by row number, and bothTaskTypes()
    // edits row 0 as the list-type task and row 1 as the numbered one. WebType 0 marks the list
    // type.
    addTask(db, {{"TaskName", "成都软件企业名录"}, {"TaskDesc", "按行业列表翻页"},
                 {"WebType", 0}, {"ResLstAddr", "http://qy.example.cn/list_1.htm"},
                 {"ResAddr", "*qy.example.cn/co/*"}, {"NextPageAddr", "http://qy.example.cn/list_*.htm"},
                 {"ResStart", 2}, {"ResEnd", 30}, {"TaskDate", "2024-03-01 08:15:00"}});
    // WebType is left to the new-task values, which make this a numbered task. ResCurrent 500 and
    // SaveCurrent 123 differ, so an editor that mixed up the two counters would be noticed in
    // bothTaskTypes().
    addTask(db, {{"TaskName", "黄页商家详情"}, {"TaskDesc", "序号页 1 至 500"},
                 {"ResAddr", "http://hy.example.cn/shop/*.html"}, {"ResStart", 1},
                 {"ResEnd", 500}, {"ResCurrent", 500}, {"SaveCurrent", 123},
                 {"TaskDate", "2024-04-12 14:02:33"}});
    addTask(db, {{"TaskName", "展会参展商"}, {"TaskDesc", "需要先登录"},
                 {"LoginAddr", "https://expo.example.cn/login"}, {"ResAddr", "https://expo.example.cn/ex/*"},
                 {"TaskDate", "2024-05-06 09:00:00"}});
}

// Reads through the grid's model, not the database, so a comparison covers the text the user sees,
// such as the row number in column 0.
QString cell(const DataGrid* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// Casts the modal window for the callbacks given to whenModalShown(). It calls qFail directly
// because the QFAIL macro ends in a plain return, which does not compile in a function that
// returns a pointer.
TfrmEdtTask* editorOf(QWidget* window)
{
    auto* editor = qobject_cast<TfrmEdtTask*>(window);
    if (!editor)
        QTest::qFail("the modal window is not the task editor", __FILE__, __LINE__);
    return editor;
}

} // namespace

// Each test gets its own environment and database, so row counts and task ids start afresh. A test
// that triggers a modal editor arms whenModalShown() beforehand, because the callback has to work
// the editor and close it before trigger() comes back to the test.
class TestFrmMain : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() can build a new environment for each test. The windows take
    // its database and settings by reference, so they have to be gone before it is; as locals of
    // the test functions they end before cleanup() runs.
    std::unique_ptr<HarvesterTestEnvironment> env_;
    Database& db() { return env_->db(); }
    // Made on request rather than in init(), so that a test can store its tasks first and find
    // them in the list at once. Tasks stored after this call need tasks().open() to be seen, as in
    // emptyListDoesNothing().
    std::unique_ptr<TfrmMain> mainWindow()
    {
        return std::make_unique<TfrmMain>(db(), env_->settings());
    }

private Q_SLOTS:
    void init()
    {
        env_ = std::make_unique<HarvesterTestEnvironment>();
        Clock::setFixed(moment);
    }
    // Qt Test calls this after each test function and data row, also after a failed one, so the
    // temp home and the platform modes do not leak into the next test.
    void cleanup() { env_.reset(); }

    void taskList()
    {
        addThreeTasks(db());
        auto main = mainWindow();
        QCOMPARE(main->objectName(), QStringLiteral("frmMain"));
        QCOMPARE(main->windowTitle(), QStringLiteral("Tessaly客户搜索器"));
        // The expected size goes through the same scaling as the window, so the check does not
        // depend on the font size of the machine. The column widths below are compared through
        // shownWidth() for the same reason.
        QCOMPARE(main->size(), scaledWindowSize({786, 531}, main.get()));
        QCOMPARE(main->Label1->text(), QStringLiteral("搜索任务列表"));

        const DataGrid* grid = main->DBGrid1;
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        const QList<GridColumn>& columns = grid->columns();
        QCOMPARE(columns.size(), 4);
        const QStringList titles{"序号", "任务名称", "任务描述", "建立时间"};
        const QStringList fields{"OrdNO", "TaskName", "TaskDesc", "TaskDate"};
        const QList<int> widths{40, 280, 200, 150};
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(columns.at(c).title, titles.at(c));
            QCOMPARE(columns.at(c).field, fields.at(c));
            QCOMPARE(grid->columnWidth(c), grid->shownWidth(widths.at(c)));
        }
        QCOMPARE(grid->model()->rowCount(), 3);
        // OrdNO counts rows from 1 while the model counts from 0, so row 0 has to show "1" and row
        // 2 "3".
        for (int r = 0; r < 3; ++r)
            QCOMPARE(cell(grid, r, 0), QString::number(r + 1));
        QCOMPARE(cell(grid, 0, 1), QStringLiteral("成都软件企业名录"));
        QCOMPARE(cell(grid, 1, 2), QStringLiteral("序号页 1 至 500"));
        QCOMPARE(cell(grid, 2, 3), QStringLiteral("2024-05-06 09:00:00"));
        // One check covers two failures: a shot that was not saved gives an empty path, whose size
        // is 0, and a nearly blank window compresses to a small PNG.
        QVERIFY(QFileInfo(saveShot(main.get(), "frmmain.png")).size() > 5000);
        // Checked after saveShot(), which shows the window, so that the size of Image1 is the one
        // it has on screen.
        QCOMPARE(main->Image1->pixmap().size(), main->Image1->size());
    }

    void commands()
    {
        auto main = mainWindow();
        // The three lists run in parallel: entry i of the actions is checked against text i and
        // button i, so a new command has to be put at the same place in each.
        const QList<QAction*> actions{main->actNewTask, main->actEditTask, main->actCopyTask,
                                      main->actDeleTask, main->actSysConfig,
                                      main->actStartProcess};
        const QStringList texts{"新建任务", "修改任务", "复制任务", "删除任务", "系统选项", "执行任务"};
        const QList<QToolButton*> buttons{main->btnNewTask, main->btnEditTask, main->btnCopyTask,
                                          main->btnDeleTask, main->btnSysConfig,
                                          main->btnStartProcess};
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions.at(i)->text(), texts.at(i));
            QCOMPARE(actions.at(i)->property("category").toString(), QStringLiteral("系统功能"));
            // A tool button takes its text, icon and enabled state from its default action, so
            // checking the link is enough to know that button and command agree.
            QCOMPARE(buttons.at(i)->defaultAction(), actions.at(i));
        }
        // The list's menu: 修改任务 first and in bold, 系统选项 not in it.
        QStringList menu;
        // Separators become "-", which lets a single comparison cover the entries, their order and
        // their grouping.
        for (QAction* a : main->PopupMenu1->actions())
            menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu, QStringList({"修改任务", "新建任务", "删除任务", "-", "复制任务", "-",
                                    "执行任务"}));
        QCOMPARE(main->PopupMenu1->defaultAction(), main->actEditTask);
        // With this policy Qt does not open a menu by itself but emits customContextMenuRequested,
        // and showing PopupMenu1 is left to whoever handles that signal.
        QCOMPARE(main->DBGrid1->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    void newTask()
    {
        auto main = mainWindow();
        // Set as the last step of the callback. A failed QCOMPARE in there returns from the lambda
        // and not from the test, so the check after the trigger catches both an editor that never
        // appeared and a callback that stopped halfway.
        bool checked = false;
        whenModalShown([&checked](QWidget* window) {
            TfrmEdtTask* editor = editorOf(window);
            QCOMPARE(editor->windowTitle(), QStringLiteral("详细信息 - 新建任务"));
            QCOMPARE(editor->PageControl1->tabText(0), QStringLiteral(" 常规信息 "));
            // The suggested name carries a number: 1 with no task stored, while copyTask() sees 2
            // with one task stored.
            QCOMPARE(editor->edtTaskName->text(), QStringLiteral("新建任务1"));
            QVERIFY(editor->rbOrdLst->isChecked());
            QVERIFY(editor->pnlOrdLst->isVisible());
            QVERIFY(!editor->pnlNotOrdLst->isVisible());
            QCOMPARE(editor->edtOrdSaveCurrent->value(), 0);
            QVERIFY(editor->btnOK->isDefault());
            // The title bar has no close button, so the tests leave the editor by btnOK, btnCancel
            // or Escape.
            QVERIFY(!(editor->windowFlags() & Qt::WindowCloseButtonHint));
            editor->edtOrdResAddr->setText("http://hy.example.cn/shop/*.html");
            editor->edtOrdResEnd->setValue(20);
            editor->btnOK->click();
            QVERIFY(!editor->isVisible());
            checked = true;
        });
        main->actNewTask->trigger();
        QVERIFY(checked);
        // Back in Browse means the insert was posted and is not left pending; the query below then
        // proves that the row reached the database as well.
        QCOMPARE(main->tasks().state(), Dataset::State::Browse);
        QVERIFY(MessageBox::shown().isEmpty());

        orb::QueryRows q = db().query("SELECT TaskID, TaskName, WebType, ResAddr, ResEnd, TaskDate,"
                                 " SaveCurrent FROM tasks");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("新建任务1"));
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toString(), QStringLiteral("http://hy.example.cn/shop/*.html"));
        QCOMPARE(q.value(4).toInt(), 20);
        QCOMPARE(q.value(5).toString(), QStringLiteral("2024-05-06 09:30:15"));
        QCOMPARE(q.value(6).toInt(), 0);
        // A second row would mean that the task had been stored twice, once by the insert and once
        // by the post.
        QVERIFY(!q.next());
        // The grid shows the new row without the list being opened again, so posting has to update
        // the model too.
        QCOMPARE(cell(main->DBGrid1, 0, 3), QStringLiteral("2024-05-06 09:30:15"));
    }

    void emptyListDoesNothing()
    {
        auto main = mainWindow();
        int runs = 0;
        main->setTaskRunner([&runs](TfrmMain&) { ++runs; });
        for (QAction* a : {main->actEditTask, main->actCopyTask, main->actDeleTask,
                           main->actStartProcess})
            a->trigger();
        // Called directly in place of a simulated mouse event, since an empty grid has no row to
        // double-click.
        main->DBGrid1DblClick();
        QCOMPARE(runs, 0);
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(countRows(db(), "tasks"), 0);
        QCOMPARE(main->tasks().state(), Dataset::State::Browse);

        addTask(db(), {{"TaskName", "甲"}});
        // The task was stored behind the dataset's back, so the list has to be read again before
        // it has a current row.
        main->tasks().open();
        main->DBGrid1DblClick();
        main->actStartProcess->trigger();
        // The count of 2 is one run from the double-click and one from the action. If the
        // double-click opened the editor instead, the count would stop at 1.
        QCOMPARE(runs, 2);
    }

    void editorChecksKeepItOpen()
    {
        // A list-type task without any address, so the checks refuse it one after another. The
        // test mends one field at a time and expects the next complaint: list address, extraction
        // address, duplicate name, then the form of the next-page address.
        const qint64 id = addTask(db(), {{"TaskName", "列表任务"}, {"WebType", 0}});
        addTask(db(), {{"TaskName", "另一个"}});
        auto main = mainWindow();
        // The editor works on the dataset's current row, so the row is put into edit state before
        // the editor is built.
        QVERIFY(main->tasks().edit());
        TfrmEdtTask editor(db(), main->tasks(), main.get());
        // Shown without exec(), so the clicks on btnOK come back here and the test can look at the
        // editor between two refusals.
        editor.show();
        QVERIFY(editor.rbNotOrdLst->isChecked());

        editor.btnOK->click();
        QVERIFY(editor.isVisible());
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown shown = MessageBox::shown().constLast();
        QCOMPARE(shown.text, QStringLiteral("请输入列表地址。    "));
        QCOMPARE(shown.caption, QStringLiteral("提示信息"));
        QCOMPARE(int(shown.icon), int(MessageBox::Icon::Information));
        // A refusal also moves the focus to the field at fault, so the user can type the missing
        // value straight away.
        QCOMPARE(editor.focusWidget(), editor.edtResLstAddr);

        editor.edtResLstAddr->setText("http://qy.example.cn/list_1.htm");
        editor.btnOK->click();
        QCOMPARE(lastMessage(), QStringLiteral("请输入提取地址。    "));
        QCOMPARE(editor.focusWidget(), editor.edtLstResAddr);

        editor.edtLstResAddr->setText("*co/*");
        editor.edtTaskName->setText("另一个");
        editor.btnOK->click();
        QCOMPARE(lastMessage(), QStringLiteral("已有同名的任务，请换一个任务名称。    "));
        QCOMPARE(editor.focusWidget(), editor.edtTaskName);

        // The task's own stored name has to pass: a duplicate check that counted the edited row
        // itself would refuse to save any task whose name was left alone.
        editor.edtTaskName->setText("列表任务");
        editor.edtNextPageAddr->setText("qy.example.cn/list_*.htm");
        editor.btnOK->click();
        QCOMPARE(lastMessage(), QStringLiteral("网址必须以 http:// 或 https:// 开头。    "));
        QCOMPARE(editor.focusWidget(), editor.edtNextPageAddr);
        QVERIFY(editor.isVisible());
        // Four clicks were refused with one message each, so no check reports twice and no two
        // complaints come from the same click.
        QCOMPARE(MessageBox::shown().size(), 4);
        // Nothing reached the database while the editor refused.
        QCOMPARE(db().scalar("SELECT ResLstAddr FROM tasks WHERE TaskID = ?", {id}).toString(),
                 QString());

        editor.edtNextPageAddr->setText("http://qy.example.cn/list_*.htm");
        editor.btnOK->click();
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(db().scalar("SELECT ResLstAddr FROM tasks WHERE TaskID = ?", {id}).toString(),
                 QStringLiteral("http://qy.example.cn/list_1.htm"));
    }

    void bothTaskTypes()
    {
        addThreeTasks(db());
        auto main = mainWindow();
        main->show();

        // A list-type task.
        QVERIFY(main->tasks().edit());
        {
            // The inner scope destroys this editor before the second one is built on the same
            // dataset.
            TfrmEdtTask editor(db(), main->tasks(), main.get());
            editor.setWindowTitle(TfrmEdtTask::editCaption());
            editor.show();
            QVERIFY(editor.rbNotOrdLst->isChecked());
            QVERIFY(editor.pnlNotOrdLst->isVisible());
            QCOMPARE(editor.edtResLstAddr->text(), QStringLiteral("http://qy.example.cn/list_1.htm"));
            QCOMPARE(editor.edtLstResAddr->text(), QStringLiteral("*qy.example.cn/co/*"));
            QCOMPARE(editor.edtLstResStart->value(), 2);
            QCOMPARE(editor.edtLstResEnd->value(), 30);
            QCOMPARE(editor.lblLstSaveCurrent->text(), QStringLiteral("已保存网页数："));
            QCOMPARE(editor.lblLstSaveCurrent->palette().color(QPalette::WindowText),
                     QColor(Qt::red));
            QVERIFY(QFileInfo(saveShot(&editor, "frmedttask_list.png")).size() > 5000);

            // The page numbers typed on one panel move with the type.
            editor.edtLstResEnd->setValue(31);
            // Switching the type carries the values over: the 31 typed as the list panel's end
            // page has to turn up in edtOrdResEnd, although the stored value is still 30.
            editor.rbOrdLst->setChecked(true);
            QVERIFY(editor.pnlOrdLst->isVisible());
            QVERIFY(!editor.pnlNotOrdLst->isVisible());
            QCOMPARE(editor.edtOrdResEnd->value(), 31);
            QCOMPARE(editor.edtOrdResAddr->text(), QStringLiteral("*qy.example.cn/co/*"));
            // values() follows the chosen type, so after the switch it reports WebType as true and
            // the end page from the numbered panel.
            const TaskValues numbered = editor.values();
            QVERIFY(numbered.WebType);
            QCOMPARE(numbered.ResEnd, 31);
            editor.btnCancel->click();
        }
        // Closing with btnCancel has to end the edit as well; otherwise the next edit() would
        // start on a dataset that still has a change pending.
        QCOMPARE(main->tasks().state(), Dataset::State::Browse);

        // A numbered task.
        main->tasks().setCurrentRow(1);
        QVERIFY(main->tasks().edit());
        TfrmEdtTask editor(db(), main->tasks(), main.get());
        editor.setWindowTitle(TfrmEdtTask::editCaption());
        editor.show();
        QVERIFY(editor.rbOrdLst->isChecked());
        QCOMPARE(editor.edtOrdResAddr->text(), QStringLiteral("http://hy.example.cn/shop/*.html"));
        QCOMPARE(editor.edtOrdResCurrent->value(), 500);
        QCOMPARE(editor.edtOrdSaveCurrent->value(), 123);
        // A spin box raises smaller values to its minimum. With a minimum of 1, a task that has
        // saved no pages would show 1, and that 1 could be stored on OK.
        QCOMPARE(editor.edtOrdSaveCurrent->minimum(), 0);
        QVERIFY(QFileInfo(saveShot(&editor, "frmedttask_numbered.png")).size() > 5000);
        editor.btnCancel->click();
    }

    void editSavesAndCancelRestores()
    {
        const qint64 id = addTask(db(), {{"TaskName", "旧名称"},
                                         {"ResAddr", "http://a.example.cn/*.htm"}});
        auto main = mainWindow();

        whenModalShown([](QWidget* window) {
            TfrmEdtTask* editor = editorOf(window);
            QCOMPARE(editor->windowTitle(), QStringLiteral("详细信息 - 修改任务"));
            editor->edtTaskName->setText("新名称");
            editor->edtOrdSaveCurrent->setValue(7);
            editor->btnOK->click();
        });
        main->actEditTask->trigger();
        QCOMPARE(db().scalar("SELECT TaskName FROM tasks WHERE TaskID = ?", {id}).toString(),
                 QStringLiteral("新名称"));
        QCOMPARE(db().scalar("SELECT SaveCurrent FROM tasks WHERE TaskID = ?", {id}).toInt(), 7);

        // 取消 and Escape both drop the edit.
        for (const bool escape : {false, true}) {
            // Armed anew in each round, before the trigger that opens the editor, because each
            // round needs its own way of closing it.
            whenModalShown([escape](QWidget* window) {
                TfrmEdtTask* editor = editorOf(window);
                editor->edtTaskName->setText("不要");
                if (escape)
                    QTest::keyClick(editor, Qt::Key_Escape);
                else
                    editor->btnCancel->click();
            });
            main->actEditTask->trigger();
            QCOMPARE(main->tasks().state(), Dataset::State::Browse);
            // Both copies of the name are checked. A cancel that merely skipped the write would
            // leave the database right but "不要" in the dataset, where the grid would go on showing
            // it.
            QCOMPARE(main->tasks().field("TaskName").toString(), QStringLiteral("新名称"));
            QCOMPARE(db().scalar("SELECT TaskName FROM tasks").toString(),
                     QStringLiteral("新名称"));
        }
    }

    void copyTask()
    {
        // The values differ from what a new task would get, so a column that was not copied is
        // noticed. The 2023 date, for example, cannot be confused with the fixed clock's
        // 2024-05-06.
        const qint64 source = addTask(db(), {{"TaskName", "源任务"},
                                             {"TaskDesc", "原描述"},
                                             {"WebName", "站点"},
                                             {"WebType", 0},
                                             {"ResLstAddr", "http://qy.example.cn/list_1.htm"},
                                             {"ResAddr", "*co/*"},
                                             {"NextPageAddr", "http://qy.example.cn/list_*.htm"},
                                             {"ResStart", 3},
                                             {"ResEnd", 9},
                                             {"ResCurrent", 6},
                                             {"SaveCurrent", 88},
                                             {"TaskDate", "2023-12-31 23:59:59"}});
        addDesc(db(), source, "客户全称");
        auto main = mainWindow();

        // 取消 leaves no row.
        whenModalShown([](QWidget* window) {
            TfrmEdtTask* editor = editorOf(window);
            QCOMPARE(editor->windowTitle(), QStringLiteral("详细信息 - 修改任务"));
            QCOMPARE(editor->edtTaskName->text(), QStringLiteral("新建任务2"));
            editor->btnCancel->click();
        });
        main->actCopyTask->trigger();
        // The dataset and the table are counted separately, and the current row has to be the
        // source again, so that a further copy takes the same task.
        QCOMPARE(countRows(db(), "tasks"), 1);
        QCOMPARE(main->tasks().count(), 1);
        QCOMPARE(main->tasks().field("TaskName").toString(), QStringLiteral("源任务"));

        whenModalShown([](QWidget* window) {
            TfrmEdtTask* editor = editorOf(window);
            QVERIFY(editor->rbNotOrdLst->isChecked());
            QCOMPARE(editor->edtLstSaveCurrent->value(), 88);
            editor->btnOK->click();
        });
        main->actCopyTask->trigger();
        // Reads the stored copy by column name into a map. Without such a row the map stays empty
        // and the first comparison fails. TaskID 2 also implies that the cancelled copy above used
        // up no id.
        const QVariantMap copy = [this] {
            orb::QueryRows q = db().query("SELECT * FROM tasks WHERE TaskID = 2");
            QVariantMap row;
            if (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    row.insert(q.record().fieldName(i), q.value(i));
            return row;
        }();
        QCOMPARE(copy.value("TaskName").toString(), QStringLiteral("新建任务2"));
        QCOMPARE(copy.value("TaskDesc").toString(), QStringLiteral("原描述"));
        QCOMPARE(copy.value("WebName").toString(), QStringLiteral("站点"));
        QCOMPARE(copy.value("WebType").toInt(), 0);
        QCOMPARE(copy.value("NextPageAddr").toString(), QStringLiteral("http://qy.example.cn/list_*.htm"));
        QCOMPARE(copy.value("ResStart").toInt(), 3);
        QCOMPARE(copy.value("ResCurrent").toInt(), 6);
        QCOMPARE(copy.value("SaveCurrent").toInt(), 88);
        QCOMPARE(copy.value("TaskDate").toString(), QStringLiteral("2023-12-31 23:59:59"));
        // The fields stay with their task.
        QCOMPARE(db().scalar("SELECT count(*) FROM descs WHERE TaskID = 2").toInt(), 0);
        QCOMPARE(main->tasks().count(), 2);
        // The copy becomes the current row: index 1 of the two rows, counted from 0.
        QCOMPARE(main->tasks().currentRow(), 1);
    }

    void deleteTask()
    {
        addTask(db(), {{"TaskName", "保留"}});
        const qint64 gone = addTask(db(), {{"TaskName", "过期任务"}});
        addDesc(db(), gone, "电话");
        auto main = mainWindow();
        // The task to delete is the last row, so that after the delete the current row has to move
        // from 1 to 0 instead of pointing past the end.
        main->tasks().setCurrentRow(1);

        // No keeps everything.
        MessageBox::queueAnswer(MessageBox::Answer::No);
        main->actDeleTask->trigger();
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown asked = MessageBox::shown().constFirst();
        QCOMPARE(asked.text, QStringLiteral("确定删除【过期任务】吗？        "));
        QCOMPARE(asked.caption, QStringLiteral("提示"));
        QCOMPARE(int(asked.icon), int(MessageBox::Icon::Question));
        QCOMPARE(countRows(db(), "tasks"), 2);
        QCOMPARE(main->tasks().count(), 2);

        // A failing delete of the fields leaves both, and says why.
        db().exec("CREATE TRIGGER no_desc_delete BEFORE DELETE ON descs "
                  "BEGIN SELECT RAISE(ABORT, '字段表已锁定'); END");
        // Forgets the question from the first attempt, so the messages recorded from here on
        // belong to the failing delete.
        MessageBox::clearShown();
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        main->actDeleTask->trigger();
        QCOMPARE(lastMessage(), QStringLiteral("数据库没有完成这次操作。\n字段表已锁定"));
        // Both tables are counted because a task spans two of them: a delete that stopped between
        // the two would leave a task without its fields, or fields without a task.
        QCOMPARE(countRows(db(), "tasks"), 2);
        QCOMPARE(countRows(db(), "descs"), 1);
        QCOMPARE(main->tasks().count(), 2);

        db().exec("DROP TRIGGER no_desc_delete");
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        main->actDeleTask->trigger();
        QCOMPARE(countRows(db(), "tasks"), 1);
        QCOMPARE(countRows(db(), "descs"), 0);
        QCOMPARE(main->tasks().count(), 1);
        QCOMPARE(main->tasks().currentRow(), 0);
        QCOMPARE(main->tasks().field("TaskName").toString(), QStringLiteral("保留"));
    }

    void refusedPostKeepsTheEditor_data()
    {
        QTest::addColumn<bool>("newTask");
        // The two rows take different paths through post(): the first ends in an INSERT and the
        // second in an UPDATE, and the trigger below refuses just that statement.
        QTest::newRow("new task") << true;
        QTest::newRow("edited task") << false;
    }

    void refusedPostKeepsTheEditor()
    {
        QFETCH(bool, newTask);
        if (!newTask)
            addTask(db(), {{"TaskName", "已有"}, {"ResAddr", "http://a.example.cn/*"}});
        // RAISE(ABORT) makes SQLite fail the statement with the given text, so the refusal comes
        // from the database itself and "磁盘已满" has to come through to the message box.
        db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON tasks "
                                 "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END")
                      .arg(newTask ? "INSERT" : "UPDATE"));
        auto main = mainWindow();
        bool checked = false;
        whenModalShown([&](QWidget* window) {
            TfrmEdtTask* editor = editorOf(window);
            editor->edtTaskName->setText("展会名录");
            editor->edtOrdResAddr->setText("http://expo.example.cn/ex/*");
            editor->edtOrdResEnd->setValue(12);
            editor->btnOK->click();

            QVERIFY(editor->isVisible());
            QCOMPARE(MessageBox::shown().size(), 1);
            const MessageBox::Shown shown = MessageBox::shown().constFirst();
            QCOMPARE(shown.text, QStringLiteral("保存数据出错，错误信息如下：\n\n磁盘已满"));
            QCOMPARE(shown.caption, QStringLiteral("错误信息"));
            QCOMPARE(int(shown.icon), int(MessageBox::Icon::Critical));
            QCOMPARE(editor->edtTaskName->text(), QStringLiteral("展会名录"));
            QCOMPARE(editor->edtOrdResEnd->value(), 12);
            // The dataset stays in the state it had before the refused post, Insert or Edit, and
            // keeps the typed values, so the user can press OK again without retyping.
            QCOMPARE(main->tasks().state(),
                     newTask ? Dataset::State::Insert : Dataset::State::Edit);
            QCOMPARE(main->tasks().field("TaskName").toString(), QStringLiteral("展会名录"));
            // The editor is still open after the refusal, so it has to be closed here for
            // trigger() to come back to the test.
            editor->btnCancel->click();
            checked = true;
        });
        (newTask ? main->actNewTask : main->actEditTask)->trigger();
        QVERIFY(checked);
        QCOMPARE(main->tasks().state(), Dataset::State::Browse);
        // Cancel treats the two cases differently: a new task vanishes, leaving 0 rows, while an
        // edited one stays as 1 row with its old name.
        QCOMPARE(main->tasks().count(), newTask ? 0 : 1);
        QCOMPARE(countRows(db(), "tasks"), newTask ? 0 : 1);
        if (!newTask)
            QCOMPARE(main->tasks().field("TaskName").toString(), QStringLiteral("已有"));
    }

    // Fernhook's own database file moved away while it runs: a post is refused in words the
    // user reads, and no new file appears in its place.
    void aPostToADatabaseFileThatWentAwayIsRefused()
    {
        auto main = mainWindow();
        const QString file = db().settings().file;
        // On POSIX systems an open file follows a rename, so a write through the open connection
        // could succeed and land in the ".moved" file unnoticed. That is why the post has to be
        // refused explicitly.
        QVERIFY(QFile::rename(file, file + QStringLiteral(".moved")));
        Dataset& tasks = main->tasks();
        QVERIFY(tasks.insert());
        tasks.setField(QStringLiteral("TaskName"), QStringLiteral("展会名录"));
        QVERIFY(!tasks.post());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("保存数据出错，错误信息如下：\n\n"
                                "数据库文件已被移走或删除，资料没有保存。"));
        // SQLite by default creates a missing file when it opens one, so a careless reconnect
        // would leave an empty database here.
        QVERIFY(!QFileInfo::exists(file));
    }

    void columnWidthsSavedAndApplied()
    {
        {
            // The inner scope closes and destroys the first window, so the second can get the
            // widths from the settings alone.
            auto main = mainWindow();
            main->show();
            main->DBGrid1->setColumnWidth(1, 333);
            main->DBGrid1->setColumnWidth(3, 120);
            main->close();
        }
        QCOMPARE(env_->settings().columnWidth("frmMain-DBGrid1", "TaskName"), 333);
        addTask(db());
        auto again = mainWindow();
        // OrdNO was never resized, yet its width is stored too: closing writes the shown widths,
        // not just the changed ones.
        QCOMPARE(env_->settings().columnWidth("frmMain-DBGrid1", "OrdNO"), again->DBGrid1->shownWidth(40));
        QCOMPARE(again->DBGrid1->columnWidth(1), 333);
        QCOMPARE(again->DBGrid1->columnWidth(2), again->DBGrid1->shownWidth(200));
        QCOMPARE(again->DBGrid1->columnWidth(3), 120);
        // A list read again keeps them.
        again->tasks().open();
        QCOMPARE(again->DBGrid1->columnWidth(1), 333);
    }
};

ORB_TEST(TestFrmMain)
} // namespace tst_frmmain
#include "tst_frmmain.moc"
