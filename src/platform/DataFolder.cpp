#include "platform/DataFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace orb {

namespace {

QString& runFolder()
{
    static QString folder;
    return folder;
}

bool& runFolderMade()
{
    static bool made = false;
    return made;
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

// `existed`: the folder was there before this run looked at it.
void useFolder(const QString& folder, bool existed)
{
    runFolder() = folder;
    DataFolder::prepare(folder, DataFolder::shippedDir());
    runFolderMade() = !existed && QFileInfo(folder).isDir();
}

void printUsage(std::FILE* to, const QString& program, const FolderOption& option)
{
    const QString named = QStringLiteral("--%1 DIR").arg(QLatin1String(option.name));
    const QString indent(named.size() + 4, QLatin1Char(' '));
    const auto line = [&](const QString& left, const QString& text) {
        return QStringLiteral("  ") + left.leftJustified(named.size() + 2) + text + QLatin1Char('\n');
    };
    const QString usage = QStringLiteral("Usage: %1 [%2]\n\n").arg(program, named)
        + line(named, QLatin1String(option.description))
        + indent + QStringLiteral("(made when missing; without the option: %1)\n").arg(QLatin1String(option.variable))
        + line(QStringLiteral("-h, --help"), QStringLiteral("prints this text"))
        + line(QStringLiteral("--version"), QStringLiteral("prints the version"));
    std::fputs(qUtf8Printable(usage), to);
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

QString DataFolder::defaultPath()
{
    return resolve(QCoreApplication::applicationDirPath(),
                   QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString DataFolder::path()
{
    if (runFolder().isEmpty()) {
        const QString folder = defaultPath();
        useFolder(folder, QFileInfo(folder).isDir());
    }
    return runFolder();
}

bool DataFolder::choose(const QString& named)
{
    // The default folder is checked as a named one is: one under a file, or on a disk the user
    // may not write, would otherwise fail later at the database.
    const QString folder = named.isEmpty() ? defaultPath() : named;
    const bool existed = QFileInfo(folder).isDir();
    if (!makeNamedFolder(folder, "data folder"))
        return false;
    useFolder(folder, existed);
    return true;
}

bool DataFolder::madeForRun()
{
    path();
    return runFolderMade();
}

void DataFolder::setPathForRun(const QString& folder)
{
    runFolder() = folder;
    runFolderMade() = false;
}

QString DataFolder::shippedDir()
{
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("../share/orbwell/zelvofiles"));
    if (QFileInfo(installed).isDir())
        return installed;
    return QStringLiteral(ORBWELL_SHIPPED_DATA_DIR);
}

ProgramArguments readProgramArguments(const QStringList& arguments, const FolderOption& option)
{
    const QString program = QFileInfo(arguments.value(0)).fileName();
    QCommandLineParser parser;
    const QCommandLineOption named(QLatin1String(option.name), QString(), QStringLiteral("DIR"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({named, help, version});
    QString problem;
    // Qt's parser reads "-data-folder" as eleven one-letter options: the program has one, -h,
    // and a long option is written with two dashes.
    const auto singleDash = std::find_if(arguments.cbegin() + std::min<qsizetype>(1, arguments.size()), arguments.cend(),
                                         [](const QString& argument) {
                                             return argument.size() > 1 && argument.startsWith(QLatin1Char('-'))
                                                 && !argument.startsWith(QLatin1String("--"))
                                                 && argument != QLatin1String("-h");
                                         });
    const QString namesNoFolder = QStringLiteral("--%1 names no folder").arg(QLatin1String(option.name));
    if (singleDash != arguments.cend()) {
        problem = QStringLiteral("Unknown option: %1").arg(*singleDash);
    } else if (!parser.parse(arguments)) {
        // Said in the words of the program's other lines on stderr, not in Qt's translated ones;
        // the folder's value missing is the one other refusal of these options but a value given
        // to --help or --version.
        if (!parser.unknownOptionNames().isEmpty())
            problem = QStringLiteral("Unknown option: --%1").arg(parser.unknownOptionNames().constFirst());
        else if (arguments.constLast() == QLatin1String("--") + QLatin1String(option.name))
            problem = namesNoFolder;
        else
            problem = parser.errorText();
    } else if (!parser.positionalArguments().isEmpty()) {
        problem = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().constFirst());
    } else if (parser.isSet(named) && parser.value(named).isEmpty()) {
        problem = namesNoFolder;
    }
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(problem));
        printUsage(stderr, program, option);
        return {{}, 2};
    }
    if (parser.isSet(help)) {
        printUsage(stdout, program, option);
        return {{}, 0};
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qUtf8Printable(program), qUtf8Printable(QCoreApplication::applicationVersion()));
        return {{}, 0};
    }
    const QString chosen = parser.isSet(named) ? parser.value(named) : qEnvironmentVariable(option.variable);
    return {chosen.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(chosen)), std::nullopt};
}

bool makeNamedFolder(const QString& folder, const char* kind)
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    QString cause;
    if (error) {
        cause = QString::fromLocal8Bit(error.message());
    } else if (!QFileInfo(folder).isDir()) {
        cause = QStringLiteral("not a folder");
    } else {
        // Only a file made there tells: the permissions do not (root, a read-only file system).
        QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
        const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
        if (fd < 0) {
            cause = QStringLiteral("no file can be made in it (%1)")
                        .arg(QString::fromLocal8Bit(std::error_code(errno, std::generic_category()).message()));
        } else {
            ::close(fd);
            ::unlink(probe.constData());
        }
    }
    if (cause.isEmpty())
        return true;
    std::fprintf(stderr, "The %s %s cannot be used: %s\n", kind, qUtf8Printable(folder), qUtf8Printable(cause));
    return false;
}

} // namespace orb
