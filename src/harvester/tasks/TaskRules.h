#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace orb {

class Database;
class Dataset;

// The values of a task that the task editor shows and checks.
struct TaskValues {
    QString TaskName;
    QString LoginAddr;
    QString TaskDesc;
    bool WebType = true; // true: numbered detail pages; false: list pages with links
    QString ResLstAddr;
    QString ResAddr;
    QString NextPageAddr;
    int ResStart = 0;
    int ResEnd = 0;
    int ResCurrent = 0;
    int SaveCurrent = 0;
};

// The values of the task list's current row.
TaskValues taskValuesOf(const Dataset& tasks);

// Why the editor refuses a task: the message, and the field the focus goes to.
struct TaskFieldRefusal {
    QString field;
    QString message;
};

// The task list's statement.
QString taskListSql();

// A creation time as `TaskDate` keeps and the list shows it: yyyy-MM-dd HH:mm:ss.
QString taskDateText(const QDateTime& moment);

// The values of a new task row: the next `TaskID`, "新建任务" + id, now, the numbered type,
// counters 0, every text empty.
QVariantMap newTaskValues(Database& db);

// The task editor's checks, in the order of the editor's fields: a name that is given, usable
// as a folder name and not another task's (`taskId`: the task itself, null for a new one), then
// the addresses of the chosen type. Nothing when the task may be saved.
std::optional<TaskFieldRefusal> checkTaskFields(Database& db, const TaskValues& task,
                                                const QVariant& taskId);

// Every column of a stored task; empty when it is gone.
QVariantMap readTask(Database& db, const QVariant& taskId);
// The columns a copy takes over: all but `TaskID` and `TaskName`.
QVariantMap copiedTaskColumns(const QVariantMap& task);

// Deletes a task and its extraction fields in one transaction: either both go or neither.
// The task's work folder stays on disk.
void deleteTask(Database& db, const QVariant& taskId);

} // namespace orb
