/*
 * Runs the task list and its commands against one shared dataset, whose current row is what each
 * task command acts on. New, edit and copy first bring that row into insert or edit state and then
 * hand it to the modal editor, which posts or cancels it. Deleting goes straight to the database
 * and reopens the list. Handlers catch exceptions themselves and report them, and those that may
 * have left a row pending cancel it first.
 */
#include "harvester/tasks/TfrmMain.h"

#include "harvester/tasks/GridLayout.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "harvester/tasks/TaskRules.h"
#include "harvester/tasks/TfrmEdtTask.h"
#include "harvester/tasks/TfrmSysConfig.h"
#include "platform/db/Dataset.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

namespace orb {

// Loading and saving both use this name, so the widths written at closing are found again at the
// next start.
QString TfrmMain::gridSection()
{
    return gridLayoutSection(QStringLiteral("frmMain"), QStringLiteral("DBGrid1"));
}

TfrmMain::TfrmMain(Database& db, HarvesterSettings& settings, QWidget* parent)
    : QWidget(parent)
    , db_(db)
    , settings_(settings)
    , tasks_(new Dataset(&db, QStringLiteral("tasks"), this))
{
    // Creates the actions and the grid with its columns, so it must precede both the connections
    // and loadGridLayout.
    buildLayout();
    tasks_->setTable(QStringLiteral("tasks"));
    tasks_->setKeyField(QStringLiteral("TaskID"));

    connect(actNewTask, &QAction::triggered, this, [this] { actNewTaskExecute(); });
    connect(actEditTask, &QAction::triggered, this, [this] { actEditTaskExecute(); });
    connect(actCopyTask, &QAction::triggered, this, [this] { actCopyTaskExecute(); });
    connect(actDeleTask, &QAction::triggered, this, [this] { actDeleTaskExecute(); });
    connect(actSysConfig, &QAction::triggered, this, [this] { actSysConfigExecute(); });
    connect(actStartProcess, &QAction::triggered, this, [this] { actStartProcessExecute(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The grid is a scroll area, and Qt reports the position relative to its viewport, so the
        // viewport does the mapping to screen coordinates.
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
    });

    loadGridLayout(settings_, gridSection(), *DBGrid1);
    tasks_->open(taskListSql());
    DBGrid1->setDataModel(tasks_);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::insertNewTask()
{
    // The values are read first, so a failing read leaves no row behind.
    const QVariantMap values = newTaskValues(db_);
    // When the insert is refused there is no new row, and setting fields would touch the wrong
    // one.
    if (!tasks_->insert())
        return;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        tasks_->setField(it.key(), it.value());
}

// Returns Accepted once the editor has posted the row, otherwise Rejected.
int TfrmMain::OpenTaskEditor(TaskEditorMode mode)
{
    TfrmEdtTask editor(db_, *tasks_, this);
    if (mode == TaskEditorMode::New) {
        editor.setWindowTitle(TfrmEdtTask::newCaption());
        insertNewTask();
    } else {
        editor.setWindowTitle(TfrmEdtTask::editCaption());
        tasks_->edit();
    }
    // Covers a refused insert as well as a refused edit: without a row in one of these states the
    // editor could not store anything, so it is not shown.
    if (tasks_->state() != Dataset::State::Edit && tasks_->state() != Dataset::State::Insert)
        return QDialog::Rejected;
    return editor.exec();
}

void TfrmMain::actNewTaskExecute()
{
    try {
        OpenTaskEditor(TaskEditorMode::New);
    } catch (const std::exception& e) {
        // Drops a new row that was inserted but not completely filled or posted.
        tasks_->cancel();
        reportError(this, e);
    }
}

void TfrmMain::actEditTaskExecute()
{
    if (tasks_->isEmpty())
        return;
    try {
        OpenTaskEditor(TaskEditorMode::Edit);
    } catch (const std::exception& e) {
        tasks_->cancel();
        reportError(this, e);
    }
}

void TfrmMain::actCopyTaskExecute()
{
    if (tasks_->isEmpty())
        return;
    try {
        // Read before insertNewTask, which makes the new row current; afterwards TaskID would no
        // longer be that of the source.
        const QVariantMap source = readTask(db_, tasks_->field(QStringLiteral("TaskID")));
        if (source.isEmpty())
            return;
        insertNewTask();
        // The copy keeps the source's creation time and progress counters; its fields are not
        // copied.
        const QVariantMap copied = copiedTaskColumns(source);
        // Runs after the new task's defaults are in place, so copied columns replace them. Columns
        // the list's dataset does not have are skipped.
        for (auto it = copied.cbegin(); it != copied.cend(); ++it) {
            if (tasks_->hasField(it.key()))
                tasks_->setField(it.key(), it.value());
        }
        // Edit mode, because the row has already been inserted; New would append a second one.
        OpenTaskEditor(TaskEditorMode::Edit);
    } catch (const std::exception& e) {
        tasks_->cancel();
        reportError(this, e);
    }
}

void TfrmMain::actDeleTaskExecute()
{
    if (tasks_->isEmpty())
        return;
    const QString name = tasks_->field(QStringLiteral("TaskName")).toString();
    if (!MessageBox::askYesNo(this, QStringLiteral("确定删除【") + name
                                        + QStringLiteral("】吗？        "),
                              QStringLiteral("提示")))
        return;
    try {
        const int row = tasks_->currentRow();
        deleteTask(db_, tasks_->field(QStringLiteral("TaskID")));
        tasks_->open();
        // Keeps the selection near the deleted row. With five rows, deleting row 1 selects the one
        // that moved up into 1, while deleting row 4 gives min(4, 3) = 3, the new last row. After
        // the only row is deleted, the result is -1.
        tasks_->setCurrentRow(std::min(row, tasks_->count() - 1));
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmMain::actSysConfigExecute()
{
    try {
        TfrmSysConfig dialog(settings_, this);
        dialog.exec();
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmMain::actStartProcessExecute()
{
    // Calling an empty std::function would throw, so nothing happens until a runner is installed.
    if (tasks_->isEmpty() || !runner_)
        return;
    try {
        runner_(*this);
    } catch (const std::exception& e) {
        reportError(this, e);
    }
}

void TfrmMain::DBGrid1DblClick()
{
    actStartProcessExecute();
}

void TfrmMain::FormClose()
{
    saveGridLayout(settings_, gridSection(), *DBGrid1);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // Saves the widths while the grid still exists, before the base class handles the event.
    FormClose();
    QWidget::closeEvent(event);
}

} // namespace orb
