/*
 * Checks a name and password against the users table and gathers what the main window needs after
 * a login. authenticate turns the matching row into a LoginUser; loadSession then takes that user
 * through the start page, the field and grid captions, the lists and the modules' own steps,
 * announcing stages on the way. The results are returned together in one SessionLoad, and the
 * functions that the steps hand back are collected there without being run.
 */
#include "core/session/Login.h"

#include "core/baseinfo/DisplayColumns.h"
#include "core/baseinfo/FieldInfo.h"
#include "core/mainwindow/MainLinks.h"
#include "core/mainwindow/MainServices.h"
#include "core/session/Rights.h"
#include "platform/DataFolder.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

namespace orb {

QString connectionFailedMessage()
{
    return QStringLiteral("连接失败!");
}

QString wrongInputMessage()
{
    return QStringLiteral("输入有误。");
}

QString loginCaption(LoginStage stage)
{
    // Lists2 leaves the switch for the return below, which holds the complete caption.
    switch (stage) {
    case LoginStage::Start:
        return QStringLiteral("Tessaly.......................");
    case LoginStage::Rights:
        return QStringLiteral("Tessaly电话.............");
    case LoginStage::Actions:
        return QStringLiteral("Tessaly电话销售.........");
    case LoginStage::Grids:
        return QStringLiteral("Tessaly电话销售系统.....");
    case LoginStage::Grids2:
        return QStringLiteral("Tessaly电话销售系统Z....");
    case LoginStage::Lists:
        return QStringLiteral("Tessaly电话销售系统ZELVO..");
    case LoginStage::Lists2:
        break;
    }
    return QStringLiteral("Tessaly电话销售系统ZELVO!");
}

const QList<ConsoleGrid>& consoleGrids()
{
    // The order counts: loadSession announces Grids at the opportunity grid and Grids2 at the
    // orders grid, so swapping these rows would show the stages in the wrong order.
    static const QList<ConsoleGrid> grids = {
        {"DBGridEh9", GridKind::Customer},
        {"DBGridEh7", GridKind::Opportunity},
        {"DBGridEh1", GridKind::Orders},
    };
    return grids;
}

Session sessionOf(const LoginUser& user, const QString& typedName)
{
    // The session takes typedName rather than user.username. The two can differ in letter case,
    // because authenticate ignores case when it looks up the name.
    Session session;
    session.setCurrentRep(user.rep);
    session.setGroups(user.add2, user.add3);
    session.setUserName(typedName);
    session.setUserId(user.userId);
    session.setRights(user.rights);
    return session;
}

bool usersEmpty(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toLongLong() == 0;
}

std::optional<LoginUser> authenticate(Database& db, const QString& userName,
                                      const QString& password)
{
    const QString name = userName.trimmed();
    const QString pass = password.trimmed();
    // Tested after trimming, so input of blanks alone counts as missing and the database is not
    // asked.
    if (name.isEmpty() || pass.isEmpty())
        return std::nullopt;

    // The values are read back by position: password is column 7, and the rights follow from
    // column 8. Inserting or moving a name here means changing the indexes below as well.
    const QStringList fixed = {QStringLiteral("userID"), QStringLiteral("username"),
                               QStringLiteral("xsdb"),   QStringLiteral("add2"),
                               QStringLiteral("add3"),   QStringLiteral("pictag"),
                               QStringLiteral("picpath"), QStringLiteral("password")};
    const QStringList columns = fixed + rightColumns();
    // The name compares as the old database compared text, ignoring letter case; the password
    // is checked here against each row's hash, so it never appears in a statement.
    QueryRows rows = db.query(QStringLiteral("SELECT %1 FROM users WHERE %2 ORDER BY userID")
                                  .arg(columns.join(QStringLiteral(", ")),
                                       db.dialect().equalsIgnoreCaseCondition(
                                           QStringLiteral("username"))),
                              {name});
    // Names differing only in letter case can give several rows. A row whose hash does not fit is
    // passed over, and among those that fit the lowest userID wins.
    while (rows.next()) {
        if (!PasswordHash::verify(rows.value(7).toString(), pass))
            continue;
        LoginUser user;
        user.userId = rows.value(0).toLongLong();
        user.username = rows.value(1).toString();
        user.rep = rows.value(2).toString().trimmed();
        user.add2 = rows.value(3).toString().trimmed();
        user.add3 = rows.value(4).toString().trimmed();
        user.pictag = rows.value(5).toString().trimmed();
        user.picpath = rows.value(6).toString().trimmed();
        // Right i sits at fixed.size() + i, so the first is column 8 and the second column 9. This
        // holds because the SELECT was built from the same rightColumns() order.
        for (int i = 0; i < rightColumns().size(); ++i) {
            if (toBool(rows.value(int(fixed.size()) + i)))
                user.rights.insert(rightColumns().at(i));
        }
        return user;
    }
    // An unknown name and a wrong password both end here, so the caller gets the same answer for
    // either.
    return std::nullopt;
}

SessionLoad loadSession(Database& db, const LoginUser& user, const QList<ListSource>& extra,
                        const QList<LoginStep>& steps, const LoginProgress& progress)
{
    // progress may be empty, and calling an empty std::function throws, hence the test in one
    // place.
    auto stage = [&progress](LoginStage next) {
        if (progress)
            progress(next);
    };
    SessionLoad load;
    load.user = user;
    // The rights need no read; their caption shows while the rest of the pass starts.
    stage(LoginStage::Rights);
    stage(LoginStage::Actions);
    load.startPage = startPageFor(powerwordsText(db, user.rep, QStringLiteral("root")),
                                  DataFolder::path());
    // Has to come before the lists, because loadList builds the search fields from these captions.
    load.userCaptions = readUserCaptions(db);
    for (const ConsoleGrid& grid : consoleGrids()) {
        if (grid.kind == GridKind::Opportunity)
            stage(LoginStage::Grids);
        else if (grid.kind == GridKind::Orders)
            stage(LoginStage::Grids2);
        load.gridCaptions.insert(int(grid.kind), displayedColumns(db, grid.kind));
    }

    QList<ListSource> sources = loginListOrder();
    // Sources compare by id, so one that is already in the fixed order is not read twice; new ones
    // go to the end.
    for (const ListSource& source : extra) {
        if (!sources.contains(source))
            sources.append(source);
    }
    // The rep lists and the opportunity lists, then from 跟踪进程 on the rest.
    const ListSource secondHalf = ListSource::options(QStringLiteral("跟踪进程"));
    stage(LoginStage::Lists);
    // An exception from loadList is not caught here: one list that cannot be read ends the whole
    // load, and the caller gets no partial result.
    for (const ListSource& source : std::as_const(sources)) {
        if (source == secondHalf)
            stage(LoginStage::Lists2);
        load.lists.insert(source.id(), loadList(db, source, user.rep, load.userCaptions));
    }

    // This session carries the stored user name, not the typed one, and serves only the steps
    // below.
    const Session session = sessionOf(user, user.username);
    for (const LoginStep& step : steps) {
        // The step itself runs now, with the database at hand; the function it returns is kept for
        // the caller to run, in the order of the steps. An empty function means there is nothing
        // to apply and is dropped.
        if (std::function<void()> apply = step(db, session))
            load.moduleSteps.append(std::move(apply));
    }
    return load;
}

} // namespace orb
