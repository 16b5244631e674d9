// A file's digest, and the private copy an import reads: the bytes copied whatever happens to
// the file, in the folder named for it but without a name there, readable by its owner only and
// by no program started, made at once without a name or named and removed at once (or, where the
// name cannot be removed at once, when the copy is let go; a name left by a program that ended is
// removed at the next start); its progress heard and its stop obeyed; refused in Chinese, naming
// the folder and the room, when that folder's disk is too full.

#include "platform/PrivateFileCopy.h"
#include "platform/TextFile.h"
#include "platform/UserRefusal.h"
#include "support/FolderContents.h"
#include "support/RefusedSystemCalls.h"
#include "support/SmallDisk.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

namespace tst_private_file_copy {

using namespace orb;
using orb::test::entriesOf;
using orb::test::refuseSystemCalls;
using orb::test::unnamedFilesIn;

namespace {

// A file of `bytes` bytes of text at `path`.
void writeBytes(const QString& path, qint64 bytes)
{
    QByteArray text;
    for (int i = 0; text.size() < bytes; ++i)
        text += QByteArray::number(i) + ',';
    text.truncate(bytes);
    QVERIFY(writeFileAtomically(path, text));
}

// A file system that will not unlink a name, as seen from this thread: unlink and unlinkat fail
// with EPERM for it alone.
bool withoutUnlink()
{
#if defined(__NR_unlink)
    return refuseSystemCalls({__NR_unlink, __NR_unlinkat}, EPERM);
#else
    return refuseSystemCalls({__NR_unlinkat}, EPERM);
#endif
}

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
        const std::unique_ptr<PrivateFileCopy> copy = PrivateFileCopy::of(path, dir_.path());
        QVERIFY(copy);
        QCOMPARE(copy->digest(), digest);
        QCOMPARE(copy->size(), bytes.size());
        QCOMPARE(fileDigest(dir_.filePath(QStringLiteral("none"))), QByteArray());
        QVERIFY(!PrivateFileCopy::of(dir_.filePath(QStringLiteral("none")), dir_.path()));
    }

    void copyHoldsTheBytesCopied_data()
    {
        QTest::addColumn<bool>("tmpfile");
        QTest::newRow("unnamed when it is made") << true;
        QTest::newRow("named, and removed at once") << false;
    }

    // Saved again, then deleted: the copy still holds the bytes copied, in the folder named for
    // it under no name, readable by its owner only and closed on exec. Its progress was heard
    // after each piece, up to the whole file; let go, it is gone.
    void copyHoldsTheBytesCopied()
    {
        QFETCH(bool, tmpfile);
        PrivateFileCopy::setTmpfileForRun(tmpfile);
        const auto usual = qScopeGuard([] { PrivateFileCopy::setTmpfileForRun(true); });
        QTemporaryDir folder;
        const QString path = dir_.filePath(QStringLiteral("名单.xlsx"));
        // Over a few of the copy's pieces, and not a whole number of them.
        constexpr qint64 size = 3 * 1024 * 1024 + 17;
        writeBytes(path, size);
        const QByteArray bytes = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        const QByteArray digest = fileDigest(path);
        QList<std::pair<qint64, qint64>> heard;
        std::unique_ptr<PrivateFileCopy> copy =
            PrivateFileCopy::of(path, folder.path(), [&](qint64 copied, qint64 total) { heard.append({copied, total}); });
        QVERIFY(copy);
        QCOMPARE(heard, (QList<std::pair<qint64, qint64>>{{1 << 20, size}, {2 << 20, size}, {3 << 20, size}, {size, size}}));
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
        QCOMPARE(copy->size(), size);
        QCOMPARE(entriesOf(folder.path()), QStringList());
        // Made as it was asked: the system names a file made unnamed by its number.
        const QStringList open = unnamedFilesIn(folder.path());
        QCOMPARE(open.size(), 1);
        QVERIFY2(open.first().section(QLatin1Char('/'), -1).startsWith(tmpfile ? QStringLiteral("#") : QStringLiteral("orbwell-copy-")),
                 qPrintable(open.first()));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(copy->path()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        const int fd = copy->path().section(QLatin1Char('/'), -1).toInt();
        QVERIFY(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        copy.reset();
        QCOMPARE(unnamedFilesIn(folder.path()), QStringList());
    }

    // A copy made named on a file system that will not unlink the name at once keeps it,
    // readable by its owner only, and removes it when it is let go.
    void aNameThatStaysIsRemovedWhenTheCopyGoes()
    {
        PrivateFileCopy::setTmpfileForRun(false);
        const auto usual = qScopeGuard([] { PrivateFileCopy::setTmpfileForRun(true); });
        QTemporaryDir folder;
        const QString path = dir_.filePath(QStringLiteral("名单.csv"));
        writeBytes(path, 5000);
        bool filtered = false;
        std::unique_ptr<PrivateFileCopy> copy;
        std::thread making([&] {
            filtered = withoutUnlink();
            if (filtered)
                copy = PrivateFileCopy::of(path, folder.path());
        });
        making.join();
        if (!filtered)
            QSKIP("this system does not let a test refuse unlink");
        QVERIFY(copy);
        const QStringList named = entriesOf(folder.path());
        QCOMPARE(named.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^orbwell-copy-[A-Za-z0-9]{6}$")).match(named.first()).hasMatch(),
                 qPrintable(named.first()));
        const QString kept = QDir(folder.path()).filePath(named.first());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(kept).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(fileDigest(kept), fileDigest(path));
        copy.reset();
        QCOMPARE(entriesOf(folder.path()), QStringList());
        QCOMPARE(unnamedFilesIn(folder.path()), QStringList());
    }

    // At a program's start the copies left named in its data folder go; every other file stays.
    void leftoverCopiesAreRemoved()
    {
        QTemporaryDir folder;
        const QStringList left{QStringLiteral("orbwell-copy-k3J9xQ"), QStringLiteral("orbwell-copy-000000")};
        const QStringList others{QStringLiteral("orbwell-copy-notes.txt"), QStringLiteral("orbwell.db"),
                                 QStringLiteral("名单.xlsx")};
        for (const QString& name : left + others)
            QVERIFY(writeFileAtomically(QDir(folder.path()).filePath(name), "bytes"));
        PrivateFileCopy::removeLeftovers(folder.path());
        QStringList expected = others;
        expected.sort();
        QStringList after = entriesOf(folder.path());
        after.sort();
        QCOMPARE(after, expected);
    }

    // Whoever hears the progress stops the copy by throwing: it ends there, and nothing of it
    // stays, in the folder or open.
    void copyStopsWhereItsProgressThrows()
    {
        QTemporaryDir folder;
        const QString path = dir_.filePath(QStringLiteral("stopped.csv"));
        writeBytes(path, 3 * 1024 * 1024);
        qint64 heardAt = -1;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PrivateFileCopy::of(path, folder.path(), [&](qint64 copied, qint64) {
            heardAt = copied;
            throw std::runtime_error("stopped");
        }));
        QCOMPARE(heardAt, 1 << 20);
        QCOMPARE(entriesOf(folder.path()), QStringList());
        QCOMPARE(unnamedFilesIn(folder.path()), QStringList());
    }

    void tooLittleRoomRefused_data()
    {
        QTest::addColumn<qint64>("disk");
        QTest::addColumn<bool>("takenWhileCopying"); // the room is there at first
        QTest::newRow("too little room to begin with") << qint64(512 * 1024) << false;
        QTest::newRow("the room taken while it copies") << qint64(4 * 1024 * 1024) << true;
    }

    // A folder whose disk has less room than the file: refused in Chinese, naming the folder,
    // the file and the room needed, before a byte is copied; a disk that fills up while the
    // copy is made the same way. Nothing of the copy is left.
    void tooLittleRoomRefused()
    {
        QFETCH(qint64, disk);
        QFETCH(bool, takenWhileCopying);
        test::SmallDisk small(disk);
        if (!small.isMounted())
            QSKIP("no small file system can be mounted here");
        const QString path = dir_.filePath(QStringLiteral("大名单.xlsx"));
        writeBytes(path, 2 * 1024 * 1024);
        int heard = 0;
        try {
            PrivateFileCopy::of(path, small.path(), [&](qint64, qint64) {
                if (++heard == 1 && takenWhileCopying)
                    small.fill(0);
            });
            QFAIL("copied onto a full disk");
        } catch (const UserRefusal& e) {
            QCOMPARE(e.message(), QStringLiteral("文件夹 %1 的空间不够复制文件 %2：需要 2 MB 的空间。"
                                                 "请在这个文件夹所在的磁盘上腾出空间后再试。")
                                      .arg(small.path(), path));
        }
        QCOMPARE(heard, takenWhileCopying ? 1 : 0);
        QCOMPARE(entriesOf(small.path()), takenWhileCopying ? QStringList{QStringLiteral("filler")} : QStringList());
        QCOMPARE(unnamedFilesIn(small.path()), QStringList());
    }

private:
    QTemporaryDir dir_;
};

ORB_GUILESS_TEST(TestPrivateFileCopy)
} // namespace tst_private_file_copy
#include "tst_private_file_copy.moc"
