/*
 * Starts the running test executable again as a child and, on the child's side, finds and runs the
 * function asked for. Registration fills a table by name; the parent passes "--child", the name
 * and the arguments, and runChildIfAsked looks the name up in the new process. Connection settings
 * travel as leading arguments, with the password in the child's environment. The parent collects
 * output and errors in finished(), so they are empty until it has been called.
 */
#include "support/ChildProcess.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <sys/prctl.h>
#include <unistd.h>

namespace orb::test {

namespace {

const char* const passwordVariable = "ORBWELL_CHILD_DB_PASSWORD";

// A static inside a function is made on first use. The registration macros run while other files'
// statics are initialised, in no fixed order, so a plain global might not exist yet.
std::map<std::string, ChildMain>& children()
{
    static std::map<std::string, ChildMain> registered;
    return registered;
}

// A database's connection settings as a child's first arguments, without the password.
QStringList connectionArguments(const ConnectionSettings& settings)
{
    // SQLite takes two arguments and PostgreSQL five, so a child's own arguments begin at index 2
    // or 5. connectionFromArguments relies on this order.
    if (settings.engine == SqlEngine::SQLite)
        return {QStringLiteral("sqlite"), settings.file};
    return {QStringLiteral("postgresql"), settings.host, QString::number(settings.port), settings.name,
            settings.user};
}

// The children that show windows (the program itself): they run under a QApplication.
std::set<std::string>& windowChildren()
{
    static std::set<std::string> registered;
    return registered;
}

} // namespace

// A second child of the same name replaces the first. The result only gives the macros a value to
// initialise their static with.
bool addChild(const char* name, ChildMain main)
{
    children()[name] = main;
    return true;
}

// Makes the application object itself, so it must run before the caller creates one. Besides the
// child's own exit code it returns 2 for an unknown name and 3 for an escaped standard exception;
// "--child" without a name counts as no request.
int runChildIfAsked(int argc, char** argv)
{
    if (argc < 3 || std::strcmp(argv[1], "--child") != 0)
        return -1;
    const auto it = children().find(argv[2]);
    if (it == children().end()) {
        std::fprintf(stderr, "%s has no child named %s\n", argv[0], argv[2]);
        return 2;
    }
    const std::unique_ptr<QCoreApplication> app = windowChildren().count(argv[2]) > 0
        ? std::make_unique<QApplication>(argc, argv)
        : std::make_unique<QCoreApplication>(argc, argv);
    // Skips the executable, "--child" and the name.
    const QStringList arguments = QCoreApplication::arguments().mid(3);
    try {
        return it->second(arguments);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "child %s: %s\n", argv[2], e.what());
        return 3;
    }
}

ChildProcess::ChildProcess(const QString& name, const QStringList& arguments)
{
    start(name, arguments, {});
}

ChildProcess::ChildProcess(const QString& name, const ConnectionSettings& database,
                           const QStringList& arguments)
{
    start(name, connectionArguments(database) + arguments, database.password);
}

void ChildProcess::start(const QString& name, const QStringList& arguments, const QString& password)
{
    process_.setProgram(QCoreApplication::applicationFilePath());
    process_.setArguments(QStringList{QStringLiteral("--child"), name} + arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A value inherited from this process must not reach a child that was given no password.
    environment.remove(QLatin1String(passwordVariable));
    if (!password.isEmpty())
        environment.insert(QLatin1String(passwordVariable), password);
    process_.setProcessEnvironment(environment);
    // A child that outlives its test would keep its sessions, and the test's server with them.
    const pid_t test = ::getpid();
    // Runs in the child between fork and exec, and the death signal stays set across the exec. If
    // the test died before prctl took effect no signal would come, but the parent id has changed
    // by then, so the child exits.
    process_.setChildProcessModifier([test] {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != test)
            ::_exit(126);
    });
    process_.start();
}

ChildProcess::~ChildProcess()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(-1);
    }
}

bool ChildProcess::finished(int ms)
{
    // waitForFinished returns false for a process that is no longer running, so the state is asked
    // first.
    const bool ended = process_.state() == QProcess::NotRunning || process_.waitForFinished(ms);
    if (!ended) {
        process_.kill();
        process_.waitForFinished(-1);
    }
    // Reading empties the process's buffers, so a repeated call appends only what is new.
    output_ += QString::fromUtf8(process_.readAllStandardOutput()).trimmed();
    errors_ += QString::fromUtf8(process_.readAllStandardError());
    return ended;
}

void ChildProcess::signal(int number)
{
    // Once the process has ended its id is 0, and kill with 0 would signal the test's own process
    // group.
    if (process_.state() != QProcess::NotRunning)
        ::kill(pid_t(process_.processId()), number);
}

bool ChildProcess::succeeded() const
{
    // A process that never started still shows a normal exit with code 0; only the error tells it
    // apart.
    return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0
        && process_.error() != QProcess::FailedToStart;
}

bool ChildProcess::crashed() const
{
    return process_.exitStatus() == QProcess::CrashExit && process_.error() != QProcess::FailedToStart;
}

ConnectionSettings connectionFromArguments(const QStringList& arguments)
{
    ConnectionSettings settings;
    if (arguments.value(0) == QLatin1String("sqlite")) {
        settings.file = arguments.value(1);
        return settings;
    }
    settings.engine = SqlEngine::PostgreSQL;
    settings.host = arguments.value(1);
    settings.port = arguments.value(2).toInt();
    settings.name = arguments.value(3);
    settings.user = arguments.value(4);
    settings.password = QString::fromUtf8(qgetenv(passwordVariable));
    return settings;
}

bool addWindowChild(const char* name, ChildMain main)
{
    windowChildren().insert(name);
    return addChild(name, main);
}

QList<qint64> childProcessesOf(qint64 parent)
{
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        // A process may end between the listing and this open.
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            // For "PPid:\t42" the text after the five characters, trimmed, gives 42.
            if (line.startsWith("PPid:") && line.mid(5).trimmed().toLongLong() == parent)
                children << pid;
        }
    }
    return children;
}

} // namespace orb::test
