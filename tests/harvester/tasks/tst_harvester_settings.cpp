// Fernhook's home folder and settings file: where they are, what an absent or hand-written value
// reads as, and what the settings dialog and the grids write reads back unchanged.

#include "harvester/support/HarvesterTestEnvironment.h"
#include "harvester/tasks/HarvesterHome.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "platform/DataFolder.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace tst_harvester_settings {

using namespace orb;
using namespace orb::test;

namespace {

// Writes the bytes as they are, so a test controls the exact content and encoding. The function
// returns void because QVERIFY leaves with a plain return.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// The tests that write settings read them back through a second HarvesterSettings on the same
// file, so a value that was merely kept in memory does not pass.
class TestHarvesterSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void homeFolder_data()
    {
        QTest::addColumn<QString>("exeDir"); // under the temp folder
        QTest::addColumn<bool>("makeDir");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<QStringList>("files"); // in the executable's folder
        // A folder holding this marker counts as a build, and the home moves to the share folder.
        // A Fernhook.db already in the folder outweighs the marker, so existing data stays in use.
        const QString marker = QLatin1String(DataFolder::buildMarker);
        QTest::newRow("writable") << "bin" << true << false << false << QStringList();
        QTest::newRow("missing") << "gone" << false << false << true << QStringList();
        QTest::newRow("read-only") << "ro" << true << true << true << QStringList();
        // Deleting a build deletes nothing of the user's, unless it was kept there already.
        QTest::newRow("a build") << "build/app" << true << false << true << QStringList{marker};
        QTest::newRow("a build with the database") << "build/app" << true << false << false
                                                   << QStringList{marker, "Fernhook.db"};
    }

    void homeFolder()
    {
        QFETCH(QString, exeDir);
        QFETCH(bool, makeDir);
        QFETCH(bool, readOnly);
        QFETCH(bool, fallback);
        QFETCH(QStringList, files);
        // Permission bits do not stop root from writing, so the read-only folder would count as
        // writable and the expected fallback would not happen.
        if (readOnly && ::geteuid() == 0)
            QSKIP("root may write into any folder");

        QTemporaryDir root;
        const QString exe = root.filePath(exeDir);
        if (makeDir)
            QVERIFY(QDir().mkpath(exe));
        // The files go in before the write permission is taken away, since afterwards nothing can
        // be created in the folder.
        for (const QString& file : files)
            writeFile(exe + "/" + file, "x");
        // The execute bit stays set so that the folder can still be entered and looked into; what
        // it refuses is writing.
        if (readOnly)
            QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner);
        const QString xdg = root.filePath("share");
        // For the "missing" row the result is "share/fernhook" under the temp folder; for
        // "writable" it is the "bin" folder itself.
        QCOMPARE(HarvesterHome::resolve(exe, xdg),
                 fallback ? QDir::cleanPath(xdg + "/fernhook") : QDir::cleanPath(exe));
        // Gives the write permission back before the temp folder is removed at the end of the
        // test.
        if (readOnly)
            QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void namesInTheHomeFolder()
    {
        QCOMPARE(HarvesterHome::settingsName("/opt/tools/fernhook"), QStringLiteral("fernhook.ini"));
        // The extension is replaced, not added to, so "fernhook" and "fernhook.bin" share one
        // settings file.
        QCOMPARE(HarvesterHome::settingsName("/opt/tools/fernhook.bin"),
                 QStringLiteral("fernhook.ini"));
        HarvesterTestEnvironment env;
        QCOMPARE(HarvesterHome::databaseFile(), env.home() + "/Fernhook.db");
        QCOMPARE(HarvesterHome::settingsFile(), env.settingsFile());
        QCOMPARE(HarvesterHome::defaultWorkPath(), env.home() + "/");
    }

    void defaults()
    {
        HarvesterTestEnvironment env;
        HarvesterSettings& settings = env.settings();
        // Creating the settings object must not write the file, so the values below really are
        // those of an absent file.
        QVERIFY(!QFile::exists(env.settingsFile()));
        QCOMPARE(settings.workPath(), env.home() + "/");
        QCOMPARE(settings.testValue(), 20);
        QCOMPARE(settings.separator(), QStringLiteral("*"));
        // A width of 0 means that none is stored, which leaves the grid free to use its own.
        QCOMPARE(settings.columnWidth("frmMain-DBGrid1", "TaskName"), 0);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("workPath");
        QTest::addColumn<QString>("separator");
        const QString path = QStringLiteral("/home/用户/网页 搜索/结果 目录/");
        // Most of these separators have a meaning in INI files: a comma splits a value into a
        // list, a semicolon starts a comment and a backslash starts an escape. The path adds
        // spaces and non-ASCII letters.
        for (const char* separator : {"*", ",", ";", "#", "\\", "||"})
            QTest::newRow(separator) << path << QString::fromUtf8(separator);
    }

    void roundTrip()
    {
        QFETCH(QString, workPath);
        QFETCH(QString, separator);
        HarvesterTestEnvironment env;
        env.settings().writeSysConfig(workPath, 40, separator);
        // A fresh reader of the same file, as the next start or the next run window reads it.
        const HarvesterSettings again(env.settingsFile(), env.home());
        QCOMPARE(again.workPath(), workPath);
        QCOMPARE(again.testValue(), 40);
        QCOMPARE(again.separator(), separator);
    }

    void handWritten_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("workPath"); // "~" stands for the home folder
        QTest::addColumn<int>("testValue");
        QTest::addColumn<QString>("separator");
        // A reader that splits values at commas, as QSettings does, sees a list here and not the
        // text ",", so this value needs its own handling.
        QTest::newRow("comma unquoted") << QByteArray("[SysConfig]\nSeparator=,\n") << "~/" << 20
                                        << ",";
        QTest::newRow("empty separator") << QByteArray("[SysConfig]\nSeparator=\n") << "~/" << 20
                                         << "*";
        // Covers two repairs at once: the missing slash is added to the folder, and "abc" is no
        // number, so the test value falls back to 20.
        QTest::newRow("folder without slash, no number")
            << QByteArray("[SysConfig]\nWorkPath=/srv/pages\nTestValue=abc\nSeparator=|\n")
            << "/srv/pages/" << 20 << "|";
        QTest::newRow("UTF-8 folder") << QByteArray("[SysConfig]\nWorkPath=/srv/网页/\nTestValue=70\n")
                                      << "/srv/网页/" << 70 << "*";
    }

    void handWritten()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, workPath);
        QFETCH(int, testValue);
        QFETCH(QString, separator);
        HarvesterTestEnvironment env;
        // The file has to be there before the first env.settings() call, because that call creates
        // the settings object.
        writeFile(env.settingsFile(), ini);
        workPath.replace("~", env.home());
        QCOMPARE(env.settings().workPath(), workPath);
        QCOMPARE(env.settings().testValue(), testValue);
        QCOMPARE(env.settings().separator(), separator);
    }

    void columnWidths()
    {
        HarvesterTestEnvironment env;
        env.settings().writeColumnWidths("frmMain-DBGrid1",
                                         {{"OrdNO", 44}, {"TaskName", 300}, {"TaskDate", 120}});
        // Writing a second grid's section must leave the first one alone, which the reads of the
        // frmMain-DBGrid1 widths below confirm.
        env.settings().writeColumnWidths("frmProcess-dbGrid1", {{"DescName", 170}});
        const HarvesterSettings again(env.settingsFile(), env.home());
        QCOMPARE(again.columnWidth("frmMain-DBGrid1", "OrdNO"), 44);
        QCOMPARE(again.columnWidth("frmMain-DBGrid1", "TaskName"), 300);
        QCOMPARE(again.columnWidth("frmMain-DBGrid1", "TaskDesc"), 0);
        QCOMPARE(again.columnWidth("frmProcess-dbGrid1", "DescName"), 170);
        // The sections are named as the program has always named them.
        QFile file(env.settingsFile());
        // Reads the raw text, because a renamed section would still pass a round trip through
        // HarvesterSettings while widths in users' existing files were lost.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("[frmMain-DBGrid1]"));
        QVERIFY(text.contains("TaskName=300"));
    }
};

ORB_GUILESS_TEST(TestHarvesterSettings)
} // namespace tst_harvester_settings
#include "tst_harvester_settings.moc"
