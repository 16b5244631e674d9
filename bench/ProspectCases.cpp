// The prospect pipeline's paths: the resource library's searches and its 保存.
#include "Bench.h"

#include "core/data/TDataModule1.h"
#include "core/session/Session.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "prospects/collection/ResourceLibrary.h"

#include <QSqlQuery>

namespace orb::bench {

namespace {

// The generated data has no sources: the first prepare adds 5 000 spread over the reps, a tenth
// of them shared, kept in the cached database for later runs.
void fillSources(Fixture& f)
{
    if (f.db.scalar(QStringLiteral("SELECT COUNT(*) FROM source")).toLongLong() > 0)
        return;
    QStringList reps;
    QSqlQuery users = f.db.query(QStringLiteral("SELECT DISTINCT xsdb FROM users ORDER BY xsdb"));
    while (users.next())
        reps << users.value(0).toString().trimmed();
    if (reps.isEmpty())
        reps << f.rep;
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

} // namespace

void registerProspectCases(QList<Case>& cases)
{
    auto add = [&cases](Case c) { cases.append(std::move(c)); };

    for (const bool team : {false, true}) {
        add({team ? QStringLiteral("resource library: team, 资源库名称 contains → Dataset")
                  : QStringLiteral("resource library: personal, 资源库名称 contains → Dataset"),
             [team](Fixture& f) {
                 const BoundSql list = sourceList(f, team);
                 Dataset& ds = f.dm.ADOQuery6();
                 ResourceLibrary::openList(ds, list, team);
                 const qint64 rows = ds.count();
                 ds.close();
                 return rows;
             },
             [team](Fixture& f) { return bareList(f, sourceList(f, team)); },
             {2, 20, 0},
             fillSources});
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
