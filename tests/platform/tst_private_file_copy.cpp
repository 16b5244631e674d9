// A file's digest, and the private copy an import reads: the bytes copied whatever happens to
// the file, readable by its owner only, without a name in the temporary folder, refused in
// Chinese when that folder is full.

#include "platform/PrivateFileCopy.h"
#include "platform/TextFile.h"
#include "platform/UserRefusal.h"
#include "support/SmallDisk.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace tst_private_file_copy {

using namespace orb;

namespace {

// TMPDIR for the life of a test, as the system's temporary folder.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const QString& path) : before_(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(path)); }
    ~TemporaryFolder() { qputenv("TMPDIR", before_); }

private:
    QByteArray before_;
};

} // namespace

class TestPrivateFileCopy : public QObject {
    Q_OBJECT

private slots:
    void digestOfTheBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("digest");
        // BLAKE2b with 32 bytes out, as its reference gives it.
        QTest::newRow("empty") << QByteArray() << QByteArray("0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8");
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319");
    }

    // The file's digest and its copy's are the digest of its bytes.
    void digestOfTheBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, digest);
        const QString path = dir_.filePath(QStringLiteral("bytes"));
        QVERIFY(writeFileAtomically(path, bytes));
        QCOMPARE(fileDigest(path), digest);
        const std::unique_ptr<PrivateFileCopy> copy = PrivateFileCopy::of(path);
        QVERIFY(copy);
        QCOMPARE(copy->digest(), digest);
        QCOMPARE(copy->size(), bytes.size());
        QCOMPARE(fileDigest(dir_.filePath(QStringLiteral("none"))), QByteArray());
        QVERIFY(!PrivateFileCopy::of(dir_.filePath(QStringLiteral("none"))));
    }

    // Saved again, then deleted: the copy still holds the bytes copied, under no name in the
    // temporary folder, readable by its owner only; let go, it is gone.
    void copyHoldsTheBytesCopied()
    {
        QTemporaryDir temporary;
        const TemporaryFolder folder(temporary.path());
        const QString path = dir_.filePath(QStringLiteral("名单.xlsx"));
        // Over a few of the copy's chunks, and not a whole number of them.
        QByteArray bytes;
        for (int i = 0; bytes.size() < 3 * 1024 * 1024 + 17; ++i)
            bytes += QByteArray::number(i) + ',';
        QVERIFY(writeFileAtomically(path, bytes));
        const QByteArray digest = fileDigest(path);
        std::unique_ptr<PrivateFileCopy> copy = PrivateFileCopy::of(path);
        QVERIFY(copy);
        // Saved again in place, then deleted.
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(saved.write("saved again"), 11);
        saved.close();
        QVERIFY(QFile::remove(path));
        QFile copied(copy->path());
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), bytes);
        copied.close();
        QCOMPARE(fileDigest(copy->path()), digest);
        QCOMPARE(copy->digest(), digest);
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(copy->path()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        const QString gone = copy->path();
        copy.reset();
        QVERIFY(!QFileInfo::exists(gone));
    }

    // A temporary folder too full for the copy: refused in Chinese, and nothing left there.
    void fullFolderRefused()
    {
        test::SmallDisk disk(512 * 1024);
        if (!disk.isMounted())
            QSKIP("no small file system can be mounted here");
        const TemporaryFolder folder(disk.path());
        const QString path = dir_.filePath(QStringLiteral("大名单.xlsx"));
        QVERIFY(writeFileAtomically(path, QByteArray(2 * 1024 * 1024, 'x')));
        try {
            PrivateFileCopy::of(path);
            QFAIL("copied onto a full disk");
        } catch (const UserRefusal& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("无法在临时文件夹")) && e.message().contains(path),
                     qPrintable(e.message()));
        }
        QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }

private:
    QTemporaryDir dir_;
};

ORB_GUILESS_TEST(TestPrivateFileCopy)
} // namespace tst_private_file_copy
#include "tst_private_file_copy.moc"
