// The record an import keeps of itself: written in the commit of each part of both imports, exact
// when the program is killed between two parts, gone when the import ends; told to its user
// until it is declined, as a look takes it (a part committed meanwhile included), and not while
// the import still runs in another program; told once after a stop on a lost connection, the
// server out of reach or the connection cut inside a part, and within 30 s and a second of a
// server that went silent. Two imports on a slow
// server take turns, where a busy table stops an import. Refusals of the check say that nothing
// was imported.

#include "ImportSheets.h"
#include "core/data/AppDatabase.h"
#include "exchange/import/ImportRunRecord.h"
#include "exchange/import/ImportTexts.h"
#include "exchange/import/RawDataImport.h"
#include "platform/NumberText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "support/ChildProcess.h"
#include "support/LoopbackProxy.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace tst_import_run {

using namespace orb;
using namespace orb::test;

namespace {

constexpr qint64 importerId = 7;

Session importer()
{
    Session s = importSession(QStringLiteral("张三"));
    s.setUserId(importerId);
    return s;
}

int runImport(ImportTag tag, Database& db, const QString& path, const ImportRowProgress& progress = {})
{
    return importByTemplate(tag, db, importer(), path, 2, progress);
}

// The records in the table, one line each: "user kind file written nextrow".
QStringList records(Database& db)
{
    QStringList out;
    orb::QueryRows q = db.query(QStringLiteral("SELECT userID, kind, filename, written, nextrow FROM importrun ORDER BY runID"));
    while (q.next()) {
        out.append(QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString()));
    }
    return out;
}

QString record(ImportTag tag, const QString& path, qint64 written, qint64 nextRow)
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(QString::number(importerId), QString::number(int(tag)), path, QString::number(written),
             QString::number(nextRow));
}

// The program killed half-way: it imports the raw-data list named last on its command line into
// the database named before it, and kills itself at its second commit.
int importUntilKilled(const QStringList& arguments)
{
    const std::unique_ptr<Database> own = openAppDatabase(connectionFromArguments(arguments));
    int commits = 0;
    qint64 seen = 0;
    runImport(ImportTag::RawData, *own, arguments.last(), [&](const ImportCount& count) {
        if (count.stage == ImportCount::Stage::Writing && count.committed > seen && count.written == count.committed) {
            seen = count.committed;
            if (++commits == 2)
                ::kill(::getpid(), SIGKILL);
        }
    });
    return 1; // it was not killed
}
ORB_TEST_CHILD("import-until-killed", importUntilKilled)

// The server's process of a connection's session, and whether that process is still a session.
qint64 sessionOf(Database& db)
{
    return db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
}

bool sessionLives(Database& db, qint64 session)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {session}).toLongLong() > 0;
}

// Whether a look holds record lock `key` shared (it is taking the record), as the server shows
// it, or on SQLite the byte of the lock file beside the database.
bool lookHoldsTheRecord(Database& watcher, const TestDatabase& database, int key)
{
    if (watcher.engine() == SqlEngine::PostgreSQL)
        return watcher
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND mode = 'ShareLock' "
                                          "AND granted AND objsubid = 2 AND objid = CAST(CAST(? AS INTEGER) AS oid) "
                                          "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"),
                           {key})
                   .toLongLong()
            > 0;
    const int fd = ::open(QFile::encodeName(database.settings().file + QStringLiteral("-imports")).constData(),
                          O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = key;
    lock.l_len = 1;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// Every row of a list of `lastRow` sheet rows is in, once.
bool eachRowOnce(Database& db, int lastRow)
{
    return db.scalar(QStringLiteral("SELECT COUNT(DISTINCT namefull) FROM material")).toLongLong() == lastRow - 1
        && db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong() == lastRow - 1;
}

// What a raw-data import run through a relay came to.
struct RelayedImport {
    qint64 written = -1;
    std::optional<QString> stopped; // its refusal
    std::optional<DbError> lost;    // the database's failure
    QString failed;                 // any other failure
    ImportCount last;               // its last count
};

// Between two parts: the part just committed (1 for the first), the rows committed, the import's
// connection and another login of the user.
using BetweenParts = std::function<void(int part, qint64 committed, Database& own, Database& otherLogin)>;

// Imports the raw-data list at `path` on a connection through `proxy`, on a thread of its own (a
// statement waiting for a cut server holds its thread); the other login, on that thread too,
// hears the import between its parts and `afterwards` once it is over.
RelayedImport importThroughRelay(const TestDatabase& database, LoopbackProxy& proxy, const QString& path,
                                 const BetweenParts& betweenParts,
                                 const std::function<void(Database& otherLogin)>& afterwards = {})
{
    RelayedImport out;
    std::thread importing([&] {
        try {
            const std::unique_ptr<Database> own = database.openThrough(proxy.port());
            const std::unique_ptr<Database> otherLogin = database.openAnother();
            qint64 seen = 0;
            int parts = 0;
            try {
                out.written = runImport(ImportTag::RawData, *own, path, [&](const ImportCount& count) {
                    out.last = count;
                    if (count.stage != ImportCount::Stage::Writing || count.committed == seen
                        || count.written != count.committed)
                        return;
                    seen = count.committed;
                    betweenParts(++parts, seen, *own, *otherLogin);
                });
            } catch (const UserRefusal& e) {
                out.stopped = e.message();
            } catch (const DbError& e) {
                out.lost = e;
            }
            if (afterwards)
                afterwards(*otherLogin);
        } catch (const std::exception& e) {
            out.failed = QString::fromUtf8(e.what());
        }
    });
    importing.join();
    return out;
}

// A database on the test server, a raw-data list of `lastRow` sheet rows and a relay to the server.
struct RelayFixture {
    RelayFixture(const QTemporaryDir& dir, const QString& name, int lastRow)
        : path(dir.filePath(name))
        , proxy(database.settings().host, database.settings().port)
    {
        writeNamedRows(path, RawDataImport::templateCaptions(), lastRow);
    }

    RelayedImport importThroughRelay(const BetweenParts& betweenParts,
                                     const std::function<void(Database& otherLogin)>& afterwards = {})
    {
        return tst_import_run::importThroughRelay(database, proxy, path, betweenParts, afterwards);
    }

    TestDatabase database;
    QString path;
    LoopbackProxy proxy;
};

// Going on from the row a stopped import's last count tells, with what it carries, as the page
// does: the rest of the list is written, every row once, and nothing is left to tell.
void goOnFromTheToldRow(RelayFixture& relay, const ImportCount& last, int lastRow)
{
    Database& db = relay.database.db();
    QCOMPARE(importByTemplate(ImportTag::RawData, db, importer(), relay.path, last.nextRow, {},
                              {last.digest, last.record}),
             lastRow - 1 - last.committed);
    QVERIFY(eachRowOnce(db, lastRow));
    QCOMPARE(records(db), QStringList());
    QVERIFY(takeNeverEndedImports(db, importerId).isEmpty());
}

} // namespace

class TestImportRun : public QObject {
    Q_OBJECT

private slots:
    void recordFollowsEachPart_data();
    void recordFollowsEachPart();
    void killedImportIsToldOnce();
    void lookTellsWhatItTakes();
    void silentImportsAreToldWithinAMinute();
    void recordTakenWhileItsSessionWasGoneStopsTheImport();
    void lockLostWhileItsSessionLivesIsTakenBack_data();
    void lockLostWhileItsSessionLivesIsTakenBack();
    void lockHeldByAnotherSessionStopsTheImportAndItsRecordGoes();
    void recordOfAStopIsToldOnce_data();
    void recordOfAStopIsToldOnce();
    void anUnansweredCommitIsSettledByTheRecord_data();
    void anUnansweredCommitIsSettledByTheRecord();
    void anImportOnASilentServerIsToldWithinTheBound();
    void partWaitsItsTurnBehindAnotherImportThatWorks_data();
    void partWaitsItsTurnBehindAnotherImportThatWorks();
    void messageNamesEachImport();
    void checkRefusalsSayNothingWasImported_data();
    void checkRefusalsSayNothingWasImported();

private:
    QTemporaryDir dir_;
};

void TestImportRun::recordFollowsEachPart_data()
{
    importTagRows();
}

// At each commit another program of the same user sees the record with the rows committed and
// the row to go on from, and takes it for a running import: it stays, untold. Once the import
// is done, no record is left, nor anything beside it.
void TestImportRun::recordFollowsEachPart()
{
    QFETCH(ImportTag, tag);
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("parts.xlsx"));
    writeNamedRows(path, importTemplateCaptions(tag), 3001);
    const std::unique_ptr<Database> other = database.openAnother();
    qint64 seen = 0;
    int parts = 0;
    QStringList wrong;
    QList<NeverEndedImport> toldWhileRunning;
    const int written = runImport(tag, db, path, [&](const ImportCount& count) {
        if (count.stage != ImportCount::Stage::Writing || count.committed == seen || count.written != count.committed)
            return;
        seen = count.committed;
        ++parts;
        // The last part's commit marks the record as its import's end.
        const qint64 nextRow = count.committed == 3000 ? ImportRunRecord::endedRow : count.committed + 2;
        const QStringList stored = records(*other);
        if (stored != QStringList{record(tag, path, count.committed, nextRow)})
            wrong.append(QString::number(count.committed) + QStringLiteral(": ") + stored.join(QLatin1Char('|')));
        if (parts == 1)
            toldWhileRunning = takeNeverEndedImports(*other, importerId);
    });
    QCOMPARE(written, 3000);
    QVERIFY2(parts >= 2, qPrintable(QString::number(parts)));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QVERIFY(toldWhileRunning.isEmpty());
    QCOMPARE(records(db), QStringList());
    // Nor the row of its file beside it.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM importstamp")).toLongLong(), 0);
    QVERIFY(takeNeverEndedImports(*other, importerId).isEmpty());
}

// A program killed between two parts of an import (here: a process of its own, killed at its
// second commit) leaves the committed rows and a record of exactly them. Its lock went with it:
// the next look tells the import to its user, and to nobody else; each look tells it again until
// it is declined.
void TestImportRun::killedImportIsToldOnce()
{
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("killed.xlsx"));
    writeNamedRows(path, RawDataImport::templateCaptions(), 20001);
    ChildProcess killed(QStringLiteral("import-until-killed"), database.settings(), {path});
    QVERIFY2(killed.finished(), "the importing program did not end");
    QVERIFY2(killed.crashed(), qPrintable(killed.errors()));

    const qint64 stays = db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong();
    QVERIFY2(stays > 0 && stays < 20000, qPrintable(QString::number(stays)));
    QCOMPARE(db.scalar(QStringLiteral("SELECT namefull FROM material WHERE matlID = ?"), {stays}).toString(),
             QStringLiteral("公司%1").arg(stays + 1));
    QCOMPARE(records(db), QStringList{record(ImportTag::RawData, path, stays, stays + 2)});

    // Another user's look leaves it; the server may take a moment to end the killed session.
    QVERIFY(takeNeverEndedImports(db, importerId + 1).isEmpty());
    QList<NeverEndedImport> told;
    QTRY_VERIFY((told = takeNeverEndedImports(db, importerId), !told.isEmpty()));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().tag, ImportTag::RawData);
    QCOMPARE(told.first().file, path);
    QCOMPARE(told.first().written, stays);
    QCOMPARE(told.first().nextRow, int(stays) + 2);
    QCOMPARE(neverEndedImportsMessage(told),
             QStringLiteral("上次的原始资料导入没有结束，程序在导入时中断了。\n文件：%1\n第 %2 行之前的 %3 行已经写入，"
                            "从第 %2 行起都没有写入；请从第 %2 行起再导入，以免重复写入。")
                 .arg(path, QString::number(stays + 2), QString::number(stays)));
    const QList<NeverEndedImport> again = takeNeverEndedImports(*database.openAnother(), importerId);
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first().record, told.first().record);
    QCOMPARE(neverEndedImportsMessage(again), neverEndedImportsMessage(told));
    QVERIFY(retireNeverEndedImport(db, told.first().record));
    QVERIFY(takeNeverEndedImports(db, importerId).isEmpty());
    QCOMPARE(records(db), QStringList());
}

// An import stopped with its program after its first part (its lock gone, its record left), and
// another connection commits a part on that record after the look has listed the user's records:
// here the part holds the record's row as the look comes to it. The look tells the record as it
// takes it, with that part's rows.
void TestImportRun::lookTellsWhatItTakes()
{
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("read-then-taken.xlsx"));
    int key = 0;
    {
        const std::unique_ptr<Database> own = database.openAnother();
        ImportRunRecord record(*own, {importerId, ImportTag::RawData}, path, 2, fileStampOf(path));
        Transaction part(*own);
        record.partWritten(200, 202);
        part.commit();
        record.leave();
        key = db.scalar(QStringLiteral("SELECT lockkey FROM importrun")).toInt();
    }
    const std::unique_ptr<Database> importing = database.openAnother();
    Transaction nextPart(*importing);
    importing->exec(QStringLiteral("UPDATE importrun SET written = 400, nextrow = 402"));
    QList<NeverEndedImport> told;
    QString failed;
    std::thread look([&] {
        try {
            told = takeNeverEndedImports(*database.openAnother(), importerId);
        } catch (const std::exception& e) {
            failed = QString::fromUtf8(e.what());
        }
    });
    const bool holding = QTest::qWaitFor([&] { return lookHoldsTheRecord(db, database, key); }, 30000);
    nextPart.commit();
    look.join();
    QVERIFY2(holding, "the look never held the record's lock");
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().written, qint64(400));
    QCOMPARE(told.first().nextRow, 402);
    QCOMPARE(records(db), QStringList{record(ImportTag::RawData, path, 400, 402)});
}

// Two importing machines go silent half-way (switched off, a cable cut: here a proxy that
// forwards nothing more and closes nothing), one between two parts, the other inside a part.
// The server ends each session within about a minute, with the lock of its record and the
// part's locks: the next login tells each import with the rows its committed parts wrote, and
// colleagues save again.
void TestImportRun::silentImportsAreToldWithinAMinute()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server session that nobody closes (ORBWELL_TEST_PG)");
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("silent.xlsx"));
    writeNamedRows(path, RawDataImport::templateCaptions(), 20001);

    using Clock = std::chrono::steady_clock;
    struct Silent {
        qint64 user = 0;
        bool insidePart = false;
        std::unique_ptr<LoopbackProxy> proxy;
        std::thread importing;
        std::atomic<bool> frozen{false};
        qint64 committed = 0;   // when it went silent
        Clock::time_point since; // written before `frozen`
        QList<NeverEndedImport> told;
        qint64 toldAfterMs = -1;
    };
    Silent silent[2];
    // However the test ends, the importers' connections are cut and their threads end.
    const auto stop = qScopeGuard([&silent] {
        for (Silent& s : silent) {
            if (s.proxy)
                s.proxy->cut();
            if (s.importing.joinable())
                s.importing.join();
        }
    });
    for (int i = 0; i < 2; ++i) {
        Silent& s = silent[i];
        s.user = importerId + 10 + i;
        s.insidePart = i == 1;
        s.proxy = std::make_unique<LoopbackProxy>(database.settings().host, database.settings().port);
        s.importing = std::thread([&database, &path, &s, &silent] {
            try {
                const std::unique_ptr<Database> own = database.openThrough(s.proxy->port());
                Session session = importSession(QStringLiteral("张三"));
                session.setUserId(s.user);
                RawDataImport(*own, session).run({path, ImportLayout::Template, {}, false}, [&s, &silent](const ImportCount& count) {
                    const bool betweenParts = count.written == count.committed;
                    // The part cut short holds the table: the other importer goes silent first.
                    if (s.frozen || count.stage != ImportCount::Stage::Writing || count.committed == 0
                        || betweenParts == s.insidePart || (s.insidePart && !silent[0].frozen))
                        return;
                    s.committed = count.committed;
                    s.proxy->freeze();
                    s.since = Clock::now();
                    s.frozen = true;
                });
            } catch (...) {
                // its connection cut at the end of the test
            }
        });
    }
    const auto waitedMs = [](const Silent& s) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - s.since).count();
    };
    QVERIFY(QTest::qWaitFor([&] { return silent[0].frozen && silent[1].frozen; }, 60000));
    // The next logins, every moment.
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (Silent& s : silent) {
                if (s.told.isEmpty() && !(s.told = takeNeverEndedImports(db, s.user)).isEmpty())
                    s.toldAfterMs = waitedMs(s);
            }
            return !silent[0].told.isEmpty() && !silent[1].told.isEmpty();
        },
        120000));
    // A colleague's save into the table the silent part locked does not wait.
    {
        Transaction tx(db);
        db.lockTableForWrite(QStringLiteral("material"));
        tx.commit();
    }
    for (const Silent& s : silent) {
        qInfo("%s: told %lld ms after its machine went silent", s.insidePart ? "inside a part" : "between parts",
              s.toldAfterMs);
        QVERIFY2(s.toldAfterMs < 65000, qPrintable(QString::number(s.toldAfterMs)));
        QCOMPARE(s.told.size(), 1);
        QCOMPARE(s.told.first().written, s.committed);
        QCOMPARE(s.told.first().nextRow, int(s.committed) + 2);
    }
    // The part cut short left nothing.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(),
             silent[0].committed + silent[1].committed);
    for (const Silent& s : silent)
        QVERIFY(retireNeverEndedImport(db, s.told.first().record));
    QCOMPARE(records(db), QStringList());
}

// The network goes between two parts of an import (here its proxy cuts it): the server ends the
// import's session, and the lock of its record with it, and the user's other login is told of
// the import and takes its record from it. When the network is back, the import's next part finds
// the server on a new session, and its record taken: the import stops, that part undone, and
// says which rows are written, and leaves the record as the look took it, carried by its own row
// to go on from too. Whichever goes on first takes it: going on from the other login's told row
// with it writes every row of the file once, and retires it; going on from the stop's row then
// writes nothing and says why.
void TestImportRun::recordTakenWhileItsSessionWasGoneStopsTheImport()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server session that ends under an import (ORBWELL_TEST_PG)");
    constexpr int lastRow = 6001;
    RelayFixture relay(dir_, QStringLiteral("taken.xlsx"), lastRow);
    Database& db = relay.database.db();
    qint64 committed = 0;
    QList<NeverEndedImport> told;
    const RelayedImport import = relay.importThroughRelay([&](int part, qint64 rows, Database&, Database& otherLogin) {
        if (part != 1)
            return;
        committed = rows;
        relay.proxy.cut();
        QDeadlineTimer deadline(60000);
        while ((told = takeNeverEndedImports(otherLogin, importerId)).isEmpty() && !deadline.hasExpired())
            QThread::msleep(20);
        relay.proxy.restore();
    });
    QVERIFY2(import.failed.isEmpty(), qPrintable(import.failed));
    QVERIFY(committed > 0);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().written, committed);
    QCOMPARE(told.first().nextRow, int(committed) + 2);
    QVERIFY2(import.stopped, "the import went on with a record it no longer had");
    QCOMPARE(*import.stopped, importStoppedMessage(committed, int(committed) + 2)
                                  + QStringLiteral("\n这次导入的记录已被取走：你的另一次登录已被告知这次导入没有结束。"
                                                   "为免重复写入，导入已停止。"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(), committed);
    QCOMPARE(records(db), QStringList{record(ImportTag::RawData, relay.path, committed, committed + 2)});
    QCOMPARE(import.last.record, told.first().record);
    QCOMPARE(import.last.nextRow, told.first().nextRow);

    // Gone on with from the told row, as the other login offered.
    QCOMPARE(importByTemplate(ImportTag::RawData, db, importer(), relay.path, told.first().nextRow, {},
                              {told.first().stamp->digest, told.first().record}),
             lastRow - 1 - committed);
    QVERIFY(eachRowOnce(db, lastRow));
    QCOMPARE(records(db), QStringList());
    try {
        importByTemplate(ImportTag::RawData, db, importer(), relay.path, import.last.nextRow, {},
                         {import.last.digest, import.last.record});
        QFAIL("the stop's row went on without its record");
    } catch (const UserRefusal& e) {
        QCOMPARE(e.message(), importToldRecordGoneMessage(import.last.nextRow));
    }
    QVERIFY(eachRowOnce(db, lastRow));
}

void TestImportRun::lockLostWhileItsSessionLivesIsTakenBack_data()
{
    QTest::addColumn<bool>("cutProgramSide");
    QTest::newRow("connection cut on the program's side only") << true;
    QTest::newRow("lock let go by a session of the same process id") << false;
}

// Between two parts the import's hold on its record goes while nobody took the record: the
// program finds its connection cut (a reset that reached it only) while the server's session
// lives on with the record's lock; or the lock went and the session the import then speaks to
// has the process id that took it (here: the same session lets go of it). The next part takes
// the lock back, ending the import's own old session, and the import goes on to the end: every
// row once, nothing told to the user's other login meanwhile, no record left, nothing offered.
void TestImportRun::lockLostWhileItsSessionLivesIsTakenBack()
{
    QFETCH(bool, cutProgramSide);
    if (!TestDatabase::usesPostgres())
        QSKIP("a server session that outlives the program's connection (ORBWELL_TEST_PG)");
    constexpr int lastRow = 8001;
    RelayFixture relay(dir_, QStringLiteral("taken-back.xlsx"), lastRow);
    Database& db = relay.database.db();
    int parts = 0;
    qint64 oldSession = 0;
    bool oldSessionLived = false;
    QList<NeverEndedImport> toldWhileRunning;
    QElapsedTimer lost;
    const RelayedImport import = relay.importThroughRelay([&](int part, qint64, Database& own, Database& otherLogin) {
        parts = part;
        if (part == 1) {
            oldSession = sessionOf(own);
            if (cutProgramSide) {
                relay.proxy.cutProgramSide();
                oldSessionLived = sessionLives(otherLogin, oldSession);
            } else {
                own.scalar(QStringLiteral("SELECT pg_advisory_unlock_all()"));
            }
            lost.start();
        } else if (part == 2) {
            qInfo("the next part committed %lld ms later", lost.elapsed());
            toldWhileRunning = takeNeverEndedImports(otherLogin, importerId);
        }
    });
    QVERIFY2(import.failed.isEmpty(), qPrintable(import.failed));
    QVERIFY2(!import.stopped, qPrintable(import.stopped.value_or(QString())));
    QVERIFY2(oldSessionLived || !cutProgramSide, "the server's session went with the program's side");
    QVERIFY2(parts >= 3, qPrintable(QString::number(parts)));
    QVERIFY(toldWhileRunning.isEmpty());
    QCOMPARE(import.written, lastRow - 1);
    QVERIFY(eachRowOnce(db, lastRow));
    QCOMPARE(records(db), QStringList());
    // Once the old session is gone (ended by the import, or with its program), going on later
    // is offered nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!sessionLives(db, oldSession), 60000);
    QVERIFY(takeNeverEndedImports(db, importerId).isEmpty());
}

// The import's connection is cut on its side between two parts, its old session ends, and
// before the next part another session holds the record's lock alone (here the user's other
// login, standing for a process id the server has given to another session). The import ends
// no session but its own: it waits for the lock within its bound, then stops, that part undone,
// saying which rows are written and nothing of another login being told, and its record goes.
void TestImportRun::lockHeldByAnotherSessionStopsTheImportAndItsRecordGoes()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server session that outlives the program's connection (ORBWELL_TEST_PG)");
    RelayFixture relay(dir_, QStringLiteral("held.xlsx"), 6001);
    Database& db = relay.database.db();
    const QString recordLock = QStringLiteral("hashtext('orbwell import ' || current_schema()), CAST(? AS INTEGER)");
    qint64 committed = 0;
    int key = 0;
    qint64 holder = 0;
    bool heldElsewhere = false;
    bool holderKeptIt = false;
    const RelayedImport import = relay.importThroughRelay(
        [&](int part, qint64 rows, Database& own, Database& otherLogin) {
            if (part != 1)
                return;
            committed = rows;
            const qint64 oldSession = sessionOf(own);
            key = otherLogin.scalar(QStringLiteral("SELECT lockkey FROM importrun")).toInt();
            relay.proxy.cutProgramSide();
            otherLogin.scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {oldSession});
            QDeadlineTimer deadline(60000);
            while (sessionLives(otherLogin, oldSession) && !deadline.hasExpired())
                QThread::msleep(20);
            holder = sessionOf(otherLogin);
            heldElsewhere =
                otherLogin.scalar(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(recordLock), {key}).toBool();
        },
        [&](Database& otherLogin) {
            // Still its own session, holding the lock.
            holderKeptIt = sessionOf(otherLogin) == holder
                && otherLogin.scalar(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(recordLock), {key}).toBool();
        });
    QVERIFY2(import.failed.isEmpty(), qPrintable(import.failed));
    QVERIFY(committed > 0);
    QVERIFY2(heldElsewhere, "the other session did not take the record's lock");
    QVERIFY2(import.stopped, "the import went on without its record's lock");
    QCOMPARE(*import.stopped, importStoppedMessage(committed, int(committed) + 2)
                                  + QStringLiteral("\n这次导入与服务器的连接断开过，它的记录没能取回。为免重复写入，导入已停止。"));
    QVERIFY2(holderKeptIt, "the import ended a session that was not its own");
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(), committed);
    QCOMPARE(records(db), QStringList());
    QVERIFY(takeNeverEndedImports(db, importerId).isEmpty());
}

void TestImportRun::recordOfAStopIsToldOnce_data()
{
    QTest::addColumn<bool>("insidePart");
    QTest::newRow("the server out of reach at the stop") << false;
    QTest::newRow("cut inside a part") << true;
}

// An import stops after its first part on a lost connection. Either the server is out of reach
// (its relay cut after the first part): the record cannot be deleted at the stop either, and the
// last count carries it. Or the program's side is cut inside the second part, once the server
// has written the record's row there: the server's session lives on and holds that row, and
// the stop ends that session and deletes the record at once. Going on from the row the count
// tells, with what it carries, as the page does once the server is back, writes the rest: every
// row once, no record left and nothing to tell.
void TestImportRun::recordOfAStopIsToldOnce()
{
    QFETCH(bool, insidePart);
    if (!TestDatabase::usesPostgres())
        QSKIP("a server out of reach, and a session that outlives the program's connection (ORBWELL_TEST_PG)");
    constexpr int lastRow = 6001;
    RelayFixture relay(dir_, QStringLiteral("stopped.xlsx"), lastRow);
    Database& db = relay.database.db();
    qint64 committed = 0;
    QElapsedTimer stop;
    const RelayedImport import = relay.importThroughRelay([&](int part, qint64 rows, Database&, Database&) {
        if (part != 1)
            return;
        committed = rows;
        stop.start();
        if (insidePart)
            relay.proxy.cutProgramSideAt(QByteArrayLiteral("UPDATE 1"));
        else
            relay.proxy.cut();
    });
    qInfo("the import stopped %lld ms after its first part", stop.elapsed());
    QVERIFY2(import.failed.isEmpty(), qPrintable(import.failed));
    QVERIFY2(import.lost, qPrintable(import.stopped.value_or(QStringLiteral("it went on to the end"))));
    QCOMPARE(import.lost->cause(), DbError::Cause::ConnectionLost);
    QCOMPARE(import.lost->context(), importStoppedMessage(committed, int(committed) + 2));
    QCOMPARE(import.last.committed, committed);
    QCOMPARE(import.last.nextRow, int(committed) + 2);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(), committed);
    if (insidePart) {
        QCOMPARE(import.last.record, ImportRecordKey{});
        QCOMPARE(records(db), QStringList());
    } else {
        QVERIFY(import.last.record.runId != 0);
        QCOMPARE(records(db), QStringList{record(ImportTag::RawData, relay.path, committed, committed + 2)});
    }

    goOnFromTheToldRow(relay, import.last, lastRow);
}

void TestImportRun::anUnansweredCommitIsSettledByTheRecord_data()
{
    QTest::addColumn<int>("lastRow");
    QTest::newRow("a part in the middle") << 6001;
    // The first part takes 200 rows and one is held back for the last.
    QTest::newRow("the last part") << 202;
}

// The server commits the import's second part and the program never hears it: the connection
// is cut at the commit's answer, the server's session living on. The record, read as the stop
// deletes it, says that the part is in: the message names the rows exactly, the row to go on
// from is the one after the part, and going on from it writes each row once. Where that part was
// the last, the import is done and says so.
void TestImportRun::anUnansweredCommitIsSettledByTheRecord()
{
    QFETCH(int, lastRow);
    if (!TestDatabase::usesPostgres())
        QSKIP("a commit the server made and never answered (ORBWELL_TEST_PG)");
    RelayFixture relay(dir_, QStringLiteral("unanswered.xlsx"), lastRow);
    Database& db = relay.database.db();
    const RelayedImport import = relay.importThroughRelay([&](int part, qint64, Database&, Database&) {
        if (part == 1)
            relay.proxy.cutProgramSideAt(QByteArrayLiteral("COMMIT"));
    });
    QVERIFY2(import.failed.isEmpty(), qPrintable(import.failed));
    const qint64 in = db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong();
    QCOMPARE(import.last.committed, in);
    QVERIFY(!import.last.rowsUncertain);
    QCOMPARE(records(db), QStringList());
    if (in == lastRow - 1) {
        QVERIFY2(!import.lost && !import.stopped, "the last part is in: the import is done");
        QCOMPARE(import.written, lastRow - 1);
        QVERIFY(eachRowOnce(db, lastRow));
        return;
    }
    QVERIFY2(import.lost, qPrintable(import.stopped.value_or(QStringLiteral("it went on to the end"))));
    QVERIFY(!import.lost->outcomeUnknown());
    QVERIFY2(in > 200, "the second part is in");
    QCOMPARE(import.last.nextRow, int(in) + 2);
    QCOMPARE(import.lost->context(), importStoppedMessage(in, int(in) + 2));
    QCOMPARE(importByTemplate(ImportTag::RawData, db, importer(), relay.path, import.last.nextRow, {},
                              {import.last.digest, import.last.record}),
             lastRow - 1 - in);
    QVERIFY(eachRowOnce(db, lastRow));
    QVERIFY(takeNeverEndedImports(db, importerId).isEmpty());
}

// The whole server stops answering between two parts of an import (here its relay freezes, as a
// machine paused or a server whose processes are stopped: the system still takes what is sent,
// and a new connection is taken and never answered). The next part's statement is cut once the
// server has been asked and has said nothing, and the import says so within 30 s and a second,
// while the server is still silent: its clean-up looks for the server once, for a second, and
// the record it cannot delete stays, going with the row to go on from. Once the server is back,
// going on from that row writes the rest, each row once, and nothing is told afterwards.
void TestImportRun::anImportOnASilentServerIsToldWithinTheBound()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server that goes silent (ORBWELL_TEST_PG)");
    constexpr int lastRow = 6001;
    // Longer than the clean-up's waits for the server would be without the bound after the cut.
    constexpr int silenceMs = 45000;
    RelayFixture relay(dir_, QStringLiteral("silent-server.xlsx"), lastRow);
    Database& db = relay.database.db();
    qint64 committed = 0;
    QElapsedTimer silent;
    qint64 toldAfterMs = -1;
    bool toldWhileSilent = false;
    const RelayedImport import = relay.importThroughRelay(
        [&](int part, qint64 rows, Database&, Database&) {
            if (part != 1)
                return;
            committed = rows;
            relay.proxy.freezeFor(silenceMs);
            silent.start();
        },
        [&](Database&) {
            toldAfterMs = silent.elapsed();
            toldWhileSilent = relay.proxy.silent();
        });
    qInfo("the import on a silent server ended %lld ms after the server went silent", toldAfterMs);
    QVERIFY2(import.failed.isEmpty(), qPrintable(import.failed));
    QVERIFY2(import.lost, qPrintable(import.stopped.value_or(QStringLiteral("it went on to the end"))));
    QCOMPARE(import.lost->cause(), DbError::Cause::ConnectionLost);
    QVERIFY(toldWhileSilent);
    // 30 s and a second by design; a loaded machine adds its share to the question's threads.
    QVERIFY2(toldAfterMs < 35000, qPrintable(QString::number(toldAfterMs)));
    QCOMPARE(import.lost->context(), importStoppedMessage(committed, int(committed) + 2));
    QCOMPARE(import.last.committed, committed);
    QCOMPARE(import.last.nextRow, int(committed) + 2);
    QVERIFY(!import.last.rowsUncertain);
    QVERIFY(import.last.record.runId != 0);

    QVERIFY(QTest::qWaitFor([&] { return !relay.proxy.silent(); }, 120000));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(), committed);
    goOnFromTheToldRow(relay, import.last, lastRow);
}

void TestImportRun::partWaitsItsTurnBehindAnotherImportThatWorks_data()
{
    QTest::addColumn<bool>("importing"); // the holder holds an import's record lock
    QTest::addColumn<bool>("working");   // its statements run while it holds the table
    QTest::addColumn<bool>("elsewhere"); // meanwhile a third session imports into the customers' tables
    QTest::newRow("another import's part, working") << true << true << false;
    QTest::newRow("a colleague's save, working") << false << true << false;
    QTest::newRow("another import's part, silent") << true << false << false;
    QTest::newRow("a colleague's save, another import working on customers") << false << true << true;
}

// Another session holds raw data's table past the import's lock wait (shortened here to a second,
// as the 10 s of Database::lockWaitMs on a slow server). Another import's part that works meanwhile
// on that table is the other import's turn: the import waits for it again, for as long as it
// works, and then writes every row. A colleague's save, or an import that says nothing, holding the
// table that long stops it as busy, with nothing written, also while an import into other tables
// works beside them.
void TestImportRun::partWaitsItsTurnBehindAnotherImportThatWorks()
{
    QFETCH(bool, importing);
    QFETCH(bool, working);
    QFETCH(bool, elsewhere);
    if (!TestDatabase::usesPostgres())
        QSKIP("the turns of two imports on a slow server (ORBWELL_TEST_PG); SQLite's parts are paced on the "
              "machine that writes them");
    TestDatabase database;
    Database& db = database.db();
    constexpr int lastRow = 401;
    const QString path = dir_.filePath(QStringLiteral("turns.xlsx"));
    writeNamedRows(path, RawDataImport::templateCaptions(), lastRow);

    std::atomic<bool> holding = false;
    std::atomic<bool> letGo = false;
    std::thread holder([&] {
        const std::unique_ptr<Database> other = database.openAnother();
        if (importing)
            other->scalar(QStringLiteral("SELECT pg_advisory_lock(hashtext('orbwell import ' || current_schema()), 99)"));
        Transaction part(*other);
        other->lockTableForWrite(QStringLiteral("material"));
        holding = true;
        while (!letGo) {
            if (working)
                other->scalar(QStringLiteral("SELECT pg_sleep(0.02)"));
            else
                QThread::msleep(20);
        }
        part.commit();
    });
    // The unrelated import: its record's lock and the customers' table, its statements running.
    std::atomic<bool> importingElsewhere = !elsewhere;
    std::thread other([&] {
        if (!elsewhere)
            return;
        const std::unique_ptr<Database> own = database.openAnother();
        own->scalar(QStringLiteral("SELECT pg_advisory_lock(hashtext('orbwell import ' || current_schema()), 98)"));
        Transaction part(*own);
        own->lockTableForWrite(QStringLiteral("customer"));
        importingElsewhere = true;
        while (!letGo)
            own->scalar(QStringLiteral("SELECT pg_sleep(0.02)"));
        part.commit();
    });
    const auto joined = qScopeGuard([&] {
        letGo = true;
        holder.join();
        other.join();
    });
    QVERIFY(QTest::qWaitFor([&] { return holding && importingElsewhere; }, 60000));

    std::atomic<qint64> session = 0;
    std::atomic<bool> ended = false;
    qint64 written = -1;
    std::optional<DbError> busy;
    std::thread importingThread([&] {
        const std::unique_ptr<Database> own = database.openAnother();
        own->exec(QStringLiteral("SET lock_timeout = 1000"));
        session = sessionOf(*own);
        try {
            written = runImport(ImportTag::RawData, *own, path);
        } catch (const DbError& e) {
            busy = e;
        }
        ended = true;
    });
    // The holder lets go once the import has waited out its wait and waits again, or has ended.
    const std::unique_ptr<Database> watch = database.openAnother();
    QSet<QString> waits;
    const bool waitedAgain = QTest::qWaitFor(
        [&] {
            orb::QueryRows q = watch->query(QStringLiteral("SELECT CAST(query_start AS TEXT) FROM pg_stat_activity "
                                                      "WHERE pid = ? AND wait_event_type = 'Lock'"),
                                       {session.load()});
            if (q.next())
                waits.insert(q.value(0).toString());
            return ended || waits.size() >= 2;
        },
        60000);
    letGo = true;
    importingThread.join();
    QVERIFY(waitedAgain);
    if (importing && working) {
        QVERIFY2(!busy, busy ? qPrintable(busy->message()) : "");
        QCOMPARE(written, lastRow - 1);
        QVERIFY(eachRowOnce(db, lastRow));
    } else {
        QVERIFY2(busy, "the import waited for a table held by no import at work");
        QCOMPARE(busy->cause(), DbError::Cause::Busy);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(), 0);
    }
    QCOMPARE(records(db), QStringList());
}

void TestImportRun::messageNamesEachImport()
{
    const QList<NeverEndedImport> imports = {{ImportTag::Customers, QStringLiteral("/资料/客户%3.xlsx"), 58911, 58913},
                                             {ImportTag::RawData, QStringLiteral("名单.csv"), 0, 2}};
    QCOMPARE(neverEndedImportsMessage(imports),
             QStringLiteral("上次的客户资料导入没有结束，程序在导入时中断了。\n文件：/资料/客户%3.xlsx\n"
                            "第 58913 行之前的 58911 行已经写入，从第 58913 行起都没有写入；请从第 58913 行起再导入，"
                            "以免重复写入。\n\n"
                            "上次的原始资料导入没有结束，程序在导入时中断了。\n文件：名单.csv\n"
                            "第 2 行之前的 0 行已经写入，从第 2 行起都没有写入；请从第 2 行起再导入，以免重复写入。"));
}

void TestImportRun::checkRefusalsSayNothingWasImported_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("message");
    QTest::newRow("a value its column cannot take")
        << QStringLiteral("abc") << QStringLiteral("\"abc\"不是有效的数字。\n没有导入任何数据。");
    QTest::newRow("a refusal that says it already")
        << QStringLiteral("没有导入任何数据。") << QStringLiteral("第2行不能导入。\n没有导入任何数据。");
}

// What an import's check of a row refuses is said with "nothing was imported", once.
void TestImportRun::checkRefusalsSayNothingWasImported()
{
    QFETCH(QString, refused);
    QFETCH(QString, message);
    TestDatabase database;
    const QString path = dir_.filePath(QStringLiteral("check.xlsx"));
    writeNamedRows(path, RawDataImport::templateCaptions(), 3);
    bool writerMade = false;
    try {
        importInParts(
            database.db(), {path, 1, {{1, true}}, RawDataImport::templateCaptions()}, {importerId, ImportTag::RawData},
            [&](int sheetRow, const QStringList&) {
                if (refused.startsWith(QStringLiteral("没有")))
                    throw UserRefusal(QStringLiteral("第%1行不能导入。\n").arg(sheetRow) + refused);
                requireNumber(refused);
            },
            [&](const std::function<void(qint64)>&) -> std::unique_ptr<ImportWriter> {
                writerMade = true;
                return nullptr;
            },
            {}, {});
        QFAIL("the import was not refused");
    } catch (const UserRefusal& refusal) {
        QCOMPARE(refusal.message(), message);
    }
    QVERIFY(!writerMade);
    QCOMPARE(records(database.db()), QStringList());
}

ORB_GUILESS_TEST(TestImportRun)
} // namespace tst_import_run
#include "tst_import_run.moc"
