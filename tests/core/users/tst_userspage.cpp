/*
 * Drives the user administration page inside the main window against a test database, comparing
 * what the page shows and tells with what ends up in the users table. All tests but
 * lastUserManager build a PageFixture, which adds two users, logs in an administrator and finds
 * the page; the test then clicks buttons or calls the click methods. Messages and queued answers
 * live in MessageBox's static state, so answers are queued before the action that asks, and the
 * record is cleared before an action whose messages are counted. The tests of a lost server skip
 * unless the database is Postgres; they send the program through a relay which they cut, freeze or
 * destroy, while the fixture's db() still reads the real rows.
 */
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Login.h"
#include "core/session/Rights.h"
#include "core/users/Tuserchangeform.h"
#include "core/users/Users.h"
#include "core/users/UsersPage.h"
#include "platform/BrowserPane.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"
#include "support/LoopbackProxy.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"
#include "support/UserInput.h"
#include "teamwork/reminders/ReminderAlarm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QTest>

namespace tst_userspage {

using orb::MessageBox;
using orb::UsersPage;
using orb::test::addOption;
using orb::test::lastMessage;
using orb::test::addUser;
using orb::test::allRights;
using orb::test::type;
using orb::test::GuiTestBase;

namespace {

// The two texts differ in what was lost: this one says that nothing was read, the next that the
// data was not saved. Comparing with one of them therefore also checks which kind of access was
// reported.
const QString serverLostRead = QStringLiteral(
    "与数据库服务器的连接已中断，没有读到资料。\n请检查网络或数据库服务器，稍后再试一次。");
const QString serverLostSave = QStringLiteral(
    "与数据库服务器的连接已中断，资料没有保存。\n请检查网络或数据库服务器，稍后再试一次。");

// wang's new login name, password and rep name typed into the rename dialog.
void typeRename(orb::Tuserchangeform& form, const QString& rep)
{
    // Fills the fields without confirming; the caller clicks SpeedButton1 itself. Login name and
    // password are the same for all callers, so rep decides the case: 王五 is wang's stored rep name
    // and leaves it unchanged, 王六 changes it.
    form.Edit4->setText(QStringLiteral("wang2"));
    form.Edit5->setText(QStringLiteral("wang2-pw"));
    form.Edit6->setText(rep);
}

// An administrator logged in, two more users, the users page open. Relayed, the program reaches
// the server through a relay of the test's, which the test cuts.
class PageFixture {
public:
    // The order of the steps counts: the relay is taken before the login, so that the login
    // already goes through it, and the messages are cleared before the login, so that the record
    // afterwards holds just what came from there on. Without relayed, the relay member stays null
    // and must not be used.
    explicit PageFixture(const QStringList& adminRights = allRights(), bool relayed = false)
    {
        // Set before the window is built; the destructor takes it back after the window is gone.
        orb::BrowserPane::setTestMode(true);
        gui_ = std::make_unique<GuiTestBase>();
        orb::Database& db = gui_->database().db();
        if (relayed)
            relay = gui_->relayLogins();
        orb::test::UserRow li;
        li.username = QStringLiteral("li");
        li.password = QStringLiteral("li-pw");
        li.rep = QStringLiteral("李四");
        li.rights = {QStringLiteral("a"), QStringLiteral("aa1"), QStringLiteral("print2")};
        li.add2 = QStringLiteral("B");
        li.add3 = QStringLiteral("Y");
        li.more = {{QStringLiteral("phoneuser"), QStringLiteral("li-phone")},
                   {QStringLiteral("phonepass"), QStringLiteral("li-phone-pw")},
                   {QStringLiteral("outline"), QStringLiteral("9")}};
        liId = addUser(db, li);
        // wang starts as a copy of li and keeps li's password, add3, phone fields and outline. The
        // rights are replaced, not added to: wang holds b and none of li's.
        orb::test::UserRow wang = li;
        wang.username = QStringLiteral("wang");
        wang.rep = QStringLiteral("王五");
        wang.rights = {QStringLiteral("b")};
        wang.add2 = QStringLiteral("C");
        wangId = addUser(db, wang);
        // Makes B a known group level, which opening() looks for in DBComboBox5 and which li's
        // add2 refers to.
        addOption(db, QStringLiteral("一级分组"), QStringLiteral("B"));
        MessageBox::clearShown();
        loggedIn = gui_->login(QStringLiteral("admin"), QStringLiteral("admin-pw"), adminRights,
                               QStringLiteral("管理员"));
        // The login's result is kept just as a bool, so the administrator's key is read by name.
        // The tests also use it as a lower bound for the keys of newly saved users.
        adminId = db.scalar(QStringLiteral("SELECT userID FROM users WHERE username = ?"),
                            {QStringLiteral("admin")})
                      .toLongLong();
        // Found by object name, so it is null if no such child exists; opening() checks that. The
        // window owns the page, and the pointer ends with gui_.
        page = main().findChild<UsersPage*>(QStringLiteral("ScrollBox69"));
    }
    ~PageFixture()
    {
        // Members are destroyed after this body, so without the explicit reset the window would
        // still be alive when test mode is switched off. The relay is still there while the window
        // closes.
        gui_.reset();
        orb::BrowserPane::setTestMode(false);
    }

    orb::Tmain& main() { return gui_->mainWindow(); }
    // The reminder alarm's timer stopped once its read is over: no read of the alarm meets a
    // silence before the test's action does.
    bool quietAlarm()
    {
        // Stop first, then wait: in the other order the timer could start a new read just after
        // the wait ended. The wait keeps the event loop running, so a read under way can finish;
        // after 60000 ms it gives up and returns false.
        main().Timer2->stop();
        return QTest::qWaitFor([this] { return !orb::reminderAlarmOf(main())->reading(); }, 60000);
    }
    // Logged in, the alarm quiet, the page open on wang, nothing shown yet.
    bool openOnWang()
    {
        if (!loggedIn || !quietAlarm())
            return false;
        // The messages are cleared after the page has opened, so that whatever the login or the
        // opening showed is not counted with the action under test. False also comes back when
        // wang is not in the list.
        openPage();
        MessageBox::clearShown();
        return select(wangId);
    }
    orb::Database& db() { return gui_->database().db(); }
    orb::Dataset& list() { return page->users(); }

    void openPage()
    {
        // The group button comes first and the page's own button second, as a user would click
        // them. A second call reads the list anew, which the test of a lost read relies on to open
        // the page on a dead server.
        main().navigator().open(QStringLiteral("SpeedButton_5"));
        main().SpeedButton203->click();
    }
    bool select(qint64 userId)
    {
        // Looks for the key, since the rows are sorted by group level and a row number says
        // nothing about the user. The row found becomes the current one, which the fields and
        // buttons of the page work on; if there is none, the current row stays as it was.
        for (int i = 0; i < list().count(); ++i) {
            if (list().fieldValue(i, QStringLiteral("userID")).toLongLong() == userId) {
                list().setCurrentRow(i);
                return true;
            }
        }
        return false;
    }
    // Counts the rows of the table, not of the list, so a new user that is still unsaved on the
    // page is not included.
    int users() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toInt(); }
    QVariant stored(qint64 userId, const QString& column)
    {
        // A column name cannot be a bound parameter, so it is put into the SQL text and must be a
        // real column of users; the key is bound. The value comes from the table, past anything
        // unsaved on the page.
        return db().scalar(QStringLiteral("SELECT %1 FROM users WHERE userID = ?").arg(column),
                           {userId});
    }

    bool loggedIn = false;
    qint64 liId = 0;
    qint64 wangId = 0;
    qint64 adminId = 0;
    UsersPage* page = nullptr;
    // Set just for a relayed fixture. A test may destroy it early to leave the server's port
    // without a listener.
    std::unique_ptr<orb::test::LoopbackProxy> relay;

private:
    std::unique_ptr<GuiTestBase> gui_;
};

} // namespace

// QtTest runs the private slots as tests; a slot ending in _data supplies the rows for the slot of
// the same name. As the class stands in a .cpp file, the moc output has to be included at the end.
class TestUsersPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row, because the message record is static and would
    // otherwise carry over from the test before.
    void init() { MessageBox::clearShown(); }

    void opening()
    {
        PageFixture f;
        QVERIFY(f.loggedIn);
        QVERIFY(f.page);
        // isHidden() asks whether the button itself was hidden, which holds even while its group
        // is not open; isVisible() would also depend on its parents.
        QVERIFY(!f.main().SpeedButton203->isHidden());

        // The 系统管理 group button hides the page and loads the group levels.
        f.main().navigator().open(QStringLiteral("SpeedButton_5"));
        QVERIFY(!f.page->isVisible());
        // B is the option the fixture added. The fixture adds no 全组, yet the list must offer it.
        QCOMPARE(f.page->DBComboBox5->findText(QStringLiteral("B")) >= 0, true);
        QCOMPARE(f.page->DBComboBox5->findText(QStringLiteral("全组")) >= 0, true);

        // Gives the administrator a level of its own, so that the expected order is definite:
        // admin A, li B, wang C. It must happen before the click that reads the list.
        f.db().exec(QStringLiteral("UPDATE users SET add2 = ? WHERE userID = ?"),
                    {QStringLiteral("A"), f.adminId});
        f.main().SpeedButton203->click();
        QVERIFY(f.page->isVisible());
        QCOMPARE(f.list().count(), 3);
        // By group levels: A, B, C.
        QCOMPARE(f.list().fieldValue(0, QStringLiteral("username")).toString(), QStringLiteral("admin"));
        QCOMPARE(f.list().fieldValue(1, QStringLiteral("username")).toString(), QStringLiteral("li"));
        QCOMPARE(f.list().fieldValue(2, QStringLiteral("username")).toString(), QStringLiteral("wang"));
        QCOMPARE(f.page->DBGridEh19->footerText(1), QStringLiteral("用户数:"));
        QCOMPARE(f.page->DBGridEh19->footerText(2), QStringLiteral("3"));
        QVERIFY(f.page->DBEdit_username->isReadOnly());

        // The fields show the current row; the password never.
        QVERIFY(f.select(f.liId));
        QCOMPARE(f.page->DBEdit_username->text(), QStringLiteral("li"));
        QCOMPARE(f.page->DBEdit_xsdb->text(), QStringLiteral("李四"));
        QCOMPARE(f.page->DBComboBox5->currentText(), QStringLiteral("B"));
        QVERIFY(f.page->Edit_password->text().isEmpty());
        QVERIFY(f.page->rightBoxes.value(QStringLiteral("print2"))->isChecked());
        QVERIFY(!f.page->rightBoxes.value(QStringLiteral("print1"))->isChecked());
        // Pins the number of right boxes, so a right added to the page or dropped from it has to
        // be changed here too.
        QCOMPARE(f.page->rightBoxes.size(), 111);

        const QString shots = qEnvironmentVariable("ORBWELL_TEST_SHOTS");
        // The picture is an extra for people to look at: it is taken when the variable names a
        // directory, and the result of saving it does not affect the test.
        if (!shots.isEmpty())
            f.main().grab().save(shots + QStringLiteral("/users-page.png"));
    }

    void editAndSave()
    {
        PageFixture f;
        f.openPage();
        QVERIFY(f.select(f.liId));
        // Taken before the save, so that an equal value afterwards shows that the empty password
        // field did not overwrite it.
        const QString oldHash = f.stored(f.liId, QStringLiteral("password")).toString();
        // li is stored without print1, so this one click switches it on.
        f.page->rightBoxes.value(QStringLiteral("print1"))->click();
        f.page->saveClick();
        QCOMPARE(lastMessage(), orb::UsersPage::saveMessage());
        QVERIFY(orb::toBool(f.stored(f.liId, QStringLiteral("print1"))));
        // An empty password field keeps the password.
        QCOMPARE(f.stored(f.liId, QStringLiteral("password")).toString(), oldHash);

        // 保存 without a change still saves and says so.
        MessageBox::clearShown();
        f.page->saveClick();
        QCOMPARE(lastMessage(), orb::UsersPage::saveMessage());
    }

    // 添加 stores nothing: the new user exists on the page until 保存 with a name, a rep name
    // and a password, like a copy.
    void addThenNameAndPassword()
    {
        PageFixture f;
        f.openPage();
        const int before = f.users();
        f.page->SpeedButton_useradd->click();
        QCOMPARE(f.users(), before);
        QCOMPARE(f.list().state(), orb::Dataset::State::Insert);
        QVERIFY(!f.page->DBEdit_username->isReadOnly());
        // Two samples of the rights a new user starts with, one on and one off. Both are looked up
        // again in the stored row, along with the total.
        QVERIFY(f.page->rightBoxes.value(QStringLiteral("f2f"))->isChecked());
        QVERIFY(!f.page->rightBoxes.value(QStringLiteral("f2g"))->isChecked());

        // Neither a click on another user nor a sort can post it meanwhile.
        QVERIFY(!f.page->DBGridEh19->isEnabled());
        // visualRect() is given in the viewport's coordinates, so the click goes to the viewport
        // and not to the grid itself. Row 0 would become the current row if the grid took the
        // click, and leaving the new row could post it.
        const QRect other = f.page->DBGridEh19->visualRect(f.page->DBGridEh19->model()->index(0, 3));
        QTest::mouseClick(f.page->DBGridEh19->viewport(), Qt::LeftButton, {}, other.center());
        QCOMPARE(f.list().state(), orb::Dataset::State::Insert);
        QCOMPARE(f.users(), before);

        // 保存 without a name (nor a rep name, nor a password) stores nothing.
        f.page->SpeedButton_usersave->click();
        QCOMPARE(lastMessage(), orb::newUserIncompleteMessage());
        QCOMPARE(f.users(), before);
        // Rep name and password are now there, so the missing login name alone must be enough for
        // the refusal.
        type(f.page->DBEdit_xsdb, QStringLiteral("赵六"));
        type(f.page->Edit_password, QStringLiteral("zhao-pw"));
        f.page->SpeedButton_usersave->click();
        QCOMPARE(lastMessage(), orb::newUserIncompleteMessage());
        QCOMPARE(f.users(), before);
        // Looks for a nameless row directly, covering both forms a missing name can take in the
        // table, null and empty text.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE username IS NULL "
                                              "OR username = ''")).toInt(), 0);

        // Rep name and password are not typed again: the refused save must have left them in the
        // fields, and the stored row below is compared with them.
        type(f.page->DBEdit_username, QStringLiteral("zhao"));
        f.page->SpeedButton_usersave->click();
        QCOMPARE(lastMessage(), orb::UsersPage::saveMessage());
        QCOMPARE(f.users(), before + 1);
        const qint64 id = f.db().scalar(QStringLiteral("SELECT userID FROM users WHERE username = ?"),
                                        {QStringLiteral("zhao")}).toLongLong();
        QVERIFY(id > f.adminId);
        // The test never entered this value, so it must come from what a new user is given at the
        // start.
        QCOMPARE(f.stored(id, QStringLiteral("add1")).toString(), QStringLiteral("个人"));
        int set = 0;
        // Goes through the list of all rights and reads the stored row, not the check boxes, so a
        // default right lost on the way to the table lowers the count below 73.
        for (const QString& right : allRights()) {
            if (orb::toBool(f.stored(id, right)))
                ++set;
        }
        QCOMPARE(set, 73);
        QVERIFY(orb::toBool(f.stored(id, QStringLiteral("f2f"))));
        QVERIFY(!orb::toBool(f.stored(id, QStringLiteral("f2g"))));
        QCOMPARE(f.stored(id, QStringLiteral("username")).toString(), QStringLiteral("zhao"));
        QCOMPARE(f.stored(id, QStringLiteral("xsdb")).toString(), QStringLiteral("赵六"));
        const QString hash = f.stored(id, QStringLiteral("password")).toString();
        // The stored text must be a hash and not the typed password; the next check shows that it
        // is the hash of just that password.
        QVERIFY(orb::PasswordHash::isHash(hash));
        QVERIFY(orb::PasswordHash::verify(hash, QStringLiteral("zhao-pw")));
        // After the save the page is back to browsing: what adding had changed is undone, with the
        // name locked, the password field emptied and the grid usable again.
        QVERIFY(f.page->DBEdit_username->isReadOnly());
        QVERIFY(f.page->Edit_password->text().isEmpty());
        QVERIFY(f.page->DBGridEh19->isEnabled());
    }

    // The copy takes the selected user, leaves the password out, and exists only once saved
    // with a name, a rep name and a password.
    void copyOfTheSelectedUser()
    {
        PageFixture f;
        f.openPage();
        QVERIFY(f.select(f.liId)); // not the lowest userID
        const int before = f.users();
        f.page->SpeedButton_usercopy->click();
        QCOMPARE(lastMessage(), orb::UsersPage::copiedMessage());
        QCOMPARE(f.users(), before);
        // Both names are emptied so that the copy needs its own, while the group level and the
        // rights are li's.
        QVERIFY(f.page->DBEdit_username->text().isEmpty());
        QVERIFY(f.page->DBEdit_xsdb->text().isEmpty());
        QCOMPARE(f.page->DBComboBox5->currentText(), QStringLiteral("B"));
        QVERIFY(f.page->rightBoxes.value(QStringLiteral("print2"))->isChecked());

        type(f.page->DBEdit_username, QStringLiteral("sun"));
        type(f.page->DBEdit_xsdb, QStringLiteral("孙七"));
        // Both names are filled in here and just the password is missing, the counterpart of the
        // missing login name in addThenNameAndPassword().
        f.page->saveClick(); // no password
        QCOMPARE(lastMessage(), orb::newUserIncompleteMessage());
        QCOMPARE(f.users(), before);

        type(f.page->Edit_password, QStringLiteral("sun-pw"));
        f.page->saveClick();
        QCOMPARE(lastMessage(), orb::UsersPage::saveMessage());
        QCOMPARE(f.users(), before + 1);
        const qint64 id = f.db().scalar(QStringLiteral("SELECT userID FROM users WHERE username = ?"),
                                        {QStringLiteral("sun")}).toLongLong();
        QVERIFY(id > f.adminId);
        QCOMPARE(f.stored(id, QStringLiteral("xsdb")).toString(), QStringLiteral("孙七"));
        QCOMPARE(f.stored(id, QStringLiteral("add2")).toString(), QStringLiteral("B"));
        // li has outline and both phone fields filled. outline goes along with the copy, but the
        // phone account stays behind and is checked to be empty below.
        QCOMPARE(f.stored(id, QStringLiteral("outline")).toString(), QStringLiteral("9"));
        QVERIFY(orb::toBool(f.stored(id, QStringLiteral("print2"))));
        QVERIFY(orb::toBool(f.stored(id, QStringLiteral("aa1"))));
        // li lacks e1, so the copy must lack it too.
        QVERIFY(!orb::toBool(f.stored(id, QStringLiteral("e1"))));
        QVERIFY(f.stored(id, QStringLiteral("phoneuser")).toString().isEmpty());
        QVERIFY(f.stored(id, QStringLiteral("phonepass")).toString().isEmpty());
        QVERIFY(orb::PasswordHash::verify(f.stored(id, QStringLiteral("password")).toString(),
                                          QStringLiteral("sun-pw")));
    }

    void copyNeedsAName()
    {
        PageFixture f;
        f.openPage();
        QVERIFY(f.select(f.wangId));
        f.page->copyClick();
        // With the password given, the refusal can come just from the two missing names.
        type(f.page->Edit_password, QStringLiteral("pw"));
        f.page->saveClick();
        QCOMPARE(lastMessage(), orb::newUserIncompleteMessage());
        // Thrown away with 删除, it never existed.
        const int before = f.users();
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        f.page->deleteClick();
        QCOMPARE(f.users(), before);
        // The unsaved row is gone and the list is no longer inserting.
        QCOMPARE(f.list().state(), orb::Dataset::State::Browse);
    }

    void deleting_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("answer");
        // An empty message means that the page asks its question and the answer counts. A filled
        // one means a refusal without a question, so the answer in that row is not used.
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("another user, yes") << QStringLiteral("li") << true << QString() << true;
        QTest::newRow("another user, no") << QStringLiteral("li") << false << QString() << false;
        QTest::newRow("the logged-in user")
            << QStringLiteral("admin") << true << orb::selfDeleteMessage() << false;
    }

    void deleting()
    {
        QFETCH(QString, who);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        PageFixture f;
        f.openPage();
        // Any name but li selects the administrator, so a new data row for another user needs a
        // change here.
        QVERIFY(f.select(who == QStringLiteral("li") ? f.liId : f.adminId));
        const int before = f.users();
        if (message.isEmpty()) // a refusal asks nothing
            MessageBox::queueAnswer(answer ? MessageBox::Answer::Yes : MessageBox::Answer::No);
        f.page->SpeedButton_userdelete->click();
        // With the fixture's three users, a yes for li leaves two; a no or a refusal leaves three.
        QCOMPARE(f.users(), deleted ? before - 1 : before);
        if (!message.isEmpty()) {
            QCOMPARE(lastMessage(), message);
        } else {
            // The question must be the last box shown, so neither answer may be followed by a
            // further message.
            QCOMPARE(MessageBox::shown().last().text, orb::UsersPage::deleteQuestion());
            QCOMPARE(MessageBox::shown().last().caption, orb::UsersPage::deleteCaption());
        }
    }

    void lastUserManager()
    {
        // Asks userDeleteRefusal() directly, without a window. The second argument is the user to
        // be deleted, the third the one who is logged in; an empty text means no objection.
        orb::test::TestDatabase database;
        orb::Database& db = database.db();
        // a and b hold e1, the right this rule is about, and c holds none. Deleting b therefore
        // leaves a as a holder, and deleting c changes nothing.
        const qint64 a = addUser(db, QStringLiteral("a"), QStringLiteral("pw"), {}, {QStringLiteral("e1")});
        const qint64 b = addUser(db, QStringLiteral("b"), QStringLiteral("pw"), {}, {QStringLiteral("e1")});
        const qint64 c = addUser(db, QStringLiteral("c"), QStringLiteral("pw"));
        QCOMPARE(orb::userDeleteRefusal(db, b, a), QString());
        QCOMPARE(orb::userDeleteRefusal(db, a, a), orb::selfDeleteMessage());
        QCOMPARE(orb::userDeleteRefusal(db, c, a), QString());
        db.exec(QStringLiteral("DELETE FROM users WHERE userID = ?"), {b});
        // With b gone, a is the last holder of e1. c is passed as the logged-in user so that the
        // rule against deleting oneself does not answer first.
        QCOMPARE(orb::userDeleteRefusal(db, a, c), orb::lastUserAdminMessage());
    }

    void renameOpensOnTheSelectedUser()
    {
        PageFixture f;
        f.openPage();
        QVERIFY(f.select(f.wangId));
        qint64 asked = 0;
        // Takes the place of the real dialog: it notes which user it was opened for and changes
        // the name straight in the table. The page is not told of the new name, so wang2 in its
        // field below can come just from reading the list again.
        f.page->setRenameDialog([&](QWidget*, orb::Database& db, qint64 userId) {
            asked = userId;
            db.exec(QStringLiteral("UPDATE users SET username = ? WHERE userID = ?"),
                    {QStringLiteral("wang2"), userId});
        });
        f.page->SpeedButton_userchange->click();
        QCOMPARE(asked, f.wangId);
        // The list is read again and stays on the user.
        QCOMPARE(f.list().field(QStringLiteral("userID")).toLongLong(), f.wangId);
        QCOMPARE(f.page->DBEdit_username->text(), QStringLiteral("wang2"));
    }

    void anActionAfterALostReadReadsTheListAgain_data()
    {
        // The values are object names for findChild(). All four buttons work on the current row of
        // the list, which is what a lost read takes away.
        QTest::addColumn<QString>("button");
        QTest::newRow("保存") << QStringLiteral("SpeedButton_usersave");
        QTest::newRow("删除") << QStringLiteral("SpeedButton_userdelete");
        QTest::newRow("复制") << QStringLiteral("SpeedButton_usercopy");
        QTest::newRow("用户变更") << QStringLiteral("SpeedButton_userchange");
    }

    // The page opened while the server was gone read nothing. The next action says why it does
    // nothing while the server is still gone, and reads the list again once it is back; it goes
    // no further, since the user has not yet picked a row of it. The action after works as ever.
    void anActionAfterALostReadReadsTheListAgain()
    {
        if (!orb::test::TestDatabase::usesPostgres())
            QSKIP("a server that goes away (ORBWELL_TEST_PG)");
        QFETCH(QString, button);
        PageFixture f(allRights(), true);
        QVERIFY(f.loggedIn);
        f.openPage();
        QCOMPARE(f.list().count(), 3);
        auto* action = f.page->findChild<QPushButton*>(button);
        QVERIFY(action);
        qint64 renamed = 0;
        // renamed stays 0 until the dialog is opened, which lets the checks below tell that the
        // action stopped before it.
        f.page->setRenameDialog([&](QWidget*, orb::Database&, qint64 userId) { renamed = userId; });

        f.relay->cut();
        MessageBox::clearShown();
        f.openPage();
        // The failed read leaves an empty list instead of the three old rows, so the buttons have
        // no user to act on.
        QCOMPARE(f.list().count(), 0);
        QCOMPARE(lastMessage(), serverLostRead);

        MessageBox::clearShown();
        action->click();
        // QTRY_COMPARE keeps the event loop running and tries again, so a message that comes a
        // little after the click still counts. The size of 1 demands a single message for one
        // click.
        QTRY_COMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(lastMessage(), serverLostRead);
        QCOMPARE(f.list().count(), 0);

        f.relay->restore();
        MessageBox::clearShown();
        action->click();
        QTRY_COMPARE(f.list().count(), 3);
        QTRY_COMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(lastMessage(), orb::Dataset::readAgainNotice());
        // Shows for each data row that the action went no further: no dialog for 用户变更, and still
        // three users after 删除 or 复制.
        QCOMPARE(renamed, 0);
        QCOMPARE(f.users(), 3);

        QVERIFY(f.select(f.wangId));
        MessageBox::clearShown();
        f.page->SpeedButton_userchange->click();
        QCOMPARE(renamed, f.wangId);
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void aRenameOnASilentServerIsToldOnce_data()
    {
        // The rep name chooses the path under test. Both rows change the login name; 王六 differs
        // from the stored 王五 and so changes the rep name as well.
        QTest::addColumn<QString>("rep");
        QTest::newRow("a new rep name, beside the window") << QStringLiteral("王六");
        QTest::newRow("the login only, on the window's connection") << QStringLiteral("王五");
    }

    // A rename whose server goes silent at its users row: the save is told once, within 30 s of
    // 确认, and the action ends with the dialog: the list, left as it was, is not read again into
    // the silence. With the server back, the next action works on it.
    void aRenameOnASilentServerIsToldOnce()
    {
        if (!orb::test::TestDatabase::usesPostgres())
            QSKIP("a server that goes silent (ORBWELL_TEST_PG)");
        QFETCH(QString, rep);
        PageFixture f(allRights(), true);
        QVERIFY(f.openOnWang());

        // The starting values mark that the dialog was never driven; they are filled in from
        // inside the modal handler.
        qint64 toldAfterMs = -1;
        int connectionsAtClose = -1;
        QElapsedTimer sinceClose;
        bool driven = false;
        orb::test::LoopbackProxy* relay = f.relay.get();
        // Has to be in place before the click, because the click does not return while the dialog
        // is open. The captured locals and the relay outlive it. Whatever modal window appears is
        // closed at the end, so the click can return even if it was the wrong one; driven then
        // stays false.
        orb::test::whenModalShown([&toldAfterMs, &connectionsAtClose, &sinceClose, &driven, relay, rep](QWidget* modal) {
            auto* form = qobject_cast<orb::Tuserchangeform*>(modal);
            if (form) {
                typeRename(*form, rep);
                // Armed after the typing and right before the confirming click, so that the
                // silence starts with this save. holdsReached() later confirms that the save ran
                // into it once.
                relay->freezeAt({QByteArrayLiteral("UPDATE users"), 'Q'});
                QElapsedTimer took;
                took.start();
                // The click returns once the save is told.
                form->SpeedButton1->click();
                toldAfterMs = took.elapsed();
                // True just if the dialog was found and is still open after the failed save, so
                // the check of driven covers both.
                driven = form->isVisible();
                // The base for the comparison after the click: a list read again on a new
                // connection would raise the number.
                connectionsAtClose = relay->connectionsMade();
                sinceClose.start();
            }
            modal->close();
        }, 10000);
        f.page->SpeedButton_userchange->click();
        const qint64 afterCloseMs = sinceClose.elapsed();
        qInfo("the rename was told after %lld ms; the action ended %lld ms after the dialog",
              toldAfterMs, afterCloseMs);
        QVERIFY(driven);
        QCOMPARE(f.relay->holdsReached(), 1);
        // Compares the whole list of texts, so a second message, or the same one told twice, would
        // fail here.
        QCOMPARE(orb::test::textsShown(), QStringList{serverLostSave});
        QVERIFY2(toldAfterMs < 30000, qPrintable(QString::number(toldAfterMs)));
        // Nothing looked for the server again after the dialog.
        QCOMPARE(f.relay->connectionsMade(), connectionsAtClose);
        // The three rows are still shown and wang is still the current one, unlike after a lost
        // read, which empties the list.
        QCOMPARE(f.list().count(), 3);
        QCOMPARE(f.list().field(QStringLiteral("userID")).toLongLong(), f.wangId);

        // The server back, as a machine switched on again.
        f.relay->cut();
        f.relay->restore();
        // Neither name reached the table, which agrees with the message that nothing was saved.
        QCOMPARE(f.stored(f.wangId, QStringLiteral("xsdb")).toString(), QStringLiteral("王五"));
        QCOMPARE(f.stored(f.wangId, QStringLiteral("username")).toString(), QStringLiteral("wang"));
        MessageBox::clearShown();
        qint64 renamed = 0;
        f.page->setRenameDialog([&](QWidget*, orb::Database&, qint64 userId) { renamed = userId; });
        f.page->SpeedButton_userchange->click();
        // wang was not selected again, so the selection has lasted through the failed rename and
        // the return of the server.
        QCOMPARE(renamed, f.wangId);
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(f.list().count(), 3);
    }

    // A rep's rename connects first, beside the window, to a server nobody listens for: the one
    // message says so in Chinese only, the client library's words go to stderr, and the list is
    // not read again into the same failure.
    void aRenameThatFindsNoServerSaysSoInChinese()
    {
        if (!orb::test::TestDatabase::usesPostgres())
            QSKIP("a server out of reach (ORBWELL_TEST_PG)");
        PageFixture f(allRights(), true);
        QVERIFY(f.openOnWang());

        bool driven = false;
        // Points to the owning pointer and not to the relay, because the handler has to destroy
        // the relay while the dialog is open.
        std::unique_ptr<orb::test::LoopbackProxy>* relay = &f.relay;
        orb::test::whenModalShown([&driven, relay](QWidget* modal) {
            if (auto* form = qobject_cast<orb::Tuserchangeform*>(modal)) {
                typeRename(*form, QStringLiteral("王六"));
                // Nothing listens on the server's port any more.
                relay->reset();
                form->SpeedButton1->click();
                driven = form->isVisible();
            }
            modal->close();
        }, 10000);
        // Must be announced before the click that causes the warning. QtTest fails the test if an
        // announced message does not come, so this also checks that the library's words are
        // logged.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^database: .*Connection refused")));
        f.page->SpeedButton_userchange->click();
        QVERIFY(driven);
        // The comparison with a list of one text rules out both a second message and the library's
        // words added to this one.
        QCOMPARE(orb::test::textsShown(), QStringList{QStringLiteral("找不到数据库服务器。")});
        QCOMPARE(f.list().count(), 3);
        // db() does not go through the relay, so the stored name can still be read after the relay
        // is gone.
        QCOMPARE(f.stored(f.wangId, QStringLiteral("xsdb")).toString(), QStringLiteral("王五"));
    }

    // Without the users right, the actions refuse even when called directly.
    void actionsNeedTheRight()
    {
        // e and a are given, but not e1, the right that guards the users page.
        PageFixture f({QStringLiteral("e"), QStringLiteral("a")});
        QVERIFY(f.loggedIn);
        QVERIFY(f.main().SpeedButton203->isHidden());
        // Calls the page directly, past the hidden button; it must neither show itself nor open
        // its list.
        f.page->open();
        QVERIFY(!f.page->isVisible());
        QVERIFY(!f.list().isOpen());

        // Even with the list open by someone else.
        f.list().open(QStringLiteral("SELECT * FROM users ORDER BY userID"));
        QVERIFY(f.select(f.liId));
        const int before = f.users();
        f.page->addClick();
        f.page->copyClick();
        // Yes is ready, so a deletion that did ask would go through and show up in the count
        // below.
        MessageBox::queueAnswer(MessageBox::Answer::Yes);
        f.page->deleteClick();
        QCOMPARE(f.users(), before);
        // Puts an unsaved change into the list without the page's help; the save that follows must
        // not carry it into the table.
        f.list().setField(QStringLiteral("e1"), 1);
        f.page->saveClick();
        QVERIFY(!orb::toBool(f.stored(f.liId, QStringLiteral("e1"))));
        // The refusals are silent: not one of the four calls so far has shown a message or asked a
        // question.
        QVERIFY(MessageBox::shown().isEmpty());
        bool renamed = false;
        f.page->setRenameDialog([&](QWidget*, orb::Database&, qint64) { renamed = true; });
        f.page->changeClick();
        QVERIFY(!renamed);
        // Drops the change to e1 that is still pending, so the list is not left in the middle of
        // an edit when the fixture closes the window.
        f.list().cancel();
    }
};

ORB_TEST(TestUsersPage)
} // namespace tst_userspage
#include "tst_userspage.moc"
