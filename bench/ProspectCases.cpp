// The prospects' paths: the raw-data editor's read and save, the collection platform's
// list of the rep's rows of today, its checks on save and its four look-ups, and the resource
// library's searches and its 保存, the raw-data console's lists, filters and delete, and the
// lead platform's lists, 保存 and "<<", the shared pool's list, count, claim and release, and
// the batch that makes customers of raw data.
#include "Bench.h"

#include "core/baseinfo/DisplayColumns.h"
#include "core/baseinfo/DisplayGrid.h"
#include "core/data/TDataModule1.h"
#include "core/rawdata/RawDataService.h"
#include "core/session/Session.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/Colours.h"
#include "prospects/collection/RawDataCollection.h"
#include "prospects/collection/RawDataConsoleQuery.h"
#include "prospects/collection/ResourceLibrary.h"
#include "prospects/leads/LeadListQuery.h"
#include "prospects/leads/RawDataConversion.h"
#include "prospects/pool/PoolService.h"

#include <QSqlQuery>

namespace orb::bench {

namespace {

// A row from the middle of the table, looked up once.
qint64 middleRawData(Fixture& f)
{
    static const qint64 id =
        f.db.scalar(QStringLiteral("SELECT MAX(matlID) FROM material")).toLongLong() / 2;
    return id;
}

// What the editor writes: the row as read, a few fields changed (made once).
const RawDataEdit& editedRawData(Fixture& f)
{
    static const RawDataEdit edit = [&f] {
        RawDataEdit e =
            RawDataService(f.db).read(middleRawData(f)).value_or(RawDataRecord{}).edit;
        e.keyman = QStringLiteral("基准联系人");
        e.devpstate = QStringLiteral("已联系");
        e.resume = QStringLiteral("基准简介");
        return e;
    }();
    return edit;
}

// The generated data has no sources: the first prepare adds 5 000 spread over the reps, a tenth
// of them shared, kept in the cached database for later runs.
void fillSources(Fixture& f)
{
    if (f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM source")).toLongLong() > 0)
        return;
    const QStringList reps = teamReps(f);
    static const char* const types[] = {"网站", "名录", "论坛", "展会", "其他"};
    Transaction tx(f.db);
    for (int i = 1; i <= 5000; ++i) {
        const QString& owner = reps.at(i % reps.size());
        f.db.exec(QStringLiteral("INSERT INTO source (sourceID, title, website, type, area, "
                                 "calling, description, setman, setdate, xsdb, collectman, add1) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {i, QStringLiteral("资源库%1").arg(i), QStringLiteral("www.s%1.cn").arg(i),
                   QString::fromUtf8(types[i % 5]), QStringLiteral("地区%1").arg(i % 30),
                   QStringLiteral("行业%1").arg(i % 12), QStringLiteral("描述%1").arg(i % 100),
                   owner, referenceDay().addDays(-(i % 700)), owner, owner,
                   i % 10 == 0 ? QStringLiteral("共享") : QStringLiteral("自用")});
    }
    tx.commit();
    f.analyzeGrown({QStringLiteral("source")});
}

Session sessionFor(const LoginUser& user, bool team)
{
    Session session = sessionOf(user, user.username);
    session.setViewScope(team ? QStringLiteral("2") : QStringLiteral("1"));
    return session;
}

BoundSql sourceList(Fixture& f, bool team)
{
    const Session session = sessionFor(team ? f.managerUser : f.repUser, team);
    SourceSearch search;
    search.title = QStringLiteral("资源库1");
    return ResourceLibrary(f.db, session).query(search);
}

// What a rep types before the four checks of the collection platform.
const QList<std::pair<CollectionCheck, QString>>& fuzzyChecks()
{
    static const QList<std::pair<CollectionCheck, QString>> checks = {
        {CollectionCheck::Name, QStringLiteral("华信机械")},
        {CollectionCheck::Telephone, QStringLiteral("4567890")},
        {CollectionCheck::Website, QStringLiteral("huaxin")},
        {CollectionCheck::Email, QStringLiteral("sales@hua")}};
    return checks;
}

// The raw-data console's list as its 查询 builds it. The generated rows that are not converted
// leave tocust empty, so the lists take 全部 and the filters 已生成 (a fifth of the rows).
BoundSql rawDataConsoleList(Fixture& f, bool team, const std::function<void(RawDataSearch&)>& filter = {})
{
    RawDataConsoleQuery query;
    query.rep = team ? f.manager : f.rep;
    query.team = team;
    if (team)
        query.scope = GroupScope::ofRep(f.db, query.rep);
    query.captions = f.captions;
    query.search.mode = filter ? RawDataMode::ByCondition : RawDataMode::All;
    if (filter) {
        query.search.converted = true;
        filter(query.search);
    }
    return query.statement(f.db.dialect());
}

// The console grid as its first opening lays it out, with the painting of today's rows; made
// once and kept for the run.
DataGrid& rawDataGrid(Fixture& f)
{
    static DataGrid* grid = [&f] {
        auto* g = new DataGrid;
        buildDisplayGrid(*g, GridKind::Material, displayedColumns(f.db, GridKind::Material), f.captions);
        g->resize(1200, 700);
        g->setCellStyler([](const CellContext& cell, CellStyle& style) {
            const auto* rows = qobject_cast<const Dataset*>(cell.model);
            if (rows && !rows->isEmpty()
                && toDate(rows->fieldValue(cell.sourceRow, QStringLiteral("collectdate"))) == referenceDay())
                style.background = colourFromBgr(rawDataCollectedTodayColour);
        });
        return g;
    }();
    return *grid;
}

// Fifty of the rep's rows, as a user selects them for 删除 (looked up once).
const QList<qint64>& fiftyRawDataRows(Fixture& f)
{
    static const QList<qint64> ids = [&f] {
        QList<qint64> found;
        orb::QueryRows q = f.db.query(QStringLiteral("SELECT matlID FROM material WHERE collectman = ? "
                                                "ORDER BY matlID"), {f.rep});
        while (q.next() && found.size() < 50)
            found << q.value(0).toLongLong();
        return found;
    }();
    return ids;
}

// The lead list as 查找 builds it. The generated rows that are not converted leave tocust empty,
// so the lists take 已生成 and 已联系 (the converted fifth) instead of the defaults.
BoundSql leadList(Fixture& f, bool team)
{
    LeadListQuery query;
    query.rep = team ? f.manager : f.rep;
    query.team = team;
    if (team)
        query.scope = GroupScope::ofRep(f.db, query.rep);
    query.captions = f.captions;
    query.search.converted = true;
    query.search.contacted = true;
    return query.statement(f.db.dialect());
}

// The lead grid as the platform lays it out, with today's development painted (made once).
DataGrid& leadGrid(Fixture& f)
{
    static DataGrid* grid = [&f] {
        auto* g = new DataGrid;
        buildDisplayGrid(*g, GridKind::MaterialC, displayedColumns(f.db, GridKind::MaterialC), f.captions);
        g->resize(900, 700);
        g->setCellStyler([](const CellContext& cell, CellStyle& style) {
            const auto* rows = qobject_cast<const Dataset*>(cell.model);
            if (rows && !rows->isEmpty()
                && toDate(rows->fieldValue(cell.sourceRow, QStringLiteral("devpdate"))) == referenceDay())
                style.background = colourFromBgr(contactedTodayColour);
        });
        return g;
    }();
    return *grid;
}

// What 保存 and "<<" write: the typed fields of the platform's right-hand side.
const RawDataDevelopment& typedDevelopment()
{
    static const RawDataDevelopment d = [] {
        RawDataDevelopment typed;
        typed.keyman = QStringLiteral("基准联系人");
        typed.keytitle = QStringLiteral("经理");
        typed.devpstate = QStringLiteral("已联系");
        typed.devpresult = QStringLiteral("获得线索");
        typed.devpsay = QStringLiteral("下周回访");
        typed.clues = {QStringLiteral("展会,名录")};
        return typed;
    }();
    return d;
}

// The platform's write and the row read again for the list.
qint64 developRow(Fixture& f, const QDate& today)
{
    return f.rolledBack([&] {
        RawDataService service(f.db);
        service.develop(middleRawData(f), typedDevelopment(), today);
        return qint64(service.read(middleRawData(f)) ? 1 : 0);
    });
}

qint64 bareDevelopRow(Fixture& f, bool withDate)
{
    const RawDataDevelopment& d = typedDevelopment();
    QString sql = QStringLiteral("UPDATE material SET keyman = ?, keytitle = ?, devpstate = ?, "
                                 "devpresult = ?, devpsay = ?, clue1 = ?");
    QVariantList params = {d.keyman, d.keytitle, d.devpstate, d.devpresult, d.devpsay, d.clues.value(0)};
    if (withDate) {
        sql += QStringLiteral(", devpdate = COALESCE(devpdate, ?)");
        params << referenceDay();
    }
    sql += QStringLiteral(" WHERE matlID = ?");
    params << middleRawData(f);
    return f.bareRolledBack([&] {
        f.bare.rows(sql, params);
        return f.bare.rows(QStringLiteral("SELECT * FROM material WHERE matlID = ?"), {middleRawData(f)});
    });
}

// The generated pooled rows that are not converted leave tocust empty: the first prepare marks
// them 未生成 as the program writes them, kept in the cached database for later runs.
void fillPool(Fixture& f)
{
    if (f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM material WHERE devpman = ? AND tocust = ?"),
                    {RawDataService::sharedPool(), RawDataService::unconverted()})
            .toLongLong()
        > 0)
        return;
    Transaction tx(f.db);
    f.db.exec(QStringLiteral("UPDATE material SET tocust = ? WHERE devpman = ? "
                             "AND (tocust IS NULL OR tocust = '')"),
              {RawDataService::unconverted(), RawDataService::sharedPool()});
    // The rows it replaced (a fifth of the table, on nearly every page; about the server's own
    // threshold for a vacuum), for the vacuum after the path: left behind, the later paths
    // on raw data could not answer from an index alone (the duplicate checks took five times as
    // long at ten times the size).
    f.leftDeadRows = true;
    tx.commit();
    f.analyzeGrown({QStringLiteral("material")});
}

// A claimer who holds nothing yet, so that fifty rows stay within the limit.
const QString poolBenchRep = QStringLiteral("基准占有人");

// The first `count` rows of a record set (looked up by the caller once).
QList<qint64> firstIds(Fixture& f, const BoundSql& set, int count)
{
    QList<qint64> found;
    orb::QueryRows q = f.db.query(set.sql, set.params);
    while (q.next() && found.size() < count)
        found << q.value(QStringLiteral("matlID")).toLongLong();
    return found;
}

const QList<qint64>& fiftyFreePooled(Fixture& f)
{
    static const QList<qint64> ids = firstIds(f, RawDataService(f.db).freePool(), 50);
    return ids;
}

const QList<qint64>& fiftyHeld(Fixture& f)
{
    static const QList<qint64> ids = firstIds(f, RawDataService(f.db).allHeld(), 50);
    return ids;
}

// Thirty of the rep's unconverted rows, as a user selects them for 生成客户.
const QList<qint64>& thirtyUnconverted(Fixture& f)
{
    static const QList<qint64> ids = firstIds(
        f, {QStringLiteral("SELECT matlID FROM material WHERE devpman = ? AND tocust IS NULL "
                           "ORDER BY matlID"),
            {f.rep}},
        30);
    return ids;
}

// Each selected pooled row changes hands when it is still free.
qint64 barePoolWrite(Fixture& f, const QString& sql, const QList<qint64>& ids,
                     const QVariantList& before, const QVariantList& after)
{
    return f.bareRolledBack([&] {
        qint64 changed = 0;
        for (const qint64 id : ids)
            changed += f.bare.rows(sql, before + QVariantList{id} + after);
        return changed;
    });
}

} // namespace

void registerProspectCases(QList<Case>& cases)
{
    auto add = [&cases](Case c) { cases.append(std::move(c)); };
    // The shared pool: the claim dialog's list, the held count, a claim and a release.
    add(alsoScaled({QStringLiteral("shared pool: free pool → Dataset"),
         [](Fixture& f) { return openRows(f.dm.ADOQuery38(), PoolService(f.db).freePool({}, f.captions)); },
         replayOurs,
         {2, 0, 0},
         fillPool}, {scaledListRatio, 0, 0}));
    add(alsoScaled({QStringLiteral("shared pool: held count"),
         [](Fixture& f) { return qint64(PoolService(f.db).heldCount(f.rep)); },
         replayOurs,
         {0, 5, 0},
         // The rep holds ten times the rows at ten times the size: each is counted.
         fillPool}, {0, 50, 0}));
    add({QStringLiteral("shared pool: claim 50 rows (rolled back)"),
         [](Fixture& f) {
             return f.rolledBack([&f] {
                 return qint64(PoolService(f.db).claim(poolBenchRep, fiftyFreePooled(f)).claimed);
             });
         },
         [](Fixture& f) {
             return barePoolWrite(f,
                                  QStringLiteral("UPDATE material SET handleman = ? WHERE matlID = ? AND "
                                                 "devpman = ? AND tocust = ? AND handleman = ?"),
                                  fiftyFreePooled(f), {poolBenchRep},
                                  {RawDataService::sharedPool(), RawDataService::unconverted(),
                                   RawDataService::nobody()});
         },
         {0, 50, 0},
         [](Fixture& f) {
             fillPool(f);
             fiftyFreePooled(f);
         }});
    add({QStringLiteral("shared pool: release 50 rows (rolled back)"),
         [](Fixture& f) {
             return f.rolledBack([&f] { return qint64(PoolService(f.db).release(fiftyHeld(f))); });
         },
         [](Fixture& f) {
             return barePoolWrite(f,
                                  QStringLiteral("UPDATE material SET handleman = ? WHERE matlID = ? AND "
                                                 "devpman = ? AND tocust = ? AND handleman <> ?"),
                                  fiftyHeld(f), {RawDataService::nobody()},
                                  {RawDataService::sharedPool(), RawDataService::unconverted(),
                                   RawDataService::nobody()});
         },
         {0, 50, 0},
         [](Fixture& f) {
             fillPool(f);
             fiftyHeld(f);
         }});
    // 生成客户 on thirty selected rows: each marked and made a customer in its own transaction.
    add({QStringLiteral("lead platform: 生成客户 batch of 30 (rolled back)"),
         [](Fixture& f) {
             return f.rolledBack([&f] {
                 return qint64(RawDataConversion(f.db).batch(f.rep, thirtyUnconverted(f), referenceDay()).made);
             });
         },
         {},
         {0, 300, 0},
         [](Fixture& f) { thirtyUnconverted(f); }});

    // The lead platform: the rep's rows by developer; the team's into the grid.
    add(alsoScaled({QStringLiteral("lead platform: personal list → Dataset"),
         [](Fixture& f) { return openRows(f.dm.ADOQuery32(), leadList(f, false)); },
         replayOurs,
         {2, 50, 0}}, {scaledListRatio, 0, 0}));
    add(alsoScaled({QStringLiteral("lead platform: team list → grid, first paint"),
         [](Fixture& f) {
             Dataset& ds = f.dm.ADOQuery32();
             DataGrid& grid = leadGrid(f);
             const BoundSql list = leadList(f, true);
             grid.setDataModel(nullptr);
             ds.open(list);
             grid.setDataModel(&ds);
             paintWhenRead(f, grid);
             return qint64(grid.model()->rowCount());
         },
         replayOurs,
         {0, 300, 100, frozenBudgetMs}}, {0, scaledFirstPaintMs, 100, frozenBudgetMs}));
    add({QStringLiteral("lead platform: 保存 (rolled back)"),
         [](Fixture& f) { return developRow(f, referenceDay()); },
         [](Fixture& f) { return bareDevelopRow(f, true); },
         {0, 20, 0},
         [](Fixture& f) { middleRawData(f); }});
    add({QStringLiteral("lead platform: \"<<\" (rolled back)"),
         [](Fixture& f) { return developRow(f, QDate()); },
         [](Fixture& f) { return bareDevelopRow(f, false); },
         {0, 20, 0},
         [](Fixture& f) { middleRawData(f); }});

    // The raw-data console: the rep's rows by collector; the team's by developer into the grid.
    add(alsoScaled({QStringLiteral("raw-data console: personal list → Dataset"),
         [](Fixture& f) { return openRows(f.dm.ADOQuery7(), rawDataConsoleList(f, false)); },
         replayOurs,
         {2, 50, 0}}, {scaledListRatio, 0, 0}));
    add(alsoScaled({QStringLiteral("raw-data console: team list → grid, first paint"),
         [](Fixture& f) {
             Dataset& ds = f.dm.ADOQuery7();
             DataGrid& grid = rawDataGrid(f);
             const BoundSql list = rawDataConsoleList(f, true);
             grid.setDataModel(nullptr);
             ds.open(list);
             grid.setDataModel(&ds);
             paintWhenRead(f, grid);
             return qint64(grid.model()->rowCount());
         },
         replayOurs,
         {0, 300, 100, frozenBudgetMs}}, {0, scaledFirstPaintMs, 100, frozenBudgetMs}));
    add(alsoScaled({QStringLiteral("raw-data console: team, 客户 contains"),
         [](Fixture& f) {
             return openRows(f.dm.ADOQuery7(), rawDataConsoleList(f, true, [](RawDataSearch& s) {
                                 s.name = QStringLiteral("机械");
                             }));
         },
         replayOurs,
         {2, 0, 0}}, {scaledListRatio, 0, 0}));
    add(alsoScaled({QStringLiteral("raw-data console: team, 自定查询项 负责人 contains"),
         [](Fixture& f) {
             return openRows(f.dm.ADOQuery7(), rawDataConsoleList(f, true, [](RawDataSearch& s) {
                                 s.customItem = QStringLiteral("负责人");
                                 s.customText = QStringLiteral("王");
                             }));
         },
         replayOurs,
         {2, 0, 0}}, {scaledListRatio, 0, 0}));
    // 删除 of fifty selected rows in one transaction, rolled back.
    add({QStringLiteral("raw-data console: 删除 50 selected rows (rolled back)"),
         [](Fixture& f) {
             return f.rolledBack([&f] { return qint64(RawDataService(f.db).remove(fiftyRawDataRows(f))); });
         },
         [](Fixture& f) {
             return f.bareRolledBack([&f] {
                 qint64 gone = 0;
                 for (const qint64 id : fiftyRawDataRows(f))
                     gone += f.bare.rows(QStringLiteral("DELETE FROM material WHERE matlID = ?"), {id});
                 return gone;
             });
         },
         {0, 100, 0},
         [](Fixture& f) { fiftyRawDataRows(f); }});

    // The editor opens on the row read again by its id.
    add(sameAtScale({QStringLiteral("raw-data editor: open (read by id)"),
         [](Fixture& f) { return qint64(RawDataService(f.db).read(middleRawData(f)) ? 1 : 0); },
         replayOurs,
         {0, 5, 0},
         [](Fixture& f) { middleRawData(f); }}));
    // 保存: the 21 columns in one statement, then the row read again for the opener's list.
    add({QStringLiteral("raw-data editor: 保存 (rolled back)"),
         [](Fixture& f) {
             const RawDataEdit& edit = editedRawData(f);
             return f.rolledBack([&] {
                 RawDataService service(f.db);
                 service.update(middleRawData(f), edit);
                 return qint64(service.read(middleRawData(f)) ? 1 : 0);
             });
         },
         [](Fixture& f) {
             const QVariantMap columns = editedRawData(f).columns();
             QStringList assignments;
             QVariantList params;
             for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
                 assignments.append(it.key() + QStringLiteral(" = ?"));
                 params.append(it.value());
             }
             params.append(middleRawData(f));
             return f.bareRolledBack([&] {
                 f.bare.rows(QStringLiteral("UPDATE material SET %1 WHERE matlID = ?")
                                 .arg(assignments.join(QStringLiteral(", "))),
                             params);
                 return f.bare.rows(QStringLiteral("SELECT * FROM material WHERE matlID = ?"),
                                    {middleRawData(f)});
             });
         },
         {0, 20, 0},
         [](Fixture& f) { editedRawData(f); }});
    // The collection platform's list: the rep's rows of the last generated day.
    add(alsoScaled({QStringLiteral("collection platform: the rep's rows of today"),
         [](Fixture& f) {
             return openRows(f.dm.ADOQuery30(),
                             RawDataService(f.db).todaysCollection(f.rep, referenceDay()));
         },
         [](Fixture& f) {
             return bareList(f, RawDataService(f.db).todaysCollection(f.rep, referenceDay()));
         },
         {2, 20, 0}}, {scaledListRatio, 0, 0}));
    // 保存's two exact look-ups of the typed name, on the lower-case indexes.
    add(sameAtScale({QStringLiteral("collection platform: checks on save"),
         [](Fixture& f) {
             return qint64(RawDataCollection(f.db, f.rep).nameTaken(QStringLiteral("北京新资料有限公司")));
         },
         replayOurs,
         {0, 2, 0}}));
    // The four look-ups by name, telephone, address and e-mail, each over raw data and customers
    // into lists of their own.
    add(alsoScaled({QStringLiteral("collection platform: the four duplicate checks"),
         [](Fixture& f) {
             qint64 rows = 0;
             for (const auto& [check, typed] : fuzzyChecks()) {
                 const CollectionCheckPlan plan = RawDataCollection::plan(f.db, check, typed);
                 Dataset rawData(&f.db, QStringLiteral("checkRawData"));
                 Dataset customers(&f.db, QStringLiteral("checkCustomers"));
                 rows += openRows(rawData, plan.rawData) + openRows(customers, plan.customers);
             }
             return rows;
         },
         replayOurs,
         {2, 0, 0}}, {scaledListRatio, 0, 0}));

    // The sources are filled to a fixed size.
    for (const bool team : {false, true}) {
        add(sameAtScale({team ? QStringLiteral("resource library: team, 资源库名称 contains → Dataset")
                  : QStringLiteral("resource library: personal, 资源库名称 contains → Dataset"),
             [team](Fixture& f) {
                 const BoundSql list = sourceList(f, team);
                 Dataset& ds = f.dm.ADOQuery6();
                 ResourceLibrary::openList(ds, list, team);
                 const qint64 rows = ds.count();
                 ds.close();
                 return rows;
             },
             replayOurs,
             {pagedOpenRatio, 20, 0},
             fillSources}));
    }

    // 保存 of a new source: the lock, the title check over the rep's sources, the id and the
    // insert, rolled back.
    add({QStringLiteral("resource library: 保存 a new source with its title check"),
         [](Fixture& f) {
             return f.rolledBack([&f] {
                 const Session session = sessionFor(f.repUser, false);
                 SourceFields fields;
                 fields.title = QStringLiteral("新资源库");
                 fields.website = QStringLiteral("www.new.cn");
                 fields.type = QStringLiteral("网站");
                 fields.access = QStringLiteral("自用");
                 fields.setman = f.rep;
                 fields.collectman = f.rep;
                 fields.setdate = referenceDay();
                 ResourceLibrary(f.db, session).insert(fields);
                 return qint64(1);
             });
         },
         {},
         {0, 10, 0},
         fillSources});
}

} // namespace orb::bench
