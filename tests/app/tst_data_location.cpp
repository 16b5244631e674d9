// Where the program itself, started as a user starts it, puts its data folder: a program of a
// build keeps it in the user's data folder (XDG_DATA_HOME here) unless one is beside it already;
// ORBWELL_DATA_FOLDER and --data-folder name another, the option first; a command line the
// program does not know, or a folder (named or its own) it cannot make or write, ends it before
// it opens any data; --help (-h) and --version end it well.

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

    // Run to its end, which is to come before it opens anything.
    bool runToItsEnd()
    {
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        return process_.waitForFinished(60000) && process_.exitStatus() == QProcess::NormalExit;
    }

    // Nothing of a data folder made where the program would keep one.
    bool madeNoDataFolder() const
    {
        return !QFileInfo::exists(at(QStringLiteral("bin/zelvofiles"))) && !QFileInfo::exists(at(QStringLiteral("xdg")));
    }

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
        QTest::addColumn<QByteArray>("said"); // on standard error, before the usage
        QTest::newRow("no folder") << QStringList{"--data-folder"} << QByteArray("--data-folder names no folder\n");
        QTest::newRow("misspelt") << QStringList{"--datafolder", "一号"} << QByteArray("Unknown option: --datafolder\n");
        QTest::newRow("a single dash") << QStringList{"-data-folder", "一号"}
                                       << QByteArray("Unknown option: -data-folder\n");
    }

    void aCommandLineItDoesNotKnowEndsIt()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, said);
        QTemporaryDir root;
        Program program(root);
        program.process().setArguments(arguments);
        QVERIFY(program.runToItsEnd());
        QCOMPARE(program.process().exitCode(), 2);
        const QByteArray errors = program.process().readAllStandardError();
        QVERIFY2(errors.contains(said) && errors.contains("Usage: orbwell [--data-folder DIR]"), errors.constData());
        QVERIFY(program.madeNoDataFolder());
    }

    // A folder named for the run that cannot be made or written (a typo under a path the user may
    // not write) ends the program with the folder named, before it starts on an empty data set.
    void aFolderItCannotUseEndsIt_data()
    {
        QTest::addColumn<QString>("variable");      // "@" stands for the temp root
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder");
        QTest::newRow("option, under a file") << QString() << QStringList{"--data-folder", "@/bin/orbwell/数据"}
                                              << "@/bin/orbwell/数据";
        QTest::newRow("environment, under a file") << "@/bin/orbwell/数据" << QStringList() << "@/bin/orbwell/数据";
        // The kernel's settings: a folder in which nobody, root included, makes a file.
        QTest::newRow("option, no file can be made in it") << QString() << QStringList{"--data-folder", "/proc/sys"}
                                                           << "/proc/sys";
    }

    void aFolderItCannotUseEndsIt()
    {
        QFETCH(QString, variable);
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QTemporaryDir root;
        Program program(root);
        if (!variable.isEmpty()) {
            QProcessEnvironment env = program.process().processEnvironment();
            env.insert(QLatin1String(DataFolder::variable), variable.replace(QStringLiteral("@"), root.path()));
            program.process().setProcessEnvironment(env);
        }
        program.process().setArguments(arguments.replaceInStrings(QStringLiteral("@"), root.path()));
        QVERIFY(program.runToItsEnd());
        QCOMPARE(program.process().exitCode(), 2);
        const QByteArray errors = program.process().readAllStandardError();
        QVERIFY2(errors.contains("The data folder " + folder.replace(QStringLiteral("@"), root.path()).toUtf8()
                                 + " cannot be used: "),
                 errors.constData());
        QVERIFY(program.madeNoDataFolder());
    }

    // The folder the program picks itself, when none is named, is checked as a named one is.
    void aDefaultFolderItCannotUseEndsIt_data()
    {
        QTest::addColumn<bool>("build");   // the program's folder is marked as a build's
        QTest::addColumn<QString>("home"); // "@" stands for the temp root
        QTest::addColumn<QString>("xdg");  // XDG_DATA_HOME; empty: unset
        QTest::addColumn<QString>("folder");
        QTest::newRow("XDG data folder under a file")
            << true << "@/home" << "@/bin/orbwell/xdg" << "@/bin/orbwell/xdg/orbwell/zelvofiles";
        QTest::newRow("home a file") << true << "@/bin/orbwell" << QString()
                                     << "@/bin/orbwell/.local/share/orbwell/zelvofiles";
        QTest::newRow("beside the program, a file in the way") << false << "@/home" << "@/xdg" << "@/bin/zelvofiles";
    }

    void aDefaultFolderItCannotUseEndsIt()
    {
        QFETCH(bool, build);
        QFETCH(QString, home);
        QFETCH(QString, xdg);
        QFETCH(QString, folder);
        QTemporaryDir root;
        Program program(root);
        const auto atRoot = [&root](QString path) { return path.replace(QStringLiteral("@"), root.path()); };
        if (build) {
            QFile marker(program.at(QStringLiteral("bin/")) + QLatin1String(DataFolder::buildMarker));
            QVERIFY(marker.open(QIODevice::WriteOnly));
        } else {
            QFile inTheWay(program.at(QStringLiteral("bin/zelvofiles")));
            QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment env = program.process().processEnvironment();
        env.insert(QStringLiteral("HOME"), atRoot(home));
        if (xdg.isEmpty())
            env.remove(QStringLiteral("XDG_DATA_HOME"));
        else
            env.insert(QStringLiteral("XDG_DATA_HOME"), atRoot(xdg));
        program.process().setProcessEnvironment(env);
        QVERIFY(program.runToItsEnd());
        QCOMPARE(program.process().exitCode(), 2);
        const QByteArray errors = program.process().readAllStandardError();
        QVERIFY2(errors.contains("The data folder " + atRoot(folder).toUtf8() + " cannot be used: "),
                 errors.constData());
        QVERIFY(!QFileInfo::exists(program.at(QStringLiteral("xdg"))));
        QCOMPARE(QFileInfo(program.at(QStringLiteral("bin/zelvofiles"))).isFile(), !build);
    }

    void helpAndVersion_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("said"); // the start of standard output
        QTest::newRow("--help") << "--help" << QByteArray("Usage: orbwell [--data-folder DIR]\n");
        QTest::newRow("-h") << "-h" << QByteArray("Usage: orbwell [--data-folder DIR]\n");
        QTest::newRow("--version") << "--version" << QByteArray("orbwell " ORBWELL_VERSION "\n");
    }

    // Both end the program with 0, having opened nothing.
    void helpAndVersion()
    {
        QFETCH(QString, argument);
        QFETCH(QByteArray, said);
        QTemporaryDir root;
        Program program(root);
        program.process().setArguments({argument});
        QVERIFY(program.runToItsEnd());
        QCOMPARE(program.process().exitCode(), 0);
        const QByteArray output = program.process().readAllStandardOutput();
        QVERIFY2(output.startsWith(said), output.constData());
        if (argument != QLatin1String("--version")) {
            for (const char* option : {"--data-folder DIR", "ORBWELL_DATA_FOLDER", "-h, --help", "--version"})
                QVERIFY2(output.contains(option), option);
        } else {
            QCOMPARE(output, said);
        }
        QVERIFY(program.madeNoDataFolder());
    }
};

ORB_GUILESS_TEST(TestDataLocation)
} // namespace tst_data_location
#include "tst_data_location.moc"
