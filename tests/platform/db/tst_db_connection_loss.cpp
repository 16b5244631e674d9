// A lost connection: on a server that goes away and comes back (through a proxy the test cuts),
// and on the embedded database whose file goes away or whose disk fills up.

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "support/SmallDisk.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"
#include "support/WithoutWriteRights.h"
#include "tst_server_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace tst_db_connection_loss {

using orb::Database;
using orb::DbError;
using orb::MessageBox;
using orb::Transaction;
using orb::test::LoopbackProxy;
using orb::test::SmallDisk;
using orb::test::TestDatabase;
using namespace orb::test::dbserver;

namespace {

const QString fileGoneSave = QStringLiteral("数据库文件已被移走或删除，资料没有保存。");
const QString fileGoneRead = QStringLiteral("数据库文件已被移走或删除，没有读到资料。");

} // namespace

class TestConnectionLoss : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { env_ = std::make_unique<orb::test::TestEnvironment>(); }
    void cleanup() { env_.reset(); }

    // ---- a server that goes away and comes back ------------------------------------------------

    void aReadWithoutTheServerSaysSoAndReadsOnceItIsBack()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server connection is cut here (ORBWELL_TEST_PG)");
        CutConnection c;
        saveItems(c.stored(), 1, 3);
        c.proxy.cut();
        const QString shown = shownFor([&] { itemCount(*c.db); });
        QCOMPARE(shown, serverLostRead);
        QVERIFY(!shown.contains(QRegularExpression(QStringLiteral("[A-Za-z()]"))));

        c.proxy.restore();
        QCOMPARE(itemCount(*c.db), 3);
        QCOMPARE(MessageBox::shown().size(), 1);
    }

    // A save without the server stores nothing; the same save once it is back stores it once.
    // Cut before the save, or after its first statement: the rest never runs on a new connection.
    void aSaveWithoutTheServerIsStoredOnceByTheNextSave_data()
    {
        QTest::addColumn<int>("cutAfter"); // 0: before the save
        QTest::newRow("before the save") << 0;
        QTest::newRow("after its first row") << 1;
    }
    void aSaveWithoutTheServerIsStoredOnceByTheNextSave()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server connection is cut here (ORBWELL_TEST_PG)");
        QFETCH(int, cutAfter);
        CutConnection c;
        if (cutAfter == 0)
            c.proxy.cut();
        const QString shown = shownFor([&] {
            saveItems(*c.db, 1, 3, [&](int id) {
                if (id == cutAfter)
                    c.proxy.cut();
            });
        });
        QCOMPARE(shown, serverLostSave);
        QCOMPARE(itemCount(c.stored()), 0);
        QVERIFY(!c.db->inTransaction());

        c.proxy.restore();
        QCOMPARE(shownFor([&] { saveItems(*c.db, 1, 3); }), QString());
        QCOMPARE(itemCount(c.stored()), 3);
    }

    // The server ended the session while the program did nothing (an administrator, its
    // time-out for idle sessions, the network): the next save begins its transaction on a new
    // connection and lands once, without a word.
    void aSaveOnASessionTheServerEndedLandsOnANewOne_data()
    {
        QTest::addColumn<QString>("ended");
        QTest::newRow("by an administrator") << QStringLiteral("terminated");
        QTest::newRow("idle too long") << QStringLiteral("idle");
        QTest::newRow("network cut and back") << QStringLiteral("cut");
    }
    void aSaveOnASessionTheServerEndedLandsOnANewOne()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server session is ended here (ORBWELL_TEST_PG)");
        QFETCH(QString, ended);
        CutConnection c;
        const int pid = c.db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        if (ended == QLatin1String("terminated")) {
            QVERIFY(c.tdb.endServerSessions({pid}));
        } else if (ended == QLatin1String("idle")) {
            c.db->exec(QStringLiteral("SET idle_session_timeout = 50"));
        } else {
            c.proxy.cut();
            c.proxy.restore();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!TestDatabase::serverLists(pid), 30000);

        QCOMPARE(shownFor([&] { saveItems(*c.db, 1, 3); }), QString());
        QCOMPARE(itemCount(c.stored()), 3);
        QCOMPARE(c.proxy.connectionsMade(), 2);
        QVERIFY(c.db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt() != pid);
    }

    // Whoever meets a session the server ended first finds the server again without a word: a
    // read through the driver or straight from the engine, a list, a statement prepared on the
    // old session, a save; or a connection closed under the program. So does every one after it.
    void whoeverMeetsAnEndedSessionFirstFindsTheServerAgain_data()
    {
        QTest::addColumn<QString>("first");
        for (const char* path : {"scalar", "query", "readRows", "readTexts", "list", "prepared",
                                 "save", "closed"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void whoeverMeetsAnEndedSessionFirstFindsTheServerAgain()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server session is ended here (ORBWELL_TEST_PG)");
        QFETCH(QString, first);
        CutConnection c;
        saveItems(c.stored(), 1, 3);
        Database& db = *c.db;
        // A statement prepared on the first session, kept for the next rows.
        Database::Prepared insert(db, QStringLiteral("INSERT INTO parcels (id, name) VALUES (?, ?)"));
        {
            Transaction tx(db);
            db.execEach(insert, {{4, QStringLiteral("货品4")}});
            tx.commit();
        }
        int next = 5;
        const QHash<QString, std::function<void()>> paths = {
            {QStringLiteral("scalar"), [&] { QCOMPARE(itemCount(db), next - 1); }},
            {QStringLiteral("query"),
             [&] {
                 orb::QueryRows q = db.query(QStringLiteral("SELECT COUNT(*) FROM parcels WHERE id > ?"), {0});
                 QVERIFY(q.next());
                 QCOMPARE(q.value(0).toInt(), next - 1);
             }},
            {QStringLiteral("readRows"),
             [&] {
                 QStringList fields;
                 int rows = 0;
                 db.readRows(QStringLiteral("SELECT id, name FROM parcels WHERE id > ?"), QVariantList{0},
                             fields, [&](QVector<QVariant>&) { ++rows; });
                 QCOMPARE(rows, next - 1);
             }},
            {QStringLiteral("readTexts"),
             [&] {
                 int rows = 0;
                 db.readTexts(QStringLiteral("SELECT name FROM parcels WHERE id > ?"), {0},
                              [&](QByteArrayView, bool) { ++rows; });
                 QCOMPARE(rows, next - 1);
             }},
            {QStringLiteral("list"),
             [&] {
                 orb::Dataset list(&db, QStringLiteral("parcels"));
                 list.open(QStringLiteral("SELECT id, name FROM parcels ORDER BY id"));
                 QCOMPARE(list.count(), next - 1);
             }},
            {QStringLiteral("prepared"),
             [&] {
                 Transaction tx(db);
                 db.execEach(insert, {{next, QStringLiteral("货品")}});
                 tx.commit();
                 ++next;
             }},
            {QStringLiteral("save"),
             [&] {
                 saveItems(db, next, next);
                 ++next;
             }},
            {QStringLiteral("closed"), [&] { QCOMPARE(itemCount(db), next - 1); }},
        };
        const int pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        if (first == QLatin1String("closed"))
            db.connection().close();
        else
            QVERIFY(c.tdb.endServerSessions({pid}));

        QCOMPARE(shownFor(paths.value(first)), QString());
        for (auto it = paths.cbegin(); it != paths.cend(); ++it)
            QVERIFY2(shownFor(it.value()).isEmpty(), qPrintable(it.key()));
        QCOMPARE(itemCount(c.stored()), next - 1);
        QCOMPARE(c.proxy.connectionsMade(), 2);
    }

    // A session ended once a statement of the transaction ran: the rest is refused, nothing is
    // stored, and the save made again lands once.
    void aSaveWhoseSessionEndedAfterItsFirstRowIsRefused()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server session is ended here (ORBWELL_TEST_PG)");
        CutConnection c;
        const int pid = c.db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        const QString shown = shownFor([&] {
            saveItems(*c.db, 1, 3, [&](int id) {
                if (id == 1)
                    QVERIFY(c.tdb.endServerSessions({pid}));
            });
        });
        QCOMPARE(shown, serverLostSave);
        QCOMPARE(itemCount(c.stored()), 0);
        QVERIFY(!c.db->inTransaction());
        QCOMPARE(shownFor([&] { saveItems(*c.db, 1, 3); }), QString());
        QCOMPARE(itemCount(c.stored()), 3);
    }

    // The connection went while COMMIT waited for its answer: the user cannot be told that it
    // was not saved.
    void aLostAnswerToCommitSaysTheOutcomeIsUnknown()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server connection is cut here (ORBWELL_TEST_PG)");
        CutConnection c;
        const QString shown = shownFor([&] {
            Transaction tx(*c.db);
            c.db->exec(QStringLiteral("INSERT INTO parcels (id, name) VALUES (1, 'x')"));
            c.proxy.cut();
            tx.commit();
        });
        QCOMPARE(shown, QStringLiteral("与数据库服务器的连接已中断，无法确定资料是否已保存。"));
        QVERIFY(!c.db->inTransaction());
        c.proxy.restore();
        QCOMPARE(itemCount(*c.db), 0);
    }

    // Every action while the server stays away: one message each, nothing more.
    void tenActionsWithoutTheServerGiveTenMessages()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server connection is cut here (ORBWELL_TEST_PG)");
        CutConnection c;
        c.proxy.cut();
        for (int i = 0; i < 10; ++i) {
            if (i % 2 == 0)
                shownFor([&] { itemCount(*c.db); });
            else
                shownFor([&] { saveItems(*c.db, i, i); });
        }
        QCOMPARE(MessageBox::shown().size(), 10);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(MessageBox::shown().at(i).text, i % 2 == 0 ? serverLostRead : serverLostSave);
        c.proxy.restore();
        QCOMPARE(shownFor([&] { saveItems(*c.db, 1, 1); }), QString());
    }

    // A server that never answers (a cable or a VPN gone): a connect gives up after its
    // time-out and says so in Chinese, at the login and when the next action looks for the
    // server again. Without the time-out it would wait for ever: the relay takes the connection,
    // its system answers every probe, and nothing else comes. So the wait is bounded from below
    // by the time-out and from above by a minute, which no loaded machine adds to a 10 s wait.
    void aServerThatNeverAnswersIsGivenUpWithinTheTimeOut_data()
    {
        QTest::addColumn<bool>("login");
        QTest::newRow("login") << true;
        QTest::newRow("next action") << false;
    }
    void aServerThatNeverAnswersIsGivenUpWithinTheTimeOut()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server connection is cut here (ORBWELL_TEST_PG)");
        QFETCH(bool, login);
        CutConnection c;
        QElapsedTimer took;
        QString shown;
        if (login) {
            c.proxy.freeze();
            took.start();
            try {
                c.tdb.openThrough(c.proxy.port());
                QFAIL("a server that never answers was connected to");
            } catch (const DbError& e) {
                QCOMPARE(e.kind(), DbError::Kind::Connection);
                shown = orb::databaseFailureText(e, QStringLiteral("连接失败!")).section(u'\n', 0, 1);
            }
            QCOMPARE(shown, QStringLiteral("连接失败!\n找不到数据库服务器。"));
        } else {
            c.proxy.cut();
            c.proxy.restore();
            c.proxy.freeze();
            took.start();
            QCOMPARE(shownFor([&] { itemCount(*c.db); }), serverLostRead);
            QVERIFY(c.db->connectionLost());
        }
        const qint64 ms = took.elapsed();
        qInfo("given up after %lld ms", ms);
        // The one new connection reached the silent server (nothing refused it) and was given up.
        QCOMPARE(c.proxy.connectionsMade(), 2);
        QVERIFY2(ms >= (Database::connectTimeoutSeconds - 1) * 1000, qPrintable(QString::number(ms)));
        QVERIFY2(ms < 60 * 1000, qPrintable(QString::number(ms)));
    }

    // The new connection is set up as the first was: its own scratch table, empty, the server's
    // keepalives, and the settings of the work going on (which go again when it ends).
    void theNewConnectionHasItsScratchTables()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server connection is cut here (ORBWELL_TEST_PG)");
        CutConnection c;
        const auto setting = [&c](const char* name) {
            return c.db->scalar(QStringLiteral("SELECT current_setting(?)"), {QString::fromLatin1(name)}).toString();
        };
        c.db->exec(QStringLiteral("INSERT INTO flb (xnum) VALUES ('1')"));
        c.db->setWorkSettings({{QStringLiteral("idle_session_timeout"), QStringLiteral("30000")},
                               {QStringLiteral("no_such_setting"), QStringLiteral("1")}});
        c.proxy.cut();
        c.proxy.restore();
        QCOMPARE(c.db->scalar(QStringLiteral("SELECT COUNT(*) FROM flb")).toInt(), 0);
        QCOMPARE(c.proxy.connectionsMade(), 2);
        QVERIFY(!c.db->connectionLost());
        QCOMPARE(setting("tcp_keepalives_idle"), QString::number(Database::keepaliveIdleSeconds));
        QCOMPARE(setting("tcp_keepalives_count"), QString::number(Database::keepaliveProbes));
        QCOMPARE(setting("tcp_user_timeout"), QString::number(Database::silentPeerMs));
        QCOMPARE(setting("idle_session_timeout"), QStringLiteral("30s"));
        c.db->setWorkSettings({});
        QCOMPARE(setting("idle_session_timeout"), QStringLiteral("0"));
    }

    // Another connection found the server gone: outside a transaction this one is taken for lost
    // and its next statement runs on a new connection; inside one nothing changes, and the
    // transaction commits on its own connection.
    void aServerFoundGoneElsewhereIsLookedForAtOnce()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server connection is cut here (ORBWELL_TEST_PG)");
        CutConnection c;
        saveItems(c.stored(), 1, 3);
        {
            Transaction tx(*c.db);
            c.db->serverFoundGone();
            QVERIFY(!c.db->connectionLost());
            c.db->exec(QStringLiteral("INSERT INTO flb (xnum) VALUES ('1')"));
            tx.commit();
        }
        QCOMPARE(c.proxy.connectionsMade(), 1);
        c.db->serverFoundGone();
        QVERIFY(c.db->connectionLost());
        QCOMPARE(itemCount(*c.db), 3);
        QCOMPARE(c.proxy.connectionsMade(), 2);
        QVERIFY(!c.db->connectionLost());
    }

    // ---- a server that says nothing -------------------------------------------------------------

    // The server's machine stops answering while a statement waits for it (a machine paused, a
    // server stuck): its system still takes what is sent, so the wait would last as long as the
    // silence. The watch asks the server on a short connection of its own, hears nothing, and
    // cuts the statement's connection: the statement says that the server went, with the
    // program's own times (not before 20 s, within 30 s), and is not made again on a new
    // connection into the silence. Once the server is back (a machine switched on again, which
    // knows none of the old connections), the next action works.
    void aStatementOnASilentServerEndsAtTheBound_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("read") << false;
        QTest::newRow("save") << true;
    }
    void aStatementOnASilentServerEndsAtTheBound()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server connection goes silent here (ORBWELL_TEST_PG)");
        QFETCH(bool, save);
        CutConnection c;
        saveItems(c.stored(), 1, 3);
        QCOMPARE(itemCount(*c.db), 3);
        const int connectionsBefore = c.proxy.connectionsMade();
        c.proxy.freeze();
        QElapsedTimer took;
        took.start();
        const QString shown = shownFor([&] {
            if (save)
                saveItems(*c.db, 4, 4);
            else
                itemCount(*c.db);
        });
        const qint64 ms = took.elapsed();
        qInfo("the statement ended after %lld ms", ms);
        QCOMPARE(shown, save ? serverLostSave : serverLostRead);
        // Within 30 s by design; a loaded machine adds its share.
        QVERIFY2(ms >= 20000 && ms < 40000, qPrintable(QString::number(ms)));
        QVERIFY(c.db->connectionLost());
        // The question into the silence: none looked for the server.
        QCOMPARE(c.proxy.connectionsMade(), connectionsBefore + 1);

        c.proxy.cut();
        c.proxy.restore();
        saveItems(*c.db, 4, 4);
        QCOMPARE(itemCount(c.stored()), 4);
    }

    // A statement that waits for another user's lock on a server that answers is not cut short:
    // the watch asks the server about it, with the program's own times, and hears it, and the
    // statement ends when the lock goes, after it was asked about and before its lock time-out.
    void aStatementWaitingOnALiveServerIsNotCutShort()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a server's lock (ORBWELL_TEST_PG)");
        CutConnection c;
        saveItems(c.stored(), 1, 1);
        QCOMPARE(itemCount(*c.db), 1);
        const int connectionsBefore = c.proxy.connectionsMade();
        std::atomic<bool> held = false;
        std::atomic<bool> asked = false;
        QElapsedTimer took;
        // The colleague holds the row until the server was asked about the statement (or, should
        // nothing ask, until shortly before the lock time-out).
        std::thread colleague([&] {
            const std::unique_ptr<Database> own = c.tdb.openAnother();
            Transaction tx(*own);
            own->exec(QStringLiteral("UPDATE parcels SET name = ? WHERE id = 1"), {QStringLiteral("同事")});
            took.start();
            held = true;
            asked = QTest::qWaitFor([&] { return c.proxy.connectionsMade() > connectionsBefore; },
                                    Database::lockWaitMs - 2000);
            tx.commit();
        });
        if (!QTest::qWaitFor([&] { return held.load(); }, 60000)) {
            colleague.join();
            QFAIL("the colleague did not take the row");
        }
        const QString shown = shownFor([&] {
            QCOMPARE(c.db->exec(QStringLiteral("UPDATE parcels SET name = ? WHERE id = 1"),
                                {QStringLiteral("我")}),
                     1);
        });
        const qint64 ms = took.elapsed();
        colleague.join();
        qInfo("the statement waited %lld ms, the server asked %d times", ms,
              c.proxy.connectionsMade() - connectionsBefore);
        QCOMPARE(shown, QString());
        QVERIFY(asked);
        QVERIFY2(ms >= orb::serverAskAfter.count(), qPrintable(QString::number(ms)));
        QVERIFY(!c.db->connectionLost());
        QCOMPARE(c.stored().scalar(QStringLiteral("SELECT name FROM parcels WHERE id = 1")).toString(),
                 QStringLiteral("我"));
    }

    // ---- the embedded database's file ------------------------------------------------------------

    // The file moved or deleted while the program runs: SQLite would go on writing to a file
    // nobody will find again. The save is refused, and no empty database appears in its place.
    void aSaveToAFileThatWentAwayIsRefused_data()
    {
        QTest::addColumn<bool>("folderDeleted"); // else the file was moved
        QTest::newRow("data folder deleted") << true;
        QTest::newRow("file moved") << false;
    }
    void aSaveToAFileThatWentAwayIsRefused()
    {
        if (TestDatabase::usesPostgres())
            QSKIP("the embedded database's file");
        QFETCH(bool, folderDeleted);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("zelvofiles"));
        QVERIFY(QDir().mkpath(folder));
        TestDatabase tdb(TestDatabase::Content::Empty, folder + QStringLiteral("/orbwell.db"));
        Database& db = tdb.db();
        const QString file = tdb.settings().file;
        createItems(db);
        saveItems(db, 1, 1);
        if (folderDeleted)
            QVERIFY(QDir(folder).removeRecursively());
        else
            QVERIFY(QFile::rename(file, dir.filePath(QStringLiteral("moved.db"))));

        QCOMPARE(shownFor([&] { saveItems(db, 2, 2); }), fileGoneSave);
        QCOMPARE(shownFor([&] { itemCount(db); }), fileGoneRead);
        QCOMPARE(shownFor([&] { saveItems(db, 2, 2); }), fileGoneSave);
        QVERIFY(!QFileInfo::exists(file));
        if (!folderDeleted) {
            // Back in its place, the file is taken up again.
            QVERIFY(QFile::rename(dir.filePath(QStringLiteral("moved.db")), file));
            QCOMPARE(shownFor([&] { saveItems(db, 2, 2); }), QString());
            QCOMPARE(itemCount(db), 2);
        }
    }

    // One more connection (a work's, a read beside the window) to a file that went: each of its
    // statements says what it lost, a read that it read nothing; none makes the file anew, and
    // the file back in its place is taken up.
    void anotherConnectionToAFileThatWentSaysWhatItsStatementLost()
    {
        if (TestDatabase::usesPostgres())
            QSKIP("the embedded database's file");
        QTemporaryDir dir;
        TestDatabase tdb(TestDatabase::Content::Empty, dir.filePath(QStringLiteral("orbwell.db")));
        const QString file = tdb.settings().file;
        createItems(tdb.db());
        saveItems(tdb.db(), 1, 1);
        QVERIFY(QFile::rename(file, dir.filePath(QStringLiteral("moved.db"))));

        std::unique_ptr<Database> other = Database::openExisting(tdb.settings());
        bool setUp = false;
        other->setConnectionSetup([&setUp](Database&) { setUp = true; });
        QCOMPARE(shownFor([&] { itemCount(*other); }), fileGoneRead);
        QCOMPARE(shownFor([&] { saveItems(*other, 2, 2); }), fileGoneSave);
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!setUp);

        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("moved.db")), file));
        QCOMPARE(itemCount(*other), 1);
        QVERIFY(setUp);
    }

    // A full disk refuses the save in Chinese and leaves the database as it was.
    void aFullDiskRefusesTheSave()
    {
        if (TestDatabase::usesPostgres())
            QSKIP("the embedded database's file");
        SmallDisk disk(2 * 1024 * 1024);
        if (!disk.isMounted())
            QSKIP("mounting a small disk needs root");
        ConnectionSettings settings;
        settings.file = disk.filePath(QStringLiteral("orbwell.db"));
        std::unique_ptr<Database> db = Database::open(settings);
        createItems(*db);
        saveItems(*db, 1, 3);
        disk.fill(32 * 1024);

        const QString shown = shownFor([&] {
            Transaction tx(*db);
            for (int id = 10; id < 400; ++id)
                db->exec(QStringLiteral("INSERT INTO parcels (id, name) VALUES (?, ?)"),
                         {id, QString(200, QChar(u'满'))});
            tx.commit();
        });
        QCOMPARE(shown, QStringLiteral("磁盘已满，资料没有保存。"));
        QVERIFY(QFile::remove(disk.filePath(QStringLiteral("filler"))));
        QCOMPARE(itemCount(*db), 3);
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
    }

    // A -wal or -shm file that an earlier run left read-only: the refusal names it.
    void aReadOnlyCompanionFileIsNamed_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("wal") << QStringLiteral("-wal");
        QTest::newRow("shm") << QStringLiteral("-shm");
    }
    void aReadOnlyCompanionFileIsNamed()
    {
        if (TestDatabase::usesPostgres())
            QSKIP("the embedded database's file");
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("orbwell.db"));
        ConnectionSettings settings;
        settings.file = file;
        Database::open(settings).reset();
        QFile companion(file + suffix);
        QVERIFY(companion.open(QIODevice::WriteOnly));
        companion.close();
        QVERIFY(companion.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // The database file itself may be written by the other user (who keeps root's group).
        QVERIFY(QFile::setPermissions(file, QFile::permissions(file) | QFile::ReadGroup
                                                | QFile::WriteGroup | QFile::ReadOther
                                                | QFile::WriteOther));

        orb::test::WithoutWriteRights asAnotherUser({dir.path()});
        try {
            Database::open(settings);
            QFAIL("a read-only companion file went unnoticed");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("orbwell.db") + suffix),
                     qUtf8Printable(e.message()));
            QCOMPARE(e.cause(), DbError::Cause::ReadOnly);
        }
    }

private:
    using ConnectionSettings = orb::ConnectionSettings;

    std::unique_ptr<orb::test::TestEnvironment> env_;
};

ORB_TEST(TestConnectionLoss)
} // namespace tst_db_connection_loss
#include "tst_db_connection_loss.moc"
