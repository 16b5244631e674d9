// Team work's paths: the message inbox that reloads every ten seconds, the team's message
// list of a manager of every group, and the lead platform's script tree and script look-up.
#include "Bench.h"

#include "core/data/TDataModule1.h"
#include "core/session/Inbox.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "teamwork/messages/MessageService.h"
#include "teamwork/scripts/SalesScriptTree.h"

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
}

BoundSql teamMessages(Fixture& f)
{
    return MessageService(f.db).list(MessageView::Team, f.manager, {});
}

} // namespace

void registerTeamworkCases(QList<Case>& cases)
{
    auto add = [&cases](Case c) { cases.append(std::move(c)); };

    // The alarm reloads the inbox every ten seconds, whatever the rep is doing.
    add({QStringLiteral("messages: reload the rep's inbox"),
         [](Fixture& f) {
             reloadInbox(f.dm, f.rep);
             return qint64(f.dm.sendtext().count());
         },
         [](Fixture& f) {
             const BoundSql sql = inboxQuery(f.rep);
             return f.bare.rows(sql.sql, sql.params);
         },
         {0, 5, 0},
         growMessages});
    // 消息管理 in the team view of a manager of every group: every message, newest first.
    add({QStringLiteral("messages: team list → grid, first paint"),
         [](Fixture& f) {
             Dataset& ds = f.dm.ADOQuery36();
             DataGrid& grid = messageGrid();
             grid.setDataModel(nullptr);
             const BoundSql sql = teamMessages(f);
             ds.open(sql.sql, sql.params);
             grid.setDataModel(&ds);
             grid.render(&f.screen);
             return qint64(grid.model()->rowCount());
         },
         [](Fixture& f) {
             const BoundSql sql = teamMessages(f);
             return f.bare.rows(sql.sql, sql.params);
         },
         {2, 300, 0},
         growMessages});
    // Choosing 话术参考 on the lead platform builds the rep's tree; a theme click looks up its script.
    add({QStringLiteral("scripts: the rep's tree of 200 scripts"),
         [](Fixture& f) {
             qint64 nodes = 0;
             for (const ScriptCategory& c :
                  SalesScriptTree::build(f.db, ScriptTreeMember::Treeini3, f.rep))
                 nodes += 1 + c.themes.size();
             return nodes;
         },
         replayOurs,
         {0, 20, 0},
         addScriptsOnce});
    add({QStringLiteral("scripts: a theme's script"),
         [](Fixture& f) {
             return qint64(SalesScriptTree::leadContent(f.db, f.rep, QStringLiteral("场景7"),
                                                        QStringLiteral("主题3"))
                               .value_or(QString())
                               .size());
         },
         replayOurs,
         {0, 20, 0},
         addScriptsOnce});
}

} // namespace orb::bench
