// `cmake --install` of this build into a temp prefix: the programs with their libraries, the menu
// entries with their icons, the shipped data files; and the installed Orbwell, started there,
// taking its libraries and its shipped files from the prefix, not from the build or the sources.

#include "platform/DataFolder.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace tst_install {

namespace {

// The programs the build made, each with its menu entry's name.
const QList<QPair<QString, QString>>& programs()
{
    static const QList<QPair<QString, QString>> list = [] {
        QList<QPair<QString, QString>> out{{QStringLiteral("orbwell"), QStringLiteral("Tessaly电话销售系统")}};
        if (ORBWELL_WITH_FERNHOOK)
            out.append({QStringLiteral("fernhook"), QStringLiteral("Tessaly客户搜索器")});
        return out;
    }();
    return list;
}

// The keys of a menu entry's [Desktop Entry] group.
QHash<QString, QString> desktopEntry(const QString& file)
{
    QHash<QString, QString> keys;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return keys;
    const QStringList lines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    bool inGroup = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

// Every file below a folder, as paths relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    // A blank in the prefix: the menu entries must quote the programs' paths.
    QString prefix_;

    QString at(const QString& path) const { return QDir(prefix_).filePath(path); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        prefix_ = dir_.filePath(QStringLiteral("安装 目录"));
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(ORBWELL_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(ORBWELL_BUILD_DIR),
                       QStringLiteral("--prefix"), prefix_});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                 install.readAll().constData());
    }

    void programsAndLibraries()
    {
        for (const auto& [program, name] : programs()) {
            const QFileInfo exe(at(QStringLiteral("bin/") + program));
            QVERIFY2(exe.isFile() && exe.isExecutable(), qPrintable(exe.filePath()));
            // Every library of the project comes from the prefix.
            QProcess ldd;
            ldd.start(QStringLiteral("ldd"), {exe.filePath()});
            QVERIFY(ldd.waitForFinished(30000));
            const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
            QVERIFY2(!libraries.contains(QLatin1String("not found")), qPrintable(libraries));
            for (const QString& line : libraries.split(QLatin1Char('\n'))) {
                const QString library = line.trimmed().section(QLatin1Char(' '), 0, 0);
                if (!library.startsWith(QLatin1String("liborbwell_"))
                    && !library.startsWith(QLatin1String("libfernhook_")))
                    continue;
                QVERIFY2(line.contains(at(QStringLiteral("bin/../lib/orbwell/") + library)),
                         qPrintable(line));
            }
        }
    }

    void menuEntries()
    {
        for (const auto& [program, name] : programs()) {
            const QString file = at(QStringLiteral("share/applications/%1.desktop").arg(program));
            const QHash<QString, QString> entry = desktopEntry(file);
            QVERIFY2(!entry.isEmpty(), qPrintable(file));
            QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
            QCOMPARE(entry.value(QStringLiteral("Name")), name);
            QCOMPARE(entry.value(QStringLiteral("Exec")),
                     QLatin1Char('"') + at(QStringLiteral("bin/") + program) + QLatin1Char('"'));
            QCOMPARE(entry.value(QStringLiteral("Icon")), program);
            QVERIFY(entry.value(QStringLiteral("Categories")).split(QLatin1Char(';')).contains(QStringLiteral("Office")));
            // The icon by that name, in the theme every desktop falls back on.
            const QString icon = at(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(program));
            QFile svg(icon);
            QVERIFY2(svg.open(QIODevice::ReadOnly), qPrintable(icon));
            QVERIFY(svg.readAll().contains("<svg"));
        }
    }

    void menuEntriesValidate()
    {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate (desktop-file-utils) is not installed");
        for (const auto& [program, name] : programs()) {
            QProcess validate;
            validate.setProcessChannelMode(QProcess::MergedChannels);
            validate.start(validator, {at(QStringLiteral("share/applications/%1.desktop").arg(program))});
            QVERIFY(validate.waitForFinished(30000));
            const QByteArray said = validate.readAll();
            QVERIFY2(validate.exitCode() == 0 && said.trimmed().isEmpty(), said.constData());
        }
    }

    void shippedData()
    {
        const QString shipped = QStringLiteral(ORBWELL_SOURCE_DIR "/data/zelvofiles");
        QVERIFY(!filesBelow(shipped).isEmpty());
        QCOMPARE(filesBelow(at(QStringLiteral("share/orbwell/zelvofiles"))), filesBelow(shipped));
    }

    // The installed program, started offscreen, fills its data folder (beside it, the prefix being
    // writable, and the build's mark left out) from the prefix: a file that only the installed
    // copy holds arrives there.
    void installedProgramFindsItsData()
    {
        QVERIFY(!QFile::exists(at(QStringLiteral("bin/")) + QLatin1String(orb::DataFolder::buildMarker)));
        const QString marker = QStringLiteral("只在安装目录.txt");
        QFile mark(at(QStringLiteral("share/orbwell/zelvofiles/") + marker));
        QVERIFY(mark.open(QIODevice::WriteOnly));
        mark.close();

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ORBWELL_CONFIG"), dir_.filePath(QStringLiteral("orbwell.ini")));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(at(QStringLiteral("bin/orbwell")), {});
        QVERIFY(program.waitForStarted());
        const QString data = at(QStringLiteral("bin/zelvofiles/"));
        // Its first window is up once the embedded database is made.
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(data + QStringLiteral("orbwell.db")); },
                                20000));
        QVERIFY(QFile::exists(data + marker));
        for (const QString& file : filesBelow(QStringLiteral(ORBWELL_SOURCE_DIR "/data/zelvofiles")))
            QVERIFY2(QFile::exists(data + file), qPrintable(file));

        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

ORB_GUILESS_TEST(TestInstall)
} // namespace tst_install
#include "tst_install.moc"
