/*
 * Checks two pieces of process-wide state: the environment variable that decides where the
 * settings file lies, and the clock that can be held at one moment. Each test sets its state,
 * reads it back through static methods and clears it again at its end.
 */
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QTest>

namespace tst_settings_clock {

using orb::Clock;
using orb::Settings;

class TestSettingsClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settingsFileFollowsTheEnvironment()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mine.ini"));
        qputenv("ORBWELL_CONFIG", path.toUtf8());
        QCOMPARE(Settings::filePath(), path);
        {
            // `s` goes out of scope before the file is looked for, so the value must have reached
            // the disk by then.
            auto s = Settings::open();
            s->setValue(QStringLiteral("database/host"), QStringLiteral("db.example"));
        }
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(Settings::open()->value(QStringLiteral("database/host")).toString(),
                 QStringLiteral("db.example"));

        // Without it, the file lies in the configuration folder (the test process's own).
        qunsetenv("ORBWELL_CONFIG");
        QCOMPARE(Settings::filePath(), QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                                           .filePath(QStringLiteral("orbwell/orbwell.ini")));
    }

    void clockCanBeFixedAndReleased()
    {
        const QDateTime moment(QDate(2026, 3, 31), QTime(23, 59, 30));
        Clock::setFixed(moment);
        QCOMPARE(Clock::now(), moment);
        QCOMPARE(Clock::today(), QDate(2026, 3, 31));
        QCOMPARE(Clock::time(), QTime(23, 59, 30));
        Clock::release();
        // Two readings of a running clock may differ a little; one still held at the moment above
        // would be off by more.
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }
};

ORB_GUILESS_TEST(TestSettingsClock)
} // namespace tst_settings_clock
#include "tst_settings_clock.moc"
