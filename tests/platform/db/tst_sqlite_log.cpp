// The embedded database's settings for a piece of work and its log while a long write runs in
// parts: settings changed all or none, and a log that a reader keeps from starting over holds
// the writer at its bound instead of growing.

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteLog.h"
#include "platform/db/SqlitePragmas.h"
#include "platform/db/Transaction.h"
#include "support/SmallDisk.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

namespace tst_sqlite_log {

using namespace orb;
using orb::test::SmallDisk;
using orb::test::TestDatabase;

namespace {

using Settings = QList<std::pair<QString, qint64>>;

qint64 pragma(Database& db, const QString& name)
{
    return db.scalar(QStringLiteral("PRAGMA ") + name).toLongLong();
}

// A part of a long write: 8 rows of 3 000 bytes, a page each, about 40 KB of log.
void writePart(Database& db, int part)
{
    Transaction tx(db);
    for (int i = 0; i < 8; ++i)
        db.exec(QStringLiteral("INSERT INTO t (part, v) VALUES (?, randomblob(3000))"), {part});
    tx.commit();
}
constexpr qint64 partBytes = 64 << 10; // a part's log, with room to spare

// The table t with its first part.
void createParts(Database& db)
{
    db.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, part INTEGER, v BLOB)"));
    writePart(db, 0);
}

// The log's limits at the size of such parts.
SqliteLogLimits partLimits(int holdMs)
{
    return {.copyBytes = 128 << 10, .truncateBytes = 256 << 10, .holdBytes = 512 << 10, .waitMs = 5, .pauseMs = 20,
            .holdMs = holdMs};
}

// A read of t in its middle: the log does not start over before it goes.
orb::QueryRows readingParts(Database& db)
{
    orb::QueryRows rows = db.query(QStringLiteral("SELECT id FROM t"));
    rows.next();
    return rows;
}

} // namespace

class TestSqliteLog : public QObject {
    Q_OBJECT

private slots:
    void settingsAreAllOrNone_data();
    void settingsAreAllOrNone();
    void aReadLogHoldsTheWriterAtItsBound_data();
    void aReadLogHoldsTheWriterAtItsBound();
    void aFullDiskInTheHoldIsSaidAtOnce();
};

void TestSqliteLog::settingsAreAllOrNone_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<bool>("refused");
    // Inside a transaction SQLite takes a new page cache or checkpoint step, but refuses another
    // safety level.
    QTest::newRow("all taken") << Settings{{QStringLiteral("cache_size"), 77}, {QStringLiteral("wal_autocheckpoint"), 55}}
                               << false;
    QTest::newRow("one setting twice") << Settings{{QStringLiteral("wal_autocheckpoint"), 55}, {QStringLiteral("wal_autocheckpoint"), 55}}
                                       << false;
    QTest::newRow("the second refused")
        << Settings{{QStringLiteral("cache_size"), 77}, {QStringLiteral("synchronous"), 0}} << true;
    QTest::newRow("the third refused")
        << Settings{{QStringLiteral("wal_autocheckpoint"), 55}, {QStringLiteral("cache_size"), 77},
                    {QStringLiteral("synchronous"), 0}}
        << true;
    QTest::newRow("one setting twice, then one refused")
        << Settings{{QStringLiteral("cache_size"), 77}, {QStringLiteral("cache_size"), 88},
                    {QStringLiteral("synchronous"), 0}}
        << true;
}

// The settings are the connection's for the work's length and then as found again; one that is
// refused leaves every setting as it was found, and the refusal is thrown.
void TestSqliteLog::settingsAreAllOrNone()
{
    QFETCH(Settings, settings);
    QFETCH(bool, refused);
    TestDatabase database(TestDatabase::Content::Empty);
    Database& db = database.db();
    if (db.engine() != SqlEngine::SQLite)
        QSKIP("SQLite's settings of a connection");
    const QStringList names{QStringLiteral("cache_size"), QStringLiteral("wal_autocheckpoint"),
                            QStringLiteral("synchronous")};
    const auto current = [&] {
        QList<qint64> values;
        for (const QString& name : names)
            values.append(pragma(db, name));
        return values;
    };
    const QList<qint64> before = current();
    Transaction tx(db);
    try {
        const SqlitePragmas changed(db, settings);
        QVERIFY(!refused);
        for (const auto& [name, value] : settings)
            QCOMPARE(pragma(db, name), value);
    } catch (const DbError& e) {
        QVERIFY2(refused, qPrintable(e.message()));
    }
    QCOMPARE(current(), before);
    tx.commit();
}

// What the reader in the middle of a read does once the writer holds its part.
enum class Reader {
    Ends,                // it ends its read
    Stays,               // it reads on
    StaysAsProgramEnds,  // it reads on, and the writer's program is told to end
};

void TestSqliteLog::aReadLogHoldsTheWriterAtItsBound_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::newRow("the reader ends once the writer waits") << Reader::Ends;
    QTest::newRow("the reader stays") << Reader::Stays;
    QTest::newRow("the reader stays, the program ends") << Reader::StaysAsProgramEnds;
}

// A connection in the middle of a read keeps the log from starting over: every truncation
// between the writer's parts fails, and the log grows with each part. Past its bound the writer
// waits: it goes on once the reader has ended, or stops as busy when the reader stays, or stops
// at once without its next part when its program is told to end. The log never passes its bound
// by more than the part that crossed it, and is truncated at the end.
void TestSqliteLog::aReadLogHoldsTheWriterAtItsBound()
{
    QFETCH(Reader, reader);
    TestDatabase database(TestDatabase::Content::Empty);
    Database& db = database.db();
    if (db.engine() != SqlEngine::SQLite)
        QSKIP("SQLite's write-ahead log");
    createParts(db);
    // A writer that waits for a reader to end waits for as long as that takes; the one that
    // meets a reader staying gives up soon, and the one whose program ends would wait long.
    const SqliteLogLimits limits = partLimits(reader == Reader::Stays ? 300 : 10 * 60 * 1000);
    // The reader, on a thread of its own: in the middle of reading the table from before the
    // first part until the log is past its bound (or it is told to end).
    QSemaphore reading;
    std::atomic<bool> end = false;
    std::atomic<bool> sawBound = false;
    std::thread readerThread([&] {
        const std::unique_ptr<Database> other = database.openAnother();
        {
            const orb::QueryRows rows = readingParts(*other);
            reading.release();
            while (!end && !(reader == Reader::Ends && sqliteLogBytes(db) > limits.holdBytes))
                QThread::msleep(1);
            sawBound = sqliteLogBytes(db) > limits.holdBytes;
        }
        reading.release();
    });
    reading.acquire();
    constexpr int parts = 60; // about 2 MB of log
    const SqlitePragmas writing(db, longWriteSettings(limits));
    const auto programEnds = [&] { return reader == Reader::StaysAsProgramEnds && sqliteLogBytes(db) > limits.holdBytes; };
    qint64 largest = 0;
    std::optional<DbError> stopped;
    bool toldToEnd = false;
    int written = 0;
    try {
        for (int part = 1; part <= parts; ++part) {
            if (!beforeLongWritePart(db, limits, programEnds)) {
                toldToEnd = true;
                break;
            }
            writePart(db, part);
            largest = std::max(largest, sqliteLogBytes(db));
            afterLongWritePart(db, limits);
            ++written;
        }
    } catch (const DbError& e) {
        stopped = e;
    }
    end = true;
    reading.acquire();
    readerThread.join();
    QVERIFY(sawBound);
    QVERIFY2(largest <= limits.holdBytes + partBytes, qPrintable(QString::number(largest)));
    switch (reader) {
    case Reader::Ends:
        QVERIFY2(!stopped, stopped ? qPrintable(stopped->message()) : "");
        QCOMPARE(written, parts);
        break;
    case Reader::Stays:
        QVERIFY(stopped);
        QCOMPARE(stopped->cause(), DbError::Cause::Busy);
        QVERIFY(stopped->duringWrite());
        QVERIFY(written > 0 && written < parts);
        break;
    case Reader::StaysAsProgramEnds:
        QVERIFY2(!stopped, stopped ? qPrintable(stopped->message()) : "");
        QVERIFY(toldToEnd);
        QVERIFY(written > 0 && written < parts);
        break;
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT part) FROM t")).toInt(), written + 1);
    endLongWrite(db, limits);
    QCOMPARE(sqliteLogBytes(db), 0);
}

// The disk fills while the writer holds its part for a reader: the reader then ends its read and
// starts another, so that the next try has pages to move into the file, which has no room for
// them (as has a truncation in between). The writer stops at once with the full disk as its cause, not as busy after its time.
void TestSqliteLog::aFullDiskInTheHoldIsSaidAtOnce()
{
    SmallDisk disk(32 << 20);
    if (!disk.isMounted())
        QSKIP("no file system of the test's own (mounting needs root)");
    TestDatabase database(TestDatabase::Content::Empty, disk.filePath(QStringLiteral("full.db")));
    Database& db = database.db();
    if (db.engine() != SqlEngine::SQLite)
        QSKIP("SQLite's write-ahead log");
    createParts(db);
    const SqliteLogLimits limits = partLimits(10 * 60 * 1000);
    QSemaphore reading;
    std::atomic<bool> end = false;
    std::thread readerThread([&] {
        const std::unique_ptr<Database> other = database.openAnother();
        {
            const orb::QueryRows rows = readingParts(*other);
            reading.release();
            while (!end && sqliteLogBytes(db) <= limits.holdBytes)
                QThread::msleep(1);
            if (!end)
                disk.fill(0);
        }
        if (!end) {
            const orb::QueryRows again = readingParts(*other);
            while (!end)
                QThread::msleep(1);
        }
    });
    // Ended and joined also when a failed check returns from the writer's loop: a thread still
    // joinable when it goes ends the run.
    const auto joinReader = qScopeGuard([&] {
        end = true;
        if (readerThread.joinable())
            readerThread.join();
    });
    reading.acquire();
    const SqlitePragmas writing(db, longWriteSettings(limits));
    std::optional<DbError> stopped;
    try {
        for (int part = 1; part <= 60; ++part) {
            QVERIFY(beforeLongWritePart(db, limits));
            writePart(db, part);
            afterLongWritePart(db, limits);
        }
    } catch (const DbError& e) {
        stopped = e;
    }
    end = true;
    readerThread.join();
    QVERIFY(stopped);
    QCOMPARE(stopped->cause(), DbError::Cause::DiskFull);
    QVERIFY(stopped->duringWrite());
}

ORB_GUILESS_TEST(TestSqliteLog)
} // namespace tst_sqlite_log
#include "tst_sqlite_log.moc"
