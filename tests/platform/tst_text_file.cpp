// Text files exchanged with other programs: read in the encoding they come in, written as
// GB18030 with CR LF.

#include "platform/TextFile.h"
#include "support/SmallDisk.h"
#include "support/TestRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace tst_text_file {

using namespace orb;

namespace {

// The marker returned on failure keeps an unreadable file from passing for an empty one, which one
// test below expects as an empty array.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A QVERIFY that fails here records the failure but returns from this helper only; the calling
// test goes on. The file is closed on return, so the code under test reads the full content.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestTextFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");

        const QStringList two{QStringLiteral("客户全称"), QStringLiteral("电话")};
        // The last CR LF ends the second line and does not begin a third. Nothing in this row or
        // the next marks the encoding, so the reader must tell it from the bytes.
        QTest::newRow("GB18030, CR LF") << QByteArray("\xbf\xcd\xbb\xa7\xc8\xab\xb3\xc6\r\n\xb5\xe7\xbb\xb0\r\n")
                                        << two;
        QTest::newRow("UTF-8, LF, no break at the end")
            << QStringLiteral("客户全称\n电话").toUtf8() << two;
        QTest::newRow("UTF-8 with a mark, lone CR")
            << QByteArray("\xef\xbb\xbf") + QStringLiteral("客户全称\r电话\r").toUtf8() << two;
        // The literal has 4 + 2 + 2 = 8 units of two bytes, hence 16. The length is needed because
        // the units of CR and LF contain zero bytes.
        QTest::newRow("UTF-16 with a mark")
            << QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char*>(u"客户全称\r\n电话"), 16)
            << two;
        QTest::newRow("an empty line kept") << QByteArray("a\r\n\r\nb\r\n")
                                            << QStringList{"a", "", "b"};
        // No bytes give no lines, not one empty line.
        QTest::newRow("empty") << QByteArray() << QStringList();
    }

    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.txt"));
        writeBytes(path, bytes);
        QCOMPARE(readTextLines(path), lines);
    }

    void writesGb18030WithCrLf()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("结果.txt"));
        writeBytes(path, "an older and longer text that must go entirely");
        writeTextLines(path, {QStringLiteral("序号*电话"), QStringLiteral("1*€")});
        // The last line gets its CR LF too, and nothing of the longer old text is left behind the
        // new one.
        QCOMPARE(bytesOf(path), QByteArray("\xd0\xf2\xba\xc5*\xb5\xe7\xbb\xb0\r\n1*\xa2\xe3\r\n"));
        QCOMPARE(readTextLines(path), (QStringList{"序号*电话", "1*€"}));

        writeTextLines(path, {});
        QCOMPARE(bytesOf(path), QByteArray());
    }

    void failuresNameTheFile()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("nothere/list.txt"));
        try {
            writeTextLines(missing, {QStringLiteral("x")});
            // Reached only if nothing was thrown. Another type of exception would pass the handler
            // below and fail the test as well.
            QFAIL("a file in a missing folder was written");
        } catch (const TextFileError& e) {
            QVERIFY(e.message().contains(QStringLiteral("nothere")));
        }
        QVERIFY_THROWS_EXCEPTION(TextFileError, readTextFile(missing));
    }

    // A file too large for the room left is not put in place: the older one stays whole, and
    // the failure is told (the last bytes waiting in a buffer count too).
    void aFullDiskKeepsTheOlderFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("larger than the buffer") << 256 * 1024;
        QTest::newRow("within the buffer") << 8 * 1024;
    }
    void aFullDiskKeepsTheOlderFile()
    {
        QFETCH(int, size);
        test::SmallDisk disk(512 * 1024);
        if (!disk.isMounted())
            QSKIP("no small file system can be mounted here");
        const QString path = disk.filePath(QStringLiteral("页面.htm"));
        // Written while there is still room; the disk is filled afterwards.
        writeBytes(path, "older page");
        // Half of what is about to be written: 128 KiB for the 256 KiB row and 4 KiB for the 8 KiB
        // row, so the new page cannot fit.
        disk.fill(size / 2);
        QVERIFY(!writeFileAtomically(path, QByteArray(size, 'x')));
        QCOMPARE(bytesOf(path), QByteArray("older page"));
        QFile::remove(disk.filePath(QStringLiteral("filler")));
        // Hidden files are listed too, so a temporary file left by the failed write would show up
        // here.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("页面.htm")});
    }
};

ORB_GUILESS_TEST(TestTextFile)
} // namespace tst_text_file
#include "tst_text_file.moc"
