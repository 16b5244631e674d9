// The built program, with its own link line, started as a user starts it on a team server (its
// settings file, offscreen, a typist at its login panel), through a relay of the test's:
// - as built, every wait for the server is watched: with the server gone silent after the login,
//   SIGTERM ends the program within its 3 s (its close asks the server, and is cut);
// - with a library loaded ahead of the program's own, which would take the client library's calls
//   past the watch (the client library preloaded, or linked into the program ahead of Orbwell's
//   libraries), the login refuses the server, says so, and makes no connection to it.

#include "support/LoopbackProxy.h"
#include "support/TestDatabase.h"
#include "support/Builders.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <dlfcn.h>

namespace tst_watched_program {

using namespace orb;
using namespace orb::test;

namespace {

const QString refused = QStringLiteral(
    "box: 连接失败!\\n程序的组件装载有误，不能连接数据库服务器，请检查程序的安装。");

// The client library as the loader took it into this process: the file a preload names.
QString clientLibrary()
{
    Dl_info found{};
    void* const connect = ::dlsym(RTLD_DEFAULT, "PQconnectdb");
    return connect && ::dladdr(connect, &found) != 0 ? QString::fromLocal8Bit(found.dli_fname) : QString();
}

// `program` started on a folder of its own, its settings naming the test's database through
// `relay`, zhang at the keyboard; `preload` loaded ahead of its libraries where given.
class Program {
public:
    Program(const QString& program, const TestDatabase& database, const LoopbackProxy& relay, const QString& preload)
    {
        const QString config = folder_.filePath(QStringLiteral("orbwell.ini"));
        {
            QSettings settings(config, QSettings::IniFormat);
            database.writeSettings(settings);
            settings.setValue(QStringLiteral("database/host"), QStringLiteral("127.0.0.1"));
            settings.setValue(QStringLiteral("database/port"), relay.port());
        }
        // There already, so the start shows no box about a folder it made.
        const QString data = folder_.filePath(QStringLiteral("zelvofiles"));
        QDir().mkpath(data);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("ORBWELL_CONFIG"), config);
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(ORBWELL_TYPIST_FOLDER));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("orbwelltypist"));
        environment.insert(QStringLiteral("ORBWELL_TYPIST_LOGIN"), QStringLiteral("zhang:secret"));
        environment.remove(QStringLiteral("LD_PRELOAD"));
        if (!preload.isEmpty())
            environment.insert(QStringLiteral("LD_PRELOAD"), preload);
        process_.setProcessEnvironment(environment);
        process_.start(program, {QStringLiteral("--data-folder"), data});
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(-1);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The first thing the user sees of the login: "logged in", or the box it shows. Empty when
    // nothing comes within a generous deadline (the program still starting on a loaded machine).
    QString loginOutcome()
    {
        QString outcome;
        [[maybe_unused]] const bool said = QTest::qWaitFor([&] {
            said_ += QString::fromUtf8(process_.readAllStandardOutput());
            for (const QString& line : said_.split(QLatin1Char('\n'))) {
                if (line == QLatin1String("logged in") || line.startsWith(QLatin1String("box: ")))
                    outcome = line;
            }
            return !outcome.isEmpty() || process_.state() == QProcess::NotRunning;
        }, 120000);
        return outcome;
    }
    void signal(int number) { ::kill(pid_t(process_.processId()), number); }
    // Ended by itself within `ms`, with 0.
    bool endsWithZero(int ms)
    {
        return process_.waitForFinished(ms) && process_.exitStatus() == QProcess::NormalExit
            && process_.exitCode() == 0;
    }
    QString errors() { return errors_ += QString::fromUtf8(process_.readAllStandardError()); }

private:
    QTemporaryDir folder_;
    QProcess process_;
    QString said_;
    QString errors_;
};

} // namespace

class TestWatchedProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a team server (ORBWELL_TEST_PG)");
    }

    // Logged in, the server then silent: the close on SIGTERM asks it once, is cut after a second,
    // and the program ends with 0. Where a wait of it went unwatched, it would wait for good.
    void theBuiltProgramEndsWithin3sOnASilentServer()
    {
        TestDatabase database;
        addUser(database.db(), QStringLiteral("zhang"), QStringLiteral("secret"), QStringLiteral("张三"), allRights());
        LoopbackProxy relay(database.settings().host, database.settings().port);
        Program program(QStringLiteral(ORBWELL_PROGRAM), database, relay, {});
        const QString outcome = program.loginOutcome();
        QVERIFY2(outcome == QLatin1String("logged in"), qPrintable(outcome + QLatin1Char('\n') + program.errors()));

        relay.freeze();
        QElapsedTimer took;
        took.start();
        program.signal(SIGTERM);
        const bool ended = program.endsWithZero(30000);
        const qint64 ms = took.elapsed();
        qInfo("the program ended %lld ms after SIGTERM", ms);
        QVERIFY2(ended, qPrintable(program.errors()));
        // 3 s by design; a loaded machine adds its share.
        QVERIFY2(ms < 5000, qPrintable(QString::number(ms)));
    }

    void aProgramWhoseWaitsGoPastTheWatchRefusesTheServer_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("preload");
        const QString client = clientLibrary();
        QVERIFY(!client.isEmpty());
        QTest::newRow("the client library preloaded") << QStringLiteral(ORBWELL_PROGRAM) << client;
        QTest::newRow("the client library linked ahead of Orbwell's")
            << QStringLiteral(ORBWELL_PROGRAM_LIBPQ_AHEAD) << QString();
    }

    // The login says that the server cannot be used and why, in Chinese, with the cause on stderr;
    // nothing reached the server, and the program ends as usual.
    void aProgramWhoseWaitsGoPastTheWatchRefusesTheServer()
    {
        QFETCH(QString, program);
        QFETCH(QString, preload);
        TestDatabase database;
        addUser(database.db(), QStringLiteral("zhang"), QStringLiteral("secret"), QStringLiteral("张三"), allRights());
        LoopbackProxy relay(database.settings().host, database.settings().port);
        Program started(program, database, relay, preload);
        const QString outcome = started.loginOutcome();
        QVERIFY2(outcome == refused, qPrintable(outcome + QLatin1Char('\n') + started.errors()));
        QCOMPARE(relay.connectionsMade(), 0);
        started.signal(SIGTERM);
        QVERIFY2(started.endsWithZero(30000), qPrintable(started.errors()));
        const QString errors = started.errors();
        QVERIFY2(errors.contains(QLatin1String("the team server is refused")) && errors.contains(QLatin1String("libqsqlpsql.so calls "))
                     && errors.contains(QLatin1String("libpq.so")),
                 qPrintable(errors));
    }
};

ORB_GUILESS_TEST(TestWatchedProgram)
} // namespace tst_watched_program
#include "tst_watched_program.moc"
