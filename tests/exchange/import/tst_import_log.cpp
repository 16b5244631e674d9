// The embedded database's log while imports write: two imports at once keep it within its bound
// and leave it truncated, and an import that stops half-way has what it committed in the
// database file before its message says so. The limits are made small, as for a file of a test.

#include "ImportSheets.h"
#include "exchange/import/ImportTexts.h"
#include "exchange/import/RawDataImport.h"
#include "platform/db/Database.h"
#include "platform/UserRefusal.h"
#include "platform/db/SqliteLog.h"
#include "support/ChildProcess.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <thread>
#include <vector>

namespace tst_import_log {

using namespace orb;
using namespace orb::test;

namespace {

// A comma-separated list of `rows` companies in the raw-data template's order.
void writeList(const QString& path, const QString& prefix, int rows)
{
    QByteArray text = RawDataImport::templateCaptions().join(QLatin1Char(',')).toUtf8() + "\r\n";
    for (int r = 1; r <= rows; ++r)
        text += QStringLiteral("%1公司%2,广州,制造,陈%3,经理,020-8%2,,a%2@example.cn\r\n")
                    .arg(prefix)
                    .arg(r)
                    .arg(r % 500)
                    .toUtf8();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
}

qint64 rowCount(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong();
}

// The limits of the imports at the size of a test. A part of at most 2 000 such rows writes well
// under partBytes of log.
const SqliteLogLimits smallLimits{.copyBytes = 256 << 10, .truncateBytes = 512 << 10, .holdBytes = 1 << 20};
constexpr qint64 partBytes = 2 << 20;

// Another program on the database: it opens it, prints the rows of the table named last on its
// command line and what SQLite's check of the whole file says ("3000 ok"), and closes it.
int readAndClose(const QStringList& arguments)
{
    const std::unique_ptr<Database> db = Database::open(connectionFromArguments(arguments));
    const QString table = arguments.last();
    if (!Database::isPlainIdentifier(table))
        return 2;
    const qint64 rows = db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    const QString check = db->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    std::printf("%lld %s\n", rows, qPrintable(check));
    return 0;
}
ORB_TEST_CHILD("read-and-close", readAndClose)

// What the program reading `table` prints, or its failure.
QString readByAnotherProgram(const TestDatabase& database, const QString& table)
{
    ChildProcess other(QStringLiteral("read-and-close"), database.settings(), {table});
    if (!other.finished() || !other.succeeded())
        return QStringLiteral("failed: ") + other.errors();
    return other.output();
}

} // namespace

class TestImportLog : public QObject {
    Q_OBJECT

private slots:
    void anImportKeepsItsProgramsHoldOnTheFile_data();
    void anImportKeepsItsProgramsHoldOnTheFile();
    void twoImportsAtOnceKeepTheLogBounded();
    void aFailureHalfWaySyncsWhatItCommitted();
    void aProgramToldToQuitStopsTheCheck();

private:
    QTemporaryDir dir_;
};

void TestImportLog::anImportKeepsItsProgramsHoldOnTheFile_data()
{
    importTagRows();
}

// Two programs on one database file, as two users of one machine have it. One imports 3 000
// rows; another opens the file, reads and closes. SQLite tells whether it closes the file's last
// connection by the locks of the others, which the first program must still hold: else the
// second takes itself for the last user and removes the log and its index under the first,
// whose later saves nobody else would see. So the log and its index stay while the first is
// open, a row it saves afterwards is read by a third program, and the file is whole.
void TestImportLog::anImportKeepsItsProgramsHoldOnTheFile()
{
    QFETCH(ImportTag, tag);
    TestDatabase database;
    Database& db = database.db();
    if (db.engine() != SqlEngine::SQLite)
        QSKIP("SQLite's locks on its file");
    const QString path = dir_.filePath(QStringLiteral("shared.xlsx"));
    const QString table = importedTable(tag);
    QList<QStringList> sheet{importTemplateCaptions(tag)};
    for (int r = 1; r <= 3000; ++r)
        sheet.append({QStringLiteral("丙公司%1").arg(r)});
    writeSheet(path, sheet);
    QCOMPARE(importByTemplate(tag, db, importSession(QStringLiteral("张三")), path), 3000);

    QCOMPARE(readByAnotherProgram(database, table), QStringLiteral("3000 ok"));
    const QString file = database.settings().file;
    QVERIFY(QFile::exists(file + QStringLiteral("-wal")));
    QVERIFY(QFile::exists(file + QStringLiteral("-shm")));

    const QString key = db.keyColumn(table);
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, key),
            {db.scalar(QStringLiteral("SELECT MAX(%1) + 1 FROM %2").arg(key, table))});
    QCOMPARE(readByAnotherProgram(database, table), QStringLiteral("3001 ok"));
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// Two reps import 20 000 rows each at the same time, their parts taking turns, about 15 MB of
// log in all: the log never grows past its bound by more than a part of each, every row lands,
// and once both have ended the log is truncated.
void TestImportLog::twoImportsAtOnceKeepTheLogBounded()
{
    TestDatabase database;
    if (database.engine() != SqlEngine::SQLite)
        QSKIP("SQLite's write-ahead log");
    constexpr int rows = 20000;
    const QStringList reps{QStringLiteral("张三"), QStringLiteral("李四")};
    QStringList paths;
    for (const QString& rep : reps) {
        paths.append(dir_.filePath(rep + QStringLiteral(".csv")));
        writeList(paths.last(), rep, rows);
    }
    struct Run {
        qint64 written = 0;
        bool metTheOther = false;
        QString failure;
    };
    Run runs[2];
    // Each import, its first part committed, goes on once the other has committed its first:
    // from then on both write, their parts taking turns.
    std::atomic<int> started = 0;
    std::atomic<int> running = 2;
    std::atomic<qint64> largest = 0;
    std::vector<std::thread> imports;
    for (int i = 0; i < 2; ++i) {
        imports.emplace_back([&, i] {
            Run& run = runs[i];
            try {
                const std::unique_ptr<Database> own = database.openAnother();
                const Session session = importSession(reps.at(i));
                run.written = RawDataImport(*own, session, smallLimits).run(
                    {paths.at(i), ImportLayout::Template, {}, false}, [&](const ImportCount& count) {
                        if (count.committed == 0 || run.metTheOther)
                            return;
                        ++started;
                        run.metTheOther = QTest::qWaitFor([&] { return started == 2; }, 60000);
                    });
            } catch (const std::exception& e) {
                run.failure = QString::fromUtf8(e.what());
            }
            --running;
        });
    }
    // The log's size as often as it can be looked at while they write.
    while (running > 0) {
        largest = std::max(largest.load(), sqliteLogBytes(database.db()));
        QThread::usleep(100);
    }
    for (std::thread& import : imports)
        import.join();
    for (const Run& run : runs) {
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        QVERIFY(run.metTheOther);
        QCOMPARE(run.written, rows);
    }
    QCOMPARE(rowCount(database.db()), 2 * rows);
    QVERIFY2(largest <= smallLimits.holdBytes + 2 * partBytes, qPrintable(QString::number(largest)));
    QCOMPARE(sqliteLogBytes(database.db()), 0);
}

// The database refuses row 3 500 of 4 000 while the rows are written. Before the error reaches
// the user, the parts committed before it have left the log for the database file, which alone
// holds them now, and the log is truncated.
void TestImportLog::aFailureHalfWaySyncsWhatItCommitted()
{
    TestDatabase database;
    Database& db = database.db();
    if (db.engine() != SqlEngine::SQLite)
        QSKIP("SQLite's write-ahead log");
    const QString path = dir_.filePath(QStringLiteral("halfway.csv"));
    writeList(path, QStringLiteral("甲"), 3999);
    refuseInsert(db, QStringLiteral("material"), QStringLiteral("namefull"), QStringLiteral("甲公司3499"));
    const Session session = importSession(QStringLiteral("张三"));
    try {
        RawDataImport(db, session).run({path, ImportLayout::Template, {}, false});
        QFAIL("the import was not refused");
    } catch (const DbError& error) {
        QVERIFY(!error.context().isEmpty());
    }
    const qint64 stays = rowCount(db);
    QVERIFY2(stays > 0 && stays < 3498, qPrintable(QString::number(stays)));
    QCOMPARE(sqliteLogBytes(db), 0);
    const QString fileAlone = dir_.filePath(QStringLiteral("file-alone.db"));
    QVERIFY(QFile::copy(database.settings().file, fileAlone));
    ConnectionSettings alone = database.settings();
    alone.file = fileAlone;
    QCOMPARE(rowCount(*Database::open(alone)), stays);
}

// The program is told to quit while the import still checks its file (off the window's thread, as
// runOffWindowThread asks the works' thread to stop): it stops at the next row, writes nothing
// and keeps no record, where it would have read the rest of the file first.
void TestImportLog::aProgramToldToQuitStopsTheCheck()
{
    TestDatabase database;
    const QString path = dir_.filePath(QStringLiteral("quit.csv"));
    writeList(path, QStringLiteral("乙"), 3000);
    const ConnectionSettings settings = database.settings();
    qint64 checkedAtRequest = 0;
    qint64 checkedInAll = 0;
    QString refusal;
    QThread* const import = QThread::create([&] {
        try {
            const std::unique_ptr<Database> own = Database::open(settings);
            RawDataImport(*own, importSession(QStringLiteral("张三")))
                .run({path, ImportLayout::Template, {}, false}, [&](const ImportCount& count) {
                    checkedInAll = count.rows;
                    if (count.rows == 100 && checkedAtRequest == 0) {
                        checkedAtRequest = count.rows;
                        QThread::currentThread()->requestInterruption();
                    }
                });
        } catch (const UserRefusal& e) {
            refusal = e.message();
        }
    });
    import->start();
    QVERIFY(import->wait(60000));
    delete import;
    QCOMPARE(refusal, importNothingWritten(importQuittingText()));
    QCOMPARE(checkedAtRequest, 100);
    QCOMPARE(checkedInAll, 100);
    QCOMPARE(rowCount(database.db()), 0);
    QCOMPARE(database.db().scalar(QStringLiteral("SELECT COUNT(*) FROM importrun")).toLongLong(), 0);
}

ORB_GUILESS_TEST(TestImportLog)
} // namespace tst_import_log
#include "tst_import_log.moc"
