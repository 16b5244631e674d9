// The .xls reader's freexl runs in orbwell-xls-reader, a program started with exec beside the
// platform's library: it holds the checked workbook and nothing of the reading process, neither its
// code nor its environment nor its open files. Without the program, or without what it needs of
// the system (a file in memory, /proc), the read is refused, in Chinese as every refusal is. It
// runs under limits on its memory and its processor time sized for the workbook, and without core
// files; a program ended by a limit refuses the file, naming it.

#include "platform/excel/SheetParts.h"
#include "platform/excel/SpreadsheetReader.h"

#include "WorkbookFixtures.h"
#include "support/ChildProcess.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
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

// The process's children, by their process ids.
QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:") && line.mid(5).trimmed().toLongLong() == parent)
                children << pid;
        }
    }
    return children;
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

// The workbook read with memfd_create failing as on a kernel before 3.17: a filter on the system
// calls of this thread, which reads.
bool withoutMemoryFiles()
{
#if defined(__x86_64__)
    constexpr quint32 arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr quint32 arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_memfd_create, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The workbook read without /proc: an empty folder mounted over it, in a mount namespace of this
// thread's own (the machine's /proc stays as it is).
bool withoutProc()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0 && !QFile::exists(QStringLiteral("/proc/self"));
}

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
        Rows rows;
        for (int row = 1; row <= 30000; ++row)
            rows << QStringList{QStringLiteral("第%1行").arg(row)};
        const QString path = dir_.filePath(QStringLiteral("long.xls"));
        const QByteArray book = legacy::compoundFile({{.stream = legacy::workbookStream(rows)}});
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
                children = childrenOf(QCoreApplication::applicationPid());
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
        QString program = sheetparts::xlsReaderProgram();
        if (!script.isEmpty()) {
            program = dir_.filePath(QStringLiteral("limited"));
            QFile file(program);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(script);
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        }
        Rows rows(65536);
        rows.last() = QStringList(256);
        rows.last().last() = QStringLiteral("最后一格");
        QByteArray workbook = legacy::compoundFile({{.stream = legacy::workbookStream(rows)}});
        const qint64 size = workbook.size();
        std::optional<sheetparts::XlsReaderLimits> limits;
        if (memoryBytes > 0)
            limits = sheetparts::XlsReaderLimits{memoryBytes, seconds};
        const ReadLimits readLimits;
        QList<int> read;
        const SheetRowHandler handler = [&read](const SheetRow& row) {
            read << row.number();
            return true;
        };
        sheetparts::RowSink sink(readLimits, handler);
        QString got = aSheet;
        try {
            sheetparts::readXls(size, std::move(workbook), sink, {}, program, limits);
        } catch (const UserRefusal& e) {
            got = e.message();
        }
        QCOMPARE(got, outcome);
        QCOMPARE(read, got == aSheet ? QList<int>{65536} : QList<int>{});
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
