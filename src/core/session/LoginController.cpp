#include "core/session/LoginController.h"

#include "core/data/AppContext.h"
#include "core/data/AppDatabase.h"
#include "core/data/TDataModule1.h"
#include "core/mainwindow/Tmain.h"
#include "core/reminders/ReminderService.h"
#include "core/session/FirstAdmin.h"
#include "core/session/FirstAdminPanel.h"
#include "core/session/Inbox.h"
#include "core/session/ListRegistry.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

namespace orb {

LoginController::LoginController(Tmain& main, AppContext& context)
    : QObject(&main)
    , main_(main)
    , context_(context)
    , opener_([] { return openAppDatabase(); })
{
    setObjectName(QStringLiteral("LoginController"));
    FirstAdminPanel* firstAdmin = main_.firstAdminPanel();
    connect(firstAdmin, &FirstAdminPanel::submitted, this, &LoginController::createFirstAdmin);
}

LoginController::~LoginController() = default;

void LoginController::setDatabaseOpener(DatabaseOpener opener)
{
    opener_ = std::move(opener);
}

void LoginController::addLoginStep(LoginStep step)
{
    steps_.append(std::move(step));
}

std::unique_ptr<Database> LoginController::openDatabase()
{
    // "连接失败!" first, then why, so that a damaged file can be told from a missing server.
    try {
        return opener_();
    } catch (const DbError& e) {
        MessageBox::warning(&main_, databaseFailureText(e, connectionFailedMessage()));
    } catch (const std::exception& e) {
        qWarning("opening the database failed: %s", e.what());
        MessageBox::warning(&main_, connectionFailedMessage());
    }
    return nullptr;
}

void LoginController::SpeedButton100Click()
{
    login(main_.loginName(), main_.loginPassword());
}

void LoginController::openAtStart()
{
    bool firstStart = false;
    try {
        firstStart = embeddedFirstStart(appConnectionSettings());
    } catch (const std::exception& e) {
        qWarning("no first-start check: %s", e.what()); // the login reports the settings
    }
    if (firstStart)
        showFirstAdmin({});
}

bool LoginController::login(const QString& userName, const QString& password)
{
    TDataModule1& dataModule = context_.dataModule1();
    if (dataModule.connected())
        dataModule.closeConnection();
    std::unique_ptr<Database> db = openDatabase();
    if (!db)
        return false;

    // Before the typed values count: a database without users asks for the administrator,
    // whatever was typed.
    try {
        if (usersEmpty(*db)) {
            showFirstAdmin(userName);
            return false;
        }
    } catch (const std::exception& e) {
        reportError(&main_, e);
        return false;
    }
    return runPass(std::move(db), userName, password);
}

bool LoginController::runPass(std::unique_ptr<Database> db, const QString& userName,
                              const QString& password)
{
    TDataModule1& dataModule = context_.dataModule1();
    showCaption(LoginStage::Start);
    SessionLoad load;
    try {
        const std::optional<LoginUser> user = authenticate(*db, userName, password);
        if (!user) {
            MessageBox::warning(&main_, wrongInputMessage());
            restoreCaption();
            return false;
        }
        load = loadSession(*db, *user, context_.lists().sources(), steps_,
                           [this](LoginStage stage) { showCaption(stage); });

        // The reminder and message lists are the last reads; they live in the data module,
        // which keeps the connection from here on.
        dataModule.setConnection(std::move(db));
        reloadOpenReminders(dataModule, user->rep);
        reloadInbox(dataModule, user->rep);
    } catch (const std::exception& e) {
        if (dataModule.connected())
            dataModule.closeConnection();
        reportError(&main_, e);
        restoreCaption();
        return false;
    }

    enterSession(load, userName);
    return true;
}

void LoginController::restoreCaption()
{
    main_.setWindowTitle(Tmain::title());
}

void LoginController::showCaption(LoginStage stage)
{
    main_.setWindowTitle(loginCaption(stage));
    // The pass runs on the GUI thread: the caption is drawn before the stage's reads begin.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void LoginController::enterSession(const SessionLoad& load, const QString& typedName)
{
    const LoginUser& user = load.user;
    Session& session = context_.session();
    const QString scope = session.viewScope();
    session = sessionOf(user, typedName);
    session.setViewScope(scope);
    main_.showSession(session);

    // Everything is read: the window changes in one go, under the last caption of the pass.
    main_.applyRights(user.rights);
    main_.showOfficePicture(user.pictag, user.picpath);
    main_.clearLoginInputs();
    main_.selectGroup(1);
    main_.showStartPage(load.startPage);
    // The console grids that exist take their configured columns.
    main_.layoutConsoleGrids(load.gridCaptions, load.userCaptions);
    context_.lists().fill(&main_, load.lists, user.rep);
    for (const std::function<void()>& step : load.moduleSteps)
        step();

    main_.enterWorkingState();
    main_.showMessages(context_.dataModule1().sendtext());
    main_.startSessionTimers();
    main_.showMaximized();
    restoreCaption();
    Q_EMIT loggedIn();
}

void LoginController::showFirstAdmin(const QString& typedName)
{
    main_.showFirstAdminStep(typedName);
}

void LoginController::createFirstAdmin(const QString& name, const QString& rep,
                                       const QString& password, const QString& repeated)
{
    std::unique_ptr<Database> db = openDatabase();
    if (!db)
        return;
    try {
        createFirstAdministrator(*db, name, rep, password, repeated);
    } catch (const FirstAdminRefused& refused) {
        reportError(&main_, refused);
        // Somebody else made the first user: back to the plain login.
        if (refused.message() == firstAdminNotEmptyMessage())
            main_.showLoginBox();
        return;
    } catch (const std::exception& e) {
        reportError(&main_, e);
        return;
    }
    db.reset();
    // On to the normal login, as the new administrator.
    main_.showLoginBox();
    main_.setLoginName(name);
    login(name, password);
}

LoginController& installLogin(Tmain& main, AppContext& context)
{
    auto* controller = new LoginController(main, context);
    main.connectEntry(QStringLiteral("SpeedButton100"), controller,
                      [controller] { controller->SpeedButton100Click(); });
    return *controller;
}

} // namespace orb
