// The opportunities' paths: the new-opportunity dialog, the opportunity platform, the console's
// lists and 状态更新.
#include "Bench.h"

#include "core/baseinfo/DisplayColumns.h"
#include "core/baseinfo/DisplayGrid.h"
#include "core/data/TDataModule1.h"
#include "opportunities/console/OpportunityConsoleQuery.h"
#include "opportunities/console/OpportunityStateUpdate.h"
#include "opportunities/desk/OpportunityPlatformService.h"
#include "opportunities/entry/NewOpportunity.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"

#include <QSqlQuery>

#include <optional>

namespace orb::bench {

namespace {

// The rep's opportunity with the most contact records, as the opportunity platform opens it.
struct PlatformOpportunity {
    qint64 optyID = 0;
    qint64 custID = 0;
};

PlatformOpportunity platformOpportunity(Fixture& f)
{
    static const PlatformOpportunity found = [&f] {
        orb::QueryRows q = f.db.query(QStringLiteral("SELECT optyID, custID FROM contact WHERE xsdb = ? AND optyID <> 0 "
                                                "GROUP BY optyID, custID ORDER BY COUNT(*) DESC, optyID LIMIT 1"),
                                 {f.rep});
        PlatformOpportunity o;
        if (q.next())
            o = {q.value(0).toLongLong(), q.value(1).toLongLong()};
        return o;
    }();
    return found;
}

// The opportunity console's list of a page as a user's opener runs it: the rep's own (personal)
// or the manager's whole team, every value of the search as given.
BoundSql opportunityList(Fixture& f, bool team, OpportunityPage page, const OpportunitySearch& search)
{
    const LoginUser& user = team ? f.managerUser : f.repUser;
    OpportunityQueryInput in;
    in.page = page;
    in.search = search;
    in.currentRep = user.rep;
    in.viewScope = team ? QStringLiteral("2") : QStringLiteral("1");
    in.scope = GroupScope::ofRep(f.db, user.rep);
    in.captions = f.captions;
    in.today = referenceDay();
    const std::optional<BoundSql> list = opportunityConsoleQuery(f.db.dialect(), in);
    if (!list)
        throw DbError(QStringLiteral("the opportunity console built no statement"));
    return *list;
}

OpportunitySearch opportunityView(ConsoleView view)
{
    OpportunitySearch search;
    search.view = consoleViewText(view);
    return search;
}

// 按条件查询 of the team with 已联系 over the last month: the contact records' subquery.
OpportunitySearch contactedLastMonth()
{
    OpportunitySearch search = opportunityView(ConsoleView::ByCondition);
    search.dateOn = true;
    search.dateKind = QStringLiteral("已联系");
    search.from = referenceDay().addDays(-30);
    search.to = referenceDay();
    return search;
}

qint64 openOpportunities(Fixture& f, const BoundSql& list)
{
    return openRows(f.dm.ADOQuery4(), list);
}

// The console's opportunity grid as the login lays it out, with its 记录 and 总金额 footers.
DataGrid& opportunityGrid(Fixture& f)
{
    static DataGrid* grid = [&f] {
        auto* g = new DataGrid;
        buildDisplayGrid(*g, GridKind::Opportunity, displayedColumns(f.db, GridKind::Opportunity),
                         f.captions);
        g->resize(1200, 700);
        return g;
    }();
    return *grid;
}

// The list into the console's grid up to its first paint, footers included; the 总金额 is the
// figure returned beside the rows, so that it is worked out inside the measured time.
qint64 opportunitiesToFirstPaint(Fixture& f, const BoundSql& list)
{
    DataGrid& grid = opportunityGrid(f);
    const qint64 rows = listIntoGrid(f, f.dm.ADOQuery4(), grid, list);
    if (grid.footerText(3).isEmpty())
        throw DbError(QStringLiteral("the opportunity grid shows no 总金额"));
    return rows;
}

} // namespace

void registerOpportunityCases(QList<Case>& cases)
{
    auto add = [&cases](Case c) { cases.append(std::move(c)); };

    // 创建新商机's ">>": a contains pattern scans every customer of the scope, as the
    // incoming-call search does; the program must add little to the scan.
    add(alsoScaled({QStringLiteral("new opportunity: customers whose name contains 华信 (全部)"),
         [](Fixture& f) {
             const NewOpportunityEntry entry(f.db, sessionOf(f.managerUser, f.managerUser.username));
             return qint64(entry.lookup().findByNamePart(QStringLiteral("华信")).size());
         },
         replayOurs,
         {2, 0, 0}}, {scaledListRatio, 0, 0}));
    add(alsoScaled({QStringLiteral("new opportunity: customers whose name contains 华信 (个人)"),
         [](Fixture& f) {
             const NewOpportunityEntry entry(f.db, sessionOf(f.repUser, f.repUser.username));
             return qint64(entry.lookup().findByNamePart(QStringLiteral("华信")).size());
         },
         replayOurs,
         {2, 0, 0}}, {scaledListRatio, 0, 0}));
    // Taking a customer by its full name: the exact look-up, the contact list and the seller
    // by the hand-over rules, as each pick from the name list runs them.
    add(sameAtScale({QStringLiteral("new opportunity: take a customer by name, contacts and seller"),
         [](Fixture& f) {
             NewOpportunityEntry entry(f.db, sessionOf(f.managerUser, f.managerUser.username));
             const std::optional<FoundCustomer> c =
                 entry.lookup().byFullName(busiestCustomerName(f));
             if (!c)
                 return qint64(0);
             const QStringList contacts = entry.contactNames(c->custID);
             const QString seller = entry.chooseSeller(c->city);
             return qint64(1 + contacts.size() + !seller.isEmpty());
         },
         replayOurs,
         {0, 10, 0},
         [](Fixture& f) { busiestCustomerName(f); }}));

    // The opportunity platform on the rep's opportunity with the most contact records: what the
    // opening reads and writes (the contact person's numbers, the last contact date, the records
    // newest first), and 保存.
    // The bare side reads the records only, where the opening also reads and writes the rest.
    add(notComparable({QStringLiteral("opportunity platform: opening with its contact records"),
         [](Fixture& f) {
             return f.rolledBack([&] {
                 const PlatformOpportunity o = platformOpportunity(f);
                 const Session session = sessionOf(f.repUser, f.repUser.username);
                 OpportunityPlatformService service(f.db, session);
                 service.numbersFor(o.custID, service.contactPerson(o.custID, {}));
                 service.healLastdate(o.optyID);
                 Dataset& records = f.dm.ADOQuery3();
                 records.open(OpportunityPlatformService::contactsStatement(), {o.optyID});
                 const qint64 rows = records.count();
                 records.close();
                 return rows;
             });
         },
         [](Fixture& f) {
             return f.bare.rows(OpportunityPlatformService::contactsStatement(), {platformOpportunity(f).optyID});
         },
         {0, 20, 0}}));
    add({QStringLiteral("opportunity platform: 保存"),
         [](Fixture& f) {
             return f.rolledBack([&] {
                 const PlatformOpportunity o = platformOpportunity(f);
                 const Session session = sessionOf(f.repUser, f.repUser.username);
                 OpportunityPlatformService(f.db, session)
                     .save(o.optyID, o.custID,
                           {{QStringLiteral("sellsum"), QStringLiteral("12000")},
                            {QStringLiteral("sellstep"), QStringLiteral("03 方案报价")},
                            {QStringLiteral("state"), QStringLiteral("正进行")},
                            {QStringLiteral("description"), QStringLiteral("回访")},
                            {QStringLiteral("backdate"), referenceDay().addDays(7).toString(Qt::ISODate)}});
                 return qint64(1);
             });
         },
         {},
         {0, 20, 0}});

    // The opportunity console: each view of 正在销售商机 and the page 全部商机, for the rep and
    // for the manager's whole team, into the console's list. The list is paged: its bare side is
    // the key pass and the page it reads.
    for (const bool team : {false, true}) {
        const QString who = team ? QStringLiteral("team") : QStringLiteral("personal");
        for (int v = int(ConsoleView::All); v <= int(ConsoleView::ByCondition); ++v) {
            const ConsoleView view = ConsoleView(v);
            add(alsoScaled({QStringLiteral("%1 opportunities, %2 → Dataset").arg(who, consoleViewText(view)),
                 [team, view](Fixture& f) {
                     return openOpportunities(f, opportunityList(f, team, OpportunityPage::Running,
                                                                 opportunityView(view)));
                 },
                 replayOurs,
                 {10, team ? 700.0 : 20.0, team ? 50.0 : 0}}, {scaledListRatio, 0, team ? 50.0 : 0}));
        }
        add(alsoScaled({QStringLiteral("%1 opportunities, 全部商机 → Dataset").arg(who),
             [team](Fixture& f) { return openOpportunities(f, opportunityList(f, team, OpportunityPage::All, {})); },
             replayOurs,
             {10, team ? 700.0 : 20.0, team ? 60.0 : 0}}, {scaledListRatio, 0, team ? 60.0 : 0}));
    }
    // 全部商机 of the team into the console's grid: the list paged, its 总金额 one SUM. A path
    // that paints: its bare side has no painting, so its time judges it.
    add(alsoScaled({QStringLiteral("team opportunities, 全部商机 → grid with 总金额, first paint"),
         [](Fixture& f) {
             return opportunitiesToFirstPaint(f, opportunityList(f, true, OpportunityPage::All, {}));
         },
         replayOurs,
         {0, 300, 40, frozenBudgetMs}}, {0, scaledFirstPaintMs, 40, frozenBudgetMs}));
    add(alsoScaled({QStringLiteral("team opportunities contacted in the last month → Dataset"),
         [](Fixture& f) {
             return openOpportunities(f, opportunityList(f, true, OpportunityPage::Running, contactedLastMonth()));
         },
         replayOurs,
         {2, 100, 0}}, {scaledListRatio, 0, 0}));

    // 状态更新 on 500 of the team's running opportunities at once, rolled back after each run. The
    // bare side is one UPDATE of them all, not the program's statements.
    add(notComparable({QStringLiteral("opportunity 状态更新 of 500 selected rows"),
         [](Fixture& f) {
             return f.rolledBack([&] {
                 orb::QueryRows rows = f.db.query(QStringLiteral("SELECT optyID FROM opportunity WHERE state = ? "
                                                            "ORDER BY optyID LIMIT 500"),
                                             {QStringLiteral("正进行")});
                 QList<qint64> ids;
                 while (rows.next())
                     ids << rows.value(0).toLongLong();
                 OpportunityStateInput input;
                 input.sellstepTicked = input.backdateTicked = true;
                 input.sellstep = QStringLiteral("03 需求确认");
                 input.backdate = referenceDay().addDays(3).toString(Qt::ISODate);
                 Session session = sessionOf(f.managerUser, f.managerUser.username);
                 updateOpportunityStates(f.db, session, ids, input);
                 return qint64(ids.size());
             });
         },
         [](Fixture& f) {
             return f.bareRolledBack([&] {
                 return f.bare.rows(QStringLiteral("UPDATE opportunity SET sellstep = ?, backdate = ? WHERE optyID IN "
                                                   "(SELECT optyID FROM opportunity WHERE state = ? ORDER BY optyID LIMIT 500)"),
                                    {QStringLiteral("03 需求确认"), referenceDay().addDays(3), QStringLiteral("正进行")})
                     + 500;
             });
         },
         {0, 500, 0},
         {},
         true,
         500}));
}

} // namespace orb::bench
