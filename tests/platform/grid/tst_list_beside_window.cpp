// A long list shown in a grid reads beside the window: its pages, a title's order and its totals
// come on a connection of their own while the window goes on. On a team server that falls silent
// (reached through a relay that freezes, with the program's times for a silent server shortened)
// the window's event loop never stands still for long, the failure is told once however much the
// grid repaints, and what the user asked for is read once the server answers again.

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/ListReads.h"
#include "platform/db/ServerSilence.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/MessageBox.h"
#include "support/LoopbackProxy.h"
#include "support/Shown.h"
#include "support/SilentListServer.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace tst_list_beside_window {

using namespace orb;
using namespace orb::test;

namespace {

using namespace orb::test::silentlist;

// A list longer than one read at open: its keys past the first thousands come as it is read.
constexpr int orderCount = 30000;

QList<GridColumn> orderColumns()
{
    GridColumn id;
    id.field = QStringLiteral("orderID");
    id.title = QStringLiteral("订单ID");
    GridColumn city;
    city.field = QStringLiteral("city");
    city.title = QStringLiteral("城市");
    return {id, city};
}

// The longest time the window's event loop stood still while `until` was false, turning the
// loop and repainting the grid all the while, up to `withinMs`; -1 when `until` never held.
qint64 longestStandstillUntil(DataGrid& grid, const std::function<bool()>& until, int withinMs)
{
    const StandstillProbe probe([&grid] { grid.viewport()->update(); });
    while (!until() && probe.elapsed() < withinMs)
        QTest::qWait(10);
    return until() ? probe.longest() : -1;
}

} // namespace

// A team server's list through a relay, shown in a grid as a console shows it, every read beside
// the window settled; the failures the list tells counted.
struct ShownList {
    ShownList()
        : proxy(tdb.settings().host, tdb.settings().port)
    {
        addOrders(tdb.db(), orderCount);
        db = tdb.openThrough(proxy.port());
        list = std::make_unique<Dataset>(db.get(), QStringLiteral("orders"));
        list->setTable(QStringLiteral("orders"));
        list->setFetchInPages(true);
        list->open(QStringLiteral("SELECT orderID, city FROM orders"));
        grid.setColumns(orderColumns());
        grid.resize(500, 400);
        grid.setDataModel(list.get());
        grid.show();
    }
    // The messages shown since the list was.
    QStringList told() const { return textsShown().mid(shownBefore); }

    TestEnvironment env;
    TestDatabase tdb;
    LoopbackProxy proxy;
    std::unique_ptr<Database> db;
    std::unique_ptr<Dataset> list;
    DataGrid grid;
    qsizetype shownBefore = textsShown().size();
};

class TestListBesideWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { setServerSilenceTimes(askAfter, answerWithin); }
    void cleanup() { setServerSilenceTimes(serverAskAfter, serverAnswerWithin); }

    // The list is taken to its end (ctrl+End) or sorted by a title click while the server is
    // silent: the window keeps turning, the failure is told once, the rows shown stay; once the
    // server answers, the same action reads the end, or the order.
    void aSilentServerHoldsNoWindow_data()
    {
        QTest::addColumn<bool>("titleClick");
        QTest::newRow("taken to its end") << false;
        QTest::newRow("a title click") << true;
    }
    void aSilentServerHoldsNoWindow()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a team server that falls silent (ORBWELL_TEST_PG)");
        QFETCH(bool, titleClick);
        ShownList s;
        QVERIFY(paintedWhenRead(&s.grid));
        QCOMPARE(s.grid.model()->index(0, 0).data().toString(), QStringLiteral("1"));
        QVERIFY(s.told().isEmpty());

        const auto act = [&] {
            if (titleClick)
                return s.grid.titleClick(1);
            QTest::keyClick(&s.grid, Qt::Key_End, Qt::ControlModifier);
            return true;
        };
        s.proxy.freeze();
        QVERIFY(act());
        const qint64 standstill =
            longestStandstillUntil(s.grid, [&] { return !s.told().isEmpty(); }, toldWithinMs);
        QVERIFY2(standstill >= 0, "the silence was not told");
        QVERIFY2(standstill < 1000, qPrintable(QStringLiteral("the window stood still %1 ms").arg(standstill)));
        // Painted on, nothing more is read or told.
        const qint64 after = longestStandstillUntil(s.grid, [] { return false; }, 2000);
        Q_UNUSED(after);
        QCOMPARE(s.told(), QStringList{serverLostRead});
        QCOMPARE(ListReads::underWay(), 0);
        // The rows shown before stay, in their order.
        QCOMPARE(s.list->fieldValue(0, QStringLiteral("orderID")).toInt(), 1);
        if (titleClick)
            QCOMPARE(s.grid.sortMarker(1), SortMarker::None);

        // Back as a machine switched on again: the same action reads what it asked for.
        s.proxy.cut();
        s.proxy.restore();
        QVERIFY(act());
        QVERIFY(paintedWhenRead(&s.grid));
        QCOMPARE(s.told().size(), 1);
        const int last = s.grid.model()->rowCount() - 1;
        QCOMPARE(last, orderCount - 1);
        Dataset whole(&s.tdb.db(), QStringLiteral("whole"));
        whole.open(titleClick ? QStringLiteral("SELECT orderID, city FROM orders ORDER BY city, orderID")
                              : QStringLiteral("SELECT orderID, city FROM orders ORDER BY orderID"));
        const int shownRow = titleClick ? 0 : last;
        QCOMPARE(s.grid.model()->index(shownRow, 0).data().toString(),
                 whole.fieldValue(shownRow, QStringLiteral("orderID")).toString());
        if (titleClick)
            QCOMPARE(s.grid.sortMarker(1), SortMarker::Up);
    }

    // Two lists of one server taken to their ends while it is silent: the second's read, queued
    // behind the first's, fails with it rather than after a wait of its own; each list tells its
    // failure once.
    void aReadQueuedBehindASilentOneFailsWithIt()
    {
        if (!TestDatabase::usesPostgres())
            QSKIP("a team server that falls silent (ORBWELL_TEST_PG)");
        ShownList s;
        Dataset second(s.db.get(), QStringLiteral("moreOrders"));
        second.setTable(QStringLiteral("orders"));
        second.setFetchInPages(true);
        second.open(QStringLiteral("SELECT orderID, city FROM orders WHERE orderID > 1"));
        DataGrid secondGrid;
        secondGrid.setColumns(orderColumns());
        secondGrid.resize(500, 400);
        secondGrid.setDataModel(&second);
        secondGrid.show();
        QVERIFY(paintedWhenRead(&s.grid));
        QVERIFY(paintedWhenRead(&secondGrid));

        s.proxy.freeze();
        QTest::keyClick(&s.grid, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&secondGrid, Qt::Key_End, Qt::ControlModifier);
        QElapsedTimer sinceFirst;
        const qint64 standstill = longestStandstillUntil(
            s.grid,
            [&] {
                if (!sinceFirst.isValid() && !s.told().isEmpty())
                    sinceFirst.start();
                return s.told().size() >= 2;
            },
            toldWithinMs);
        QVERIFY2(standstill >= 0, qPrintable(QStringLiteral("told: %1").arg(s.told().join(u'|'))));
        QVERIFY2(standstill < 1000, qPrintable(QStringLiteral("the window stood still %1 ms").arg(standstill)));
        QVERIFY2(sinceFirst.elapsed() < 2000,
                 qPrintable(QStringLiteral("the second told %1 ms after the first").arg(sinceFirst.elapsed())));
        QCOMPARE(s.told(), (QStringList{serverLostRead, serverLostRead}));
        QVERIFY(second.unreadRowsFailed());
        QVERIFY(s.list->unreadRowsFailed());
        s.proxy.cut();
        s.proxy.restore();
    }
};

ORB_TEST(TestListBesideWindow)
} // namespace tst_list_beside_window
#include "tst_list_beside_window.moc"
