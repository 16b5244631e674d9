/*
 * Drives the login through the main window's own fields and buttons, against a test database, and
 * then checks what the window, the session, the database and the data folder hold. Each test
 * builds its own LoginFixture and puts in users, options or broken files before the click, because
 * the login reads them while the click is being handled. Two small event filters, PaintsBeforePane
 * and TitleWatch, record what happens between turns of the event loop, which a check after the
 * fact could not tell. Message boxes gather in a list shared by the whole process, so it is
 * cleared before each test and again wherever a test counts the boxes of one step. The tests run
 * from checking the user, through failures and window handling, to the first start without users.
 */
#include "app/Modules.h"
#include "core/baseinfo/BaseInfoPanel.h"
#include "core/data/AppContext.h"
#include "core/data/AppDatabase.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/FirstAdmin.h"
#include "core/session/FirstAdminPanel.h"
#include "core/session/ListRegistry.h"
#include "core/session/Login.h"
#include "core/session/LoginController.h"
#include "platform/BrowserPane.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/WithoutWriteRights.h"

#include <QComboBox>
#include <QWindowStateChangeEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace tst_login {

using orb::ListSource;
using orb::MessageBox;
using orb::test::addOption;
using orb::test::items;
using orb::test::lastMessage;
using orb::test::addRow;
using orb::test::addUser;
using orb::test::allRights;
using orb::test::GuiTestBase;

// Whether a widget painted before its first child came.
class PaintsBeforePane : public QObject {
public:
    // The filter does not own the watched widget. Qt drops a filter when its object is destroyed,
    // so an instance on the stack may go before the widget does.
    explicit PaintsBeforePane(QWidget* watched) { watched->installEventFilter(this); }
    // Once true it stays true: a child that comes later only stops further paints from counting.
    bool paintedFirst = false;

protected:
    // The first ChildAdded ends the watch. Paint, ChildAdded gives true; ChildAdded, Paint leaves
    // false. Any child counts, not just a browser pane, so the watch has to start on a widget that
    // gets no other new child meanwhile.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !childSeen_)
            paintedFirst = true;
        else if (event->type() == QEvent::ChildAdded)
            childSeen_ = true;
        // False hands the event on; true would swallow the paint and change the very behaviour
        // being watched.
        return false;
    }

private:
    bool childSeen_ = false;
};

// The program with its login, a test database in the program's place and the desktop faked.
class LoginFixture {
public:
    // Test mode is switched on before the window is built, so a pane made at any point of the
    // window's life finds it on. That is why gui_ is a pointer filled here: a plain member would
    // be constructed before this body runs.
    LoginFixture()
    {
        orb::BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
    }
    ~LoginFixture()
    {
        // Destroyed by hand, because members otherwise go only after the destructor's body, and
        // the window would then be torn down with test mode already off.
        gui_.reset();
        orb::BrowserPane::setTestMode(false);
    }

    GuiTestBase& gui() { return *gui_; }
    orb::Tmain& main() { return gui_->mainWindow(); }
    orb::Database& db() { return gui_->database().db(); }
    orb::LoginController& login() { return gui_->loginController(); }

    // Types into the login panel and clicks the button.
    void typeAndClick(const QString& name, const QString& password)
    {
        // The text is set directly, without key events, so the Enter handling is not touched here;
        // enterLogsIn covers that. click() calls the connected slots before it returns, which lets
        // a test check the outcome on its next line.
        main().Edit10->setText(name);
        main().Edit26->setText(password);
        main().SpeedButton100->click();
    }


    // Both halves are needed: the panel could still be showing while a session has begun, or be
    // hidden without one. isVisible() also asks that the main window itself is shown.
    bool atLoginPanel() { return main().ScrollBox27->isVisible() && !gui_->context().session().loggedIn(); }

private:
    std::unique_ptr<GuiTestBase> gui_;
};


// The captions a window is given, and those it still had when the event loop next turned (what
// a user can have seen drawn).
class TitleWatch : public QObject {
public:
    // Only captions set after this point are recorded. The window is held by reference and has to
    // outlive the watch, so declare the watch after the fixture.
    explicit TitleWatch(QWidget& window)
        : window_(window)
    {
        window.installEventFilter(this);
    }
    // Every caption change in order, repeats included; drawn can be shorter, as it leaves out
    // captions replaced before the event loop turned.
    QStringList set;
    QStringList drawn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::WindowTitleChange) {
            // Copied now, since the window may carry another caption by the time the timer fires.
            const QString title = window_.windowTitle();
            set << title;
            // A zero timer fires when the event loop next runs. If A and then B are set without a
            // turn between, set holds A and B, but both timers find B on the window, so drawn
            // holds just B. Passing this as context drops the pending call if the watch is
            // destroyed first.
            QTimer::singleShot(0, this, [this, title] {
                if (window_.windowTitle() == title)
                    drawn << title;
            });
        }
        return false;
    }

private:
    QWidget& window_;
};

namespace {

QByteArray fileContent(const QString& path)
{
    // A file that cannot be opened gives the same empty result as an empty file, so a comparison
    // says something only when the expected content is not empty.
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool eachOnce(const QStringList& list)
{
    // The set drops duplicates, so the sizes differ as soon as one entry repeats: a, b, a has 3
    // entries but a set of 2. An empty list passes, and letter case counts.
    return QSet<QString>(list.cbegin(), list.cend()).size() == list.size();
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests; a slot ending in
// _data supplies the rows for the test of the same name. As the class is declared in a .cpp file,
// its moc output has to be included at the end.
class TestLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test and before each data row, so lastMessage() and the box
    // counts cannot pick up a box from an earlier run.
    void init() { MessageBox::clearShown(); }

    // --- Checking the user --------------------------------------------------------------------

    void credentials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as stored") << QStringLiteral("Zhang") << QStringLiteral("Secret1") << true;
        // Names are compared without regard to letter case, passwords with it; the row with
        // secret1 below is the counterpart that has to be refused.
        QTest::newRow("name in other letter case")
            << QStringLiteral("zHANG") << QStringLiteral("Secret1") << true;
        QTest::newRow("blanks around both") << QStringLiteral(" Zhang ") << QStringLiteral(" Secret1 ")
                                            << true;
        QTest::newRow("password in other letter case")
            << QStringLiteral("Zhang") << QStringLiteral("secret1") << false;
        QTest::newRow("wrong password") << QStringLiteral("Zhang") << QStringLiteral("Secret2") << false;
        QTest::newRow("wrong name") << QStringLiteral("Wang") << QStringLiteral("Secret1") << false;
        // Were the typed text pasted into the SQL, this would turn the condition into one that
        // holds for any row. Bound as a value it is merely a name nobody has.
        QTest::newRow("quote trick as name")
            << QStringLiteral("' OR '1'='1") << QStringLiteral("' OR '1'='1") << false;
        QTest::newRow("quote trick as password")
            << QStringLiteral("Zhang") << QStringLiteral("' OR '1'='1") << false;
        // A single quote would end a pasted SQL string early and cause a database error. The row
        // expects the ordinary wrong-input message, as for any unknown name.
        QTest::newRow("name with a quote of its own")
            << QStringLiteral("O'Neil") << QStringLiteral("Secret1") << false;
    }

    void credentials()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        LoginFixture f;
        orb::test::UserRow user;
        user.username = QStringLiteral("Zhang");
        user.password = QStringLiteral("Secret1");
        user.rep = QStringLiteral("张三");
        user.rights = {QStringLiteral("a"), QStringLiteral("a1")};
        user.add2 = QStringLiteral("A");
        user.add3 = QStringLiteral("X");
        // The path is stored with blanks around it on purpose; the check on Edit11 below expects
        // them trimmed.
        user.more = {{QStringLiteral("pictag"), QStringLiteral("1")},
                     {QStringLiteral("picpath"), QStringLiteral(" /tmp/me.png ")}};
        addUser(f.db(), user);
        // A second user makes sure the session's values come from the row that matched and not
        // simply from whichever row is there.
        addUser(f.db(), QStringLiteral("Li"), QStringLiteral("Other"), QStringLiteral("李四"));

        f.typeAndClick(name, password);
        orb::Tmain& main = f.main();
        // A refusal has to leave no trace but the message: same caption, no connection in the data
        // module, no rep shown, and the input kept so that the user can correct it.
        if (!accepted) {
            QCOMPARE(lastMessage(), orb::wrongInputMessage());
            QVERIFY(f.atLoginPanel());
            QCOMPARE(main.windowTitle(), orb::Tmain::title());
            QCOMPARE(main.Edit10->text(), name); // the typed values stay
            QCOMPARE(main.Edit26->text(), password);
            QVERIFY(!f.gui().dataModule1().connected());
            QVERIFY(main.Edit25->text().isEmpty());
            return;
        }
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(!main.ScrollBox27->isVisible());
        QCOMPARE(main.windowTitle(), orb::Tmain::title());
        const orb::Session& session = f.gui().context().session();
        QCOMPARE(session.currentRep(), QStringLiteral("张三"));
        QCOMPARE(session.group1(), QStringLiteral("A"));
        QCOMPARE(session.group2(), QStringLiteral("X"));
        // The session keeps the typed form, not the stored one: for the row with blanks this is "
        // Zhang " including them, and for the other letter case it is zHANG.
        QCOMPARE(session.userName(), name); // as typed
        QVERIFY(session.hasRight(QStringLiteral("a1")));
        QVERIFY(!session.hasRight(QStringLiteral("e1")));
        QCOMPARE(main.Edit25->text(), QStringLiteral("张三"));
        QCOMPARE(main.Edit123->text(), QStringLiteral("A"));
        QCOMPARE(main.Edit124->text(), QStringLiteral("X"));
        QCOMPARE(main.Label_user->text(), name);
        // Unlike after a refusal, both fields are emptied, so the password does not stay in the
        // hidden panel.
        QVERIFY(main.Edit10->text().isEmpty());
        QVERIFY(main.Edit26->text().isEmpty());
        QVERIFY(main.RadioButton2->isChecked());
        QCOMPARE(main.Edit11->text(), QStringLiteral("/tmp/me.png"));
        QVERIFY(main.Timer2->isActive());
        QVERIFY(f.gui().dataModule1().connected());
        // The buttons follow the rights. With only a and a1 the first one shows and SpeedButton_5
        // does not; firstStartMakesTheAdministrator sees SpeedButton_5 with every right granted.
        QVERIFY(main.SpeedButton_1->isVisible());
        QVERIFY(!main.SpeedButton_5->isVisible());
        // The start page's browser (the web engine in the program) is made after the working
        // window has painted, not inside the login; the page without a rep page of its own is
        // the data folder's.
        auto* body = main.findChild<QWidget*>(QStringLiteral("ScrollBox24_body"));
        QVERIFY(body);
        // This has to come before anything that runs the event loop, since the pane is made in a
        // later turn. If it fails, the pane was made inside the login itself.
        QVERIFY(body->findChildren<orb::BrowserPane*>().isEmpty());
        // Installed before the waiting starts: QTRY_VERIFY runs the event loop, and both the paint
        // and the new child arrive there.
        PaintsBeforePane order(body);
        QTRY_VERIFY(!body->findChildren<orb::BrowserPane*>().isEmpty());
        QVERIFY(order.paintedFirst);
        QCOMPARE(main.WebBrowser2()->parentWidget(), body);
        QVERIFY(main.WebBrowser2()->url().toLocalFile().endsWith(QStringLiteral("powerwords.htm")));
    }

    // Empty fields are no login, but the first start asks for the administrator whatever was
    // typed (also nothing): the database is asked first.
    void emptyFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("usersExist");
        QTest::newRow("no name") << QString() << QStringLiteral("x") << true;
        // Blanks alone count as empty, because the name is trimmed before it is looked at.
        QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("x") << true;
        QTest::newRow("no password") << QStringLiteral("Zhang") << QString() << true;
        QTest::newRow("nothing, first start") << QString() << QString() << false;
        QTest::newRow("no password, first start") << QStringLiteral("boss") << QString() << false;
    }

    // The same empty input leads to two outcomes, and the users table decides which: with a user
    // there it is wrong input, without one the administrator panel opens and no message appears.
    void emptyFields()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, usersExist);
        LoginFixture f;
        if (usersExist)
            addUser(f.db(), QStringLiteral("Zhang"), QStringLiteral("Secret1"), {}, allRights());
        else
            f.db(); // made, without users
        f.typeAndClick(name, password);
        QVERIFY(f.atLoginPanel());
        orb::FirstAdminPanel* panel = f.main().firstAdminPanel();
        if (usersExist) {
            QCOMPARE(lastMessage(), orb::wrongInputMessage());
            QVERIFY(!panel->isVisible());
            QCOMPARE(f.main().windowTitle(), orb::Tmain::title());
        } else {
            QVERIFY(MessageBox::shown().isEmpty());
            QVERIFY(panel->isVisible());
            // The typed name is carried over trimmed, so boss arrives as boss and an empty field
            // stays empty.
            QCOMPARE(panel->Edit_adminName->text(), name.trimmed());
        }
    }

    // "连接失败!" stays first; the next line says why, so that a damaged file can be told from
    // a missing server. The embedded file's own words follow; a server's client library's go to
    // stderr. Nothing is written and the file stays as it was.
    void connectionFailureSaysWhy_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("cause");
        QTest::newRow("a text file") << QStringLiteral("text") << QStringLiteral("数据库文件不是有效的数据库。");
        QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("无法打开数据库文件。");
        QTest::newRow("no server") << QStringLiteral("server") << QStringLiteral("找不到数据库服务器。");
    }

    void connectionFailureSaysWhy()
    {
        QFETCH(QString, what);
        QFETCH(QString, cause);
        // Nothing in this test calls f.db(), since that would make a proper database in the folder
        // where the broken one is to stand.
        LoginFixture f;
        const QDir folder(f.gui().environment().dataFolder());
        const QString file = folder.filePath(QStringLiteral("orbwell.db"));
        // The two lines have 12 bytes each, so 200 repeats give 4800 bytes of plain text. The
        // content is kept to prove later that opening it wrote nothing into it.
        const QByteArray text = QByteArrayLiteral("Kunden 2023\n13800000000\n").repeated(200);
        if (what == QLatin1String("text")) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text);
        } else if (what == QLatin1String("folder")) {
            // A folder under the database's file name: the path exists but cannot be opened as a
            // file, which has to give a different cause than a file with wrong content.
            QVERIFY(folder.mkdir(QStringLiteral("orbwell.db")));
        } else {
            // Nothing listens on port 1 of this machine.
            f.login().setDatabaseOpener([] {
                // The opener replaces the usual way to the database just for this fixture. The
                // settings lead to a refused connection at once, without waiting for a timeout.
                orb::ConnectionSettings server;
                server.engine = orb::SqlEngine::PostgreSQL;
                server.host = QStringLiteral("127.0.0.1");
                server.port = 1;
                server.name = QStringLiteral("orbwell");
                server.user = QStringLiteral("orbwell");
                return orb::openAppDatabase(server);
            });
        }
        // Taken after the broken file or folder was put in place and before the login, so that any
        // file the failed opening leaves behind shows up as a difference.
        const QStringList before = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const bool server = what == QLatin1String("server");
        // ignoreMessage also demands the message: the test fails if the warning never comes. This
        // is how the server case proves that the client library's words go to stderr.
        if (server)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^database: .*Connection refused")));

        f.typeAndClick(QStringLiteral("Zhang"), QStringLiteral("Secret1"));
        QCOMPARE(MessageBox::shown().size(), 1);
        const QStringList lines = lastMessage().split(QLatin1Char('\n'));
        // Guards the indexing below. A server failure gives exactly two lines, the headline and
        // the cause; the embedded database adds at least one more with its own words, read as
        // lines.at(2).
        QVERIFY2(lines.size() >= (server ? 2 : 3), qPrintable(lastMessage()));
        QCOMPARE(lines.at(0), orb::connectionFailedMessage());
        QCOMPARE(lines.at(1), cause);
        if (server)
            QCOMPARE(lines.size(), 2);
        else
            QVERIFY(!lines.at(2).isEmpty()); // the engine's own words follow
        QVERIFY(f.atLoginPanel());
        QVERIFY(!f.main().firstAdminPanel()->isVisible());
        QCOMPARE(f.main().windowTitle(), orb::Tmain::title());
        QCOMPARE(f.main().Edit10->text(), QStringLiteral("Zhang"));

        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        if (what == QLatin1String("text"))
            QCOMPARE(fileContent(file), text);
        else if (what == QLatin1String("folder"))
            QVERIFY(QDir(file).isEmpty());
    }

    // A database file the user may only read: the login reads it, a save says so in words the
    // user reads, and the file stays as it was.
    void readOnlyDatabaseFile()
    {
        if (orb::test::TestDatabase::usesPostgres())
            QSKIP("a database file is the embedded database's matter");
        LoginFixture f;
        addUser(f.db(), QStringLiteral("Zhang"), QStringLiteral("Secret1"), QStringLiteral("张三"),
                allRights());
        const QDir folder(f.gui().environment().dataFolder());
        const QString file = folder.filePath(QStringLiteral("orbwell.db"));
        // The content and the folder listing are taken once the user is stored and before the
        // rights are removed, as the state the login and the refused save must both leave alone.
        const QByteArray content = fileContent(file);
        const QStringList before = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const int options = f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM items")).toInt();
        // The write-ahead log and its index carry the file's mode, as the engine gives it to them
        // when it makes them.
        for (const QString& name : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}) {
            // The side files exist only while the engine keeps them, so a missing one is skipped.
            // Each one that is there has to lose its write permission along with the main file.
            if (QFile::exists(name))
                QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }

        {
            // The block bounds the life of this object: it covers the login and the save, and is
            // gone before the checks that read the database and the files again.
            orb::test::WithoutWriteRights reader({f.gui().environment().root(), folder.path()});
            f.typeAndClick(QStringLiteral("Zhang"), QStringLiteral("Secret1"));
            QVERIFY2(f.gui().context().session().loggedIn(), qPrintable(lastMessage()));
            // Drops whatever the login showed, so that the count of one below is about the save
            // alone.
            MessageBox::clearShown();

            orb::OptionItemsPage& page = *f.gui().modules().baseInfo->optionPage();
            // The steps go the way a user goes, through the page's own controls, so the refusal
            // travels the same path as a real save up to the message box.
            f.main().SpeedButton_4->click();
            page.TreeView2->setCurrentItem(page.categoryNode(QStringLiteral("职务")));
            page.Edit_item->setText(QStringLiteral("经理"));
            page.SpeedButton_itemsave->click();
        }
        QCOMPARE(MessageBox::shown().size(), 1);
        // The sentence says the cause: the engine's words go to stderr.
        QCOMPARE(lastMessage(), QStringLiteral("数据库文件是只读的，无法保存。"));
        // The same count as before shows that no option was stored; the two lines after it show
        // that neither the file's bytes nor the set of files in the folder changed.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM items")).toInt(), options);
        QCOMPARE(fileContent(file), content);
        QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    void enterLogsIn()
    {
        LoginFixture f;
        addUser(f.db(), QStringLiteral("Zhang"), QStringLiteral("Secret1"), {}, allRights());
        f.main().activateWindow();
        // Without an active window QApplication::focusWidget() has nothing to return, and the
        // check that Enter moved the focus would fail for the wrong reason.
        QVERIFY(QTest::qWaitForWindowActive(&f.main()));
        f.main().Edit10->setFocus();
        QTest::keyClicks(f.main().Edit10, QStringLiteral("Zhang"));
        // The first Enter must not log in yet, though a name is there: the password is still
        // empty, and an attempt now would show the wrong-input message.
        QTest::keyClick(f.main().Edit10, Qt::Key_Return); // moves on to the password
        QVERIFY(f.atLoginPanel());
        QCOMPARE(QApplication::focusWidget(), f.main().Edit26);
        QTest::keyClicks(f.main().Edit26, QStringLiteral("Secret1"));
        QTest::keyClick(f.main().Edit26, Qt::Key_Return);
        QVERIFY(f.gui().context().session().loggedIn());
        QVERIFY(!f.main().ScrollBox27->isVisible());
    }

    // The login maximizes the window. The start page's web view makes Qt build the window's native
    // window anew right after it (here told as Qt tells it), often before the window manager has
    // answered: the new window opens at the login's size, and the window manager says so before
    // or after the window's next turn. Either way the window is maximized again; later the
    // user's own change holds.
    void windowMadeAnewStaysMaximized_data()
    {
        QTest::addColumn<bool>("turnFirst");
        QTest::newRow("the window manager's word first") << false;
        QTest::newRow("the window's turn first") << true;
    }

    // Two orders of the same events have to end alike. The first loss of the maximized state after
    // the rebuild is undone, and the second is taken as the user's wish and kept.
    void windowMadeAnewStaysMaximized()
    {
        QFETCH(bool, turnFirst);
        LoginFixture f;
        addUser(f.db(), QStringLiteral("Zhang"), QStringLiteral("Secret1"), {}, allRights());
        f.typeAndClick(QStringLiteral("Zhang"), QStringLiteral("Secret1"));
        QVERIFY(f.gui().context().session().loggedIn());
        QVERIFY(f.main().windowState() & Qt::WindowMaximized);

        // sendEvent delivers at once, so anything the window queues in answer is still pending on
        // the next line. The turnFirst rows decide whether that runs before or after the state
        // changes.
        QEvent madeAnew(QEvent::WinIdChange);
        QCoreApplication::sendEvent(&f.main(), &madeAnew);
        if (turnFirst)
            QCoreApplication::processEvents();
        // Stands for the window manager reporting the new window at its normal size. QTRY_VERIFY
        // then turns the event loop until the window is maximized again.
        f.main().setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(f.main().windowState() & Qt::WindowMaximized);

        f.main().setWindowState(Qt::WindowNoState);
        // Two turns, so that a late correction queued by the first one would also get to run and
        // be caught by the check that follows.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(f.main().windowState(), Qt::WindowStates(Qt::WindowNoState));
    }

    // A new window that comes up maximized: the window manager's word on it says so, and the
    // user's restore right after holds.
    void windowMadeAnewMaximizedLeavesTheUserAlone()
    {
        LoginFixture f;
        addUser(f.db(), QStringLiteral("Zhang"), QStringLiteral("Secret1"), {}, allRights());
        f.typeAndClick(QStringLiteral("Zhang"), QStringLiteral("Secret1"));
        QVERIFY(f.main().windowState() & Qt::WindowMaximized);

        QEvent madeAnew(QEvent::WinIdChange);
        QCoreApplication::sendEvent(&f.main(), &madeAnew);
        QCoreApplication::processEvents();
        // The argument is the old state, and the window's present state is still maximized, so the
        // event reads as a change from normal to maximized. It is sent by hand and does not alter
        // the state itself.
        QWindowStateChangeEvent upMaximized(Qt::WindowNoState);
        QCoreApplication::sendEvent(&f.main(), &upMaximized);
        QCoreApplication::processEvents();
        QVERIFY(f.main().windowState() & Qt::WindowMaximized);

        // The maximized report above has settled the matter, so this first restore already has to
        // hold, whereas in the test before it the first one is undone.
        f.main().setWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(f.main().windowState(), Qt::WindowStates(Qt::WindowNoState));
    }

    // --- Failing late, then succeeding ---------------------------------------------------------

    // A read that fails in the middle of the pass leaves the window as it was.
    void failingReadChangesNothing()
    {
        LoginFixture f;
        addUser(f.db(), QStringLiteral("Zhang"), QStringLiteral("Secret1"), QStringLiteral("张三"),
                allRights());
        // The main window is the parent and deletes the box with itself. Its one stale item is a
        // marker: were the list cleared or filled before all reads had succeeded, it would be
        // gone.
        auto* box = new QComboBox(&f.main());
        box->addItems({QStringLiteral("旧")});
        f.gui().context().lists().add(ListSource::reps(), box);
        bool applied = false;
        // A login step reads now and returns a function with its screen part. The flag is set only
        // in that returned function, so it tells whether the screen part ran, not whether the
        // step's read did.
        f.login().addLoginStep([&applied](orb::Database&, const orb::Session&) {
            return std::function<void()>([&applied] { applied = true; });
        });
        // A column the pass reads is gone (a missing table would be made again on opening).
        f.db().exec(QStringLiteral("ALTER TABLE curve RENAME COLUMN title TO title_old"));

        // The name and password are right, so the failure can only come from the reads that follow
        // the check of the user.
        f.typeAndClick(QStringLiteral("Zhang"), QStringLiteral("Secret1"));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Critical);
        QVERIFY(f.atLoginPanel());
        QCOMPARE(f.main().windowTitle(), orb::Tmain::title());
        QVERIFY(!f.gui().dataModule1().connected());
        QVERIFY(f.main().Edit25->text().isEmpty());
        QVERIFY(!f.main().SpeedButton_1->isVisible());
        QVERIFY(f.main().Label_user->text().isEmpty());
        // The stale item is still there, alone: the new content must be applied after the last
        // read, not list by list as the reads go on.
        QCOMPARE(items(box), QStringList{QStringLiteral("旧")});
        QVERIFY(!applied);
        QVERIFY(!f.main().Timer2->isActive());
    }

    void failedThenSuccessfulLoginFillsEachListOnce()
    {
        LoginFixture f;
        orb::Database& db = f.db();
        orb::test::UserRow me;
        me.username = QStringLiteral("Zhang");
        me.password = QStringLiteral("Secret1");
        me.rep = QStringLiteral("张三");
        me.rights = allRights();
        me.add2 = QStringLiteral("A");
        me.add3 = QStringLiteral("全组");
        addUser(db, me);
        // Copied from the first user, so password, rights and the group A in add2 carry over; only
        // the named fields differ. The third user is copied in turn and moved to group B.
        orb::test::UserRow mate = me;
        mate.username = QStringLiteral("Li");
        mate.rep = QStringLiteral("李四");
        mate.add3 = QStringLiteral("X");
        addUser(db, mate);
        orb::test::UserRow other = mate;
        other.username = QStringLiteral("Wang");
        other.rep = QStringLiteral("王五");
        other.add2 = QStringLiteral("B");
        addUser(db, other);
        addOption(db, QStringLiteral("跟踪进程"), QStringLiteral("初次接触"));
        // The option is stored with blanks around it, while the check on the drop-down expects it
        // trimmed.
        addOption(db, QStringLiteral("跟踪进程"), QStringLiteral(" 需求确认 "));
        addRow(db, QStringLiteral("curve"), {{QStringLiteral("title"), QStringLiteral("快速")},
                                             {QStringLiteral("xsdb"), QStringLiteral("张三")}});
        // This curve belongs to another rep and must not turn up in the list, which is to hold the
        // default entry and the user's own curve only.
        addRow(db, QStringLiteral("curve"), {{QStringLiteral("title"), QStringLiteral("别人的")},
                                             {QStringLiteral("xsdb"), QStringLiteral("李四")}});
        db.exec(QStringLiteral("UPDATE fieldinfo SET s1 = ?"), {QStringLiteral("预算")});

        // Drop-downs a module registers, with stale items, and drop-downs known by name.
        orb::Tmain& main = f.main();
        auto* reps = new QComboBox(&main);
        // One stale item is also a valid rep. Filling by appending would leave 张三 twice and keep
        // 旧, so both mistakes would show.
        reps->addItems({QStringLiteral("张三"), QStringLiteral("旧")});
        auto* stage = new QComboBox(&main);
        stage->setEditable(true);
        auto* opportunityItems = new QComboBox(&main);
        auto* office = new QComboBox(&main);
        office->setObjectName(QStringLiteral("ComboBox147"));
        office->setEditable(true);
        auto* developer = new QComboBox(&main);
        developer->setObjectName(QStringLiteral("ComboBox185"));
        auto* analysis = new QComboBox(&main);
        analysis->setObjectName(QStringLiteral("ComboBox230"));
        auto* curves = new QComboBox(&main);
        curves->setObjectName(QStringLiteral("ComboBox29"));
        orb::ListRegistry& registry = f.gui().context().lists();
        // These three are registered with a source; the other four are never registered here and
        // are filled through their object names, so the names set above have to be in place before
        // the login.
        registry.add(ListSource::reps(), reps);
        registry.add(ListSource::options(QStringLiteral("跟踪进程")), stage);
        registry.add(ListSource::queryItemList(orb::QueryItemKind::Opportunity), opportunityItems);

        // A refused attempt comes first. If it had already filled the lists or left work behind,
        // the second attempt would show it as doubled entries.
        f.typeAndClick(QStringLiteral("Zhang"), QStringLiteral("wrong"));
        QVERIFY(f.atLoginPanel());
        f.typeAndClick(QStringLiteral("Zhang"), QStringLiteral("Secret1"));
        QVERIFY(f.gui().context().session().loggedIn());

        // The reps of the group A in the order the scope lists them, without 王五 of group B.
        const QStringList groupA = items(reps);
        QCOMPARE(QSet<QString>(groupA.cbegin(), groupA.cend()),
                 (QSet<QString>{QStringLiteral("张三"), QStringLiteral("李四")}));
        // The comparison as sets above ignores order and repeats, so the size is checked as well:
        // 2 entries and 2 distinct names mean that each occurs once.
        QCOMPARE(groupA.size(), 2);
        // Only the last two entries are compared, in the order in which the options were added,
        // since the drop-down may begin with entries of its own.
        QCOMPARE(items(stage).mid(items(stage).size() - 2),
                 (QStringList{QStringLiteral("初次接触"), QStringLiteral("需求确认")}));
        QVERIFY(stage->currentText().isEmpty()); // a filter stays empty
        // The drop-downs share the reps of the group in the same order and differ in their first
        // entry: 团队 here, 共享 for the developer, an empty one for the analysis.
        QCOMPARE(items(office), QStringList{QStringLiteral("团队")} + groupA);
        QCOMPARE(office->currentText(), QStringLiteral("张三"));
        QCOMPARE(items(developer), QStringList{QStringLiteral("共享")} + groupA);
        QCOMPARE(items(analysis), QStringList{QString()} + groupA);
        QCOMPARE(items(curves), (QStringList{QStringLiteral("系统默认"), QStringLiteral("快速")}));
        const QStringList opportunity = items(opportunityItems);
        QCOMPARE(opportunity.first(), QStringLiteral("商机ID"));
        QCOMPARE(opportunity.last(), QStringLiteral("预算"));
        for (const QComboBox* box : {reps, stage, opportunityItems, office, developer, analysis, curves})
            QVERIFY2(eachOnce(items(box)), qPrintable(items(box).join(u',')));
    }

    // A module's own reads run with the login, and their screen part only once all succeeded.
    void moduleStepsRun()
    {
        LoginFixture f;
        addUser(f.db(), QStringLiteral("Zhang"), QStringLiteral("Secret1"), QStringLiteral("张三"),
                allRights());
        QString readFor;
        bool applied = false;
        // The lambda holds the test's local variables by reference, which works because the step
        // is run inside the login call below while they still exist.
        f.login().addLoginStep([&](orb::Database& db, const orb::Session& session) {
            // The read uses the session's rep, so the session passed to a step has to carry the
            // user's values already, even though the login is not finished at that point.
            readFor = db.scalar(QStringLiteral("SELECT xsdb FROM users WHERE xsdb = ?"),
                                {session.currentRep()})
                          .toString();
            return std::function<void()>([&applied] { applied = true; });
        });
        QVERIFY(f.gui().login(QStringLiteral("Zhang"), QStringLiteral("Secret1")));
        QCOMPARE(readFor, QStringLiteral("张三"));
        QVERIFY(applied);
    }

    // Each caption of the pass is on screen while its stage reads: set before the stage, with
    // the event loop run once so that it is drawn. A slow step shows its stage's caption.
    void eachCaptionShowsWhileItsStageRuns()
    {
        LoginFixture f;
        addUser(f.db(), QStringLiteral("Zhang"), QStringLiteral("Secret1"), {}, allRights());
        TitleWatch watch(f.main());
        QString seenBySlowStep;
        QStringList drawnBeforeSlowStep;
        f.login().addLoginStep([&](orb::Database&, const orb::Session&) {
            seenBySlowStep = f.main().windowTitle();
            // A copy of the list as it stands when the step begins. A caption found in it was on
            // the window for a turn of the event loop before the slow read, not after it.
            drawnBeforeSlowStep = watch.drawn;
            // msleep blocks the thread without running the event loop, so nothing can be drawn
            // during it; the stage's caption has to be up beforehand.
            QThread::msleep(100); // a slow module read
            // An empty function means that the step has no screen part; the login has to pass over
            // it, as calling an empty std::function throws.
            return std::function<void()>();
        });
        QVERIFY(f.gui().login(QStringLiteral("Zhang"), QStringLiteral("Secret1")));

        using orb::LoginStage;
        QCOMPARE(seenBySlowStep, orb::loginCaption(LoginStage::Lists2));
        QVERIFY(drawnBeforeSlowStep.contains(orb::loginCaption(LoginStage::Lists2)));
        QStringList stages;
        for (LoginStage stage : {LoginStage::Start, LoginStage::Rights, LoginStage::Actions,
                                 LoginStage::Grids, LoginStage::Grids2, LoginStage::Lists,
                                 LoginStage::Lists2})
            stages << orb::loginCaption(stage);
        // Compares the whole sequence: seven stage captions, each set once and in this order, then
        // the plain title as the eighth. A stage left out, repeated or moved fails here.
        QCOMPARE(watch.set, stages + QStringList{orb::Tmain::title()});
        // Every caption of the pass had its turn of the event loop before the next one came.
        QCOMPARE(watch.drawn.mid(0, stages.size()), stages);
    }

    // --- First start -----------------------------------------------------------------------

    void firstStartMakesTheAdministrator()
    {
        LoginFixture f;
        orb::Database& db = f.db();
        // The precondition for all that follows: the administrator panel is offered only while the
        // users table is empty.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toInt(), 0);

        f.typeAndClick(QStringLiteral("boss"), QStringLiteral("anything"));
        orb::FirstAdminPanel* panel = f.main().firstAdminPanel();
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QVERIFY(!f.main().ScrollBox27->findChild<QWidget*>(QStringLiteral("Panel_login"))->isVisible());
        QCOMPARE(panel->Edit_adminName->text(), QStringLiteral("boss"));
        QVERIFY(!f.gui().context().session().loggedIn());
        // Pictures are saved only if the variable names a folder; unset or empty, the test leaves
        // no files.
        const QString shots = qEnvironmentVariable("ORBWELL_TEST_SHOTS");
        if (!shots.isEmpty())
            f.main().grab().save(shots + QStringLiteral("/first-start.png"));

        // Refused input makes nothing.
        panel->Edit_adminRep->setText(QStringLiteral("老板"));
        panel->Edit_adminPass->setText(QStringLiteral("Pw-1"));
        panel->Edit_adminPass2->setText(QStringLiteral("Pw-2"));
        panel->SpeedButton_admin->click();
        QCOMPARE(lastMessage(), orb::firstAdminMismatchMessage());
        // The passwords are made equal at the same time, so that the missing rep is the only fault
        // left and the message can be tied to it.
        panel->Edit_adminRep->clear();
        panel->Edit_adminPass2->setText(QStringLiteral("Pw-1"));
        panel->SpeedButton_admin->click();
        QCOMPARE(lastMessage(), orb::firstAdminEmptyFieldsMessage());
        // Counted after both refusals, so neither of them may have stored a user.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toInt(), 0);

        panel->Edit_adminRep->setText(QStringLiteral("老板"));
        panel->SpeedButton_admin->click();

        // The administrator: every right, all customers, the whole team; a hash, not the text.
        orb::QueryRows row = db.query(QStringLiteral("SELECT * FROM users"));
        // A query stands before its first row, so next() has to succeed before a value is read.
        // The second next() further down has to fail, which proves that exactly one user was made.
        QVERIFY(row.next());
        const QSqlRecord record = row.record();
        QCOMPARE(row.value(record.indexOf(QStringLiteral("username"))).toString(), QStringLiteral("boss"));
        QCOMPARE(row.value(record.indexOf(QStringLiteral("xsdb"))).toString(), QStringLiteral("老板"));
        QCOMPARE(row.value(record.indexOf(QStringLiteral("add1"))).toString(), QStringLiteral("全部"));
        QCOMPARE(row.value(record.indexOf(QStringLiteral("add2"))).toString(), QStringLiteral("全组"));
        QCOMPARE(row.value(record.indexOf(QStringLiteral("add3"))).toString(), QStringLiteral("全组"));
        for (const QString& right : allRights())
            QVERIFY2(orb::toBool(row.value(record.indexOf(right))), qPrintable(right));
        const QString stored = row.value(record.indexOf(QStringLiteral("password"))).toString();
        QVERIFY(orb::PasswordHash::isHash(stored));
        QVERIFY(!stored.contains(QStringLiteral("Pw-1")));
        // A hash can be checked only with verify, not by comparing text. The check before it makes
        // sure that the stored value does not carry the password in the open.
        QVERIFY(orb::PasswordHash::verify(stored, QStringLiteral("Pw-1")));
        QVERIFY(!row.next());

        // And on into the program as that user.
        QVERIFY(!panel->isVisible());
        QVERIFY(f.gui().context().session().loggedIn());
        QCOMPARE(f.gui().context().session().currentRep(), QStringLiteral("老板"));
        QVERIFY(!f.main().ScrollBox27->isVisible());
        QVERIFY(f.main().SpeedButton_5->isVisible());
        QVERIFY(f.main().SpeedButton_6->isVisible());
        // Packed sixth, in the original's pixels scaled with the window's font.
        QCOMPARE(f.main().SpeedButton_6->x(), orb::scaledWidth(161 + 72 * 5, &f.main()));

        if (!shots.isEmpty()) {
            // Layout work is posted to the event loop, so without this turn the picture could show
            // widgets at their old places.
            QCoreApplication::processEvents(); // let the working state lay itself out
            f.main().grab().save(shots + QStringLiteral("/first-start-login.png"));
        }
    }

    void firstStartOnlyOnce()
    {
        LoginFixture f;
        f.typeAndClick(QStringLiteral("boss"), QStringLiteral("x"));
        orb::FirstAdminPanel* panel = f.main().firstAdminPanel();
        QVERIFY(panel && panel->isVisible());
        // Somebody else makes the first user meanwhile.
        addUser(f.db(), QStringLiteral("early"), QStringLiteral("pw"));
        panel->Edit_adminRep->setText(QStringLiteral("老板"));
        panel->Edit_adminPass->setText(QStringLiteral("pw2"));
        panel->Edit_adminPass2->setText(QStringLiteral("pw2"));
        panel->SpeedButton_admin->click();
        QCOMPARE(lastMessage(), orb::firstAdminNotEmptyMessage());
        // The one user is the one added in between; the refused administrator has not been stored
        // beside it.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toInt(), 1);
        QVERIFY(!panel->isVisible());
        // After the refusal the panel gives way to the login fields again, so the user can go on
        // with an existing account without restarting.
        QVERIFY(f.main().ScrollBox27->findChild<QWidget*>(QStringLiteral("Panel_login"))->isVisible());
        QVERIFY(f.atLoginPanel());
        // With users in the table, a login never offers it again.
        f.typeAndClick(QStringLiteral("boss"), QStringLiteral("x"));
        QCOMPARE(lastMessage(), orb::wrongInputMessage());
        QVERIFY(!panel->isVisible());
    }
};

ORB_TEST(TestLogin)
} // namespace tst_login
#include "tst_login.moc"
