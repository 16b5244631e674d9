#pragma once

#include "core/GridColumns.h"
#include "core/ListRegistry.h"
#include "core/Session.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class TDataModule1;
class Tmain;

namespace orb {

class Database;
class FirstAdminPanel;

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

// The window caption at each progress step of the login pass.
namespace loginCaption {
QString start();      // Tessaly.......................
QString rights();     // Tessaly电话.............
QString actions();    // Tessaly电话销售.........
QString grids();      // Tessaly电话销售系统.....
QString grids2();     // Tessaly电话销售系统Z....
QString lists();      // Tessaly电话销售系统ZELVO..
QString lists2();     // Tessaly电话销售系统ZELVO!
} // namespace loginCaption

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
    QHash<int, QStringList> gridCaptions;  // by GridKind (DisplayGrid.h): the console grids' columns
    QUrl startPage;
    QList<std::function<void()>> moduleSteps;
};

// Reads the session of an authenticated user: rep lists of the group scope, option lists,
// curve titles, phrases, query-item lists of `extra` sources too, the console grid columns,
// the start page and every module's own reads. Throws DbError.
SessionLoad loadSession(Database& db, const LoginUser& user, const QList<ListSource>& extra = {},
                        const QList<LoginStep>& steps = {});

// --- The login panel --------------------------------------------------------------------------

// The login of the main window: SpeedButton100 on the login panel ScrollBox27 opens the database,
// checks the user and builds the session. The whole session is read before the window changes,
// so an attempt that fails leaves the login panel as it was, with a message. On the first start
// (no user at all) the panel offers to create the administrator instead.
class LoginController : public QObject {
    Q_OBJECT
public:
    LoginController(Tmain& main, TDataModule1& dataModule1);
    ~LoginController() override;

    Session& session() { return session_; }
    const Session& session() const { return session_; }

    // The login button: with the typed user name and password.
    void SpeedButton100Click();
    // The login pass with these credentials; true when the main window is in its working state.
    bool login(const QString& userName, const QString& password);

    // How the database is opened (the program's settings by default).
    using DatabaseOpener = std::function<std::unique_ptr<Database>()>;
    void setDatabaseOpener(DatabaseOpener opener);

    // A module's own reads and screen changes, run with every login.
    void addLoginStep(LoginStep step);

    FirstAdminPanel* firstAdminPanel() const { return firstAdmin_; }

Q_SIGNALS:
    // The session is built and the main window is in its working state.
    void loggedIn();

private:
    std::unique_ptr<Database> openDatabase();
    void showFirstAdmin(const QString& typedName);
    void firstAdminCreated(const QString& userName, const QString& password);
    bool runPass(std::unique_ptr<Database> db, const QString& userName, const QString& password);
    void enterSession(const SessionLoad& load, const QString& typedName);
    void restoreCaption();

    Tmain& main_;
    TDataModule1& dataModule1_;
    Session session_;
    DatabaseOpener opener_;
    QList<LoginStep> steps_;
    FirstAdminPanel* firstAdmin_ = nullptr;
};

// Puts the login on the main window: SpeedButton100 and Enter on the login panel run it.
// Called once per main window; returns the controller (a child of the window).
LoginController& installLogin(Tmain& main, TDataModule1& dataModule1);

// The login of a main window (throws std::logic_error when none was installed).
LoginController& loginController(const Tmain& main);
// The session every window reads.
Session& session(Tmain& main);
const Session& session(const Tmain& main);

} // namespace orb
