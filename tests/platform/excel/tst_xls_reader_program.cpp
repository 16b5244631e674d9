// The .xls reader's freexl runs in orbwell-xls-reader, a program started with exec beside the
// platform's library: it holds the checked workbook and nothing of the reading process, neither its
// code nor its environment nor its open files. Without the program, or without what it needs of
// the system (a file in memory, /proc), the read is refused, in Chinese as every refusal is. It
// runs under limits on its memory and its processor time sized for the workbook, and without core
// files, for a core handler as well; a program ended by a limit refuses the file, naming it, and
// one ended by any other signal says that the file could not be read, not that it is damaged.

#include "platform/excel/SheetParts.h"
#include "platform/excel/SpreadsheetReader.h"

#include "WorkbookFixtures.h"
#include "support/ChildProcess.h"
#include "support/RefusedSystemCalls.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tst_xls_reader_program {

using namespace orb;
using namespace orb::sheetfixtures;
using namespace orb::test;

namespace {

const QString aSheet = QStringLiteral("(sheet)");
const QString unavailable = QStringLiteral("(this system cannot take it away)");

QString outcomeOf(const QString& path)
{
    try {
        readSheet(path);
    } catch (const UserRefusal& refusal) {
        return refusal.message();
    }
    return aSheet;
}

// What a link under /proc names, as the system writes it ("pipe:[…]" is no path).
QString linkTarget(const QString& link)
{
    char target[4096];
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), target, sizeof target);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(target, length));
}

// What the process's open descriptors are, by their numbers.
QStringList descriptorsOf(qint64 pid)
{
    QStringList targets;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    QList<int> numbers;
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        numbers << fd.toInt();
    std::sort(numbers.begin(), numbers.end());
    for (const int fd : std::as_const(numbers))
        targets << QString::number(fd) + QLatin1Char(' ') + linkTarget(fds.filePath(QString::number(fd)));
    return targets;
}

// A process's limit named as /proc writes it ("Max cpu time"): its soft and hard values, -1 for
// unlimited; empty when the process is gone.
QList<qint64> limitOf(qint64 pid, const QByteArray& name)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : limits.readAll().split('\n')) {
        if (!line.startsWith(name))
            continue;
        const QList<QByteArray> values = line.mid(name.size()).simplified().split(' ');
        QList<qint64> softAndHard;
        for (const QByteArray& value : values.mid(0, 2))
            softAndHard << (value == "unlimited" ? -1 : value.toLongLong());
        return softAndHard;
    }
    return {};
}

// What a process has mapped, in bytes; 0 when it is gone.
qint64 mappedBytesOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// The workbook read with memfd_create failing as on a kernel before 3.17, on this thread, which
// reads.
bool withoutMemoryFiles()
{
    return refuseSystemCalls({__NR_memfd_create}, ENOSYS);
}

// The workbook read without /proc: an empty folder mounted over it, in a mount namespace of this
// thread's own (the machine's /proc stays as it is).
bool withoutProc()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0 && !QFile::exists(QStringLiteral("/proc/self"));
}

// A long sheet of one text a row.
QByteArray longWorkbook()
{
    Rows rows;
    for (int row = 1; row <= 30000; ++row)
        rows << QStringList{QStringLiteral("第%1行").arg(row)};
    return legacy::compoundFile({{.stream = legacy::workbookStream(rows)}});
}

// A shell script as the reader's program, in `dir`.
QString scriptProgram(const QTemporaryDir& dir, const QByteArray& script)
{
    const QString program = dir.filePath(QStringLiteral("script-%1").arg(qHash(script)));
    QFile file(program);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return {};
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::ExeOwner) ? program : QString();
}

// What reading `workbook` with `program` gives (a refusal, or aSheet), with `atFirstRow` run as
// the first row is handed over; `read` hears the rows handed over.
QString readWith(QByteArray workbook, const QString& program, std::optional<sheetparts::XlsReaderLimits> limits,
                 QList<int>& read, const std::function<void()>& atFirstRow = {})
{
    const qint64 size = workbook.size();
    const ReadLimits readLimits;
    const SheetRowHandler handler = [&](const SheetRow& row) {
        read << row.number();
        if (read.size() == 1 && atFirstRow)
            atFirstRow();
        return true;
    };
    sheetparts::RowSink sink(readLimits, handler);
    try {
        sheetparts::readXls(size, std::move(workbook), sink, {}, program, limits);
    } catch (const UserRefusal& e) {
        return e.message();
    }
    return aSheet;
}

// Reads the workbook named first with the program named second as another user than root
// (nobody) where it runs as root, and prints who owns the program's files under /proc while it
// sends its cells: root (0) for a program the system dumps no core of, else its user.
int readAsAnotherUser(const QStringList& arguments)
{
    QFile file(arguments.value(0));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray workbook = file.readAll();
    constexpr uid_t nobody = 65534;
    if (::geteuid() == 0
        && (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0
            || ::setresuid(nobody, nobody, nobody) != 0))
        return 3;
    QString owner = QStringLiteral("(no program)");
    QList<int> read;
    const QString outcome = readWith(workbook, arguments.value(1), std::nullopt, read, [&] {
        const QList<qint64> children = childProcessesOf(QCoreApplication::applicationPid());
        if (children.size() == 1)
            owner = QString::number(QFileInfo(QStringLiteral("/proc/%1/status").arg(children.first())).ownerId());
    });
    std::fputs(qPrintable(outcome == aSheet ? owner : outcome), stdout);
    return 0;
}
ORB_TEST_CHILD("read-xls-as-another-user", readAsAnotherUser)

// A program of its own, as a system that lacks what is named first; it prints what reading the
// workbook named second gives.
int readWithout(const QStringList& arguments)
{
    const bool taken = arguments.value(0) == QLatin1String("memfd") ? withoutMemoryFiles() : withoutProc();
    const QString outcome = taken ? outcomeOf(arguments.value(1)) : unavailable;
    std::fputs(outcome.toUtf8().constData(), stdout);
    return 0;
}
ORB_TEST_CHILD("read-xls-without", readWithout)

} // namespace

class TestXlsReaderProgram : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // While the program sends the cells of a long sheet (the pipe holds only part of them), it is
    // looked at from the first row: it runs our program, with no environment, and holds the
    // workbook in memory, the pipe, standard error and nothing else of the test's.
    void runsApart()
    {
        const QString path = dir_.filePath(QStringLiteral("long.xls"));
        const QByteArray book = longWorkbook();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(book);
        }
        // A descriptor a child would inherit, had it not been closed for it.
        const int inherited = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        QVERIFY(inherited >= 0);
        qputenv("ORBWELL_TEST_SECRET", "held by the test alone");
        const QString ownError = linkTarget(QStringLiteral("/proc/self/fd/2"));

        QList<qint64> children;
        QString program;
        QByteArray environment = "(not read)";
        QStringList descriptors;
        QList<qint64> memory;
        QList<qint64> time;
        QList<qint64> core;
        qint64 mapped = 0;
        int read = 0;
        readSheetRows(path, [&](const SheetRow& row) {
            if (++read == 1) {
                children = childProcessesOf(QCoreApplication::applicationPid());
                const qint64 child = children.value(0);
                program = linkTarget(QStringLiteral("/proc/%1/exe").arg(child));
                QFile environ(QStringLiteral("/proc/%1/environ").arg(child));
                if (environ.open(QIODevice::ReadOnly))
                    environment = environ.readAll();
                descriptors = descriptorsOf(child);
                memory = limitOf(child, "Max address space");
                time = limitOf(child, "Max cpu time");
                core = limitOf(child, "Max core file size");
                mapped = mappedBytesOf(child);
            }
            return row.number() > 0;
        });
        ::close(inherited);
        qunsetenv("ORBWELL_TEST_SECRET");

        QCOMPARE(read, 30000);
        QCOMPARE(children.size(), 1);
        QCOMPARE(program, QFileInfo(sheetparts::xlsReaderProgram()).canonicalFilePath());
        QCOMPARE(environment, QByteArray());
        QVERIFY2(descriptors.size() >= 3, qPrintable(descriptors.join(u", ")));
        QVERIFY2(descriptors.at(0).startsWith(QLatin1String("0 /memfd:workbook")), qPrintable(descriptors.join(u", ")));
        QVERIFY2(descriptors.at(1).startsWith(QLatin1String("1 pipe:")), qPrintable(descriptors.join(u", ")));
        QCOMPARE(descriptors.at(2), QStringLiteral("2 ") + ownError);
        // freexl opens the workbook again by its path: that is the only other one.
        for (const QString& other : descriptors.mid(3))
            QVERIFY2(other.contains(QLatin1String(" /memfd:workbook")), qPrintable(descriptors.join(u", ")));
        // It runs under the limits sized for the workbook: its address space is what it had mapped
        // at its start (no more than it has now) and the workbook's allowance.
        const sheetparts::XlsReaderLimits sized
            = sheetparts::xlsReaderLimits(book.size(), sheetparts::checkXlsForFreexl(book, {}).workbook.gridCells);
        QCOMPARE(time, (QList<qint64>{sized.processorSeconds, sized.processorSeconds + 1}));
        // A crash or a stop for processor time leaves no core file holding the workbook's data.
        QCOMPARE(core, (QList<qint64>{0, 0}));
#if !defined(__SANITIZE_ADDRESS__)
        QCOMPARE(memory.size(), 2);
        QCOMPARE(memory.at(0), memory.at(1));
        QVERIFY2(memory.at(0) > sized.memoryBytes && memory.at(0) <= mapped + sized.memoryBytes,
                 qPrintable(QStringLiteral("%1 of %2 beyond %3").arg(memory.at(0)).arg(sized.memoryBytes).arg(mapped)));
#endif
    }

    void atItsLimits_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: the reader's own program
        QTest::addColumn<qint64>("memoryBytes"); // with the seconds: 0, sized for the workbook
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("outcome");

        // The whole grid of a legacy sheet, 65 536 × 256, its last cell used: freexl allocates
        // about 256 MB for it before it gives a cell.
        const qint64 mega = 1024 * 1024;
        QTest::newRow("the whole grid, sized for the workbook") << QByteArray() << qint64(0) << 0 << aSheet;
        QTest::newRow("the whole grid in 64 MB") << QByteArray() << 64 * mega << 60
                                                 << QStringLiteral("文件超出导入的上限（读取这个 .xls 文件最多用 64 MB 内存）。");
        // A program ended as the kernel ends one past its processor time.
        QTest::newRow("out of processor time") << QByteArray("#!/bin/sh\nkill -XCPU $$\n") << 64 * mega << 7
                                               << QStringLiteral("文件超出导入的上限（读取这个 .xls 文件最多用 7 秒处理器时间）。");
    }
    // A program ended by a limit refuses the file, naming the limit, and hands over no row.
    void atItsLimits()
    {
        QFETCH(QByteArray, script);
        QFETCH(qint64, memoryBytes);
        QFETCH(int, seconds);
        QFETCH(QString, outcome);
#if defined(__SANITIZE_ADDRESS__)
        if (script.isEmpty() && outcome != aSheet)
            QSKIP("the address sanitizer's build of the program keeps its address space unlimited");
#endif
        const QString program = script.isEmpty() ? sheetparts::xlsReaderProgram() : scriptProgram(dir_, script);
        QVERIFY(!program.isEmpty());
        Rows rows(65536);
        rows.last() = QStringList(256);
        rows.last().last() = QStringLiteral("最后一格");
        std::optional<sheetparts::XlsReaderLimits> limits;
        if (memoryBytes > 0)
            limits = sheetparts::XlsReaderLimits{memoryBytes, seconds};
        QList<int> read;
        const QString got =
            readWith(legacy::compoundFile({{.stream = legacy::workbookStream(rows)}}), program, limits, read);
        QCOMPARE(got, outcome);
        QCOMPARE(read, got == aSheet ? QList<int>{65536} : QList<int>{});
    }

    void endedBySignal_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: the reader's own program, killed as it sends
        QTest::newRow("a crash") << QByteArray("#!/bin/sh\nkill -SEGV $$\n");
        QTest::newRow("an abort") << QByteArray("#!/bin/sh\nkill -ABRT $$\n");
        QTest::newRow("killed while it sends the cells") << QByteArray();
    }
    // A program ended by a signal other than its limit's (freexl crashed, or the system or a user
    // killed it) says nothing sure of the file: the refusal says that it could not be read and
    // what to do, not that it is damaged.
    void endedBySignal()
    {
        QFETCH(QByteArray, script);
        const QString program = script.isEmpty() ? sheetparts::xlsReaderProgram() : scriptProgram(dir_, script);
        QVERIFY(!program.isEmpty());
        QList<qint64> killed;
        QList<int> read;
        const QString got = readWith(longWorkbook(), program, std::nullopt, read, [&] {
            killed = childProcessesOf(QCoreApplication::applicationPid());
            for (const qint64 child : std::as_const(killed))
                ::kill(pid_t(child), SIGKILL);
        });
        QCOMPARE(got, QStringLiteral("无法读取 .xls 文件：读取它的程序意外中止了，文件不一定已损坏。"
                                     "请在办公软件中打开它，另存为 .xlsx 或 CSV 文件后再试。"));
        QCOMPARE(killed.size(), script.isEmpty() ? 1 : 0);
    }

    // The program is one the system dumps no core of, so that a core handler fed through a pipe,
    // which may not heed the limit on core files, gets none either: its files under /proc are
    // root's while it runs as another user.
    void dumpsNoCore()
    {
        // A copy of the program where another user may run it.
        QTemporaryDir open;
        QVERIFY(open.isValid());
        QVERIFY(QFile::setPermissions(open.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                       | QFile::ExeOther));
        const QString program = open.filePath(QStringLiteral("orbwell-xls-reader"));
        QVERIFY(QFile::copy(sheetparts::xlsReaderProgram(), program));
        const QString workbook = dir_.filePath(QStringLiteral("another-user.xls"));
        {
            QFile file(workbook);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(longWorkbook());
        }
        ChildProcess child(QStringLiteral("read-xls-as-another-user"), {workbook, program});
        QVERIFY(child.finished());
        QVERIFY2(child.succeeded(), qPrintable(child.errors()));
        QCOMPARE(child.output(), QStringLiteral("0"));
    }

    void withoutItsProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: no such file
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("refusal"); // %1 the program's path

        QTest::newRow("no such file") << QStringLiteral("orbwell-xls-reader") << QByteArray() << false
                                      << QStringLiteral("无法读取 .xls 文件：找不到读取它的程序 %1。请重新安装本软件。");
        QTest::newRow("not executable") << QStringLiteral("not-executable") << QByteArray("\x7F" "ELF") << false
                                        << QStringLiteral("无法读取 .xls 文件：读取它的程序 %1 无法启动（没有权限）。");
        QTest::newRow("not a program") << QStringLiteral("not-a-program") << QByteArray("text, not a program\n") << true
                                       << QStringLiteral("无法读取 .xls 文件：读取它的程序 %1 无法启动（不是这台电脑能运行的程序）。");
    }
    // The workbook is sound: the refusal tells what keeps it from being read.
    void withoutItsProgram()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(QString, refusal);
        const QString program = dir_.filePath(name);
        if (!content.isEmpty()) {
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.close();
            QVERIFY(file.setPermissions(executable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner));
        }
        QByteArray workbook = officeBook(QStringLiteral("sheet.xls"));
        const qint64 size = workbook.size();
        const ReadLimits limits;
        int rows = 0;
        const SheetRowHandler handler = [&rows](const SheetRow&) { return ++rows > 0; };
        sheetparts::RowSink sink(limits, handler);
        QString got = aSheet;
        try {
            sheetparts::readXls(size, std::move(workbook), sink, {}, program);
        } catch (const UserRefusal& e) {
            got = e.message();
        }
        QCOMPARE(got, refusal.arg(program));
        QCOMPARE(rows, 0);
        // The program the reader finds is there to run.
        QVERIFY(QFileInfo(sheetparts::xlsReaderProgram()).isExecutable());
    }

    void withoutTheSystem_data()
    {
        QTest::addColumn<QString>("lacking");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("memfd_create") << QStringLiteral("memfd")
                                      << QStringLiteral("无法读取 .xls 文件：系统不能在内存中建立文件（memfd_create 需要 Linux 3.17 或更新的内核）。");
        QTest::newRow("/proc") << QStringLiteral("proc")
                               << QStringLiteral("无法读取 .xls 文件：读取它需要 /proc 文件系统，这台电脑没有挂载它。");
    }
    // A system without what the program needs, in a process of its own: a sound workbook is refused
    // with what is lacking.
    void withoutTheSystem()
    {
        QFETCH(QString, lacking);
        QFETCH(QString, refusal);
        QCOMPARE(outcomeOf(QStringLiteral(PLATFORM_TEST_DATA "/sheet.xls")), aSheet);
        ChildProcess child(QStringLiteral("read-xls-without"), {lacking, QStringLiteral(PLATFORM_TEST_DATA "/sheet.xls")});
        QVERIFY(child.finished());
        QVERIFY2(child.succeeded(), qPrintable(child.errors()));
        if (child.output() == unavailable)
            QSKIP("this system does not let a test take it away");
        QCOMPARE(child.output(), refusal);
    }
};

ORB_GUILESS_TEST(TestXlsReaderProgram)
} // namespace tst_xls_reader_program
#include "tst_xls_reader_program.moc"
