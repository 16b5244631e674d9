// Every round trip to a team server is watched, the driver's own too, and a read cut part-way is
// never taken for the whole list. The program reaches the test server through a relay that holds
// exactly where the driver waits for the server outside the program's statements, with the
// program's times for a silent server shortened:
// - a prepared statement's DEALLOCATE, sent as the driver lets the statement go (after a read, a
//   save, a transaction's statement, a commit);
// - a long list's rows, fetched after the statement, held mid-stream;
// - the driver's statements right after a connect, on the connection that replaces a lost one.
// Each is told within the watch's bound, and the next action works once the server answers again.
// A long list's answer cut part-way, for a list shown and for an export: the action fails with the
// lost connection, and neither the list nor a file shows part of the rows as all of them.

#include "exchange/export/DataExport.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerSilence.h"
#include "platform/db/Transaction.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"
#include "tst_server_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

namespace tst_round_trips {

using namespace orb;
using namespace orb::test;
using namespace orb::test::dbserver;

namespace {

// The program's times for a silent server, shortened: a round trip held is cut and told within
// askAfter + answerWithin of its start.
constexpr std::chrono::milliseconds askAfter{1000};
constexpr std::chrono::milliseconds answerWithin{3000};
// With what a loaded machine adds; short of a connect's time-out, so that a connect made into the
// silence is not taken for an action told in time.
constexpr int toldWithinMs = int((askAfter + answerWithin).count()) + 5000;
static_assert(toldWithinMs < Database::connectTimeoutSeconds * 1000);
// A hold lets the server answer again after this long by itself: where the program waits for it
// without end, the action then goes on, late.
constexpr int releaseAfterMs = toldWithinMs + 5000;

const QString serverLostUnsure = QStringLiteral("与数据库服务器的连接已中断，无法确定资料是否已保存。");

// A long list: its rows come in many packets, its answer runs to megabytes.
constexpr int longListRows = 200000;
const QString longList = QStringLiteral("SELECT g, repeat('行', 20) || g FROM generate_series(1, %1) g")
                             .arg(longListRows);
// Held when this much of its answer has come.
constexpr qint64 longListHeldAfter = 1 << 20;

// What a save said, held against what the server stored: a save told as done is stored, one told
// as not saved is not; one told as uncertain may be either. Empty when it holds.
QString untruth(const QString& shown, bool stored)
{
    if (shown.isEmpty())
        return stored ? QString() : QStringLiteral("told as saved, and not stored");
    if (shown == serverLostSave)
        return stored ? QStringLiteral("told as not saved, and stored") : QString();
    if (shown == serverLostUnsure)
        return QString();
    return QStringLiteral("told: ") + shown;
}

// Orders with ids 1 to `count`, each with a city text long enough to make many rows of a page.
void addOrders(Database& db, int count)
{
    QList<QVariantList> rows;
    for (int id = 1; id <= count; ++id)
        rows.append({id, QStringLiteral("城市%1区街道门牌").arg(id, 6, 10, QLatin1Char('0'))});
    Transaction tx(db);
    db.execEach(QStringLiteral("INSERT INTO orders (orderID, city) VALUES (?, ?)"), rows);
    tx.commit();
}

constexpr int orderCount = 5000;
// Well inside the first page of orders (some hundred of them).
constexpr qint64 ordersCutAfter = 20000;

} // namespace

class TestRoundTrips : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        env_ = std::make_unique<TestEnvironment>();
        setServerSilenceTimes(askAfter, answerWithin);
    }
    void cleanup()
    {
        setServerSilenceTimes(serverAskAfter, serverAnswerWithin);
        env_.reset();
    }

    // The driver frees a prepared statement with a DEALLOCATE of its own once the program lets it
    // go: after a read's rows, after a save outside a transaction (stored by then), inside a
    // transaction after its statement, and after a commit for a statement the transaction kept.
    // The server stops answering right as the DEALLOCATE goes out: the action is told within the
    // watch's bound, saying what became of the save, and once the server answers again the next
    // read and save work on a connection found again.
    void aDeallocateHeldIsTold_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("save");
        QTest::newRow("a read") << QStringLiteral("read") << false;
        QTest::newRow("a save outside a transaction") << QStringLiteral("exec") << true;
        QTest::newRow("a save in a transaction") << QStringLiteral("transaction") << true;
        QTest::newRow("a statement kept until the commit") << QStringLiteral("kept") << true;
    }
    void aDeallocateHeldIsTold()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("the driver's DEALLOCATE on a team server (ORBWELL_TEST_PG)");
        QFETCH(QString, action);
        QFETCH(bool, save);
        CutConnection c;
        saveItems(c.stored(), 1, 3);
        Database& db = *c.db;
        QCOMPARE(itemCount(db), 3);
        const QString insert = QStringLiteral("INSERT INTO parcels (id, name) VALUES (?, ?)");
        const QVariantList parcel{4, QStringLiteral("货品4")};
        c.proxy.freezeAt({QByteArrayLiteral("DEALLOCATE"), 'Q'}, releaseAfterMs);
        QElapsedTimer took;
        took.start();
        const QString shown = shownFor([&] {
            if (action == QLatin1String("read")) {
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM parcels WHERE id >= ?"), {1});
            } else if (action == QLatin1String("exec")) {
                db.exec(insert, parcel);
            } else if (action == QLatin1String("transaction")) {
                Transaction tx(db);
                db.exec(insert, parcel);
                tx.commit();
            } else {
                Transaction tx(db);
                {
                    Database::Prepared kept(db, insert);
                    db.execEach(kept, {parcel});
                }
                tx.commit();
            }
        });
        const qint64 ms = took.elapsed();
        qInfo("the action ended after %lld ms, saying \"%s\"", ms, qPrintable(shown));
        QVERIFY2(c.proxy.holdsReached() == 1, "no DEALLOCATE was sent");
        QVERIFY2(ms < toldWithinMs, qPrintable(QStringLiteral("told after %1 ms").arg(ms)));
        c.proxy.restore();
        if (save)
            QVERIFY2(untruth(shown, itemCount(c.stored()) == 4).isEmpty(),
                     qPrintable(untruth(shown, itemCount(c.stored()) == 4)));
        else
            QVERIFY2(shown.isEmpty() || shown == serverLostRead, qPrintable(shown));

        const qint64 stored = itemCount(c.stored());
        QCOMPARE(shownFor([&] { QCOMPARE(itemCount(db), stored); }), QString());
        QCOMPARE(shownFor([&] { saveItems(db, 5, 5); }), QString());
        QCOMPARE(itemCount(c.stored()), stored + 1);
    }

    // A long list's rows come after its statement; the server stops answering when a megabyte of
    // them has come. The read fails with the lost connection within the watch's bound, and never
    // ends as if the rows had ended; once the server answers again the list reads whole.
    void rowsHeldMidStreamAreTold_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("a loop over a query's rows") << QStringLiteral("loop") << false;
        QTest::newRow("a loop in a transaction") << QStringLiteral("loop") << true;
        QTest::newRow("rows read in one exchange") << QStringLiteral("readRows") << false;
        QTest::newRow("rows read in a transaction") << QStringLiteral("readRows") << true;
    }
    void rowsHeldMidStreamAreTold()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a team server's rows held (ORBWELL_TEST_PG)");
        QFETCH(QString, reader);
        QFETCH(bool, inTransaction);
        CutConnection c;
        Database& db = *c.db;
        const auto readAll = [&] {
            int rows = 0;
            if (reader == QLatin1String("loop")) {
                auto query = db.query(longList);
                while (query.next())
                    ++rows;
            } else {
                QStringList fields;
                db.readRows(longList, QVariantList(), fields, [&rows](QVector<QVariant>&) { ++rows; });
            }
            return rows;
        };
        c.proxy.freezeInAnswerTo({QByteArrayLiteral("generate_series")}, longListHeldAfter, releaseAfterMs);
        int rows = -1;
        std::optional<DbError> failure;
        QElapsedTimer took;
        took.start();
        try {
            std::optional<Transaction> tx;
            if (inTransaction)
                tx.emplace(db);
            rows = readAll();
        } catch (const DbError& e) {
            failure = e;
        }
        const qint64 ms = took.elapsed();
        qInfo("the read ended after %lld ms: %s", ms, failure ? qPrintable(failure->message()) : "whole");
        QVERIFY2(c.proxy.holdsReached() == 1, "the rows were not held");
        QVERIFY2(failure, qPrintable(QStringLiteral("the read ended as whole with %1 of %2 rows after %3 ms")
                                         .arg(rows)
                                         .arg(longListRows)
                                         .arg(ms)));
        QCOMPARE(failure->cause(), DbError::Cause::ConnectionLost);
        QVERIFY2(ms < toldWithinMs, qPrintable(QStringLiteral("told after %1 ms").arg(ms)));

        c.proxy.restore();
        std::optional<Transaction> tx;
        if (inTransaction)
            tx.emplace(db);
        QCOMPARE(readAll(), longListRows);
    }

    // The connection was lost (the relay cut), and the server that takes the new one answers its
    // start and then stops, as the driver sends its own statements after the connect. The read or
    // save that looks for the server again is told within the watch's bound; once the server
    // answers again the next one works.
    void theConnectsStatementsHeldAreTold_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("a read") << false;
        QTest::newRow("a save") << true;
    }
    void theConnectsStatementsHeldAreTold()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a team server's connect (ORBWELL_TEST_PG)");
        QFETCH(bool, save);
        CutConnection c;
        saveItems(c.stored(), 1, 3);
        Database& db = *c.db;
        QCOMPARE(itemCount(db), 3);
        c.proxy.cut();
        c.proxy.restore();
        c.proxy.freezeAt({QByteArray(), 'Q', true}, releaseAfterMs);
        QElapsedTimer took;
        took.start();
        const QString shown = shownFor([&] {
            if (save)
                saveItems(db, 4, 4);
            else
                itemCount(db);
        });
        const qint64 ms = took.elapsed();
        qInfo("the action ended after %lld ms, saying \"%s\"", ms, qPrintable(shown));
        QVERIFY2(c.proxy.holdsReached() == 1, "no new connection's statement was held");
        QVERIFY2(ms < toldWithinMs, qPrintable(QStringLiteral("told after %1 ms").arg(ms)));
        QCOMPARE(shown, save ? serverLostSave : serverLostRead);
        QCOMPARE(itemCount(c.stored()), 3);

        c.proxy.restore();
        QCOMPARE(shownFor([&] { saveItems(db, 4, 4); }), QString());
        QCOMPARE(shownFor([&] { QCOMPARE(itemCount(db), 4); }), QString());
    }

    // A list's answer ends part-way: the server's side stays, the program's is cut once part of
    // the rows came. Outside a transaction the list is read in one exchange and then again through
    // the driver on a new connection, and the relay cuts both; in a transaction the driver reads
    // it. A paged list reads its keys at open, its rows by them. The open fails with the lost
    // connection, and the list shows none of the rows.
    void aListCutPartWayIsNotShown_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<bool>("paged");
        QTest::newRow("outside a transaction") << false << false;
        QTest::newRow("in a transaction") << true << false;
        QTest::newRow("paged") << false << true;
    }
    void aListCutPartWayIsNotShown()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a team server's answer cut (ORBWELL_TEST_PG)");
        QFETCH(bool, inTransaction);
        QFETCH(bool, paged);
        CutConnection c;
        addOrders(c.stored(), orderCount);
        Database& db = *c.db;
        const QString statement = QStringLiteral("SELECT orderID, city FROM orders ORDER BY orderID");
        Dataset list(&db, QStringLiteral("orders"));
        list.setSql(statement);
        list.setKeyField(QStringLiteral("orderID"));
        list.setFetchInPages(paged);
        // A paged list's statements wrap the list's.
        c.proxy.cutProgramSideInAnswerTo({paged ? QByteArrayLiteral("orb_page") : QByteArrayLiteral("FROM orders ORDER BY")},
                                          ordersCutAfter, inTransaction ? 1 : 2);
        std::optional<DbError> failure;
        try {
            std::optional<Transaction> tx;
            if (inTransaction)
                tx.emplace(db);
            list.open();
        } catch (const DbError& e) {
            failure = e;
        }
        QVERIFY2(c.proxy.holdsReached() >= 1, "the list's answer was not cut");
        QVERIFY2(failure, qPrintable(QStringLiteral("the list opened with %1 of %2 rows")
                                         .arg(list.count())
                                         .arg(orderCount)));
        QCOMPARE(failure->cause(), DbError::Cause::ConnectionLost);
        QVERIFY(!list.isOpen());
        QCOMPARE(list.count(), 0);

        list.open();
        QCOMPARE(list.isPaged(), paged);
        QCOMPARE(list.count(), orderCount);
        QCOMPARE(list.fieldValue(orderCount - 1, QStringLiteral("orderID")).toInt(), orderCount);
    }

    // An export whose first page's answer ends part-way: it fails with the lost connection, and
    // leaves no file, neither at its place nor beside it. The next export writes every row.
    void anExportCutPartWayLeavesNoFile_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::newRow("a workbook") << ExportFormat::Excel;
        QTest::newRow("a text") << ExportFormat::Txt;
    }
    void anExportCutPartWayLeavesNoFile()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a team server's answer cut (ORBWELL_TEST_PG)");
        QFETCH(ExportFormat, format);
        CutConnection c;
        addOrders(c.stored(), orderCount);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ExportRequest request;
        request.kind = ExportKind::Orders;
        request.columns = {QStringLiteral("订单编号"), QStringLiteral("地区")};
        request.format = format;
        request.file = dir.filePath(exportFileName(QStringLiteral("orders"), format));
        c.proxy.cutProgramSideInAnswerTo({QByteArrayLiteral("LIMIT ") + QByteArray::number(DataExport::pageSize)},
                                          ordersCutAfter);
        qint64 written = -1;
        std::optional<DbError> failure;
        try {
            written = DataExport(*c.db).run(request);
        } catch (const DbError& e) {
            failure = e;
        }
        QVERIFY2(c.proxy.holdsReached() == 1, "the export's answer was not cut");
        const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QVERIFY2(failure, qPrintable(QStringLiteral("the export wrote %1 of %2 rows into %3")
                                         .arg(written)
                                         .arg(orderCount)
                                         .arg(left.join(QStringLiteral(", ")))));
        QCOMPARE(failure->cause(), DbError::Cause::ConnectionLost);
        QCOMPARE(left, QStringList());

        QCOMPARE(DataExport(*c.db).run(request), qint64(orderCount));
        QVERIFY(QFileInfo::exists(request.file));
    }

private:
    std::unique_ptr<TestEnvironment> env_;
};

ORB_TEST(TestRoundTrips)
} // namespace tst_round_trips
#include "tst_round_trips.moc"
