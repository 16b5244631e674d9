// The orders' paths: the new-order dialog, the order console and tracking, the product
// catalogue, the after-sales list, the feedback dialog and its order picker.
#include "Bench.h"

#include "core/data/TDataModule1.h"
#include "opportunities/records/ProductLines.h"
#include "orders/console/OrderConsoleQuery.h"
#include "orders/entry/NewOrder.h"
#include "orders/products/ProductCatalogue.h"
#include "orders/service/FeedbackService.h"
#include "orders/service/OrderSelect.h"
#include "orders/service/Tfeedinfo.h"
#include "core/session/Session.h"
#include "orders/tracking/OrderTracking.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QSqlQuery>

#include <memory>

namespace orb::bench {

namespace {

// Waits, the window's event loop turning, until the 客户 box of the dialog holds the names it
// opened with; the names it holds then.
qint64 awaitFeedbackNames(Tfeedinfo& dialog)
{
    QEventLoop loop;
    QTimer look;
    const QDeadlineTimer deadline(std::chrono::minutes(1));
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (!dialog.namesPending() || deadline.hasExpired())
            loop.quit();
    });
    look.start(1);
    if (dialog.namesPending())
        loop.exec();
    if (dialog.namesPending())
        throw DbError(QStringLiteral("客户反馈's names did not arrive within a minute"));
    return dialog.ComboBox_nameshort->count();
}

} // namespace

void registerOrderCases(QList<Case>& cases)
{
    auto add = [&cases](Case c) { cases.append(std::move(c)); };

    // The order dialog takes a customer as the opportunity dialog does; its tracker comes from
    // the order rules, whose history reads the orders.
    add(sameAtScale({QStringLiteral("new order: take a customer by name, contacts and tracker"),
         [](Fixture& f) {
             NewOrderEntry entry(f.db, sessionOf(f.managerUser, f.managerUser.username));
             const std::optional<FoundCustomer> c =
                 entry.lookup().byFullName(busiestCustomerName(f));
             if (!c)
                 return qint64(0);
             const QStringList contacts = entry.contactNames(c->custID);
             const QString tracker = entry.chooseTracker(c->city);
             return qint64(1 + contacts.size() + !tracker.isEmpty());
         },
         replayOurs,
         {0, 10, 0},
         [](Fixture& f) { busiestCustomerName(f); }}));
    // 添加新订单's first 保存 and 添加: the order with the customer's columns, the customer 成交,
    // then three staged lines committed with the totals. The customer look-up is the
    // new-opportunity one.
    add({QStringLiteral("new order: 保存 and 添加 with three lines"),
         [](Fixture& f) {
             Dataset& staged = f.dm.midproduct();
             staging::load(staged);
             for (int i = 1; i <= 3; ++i) {
                 ProductLine line;
                 line.productname = QStringLiteral("产品%1").arg(i);
                 line.sellnum = QStringLiteral("2");
                 line.sellprice = QStringLiteral("100");
                 line.sellmoney = QStringLiteral("200");
                 line.leftmoney = QStringLiteral("50");
                 staging::add(staged, LineTable::Order, 0, line);
             }
             return f.rolledBack([&] {
                 NewOrderInput in;
                 in.custID = platformCustomer(f);
                 in.namefull = QStringLiteral("基准客户");
                 in.nowman = f.rep;
                 in.setdate = dateText(referenceDay());
                 in.backdate = dateText(referenceDay().addDays(1));
                 in.tlsum = QStringLiteral("600");
                 const SavedOrder saved =
                     NewOrderEntry(f.db, sessionOf(f.repUser, f.repUser.username))
                         .insert(NewOrderMode::Console, in);
                 return qint64(ProductLineService(f.db)
                                   .commit(staged, LineTable::Order, saved.orderID)
                                   .lines);
             });
         },
         // The same statements bare: the customer's columns, the next id, the order, the step,
         // the next line id, three lines and the two totals.
         [](Fixture& f) {
             return f.bareRolledBack([&] {
                 const qint64 custID = platformCustomer(f);
                 f.bare.rows(QStringLiteral("SELECT custID, namefull, nameshort, province, city, calling, "
                                            "keyman FROM customer WHERE custID = ?"),
                             {custID});
                 f.bare.rows(QStringLiteral("SELECT MAX(orderID) FROM orders"), {});
                 f.bare.rows(QStringLiteral("INSERT INTO orders (orderID, custID, namefull, nowman, setdate, "
                                            "backdate, tlsum, tlmoney, state, moneyback, xsdb, salesman) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {999999999, custID, QStringLiteral("基准客户"), f.rep, referenceDay(),
                              referenceDay(), 600, 0, QStringLiteral("正进行"), QStringLiteral("未回款"),
                              f.rep, f.rep});
                 f.bare.rows(QStringLiteral("UPDATE customer SET step = ? WHERE custID = ?"),
                             {QStringLiteral("成交"), custID});
                 f.bare.rows(QStringLiteral("SELECT MAX(id) FROM orderproduct"), {});
                 for (int i = 1; i <= 3; ++i)
                     f.bare.rows(QStringLiteral("INSERT INTO orderproduct (id, orderID, productname, sellnum, "
                                                "sellprice, sellmoney, leftmoney) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                 {999999990 + i, 999999999, QStringLiteral("产品%1").arg(i), 2, 100, 200, 50});
                 for (const char* column : {"tlsum", "tlmoney"})
                     f.bare.rows(QStringLiteral("UPDATE orders SET %1 = ? WHERE orderID = ?").arg(QLatin1String(column)),
                                 {600, 999999999});
                 return qint64(3);
             });
         },
         // About a dozen short statements; the program adds its savepoints, the parent check of
         // the commit and the type conversions of each value, some 2 ms in all.
         {12, 25, 0}});

    // The order console's lists (查询1 on both sub-tabs, 查询2), the rep's and the manager's, and
    // a follow-up note of the order tracking dialog; the bare form is the same statement.
    {
        static const auto orderList = [](Fixture& f, OrderList list, bool team, OrderView view) {
            OrderQueryInput in;
            in.list = list;
            in.search.view = view;
            in.rep = team ? f.manager : f.rep;
            in.team = team;
            in.scope = GroupScope::ofRep(f.db, in.rep);
            in.captions = f.captions;
            in.today = referenceDay();
            return orderConsoleQuery(f.db.dialect(), in);
        };
        static const auto openOrders = [](Fixture& f, const BoundSql& list) {
            Dataset& ds = f.dm.ADOQuery5();
            ds.open(list);
            const qint64 rows = ds.count();
            ds.close();
            return rows;
        };
        struct OrderCase {
            const char* name;
            OrderList list;
            bool team;
            OrderView view;
        };
        static const OrderCase orderCases[] = {
            {"order console: personal 正进行的订单 → Dataset", OrderList::Running, false, OrderView::ByCondition},
            {"order console: personal 全部订单 → Dataset", OrderList::AllTracked, false, OrderView::All},
            {"order console: personal 我的订单 → Dataset", OrderList::Created, false, OrderView::ByCondition},
            {"order console: team 全部订单 → Dataset", OrderList::AllTracked, true, OrderView::All},
            {"order console: team 创建15日以上未回款 → Dataset", OrderList::AllTracked, true,
             OrderView::UnpaidOverFifteenDays},
            {"order console: team 我的订单 → Dataset", OrderList::Created, true, OrderView::ByCondition},
        };
        for (const OrderCase& c : orderCases) {
            add(alsoScaled({QString::fromUtf8(c.name),
                 [c](Fixture& f) { return openOrders(f, orderList(f, c.list, c.team, c.view)); },
                 replayOurs, // a paged list: its key pass and the page it reads
                 // A rep's few hundred orders take milliseconds, where a ratio measures the
                 // paged list's fixed cost only.
                 c.team ? Budget{pagedOpenRatio, 150, 0} : Budget{0, 20, 0}},
                 {scaledListRatio, 0, 0}));
        }
        static const auto notedOrder = [](Fixture& f) {
            return f.db.scalar(QStringLiteral("SELECT MIN(orderID) FROM orders WHERE nowman = ?"),
                               {f.rep}).toLongLong();
        };
        add({QStringLiteral("order tracking: follow-up note appended"),
             [](Fixture& f) {
                 return f.rolledBack([&f] {
                     Session session;
                     session.setCurrentRep(f.rep);
                     OrderTracking(f.db, session)
                         .appendNote(notedOrder(f), QDateTime(referenceDay(), QTime(10, 0)), f.rep,
                                     QStringLiteral("王经理"), QStringLiteral("客户确认收货，下周回款。"));
                     return qint64(1);
                 });
             },
             [](Fixture& f) {
                 return f.bareRolledBack([&f] {
                     const qint64 id = notedOrder(f);
                     f.bare.rows(QStringLiteral("SELECT followsay FROM orders WHERE orderID = ?"), {id});
                     f.bare.rows(QStringLiteral("UPDATE orders SET followsay = ? WHERE orderID = ?"),
                                 {QStringLiteral("===\r\n客户确认收货，下周回款。"), id});
                     return qint64(1);
                 });
             },
             {0, 20, 0}});
    }

    // The product catalogue and the after-sales list. The generated data has neither table
    // filled: the first prepare adds 2 000 products and 50 000 feedback records spread over the
    // reps, kept in the cached database for later runs.
    {
        static const auto fillCatalogueAndFeedback = [](Fixture& f) {
            if (f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM product")).toLongLong() > 0)
                return;
            QStringList reps;
            orb::QueryRows users = f.db.query(QStringLiteral("SELECT DISTINCT xsdb FROM users"));
            while (users.next())
                reps << users.value(0).toString().trimmed();
            if (reps.isEmpty())
                reps << f.rep;
            Transaction tx(f.db);
            for (int i = 1; i <= 2000; ++i)
                f.db.exec(QStringLiteral("INSERT INTO product (productID, productname, producttype, "
                                         "productgg, sellprice, baseprice, leftmoney, moneykind) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                          {i, QStringLiteral("产品%1").arg(i), QStringLiteral("分类%1").arg(i % 20),
                           QStringLiteral("规格%1口").arg(i % 48), 100.0 + i, 60.5, 39.5 + i,
                           QStringLiteral("RMB")});
            for (int i = 1; i <= 50000; ++i)
                f.db.exec(QStringLiteral("INSERT INTO feedback (ID, custID, title, setman, feeddate, "
                                         "setdate, state, orderid) VALUES (?, 0, ?, ?, ?, ?, ?, 0)"),
                          {i, QStringLiteral("反馈主题%1").arg(i % 500), reps.at(i % reps.size()),
                           referenceDay().addDays(-(i % 400)), referenceDay().addDays(-(i % 400)),
                           FeedbackService::runningState()});
            tx.commit();
            f.analyzeGrown({QStringLiteral("product"), QStringLiteral("feedback")});
        };
        static const auto productList = [](Fixture& f) {
            return ProductCatalogue::query(f.db.dialect(), {QString(), QStringLiteral("产品1"),
                                                            QStringLiteral("规格"), QStringLiteral("4口")});
        };
        // The catalogue and the after-sales records are filled to a fixed size.
        add(sameAtScale({QStringLiteral("product catalogue: name and 规格 contain → Dataset"),
             [](Fixture& f) {
                 const BoundSql list = productList(f);
                 Dataset& ds = f.dm.ADOQuery35();
                 ds.open(list);
                 const qint64 rows = ds.count();
                 ds.close();
                 return rows;
             },
             [](Fixture& f) { return bareList(f, productList(f)); },
             {0, 20, 0},
             fillCatalogueAndFeedback}));
        static const auto feedbackList = [](Fixture& f, bool team) {
            FeedbackQueryInput in;
            in.rep = f.rep;
            in.team = team;
            in.scope = GroupScope::ofRep(f.db, in.rep);
            in.search.dateOn = true;
            in.search.dateKind = QStringLiteral("反馈日期");
            in.search.from = referenceDay().addDays(-30);
            in.search.to = referenceDay();
            in.search.item = QStringLiteral("主题");
            in.search.content = QStringLiteral("主题1");
            return feedbackQuery(f.db.dialect(), in);
        };
        for (const bool team : {false, true}) {
            add(sameAtScale({team ? QStringLiteral("after-sales: team, 反馈日期 month and 主题 → Dataset")
                      : QStringLiteral("after-sales: personal, 反馈日期 month and 主题 → Dataset"),
                 [team](Fixture& f) {
                     const BoundSql list = feedbackList(f, team);
                     Dataset& ds = f.dm.ADOQuery37();
                     ds.open(list);
                     const qint64 rows = ds.count();
                     ds.close();
                     return rows;
                 },
                 [team](Fixture& f) { return bareList(f, feedbackList(f, team)); },
                 team ? Budget{2, 150, 0} : Budget{0, 30, 0},
                 fillCatalogueAndFeedback}));
        }
    }

    // The feedback dialog's order picker: the orders of the rep's scope created this month, as it
    // opens, and the team's all with the date switch off, into the picker's own list.
    {
        struct PickerCase {
            const char* name;
            bool team;
            bool dateOn;
        };
        static const auto pickerList = [](Fixture& f, const PickerCase& c) {
            OrderSelectInput in;
            in.rep = f.rep;
            in.team = c.team;
            in.scope = GroupScope::ofRep(f.db, in.rep);
            in.search.dateOn = c.dateOn;
            in.search.dateKind = QStringLiteral("创建日期");
            in.search.from = QDate(referenceDay().year(), referenceDay().month(), 1);
            in.search.to = referenceDay();
            return orderSelectQuery(f.db.dialect(), in);
        };
        static const PickerCase pickerCases[] = {
            {"order picker: personal, 创建日期 this month → Dataset", false, true},
            {"order picker: team, 创建日期 this month → Dataset", true, true},
            {"order picker: team, every date → Dataset", true, false},
        };
        for (const PickerCase& c : pickerCases) {
            add(alsoScaled({QString::fromUtf8(c.name),
                 [c](Fixture& f) {
                     const BoundSql list = pickerList(f, c);
                     Dataset ds(&f.db, QStringLiteral("ADOQuery_orderselect"));
                     ds.setTable(QStringLiteral("orders"));
                     ds.setFetchInPages(true);
                     ds.open(list);
                     return qint64(ds.count());
                 },
                 replayOurs, // a paged list: its key pass and the page it reads
                 c.team ? Budget{2, 150, 0} : Budget{0, 20, 0}},
                 {scaledListRatio, 0, 0}));
        }
    }

    // 客户反馈 as the manager (look-up scope 全部) opens it: the dialog painted while every
    // customer's name is read for its 客户 box beside the window; then the box dropped down
    // once the names have arrived.
    auto feedbackDialog = [](Fixture& f) {
        FeedbackDialogContext context;
        context.db = &f.db;
        context.session = sessionOf(f.managerUser, f.managerUser.username);
        context.dataModule = &f.dm;
        context.openDialog = [](const QString&, QWidget*, int) { return false; };
        auto dialog = std::make_unique<Tfeedinfo>(context, FeedbackMode::Add);
        dialog->show();
        dialog->repaint();
        return dialog;
    };
    // The dialog the last run opened is kept (untimed) until its names have arrived, every one:
    // its read would otherwise run on into the next run.
    static std::unique_ptr<Tfeedinfo> lastOpened;
    auto namesOfTheLastOpened = [](Fixture& f) {
        if (!lastOpened)
            return;
        const qint64 names = awaitFeedbackNames(*lastOpened);
        lastOpened.reset();
        static const qint64 expected =
            f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT namefull FROM customer) n"))
                .toLongLong();
        if (names != expected)
            throw DbError(QStringLiteral("客户反馈 listed %1 names of %2").arg(names).arg(expected));
    };
    add(alsoScaled({QStringLiteral("客户反馈 opens (manager, every customer's name)"),
         [feedbackDialog](Fixture& f) {
             lastOpened = feedbackDialog(f);
             return qint64(1);
         },
         {},
         {0, 200, 0, frozenBudgetMs},
         namesOfTheLastOpened,
         false, 0,
         namesOfTheLastOpened}, {0, scaledFirstPaintMs, 0, frozenBudgetMs}));
    add(alsoScaled({QStringLiteral("客户反馈 opens and drops its 客户 list down (manager)"),
         [feedbackDialog](Fixture& f) {
             const std::unique_ptr<Tfeedinfo> dialog = feedbackDialog(f);
             awaitFeedbackNames(*dialog);
             dialog->ComboBox_nameshort->showPopup();
             dialog->ComboBox_nameshort->view()->window()->repaint();
             const qint64 names = dialog->ComboBox_nameshort->count();
             dialog->ComboBox_nameshort->hidePopup();
             return names;
         },
         // Bare: the statement of every customer's name, which the box holds once each.
         [](Fixture& f) { return f.bare.rows(QStringLiteral("SELECT namefull FROM customer ORDER BY namefull")); },
         {0, 400, 0, frozenBudgetMs}},
         // A million names grow with the team: at most twice the statement that lists them.
         {2, 0, 0, frozenBudgetMs}));
}

} // namespace orb::bench
