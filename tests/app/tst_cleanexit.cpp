// SIGTERM and SIGINT end the program the normal way: the main window closes without the question,
// its close handler saves the picture setting, and the program ends with 0; a second signal ends
// it at once.

#include "app/CleanExit.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "platform/BrowserPane.h"
#include "platform/db/Database.h"
#include "platform/ui/MessageBox.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

namespace tst_cleanexit {

using orb::MessageBox;

namespace {

// The program, copied into a folder of its own so that its data folder (beside it) is a fresh
// one, started offscreen with a settings file there.
class Program {
public:
    Program()
    {
        exe_ = dir_.filePath(QStringLiteral("orbwell"));
        QFile::copy(QStringLiteral(ORBWELL_PROGRAM), exe_);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ORBWELL_CONFIG"), dir_.filePath(QStringLiteral("orbwell.ini")));
        process_.setProcessEnvironment(env);
        process_.setProgram(exe_);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Started and on its first window: the first start has made the database by then.
    bool start()
    {
        process_.start();
        if (!process_.waitForStarted())
            return false;
        const QString db = dir_.filePath(QStringLiteral("zelvofiles/orbwell.db"));
        return QTest::qWaitFor([&db] { return QFile::exists(db); }, 20000);
    }
    void signal(int number) { ::kill(pid_t(process_.processId()), number); }
    QProcess& process() { return process_; }

private:
    QTemporaryDir dir_;
    QString exe_;
    QProcess process_;
};

} // namespace

class TestCleanExit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theProgramEndsWithZero()
    {
        Program program;
        QVERIFY(program.start());
        program.signal(SIGTERM);
        QVERIFY(program.process().waitForFinished(20000));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
    }

    // Two signals before it can act on the first: the second ends it at once, by the signal.
    void aSecondSignalEndsItAtOnce()
    {
        Program program;
        QVERIFY(program.start());
        program.signal(SIGSTOP);
        program.signal(SIGTERM);
        program.signal(SIGINT);
        program.signal(SIGCONT);
        QVERIFY(program.process().waitForFinished(20000));
        QCOMPARE(program.process().exitStatus(), QProcess::CrashExit);
    }

    // In this process, as the program does it: the close handler's writes run, nothing asks.
    // Last of the tests: it runs the application's event loop to its end.
    void theCloseHandlerRuns()
    {
        orb::BrowserPane::setTestMode(true);
        orb::test::GuiTestBase gui;
        QVERIFY(gui.login(QStringLiteral("zhang"), QStringLiteral("pw"), {}, QStringLiteral("张三")));
        orb::Tmain& main = gui.mainWindow();
        main.RadioButton2->setChecked(true);
        main.Edit11->setText(QStringLiteral("/home/zs/office.png"));
        MessageBox::clearShown();

        orb::installCleanExit([&main] { main.closeWithoutAsking(); });
        ::kill(::getpid(), SIGTERM);
        QCOMPARE(QCoreApplication::exec(), 0);

        QVERIFY(orb::cleanExitRequested());
        QVERIFY(!main.isVisible());
        QVERIFY(MessageBox::shown().isEmpty());
        orb::Database& db = gui.database().db();
        QCOMPARE(db.scalar(QStringLiteral("SELECT pictag FROM users WHERE xsdb = ?"),
                           {QStringLiteral("张三")}).toString(), QStringLiteral("1"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT picpath FROM users WHERE xsdb = ?"),
                           {QStringLiteral("张三")}).toString(), QStringLiteral("/home/zs/office.png"));
        orb::BrowserPane::setTestMode(false);
    }
};

ORB_TEST(TestCleanExit)
} // namespace tst_cleanexit
#include "tst_cleanexit.moc"
