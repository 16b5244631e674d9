/*
 * Checks how orb::Startup brings the program up: the order of its creations, the splash around
 * them, what a failed creation leaves behind, and which panel or message the user meets first. The
 * tests prepare an environment, the settings, the data folder or a database file first, then call
 * run() and look at the window, the recorded message boxes and the files on disk. Traced
 * factories, which wrap the real ones, let a test watch each creation or make one fail. Two tests
 * look at the splash and at the login panel's layout by themselves.
 */
#include "app/Startup.h"
#include "app/Tstartform.h"
#include "core/data/AppContext.h"
#include "core/data/AppDatabase.h"
#include "core/data/TDataModule1.h"
#include "core/data/TDataModule2.h"
#include "core/mainwindow/Taboutform.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/FirstAdminPanel.h"
#include "core/session/Session.h"
#include "platform/DataFolder.h"
#include "platform/report/ReportFunctions.h"
#include "platform/ui/InputBehaviour.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace tst_startup {

using orb::MessageBox;

namespace {

// Records what happened, and whether the splash was on screen, at each creation.
struct Trace {
    // One entry for each factory call, the step's name with the splash's state behind it, such as
    // "main+splash".
    QStringList steps;
    // Set once the Startup exists, because its factories are needed to build it. It must be set
    // before run(), as note() follows it without a check.
    orb::Startup* startup = nullptr;
    bool capitalAmountsAtReportModule = false; // STRTORMB known when the report module was made

    void note(const QString& step)
    {
        // The pointer is tested first because splash() is null while there is no splash.
        const bool splashShown = startup->splash() && startup->splash()->isVisible();
        steps << step + (splashShown ? QStringLiteral("+splash") : QStringLiteral("-splash"));
    }
};

// Wraps the default factories: each call is noted, then throws or goes on to the real factory.
// failAt counts the creations from 0, and the default -1 matches none of them. The lambdas hold
// the trace by reference, so it must outlive the startup, but copy the real factories, which are
// local to this function.
orb::Startup::Factories tracedFactories(Trace& trace, int failAt = -1)
{
    const orb::Startup::Factories real = orb::Startup::defaultFactories();
    return {
        [&trace, real, failAt] {
            // Noted before the throw, so the failing step is in the list too: failAt 1 leaves two
            // steps.
            trace.note(QStringLiteral("DataModule1"));
            if (failAt == 0)
                throw std::runtime_error("数据模块创建失败");
            return real.dataModule1();
        },
        [&trace, real, failAt] {
            trace.note(QStringLiteral("DataModule2"));
            // Looked up before the real module is made, so the answer tells what was registered by
            // then and not what the module's own creation might add.
            trace.capitalAmountsAtReportModule = orb::ReportFunctions::find(QStringLiteral("STRTORMB"));
            if (failAt == 1)
                throw std::runtime_error("报表模块创建失败");
            return real.dataModule2();
        },
        [&trace, real, failAt](orb::AppContext& context) {
            trace.note(QStringLiteral("main"));
            if (failAt == 2)
                throw std::runtime_error("主窗口创建失败");
            return real.mainWindow(context);
        },
    };
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void createsTheModulesInOrderWhileTheSplashShows()
    {
        // The locals are destroyed in reverse order, so the startup and its windows go first,
        // while the trace and the environment they use still exist.
        orb::test::TestEnvironment env;
        Trace trace;
        orb::Startup startup(tracedFactories(trace));
        trace.startup = &startup;
        // The report functions are shared by the whole process, and an earlier start may have left
        // this one registered. Without the removal the last check of this test could pass although
        // this start registered nothing.
        orb::ReportFunctions::remove(QStringLiteral("STRTORMB"));

        QVERIFY(startup.run());
        QCOMPARE(trace.steps, QStringList({QStringLiteral("DataModule1+splash"),
                                           QStringLiteral("DataModule2+splash"),
                                           QStringLiteral("main+splash")}));
        // The splash lives only as long as the creations: it shows in all three steps and is gone
        // when run() returns.
        QVERIFY(startup.splash() == nullptr);
        QVERIFY(startup.mainWindow()->isVisible());
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(trace.capitalAmountsAtReportModule);
    }

    void theSplashIsFreedWhenACreationFails_data()
    {
        QTest::addColumn<int>("failAt");
        // The failing step counts as well, so this is failAt + 1.
        QTest::addColumn<int>("createdSteps");
        QTest::addColumn<QString>("message");
        QTest::newRow("data module") << 0 << 1 << QStringLiteral("数据模块创建失败");
        QTest::newRow("report module") << 1 << 2 << QStringLiteral("报表模块创建失败");
        QTest::newRow("main window") << 2 << 3 << QStringLiteral("主窗口创建失败");
    }
    void theSplashIsFreedWhenACreationFails()
    {
        QFETCH(int, failAt);
        QFETCH(int, createdSteps);
        QFETCH(QString, message);
        orb::test::TestEnvironment env;
        Trace trace;
        orb::Startup startup(tracedFactories(trace, failAt));
        trace.startup = &startup;

        // run() does not let the factory's exception out: it returns false, and the exception's
        // text becomes the one message shown.
        QVERIFY(!startup.run());
        QCOMPARE(trace.steps.size(), createdSteps);
        QVERIFY(startup.splash() == nullptr);
        // Holds for the first two rows, where the main window's turn never came, and for the
        // third, where its own creation threw.
        QVERIFY(startup.mainWindow() == nullptr);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text, message);
        QCOMPARE(int(MessageBox::shown().first().icon), int(MessageBox::Icon::Critical));
    }

    void theSplashLooksAsDesigned()
    {
        orb::Tstartform splash;
        QCOMPARE(splash.size(), QSize(592, 416));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        const QList<QPair<QLabel*, QString>> lines = {
            {splash.Label1, QStringLiteral("我是大自然最伟大的Trivorn，")},
            {splash.Label2, QStringLiteral("我要用全身心的激情来迎接今天，")},
            {splash.Label3, QStringLiteral("把握今天，")},
            {splash.Label4, QStringLiteral("创造Trivorn。")},
        };
        // The lines stand 24 pixels apart, at y = 24, 48, 72 and 96, all at x = 24.
        int y = 24;
        for (const auto& [label, text] : lines) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->pos(), QPoint(24, y));
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::yellow));
            QCOMPARE(label->font().pixelSize(), 14);
            y += 24;
        }
        QCOMPARE(splash.Label5->text(), QStringLiteral("正在启动系统......"));
        QCOMPARE(splash.Label5->pos(), QPoint(16, 384));
        QCOMPARE(splash.Label5->palette().color(QPalette::WindowText), QColor(Qt::white));

        // The picture covers the whole window: no pixel of the plain background shows.
        const QImage shot = splash.grab().toImage();
        // In a window of 592 x 416 the pixel (591, 415) is the last one at the bottom right, where
        // a picture that is too small would leave the background bare; (300, 200) lies near the
        // middle.
        QVERIFY(shot.pixelColor(591, 415) != splash.palette().color(QPalette::Window));
        QVERIFY(shot.pixelColor(300, 200) != splash.palette().color(QPalette::Window));
    }

    // The windows show their own captions: the program sets no display name, which the
    // platform would append to every title (and so cut the message boxes' captions short).
    void noDisplayNameAfterTheTitles()
    {
        orb::test::TestEnvironment env;
        orb::Startup startup;
        QVERIFY(startup.run());
        // Qt returns the application name when no display name is set, so equal names mean that
        // none was set.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        QCOMPARE(startup.mainWindow()->windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
        orb::Taboutform about(startup.mainWindow());
        QCOMPARE(about.windowTitle(), QStringLiteral("关于"));
    }

    void theMainWindowComesUpWithTheLoginPanelInFront()
    {
        orb::test::GuiTestBase gui;
        orb::Tmain& main = gui.mainWindow();
        QCOMPARE(main.windowTitle(), QStringLiteral("Tessaly电话销售系统 ZELVO!"));
        QCOMPARE(main.size(), QSize(800, 577));
        QCOMPARE(main.panelInFront()->objectName(), QStringLiteral("ScrollBox27"));
        QVERIFY(main.Edit10->isVisible());
        QVERIFY(main.Edit26->isVisible());
        QCOMPARE(main.Edit26->echoMode(), QLineEdit::Password);
        // Masked with "*" as the original; still light green while it has the focus.
        QCOMPARE(main.Edit26->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                 main.Edit26),
                 int(u'*'));
        // A widget gets the keyboard focus only in an active window, so the activation is waited
        // for before the focus is set.
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        main.Edit26->setFocus();
        QTRY_VERIFY(main.Edit26->hasFocus());
        const QImage field = main.Edit26->grab().toImage();
        // Taken 6 pixels in from the right edge at half height, which is inside the frame and away
        // from the left end, where the cursor of an empty field stands.
        QCOMPARE(field.pixelColor(field.width() - 6, field.height() / 2),
                 orb::InputBehaviour::focusColour());
        QCOMPARE(main.SpeedButton100->text(), QStringLiteral(" 登 陆 "));
        QVERIFY(!main.Edit25->isVisible());
        QVERIFY(main.Edit123->text().isEmpty());
        QVERIFY(main.Edit124->text().isEmpty());
        // The widgets carry their member's name as object name; other tests find their buttons by
        // such names.
        QVERIFY(main.findChild<QLineEdit*>(QStringLiteral("Edit10")) == main.Edit10);

        // The panel's pictures: five small ones along the top, a banner above the box, a large
        // one at the bottom right.
        QCoreApplication::processEvents();
        QWidget* panel = main.ScrollBox27;
        // Gives a widget's rectangle in the panel's coordinates, so that widgets with different
        // parents can be compared.
        auto at = [panel](const QWidget* w) { return QRect(w->mapTo(panel, QPoint()), w->size()); };
        // Direct children only, so that a label nested deeper does not count as a picture.
        const QList<QLabel*> stages =
            main.Panel_loginstages->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(stages.size(), 5);
        const QRect box = at(main.ScrollBox27->findChild<QWidget*>(QStringLiteral("Panel_login")));
        const QRect banner = at(main.Image_loginbanner);
        for (const QLabel* stage : stages) {
            QVERIFY(!stage->pixmap().isNull());
            QVERIFY(at(stage).bottom() < banner.top());
        }
        // Together the pictures span the panel: the first begins within 40 pixels of the left edge
        // and the last ends within 40 of the right.
        QVERIFY(at(stages.first()).left() < 40 && at(stages.last()).right() > panel->width() - 40);
        QVERIFY(banner.bottom() < box.top());
        QCOMPARE(banner.center().x(), box.center().x());
        const QRect corner = at(main.Image_logincorner);
        QVERIFY(!main.Image_logincorner->pixmap().isNull());
        QVERIFY(main.Image_logincorner->isVisible());
        // QRect::right() is the last column inside the rectangle, so a picture flush with the edge
        // gives a difference of 1, and the limit of 10 allows a gap of 9 pixels.
        QVERIFY(panel->width() - corner.right() <= 10 && panel->height() - corner.bottom() <= 10);
        QVERIFY(!corner.intersects(box));
    }

    // --- The first start ----------------------------------------------------------------------

    // No embedded database yet: it is made at start, and the login panel opens on the
    // administrator step; after it the main window is in its working state.
    void aFreshDataFolderOpensOnTheAdministratorStep()
    {
        orb::test::TestEnvironment env;
        const QString file = QDir(env.dataFolder()).filePath(QStringLiteral("orbwell.db"));
        // The test means something only if the file is missing before the start.
        QVERIFY(!QFile::exists(file));
        orb::Startup startup;
        QVERIFY(startup.run());
        orb::Tmain& main = *startup.mainWindow();
        orb::FirstAdminPanel* panel = main.firstAdminPanel();
        QVERIFY(panel->isVisible());
        QVERIFY(!main.ScrollBox27->findChild<QWidget*>(QStringLiteral("Panel_login"))->isVisible());
        QVERIFY(panel->Edit_adminName->text().isEmpty());
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(QFile::exists(file));
        // Neither the group nor others may read the database. The mask leaves the owner's
        // permissions out of the comparison.
        QCOMPARE(QFile::permissions(file) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        // The picture is saved only when the variable names a folder; the checks do not depend on
        // it.
        const QString shots = qEnvironmentVariable("ORBWELL_TEST_SHOTS");
        if (!shots.isEmpty())
            main.grab().save(shots + QStringLiteral("/start-administrator-step.png"));

        panel->Edit_adminName->setText(QStringLiteral("boss"));
        panel->Edit_adminRep->setText(QStringLiteral("老板"));
        panel->Edit_adminPass->setText(QStringLiteral("Pw-1"));
        panel->Edit_adminPass2->setText(QStringLiteral("Pw-1"));
        // This one click makes the administrator and logs him in, with no separate login after it.
        panel->SpeedButton_admin->click();
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(startup.context()->session().loggedIn());
        QVERIFY(!main.ScrollBox27->isVisible());
        QCOMPARE(main.panelInFront(), main.ScrollBox24);
        QVERIFY(main.SpeedButton_1->isVisible());
    }

    // A start that makes its data folder says where it is, over the window, so that a mistyped
    // --data-folder is seen at once; on a team server, also that the team's data are on the
    // server, which it names, and what the folder holds. A start on a folder that was there says
    // nothing of it.
    void aDataFolderMadeAtStartIsNamed_data()
    {
        QTest::addColumn<bool>("there");
        QTest::addColumn<bool>("team"); // the settings name a PostgreSQL server
        QTest::newRow("made at start") << false << false;
        QTest::newRow("there before") << true << false;
        QTest::newRow("made at start, team server") << false << true;
        QTest::newRow("there before, team server") << true << true;
    }
    void aDataFolderMadeAtStartIsNamed()
    {
        QFETCH(bool, there);
        QFETCH(bool, team);
        orb::test::TestEnvironment env;
        if (team) {
            // Never reached: the start opens no connection before the login.
            QSettings settings(env.settingsFile(), QSettings::IniFormat);
            // The settings object ends with this block, and its destructor writes the values to
            // the file, so they are on disk before the start reads them.
            settings.setValue(QStringLiteral("database/driver"), QStringLiteral("postgresql"));
            settings.setValue(QStringLiteral("database/host"), QStringLiteral("db.example.lan"));
            settings.setValue(QStringLiteral("database/port"), 5433);
            settings.setValue(QStringLiteral("database/name"), QStringLiteral("销售团队"));
            settings.setValue(QStringLiteral("database/user"), QStringLiteral("orbwell"));
            settings.setValue(QStringLiteral("database/password"), QStringLiteral("Pw-secret-7"));
        }
        QTemporaryDir root;
        // Two levels that do not exist yet, with Chinese names: the start has to make the parent
        // as well, and the message has to show the path unharmed.
        const QString folder = root.filePath(QStringLiteral("二号/数据"));
        if (there)
            QVERIFY(QDir().mkpath(folder));
        // Chosen before the start, which then works in this folder and not in the environment's
        // own.
        QVERIFY(orb::DataFolder::choose(folder));
        orb::Startup startup;
        QVERIFY(startup.run());
        // Only the embedded database is made at start and asks for its first administrator. With a
        // team server there is neither the step nor a database file in the folder.
        QCOMPARE(startup.mainWindow()->firstAdminPanel()->isVisible(), !team);
        QCOMPARE(QFile::exists(QDir(folder).filePath(QStringLiteral("orbwell.db"))), !team);
        QStringList said;
        for (const MessageBox::Shown& shown : MessageBox::shown())
            said << shown.text;
        if (there) {
            // The lists are compared whole, so a failure also shows which message was unexpected.
            QCOMPARE(said, QStringList());
            return;
        }
        QCOMPARE(said.size(), 1);
        const QString text = said.constFirst();
        if (!team) {
            QCOMPARE(text, orb::Startup::dataFolderMadeMessage(folder));
            // The comparison above uses the program's own function and would follow any change of
            // its wording. This one fixes that the path stands alone on the last line.
            QVERIFY(text.endsWith(QLatin1Char('\n') + folder));
            return;
        }
        QCOMPARE(text, orb::Startup::teamDataFolderMadeMessage(folder, orb::appConnectionSettings()));
        // Here the path has a line of its own too, but more text follows it.
        QVERIFY(text.contains(QLatin1Char('\n') + folder + QLatin1Char('\n')));
        for (const char* named : {"团队的数据保存在服务器 db.example.lan（端口 5433）的数据库 销售团队 中",
                                  "只保存本机的首页、帮助、图片和报表模板"})
            QVERIFY2(text.contains(QString::fromUtf8(named)), named);
        // The message is built from settings that hold the password, which must not reach the
        // screen.
        QVERIFY(!text.contains(QStringLiteral("Pw-secret-7")));
    }

    // The copies of imported files that a program ended in the middle of an import left named in
    // the data folder are gone once the program has started; the folder's other files stay.
    void leftoverCopiesGoAtStart()
    {
        orb::test::TestEnvironment env;
        const QDir folder(env.dataFolder());
        const QString left = folder.filePath(QStringLiteral("orbwell-copy-Zq81Kd"));
        const QString other = folder.filePath(QStringLiteral("名单.xlsx"));
        // Both files get the same content, so only the name can decide which of them is removed.
        for (const QString& path : {left, other}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("客户全称\n");
        }
        orb::Startup startup;
        QVERIFY(startup.run());
        QVERIFY(!QFile::exists(left));
        QVERIFY(QFile::exists(other));
    }

    // A database that holds users: the plain login panel. One that cannot be read waits for
    // the login to say so, and stays as it was.
    void anExistingDatabaseOpensOnTheLoginPanel_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("with users") << QStringLiteral("users");
        QTest::newRow("without users") << QStringLiteral("none");
        QTest::newRow("a text file") << QStringLiteral("text");
    }
    void anExistingDatabaseOpensOnTheLoginPanel()
    {
        QFETCH(QString, content);
        orb::test::TestEnvironment env;
        const QString file = QDir(env.dataFolder()).filePath(QStringLiteral("orbwell.db"));
        if (content == QLatin1String("text")) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("not a database\n");
        } else {
            // The test database ends with this block and its file stays, so the bytes read below
            // are those of a finished database that nothing here holds open.
            orb::test::TestDatabase db(orb::test::TestDatabase::Content::Program, file);
            if (content == QLatin1String("users"))
                orb::test::addUser(db.db(), QStringLiteral("Zhang"), QStringLiteral("pw"));
        }
        QFile before(file);
        QVERIFY(before.open(QIODevice::ReadOnly));
        // Kept for the comparison at the end: a start must not change a single byte, be it a
        // database with users, one without, or no database at all.
        const QByteArray bytes = before.readAll();
        before.close();

        orb::Startup startup;
        QVERIFY(startup.run());
        orb::Tmain& main = *startup.mainWindow();
        // Only a readable database without users leads to the administrator step. The text file
        // gets the login panel, as a database with users does, so a damaged file is not taken for
        // a first start.
        const bool firstStart = content == QLatin1String("none");
        QCOMPARE(main.firstAdminPanel()->isVisible(), firstStart);
        QCOMPARE(main.ScrollBox27->findChild<QWidget*>(QStringLiteral("Panel_login"))->isVisible(),
                 !firstStart);
        QVERIFY(MessageBox::shown().isEmpty());
        QFile after(file);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }
};

ORB_TEST(TestStartup)
} // namespace tst_startup
#include "tst_startup.moc"
