// 列表打印's preview reads a paged list's rows beside the window: on a connection of its own, by
// the list's statement and the keys its rows had when the preview opened, as the pages reach
// them. It prints every row once, in the list's order, with its total, while the list's own
// connection reads none of it. On a team server that falls silent (reached through a relay that
// freezes, the program's times for a silent server shortened) the window's event loop never
// stands still for long, the failure is told once, and the preview closes instead of showing
// part of the list as though it were whole; once the server answers, the next 列表打印 works.
// Underneath, rows read beside the window (ReportRowsBeside) add their totals up as they come,
// and a read that fails ends them.

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/ListReads.h"
#include "platform/db/ServerSilence.h"
#include "platform/db/Transaction.h"
#include "platform/report/ListReport.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRowsBeside.h"
#include "support/LoopbackProxy.h"
#include "support/ModalDialogs.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/SilentListServer.h"
#include "support/TestRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace tst_list_preview_beside {

using namespace orb;
using namespace orb::test;

namespace {

using namespace orb::test::silentlist;

// Longer than a list in key order reads at its open: the keys past its first thousands come as
// it is read.
constexpr int orderCount = 12000;

const ListDefinition orderList{QStringLiteral("订单列表"),
                               {listNumberColumn(14), listColumn("订单ID", "orderID", 30),
                                listColumn("城市", "city", 40)},
                               {{QStringLiteral("总金额:"), QStringLiteral("tlsum")}}};

// The orders as a console lists them: paged, read beside the window where a grid shows them.
std::unique_ptr<Dataset> openOrders(Database& db)
{
    auto list = std::make_unique<Dataset>(&db, QStringLiteral("orders"));
    list->setTable(QStringLiteral("orders"));
    list->setFetchInPages(true);
    list->setReadsBesideWindow(true);
    list->open(QStringLiteral("SELECT orderID, city, tlsum FROM orders"));
    return list;
}

// The preview of the next 列表打印 once its last page is known: every page laid out, and the
// counter it shows; closed again.
struct Counted {
    QString dump;
    QString counter;
};
void whenCounted(Counted& counted)
{
    whenModalShown(
        [&counted](QWidget* window) {
            auto* preview = qobject_cast<ReportPreview*>(window);
            QVERIFY(preview);
            QTRY_VERIFY_WITH_TIMEOUT(preview->counted(), 60000);
            counted.counter = preview->pageLabel->text();
            counted.dump = preview->report().textDump();
            preview->closeButton->click();
        },
        20000);
}

// What a list printout shows of each row, "Field2 <orderID>" and "Field3 <city>", in its order.
QStringList printedRows(const QString& dump)
{
    QStringList rows;
    for (const QString& line : dump.split(u'\n'))
        if (line.startsWith(QLatin1String("Field2 ")) || line.startsWith(QLatin1String("Field3 ")))
            rows.append(line);
    return rows;
}

QStringList expectedRows(Database& db, const QString& order)
{
    QStringList rows;
    QueryRows q = db.query(QStringLiteral("SELECT orderID, city FROM orders ORDER BY ") + order);
    while (q.next())
        rows << QStringLiteral("Field2 ") + q.value(0).toString()
             << QStringLiteral("Field3 ") + q.value(1).toString();
    return rows;
}

// Rows made up as they are read (a number, half of it, the number as text, a text), each read
// counted; from `failFrom` on a read fails as a lost connection does.
class MadeUpRows final : public ReportRowReader {
public:
    explicit MadeUpRows(int count, int failFrom = -1) : count_(count), failFrom_(failFrom) {}
    int rowCount() const override { return count_; }
    QVector<QVariantList> rows(Database&, int first, int count) override
    {
        ++reads;
        if (failFrom_ >= 0 && first + count > failFrom_)
            throw DbError(QStringLiteral("gone"), DbError::Kind::Other, {}, DbError::Cause::ConnectionLost);
        QVector<QVariantList> out;
        for (int row = first; row < qMin(first + count, count_); ++row)
            out.append({row, row * 0.5, QString::number(row), QStringLiteral("行%1").arg(row)});
        return out;
    }
    std::atomic<int> reads = 0;

private:
    int count_;
    int failFrom_;
};

const QList<ReportColumn> madeUpColumns{{QStringLiteral("a"), QStringLiteral("a")},
                                        {QStringLiteral("b"), QStringLiteral("b")},
                                        {QStringLiteral("c"), QStringLiteral("c")},
                                        {QStringLiteral("d"), QStringLiteral("d")}};

} // namespace

class TestListPreviewBeside : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { setServerSilenceTimes(askAfter, answerWithin); }
    void cleanup() { setServerSilenceTimes(serverAskAfter, serverAnswerWithin); }

    // In key order (its last keys read along with the rows) and after a title click: every row
    // once, in the list's order, the count and the total under them; the list's own connection
    // reads none of it.
    void everyRowOnceBesideTheWindow_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::newRow("key order") << false;
        QTest::newRow("sorted by a title") << true;
    }
    void everyRowOnceBesideTheWindow()
    {
        QFETCH(bool, sorted);
        TestEnvironment env;
        TestDatabase tdb;
        addOrders(tdb.db(), orderCount);
        const std::unique_ptr<Dataset> list = openOrders(tdb.db());
        if (sorted) {
            QVERIFY(list->sortBy(QStringLiteral("city"), Qt::AscendingOrder));
            QTRY_COMPARE(ListReads::underWay(), 0);
            QCOMPARE(list->keyOfRow(0).toInt(), orderCount);
        }
        QStringList onTheListsConnection;
        tdb.db().setStatementObserver([&](const QString& sql, const QVariantList&) {
            onTheListsConnection << sql;
        });
        Counted counted;
        whenCounted(counted);
        previewList(orderList, *list);
        tdb.db().setStatementObserver({});

        QVERIFY2(onTheListsConnection.isEmpty(), qPrintable(onTheListsConnection.join(u'\n')));
        QVERIFY(!counted.counter.endsWith(QStringLiteral("…")));
        QCOMPARE(printedRows(counted.dump),
                 expectedRows(tdb.db(), sorted ? QStringLiteral("city, orderID") : QStringLiteral("orderID")));
        qlonglong total = 0;
        for (int id = 1; id <= orderCount; ++id)
            total += id % 10;
        QVERIFY(counted.dump.contains(QStringLiteral("Count 总记录数:%1\n").arg(orderCount)));
        QVERIFY(counted.dump.contains(QStringLiteral("Sum1 总金额:%1\n").arg(total)));
    }

    // A layout that reaches rows not come yet stops where it stands; one that waits for them gets
    // every row once, in order. The total of the column asked for at the start is added up as
    // they come (read no more), another's is read once more; numbers and texts of numbers count.
    void totalsAddUpAsTheRowsCome()
    {
        TestEnvironment env;
        TestDatabase tdb;
        constexpr int count = 5000;
        auto reader = std::make_shared<MadeUpRows>(count);
        const ReportData data = ReportData::streamed(
            madeUpColumns, std::make_shared<ReportRowsBeside>(tdb.db(), reader, QList<int>{0}));
        QVERIFY_THROWS_EXCEPTION(ReportRowsPending, data.value(0, 0));
        const ReportRowsAwaited awaited;
        for (int row = 0; row < count; ++row)
            QCOMPARE(data.value(row, 3).toString(), QStringLiteral("行%1").arg(row));
        const int readInOrder = reader->reads;
        QCOMPARE(data.sum(0), QVariant(qlonglong(count) * (count - 1) / 2));
        QCOMPARE(reader->reads, readInOrder);
        QCOMPARE(data.sum(1).toDouble(), (count - 1) * count / 4.0);
        QVERIFY(reader->reads > readInOrder);
        QCOMPARE(data.sum(2).toDouble(), (count - 1) * count / 2.0);
        QCOMPARE(data.sum(3), QVariant(qlonglong(0)));
        QTRY_COMPARE(ListReads::underWay(), 0);
    }

    // A read that fails ends the rows: what the layout reaches from then on, and the totals,
    // throw its failure; nothing more is read for them.
    void aFailedReadEndsTheRows()
    {
        TestEnvironment env;
        TestDatabase tdb;
        auto reader = std::make_shared<MadeUpRows>(3000, 500);
        const ReportData data = ReportData::streamed(
            madeUpColumns, std::make_shared<ReportRowsBeside>(tdb.db(), reader, QList<int>{0}));
        const ReportRowsAwaited awaited;
        QCOMPARE(data.value(99, 0).toInt(), 99);
        QVERIFY_THROWS_EXCEPTION(DbError, data.value(600, 0));
        QTRY_COMPARE(ListReads::underWay(), 0);
        const int reads = reader->reads;
        QVERIFY_THROWS_EXCEPTION(DbError, data.value(2500, 0));
        QVERIFY_THROWS_EXCEPTION(DbError, data.sum(0));
        QCOMPARE(reader->reads, reads);
    }

    // The server falls silent once the preview shows its first page, or before 列表打印: the
    // window keeps turning, the failure is told once, and the preview closes by itself. Once the
    // server answers again, 列表打印 shows the whole list.
    void aSilentServerClosesThePreview_data()
    {
        QTest::addColumn<bool>("beforeTheClick");
        QTest::newRow("silent after the first page") << false;
        QTest::newRow("silent before the click") << true;
    }
    void aSilentServerClosesThePreview()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a team server that falls silent (ORBWELL_TEST_PG)");
        QFETCH(bool, beforeTheClick);
        TestEnvironment env;
        TestDatabase tdb;
        LoopbackProxy proxy(tdb.settings().host, tdb.settings().port);
        const int count = 30000;
        addOrders(tdb.db(), count);
        const std::unique_ptr<Database> db = tdb.openThrough(proxy.port());
        const std::unique_ptr<Dataset> list = openOrders(*db);
        QTRY_COMPARE(ListReads::underWay(), 0);
        QWidget window;
        window.show();
        const qsizetype toldBefore = textsShown().size();

        if (beforeTheClick)
            proxy.freeze();
        bool firstPageShown = false;
        whenModalShown([&](QWidget* modal) {
            auto* preview = qobject_cast<ReportPreview*>(modal);
            QVERIFY(preview);
            if (beforeTheClick)
                return;
            QTRY_VERIFY(!preview->pageShown().items.isEmpty());
            firstPageShown = true;
            proxy.freeze();
        });
        // Should the preview stay, it is closed here, and the test fails.
        bool leftOpen = false;
        QTimer keeper;
        keeper.setSingleShot(true);
        QObject::connect(&keeper, &QTimer::timeout, [&leftOpen] {
            if (auto* preview = qobject_cast<ReportPreview*>(QApplication::activeModalWidget())) {
                leftOpen = true;
                preview->reject();
            }
        });
        keeper.start(toldWithinMs);
        QElapsedTimer clock;
        clock.start();
        const StandstillProbe probe;
        previewList(orderList, *list, &window);
        const qint64 closedAfter = clock.elapsed();
        QVERIFY2(!leftOpen, "the preview stayed open");
        QVERIFY(beforeTheClick || firstPageShown);
        // Nothing more is told while the window goes on.
        QTest::qWait(1000);
        QVERIFY2(probe.longest() < 1000,
                 qPrintable(QStringLiteral("the window stood still %1 ms").arg(probe.longest())));
        QCOMPARE(textsShown().mid(toldBefore), QStringList{serverLostRead});
        QVERIFY2(closedAfter < toldWithinMs, qPrintable(QString::number(closedAfter)));
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<ReportPreview*>(w) || !w->isVisible());

        // Back as a machine switched on again: the next 列表打印 shows the whole list.
        proxy.cut();
        proxy.restore();
        Counted counted;
        whenCounted(counted);
        previewList(orderList, *list, &window);
        QCOMPARE(textsShown().size(), toldBefore + 1);
        QVERIFY(!counted.counter.endsWith(QStringLiteral("…")));
        QVERIFY(counted.dump.contains(QStringLiteral("Count 总记录数:%1\n").arg(count)));
        QCOMPARE(printedRows(counted.dump), expectedRows(tdb.db(), QStringLiteral("orderID")));
    }
};

ORB_TEST(TestListPreviewBeside)
} // namespace tst_list_preview_beside
#include "tst_list_preview_beside.moc"
