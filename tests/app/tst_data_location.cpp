// Where the program itself, started as a user starts it, puts its data folder: a program of a
// build keeps it in the user's data folder (XDG_DATA_HOME here) unless one is beside it already;
// ORBWELL_DATA_FOLDER and --data-folder name another, the option first; a command line the
// program does not know ends it before it opens any data.

#include "platform/DataFolder.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace tst_data_location {

using orb::DataFolder;

namespace {

// The program copied into root/bin, with a home, an XDG data folder and a settings file of its
// own under root.
class Program {
public:
    explicit Program(const QTemporaryDir& root)
        : root_(root)
    {
        QDir().mkpath(at(QStringLiteral("bin")));
        QFile::copy(QStringLiteral(ORBWELL_PROGRAM), at(QStringLiteral("bin/orbwell")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), at(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), at(QStringLiteral("xdg")));
        env.insert(QStringLiteral("ORBWELL_CONFIG"), at(QStringLiteral("orbwell.ini")));
        env.remove(QLatin1String(DataFolder::variable));
        process_.setProcessEnvironment(env);
        process_.setProgram(at(QStringLiteral("bin/orbwell")));
        process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    }
    ~Program()
    {
        process_.kill();
        process_.waitForFinished();
    }

    QString at(const QString& relative) const { return root_.filePath(relative); }
    QProcess& process() { return process_; }

    // Started, until a database has been made in one of the places (relative to the root) or the
    // program has ended: the places that hold one.
    QStringList runUntilMadeIn(const QStringList& places)
    {
        process_.start();
        if (!process_.waitForStarted())
            return {};
        QStringList made;
        // A busy machine may take its time over a first start.
        (void)QTest::qWaitFor([&] {
            made.clear();
            for (const QString& place : places) {
                if (QFile::exists(at(place)))
                    made << place;
            }
            return !made.isEmpty() || process_.state() == QProcess::NotRunning;
        }, 60000);
        return made;
    }

private:
    const QTemporaryDir& root_;
    QProcess process_;
};

// Every place a database may go in these tests.
const QStringList places{QStringLiteral("bin/zelvofiles/orbwell.db"),
                         QStringLiteral("xdg/orbwell/zelvofiles/orbwell.db"),
                         QStringLiteral("一号/orbwell.db"), QStringLiteral("二号/orbwell.db")};

} // namespace

class TestDataLocation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theBuildMarksItsPrograms()
    {
        const QDir programs = QFileInfo(QStringLiteral(ORBWELL_PROGRAM)).dir();
        QVERIFY(QFile::exists(programs.filePath(QLatin1String(DataFolder::buildMarker))));
    }

    void theDatabaseGoesWhereItShould_data()
    {
        QTest::addColumn<bool>("build");
        QTest::addColumn<bool>("folderBeside");
        QTest::addColumn<QString>("variable");      // empty: unset; else under the temp root
        QTest::addColumn<QStringList>("arguments"); // "@" stands for the temp root
        QTest::addColumn<QString>("database");
        QTest::newRow("from its build") << true << false << QString() << QStringList()
                                        << "xdg/orbwell/zelvofiles/orbwell.db";
        QTest::newRow("from its build, data beside") << true << true << QString() << QStringList()
                                                     << "bin/zelvofiles/orbwell.db";
        QTest::newRow("environment") << true << true << "二号" << QStringList() << "二号/orbwell.db";
        QTest::newRow("option over environment")
            << false << false << "二号" << QStringList{"--data-folder", "@/一号"} << "一号/orbwell.db";
    }

    void theDatabaseGoesWhereItShould()
    {
        QFETCH(bool, build);
        QFETCH(bool, folderBeside);
        QFETCH(QString, variable);
        QFETCH(QStringList, arguments);
        QFETCH(QString, database);
        QTemporaryDir root;
        Program program(root);
        if (build) {
            QFile marker(program.at(QStringLiteral("bin/")) + QLatin1String(DataFolder::buildMarker));
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        if (folderBeside)
            QVERIFY(QDir().mkpath(program.at(QStringLiteral("bin/zelvofiles"))));
        if (!variable.isEmpty()) {
            QProcessEnvironment env = program.process().processEnvironment();
            env.insert(QLatin1String(DataFolder::variable), program.at(variable));
            program.process().setProcessEnvironment(env);
        }
        program.process().setArguments(arguments.replaceInStrings(QStringLiteral("@"), root.path()));

        QCOMPARE(program.runUntilMadeIn(places), QStringList{database});
    }

    void aCommandLineItDoesNotKnowEndsIt_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no folder") << QStringList{"--data-folder"};
        QTest::newRow("misspelt") << QStringList{"--datafolder", "一号"};
    }

    void aCommandLineItDoesNotKnowEndsIt()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir root;
        Program program(root);
        program.process().setArguments(arguments);
        program.process().setProcessChannelMode(QProcess::SeparateChannels);
        program.process().start();
        QVERIFY(program.process().waitForFinished(60000));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 2);
        QVERIFY(program.process().readAllStandardError().contains("--data-folder DIR"));
        QVERIFY(!QFileInfo::exists(program.at(QStringLiteral("bin/zelvofiles"))));
        QVERIFY(!QFileInfo::exists(program.at(QStringLiteral("xdg"))));
    }
};

ORB_GUILESS_TEST(TestDataLocation)
} // namespace tst_data_location
#include "tst_data_location.moc"
