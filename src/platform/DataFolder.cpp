#include "platform/DataFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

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

void useFolder(const QString& folder)
{
    runFolder() = folder;
    DataFolder::prepare(folder, DataFolder::shippedDir());
}

} // namespace

bool DataFolder::keepsDataBeside(const QString& exeDir, const QString& existing)
{
    const QFileInfo exe(exeDir);
    if (!exe.isDir() || !exe.isWritable())
        return false;
    const QDir folder(exeDir);
    return !QFileInfo::exists(folder.filePath(QLatin1String(buildMarker)))
        || QFileInfo::exists(folder.filePath(existing));
}

QString DataFolder::resolve(const QString& exeDir, const QString& xdgDataDir)
{
    const QString name = QLatin1String(folderName);
    if (keepsDataBeside(exeDir, name))
        return QDir(exeDir).filePath(name);
    return QDir(xdgDataDir).filePath(name);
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
    if (runFolder().isEmpty())
        useFolder(resolve(QCoreApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    return runFolder();
}

void DataFolder::choose(const QString& folder)
{
    if (!folder.isEmpty())
        useFolder(folder);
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

bool readNamedFolder(const QStringList& arguments, const QString& option, const char* variable,
                     QString& folder)
{
    QCommandLineParser parser;
    const QCommandLineOption named(option, QString(), QStringLiteral("DIR"));
    parser.addOption(named);
    QString problem;
    if (!parser.parse(arguments))
        problem = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        problem = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().constFirst());
    else if (parser.isSet(named) && parser.value(named).isEmpty())
        problem = QStringLiteral("--%1 names no folder").arg(option);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\nUsage: %s [--%s DIR]\n", qUtf8Printable(problem),
                     qUtf8Printable(QFileInfo(arguments.value(0)).fileName()), qUtf8Printable(option));
        return false;
    }
    const QString chosen = parser.isSet(named) ? parser.value(named) : qEnvironmentVariable(variable);
    folder = chosen.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(chosen));
    return true;
}

} // namespace orb
