#pragma once

#include "core/session/Login.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace orb {

class AppContext;
class Database;
class Tmain;

// The login of the main window: SpeedButton100 on the login panel ScrollBox27 opens the database,
// checks the user and builds the session. The whole session is read before the window changes,
// so an attempt that fails leaves the login panel as it was, with a message. On the first start
// (no user at all) the panel asks for the administrator instead, whatever was typed.
class LoginController : public QObject {
    Q_OBJECT
public:
    LoginController(Tmain& main, AppContext& context);
    ~LoginController() override;

    // The login button: with the typed user name and password.
    void SpeedButton100Click();
    // The login pass with these credentials; true when the main window is in its working state.
    bool login(const QString& userName, const QString& password);

    // How the database is opened (the program's settings by default).
    using DatabaseOpener = std::function<std::unique_ptr<Database>()>;
    void setDatabaseOpener(DatabaseOpener opener);

    // At start: when the embedded database is new (made then) or holds no user, the login panel
    // opens on the administrator step. A team server waits for the first login attempt.
    void openAtStart();

    // A module's own reads and screen changes, run with every login.
    void addLoginStep(LoginStep step);

Q_SIGNALS:
    // The session is built and the main window is in its working state.
    void loggedIn();

private:
    std::unique_ptr<Database> openDatabase();
    void showFirstAdmin(const QString& typedName);
    void createFirstAdmin(const QString& name, const QString& rep, const QString& password,
                          const QString& repeated);
    bool runPass(std::unique_ptr<Database> db, const QString& userName, const QString& password);
    void enterSession(const SessionLoad& load, const QString& typedName);
    void restoreCaption();
    void showCaption(LoginStage stage);

    Tmain& main_;
    AppContext& context_;
    DatabaseOpener opener_;
    QList<LoginStep> steps_;
};

// Puts the login on the main window: SpeedButton100 runs it (Enter on the login panel clicks the
// button). Called once per main window; the controller is a child of the window.
LoginController& installLogin(Tmain& main, AppContext& context);

} // namespace orb
