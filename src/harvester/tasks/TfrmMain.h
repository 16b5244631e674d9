#pragma once

#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace orb {

class Banner;
class DataGrid;
class Database;
class Dataset;
class HarvesterSettings;

enum class TaskEditorMode { New, Edit };

// Fernhook's main window: the task list with its commands. The task list stays open for the
// program's life; the editor, the settings dialog and the run window work on its current row.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    static QString gridSection(); // frmMain-DBGrid1

    // Opens the task list and applies the saved column widths; throws DbError.
    TfrmMain(Database& db, HarvesterSettings& settings, QWidget* parent = nullptr);
    ~TfrmMain() override;

    Database& database() const { return db_; }
    HarvesterSettings& settings() const { return settings_; }
    Dataset& tasks() const { return *tasks_; }

    // What "执行任务" opens for the current task; the run window installs it.
    using TaskRunner = std::function<void(TfrmMain& main)>;
    void setTaskRunner(TaskRunner runner) { runner_ = std::move(runner); }

    // --- Handlers ---
    void actNewTaskExecute();
    void actEditTaskExecute();
    void actCopyTaskExecute();
    void actDeleTaskExecute();
    void actSysConfigExecute();
    void actStartProcessExecute();
    void DBGrid1DblClick();
    // Shows the task editor modally on the current row (New: on a new row appended first).
    int OpenTaskEditor(TaskEditorMode mode);
    // Writes the task list's column widths.
    void FormClose();

    // --- Controls ---
    Banner* Image1 = nullptr;
    QLabel* Label1 = nullptr; // 搜索任务列表
    DataGrid* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* actNewTask = nullptr;
    QAction* actEditTask = nullptr;
    QAction* actCopyTask = nullptr;
    QAction* actDeleTask = nullptr;
    QAction* actSysConfig = nullptr;
    QAction* actStartProcess = nullptr;
    QToolButton* btnNewTask = nullptr;
    QToolButton* btnEditTask = nullptr;
    QToolButton* btnCopyTask = nullptr;
    QToolButton* btnDeleTask = nullptr;
    QToolButton* btnSysConfig = nullptr;
    QToolButton* btnStartProcess = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    // Appends a row with a new task's values and makes it current.
    void insertNewTask();

    Database& db_;
    HarvesterSettings& settings_;
    Dataset* tasks_ = nullptr;
    TaskRunner runner_;
};

} // namespace orb
