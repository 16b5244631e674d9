// Fernhook's start: the home folder's database and settings whatever the current folder, a second
// start that finds the data again, a database that cannot be opened, the program itself started
// from another folder, from its build or with its home folder named, its command line, and the
// program run as root loading a page.

#include "app/FernhookStartup.h"
#include "harvester/process/PageSaver.h"
#include "harvester/process/TaskFolder.h"
#include "harvester/process/UrlList.h"
#include "harvester/support/HarvesterTestEnvironment.h"
#include "harvester/support/LoopbackSite.h"
#include "harvester/tasks/HarvesterDatabase.h"
#include "harvester/tasks/HarvesterHome.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "harvester/tasks/TfrmMain.h"
#include "platform/DataFolder.h"
#include "platform/TextFile.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace tst_fernhook_startup {

using namespace orb;
using namespace orb::test;

namespace {

// Runs the test body with another current folder, and puts the old one back.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder)
        : saved_(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    ~CurrentFolder() { QDir::setCurrent(saved_); }

private:
    QString saved_;
};

// Whether the file is a database with Fernhook's tables.
bool hasTables(const QString& file)
{
    if (!QFile::exists(file))
        return false;
    try {
        ConnectionSettings settings;
        settings.file = file;
        return Database::open(settings)->tableColumns("descs").contains("DescNeed");
    } catch (const std::exception&) {
        return false;
    }
}

// The program copied into root/bin, a build's folder by its marker, and started there with a home
// and an XDG data folder of its own under root; FERNHOOK_HOME names `variable` under root unless it
// is empty, and "@" stands for root in the arguments.
bool startFromItsBuild(QProcess& program, const QTemporaryDir& root, const QString& variable, QStringList arguments)
{
    const QString bin = root.filePath("bin");
    QFile marker(bin + "/" + QLatin1String(DataFolder::buildMarker));
    if (!QDir().mkpath(bin) || !QFile::copy(QStringLiteral(FERNHOOK_EXE), bin + "/fernhook")
        || !marker.open(QIODevice::WriteOnly))
        return false;
    marker.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", root.filePath("home"));
    environment.insert("XDG_DATA_HOME", root.filePath("xdg"));
    environment.remove(HarvesterHome::variable);
    if (!variable.isEmpty())
        environment.insert(HarvesterHome::variable, root.filePath(variable));
    program.setProcessEnvironment(environment);
    program.start(bin + "/fernhook", arguments.replaceInStrings("@", root.path()));
    return program.waitForStarted();
}

} // namespace

class TestFernhookStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsFromAnyFolder()
    {
        HarvesterTestEnvironment env;
        QTemporaryDir elsewhere;
        CurrentFolder cwd(elsewhere.path());
        {
            FernhookStartup startup;
            QVERIFY(startup.run());
            QCOMPARE(startup.exitCode(), 0);
            TfrmMain* main = startup.mainWindow();
            QVERIFY(main && main->isVisible());
            QCOMPARE(main->windowTitle(), QStringLiteral("Tessaly客户搜索器"));
            // No display name of the program is appended to the windows' own captions.
            QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
            QVERIFY(main->tasks().isOpen());
            QVERIFY(main->tasks().isEmpty());
            addTask(*startup.database(), {{"TaskName", "第一次启动"}});
            main->close();
        }
        QVERIFY(QFile::exists(env.home() + "/Fernhook.db"));
        QVERIFY(QFile::exists(env.settingsFile()));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries |
                                                  QDir::Hidden),
                 QStringList());

        // The second start finds the task again.
        FernhookStartup again;
        QVERIFY(again.run());
        QCOMPARE(again.mainWindow()->tasks().count(), 1);
        QCOMPARE(again.mainWindow()->tasks().field("TaskName").toString(),
                 QStringLiteral("第一次启动"));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void databaseThatCannotBeOpened()
    {
        HarvesterTestEnvironment env;
        QVERIFY(QDir().mkpath(env.home() + "/Fernhook.db"));
        FernhookStartup startup;
        QVERIFY(!startup.run());
        QVERIFY(startup.exitCode() != 0);
        QVERIFY(!startup.mainWindow());
        QCOMPARE(MessageBox::shown().size(), 1);
        const MessageBox::Shown shown = MessageBox::shown().constFirst();
        QVERIFY2(shown.text.startsWith(QStringLiteral("数据库连接错误：\n")), qPrintable(shown.text));
        QVERIFY(shown.text.size() > QStringLiteral("数据库连接错误：\n").size());
        QCOMPARE(shown.caption, QStringLiteral("错误信息"));
        QCOMPARE(int(shown.icon), int(MessageBox::Icon::Critical));
    }

    void theProgramFromAnotherFolder()
    {
        // The program is copied into a folder of its own, so that its home folder is that one.
        QTemporaryDir root;
        const QString bin = root.filePath("bin");
        const QString work = root.filePath("work");
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(work));
        const QString exe = bin + "/fernhook";
        QVERIFY(QFile::copy(QStringLiteral(FERNHOOK_EXE), exe));

        QProcess program;
        program.setWorkingDirectory(work);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_DATA_HOME", root.filePath("xdg"));
        program.setProcessEnvironment(environment);
        program.start(exe, {});
        QVERIFY(program.waitForStarted());

        // Started when its database has its tables (a busy machine may take its time).
        const QString file = bin + "/Fernhook.db";
        const auto settled = [&] {
            return program.state() != QProcess::Running || hasTables(file);
        };
        const bool ready = QTest::qWaitFor(settled, 60000) && hasTables(file);
        const bool running = program.state() == QProcess::Running;
        program.kill();
        program.waitForFinished();
        QVERIFY2(ready, program.readAllStandardError().constData());
        QVERIFY(running);
        QCOMPARE(QDir(work).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList());
        QVERIFY(!QDir(root.filePath("xdg")).exists());
    }

    // From its build the program keeps its home folder in the user's data folder, so that
    // deleting the build deletes none of it; FERNHOOK_HOME and --home-folder name another, the
    // option first.
    void theHomeFolderOfAProgramStartedAsAUserStartsIt_data()
    {
        QTest::addColumn<QString>("variable");      // empty: unset; else under the temp root
        QTest::addColumn<QStringList>("arguments"); // "@" stands for the temp root
        QTest::addColumn<QString>("home");
        QTest::newRow("from its build") << QString() << QStringList() << "xdg/fernhook";
        QTest::newRow("environment") << "二号" << QStringList() << "二号";
        QTest::newRow("option over environment")
            << "二号" << QStringList{"--home-folder", "@/一号"} << "一号";
    }

    void theHomeFolderOfAProgramStartedAsAUserStartsIt()
    {
        QFETCH(QString, variable);
        QFETCH(QStringList, arguments);
        QFETCH(QString, home);
        QTemporaryDir root;
        QProcess program;
        QVERIFY(startFromItsBuild(program, root, variable, arguments));

        // Every home folder the program might take; settled once one has the database.
        QStringList made;
        const auto settled = [&] {
            made.clear();
            for (const QString place : {"bin", "xdg/fernhook", "一号", "二号"}) {
                if (hasTables(root.filePath(place) + "/Fernhook.db"))
                    made << place;
            }
            return program.state() != QProcess::Running || !made.isEmpty();
        };
        const bool ready = QTest::qWaitFor(settled, 60000);
        program.kill();
        program.waitForFinished();
        QVERIFY2(ready, program.readAllStandardError().constData());
        QCOMPARE(made, QStringList{home});
    }

    // --help (-h) and --version end the program with 0; a command line it does not know, or a home
    // folder named for the run that it cannot make or write, with 2, saying why. Either way before
    // it opens anything.
    void itsCommandLine_data()
    {
        QTest::addColumn<QString>("variable");      // empty: unset; else under the temp root
        QTest::addColumn<QStringList>("arguments"); // "@" stands for the temp root
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("said"); // on standard output (0) or standard error (2)
        QTest::newRow("--help") << QString() << QStringList{"--help"} << 0
                                << QByteArray("Usage: fernhook [--home-folder DIR]\n");
        QTest::newRow("-h") << QString() << QStringList{"-h"} << 0
                            << QByteArray("Usage: fernhook [--home-folder DIR]\n");
        QTest::newRow("--version") << QString() << QStringList{"--version"} << 0
                                   << QByteArray("fernhook " ORBWELL_VERSION "\n");
        QTest::newRow("a single dash") << QString() << QStringList{"-home-folder", "@/一号"} << 2
                                       << QByteArray("Unknown option: -home-folder\n");
        QTest::newRow("option, under a file") << QString() << QStringList{"--home-folder", "@/bin/fernhook/一号"} << 2
                                              << QByteArray("The home folder @/bin/fernhook/一号 cannot be used: ");
        QTest::newRow("environment, under a file") << "bin/fernhook/一号" << QStringList() << 2
                                                   << QByteArray("The home folder @/bin/fernhook/一号 cannot be used: ");
    }

    void itsCommandLine()
    {
        QFETCH(QString, variable);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, said);
        QTemporaryDir root;
        QProcess program;
        QVERIFY(startFromItsBuild(program, root, variable, arguments));
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        const QByteArray told = exitCode == 0 ? program.readAllStandardOutput() : program.readAllStandardError();
        QVERIFY2(told.contains(said.replace("@", QFile::encodeName(root.path()))), told.constData());
        QVERIFY(!QFileInfo::exists(root.filePath("bin/Fernhook.db")));
        QVERIFY(!QFileInfo::exists(root.filePath("xdg")));
    }

    // As root Chromium refuses to start with its sandbox, and the program ended at its first
    // page. Started as README starts it, without QTWEBENGINE_DISABLE_SANDBOX, the program turns
    // the sandbox off by itself: its run window saves a page of a site on 127.0.0.1 (a driver
    // loaded into it presses "执行任务" and "保存网页") and it goes on running.
    void theProgramLoadsPagesAsRoot()
    {
        if (::geteuid() != 0)
            QSKIP("only root is refused the engine's sandbox; this run is not root");
        LoopbackSite site;
        QVERIFY(site.isListening());
        site.addPage(QStringLiteral("/co/1.htm"),
                     "<html><head><meta charset='utf-8'></head><body><div id='t'></div><script>"
                     "document.getElementById('t').textContent = '成都天府软件有限公司';"
                     "</script></body></html>");

        QTemporaryDir root;
        const QString bin = root.filePath("bin");
        QVERIFY(QDir().mkpath(bin));
        const QString exe = bin + "/fernhook";
        QVERIFY(QFile::copy(QStringLiteral(FERNHOOK_EXE), exe));
        // The task and its address list, where the program finds them in its home folder.
        const QString name = QStringLiteral("成都软件企业名录");
        {
            std::unique_ptr<Database> db = HarvesterDatabase::open(bin + "/Fernhook.db");
            addTask(*db, {{"TaskName", name}, {"WebType", 0},
                          {"ResLstAddr", site.url("/list.htm")}, {"ResAddr", site.url("/co/*.htm")},
                          {"ResStart", 1}, {"ResCurrent", 1}, {"ResEnd", 1}});
        }
        const HarvesterSettings settings(bin + "/fernhook.ini", bin);
        const QString folder = taskFolder(workRoot(settings), name);
        writeUrlList(folder, {site.url("/co/1.htm"), linkSummary(1, 0)});

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QTWEBENGINE_DISABLE_SANDBOX");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_DATA_HOME", root.filePath("xdg"));
        environment.insert("LD_PRELOAD", QStringLiteral(RUN_FIRST_TASK));
        const QString saved = htmlPageFile(folder, 1);
        const auto pageSaved = [&] {
            return decodeText(bytesOf(saved)).contains(QStringLiteral("成都天府软件有限公司"));
        };

        // One start is enough: the driver presses "保存网页" while the engine is still loading
        // the run window's empty page, and the page asked for must still be saved. The driver
        // says on standard error what it did and what the engine reported, shown on a failure.
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(exe, {});
        QVERIFY(program.waitForStarted());
        QByteArray errors;
        // The page as the engine held it after its script ran, a message in front of the run
        // window (the page given up), or the program's end; a busy machine may take its time.
        const auto settled = [&] {
            errors += program.readAllStandardError();
            return program.state() != QProcess::Running || pageSaved()
                || errors.contains("driver: a window in front");
        };
        const bool settledInTime = QTest::qWaitFor(settled, 120000);
        const bool loaded = pageSaved();
        const bool running = program.state() == QProcess::Running;
        program.kill();
        program.waitForFinished();
        errors += program.readAllStandardError();
        // Whole: a failure's own message is cut short.
        if (!running || !loaded)
            qWarning("the program's standard error:\n%s", errors.constData());
        QVERIFY(settledInTime);
        QVERIFY(running);
        QVERIFY(loaded);
        QCOMPARE(errors.count("Running as root: Qt WebEngine runs without its sandbox.\n"), 1);
    }
};

ORB_TEST(TestFernhookStartup)
} // namespace tst_fernhook_startup
#include "tst_fernhook_startup.moc"
