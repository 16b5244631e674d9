/*
 * Gives a test a harvester home in a directory of its own, with database and settings opened on
 * first use, and adds helpers for rows, window pictures and file bytes. The constructor sets the
 * home path that the database location depends on, and the destructor closes both before it clears
 * that path.
 */
#include "harvester/support/HarvesterTestEnvironment.h"

#include "harvester/tasks/HarvesterDatabase.h"
#include "harvester/tasks/HarvesterHome.h"
#include "harvester/tasks/HarvesterMessages.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "harvester/tasks/TaskRules.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <QStringList>

namespace orb::test {

HarvesterTestEnvironment::HarvesterTestEnvironment()
{
    HarvesterHome::setPathForRun(dir_.path(), QStringLiteral("fernhook.ini"));
    MessageBox::setDefaultCaption(harvesterTitle());
    installHarvesterErrorSink();
}

HarvesterTestEnvironment::~HarvesterTestEnvironment()
{
    // Both are released while the home path is still set; clearing it comes last.
    settings_.reset();
    db_.reset();
    HarvesterHome::setPathForRun({});
}

QString HarvesterTestEnvironment::settingsFile() const
{
    return QDir(dir_.path()).filePath(QStringLiteral("fernhook.ini"));
}

Database& HarvesterTestEnvironment::db()
{
    // Opened once; later calls return the same database.
    if (!db_)
        db_ = HarvesterDatabase::open(HarvesterHome::databaseFile());
    return *db_;
}

HarvesterSettings& HarvesterTestEnvironment::settings()
{
    if (!settings_)
        settings_ = std::make_unique<HarvesterSettings>(settingsFile(), home());
    return *settings_;
}

qint64 addTask(Database& db, const QVariantMap& values)
{
    // Starts from the values of a new task, and the caller's values replace those with the same
    // key. A test names only the columns it cares about.
    QVariantMap row = newTaskValues(db);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row.insert(it.key(), it.value());
    // One mark per column, counted after the merge: three columns give "?,?,?". keys() and
    // values() of a map run in the same key order, so each value meets its column.
    QStringList marks;
    for (int i = 0; i < row.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO tasks (%1) VALUES (%2)")
                .arg(row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            row.values());
    return row.value(QStringLiteral("TaskID")).toLongLong();
}

qint64 addDesc(Database& db, qint64 taskId, const QString& name)
{
    // The allocator chooses the id and passes it to the insert, which must use it as DescID.
    return IdAllocator::insertWithNextId(
        db, QStringLiteral("descs"), QStringLiteral("DescID"), [&](qint64 id) {
            db.exec(QStringLiteral(
                        "INSERT INTO descs (DescID, TaskID, DescName, DescNeed) VALUES (?, ?, ?, 1)"),
                    {id, taskId, name});
        });
}

int countRows(Database& db, const QString& table)
{
    // A table name cannot be bound as a parameter, so it is joined into the statement and must be
    // a plain table name.
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

QString saveShot(QWidget* window, const QString& fileName)
{
    // Shown and given a round of events first, so that the layout is done before the picture is
    // taken. An empty result means that saving failed.
    window->show();
    QApplication::processEvents();
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
    return window->grab().save(path) ? path : QString();
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace orb::test
