#include "platform/DataFolder.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_datafolder {

using orb::DataFolder;

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestDataFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void besideTheExecutableWhenWritable()
    {
        QTemporaryDir exeDir;
        QTemporaryDir xdg;
        QCOMPARE(DataFolder::resolve(exeDir.path(), xdg.path()),
                 exeDir.path() + QStringLiteral("/zelvofiles"));
    }

    void underXdgDataWhenTheExecutableFolderCannotBeUsed()
    {
        QTemporaryDir xdg;
        const QString gone = xdg.path() + QStringLiteral("/no/such/bin");
        QCOMPARE(DataFolder::resolve(gone, xdg.path()),
                 xdg.path() + QStringLiteral("/zelvofiles"));
    }

    // The programs of a build keep their data in the user's data folder, so that deleting the
    // build deletes none of it; a data folder already beside them stays where it is.
    void aBuildKeepsItsDataElsewhere_data()
    {
        QTest::addColumn<QStringList>("besideTheProgram"); // files, or folders ending in "/"
        QTest::addColumn<bool>("beside");
        const QString marker = QLatin1String(DataFolder::buildMarker);
        QTest::newRow("a build") << QStringList{marker} << false;
        QTest::newRow("a build with its data folder") << QStringList{marker, QStringLiteral("zelvofiles/")}
                                                      << true;
        QTest::newRow("an unpacked program") << QStringList{QStringLiteral("orbwell")} << true;
    }

    void aBuildKeepsItsDataElsewhere()
    {
        QFETCH(QStringList, besideTheProgram);
        QFETCH(bool, beside);
        QTemporaryDir exeDir;
        QTemporaryDir xdg;
        for (const QString& name : besideTheProgram) {
            if (name.endsWith(QLatin1Char('/')))
                QVERIFY(QDir().mkpath(exeDir.filePath(name)));
            else
                writeFile(exeDir.filePath(name), "x");
        }
        QCOMPARE(DataFolder::resolve(exeDir.path(), xdg.path()),
                 (beside ? exeDir.path() : xdg.path()) + QStringLiteral("/zelvofiles"));
    }

    // The folder a user names for a run: the option wins over the environment variable, a
    // relative one counts from the current folder, and a command line the program does not
    // know is refused rather than run on the default data; --help and --version end the program
    // well.
    void aNamedFolder_data()
    {
        QTest::addColumn<QStringList>("arguments"); // after the program's name
        QTest::addColumn<QString>("environment");   // empty: unset
        QTest::addColumn<int>("exitCode");          // -1: the program runs
        QTest::addColumn<QString>("folder");        // relative to the current folder
        QTest::newRow("none") << QStringList{} << QString() << -1 << QString();
        QTest::newRow("environment") << QStringList{} << "/srv/b" << -1 << "/srv/b";
        QTest::newRow("option") << QStringList{"--data-folder", "/srv/a"} << QString() << -1 << "/srv/a";
        QTest::newRow("option with =") << QStringList{"--data-folder=/srv/a/"} << QString() << -1 << "/srv/a";
        QTest::newRow("option over environment") << QStringList{"--data-folder", "/srv/a"} << "/srv/b" << -1
                                                 << "/srv/a";
        QTest::newRow("relative") << QStringList{"--data-folder", "二号/数据"} << QString() << -1 << "二号/数据";
        QTest::newRow("option without folder") << QStringList{"--data-folder"} << "/srv/b" << 2 << QString();
        QTest::newRow("empty folder") << QStringList{"--data-folder="} << "/srv/b" << 2 << QString();
        QTest::newRow("misspelt option") << QStringList{"--datafolder", "/srv/a"} << QString() << 2 << QString();
        QTest::newRow("a stray argument") << QStringList{"/srv/a"} << QString() << 2 << QString();
        // Not eleven one-letter options, none of which the program has.
        QTest::newRow("a single dash") << QStringList{"-data-folder", "/srv/a"} << QString() << 2 << QString();
        QTest::newRow("a single dash after the option")
            << QStringList{"--data-folder", "/srv/a", "-v"} << QString() << 2 << QString();
        QTest::newRow("--help") << QStringList{"--help"} << "/srv/b" << 0 << QString();
        QTest::newRow("-h") << QStringList{"-h"} << "/srv/b" << 0 << QString();
        QTest::newRow("--version with the option") << QStringList{"--data-folder", "/srv/a", "--version"}
                                                   << QString() << 0 << QString();
    }

    void aNamedFolder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(int, exitCode);
        QFETCH(QString, folder);
        const char* const variable = "ORBWELL_TEST_NAMED_FOLDER";
        if (environment.isEmpty())
            qunsetenv(variable);
        else
            qputenv(variable, environment.toUtf8());
        const orb::ProgramArguments read = orb::readProgramArguments(
            QStringList{QStringLiteral("/opt/orbwell/bin/orbwell")} + arguments,
            {DataFolder::option, variable, DataFolder::description});
        qunsetenv(variable);
        QCOMPARE(read.exitCode.value_or(-1), exitCode);
        QCOMPARE(read.folder, folder.isEmpty() ? folder : QDir::current().absoluteFilePath(folder));
    }

    // A folder named for the run is made when it is missing, and used only when a file can be
    // made in it.
    void aNamedFolderMadeAndWritten_data()
    {
        QTest::addColumn<QString>("folder"); // "@" stands for a temporary folder holding the file "file"
        QTest::addColumn<bool>("usable");
        QTest::newRow("there") << "@" << true;
        QTest::newRow("made, two deep") << "@/二号/数据" << true;
        QTest::newRow("under a file") << "@/file/数据" << false;
        QTest::newRow("a file") << "@/file" << false;
        // The kernel's settings: a folder in which nobody, root included, makes a file.
        QTest::newRow("no file can be made in it") << "/proc/sys" << false;
    }

    void aNamedFolderMadeAndWritten()
    {
        QFETCH(QString, folder);
        QFETCH(bool, usable);
        QTemporaryDir root;
        writeFile(root.filePath(QStringLiteral("file")), "x");
        folder.replace(QLatin1Char('@'), root.path());
        const auto entries = [&folder] {
            return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QStringList before = entries();
        QCOMPARE(orb::makeNamedFolder(folder, "data folder"), usable);
        QCOMPARE(QFileInfo(folder).isDir(), usable || folder.startsWith(QLatin1String("/proc")));
        // The file that found it writable is gone again.
        QCOMPARE(entries(), before);
    }

    void firstStartCopiesTheShippedFiles()
    {
        QTemporaryDir shipped;
        writeFile(shipped.filePath(QStringLiteral("powerwords.htm")), "<html>start</html>");
        writeFile(shipped.filePath(QStringLiteral("report/客户.xml")), "<report/>");
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("zelvofiles"));

        QVERIFY(DataFolder::prepare(folder, shipped.path()));
        QCOMPARE(readFile(folder + QStringLiteral("/powerwords.htm")), QByteArray("<html>start</html>"));
        QCOMPARE(readFile(folder + QStringLiteral("/report/客户.xml")), QByteArray("<report/>"));
        QVERIFY(QFileInfo(folder + QStringLiteral("/powerwords.htm")).isWritable());
    }

    void anExistingFolderGetsOnlyTheFilesItLacks()
    {
        // A folder made by an older version: the user edited the start page, and a template
        // has been shipped since.
        QTemporaryDir shipped;
        writeFile(shipped.filePath(QStringLiteral("powerwords.htm")), "shipped");
        writeFile(shipped.filePath(QStringLiteral("customer_detail.xml")), "<report/>");
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("zelvofiles"));
        writeFile(folder + QStringLiteral("/powerwords.htm"), "the user's own");

        QVERIFY(DataFolder::prepare(folder, shipped.path()));
        QCOMPARE(readFile(folder + QStringLiteral("/powerwords.htm")), QByteArray("the user's own"));
        QCOMPARE(readFile(folder + QStringLiteral("/customer_detail.xml")), QByteArray("<report/>"));

        // The next start changes nothing the user has since edited.
        writeFile(folder + QStringLiteral("/customer_detail.xml"), "<report version=\"1\"/>");
        QVERIFY(DataFolder::prepare(folder, shipped.path()));
        QCOMPARE(readFile(folder + QStringLiteral("/customer_detail.xml")),
                 QByteArray("<report version=\"1\"/>"));
    }

    void theProgramShipsAStartPage()
    {
        QVERIFY(QFileInfo::exists(DataFolder::shippedDir() + QStringLiteral("/powerwords.htm")));
    }
};

ORB_GUILESS_TEST(TestDataFolder)
} // namespace tst_datafolder
#include "tst_datafolder.moc"
