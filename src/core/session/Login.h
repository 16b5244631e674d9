#pragma once

#include "core/baseinfo/GridColumns.h"
#include "core/session/ListSources.h"
#include "core/session/Session.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace orb {

class Database;

// --- The login's reads (no widgets) -----------------------------------------------------------

// The users row of the person logging in.
struct LoginUser {
    qint64 userId = 0;
    QString username;  // as stored
    QString rep;       // xsdb, trimmed
    QString add2;      // trimmed
    QString add3;      // trimmed
    QString pictag;    // trimmed
    QString picpath;   // trimmed
    QSet<QString> rights;
};

// The login's messages.
QString connectionFailedMessage();  // 连接失败!
QString wrongInputMessage();        // 输入有误。

// The steps of the login pass, each shown as the window caption while it runs.
enum class LoginStage {
    Start,    // Tessaly.......................
    Rights,   // Tessaly电话.............
    Actions,  // Tessaly电话销售.........
    Grids,    // Tessaly电话销售系统.....
    Grids2,   // Tessaly电话销售系统Z....
    Lists,    // Tessaly电话销售系统ZELVO..
    Lists2,   // Tessaly电话销售系统ZELVO!
};
QString loginCaption(LoginStage stage);

// True when the users table holds no row: the first start, which makes the administrator.
bool usersEmpty(Database& db);

// Looks the user up by login name (trimmed, letter case ignored) and checks the password against
// each matching row's hash in userID order; the first row it matches is the user. Nothing when
// the name or password is empty (no statement runs then) or nothing matches.
std::optional<LoginUser> authenticate(Database& db, const QString& userName,
                                      const QString& password);

// A module's own part of the login. `load` runs while the session is being read and may query
// (and throw DbError) but must not change the window; what it returns is run once every read
// has succeeded, to put the result on screen.
using LoginStep = std::function<std::function<void()>(Database& db, const Session& session)>;

// Everything the login reads before it changes the window.
struct SessionLoad {
    LoginUser user;
    LoadedLists lists;
    UserCaptions userCaptions;
    QHash<int, QStringList> gridCaptions;  // by GridKind: the console grids' columns
    QUrl startPage;
    QList<std::function<void()>> moduleSteps;
};

// The session of an authenticated user, under the name typed at the login.
Session sessionOf(const LoginUser& user, const QString& typedName);

// Called as each stage of the pass begins, so that its caption shows while its reads run.
using LoginProgress = std::function<void(LoginStage stage)>;

// Reads the session of an authenticated user: rep lists of the group scope, option lists,
// curve titles, phrases, query-item lists of `extra` sources too, the console grid columns,
// the start page and every module's own reads, telling `progress` of each stage from Rights
// on. Throws DbError.
SessionLoad loadSession(Database& db, const LoginUser& user, const QList<ListSource>& extra = {},
                        const QList<LoginStep>& steps = {}, const LoginProgress& progress = {});

// The console grids the login lays out, with the grid kind whose columns they take.
struct ConsoleGrid {
    const char* control;
    GridKind kind;
};
const QList<ConsoleGrid>& consoleGrids();

} // namespace orb
