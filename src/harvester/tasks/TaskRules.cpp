/*
 * Holds the rules for task rows: the values a new one starts with, what must be filled in before
 * saving, what a copy takes over and what a deletion removes. The editor's path runs from a row,
 * through taskValuesOf(), into checkTaskFields(), which returns the first refusal with the field
 * to focus. These functions keep no state of their own; whatever needs stored rows gets the
 * database or dataset passed in. Only deleteTask() changes stored rows here: newTaskValues() and
 * copiedTaskColumns() just return values for the caller to store.
 */
#include "harvester/tasks/TaskRules.h"

#include "platform/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orb {

namespace {

// The editor's messages end with four blanks, as the program has always shown them.
const QString noName = QStringLiteral("请输入任务名称。    ");
const QString noResAddr = QStringLiteral("请输入提取地址。    ");
const QString noResLstAddr = QStringLiteral("请输入列表地址。    ");
const QString notAFolderName = QStringLiteral("任务名称不能用作文件夹名，请修改。    ");
const QString nameTaken = QStringLiteral("已有同名的任务，请换一个任务名称。    ");
const QString notAWebAddress = QStringLiteral("网址必须以 http:// 或 https:// 开头。    ");

// The task's name is the name of its work folder.
bool usableAsFolderName(const QString& name)
{
    // A slash of either kind would turn the name into a path of several folders, and "." and ".."
    // already name existing ones.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

bool isWebAddress(const QString& address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool nameTakenByAnother(Database& db, const QString& name, const QVariant& taskId)
{
    // Stored names are trimmed and compared without regard to letter case, so "News" collides with
    // a stored " news ". The name passed in must already be trimmed.
    const QString sameName = db.dialect().equalsIgnoreCaseCondition(QStringLiteral("trim(TaskName)"));
    // A new task has no id to exclude. Comparing with a null id would be true for no row in SQL,
    // and a taken name would go unnoticed, hence the separate statement. In the longer one the
    // values must follow the order of the placeholders: name, then id.
    const QVariant count = taskId.isNull()
        ? db.scalar(QStringLiteral("SELECT count(*) FROM tasks WHERE ") + sameName, {name})
        : db.scalar(QStringLiteral("SELECT count(*) FROM tasks WHERE ") + sameName
                        + QStringLiteral(" AND TaskID <> ?"),
                    {name, taskId});
    return count.toInt() > 0;
}

} // namespace

QString taskListSql()
{
    return QStringLiteral("select * from tasks order by TaskID");
}

TaskValues taskValuesOf(const Dataset& tasks)
{
    const auto text = [&tasks](const char* field) {
        return tasks.field(QLatin1String(field)).toString();
    };
    const auto number = [&tasks](const char* field) {
        // A null or non-numeric field becomes 0, the same value a new task's counters start with.
        return tasks.field(QLatin1String(field)).toInt();
    };
    TaskValues task;
    task.TaskName = text("TaskName");
    task.LoginAddr = text("LoginAddr");
    task.TaskDesc = text("TaskDesc");
    task.WebType = toBool(tasks.field(QStringLiteral("WebType")));
    task.ResLstAddr = text("ResLstAddr");
    task.ResAddr = text("ResAddr");
    task.NextPageAddr = text("NextPageAddr");
    task.ResStart = number("ResStart");
    task.ResEnd = number("ResEnd");
    task.ResCurrent = number("ResCurrent");
    task.SaveCurrent = number("SaveCurrent");
    return task;
}

QString taskDateText(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Builds the row without inserting it. The id is only a proposal until the row is stored, and the
// same number goes into the name: id 7 gives "新建任务7".
QVariantMap newTaskValues(Database& db)
{
    // The editor shows the new task's number in its name; Fernhook is the only writer of its
    // task list.
    const qint64 id = IdAllocator::proposed(db, QStringLiteral("tasks"), QStringLiteral("TaskID"));
    return {
        {QStringLiteral("TaskID"), id},
        {QStringLiteral("TaskName"), QStringLiteral("新建任务") + QString::number(id)},
        {QStringLiteral("TaskDesc"), QString()},
        {QStringLiteral("WebName"), QString()},
        {QStringLiteral("WebType"), 1},
        {QStringLiteral("ResLstAddr"), QString()},
        {QStringLiteral("ResAddr"), QString()},
        {QStringLiteral("TaskDate"), taskDateText(Clock::now())},
        {QStringLiteral("LoginAddr"), QString()},
        {QStringLiteral("NextPageAddr"), QString()},
        {QStringLiteral("ResStart"), 0},
        {QStringLiteral("ResEnd"), 0},
        {QStringLiteral("ResCurrent"), 0},
        {QStringLiteral("SaveCurrent"), 0},
    };
}

// The checks stop at the first failure, so the order decides which message the user sees when
// several fields are wrong. The name is checked for both types, the list and detail addresses
// according to WebType. The values are trimmed for the checks only; the task passed in is not
// changed.
std::optional<TaskFieldRefusal> checkTaskFields(Database& db, const TaskValues& task,
                                                const QVariant& taskId)
{
    const auto refuse = [](const char* field, const QString& message) {
        return std::optional<TaskFieldRefusal>(TaskFieldRefusal{QLatin1String(field), message});
    };
    // An address may be left empty where the task needs none; one that is given must be a web
    // page's.
    const auto badAddress = [](const QString& address) {
        const QString trimmed = address.trimmed();
        // Empty passes here; where an address is required, a separate check for emptiness comes
        // first.
        return !trimmed.isEmpty() && !isWebAddress(trimmed);
    };

    const QString name = task.TaskName.trimmed();
    if (name.isEmpty())
        return refuse("TaskName", noName);
    if (!usableAsFolderName(name))
        return refuse("TaskName", notAFolderName);
    // The one check that queries the database, made only once the name is known to be filled in
    // and usable. An existing task passes its own id, so keeping its name is no collision.
    if (nameTakenByAnother(db, name, taskId))
        return refuse("TaskName", nameTaken);
    if (badAddress(task.LoginAddr))
        return refuse("LoginAddr", notAWebAddress);

    // Numbered pages are built from ResAddr alone, so ResLstAddr and NextPageAddr are not looked
    // at and leftovers in them do not block saving.
    if (task.WebType) {
        if (task.ResAddr.trimmed().isEmpty())
            return refuse("ResAddr", noResAddr);
        if (badAddress(task.ResAddr))
            return refuse("ResAddr", notAWebAddress);
        return std::nullopt;
    }
    // The list type's detail address is a pattern for the links, not an address.
    if (task.ResLstAddr.trimmed().isEmpty())
        return refuse("ResLstAddr", noResLstAddr);
    if (badAddress(task.ResLstAddr))
        return refuse("ResLstAddr", notAWebAddress);
    // Must be present but may have any form, since the links found on the list pages are matched
    // against it.
    if (task.ResAddr.trimmed().isEmpty())
        return refuse("ResAddr", noResAddr);
    // May be empty: the list then consists of its first page only.
    if (badAddress(task.NextPageAddr))
        return refuse("NextPageAddr", notAWebAddress);
    return std::nullopt;
}

QVariantMap readTask(Database& db, const QVariant& taskId)
{
    QueryRows q = db.query(QStringLiteral("select * from tasks where TaskID = ?"), {taskId});
    QVariantMap task;
    // An id with no row gives an empty map, which is how the caller recognises a deleted task.
    if (!q.next())
        return task;
    const QSqlRecord record = q.record();
    // Keys go through canonicalName(), so they follow the database layer's spelling of a column
    // rather than the driver's. The loop takes whatever columns the table has, so a new one needs
    // no change here.
    for (int i = 0; i < record.count(); ++i)
        task.insert(db.canonicalName(record.fieldName(i)), q.value(i));
    return task;
}

// Everything else is taken over, including TaskDate and the counters ResCurrent and SaveCurrent. A
// copy that should start from zero needs those set by the caller.
QVariantMap copiedTaskColumns(const QVariantMap& task)
{
    QVariantMap copied = task;
    for (auto it = copied.begin(); it != copied.end();) {
        // erase() returns the entry after the removed one, so the iterator moves on by itself only
        // when nothing was erased.
        if (it.key().compare(QLatin1String("TaskID"), Qt::CaseInsensitive) == 0
            || it.key().compare(QLatin1String("TaskName"), Qt::CaseInsensitive) == 0)
            it = copied.erase(it);
        else
            ++it;
    }
    return copied;
}

void deleteTask(Database& db, const QVariant& taskId)
{
    // A half delete would leave fields that the next task, reusing the largest id, inherits.
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM tasks WHERE TaskID = ?"), {taskId});
    db.exec(QStringLiteral("DELETE FROM descs WHERE TaskID = ?"), {taskId});
    // Both deletions take effect here; if either statement throws, this line is not reached. An id
    // without rows deletes nothing and is no error.
    tx.commit();
}

} // namespace orb
