// The dial window 自动拨号 and the dial buttons: the codes from the rep's settings, a modem played
// over a pseudo-terminal, a failing line, the far end hanging up, one window at a time, and the
// network-phone program.

#include "customers/telephony/TfrmTAPICall.h"
#include "customers/tst_customers_fixture.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/telephony/DialLine.h"
#include "platform/telephony/ModemLine.h"
#include "platform/ui/MessageBox.h"
#include "support/PtyModem.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tst_dial_window {

using namespace orb;
using namespace orb::test;

namespace {

// The two mode texts that decide what dialNumber() does with a number: 本地电话 brings up the dial
// window, 网络电话 starts the network-phone program instead.
QString local() { return QStringLiteral("本地电话"); }
QString network() { return QStringLiteral("网络电话"); }

// Gives a test its own environment and a database in which user 1 is the rep who dials. The
// destructor body runs before the members go, so a window still open is deleted while the database
// its context points to exists.
class DialFixture {
public:
    DialFixture()
    {
        // The blanks around the codes and the account are deliberate: the tests expect "0",
        // "17951" and "acc88" without them. The blank inside the password "pw 1" has to survive.
        customers::addUser(database.db(), {1, customers::rep(), {}});
        database.db().exec(QStringLiteral("UPDATE users SET outline = ?, outip = ?, phoneuser = ?, "
                                          "phonepass = ? WHERE userID = 1"),
                           {QStringLiteral(" 0 "), QStringLiteral("17951 "), QStringLiteral(" acc88 "),
                            QStringLiteral("pw 1")});
        MessageBox::clearShown();
    }
    ~DialFixture()
    {
        // Windows opened without an owner have nobody else to delete them, and a leftover one
        // would still be current() when the next test dials.
        if (TfrmTAPICall* window = TfrmTAPICall::current())
            delete window;
    }

    // Carries a pointer to the fixture's database, so the context must not outlive the fixture.
    DialContext context() { return {&database.db(), customers::rep()}; }
    // Dials in local mode and returns whichever window is current afterwards. That may be the one
    // already open, now showing the new number.
    TfrmTAPICall* dial(const QString& text, QWidget* owner = nullptr)
    {
        dialNumber(text, local(), owner, context());
        return TfrmTAPICall::current();
    }
    // Writes the value out at once with sync(), so settings opened afterwards read it. Call it
    // before the action that depends on the value.
    void set(const QString& key, const QVariant& value)
    {
        const auto settings = Settings::open();
        settings->setValue(key, value);
        settings->sync();
    }

    TestEnvironment env;
    TestDatabase database;
};

// The idle state, expected after opening, after a refused or failed call and after hanging up. The
// time label is left out because it keeps the length of the last call.
bool ready(const TfrmTAPICall& window)
{
    return window.btnCall->isEnabled() && !window.btnDropCall->isEnabled()
        && !window.Timer1->isActive();
}


} // namespace

class TestDialWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithCodesAndDigits()
    {
        DialFixture f;
        TfrmTAPICall* window = f.dial(QStringLiteral("(010) 8888-1234"));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("自动拨号"));
        QCOMPARE(window->LabelTime->text(), QStringLiteral("00:00:00"));
        // Brackets, blank and hyphen are dropped, leaving 3 + 8 = 11 digits. At this length the IP
        // box stays checked.
        QCOMPARE(window->EditPhone->text(), QStringLiteral("01088881234"));
        QCOMPARE(window->EditPhone->maxLength(), 30);
        QVERIFY(window->CheckLine->isChecked());
        QVERIFY(window->CheckIP->isChecked());
        QCOMPARE(window->EditLine->text(), QStringLiteral("0"));
        QCOMPARE(window->EditIP->text(), QStringLiteral("17951"));
        QVERIFY(ready(*window));

        // A further click brings up the same window with the new number; 8 digits clear IP.
        QCOMPARE(f.dial(QStringLiteral("8888 1234")), window);
        QCOMPARE(window->EditPhone->text(), QStringLiteral("88881234"));
        QVERIFY(!window->CheckIP->isChecked());

        window->EditPhone->setText(QStringLiteral("  "));
        window->btnCall->click();
        QCOMPARE(lastMessage(), TfrmTAPICall::emptyNumberText());
        QVERIFY(FakeDialLine::dialled().isEmpty());
        QVERIFY(ready(*window));

        // Other mode texts do nothing.
        dialNumber(QStringLiteral("123"), QStringLiteral("传真"), nullptr, f.context());
        QVERIFY(Shell::started().isEmpty());
        // The two blanks set above are still there, so the unknown mode did not touch the open
        // window either.
        QCOMPARE(window->EditPhone->text(), QStringLiteral("  "));
    }

    // Plays the modem's side by hand: readUntil() waits for a command before answer() replies, so
    // the order of these pairs is the protocol being tested.
    void modemCallRunsTheClockUntilTheLineEnds()
    {
        DialFixture f;
        PtyModem modem;
        QVERIFY(modem.isValid());
        f.set(QStringLiteral("dial/line"), QStringLiteral("modem"));
        f.set(QStringLiteral("dial/port"), modem.port());
        // One second keeps the unanswered call further down short.
        f.set(QStringLiteral("dial/answerSeconds"), 1);
        DialLine::setTestMode(false);
        TfrmTAPICall* window = f.dial(QStringLiteral("(010) 8888-1234"));

        window->btnCall->click();
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATZ\r"));
        modem.answer("OK");
        // Built from the outside line code "0", a comma for a pause, the IP code 17951 and the 11
        // digits. The closing semicolon returns the modem to command mode after dialling, which is
        // why an OK can follow.
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATDT0,1795101088881234;\r"));
        QVERIFY(!window->Timer1->isActive()); // not before the line has taken the call
        modem.answer("OK");
        QTRY_VERIFY(window->Timer1->isActive());
        QVERIFY(!window->btnCall->isEnabled());
        QVERIFY(window->btnDropCall->isEnabled());
        // Steps the clock by hand rather than waiting for a real second.
        window->Timer1Timer();
        QCOMPARE(window->LabelTime->text(), QStringLiteral("00:00:01"));

        // The line ending a running call is no error: the window becomes ready without a message
        // and the clock keeps its last value.
        modem.answer("NO CARRIER");
        QTRY_VERIFY(ready(*window));
        QCOMPARE(window->LabelTime->text(), QStringLiteral("00:00:01"));
        QVERIFY(MessageBox::shown().isEmpty());

        window->btnCall->click();
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATZ\r"));
        modem.answer("OK");
        // The dial string was checked above; here it is only awaited, so that BUSY answers the
        // dialling and not the reset.
        QVERIFY(!modem.readUntil("\r").isEmpty());
        modem.answer("BUSY");
        QTRY_COMPARE(lastMessage(), ModemLine::reasonFor("BUSY"));
        QVERIFY(ready(*window));

        window->btnCall->click();
        // This reset gets no reply on purpose, which makes the line run into its time limit.
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATZ\r"));
        // The line gives up after its second; a busy machine may take longer to say so.
        QTRY_COMPARE_WITH_TIMEOUT(lastMessage(), ModemLine::noAnswerText(), 15000);
        QVERIFY(ready(*window));

        // 挂断 during a call hangs up the modem.
        window->btnCall->click();
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATZ\r"));
        modem.answer("OK");
        QVERIFY(!modem.readUntil("\r").isEmpty());
        modem.answer("OK");
        QTRY_VERIFY(window->Timer1->isActive());
        window->btnDropCall->click();
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATH\r"));
        QVERIFY(ready(*window));
    }

    void failingOrMissingLineShowsReason()
    {
        DialFixture f;
        TfrmTAPICall* window = f.dial(QStringLiteral("88881234"));
        FakeDialLine::queueFailure(QStringLiteral("线路故障"));
        window->btnCall->click();
        // A failed attempt is recorded too. The 8-digit number goes out with the outside line code
        // and the pause but without the IP code.
        QCOMPARE(FakeDialLine::dialled(), QList<QString>({QStringLiteral("0,88881234")}));
        QCOMPARE(lastMessage(), QStringLiteral("线路故障"));
        QVERIFY(ready(*window));
        QCOMPARE(window->LabelTime->text(), QStringLiteral("00:00:00"));

        // A modem line without a port says so.
        DialLine::setTestMode(false);
        // With the old window still open, dial() would bring that one up again instead of creating
        // one with test mode off.
        delete window;
        window = f.dial(QStringLiteral("88881234"));
        window->btnCall->click();
        QVERIFY(lastMessage().contains(QStringLiteral("端口")));
        QVERIFY(ready(*window));
    }

    void farEndHangingUpActsLikeDrop()
    {
        DialFixture f;
        TfrmTAPICall* window = f.dial(QStringLiteral("88881234"));
        window->CheckLine->setChecked(false);
        window->CheckIP->setChecked(true);
        window->btnCall->click();
        // The boxes decide at the moment of the call: no "0," in front, and 17951 although the
        // number has only 8 digits.
        QCOMPARE(FakeDialLine::dialled(), QList<QString>({QStringLiteral("1795188881234")}));
        QVERIFY(window->Timer1->isActive());
        // 75 ticks carry into the minutes: 60 + 15 gives 00:01:15.
        for (int k = 0; k < 75; ++k)
            window->Timer1Timer();
        QCOMPARE(window->LabelTime->text(), QStringLiteral("00:01:15"));
        FakeDialLine::current()->hangUpFarEnd();
        QVERIFY(ready(*window));
        QCOMPARE(window->LabelTime->text(), QStringLiteral("00:01:15"));

        // A new call starts the clock from zero again.
        window->btnCall->click();
        QCOMPARE(window->LabelTime->text(), QStringLiteral("00:00:00"));
        window->btnDropCall->click();
        // Two calls have ended but only one drop is counted: the far end's hang-up does not add
        // one.
        QCOMPARE(FakeDialLine::drops(), 1);
        QVERIFY(ready(*window));
    }

    void windowClosesWithTheWindowThatOpenedIt()
    {
        DialFixture f;
        auto* owner = new QWidget;
        QVERIFY(f.dial(QStringLiteral("88881234"), owner));
        delete owner;
        // current() must turn null when the owner takes the window with it, or the fixture's
        // destructor would delete it a second time.
        QVERIFY(!TfrmTAPICall::current());
    }

    void networkPhoneGetsAccountPasswordDigits()
    {
        DialFixture f;
        f.set(QStringLiteral("phone/program"), QStringLiteral("/opt/phone/phone"));
        // The blanks around the mode text are part of the test: it still has to be recognised.
        dialNumber(QStringLiteral("(010) 8888-1234"), QStringLiteral(" 网络电话 "), nullptr, f.context());
        QCOMPARE(Shell::started().size(), 1);
        QCOMPARE(Shell::started().first().program, QStringLiteral("/opt/phone/phone"));
        // Account, password and digits are separate arguments in this order, so the blank in "pw
        // 1" does not split the password.
        QCOMPARE(Shell::started().first().arguments,
                 QStringList({QStringLiteral("acc88"), QStringLiteral("pw 1"),
                              QStringLiteral("01088881234")}));
        QVERIFY(!TfrmTAPICall::current());

        // Topping up starts a program without any arguments, so neither account nor password is
        // passed.
        topUpNetworkPhone(nullptr);
        QCOMPARE(Shell::started().size(), 2);
        QVERIFY(Shell::started().last().arguments.isEmpty());

        // An account that would pass for an option is refused: nothing starts.
        f.database.db().exec(QStringLiteral("UPDATE users SET phoneuser = ? WHERE userID = 1"),
                             {QStringLiteral(" -x ")});
        dialNumber(QStringLiteral("88881234"), network(), nullptr, f.context());
        QCOMPARE(Shell::started().size(), 2);
        QCOMPARE(lastMessage(), QStringLiteral("网络电话的帐号或密码不能以\"-\"开头。"));
        // Restores a valid account, so that the next refusal can only come from the program path.
        f.database.db().exec(QStringLiteral("UPDATE users SET phoneuser = ? WHERE userID = 1"),
                             {QStringLiteral("acc88")});

        // A relative program is refused: nothing starts, the user reads why.
        f.set(QStringLiteral("phone/program"), QStringLiteral("./phone.exe"));
        dialNumber(QStringLiteral("88881234"), network(), nullptr, f.context());
        QCOMPARE(Shell::started().size(), 2);
        QVERIFY(lastMessage().contains(QStringLiteral("./phone.exe")));
    }

    void screenshotWhileCalling()
    {
        DialFixture f;
        TfrmTAPICall* window = f.dial(QStringLiteral("(010) 8888-1234"));
        window->btnCall->click();
        // 83 ticks put 00:01:23 on the clock, so the picture shows a call in progress.
        for (int k = 0; k < 83; ++k)
            window->Timer1Timer();
        const QString out = QDir::temp().filePath(QStringLiteral("orbwell-dial-window.png"));
        QVERIFY(window->grab().save(out));
    }
};

ORB_TEST(TestDialWindow)
} // namespace tst_dial_window
#include "tst_dial_window.moc"
