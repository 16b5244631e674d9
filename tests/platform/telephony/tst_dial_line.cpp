/*
 * Checks how a typed phone number becomes a dial string and how that string leaves through a
 * modem, an outside program or a tel: address. The text rules are checked as plain functions over
 * data rows, while the lines are driven through dial() and watched by signal spies. The modem
 * tests hold the far end of the port and play its answers; the program and address tests write
 * settings first, build the line from them and then read what Shell recorded. Qt Test runs a slot
 * once for each row of its _data partner.
 */
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/UserRefusal.h"
#include "platform/telephony/DialLine.h"
#include "platform/telephony/DialRules.h"
#include "platform/telephony/ModemLine.h"
#include "platform/telephony/OutsideProgram.h"
#include "support/PtyModem.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_dial_line {

using namespace orb;

namespace {

// Keys not listed keep their values. Callers create a TestEnvironment first, and write before the
// line is built or the phone is started, since those take their choices from the settings.
void writeSettings(const QList<QPair<QString, QString>>& values)
{
    const auto settings = Settings::open();
    for (const auto& [key, value] : values)
        settings->setValue(key, value);
    // Writes the values out now, so that settings opened separately afterwards can see them.
    settings->sync();
}

} // namespace

class TestDialLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void digitsKeepOnlyDigitsInOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("ip");
        QTest::newRow("brackets, hyphen, words") << "(010) 8888-1234 转5" << "010888812345" << true;
        QTest::newRow("8 digits") << " 8888 1234 " << "88881234" << false;
        // With the row above this pins the boundary: 8 digits go without the IP code, 9 digits
        // want it.
        QTest::newRow("9 digits") << "0-8888-1234" << "088881234" << true;
        QTest::newRow("no digits") << "无" << "" << false;
        // The full-width １ and ２ are digits to Unicode, and QChar::isDigit() accepts them, so a
        // check built on that alone would give "１２3" instead of "3".
        QTest::newRow("full-width digits stay out") << "１２3" << "3" << false;
    }
    void digitsKeepOnlyDigitsInOrder()
    {
        QFETCH(QString, text);
        QFETCH(QString, digits);
        QFETCH(bool, ip);
        QCOMPARE(dialDigits(text), digits);
        // The length is judged on the digits, not on the typed text: " 8888 1234 " has 11
        // characters but 8 digits, so it wants no IP code.
        QCOMPARE(wantsIpCode(dialDigits(text)), ip);
    }

    void dialStringPutsCodesInFront_data()
    {
        QTest::addColumn<bool>("outside");
        QTest::addColumn<bool>("ip");
        QTest::addColumn<QString>("dial");
        // The outside code comes first with a comma, the pause sign of modem dialling, then the IP
        // code joined directly to the number: 0 , 17951 01088881234.
        QTest::newRow("both") << true << true << "0,1795101088881234";
        QTest::newRow("outside line only") << true << false << "0,01088881234";
        QTest::newRow("IP only") << false << true << "1795101088881234";
        QTest::newRow("neither") << false << false << "01088881234";
    }
    void dialStringPutsCodesInFront()
    {
        QFETCH(bool, outside);
        QFETCH(bool, ip);
        QFETCH(QString, dial);
        // Number and codes are passed with stray spaces, which must be gone from the result; a
        // code whose flag is false is left out although it is given.
        QCOMPARE(dialString(QStringLiteral(" 01088881234 "), outside, QStringLiteral(" 0 "), ip,
                            QStringLiteral("17951 ")),
                 dial);
    }

    void callTimeShowsHours_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "00:00:00";
        QTest::newRow("9") << 9 << "00:00:09";
        QTest::newRow("60") << 60 << "00:01:00";
        // 4500 s is 3600 + 900, so one hour and 15 minutes; minutes carry into hours instead of
        // showing 75.
        QTest::newRow("75 minutes") << 4500 << "01:15:00";
        QTest::newRow("a day less a second") << 86399 << "23:59:59";
    }
    void callTimeShowsHours()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(callTimeText(seconds), text);
    }

    // A modem played over a pseudo-terminal: init, dial, hang up by the far end, busy, silence.
    void modemDialsAndReadsResultCodes()
    {
        test::PtyModem modem;
        QVERIFY(modem.isValid());
        ModemLine::Setup setup;
        setup.port = modem.port();
        // Keeps the silent case below short; the answers played in the other calls have to arrive
        // within this second.
        setup.answerSeconds = 1;
        ModemLine line(setup);
        QSignalSpy connected(&line, &DialLine::connected);
        QSignalSpy ended(&line, &DialLine::ended);
        QSignalSpy failed(&line, &DialLine::failed);

        line.dial(QStringLiteral("0,1795101088881234"));
        QCOMPARE(failed.size(), 0);
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATZ\r"));
        modem.answer("OK");
        // The dial command waits for the OK to ATZ. The closing semicolon returns the modem to
        // command mode after dialling, as for a voice call, so the reply to expect is OK rather
        // than CONNECT.
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATDT0,1795101088881234;\r"));
        // The OK to the reset must not count as a connection; only the OK to the dial command
        // does.
        QVERIFY(connected.isEmpty());
        modem.answer("OK");
        QTRY_COMPARE(connected.size(), 1);
        modem.answer("NO CARRIER");
        QTRY_COMPARE(ended.size(), 1);

        // Busy while dialling: a failure with its reason.
        line.dial(QStringLiteral("88881234"));
        // The same line object is used again after a call has ended, and each call begins with a
        // fresh reset.
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATZ\r"));
        modem.answer("OK");
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATDT88881234;\r"));
        modem.answer("BUSY");
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.last().first().toString(), ModemLine::reasonFor("BUSY"));

        // Silence: the answer time runs out.
        line.dial(QStringLiteral("88881234"));
        // The reset is read but left unanswered, so the time limit covers the wait for the first
        // OK too, before any number is dialled.
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATZ\r"));
        // The line gives up after its second; a busy machine may take longer to say so.
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 2, 15000);
        QCOMPARE(failed.last().first().toString(), ModemLine::noAnswerText());

        // Hanging up from our side sends ATH.
        line.dial(QStringLiteral("88881234"));
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATZ\r"));
        modem.answer("OK");
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATDT88881234;\r"));
        modem.answer("OK");
        QTRY_COMPARE(connected.size(), 2);
        line.drop();
        QCOMPARE(modem.readUntil("\r"), QByteArray("ATH\r"));
        // The spies count over all four calls: the one end is the earlier NO CARRIER, the two
        // failures are BUSY and the silence. Dropping the call ourselves has added neither by the
        // time ATH is read.
        QCOMPARE(ended.size(), 1);
        QCOMPARE(failed.size(), 2);
    }

    void modemWithoutPortFailsWithReason()
    {
        ModemLine::Setup setup;
        ModemLine line(setup);
        QSignalSpy failed(&line, &DialLine::failed);
        line.dial(QStringLiteral("88881234"));
        // Checked without a wait: a missing port is reported from within dial(), so a receiver has
        // to be connected before the call.
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().contains(QStringLiteral("端口")));

        setup.port = QStringLiteral("/nonexistent/ttyS9");
        ModemLine missing(setup);
        QSignalSpy failedToo(&missing, &DialLine::failed);
        missing.dial(QStringLiteral("88881234"));
        QCOMPARE(failedToo.size(), 1);
        // The message names the port that could not be opened, so the user can tell which setting
        // to correct.
        QVERIFY(failedToo.first().first().toString().contains(setup.port));
    }

    // Codes come from the users' settings: nothing but dial characters reaches a line, and a
    // dial string longer than the modem's command line is refused.
    void linesRefuseWhatTheyCannotSend_data()
    {
        QTest::addColumn<QString>("dial");
        QTest::newRow("empty") << "";
        QTest::newRow("a second command") << "88881234;ATH";
        QTest::newRow("carriage return") << "8888\rATZ";
        // A pattern ending in $ would accept this row, because $ also matches just before a final
        // line feed.
        QTest::newRow("trailing line feed") << "88881234\n";
        // With ATDT in front and the semicolon behind, this would make a command of 41 characters.
        QTest::newRow("36 characters") << QString(36, QLatin1Char('8'));
    }
    void linesRefuseWhatTheyCannotSend()
    {
        QFETCH(QString, dial);
        test::PtyModem modem;
        ModemLine::Setup setup;
        // The port is a working one, so the failure can only come from the dial string.
        setup.port = modem.port();
        ModemLine line(setup);
        QSignalSpy failed(&line, &DialLine::failed);
        line.dial(dial);
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().startsWith(QStringLiteral("拨号串")));
        // The string is checked before anything is sent: not even the ATZ that begins an accepted
        // call arrives.
        QVERIFY(modem.readUntil("\r", 200).isEmpty());
    }

    void commandLineStartsProgramWithArgumentList()
    {
        test::TestEnvironment env;
        writeSettings({{QStringLiteral("dial/line"), QStringLiteral("command")},
                       {QStringLiteral("dial/program"), QStringLiteral("/usr/bin/softphone")},
                       {QStringLiteral("dial/arguments"),
                        QStringLiteral("--call \"sip:{number}@pbx\" --quiet")}});
        // Test mode is switched off before fromSettings(), so that the line named in dial/line is
        // the one dialled.
        DialLine::setTestMode(false);
        const std::unique_ptr<DialLine> line = DialLine::fromSettings();
        QSignalSpy connected(line.get(), &DialLine::connected);
        line->dial(QStringLiteral("0,88881234"));
        // For this line, connected means that the program was handed over for starting; it is
        // emitted within dial(), with no answer from a far end.
        QCOMPARE(connected.size(), 1);
        QCOMPARE(Shell::started().size(), 1);
        QCOMPARE(Shell::started().first().program, QStringLiteral("/usr/bin/softphone"));
        // The argument text is split at spaces outside quotes, the quotes are dropped, and
        // {number} is replaced inside its argument. The dial string goes in whole, comma included.
        QCOMPARE(Shell::started().first().arguments,
                 QStringList({QStringLiteral("--call"), QStringLiteral("sip:0,88881234@pbx"),
                              QStringLiteral("--quiet")}));
    }

    void commandLineRefusesRelativeOrMissingProgram_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("bare name") << "softphone";
        QTest::newRow("relative path") << "./phone";
        QTest::newRow("not set") << "";
    }
    void commandLineRefusesRelativeOrMissingProgram()
    {
        QFETCH(QString, program);
        test::TestEnvironment env;
        writeSettings({{QStringLiteral("dial/line"), QStringLiteral("command")},
                       {QStringLiteral("dial/program"), program}});
        DialLine::setTestMode(false);
        const std::unique_ptr<DialLine> line = DialLine::fromSettings();
        QSignalSpy failed(line.get(), &DialLine::failed);
        line->dial(QStringLiteral("88881234"));
        // The line reports a refused program through failed, whereas checkedProgram() below throws
        // UserRefusal for the same value.
        QCOMPARE(failed.size(), 1);
        QVERIFY(Shell::started().isEmpty());
        QVERIFY_THROWS_EXCEPTION(UserRefusal, checkedProgram(program, QStringLiteral("x")));
    }

    void telLineHandsOverTelAddressOnly()
    {
        test::TestEnvironment env;
        writeSettings({{QStringLiteral("dial/line"), QStringLiteral("tel")}});
        DialLine::setTestMode(false);
        const std::unique_ptr<DialLine> line = DialLine::fromSettings();
        QSignalSpy connected(line.get(), &DialLine::connected);
        line->dial(QStringLiteral("88881234"));
        QCOMPARE(connected.size(), 1);
        // Exactly one address is opened, and no program is involved.
        QCOMPARE(Shell::opened(), QList<QUrl>({QUrl(QStringLiteral("tel:88881234"))}));
        // Other windows still cannot open tel: addresses.
        QVERIFY(!Shell::isAllowedUrl(QUrl(QStringLiteral("tel:88881234"))));
    }

    void networkPhoneStartsAbsoluteProgram()
    {
        test::TestEnvironment env;
        writeSettings({{QStringLiteral("phone/program"), QStringLiteral("/opt/phone/phone")}});
        startNetworkPhone({QStringLiteral("acc"), QStringLiteral("pw"), QStringLiteral("123")});
        QCOMPARE(Shell::started().size(), 1);
        QCOMPARE(Shell::started().first().arguments,
                 QStringList({QStringLiteral("acc"), QStringLiteral("pw"), QStringLiteral("123")}));
        writeSettings({{QStringLiteral("phone/program"), QStringLiteral("phone.exe")}});
        QVERIFY_THROWS_EXCEPTION(UserRefusal, startNetworkPhone({}));
        // Still the one start from above: the relative name is refused before anything is started.
        QCOMPARE(Shell::started().size(), 1);
    }

    // An account or password from the shared database that the program would read as an
    // option starts nothing.
    void networkPhoneRefusesOptionLikeArguments_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::newRow("account") << "-x" << "pw";
        QTest::newRow("password") << "acc" << "--config=/tmp/evil";
    }
    void networkPhoneRefusesOptionLikeArguments()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        test::TestEnvironment env;
        writeSettings({{QStringLiteral("phone/program"), QStringLiteral("/opt/phone/phone")}});
        // Caught by hand because the message is compared as well as the type.
        try {
            startNetworkPhone({account, password, QStringLiteral("123")});
            QFAIL("the program was started");
        } catch (const UserRefusal& e) {
            QCOMPARE(e.message(), QStringLiteral("网络电话的帐号或密码不能以\"-\"开头。"));
        }
        QVERIFY(Shell::started().isEmpty());
        // A hyphen inside is an ordinary character.
        startNetworkPhone({QStringLiteral("a-1"), QStringLiteral("p-w"), QStringLiteral("123")});
        // One start in all, so the refused call before it left no record and did not block the
        // next.
        QCOMPARE(Shell::started().size(), 1);
    }
};

ORB_GUILESS_TEST(TestDialLine)
} // namespace tst_dial_line
#include "tst_dial_line.moc"
