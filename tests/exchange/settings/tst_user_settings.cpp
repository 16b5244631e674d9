// UserSettings without windows: the password of the user's own row (hash, trim, exactly one row),
// the dialling and leave confirmations of the rep's rows.

#include "core/session/Login.h"
#include "core/session/Session.h"
#include "exchange/settings/UserSettings.h"
#include "platform/PasswordHash.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_user_settings {

using namespace orb;
using namespace orb::test;

namespace {

// Runs UserSettings against a TestDatabase filled with addUser, under a Session that names the
// user id, the login and the rep separately. The password belongs to the one row with the
// session's user id, while the dialling values go to the rows that carry the rep's name. What was
// saved is checked by reading it back through UserSettings, by plain SQL and, for passwords, by
// logging in with authenticate. Second users serve as witnesses that a save did not reach too far.
const QString zhang = QStringLiteral("张三");
const QString li = QStringLiteral("李四");

// The three identities are separate arguments because tests let them disagree, for instance a
// login in other letter case or two users under one rep.
Session userSession(qint64 userId, const QString& login, const QString& rep)
{
    Session s;
    s.setCurrentRep(rep);
    s.setUserName(login);
    s.setUserId(userId);
    return s;
}

// Returns the column as stored, not a password that could be typed; comparing two readings shows
// whether the row was written.
QString storedPassword(Database& db, qint64 userId)
{
    return db.scalar(QStringLiteral("SELECT password FROM users WHERE userID = ?"), {userId}).toString();
}

} // namespace

// The tests share no state: each builds its own database and users. The slots ending in _data
// supply the rows for the test of the same name.
class TestUserSettings : public QObject {
    Q_OBJECT

private slots:
    void verifyTrimsAsTheLogin();
    void changeStoresAHashOfTheTrimmedPassword();
    void emptyNewPasswordRefused();
    void changesOnlyTheLoggedInRow();
    void vanishedRowIsNoSuccess();
    void diallingRoundTrip_data();
    void diallingRoundTrip();
    void emptyPhoneIsLocal();
    void leaveConfirmationsRoundTrip_data();
    void leaveConfirmationsRoundTrip();
};

void TestUserSettings::verifyTrimsAsTheLogin()
{
    TestDatabase t;
    const qint64 id = addUser(t.db(), QStringLiteral("zhang"), QStringLiteral("old"), zhang);
    UserSettings settings(t.db(), userSession(id, QStringLiteral("zhang"), zhang));
    QVERIFY(settings.verifyPassword(QStringLiteral("old")));
    // Blanks around the typed password are ignored, so a password verified here is judged as at
    // the login.
    QVERIFY(settings.verifyPassword(QStringLiteral(" old ")));
    QVERIFY(!settings.verifyPassword(QStringLiteral("wrong")));
    // A null text is answered with false, not with an exception.
    QVERIFY(!settings.verifyPassword(QString()));
}

void TestUserSettings::changeStoresAHashOfTheTrimmedPassword()
{
    TestDatabase t;
    const qint64 id = addUser(t.db(), QStringLiteral("zhang"), QStringLiteral("old"), zhang);
    UserSettings settings(t.db(), userSession(id, QStringLiteral("zhang"), zhang));
    settings.changePassword(QStringLiteral(" new "));
    const QString stored = storedPassword(t.db(), id);
    QVERIFY(PasswordHash::isHash(stored));
    QVERIFY(!stored.contains(QStringLiteral("new")));
    // Logging in with "new" works although " new " was given: the blanks were cut before hashing.
    // Had they gone into the hash, this login would fail.
    const auto user = authenticate(t.db(), QStringLiteral("zhang"), QStringLiteral("new"));
    QVERIFY(user.has_value());
    QCOMPARE(user->userId, id);
    QVERIFY(!authenticate(t.db(), QStringLiteral("zhang"), QStringLiteral("old")).has_value());
}

void TestUserSettings::emptyNewPasswordRefused()
{
    TestDatabase t;
    const qint64 id = addUser(t.db(), QStringLiteral("zhang"), QStringLiteral("old"), zhang);
    const QString before = storedPassword(t.db(), id);
    UserSettings settings(t.db(), userSession(id, QStringLiteral("zhang"), zhang));
    // A null text and one of blanks only are both empty once trimmed, and both must be refused.
    for (const QString& empty : {QString(), QStringLiteral("   ")}) {
        try {
            settings.changePassword(empty);
            // Reached only if changePassword did not throw. QFAIL records the failure and returns
            // from the test function.
            QFAIL("an empty password was accepted");
        } catch (const UserRefusal& e) {
            QCOMPARE(e.message(), QStringLiteral("新密码不能为空。"));
        }
    }
    // Compares the stored text itself, so even writing a new hash of the old password would
    // probably be noticed.
    QCOMPARE(storedPassword(t.db(), id), before);
}

void TestUserSettings::changesOnlyTheLoggedInRow()
{
    // The login name differs from the rep name, and another user shares the rep name.
    TestDatabase t;
    const qint64 mine = addUser(t.db(), QStringLiteral("zhang"), QStringLiteral("old"), zhang);
    const qint64 other = addUser(t.db(), QStringLiteral("zhang2"), QStringLiteral("other"), zhang);
    const QString otherBefore = storedPassword(t.db(), other);
    // The login is given in capitals while the row holds "zhang"; the user's own row must still be
    // found.
    UserSettings settings(t.db(), userSession(mine, QStringLiteral("ZHANG"), zhang));
    QVERIFY(settings.verifyPassword(QStringLiteral("old")));
    settings.changePassword(QStringLiteral("new"));
    QVERIFY(authenticate(t.db(), QStringLiteral("zhang"), QStringLiteral("new")).has_value());
    // The other user has the same rep name, so a change made by rep would have overwritten this
    // password as well.
    QCOMPARE(storedPassword(t.db(), other), otherBefore);
    QVERIFY(authenticate(t.db(), QStringLiteral("zhang2"), QStringLiteral("other")).has_value());
}

void TestUserSettings::vanishedRowIsNoSuccess()
{
    TestDatabase t;
    const qint64 id = addUser(t.db(), QStringLiteral("zhang"), QStringLiteral("old"), zhang);
    // Keeps a row in the table, so that a change that strays to another user can be seen.
    addUser(t.db(), QStringLiteral("li"), QStringLiteral("other"), li);
    t.db().exec(QStringLiteral("DELETE FROM users WHERE userID = ?"), {id});
    UserSettings settings(t.db(), userSession(id, QStringLiteral("zhang"), zhang));
    // The update meets no row, and that must be reported as an error, not pass as a changed
    // password. The test leaves the exact exception type open.
    QVERIFY_THROWS_EXCEPTION(std::exception, settings.changePassword(QStringLiteral("new")));
    QVERIFY(authenticate(t.db(), QStringLiteral("li"), QStringLiteral("other")).has_value());
    // For the missing row, verifying simply answers false, whereas changing throws.
    QVERIFY(!settings.verifyPassword(QStringLiteral("old")));
}

void TestUserSettings::diallingRoundTrip_data()
{
    QTest::addColumn<bool>("network");
    QTest::newRow("网络电话") << true;
    QTest::newRow("本地电话") << false;
}

void TestUserSettings::diallingRoundTrip()
{
    QFETCH(bool, network);
    TestDatabase t;
    const qint64 first = addUser(t.db(), QStringLiteral("zhang"), QStringLiteral("pw"), zhang);
    // A second user of the same rep, to show that dialling is saved for the rep and not just for
    // the user logged in.
    const qint64 second = addUser(t.db(), QStringLiteral("zhang2"), QStringLiteral("pw"), zhang);
    const qint64 other = addUser(t.db(), QStringLiteral("li"), QStringLiteral("pw"), li);
    UserSettings settings(t.db(), userSession(first, QStringLiteral("zhang"), zhang));
    // All four texts carry blanks on both sides; they must come back trimmed, the phone password
    // included.
    settings.saveDialling({QStringLiteral(" 9 "), QStringLiteral(" 17951 "), QStringLiteral(" acc "),
                           QStringLiteral(" secret ")},
                          network);
    const DialSettings read = settings.dialling();
    QCOMPARE(read.outline, QStringLiteral("9"));
    QCOMPARE(read.outip, QStringLiteral("17951"));
    QCOMPARE(read.phoneuser, QStringLiteral("acc"));
    QCOMPARE(read.phonepass, QStringLiteral("secret"));
    QCOMPARE(settings.networkPhoneByDefault(), network);
    // Both rows of the rep are checked by SQL, since dialling() alone would not show that the
    // second one was written.
    for (qint64 id : {first, second}) {
        QCOMPARE(t.db().scalar(QStringLiteral("SELECT phone FROM users WHERE userID = ?"), {id}).toInt(),
                 network ? 1 : 0);
        QCOMPARE(t.db().scalar(QStringLiteral("SELECT phoneuser FROM users WHERE userID = ?"), {id})
                     .toString(),
                 QStringLiteral("acc"));
    }
    // Li's row got no outline, so the save stopped at the rep's own rows.
    QVERIFY(t.db().scalar(QStringLiteral("SELECT outline FROM users WHERE userID = ?"), {other}).toString()
                .isEmpty());
}

void TestUserSettings::emptyPhoneIsLocal()
{
    TestDatabase t;
    const qint64 id = addUser(t.db(), QStringLiteral("zhang"), QStringLiteral("pw"), zhang);
    // Sets NULL explicitly, so the result does not hang on what addUser puts into the column.
    t.db().exec(QStringLiteral("UPDATE users SET phone = NULL WHERE userID = ?"), {id});
    UserSettings settings(t.db(), userSession(id, QStringLiteral("zhang"), zhang));
    QVERIFY(!settings.networkPhoneByDefault());
}

void TestUserSettings::leaveConfirmationsRoundTrip_data()
{
    QTest::addColumn<bool>("customers");
    QTest::addColumn<bool>("opportunities");
    QTest::newRow("是/是") << true << true;
    // The mixed rows matter most: if the two answers were swapped on saving or on reading, only
    // these two would show it.
    QTest::newRow("是/否") << true << false;
    QTest::newRow("否/是") << false << true;
    QTest::newRow("否/否") << false << false;
}

void TestUserSettings::leaveConfirmationsRoundTrip()
{
    QFETCH(bool, customers);
    QFETCH(bool, opportunities);
    TestDatabase t;
    const qint64 id = addUser(t.db(), QStringLiteral("zhang"), QStringLiteral("pw"), zhang);
    const qint64 other = addUser(t.db(), QStringLiteral("li"), QStringLiteral("pw"), li);
    // Gives Li the opposite of what is about to be saved: with customers true, backcust becomes 0
    // here.
    t.db().exec(QStringLiteral("UPDATE users SET backcust = ?, backopp = ? WHERE userID = ?"),
                {customers ? 0 : 1, opportunities ? 0 : 1, other});
    UserSettings settings(t.db(), userSession(id, QStringLiteral("zhang"), zhang));
    settings.saveLeaveConfirmations({customers, opportunities});
    const UserSettings::LeaveConfirmations read = settings.leaveConfirmations();
    QCOMPARE(read.customers, customers);
    QCOMPARE(read.opportunities, opportunities);
    // Still the opposite after the save. With customers true, Li's 0 reads as false; had the save
    // reached this row, it would read as true.
    QCOMPARE(toBool(t.db().scalar(QStringLiteral("SELECT backcust FROM users WHERE userID = ?"), {other})),
             !customers);
}

ORB_GUILESS_TEST(TestUserSettings)
} // namespace tst_user_settings
#include "tst_user_settings.moc"
