// Team work's paths: the message inbox that the alarm reads again every ten seconds, and the
// window while it does and while the server is silent, the team's message list
// of a manager of every group, the reallocation console's lists and its largest move, the lead
// platform's script tree and script look-up, the team monitor's lists and the plans search,
// My Office's figures and the today's-tasks counts, the sales document list and its 保存.
#include "Bench.h"
#include "ProgramWindow.h"

#include "core/data/AppContext.h"
#include "core/data/OffWindowRead.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/Inbox.h"
#include "core/session/Session.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "teamwork/messages/MessageService.h"
#include "teamwork/monitoring/ActivityQuery.h"
#include "teamwork/monitoring/OfficeFigures.h"
#include "teamwork/monitoring/PlanService.h"
#include "teamwork/monitoring/TodayTasks.h"
#include "teamwork/reallocation/CandidateQuery.h"
#include "teamwork/reallocation/DuplicateCleanup.h"
#include "teamwork/reallocation/HandoverService.h"
#include "teamwork/reallocation/Tdelsameform.h"
#include "teamwork/reallocation/ReallocationService.h"
#include "support/LoopbackProxy.h"
#include "teamwork/reminders/AlarmEvaluator.h"
#include "teamwork/reminders/ReminderAlarm.h"
#include "teamwork/scripts/SalesDocService.h"
#include "teamwork/scripts/SalesScriptTree.h"
#include "teamwork/scripts/ScriptService.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTimer>

#include <memory>
#include <optional>
#include <stdexcept>

namespace orb::bench {

namespace {

// A team that has kept its messages for years: the generated ones grow, once, to 100 000. The
// new ones pass between two other reps, so the rep's inbox keeps the generated size.
void growMessages(Fixture& f)
{
    constexpr qint64 total = 100000;
    const qint64 rows = f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM sendtext")).toLongLong();
    if (rows >= total)
        return;
    const QString other = f.db.scalar(QStringLiteral("SELECT MIN(xsdb) FROM users WHERE xsdb <> ? "
                                                     "AND xsdb <> ?"),
                                      {f.rep, f.manager})
                              .toString();
    const qint64 first =
        f.db.scalar(QStringLiteral("SELECT MAX(id) FROM sendtext")).toLongLong() + 1;
    Transaction tx(f.db);
    f.db.exec(QStringLiteral("INSERT INTO sendtext (id, senddate, sendtime, sender, inder, "
                             "sendtitle, sendtext) WITH RECURSIVE n(i) AS (SELECT CAST(? AS BIGINT) "
                             "UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT i, ?, '10:05', ?, "
                             "?, '工作通知', '请大家及时更新客户跟踪记录。' FROM n"),
              {first, first + total - rows - 1, referenceDay(), other, f.manager});
    tx.commit();
    f.analyzeGrown({QStringLiteral("sendtext")});
}

// The relay between the program of the silent-server case and its server, which the case freezes.
std::unique_ptr<test::LoopbackProxy>& serverRelay()
{
    static std::unique_ptr<test::LoopbackProxy> relay;
    return relay;
}

// The program with rep01 logged in, through `settings`, and its alarm: stopped, its ticks driven
// by the case, the day's reminders it rings already taken from its list (the first tick's scan).
ReminderAlarm& startAlarmProgram(const ConnectionSettings& settings)
{
    ProgramWindow& program = startProgram(settings);
    program.login(QStringLiteral("rep01"), benchPassword());
    ProgramWindow::settle();
    ReminderAlarm* alarm = reminderAlarmOf(program.main());
    if (!alarm)
        throw std::runtime_error("the working window has no reminder alarm");
    alarm->stop();
    alarm->Timer2Timer();
    program.main().timer2Count = 0;
    return *alarm;
}

// The program's window in use (it repaints every 50 ms, as one a user moves over and reads) until
// `done` holds; throws when it does not within `boundMs`.
void windowInUseUntil(const std::function<bool()>& done, int boundMs)
{
    Tmain& window = runningProgram().main();
    QEventLoop loop;
    QTimer inUse;
    QObject::connect(&inUse, &QTimer::timeout, &window, [&window] { window.repaint(); });
    inUse.start(50);
    // Looked at every millisecond: the path's time ends within one of `done`.
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, &loop, [&loop, &done] {
        if (done())
            loop.quit();
    });
    look.start(1);
    QTimer::singleShot(boundMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!done())
        throw std::runtime_error("the window waited in vain");
}

// The 消息管理 list's grid, made once.
DataGrid& messageGrid()
{
    static DataGrid* grid = [] {
        auto* g = new DataGrid;
        QList<GridColumn> columns;
        for (const char* field : {"senddate", "sendtime", "sender", "inder", "sendtitle"}) {
            GridColumn c;
            c.field = QLatin1String(field);
            c.title = QLatin1String(field);
            columns.append(c);
        }
        g->setColumns(columns);
        g->resize(1200, 700);
        return g;
    }();
    return *grid;
}

// The generated data has no scripts: the first prepare gives the rep 200 (20 categories of 10
// themes) and another rep as many shared ones, kept in the cached database for later runs.
void addScriptsOnce(Fixture& f)
{
    if (f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM saleswords WHERE xsdb = ?"), {f.rep})
            .toLongLong()
        > 0)
        return;
    const QString other =
        f.db.scalar(QStringLiteral("SELECT MIN(xsdb) FROM users WHERE xsdb <> ?"), {f.rep})
            .toString();
    qint64 id = f.db.scalar(QStringLiteral("SELECT MAX(wordsID) FROM saleswords")).toLongLong();
    Transaction tx(f.db);
    for (const QString& owner : {other, f.rep})
        for (int i = 0; i < 200; ++i)
            f.db.exec(QStringLiteral("INSERT INTO saleswords (wordsID, sort, title, source, "
                                     "powertype, content, xsdb) VALUES (?, ?, ?, '', ?, ?, ?)"),
                      {++id, QStringLiteral("场景%1").arg(i % 20), QStringLiteral("主题%1").arg(i / 20),
                       owner == f.rep ? QStringLiteral("自用") : QStringLiteral("共享"),
                       QStringLiteral("您好，我是%1，打扰您一分钟。").arg(owner), owner});
    tx.commit();
    f.analyzeGrown({QStringLiteral("saleswords")});
}

// The script panel's store: after the 400 above, the team's other reps write 20 000 more, private
// and shared, over 60 categories (added once, kept in the cached database).
void growScriptsOnce(Fixture& f)
{
    addScriptsOnce(f);
    constexpr qint64 total = 20400;
    const qint64 rows = f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM saleswords")).toLongLong();
    if (rows >= total)
        return;
    QStringList reps;
    // Not the rep himself: his own tree keeps the 200 the lead platform's case measures.
    orb::QueryRows users = f.db.query(
        QStringLiteral("SELECT DISTINCT xsdb FROM users WHERE xsdb <> ? ORDER BY xsdb"), {f.rep});
    while (users.next())
        reps << users.value(0).toString();
    const qint64 first =
        f.db.scalar(QStringLiteral("SELECT MAX(wordsID) FROM saleswords")).toLongLong() + 1;
    QList<QVariantList> scripts;
    for (qint64 id = first; id < first + total - rows; ++id)
        scripts.append({id, QStringLiteral("场景%1").arg(id % 60), QStringLiteral("主题%1").arg(id % 700),
                        id % 3 ? QStringLiteral("自用") : QStringLiteral("共享"),
                        QStringLiteral("您好，打扰您一分钟，我们的新产品可以为贵公司节省三成电话费。"),
                        reps.at(id % reps.size())});
    Transaction tx(f.db);
    f.db.execEach(QStringLiteral("INSERT INTO saleswords (wordsID, sort, title, source, powertype, "
                                 "content, xsdb) VALUES (?, ?, ?, '培训', ?, ?, ?)"),
                  scripts);
    tx.commit();
    f.analyzeGrown({QStringLiteral("saleswords")});
}

qint64 scriptTreeNodes(Fixture& f, ScriptTreeMember member)
{
    qint64 nodes = 0;
    for (const ScriptCategory& c : SalesScriptTree::build(f.db, member, f.rep))
        nodes += 1 + c.themes.size();
    return nodes;
}

BoundSql teamMessages(Fixture& f)
{
    return MessageService(f.db).list(MessageView::Team, f.manager, {});
}

// The reallocation console's grids, made once.
DataGrid& reallocationGrid()
{
    static DataGrid* grid = [] {
        auto* g = new DataGrid;
        QList<GridColumn> columns;
        for (const char* field : {"custID", "namefull", "nowman", "lastman", "lastdate", "devpdate",
                                  "city", "followstate", "step"}) {
            GridColumn c;
            c.field = QLatin1String(field);
            c.title = QLatin1String(field);
            columns.append(c);
        }
        columns.first().rowNumber = true;
        g->setColumns(columns);
        g->resize(1200, 700);
        return g;
    }();
    return *grid;
}

// A tab's list as the console builds it: the manager of every group, or the lead of the rep's
// group.
BoundSql candidates(Fixture& f, ReallocationTab tab, const QString& mode, bool groupLead,
                    const CandidateFilters& filters = {})
{
    GroupScope scope = GroupScope::ofRep(f.db, groupLead ? f.rep : f.manager);
    if (groupLead)
        scope.add3 = QStringLiteral("全组");
    return *CandidateQuery::build(f.db.dialect(), tab, filters, mode, scope, referenceDay());
}

// A date box over the last quarter up to the reference day (the generated history ends on the
// first of a month, where the console's preset range holds a single day).
CandidateFilters lastQuarter(const QString& kind)
{
    CandidateFilters f;
    f.dateOn = true;
    f.dateKind = kind;
    f.from = referenceDay().addDays(-90);
    f.to = referenceDay();
    return f;
}

// A shared list into the console's grid, up to the first paint; read through `elsewhere` when
// the window reads it so.
qint64 toFirstPaint(Dataset& ds, Fixture& f, const BoundSql& list,
                    const Dataset::ReadElsewhere& elsewhere = {})
{
    DataGrid& grid = reallocationGrid();
    grid.setDataModel(nullptr);
    ds.open(list, elsewhere);
    grid.setDataModel(&ds);
    paintWhenRead(f, grid);
    return grid.model()->rowCount();
}

// A list opened as the monitor opens it: its grid attached first, the first page shown as soon
// as it is read, the rest of the list after it. The run's time is that of the first paint of
// rows (the first page's, in memory as it is shown, while the rest of the open is still read
// beside the window); the whole list is painted too before the path ends.
qint64 toEarlyFirstPaint(Dataset& ds, Fixture& f, const BoundSql& list,
                         const Dataset::ReadElsewhere& elsewhere)
{
    DataGrid& grid = reallocationGrid();
    ds.close();
    grid.setDataModel(&ds);
    QElapsedTimer clock;
    clock.start();
    const auto paint = [&] {
        if (f.firstPaintMs || !ds.isRowRead(0))
            return;
        grid.render(&f.screen);
        f.firstPaintMs = clock.nsecsElapsed() / 1e6;
    };
    const QMetaObject::Connection shown = QObject::connect(&ds, &QAbstractItemModel::modelReset, paint);
    const auto disconnect = qScopeGuard([&shown] { QObject::disconnect(shown); });
    ds.openInPages(list, elsewhere, Dataset::FirstPage::Early);
    paint();
    paintWhenRead(f, grid);
    return ds.rowCount();
}

// The first 2 000 opportunities, read once.
const QList<qint64>& twoThousandOpportunities(Fixture& f)
{
    static const QList<qint64> ids = [&f] {
        QList<qint64> out;
        orb::QueryRows rows = f.db.query(QStringLiteral("SELECT optyID FROM opportunity ORDER BY optyID"));
        while (rows.next() && out.size() < 2000)
            out.append(rows.value(0).toLongLong());
        return out;
    }();
    return ids;
}

// A team's customers entered twice now and then: once, one in 50 of the generated customers
// takes the short name of the customer before it, one in 100 its phone, one in 200 its full
// name (2 000, 1 000 and 500 twins), kept in the cached database.
void customerTwinsOnce(Fixture& f)
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    bool changed = false;
    const auto twinOf = [&f, &changed](const char* column, int every) {
        const QString name = QLatin1String(column);
        if (f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM customer c WHERE c.custID = ? AND c.%1 = "
                                       "(SELECT p.%1 FROM customer p WHERE p.custID = ?)").arg(name),
                        {every, every - 1})
                .toInt()
            > 0)
            return;
        f.db.exec(QStringLiteral("UPDATE customer SET %1 = (SELECT p.%1 FROM customer p WHERE p.custID = "
                                 "customer.custID - 1) WHERE custID % ? = 0")
                      .arg(name),
                  {every});
        f.leftDeadRows = true; // the rows it replaced, for the vacuum after the path
        changed = true;
    };
    Transaction tx(f.db);
    twinOf("nameshort", 50);
    twinOf("tel", 100);
    twinOf("namefull", 200);
    tx.commit();
    if (changed)
        f.analyzeGrown({QStringLiteral("customer")});
}

// The bare side of a write that has no statements of its own to compare with: the path's
// statements, recorded on one run (rolled back) and replayed in a transaction rolled back.
Path replayRolledBack(const std::function<qint64(Fixture&)>& write)
{
    struct Recorded {
        QString sql;
        QVariantList params;
    };
    struct Replay {
        QList<Recorded> statements;
        qint64 rows = 0;
    };
    auto recorded = std::make_shared<std::optional<Replay>>();
    return [write, recorded](Fixture& f) {
        if (!*recorded) {
            Replay replay;
            QList<Recorded>& statements = replay.statements;
            replay.rows = f.rolledBack([&] {
                f.db.setStatementObserver([&statements](const QString& sql, const QVariantList& params) {
                    statements.append({sql, params});
                });
                qint64 rows = 0;
                try {
                    rows = write(f);
                } catch (...) {
                    f.db.setStatementObserver({});
                    throw;
                }
                f.db.setStatementObserver({});
                return rows;
            });
            *recorded = std::move(replay);
        }
        return f.bareRolledBack([&] {
            for (const Recorded& st : std::as_const((*recorded)->statements))
                f.bare.rows(st.sql, st.params);
            return (*recorded)->rows; // the same statements: the same rows
        });
    };
}

// The rep's first 1 000 customers, read once.
const QList<qint64>& thousandCustomers(Fixture& f)
{
    static const QList<qint64> ids = [&f] {
        QList<qint64> out;
        orb::QueryRows rows = f.db.query(
            QStringLiteral("SELECT custID FROM customer WHERE nowman = ? ORDER BY custID"), {f.rep});
        while (rows.next() && out.size() < 1000)
            out.append(rows.value(0).toLongLong());
        return out;
    }();
    return ids;
}

// A rep of the team other than the bench's rep: where his customers are moved to.
QString otherRep(Fixture& f)
{
    static const QString rep =
        f.db.scalar(QStringLiteral("SELECT MIN(xsdb) FROM users WHERE xsdb <> ? AND xsdb <> ?"),
                    {f.rep, f.manager})
            .toString();
    return rep;
}

// The hand-over dialog as a manager's direct move leaves it: type and reason empty.
HandoverForm benchReallocationForm()
{
    return {QString(), QString(), QString(), referenceDay().toString(Qt::ISODate),
            QStringLiteral("9:05"), HandoverService::executedState()};
}

// Years of hand-over log: the generated rows grow, once, to 50 000 by copies of themselves, one
// in ten of the copies still pending, at hours from 8:05 to 19:05.
void growHandoverLog(Fixture& f)
{
    constexpr qint64 total = 50000;
    const qint64 base = f.db.scalar(QStringLiteral("SELECT MAX(id) FROM custchange")).toLongLong();
    if (base >= total || base == 0)
        return;
    Transaction tx(f.db);
    for (qint64 copy = 1; copy * base < total; ++copy)
        f.db.exec(QStringLiteral(
                      "INSERT INTO custchange (id, custID, namefull, nowman, nextman, changestate, "
                      "changetype, wantman, wantdate, wanttime, actman, actdate, acttime) "
                      "SELECT id + ?, custID, namefull, nowman, nextman, CASE WHEN id % 10 = 0 "
                      "THEN '申请' ELSE changestate END, changetype, wantman, wantdate, "
                      "CAST(id % 12 + 8 AS TEXT) || ':05', actman, actdate, "
                      "CAST(id % 12 + 8 AS TEXT) || ':35' FROM custchange WHERE id <= ? AND id + ? <= ?"),
                  {copy * base, base, copy * base, total});
    tx.commit();
    f.analyzeGrown({QStringLiteral("custchange")});
}

// The first 500 of a list of ids, read once.
const QList<qint64>& handoverIds(Fixture& f, const QString& sql, const QVariantList& params)
{
    static QHash<QString, QList<qint64>> cache;
    auto it = cache.find(sql);
    if (it == cache.end()) {
        QList<qint64> out;
        orb::QueryRows rows = f.db.query(sql, params);
        while (rows.next() && out.size() < 500)
            out.append(rows.value(0).toLongLong());
        it = cache.insert(sql, out);
    }
    return *it;
}

HandoverForm benchHandoverForm()
{
    return {QStringLiteral("释放"), QStringLiteral("储备"), QStringLiteral("客户太多"),
            referenceDay().toString(Qt::ISODate), QStringLiteral("9:05"), QStringLiteral("申请")};
}

// Plans kept for years: 20 000 of them, added once, spread over the reps and the days before the
// reference day, with texts to search.
void growPlans(Fixture& f)
{
    constexpr qint64 total = 20000;
    const qint64 rows = f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM plans")).toLongLong();
    if (rows >= total)
        return;
    const QStringList reps = teamReps(f);
    const qint64 first = f.db.scalar(QStringLiteral("SELECT MAX(planID) FROM plans")).toLongLong() + 1;
    Transaction tx(f.db);
    for (qint64 id = first; id < first + total - rows; ++id) {
        f.db.exec(QStringLiteral("INSERT INTO plans (planID, setdate, xsdb, neworders, newopty, "
                                 "newcust, newmaterail, newsource, morning, afternoon) "
                                 "VALUES (?, ?, ?, 1, 2, 3, 4, 5, ?, ?)"),
                  {id, referenceDay().addDays(-int(id % 700)), reps.at(int(id % reps.size())),
                   id % 7 == 0 ? QStringLiteral("拜访老客户，整理报价") : QStringLiteral("电话联系新客户"),
                   QStringLiteral("整理联系记录")});
    }
    tx.commit();
    f.analyzeGrown({QStringLiteral("plans")});
}

// A monitor list of the manager of every group, paged into its grid as the monitor opens it.
BoundSql monitorList(Fixture& f, ActivityView view, int days)
{
    const QDate last = referenceDay();
    return ActivityQuery::build(view, ActivityKind::Monitor, GroupScope::ofRep(f.db, f.manager), {},
                                days == 1 ? QStringLiteral("单日") : QStringLiteral("一段日期"),
                                days == 1 ? last : last.addDays(1 - days), last, {});
}

// The monitor reads its keys as the window does (in the embedded database on a connection of
// their own, off the window's thread); its statements there are heard as the path's own, for
// the bare side to run them again.
Dataset::ReadElsewhere monitorRead(Fixture& f)
{
    return heardAsOurs(f, readOffWindowThreadIfEmbedded(&reallocationGrid(), Tmain::title(), f.settings));
}

Dataset& monitorDataset(Fixture& f, ActivityView view)
{
    switch (view) {
    case ActivityView::NewOrders: return f.dm.ADOQuery27();
    case ActivityView::NewOpportunities: return f.dm.ADOQuery26();
    case ActivityView::NewCustomers:
    case ActivityView::ContactCustomers: return f.dm.ADOQuery2();
    case ActivityView::NewRawData:
    case ActivityView::LeadContacts: return f.dm.ADOQuery7();
    case ActivityView::NewSources: return f.dm.ADOQuery6();
    case ActivityView::ContactRecords: break;
    }
    return f.dm.ADOQuery25();
}

// A team's sales documents: 20 000 over the reps, one in three shared, 30 types (added once,
// kept in the cached database).
void growSalesDocumentsOnce(Fixture& f)
{
    constexpr qint64 total = 20000;
    const qint64 rows = f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM productinfo")).toLongLong();
    if (rows >= total)
        return;
    const QStringList reps = teamReps(f);
    const qint64 first =
        f.db.scalar(QStringLiteral("SELECT MAX(productID) FROM productinfo")).toLongLong() + 1;
    QList<QVariantList> documents;
    for (qint64 id = first; id < first + total - rows; ++id)
        documents.append({id, QStringLiteral("产品资料%1").arg(id), QStringLiteral("https://docs.example.cn/%1.pdf").arg(id),
                          referenceDay().addDays(-int(id % 700)), QStringLiteral("类型%1").arg(id % 30),
                          QStringLiteral("新产品的价格表和功能介绍，供电话销售时参考。"),
                          id % 3 ? QStringLiteral("自用") : QStringLiteral("共享"),
                          reps.at(int(id % reps.size()))});
    Transaction tx(f.db);
    f.db.execEach(QStringLiteral("INSERT INTO productinfo (productID, title, root, setdate, sort, "
                                 "remarks, field1, field2, field3, powertype, xsdb) "
                                 "VALUES (?, ?, ?, ?, ?, ?, '', '', '', ?, ?)"),
                  documents);
    tx.commit();
    f.analyzeGrown({QStringLiteral("productinfo")});
}

// The sales document panel's list into its grid (the panel's columns), up to the first paint.
qint64 salesDocumentsToFirstPaint(Fixture& f, const BoundSql& list)
{
    static DataGrid* grid = [] {
        auto* g = new DataGrid;
        QList<GridColumn> columns;
        for (const char* field :
             {"productID", "title", "remarks", "sort", "powertype", "setdate", "root", "xsdb"}) {
            GridColumn c;
            c.field = QLatin1String(field);
            c.title = QLatin1String(field);
            columns.append(c);
        }
        columns.first().rowNumber = true;
        g->setColumns(columns);
        g->setFrozenColumns(2);
        g->resize(1200, 700);
        return g;
    }();
    Dataset& ds = f.dm.ADOQuery10();
    ds.setFetchInPages(true); // as the panel reads it
    grid->setDataModel(nullptr);
    ds.open(list);
    grid->setDataModel(&ds);
    paintWhenRead(f, *grid);
    return grid->model()->rowCount();
}

BoundSql salesDocuments(Fixture& f, SalesDocView view)
{
    return SalesDocService(f.db).list(view, view == SalesDocView::Team ? f.manager : f.rep);
}

} // namespace

void registerTeamworkCases(QList<Case>& cases)
{
    auto add = [&cases](Case c) { cases.append(std::move(c)); };

    // The reallocation console: the customer and raw-data lists of every group and of one
    // group's lead into the grid; the other tabs, both quick views and the sources into their
    // datasets.
    struct ListCase {
        const char* name;
        ReallocationTab tab;
        const char* mode;
        bool groupLead;
        CandidateFilters filters;
    };
    CandidateFilters converted;
    converted.converted = true;
    // The shared customer and raw-data lists, paged, up to the grid's first paint.
    for (const ListCase& c :
         {ListCase{"customers 全部, 全组", ReallocationTab::Customers, "全部", false, {}},
          ListCase{"customers 全部, group lead", ReallocationTab::Customers, "全部", true, {}},
          ListCase{"raw data 全部, 全组", ReallocationTab::RawData, "全部", false, {}},
          ListCase{"raw data 已生成, group lead", ReallocationTab::RawData, "按条件查询", true,
                   converted}}) {
        Dataset& (TDataModule1::*dataset)() = c.tab == ReallocationTab::Customers
            ? &TDataModule1::ADOQuery2
            : &TDataModule1::ADOQuery7;
        const QString mode = QString::fromUtf8(c.mode);
        add(alsoScaled({QStringLiteral("reallocation: %1 → grid, first paint").arg(QString::fromUtf8(c.name)),
             [=](Fixture& f) {
                 return toFirstPaint((f.dm.*dataset)(), f,
                                     candidates(f, c.tab, mode, c.groupLead, c.filters));
             },
             replayOurs, // the paged list's key pass and page
             {0, 300, 0, frozenBudgetMs}}, {0, scaledFirstPaintMs, 0, frozenBudgetMs}));
    }
    // Each tab's statements into their datasets.
    for (const ListCase& c :
         {ListCase{"customers 回访日期 last quarter, 全组", ReallocationTab::Customers,
                   "按条件查询", false, lastQuarter(QStringLiteral("回访日期"))},
          ListCase{"customers 已联系 last quarter, group lead", ReallocationTab::Customers,
                   "按条件查询", true, lastQuarter(QStringLiteral("已联系"))},
          ListCase{"raw data 已生成, 全组", ReallocationTab::RawData, "按条件查询", false, converted},
          ListCase{"opportunities 全部, 全组", ReallocationTab::Opportunities, "全部", false, {}},
          ListCase{"opportunities 全部, group lead", ReallocationTab::Opportunities, "全部", true, {}},
          ListCase{"opportunities 回访日期 last quarter, 全组", ReallocationTab::Opportunities,
                   "按条件查询", false, lastQuarter(QStringLiteral("回访日期"))},
          ListCase{"orders 全部, 全组", ReallocationTab::Orders, "全部", false, {}},
          ListCase{"orders 全部, group lead", ReallocationTab::Orders, "全部", true, {}},
          ListCase{"not contacted for a month, 全组", ReallocationTab::Customers,
                   "已一个月以上未联系", false, {}},
          ListCase{"not contacted for a month, group lead", ReallocationTab::Customers,
                   "已一个月以上未联系", true, {}},
          ListCase{"no order for two months, 全组", ReallocationTab::Customers,
                   "已开发2个月以上还未有订单", false, {}},
          ListCase{"no order for two months, group lead", ReallocationTab::Customers,
                   "已开发2个月以上还未有订单", true, {}},
          ListCase{"sources", ReallocationTab::Sources, "", false, {}}}) {
        const QString mode = QString::fromUtf8(c.mode);
        const double opportunityMib = c.tab == ReallocationTab::Opportunities ? 60 : 0;
        add(alsoScaled({QStringLiteral("reallocation: %1 → Dataset").arg(QString::fromUtf8(c.name)),
             [=](Fixture& f) {
                 Dataset& ds = c.tab == ReallocationTab::Opportunities ? f.dm.ADOQuery26()
                     : c.tab == ReallocationTab::Orders                ? f.dm.ADOQuery5()
                     : c.tab == ReallocationTab::Sources               ? f.dm.ADOQuery6()
                     : c.tab == ReallocationTab::RawData               ? f.dm.ADOQuery7()
                                                                        : f.dm.ADOQuery2();
                 CandidateQuery::open(ds, c.tab, candidates(f, c.tab, mode, c.groupLead, c.filters));
                 const qint64 rows = ds.count();
                 ds.close();
                 return rows;
             },
             replayOurs, // the paged lists: their key pass and page
             // Each opens within a click's 300 ms. The opportunities, paged as the console
             // opens them, hold their keys and a page whatever the team's size.
             Budget{pagedOpenRatio, 300, opportunityMib}},
             Budget{scaledListRatio, 0, opportunityMib}));
    }
    // 全部分配 of 2 000 opportunities, each with its customer, in one transaction.
    add({QStringLiteral("reallocation: 全部分配 of 2 000 opportunities (rolled back)"),
         [](Fixture& f) {
             const QList<qint64>& ids = twoThousandOpportunities(f);
             return f.rolledBack([&] {
                 ReallocationService(f.db).moveOpportunities(ids, f.rep);
                 return qint64(ids.size());
             });
         },
         {},
         {0, 500, 0}});

    // 全部分配 of 1 000 customers from the hand-over dialog (Tag 9): the names it lists, then a
    // history row per customer and the move, in one transaction. The bare side runs the same
    // statements.
    add({QStringLiteral("reallocation: move of 1 000 customers with their history (rolled back)"),
         [](Fixture& f) {
             const QList<qint64>& ids = thousandCustomers(f);
             Session session;
             session.setCurrentRep(f.manager);
             HandoverService service(f.db, session);
             const qint64 listed = service.customerNames(ids).size();
             return listed + f.rolledBack([&] {
                 service.reallocate(ids, otherRep(f), benchReallocationForm());
                 return qint64(ids.size());
             });
         },
         [](Fixture& f) {
             const QList<qint64>& ids = thousandCustomers(f);
             const QString keys = f.db.dialect().keyListTable();
             const QVariant keyList = f.db.dialect().keyListValue(ids);
             const qint64 listed = f.bare.rows(
                 QStringLiteral("SELECT c.namefull FROM %1 k JOIN customer c ON c.custID = k.id "
                                "ORDER BY k.pos").arg(keys),
                 {keyList});
             return listed + f.bareRolledBack([&] {
                 const qint64 first =
                     f.db.scalar(QStringLiteral("SELECT MAX(id) FROM custchange")).toLongLong() + 1;
                 const QString to = otherRep(f);
                 const QVariant none{QMetaType(QMetaType::QString)};
                 const QVariant noDate{QMetaType(QMetaType::QDate)};
                 f.bare.rows(QStringLiteral("INSERT INTO custchange (id, custID, namefull, nowman, nextman, "
                                            "changestate, changetype, reason, wantman, wantdate, wanttime, "
                                            "actman, actdate, acttime) SELECT ? + k.pos, c.custID, "
                                            "TRIM(c.namefull), TRIM(c.nowman), ?, ?, ?, ?, ?, ?, ?, ?, ?, ? "
                                            "FROM %1 k JOIN customer c ON c.custID = k.id")
                                 .arg(keys),
                             {first, to, HandoverService::executedState(), none, none, none,
                              noDate, none, f.manager, referenceDay(), QStringLiteral("9:05"), keyList});
                 f.bare.rows(QStringLiteral("UPDATE customer SET lastman = CASE WHEN TRIM(nowman) = ? THEN "
                                            "lastman ELSE TRIM(nowman) END, followstate = CASE WHEN "
                                            "TRIM(nowman) = ? THEN ? ELSE followstate END, nowman = ? "
                                            "WHERE custID IN (SELECT id FROM %1 k)")
                                 .arg(keys),
                             {QStringLiteral("储备"), QStringLiteral("储备"), QStringLiteral("线索跟踪"), to,
                              keyList});
                 return qint64(ids.size());
             });
         },
         {2, 300, 0}});

    // The duplicate clean-up: the check into the dialog's list and delete-all (rolled back),
    // by full name and by phone, on all raw data and all customers, and by short name on all
    // customers.
    for (const DuplicateTable table : {DuplicateTable::RawData, DuplicateTable::Customers}) {
        for (const DuplicateKey key : {DuplicateKey::FullName, DuplicateKey::Phone, DuplicateKey::ShortName}) {
            if (!DuplicateCleanup::column(table, key))
                continue;
            const QString name = QStringLiteral("%1 by %2")
                                     .arg(QLatin1String(table == DuplicateTable::RawData ? "raw data" : "customers"),
                                          QLatin1String(key == DuplicateKey::Phone       ? "phone"
                                                        : key == DuplicateKey::ShortName ? "short name"
                                                                                         : "full name"));
            // The customers' check: a click within 300 ms, on both engines. Deleting their twins
            // (500, 1 000 and 2 000 of them, each with its contact records and opportunities) is
            // a long action with its progress, off the window's thread: judged against its own
            // statements run bare, and by the window's standstill.
            const bool customers = table == DuplicateTable::Customers;
            const double ms = customers ? 300 : 500;
            const auto prepare = customers ? customerTwinsOnce : nullptr;
            const auto removeAll = [=](Fixture& f) {
                return qint64(DuplicateCleanup(f.db).removeAll(table, key));
            };
            // At ten times the size the check groups ten times the names.
            add(alsoScaled({QStringLiteral("duplicates: check of %1 → Dataset").arg(name),
                 [=](Fixture& f) {
                     Dataset ds(&f.db, QStringLiteral("delsameBench"));
                     return openRows(ds, DuplicateCleanup::check(f.db.engine(), table, key));
                 },
                 [=](Fixture& f) { return bareList(f, DuplicateCleanup::check(f.db.engine(), table, key)); },
                 {2, ms, 0},
                 prepare}, {2, 10 * ms, 0}));
            const double twins = key == DuplicateKey::ShortName ? 2000 : key == DuplicateKey::Phone ? 1000 : 500;
            // As the dialog deletes them: on a connection of the delete's own, off the window's
            // thread, rolled back there.
            const auto removeAllOffWindow = [=](Fixture& f) {
                qint64 rows = 0;
                deleteDuplicatesOffWindow(
                    nullptr, f.settings, qint64(twins),
                    [&](Database& own, const DuplicateCleanup::Progress& progress) {
                        rows = f.rolledBackOn(own, [&] {
                            return qint64(DuplicateCleanup(own).removeAll(table, key, progress));
                        });
                    });
                return rows;
            };
            const Case removal{QStringLiteral("duplicates: delete all of %1 (rolled back)").arg(name),
                               removeAllOffWindow,
                               customers ? replayRolledBack(removeAll) : Path{},
                               customers ? Budget{1.5, 0, 0, frozenBudgetMs} : Budget{0, ms, 0, frozenBudgetMs},
                               prepare};
            // On PostgreSQL the delete's own connection is a new server process, whose first
            // statements run several times slower than on a connection that has run them before
            // (its bare side's): judged there by its time, 1.5 ms a customer at most.
            add(customers ? onPostgres(removal, Budget{0, 1.5 * twins, 0, frozenBudgetMs}) : removal);
        }
    }

    // A rep releases 500 customers: the rows and the managers' notices, in one transaction.
    add({QStringLiteral("handover: release of 500 customers with notices (rolled back)"),
         [](Fixture& f) {
             const QList<qint64>& ids = handoverIds(
                 f, QStringLiteral("SELECT custID FROM customer WHERE nowman = ? ORDER BY custID"),
                 {f.rep});
             Session session;
             session.setCurrentRep(f.rep);
             return f.rolledBack([&] {
                 HandoverService(f.db, session).fileRequests(1, ids, benchHandoverForm());
                 return qint64(ids.size());
             });
         },
         {},
         {0, 500, 0},
         growHandoverLog});
    // A manager confirms 500 pending requests, each customer moved from its holder of the moment.
    add({QStringLiteral("handover: 调配确认 of 500 requests (rolled back)"),
         [](Fixture& f) {
             const QList<qint64>& ids = handoverIds(
                 f, QStringLiteral("SELECT id FROM custchange WHERE changestate = ? ORDER BY id"),
                 {HandoverService::requestState()});
             Session session;
             session.setCurrentRep(f.manager);
             return f.rolledBack([&] {
                 return qint64(HandoverService(f.db, session).confirm(ids).confirmed);
             });
         },
         {},
         {0, 500, 0},
         growHandoverLog});
    // 正在申请调配 of the whole team, latest first.
    // The hand-over log is grown to a fixed size.
    add(sameAtScale({QStringLiteral("handover: the request list → Dataset"),
         [](Fixture& f) { return openRows(f.dm.ADOQuery34(), HandoverService::requests({})); },
         replayOurs,
         {2, 50, 0},
         growHandoverLog}));

    // The team monitor: each list of a manager of every group, for one day and for a month.
    const QStringList viewNames = {QStringLiteral("新建订单"),     QStringLiteral("新建商机"),
                                   QStringLiteral("新创建客户"),   QStringLiteral("新收集原始资料"),
                                   QStringLiteral("新建立资源库"), QStringLiteral("新联系记录"),
                                   QStringLiteral("新联系客户"),   QStringLiteral("线索开发联系")};
    for (int v = 0; v < viewNames.size(); ++v) {
        const auto view = ActivityView(v);
        for (const int days : {1, 30}) {
            add(alsoScaled({QStringLiteral("monitor: %1, %2, 全组 → grid, first paint")
                     .arg(viewNames.at(v))
                     .arg(days == 1 ? QStringLiteral("one day") : QStringLiteral("one month")),
                 [=](Fixture& f) {
                     return toEarlyFirstPaint(monitorDataset(f, view), f,
                                              monitorList(f, view, days), monitorRead(f));
                 },
                 replayOurs, // the paged list's key pass and page
                 // A day's list is a few hundred rows: the grid's own paint outweighs the
                 // statement, so the budget is the time to the first paint.
                 {0, 300, 0, frozenBudgetMs}}, {0, scaledFirstPaintMs, 0, frozenBudgetMs}));
        }
    }
    // The plans monitor's search of a manager of every group over 20 000 plans: this month's
    // plans with a text.
    // The plans are grown to a fixed size.
    add(sameAtScale({QStringLiteral("plans: team search over 20 000 plans → Dataset"),
         [](Fixture& f) {
             const BoundSql sql = PlanService::search(
                 f.db.dialect(), GroupScope::ofRep(f.db, f.manager),
                 PlanDateRange{referenceDay().addDays(-30), referenceDay()}, {}, QStringLiteral("报价"));
             return openRows(f.dm.ADOQuery12(), sql);
         },
         [](Fixture& f) {
             const BoundSql sql = PlanService::search(
                 f.db.dialect(), GroupScope::ofRep(f.db, f.manager),
                 PlanDateRange{referenceDay().addDays(-30), referenceDay()}, {}, QStringLiteral("报价"));
             return bareList(f, sql);
         },
         {0, 50, 0},
         growPlans}));

    // My Office and the today's-tasks window of the rep with 2 000 customers; the team's curve
    // and ranking of the reference month.
    // The counts are taken on the window's thread as the window opens. At ten times the team
    // the rep holds ten times the records (the team has as many reps) and the counts read rows
    // the page cache no longer holds: they are judged as the window's standstill there.
    add(alsoScaled({QStringLiteral("my office: today's tasks, twelve counts"),
         [](Fixture& f) {
             const TodayTaskCounts c =
                 TodayTasks::compute(f.db, f.rep, referenceDay(), QTime(10, 30));
             return qint64(c.opportunities + c.customers + c.material + c.reminders);
         },
         {},
         {0, 100, 0}}, {0, frozenBudgetMs, 0}));
    add(alsoScaled({QStringLiteral("my office: the team's sales curve of a month"),
         [](Fixture& f) {
             const QDate d = referenceDay();
             Session manager;
             manager.setCurrentRep(f.manager);
             manager.setRights({QStringLiteral("f")});
             return qint64(SalesProgress(f.db)
                               .curve(d.year(), d.month(), salesTeamMember(), manager, d)
                               .value_or(QList<SalesCurvePoint>{})
                               .size());
         },
         {},
         {0, 50, 0}}, {0, 50, 0}));
    for (const SalesRankMeasure measure : {SalesRankMeasure::Amount, SalesRankMeasure::Count}) {
        add(alsoScaled({QStringLiteral("my office: the team's sales ranking, %1")
                 .arg(measure == SalesRankMeasure::Amount ? QStringLiteral("金额")
                                                          : QStringLiteral("数量")),
             [measure](Fixture& f) {
                 const QDate d = referenceDay();
                 return qint64(SalesRanking(f.db)
                                   .rank(d.year(), d.month(), measure,
                                         GroupScope::ofRep(f.db, f.manager))
                                   .size());
             },
             // The same figures in one grouped statement over every rep, without flb.
             replayOurs,
             {2, 50, 0}}, {2, 50, 0}));
    }

    // The inbox as the login and a posted message read it again, on the window's thread (the
    // alarm reads the same rows every ten seconds beside the window).
    // The messages are grown to a fixed size. At ten times the team the generated messages are
    // already past it and the rep's inbox is ten times as large: a list there, judged by its
    // bare statement and, as it runs on the window's thread, the window's standstill.
    add(alsoScaled({QStringLiteral("messages: reload the rep's inbox"),
         [](Fixture& f) {
             reloadInbox(f.dm, f.rep);
             return qint64(f.dm.sendtext().count());
         },
         [](Fixture& f) {
             const BoundSql sql = inboxQuery(f.rep);
             return f.bare.rows(sql.sql, sql.params);
         },
         {0, 5, 0},
         growMessages}, {scaledListRatio, frozenBudgetMs, 0}));
    // The reads of the alarm's tenth tick, which run beside the window: the inbox and the
    // overdue test.
    add(sameAtScale({QStringLiteral("reminders: the alarm's tenth tick (inbox, overdue test)"),
         [](Fixture& f) {
             reloadInbox(f.dm, f.rep);
             const bool overdue = hasOverdueReminders(f.db, f.rep, referenceDay(),
                                                      QStringLiteral("12:00"));
             return qint64(f.dm.sendtext().count()) + (overdue ? 1 : 0);
         },
         replayOurs,
         {0, 10, 0},
         [](Fixture& f) {
             growReminders(f);
             growMessages(f);
         }}));
    // The same as the window runs it: the tick hands the reads to a connection of the alarm's
    // own, opened for them, and the window shows the inbox and the bell once they have ended.
    // The time is the tick's until shown; the window's standstill is what the tick and the
    // showing take of it.
    add({QStringLiteral("reminders: the alarm's tenth tick beside the window, until shown"),
         [](Fixture&) {
             ProgramWindow& program = runningProgram();
             ReminderAlarm& alarm = *reminderAlarmOf(program.main());
             for (int tick = 0; tick < 10; ++tick)
                 alarm.Timer2Timer();
             windowInUseUntil([&alarm] { return !alarm.reading(); }, 60000);
             return qint64(program.context().dataModule1().sendtext().count())
                 + (program.main().Timer3->isActive() ? 1 : 0);
         },
         {},
         {0, 100, 0, frozenBudgetMs},
         [](Fixture& f) {
             growReminders(f);
             growMessages(f);
             startAlarmProgram(f.settings);
         },
         false, 0,
         [](Fixture&) { quitProgram(); }});
    // The window while the server is silent (a cable, a VPN, a machine switched off: nothing
    // answers, nothing is closed): the program reaches it through a relay that goes silent, its
    // alarm's tenth tick every second. A run lasts until the first read that met the silence has
    // given up beside the window (the connect time-out, 10 s) and the window has heard so.
    add(serverOnly(atMostRuns({QStringLiteral("reminders: the window while the server is silent, the alarm's read waiting beside it"),
         [](Fixture&) {
             Tmain& window = runningProgram().main();
             ReminderAlarm& alarm = *reminderAlarmOf(window);
             // Between two reads: the next one is the first to meet the silence.
             windowInUseUntil([&alarm] { return !alarm.reading(); }, 60000);
             serverRelay()->freezeFor(120000);
             bool began = false;
             windowInUseUntil(
                 [&alarm, &began] {
                     began = began || alarm.reading();
                     return began && !alarm.reading();
                 },
                 60000);
             return qint64(1);
         },
         {},
         {0, 0, 0, frozenBudgetMs},
         [](Fixture& f) {
             // The run before's program quits through a relay that is no longer silent.
             serverRelay().reset();
             quitProgram();
             serverRelay() = std::make_unique<test::LoopbackProxy>(f.settings.host, f.settings.port);
             ConnectionSettings relayed = f.settings;
             relayed.host = QStringLiteral("127.0.0.1");
             relayed.port = serverRelay()->port();
             startAlarmProgram(relayed);
             runningProgram().main().Timer2->setInterval(100);
             runningProgram().main().Timer2->start();
         },
         false, 1,
         [](Fixture&) {
             serverRelay().reset();
             quitProgram();
         }}, 3)));
    // 消息管理 in the team view of a manager of every group: every message, newest first.
    add(sameAtScale({QStringLiteral("messages: team list → grid, first paint"),
         [](Fixture& f) {
             Dataset& ds = f.dm.ADOQuery36();
             DataGrid& grid = messageGrid();
             grid.setDataModel(nullptr);
             const BoundSql sql = teamMessages(f);
             ds.open(sql);
             grid.setDataModel(&ds);
             paintWhenRead(f, grid);
             return qint64(grid.model()->rowCount());
         },
         replayOurs, // the paged list's key pass and page; the painting has no bare side
         {0, 300, 0, frozenBudgetMs},
         growMessages}));
    // Choosing 话术参考 on the lead platform builds the rep's tree; a theme click looks up its script.
    // The scripts and documents are filled to a fixed size.
    add(sameAtScale({QStringLiteral("scripts: the rep's tree of 200 scripts"),
         [](Fixture& f) { return scriptTreeNodes(f, ScriptTreeMember::Treeini3); },
         replayOurs,
         {0, 20, 0},
         addScriptsOnce}));
    add(sameAtScale({QStringLiteral("scripts: a theme's script"),
         [](Fixture& f) {
             return qint64(SalesScriptTree::leadContent(f.db, f.rep, QStringLiteral("场景7"),
                                                        QStringLiteral("主题3"))
                               .value_or(QString())
                               .size());
         },
         replayOurs,
         {0, 20, 0},
         addScriptsOnce}));
    // The script panel over 20 000 scripts: the personal and the team tree, and a click's script.
    add(sameAtScale({QStringLiteral("scripts: the panel's own-or-shared tree of 20 000 scripts"),
         [](Fixture& f) { return scriptTreeNodes(f, ScriptTreeMember::OwnOrShared); },
         replayOurs,
         {0, 100, 0},
         growScriptsOnce}));
    add(sameAtScale({QStringLiteral("scripts: the panel's team tree of 20 000 scripts"),
         [](Fixture& f) { return scriptTreeNodes(f, ScriptTreeMember::All); },
         replayOurs,
         {0, 100, 0},
         growScriptsOnce}));
    add(sameAtScale({QStringLiteral("scripts: the panel's content of a theme"),
         [](Fixture& f) {
             return qint64(ScriptService(f.db)
                               .content(ScriptTreeMember::OwnOrShared, f.rep,
                                        QStringLiteral("场景0"), QStringLiteral("主题600"))
                               .size());
         },
         replayOurs,
         {0, 5, 0},
         growScriptsOnce}));

    // The sales document panel over 20 000 documents: the rep's own-or-shared list and the
    // manager's team list into the grid, and 保存 of a new one with its title check.
    for (const SalesDocView view : {SalesDocView::Personal, SalesDocView::Team}) {
        add(sameAtScale({QStringLiteral("sales documents: the %1 list of 20 000 → grid, first paint")
                 .arg(QLatin1String(view == SalesDocView::Team ? "team" : "own-or-shared")),
             [view](Fixture& f) { return salesDocumentsToFirstPaint(f, salesDocuments(f, view)); },
             [view](Fixture& f) { return bareList(f, salesDocuments(f, view)); },
             // A path that paints: its bare side has no painting, so its time judges it.
             {0, 50, 0, frozenBudgetMs},
             growSalesDocumentsOnce}));
    }
    add({QStringLiteral("sales documents: 保存 of a new document with its title check (rolled back)"),
         [](Fixture& f) {
             SalesDocument doc;
             doc.title = QStringLiteral("新产品价格表");
             doc.root = QStringLiteral("https://docs.example.cn/new.pdf");
             doc.sort = QStringLiteral("类型1");
             doc.powertype = QStringLiteral("共享");
             return f.rolledBack([&] { return SalesDocService(f.db).add(doc, f.rep) > 0 ? 1 : 0; });
         },
         {},
         {0, 10, 0},
         growSalesDocumentsOnce,
         false,
         1});
}

} // namespace orb::bench
