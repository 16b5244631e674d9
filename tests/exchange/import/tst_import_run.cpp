// The record an import keeps of itself: written in the commit of each part of both imports, exact
// when the program is killed between two parts, gone when the import ends; told to its user
// once, and not while the import still runs in another program. Refusals of the check say that
// nothing was imported.

#include "ImportSheets.h"
#include "core/data/AppDatabase.h"
#include "exchange/import/ImportRunRecord.h"
#include "exchange/import/RawDataImport.h"
#include "platform/NumberText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "support/ChildProcess.h"
#include "support/LoopbackProxy.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <optional>
#include <csignal>
#include <thread>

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
    QSqlQuery q = db.query(QStringLiteral("SELECT userID, kind, filename, written, nextrow FROM importrun ORDER BY runID"));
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

} // namespace

class TestImportRun : public QObject {
    Q_OBJECT

private slots:
    void recordFollowsEachPart_data();
    void recordFollowsEachPart();
    void killedImportIsToldOnce();
    void silentImportsAreToldWithinAMinute();
    void recordTakenWhileItsSessionWasGoneStopsTheImport();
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
// is done, no record is left.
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
        const QStringList stored = records(*other);
        if (stored != QStringList{record(tag, path, count.committed, count.committed + 2)})
            wrong.append(QString::number(count.committed) + QStringLiteral(": ") + stored.join(QLatin1Char('|')));
        if (parts == 1)
            toldWhileRunning = takeNeverEndedImports(*other, importerId);
    });
    QCOMPARE(written, 3000);
    QVERIFY2(parts >= 2, qPrintable(QString::number(parts)));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QVERIFY(toldWhileRunning.isEmpty());
    QCOMPARE(records(db), QStringList());
    QVERIFY(takeNeverEndedImports(*other, importerId).isEmpty());
}

// A program killed between two parts of an import (here: a process of its own, killed at its
// second commit) leaves the committed rows and a record of exactly them. Its lock went with it:
// the next look tells the import to its user, once, and to nobody else.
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
    QTRY_VERIFY((told += takeNeverEndedImports(db, importerId), !told.isEmpty()));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().tag, ImportTag::RawData);
    QCOMPARE(told.first().file, path);
    QCOMPARE(told.first().written, stays);
    QCOMPARE(told.first().nextRow, int(stays) + 2);
    QCOMPARE(neverEndedImportsMessage(told),
             QStringLiteral("上次的原始资料导入没有结束，程序在导入时中断了。\n文件：%1\n第 %2 行之前的 %3 行已经写入，"
                            "从第 %2 行起都没有写入；请从第 %2 行起再导入，以免重复写入。")
                 .arg(path, QString::number(stays + 2), QString::number(stays)));
    QVERIFY(takeNeverEndedImports(db, importerId).isEmpty());
    QCOMPARE(records(db), QStringList());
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
    QCOMPARE(records(db), QStringList());
}

// The network goes between two parts of an import (here its proxy cuts it): the server ends the
// import's session, and the lock of its record with it, and the user's other login is told of
// the import and takes its record. When the network is back, the import's next part finds the
// server on a new session, and its record gone: the import stops, that part undone, and says
// which rows are written; going on from the told row writes every row of the file once.
void TestImportRun::recordTakenWhileItsSessionWasGoneStopsTheImport()
{
    if (!TestDatabase::usesPostgres())
        QSKIP("a server session that ends under an import (ORBWELL_TEST_PG)");
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("taken.xlsx"));
    constexpr int lastRow = 6001;
    writeNamedRows(path, RawDataImport::templateCaptions(), lastRow);
    LoopbackProxy proxy(database.settings().host, database.settings().port);
    qint64 committed = 0;
    QList<NeverEndedImport> told;
    std::optional<QString> stopped;
    QString failed;
    std::thread importing([&] {
        try {
            const std::unique_ptr<Database> own = database.openThrough(proxy.port());
            const std::unique_ptr<Database> otherLogin = database.openAnother();
            runImport(ImportTag::RawData, *own, path, [&](const ImportCount& count) {
                if (committed > 0 || count.stage != ImportCount::Stage::Writing || count.committed == 0
                    || count.written != count.committed)
                    return;
                committed = count.committed;
                proxy.cut();
                QDeadlineTimer deadline(60000);
                while ((told += takeNeverEndedImports(*otherLogin, importerId)).isEmpty() && !deadline.hasExpired())
                    QThread::msleep(20);
                proxy.restore();
            });
        } catch (const UserRefusal& e) {
            stopped = e.message();
        } catch (const std::exception& e) {
            failed = QString::fromUtf8(e.what());
        }
    });
    importing.join();
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(committed > 0);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().written, committed);
    QCOMPARE(told.first().nextRow, int(committed) + 2);
    QVERIFY2(stopped, "the import went on with a record it no longer had");
    QCOMPARE(*stopped, importStoppedMessage(committed, int(committed) + 2)
                           + QStringLiteral("\n这次导入的记录已被取走：你的另一次登录已被告知这次导入没有结束。"
                                            "为免重复写入，导入已停止。"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(), committed);
    QCOMPARE(records(db), QStringList());

    // Gone on with from the told row, as the other login offered.
    QCOMPARE(importByTemplate(ImportTag::RawData, db, importer(), path, told.first().nextRow), lastRow - 1 - committed);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT namefull) FROM material")).toLongLong(), lastRow - 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM material")).toLongLong(), lastRow - 1);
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
