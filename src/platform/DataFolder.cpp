#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

namespace orb {

namespace {

QString& runFolder()
{
    static QString folder;
    return folder;
}

bool copyTree(const QString& from, const QString& to)
{
    QDir source(from);
    if (!source.exists())
        return true; // nothing shipped: an empty folder serves
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString item = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(item));
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::exists(target)) {
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (!QFile::copy(item, target))
                return false;
            // Shipped files may be read-only in the source tree; the copies are the user's.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        }
    }
    return true;
}

} // namespace

QString DataFolder::resolve(const QString& exeDir, const QString& xdgDataDir)
{
    const QFileInfo exe(exeDir);
    if (exe.isDir() && exe.isWritable())
        return QDir(exeDir).filePath(QLatin1String(folderName));
    return QDir(xdgDataDir).filePath(QLatin1String(folderName));
}

bool DataFolder::prepare(const QString& folder, const QString& shipped)
{
    if (!QDir().mkpath(folder))
        return false;
    // Also for a folder made by an older version: files shipped since then (new report
    // templates) reach it, while every file already there stays as the user left it.
    return copyTree(shipped, folder);
}

QString DataFolder::path()
{
    QString& folder = runFolder();
    if (folder.isEmpty()) {
        folder = resolve(QCoreApplication::applicationDirPath(),
                         QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        prepare(folder, shippedDir());
    }
    return folder;
}

void DataFolder::setPathForRun(const QString& folder)
{
    runFolder() = folder;
}

QString DataFolder::shippedDir()
{
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("../share/orbwell/zelvofiles"));
    if (QFileInfo(installed).isDir())
        return installed;
    return QStringLiteral(ORBWELL_SHIPPED_DATA_DIR);
}

} // namespace orb
