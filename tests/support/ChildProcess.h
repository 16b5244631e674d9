#pragma once

#include "platform/db/Database.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace orb::test {

// A part of a test that runs as a program of its own: the test executable started again as
// "<executable> --child <name> <arguments…>". Two programs on one database are two processes:
// SQLite's locks and a server's sessions belong to a process, and threads of one process share
// them. A child's function gets its arguments and returns the process's exit code; what it
// prints on its standard output is the test's to read.
using ChildMain = int (*)(const QStringList& arguments);
bool addChild(const char* name, ChildMain main);

// Runs the child named on the command line ("--child <name> …"); -1 when the command line
// names none.
int runChildIfAsked(int argc, char** argv);

// A child started from the test; killed when the object goes, should it still run, and when
// the thread that started it ends (the test killed, say).
class ChildProcess {
public:
    ChildProcess(const QString& name, const QStringList& arguments);
    // A child on a database: its arguments are the connection's (connectionFromArguments reads
    // them back), then `arguments`. The password goes into this child's own environment, never
    // on a command line (nor into this process's environment).
    ChildProcess(const QString& name, const ConnectionSettings& database, const QStringList& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the child to end, at most `ms`; false when it had not ended by then (it is then
    // killed). A test never waits without a deadline for a process that may hang.
    bool finished(int ms = 120000);
    // Ended by itself with exit code 0.
    bool succeeded() const;
    // Ended by a signal (its own SIGKILL, say).
    bool crashed() const;
    // What it printed on its standard output, trimmed.
    QString output() const { return output_; }
    // What it printed on its standard error, for a failure's message.
    QString errors() const { return errors_; }
    // Sends it a signal (SIGTERM: the program told to end).
    void signal(int number);

private:
    void start(const QString& name, const QStringList& arguments, const QString& password);

    QProcess process_;
    QString output_;
    QString errors_;
};

// The processes whose parent is `parent` (this process, say), by their process ids, as /proc
// lists them: a program the code under test started (a reader's), to kill it or look at it.
QList<qint64> childProcessesOf(qint64 parent);

// In a child on a database: the connection settings its test gave it, with the password.
ConnectionSettings connectionFromArguments(const QStringList& arguments);

// The same for a child that shows windows (offscreen, as the tests do): the program itself, or a
// part of it, under a QApplication.
bool addWindowChild(const char* name, ChildMain main);

} // namespace orb::test

// Registers a child; `function` is a ChildMain of the test's file.
#define ORB_TEST_CHILD(name, function)                                                         \
    [[maybe_unused]] static const bool orbChildAdded_##function = ::orb::test::addChild(name, function);

// The same for a child that shows windows.
#define ORB_TEST_WINDOW_CHILD(name, function)                                                  \
    [[maybe_unused]] static const bool orbChildAdded_##function = ::orb::test::addWindowChild(name, function);
