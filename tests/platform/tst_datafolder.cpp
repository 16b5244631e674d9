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
