#include "core/Login.h"

#include "core/AppDatabase.h"
#include "core/DisplayGrid.h"
#include "core/FieldInfo.h"
#include "core/FirstAdmin.h"
#include "core/MainLinks.h"
#include "core/MainServices.h"
#include "core/Rights.h"
#include "core/TDataModule1.h"
#include "core/Tmain.h"
#include "core/UsersPage.h"
#include "platform/DataFolder.h"
#include "platform/MessageBox.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "platform/grid/DataGrid.h"
#include "platform/ui/InputBehaviour.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <stdexcept>

namespace orb {

QString connectionFailedMessage()
{
    return QStringLiteral("连接失败!");
}

QString wrongInputMessage()
{
    return QStringLiteral("输入有误。");
}

namespace loginCaption {
QString start() { return QStringLiteral("Tessaly......................."); }
QString rights() { return QStringLiteral("Tessaly电话............."); }
QString actions() { return QStringLiteral("Tessaly电话销售........."); }
QString grids() { return QStringLiteral("Tessaly电话销售系统....."); }
QString grids2() { return QStringLiteral("Tessaly电话销售系统Z...."); }
QString lists() { return QStringLiteral("Tessaly电话销售系统ZELVO.."); }
QString lists2() { return QStringLiteral("Tessaly电话销售系统ZELVO!"); }
} // namespace loginCaption

namespace {

// The console grids the login lays out, with the grid kind whose columns they take.
struct ConsoleGrid {
    const char* control;
    GridKind kind;
};
constexpr ConsoleGrid consoleGrids[] = {
    {"DBGridEh9", GridKind::Customer},
    {"DBGridEh7", GridKind::Opportunity},
    {"DBGridEh1", GridKind::Orders},
};

QStringList gridCaptions(Database& db, GridKind kind)
{
    QSqlQuery rows = db.query(
        QStringLiteral("SELECT fieldname FROM displayfield WHERE tablename = ? ORDER BY id"),
        {gridKindName(kind)});
    QStringList captions;
    while (rows.next())
        captions << rows.value(0).toString().trimmed();
    return captions;
}

} // namespace

bool usersEmpty(Database& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM users")).toLongLong() == 0;
}

std::optional<LoginUser> authenticate(Database& db, const QString& userName,
                                      const QString& password)
{
    const QString name = userName.trimmed();
    const QString pass = password.trimmed();
    if (name.isEmpty() || pass.isEmpty())
        return std::nullopt;

    const QStringList fixed = {QStringLiteral("userID"), QStringLiteral("username"),
                               QStringLiteral("xsdb"),   QStringLiteral("add2"),
                               QStringLiteral("add3"),   QStringLiteral("pictag"),
                               QStringLiteral("picpath"), QStringLiteral("password")};
    const QStringList columns = fixed + rightColumns();
    // The name compares as the old database compared text, ignoring letter case; the password
    // is checked here against each row's hash, so it never appears in a statement.
    QSqlQuery rows = db.query(QStringLiteral("SELECT %1 FROM users WHERE %2 ORDER BY userID")
                                  .arg(columns.join(QStringLiteral(", ")),
                                       db.dialect().equalsIgnoreCaseCondition(
                                           QStringLiteral("username"))),
                              {name});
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
        for (int i = 0; i < rightColumns().size(); ++i) {
            if (toBool(rows.value(int(fixed.size()) + i)))
                user.rights.insert(rightColumns().at(i));
        }
        return user;
    }
    return std::nullopt;
}

SessionLoad loadSession(Database& db, const LoginUser& user, const QList<ListSource>& extra,
                        const QList<LoginStep>& steps)
{
    SessionLoad load;
    load.user = user;
    load.startPage = links::startPage(mainsvc::powerwordsText(db, user.rep, QStringLiteral("root")),
                                      DataFolder::path());
    load.userCaptions = readUserCaptions(db);
    for (const ConsoleGrid& grid : consoleGrids)
        load.gridCaptions.insert(int(grid.kind), gridCaptions(db, grid.kind));

    QList<ListSource> sources = loginListOrder();
    for (const ListSource& source : extra) {
        if (!sources.contains(source))
            sources.append(source);
    }
    for (const ListSource& source : std::as_const(sources))
        load.lists.insert(source.id(), loadList(db, source, user.rep, load.userCaptions));

    Session session;
    session.setCurrentRep(user.rep);
    session.setGroups(user.add2, user.add3);
    session.setUserName(user.username);
    session.setUserId(user.userId);
    session.setRights(user.rights);
    for (const LoginStep& step : steps) {
        if (std::function<void()> apply = step(db, session))
            load.moduleSteps.append(std::move(apply));
    }
    return load;
}

// --- Controller -------------------------------------------------------------------------------

LoginController::LoginController(Tmain& main, TDataModule1& dataModule1)
    : QObject(&main)
    , main_(main)
    , dataModule1_(dataModule1)
    , opener_([] { return openAppDatabase(); })
{
    setObjectName(QStringLiteral("LoginController"));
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
    try {
        return opener_();
    } catch (const DbError&) {
        return nullptr;
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

void LoginController::SpeedButton100Click()
{
    login(main_.Edit10->text(), main_.Edit26->text());
}

bool LoginController::login(const QString& userName, const QString& password)
{
    // An empty name or password is no login; nothing is opened or asked for it.
    if (userName.trimmed().isEmpty() || password.trimmed().isEmpty()) {
        MessageBox::warning(&main_, wrongInputMessage());
        return false;
    }

    if (dataModule1_.connected())
        dataModule1_.closeConnection();
    std::unique_ptr<Database> db = openDatabase();
    if (!db) {
        MessageBox::warning(&main_, connectionFailedMessage());
        return false;
    }

    try {
        if (usersEmpty(*db)) {
            showFirstAdmin(userName);
            return false;
        }
    } catch (const DbError& e) {
        MessageBox::error(&main_, e.message());
        return false;
    }
    return runPass(std::move(db), userName, password);
}

bool LoginController::runPass(std::unique_ptr<Database> db, const QString& userName,
                              const QString& password)
{
    main_.setWindowTitle(loginCaption::start());
    SessionLoad load;
    try {
        const std::optional<LoginUser> user = authenticate(*db, userName, password);
        if (!user) {
            MessageBox::warning(&main_, wrongInputMessage());
            restoreCaption();
            return false;
        }
        load = loadSession(*db, *user, listRegistry(main_).sources(), steps_);

        // The reminder and message lists are the last reads; they live in the data module,
        // which keeps the connection from here on.
        dataModule1_.setConnection(std::move(db));
        Dataset& reminders = dataModule1_.timewarn();
        reminders.open(QStringLiteral("SELECT * FROM mywarn WHERE xsdb = ? AND state = ? "
                                      "ORDER BY id"),
                       {user->rep, QStringLiteral("正进行")});
        Dataset& messages = dataModule1_.sendtext();
        messages.open(QStringLiteral("SELECT * FROM sendtext WHERE (inder = ? OR sender = ? "
                                     "OR inder = ?) ORDER BY id DESC"),
                      {user->rep, user->rep, QStringLiteral("所有人")});
    } catch (const DbError& e) {
        if (dataModule1_.connected())
            dataModule1_.closeConnection();
        MessageBox::error(&main_, e.message());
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

void LoginController::enterSession(const SessionLoad& load, const QString& typedName)
{
    const LoginUser& user = load.user;
    session_ = Session();
    session_.setCurrentRep(user.rep);
    session_.setGroups(user.add2, user.add3);
    session_.setUserName(typedName);
    session_.setUserId(user.userId);
    session_.setRights(user.rights);
    session_.setViewScope(main_.viewScope());

    main_.Edit25->setText(user.rep);
    main_.Edit123->setText(user.add2);
    main_.Edit124->setText(user.add3);

    // Rights: menus, then actions.
    main_.setWindowTitle(loginCaption::rights());
    applyRights(main_, user.rights);
    main_.setWindowTitle(loginCaption::actions());

    // My Office picture setting.
    if (user.pictag == QStringLiteral("0")) {
        main_.RadioButton1->setChecked(true);
        main_.Edit11->clear();
    } else if (user.pictag == QStringLiteral("1")) {
        main_.RadioButton2->setChecked(true);
        main_.Edit11->setText(user.picpath);
    }

    main_.Label_user->setText(typedName);
    main_.Edit10->clear();
    main_.Edit26->clear();
    main_.selectGroup(1);
    main_.showStartPage(load.startPage);

    // The console grids that exist take their configured columns.
    main_.setWindowTitle(loginCaption::grids());
    for (const ConsoleGrid& grid : consoleGrids) {
        if (auto* view = main_.findChild<DataGrid*>(QLatin1String(grid.control)))
            buildDisplayGrid(*view, grid.kind, load.gridCaptions.value(int(grid.kind)),
                             load.userCaptions);
    }
    main_.setWindowTitle(loginCaption::grids2());

    main_.setWindowTitle(loginCaption::lists());
    listRegistry(main_).fill(&main_, load.lists, user.rep);
    main_.setWindowTitle(loginCaption::lists2());
    for (const std::function<void()>& step : load.moduleSteps)
        step();

    main_.enterWorkingState();
    if (main_.DBGridEh_sendtext) {
        if (!main_.DBGridEh_sendtext->dataModel())
            main_.DBGridEh_sendtext->setDataModel(&dataModule1_.sendtext());
        main_.DBGridEh_sendtext->show();
    }
    main_.Timer2->start();
    main_.showMaximized();
    restoreCaption();
    Q_EMIT loggedIn();
}

void LoginController::showFirstAdmin(const QString& typedName)
{
    QWidget* loginBox = main_.ScrollBox27->findChild<QWidget*>(QStringLiteral("Panel_login"));
    if (!firstAdmin_) {
        firstAdmin_ = new FirstAdminPanel(main_.ScrollBox27);
        // In the login box's place.
        bool placed = false;
        if (loginBox && main_.ScrollBox27->layout()) {
            for (QBoxLayout* row : main_.ScrollBox27->findChildren<QBoxLayout*>()) {
                const int at = row->indexOf(loginBox);
                if (at >= 0) {
                    row->insertWidget(at + 1, firstAdmin_);
                    placed = true;
                    break;
                }
            }
        }
        if (!placed)
            firstAdmin_->move(loginBox ? loginBox->pos() : QPoint(200, 100));
        connect(firstAdmin_, &FirstAdminPanel::submitted, this,
                [this](const QString& name, const QString& rep, const QString& pass,
                       const QString& repeated) {
                    std::unique_ptr<Database> db = openDatabase();
                    if (!db) {
                        MessageBox::warning(&main_, connectionFailedMessage());
                        return;
                    }
                    try {
                        createFirstAdministrator(*db, name, rep, pass, repeated);
                    } catch (const FirstAdminRefused& refused) {
                        MessageBox::warning(&main_, refused.message());
                        if (refused.message() != firstadmin::notEmptyMessage())
                            return;
                        // Somebody else made the first user: back to the plain login.
                        firstAdmin_->hide();
                        if (QWidget* box = main_.ScrollBox27->findChild<QWidget*>(
                                QStringLiteral("Panel_login")))
                            box->show();
                        return;
                    } catch (const DbError& e) {
                        MessageBox::error(&main_, e.message());
                        return;
                    }
                    db.reset();
                    firstAdminCreated(name, pass);
                });
    }
    firstAdmin_->reset(typedName);
    if (loginBox)
        loginBox->hide();
    firstAdmin_->show();
    firstAdmin_->Edit_adminName->setFocus();
}

void LoginController::firstAdminCreated(const QString& userName, const QString& password)
{
    firstAdmin_->reset({});
    firstAdmin_->hide();
    if (QWidget* loginBox = main_.ScrollBox27->findChild<QWidget*>(QStringLiteral("Panel_login")))
        loginBox->show();
    // On to the normal login, as the new administrator.
    main_.Edit10->setText(userName);
    main_.Edit26->clear();
    login(userName, password);
}

// --- Installation and access ------------------------------------------------------------------

LoginController& installLogin(Tmain& main, TDataModule1& dataModule1)
{
    if (auto* existing = main.findChild<LoginController*>(QStringLiteral("LoginController"),
                                                          Qt::FindDirectChildrenOnly))
        return *existing;
    auto* controller = new LoginController(main, dataModule1);
    QObject::connect(main.SpeedButton100, &QPushButton::clicked, controller,
                     &LoginController::SpeedButton100Click);
    // Enter anywhere in the window logs in once both login fields are filled in.
    if (!InputBehaviour::isAttached(&main))
        InputBehaviour::attach(&main);
    InputBehaviour::setEnterHook(&main, InputBehaviour::loginOnEnter(main.Edit10, main.Edit26,
                                                                     main.SpeedButton100));
    installUsersPage(main, dataModule1);
    return *controller;
}

LoginController& loginController(const Tmain& main)
{
    auto* controller = main.findChild<LoginController*>(QStringLiteral("LoginController"),
                                                        Qt::FindDirectChildrenOnly);
    if (!controller)
        throw std::logic_error("the main window has no login");
    return *controller;
}

Session& session(Tmain& main)
{
    Session& s = loginController(main).session();
    // The view scope is written by the openers into the main window's label.
    s.setViewScope(main.viewScope());
    return s;
}

const Session& session(const Tmain& main)
{
    return session(const_cast<Tmain&>(main));
}

} // namespace orb
