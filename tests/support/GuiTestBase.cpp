/*
 * Builds the program's main window with its modules for a test and logs in by filling in and
 * clicking its own controls. The database is made on first request and written to the settings.
 * login() asks for it first, so a test need not prepare one.
 */
#include "support/GuiTestBase.h"

#include "core/data/AppContext.h"
#include "core/data/AppDatabase.h"
#include "core/data/TDataModule1.h"
#include "core/data/TDataModule2.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/LoginController.h"
#include "platform/Settings.h"
#include "support/Builders.h"
#include "support/LoopbackProxy.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace orb::test {

GuiTestBase::GuiTestBase()
    : dataModule1_(std::make_unique<TDataModule1>())
    , dataModule2_(std::make_unique<TDataModule2>())
    , context_(std::make_unique<AppContext>(*dataModule1_, *dataModule2_))
    , main_(std::make_unique<Tmain>(*context_))
{
    modules_ = installModules(*main_, *context_);
    main_->show();
}

GuiTestBase::~GuiTestBase()
{
    // Users go before what they use: the window holds the context, the context the two data
    // modules. The database goes after them all.
    main_.reset();
    context_.reset();
    dataModule2_.reset();
    dataModule1_.reset();
    database_.reset();
}

TestDatabase& GuiTestBase::database()
{
    if (!database_) {
        // The folder must exist before a database file can be made in it.
        QDir().mkpath(env_.dataFolder());
        database_ = std::make_unique<TestDatabase>(
            TestDatabase::Content::Program,
            QDir(env_.dataFolder()).filePath(QStringLiteral("orbwell.db")));
        database_->writeSettings(*Settings::open());
    }
    return *database_;
}

std::unique_ptr<LoopbackProxy> GuiTestBase::relayLogins()
{
    ConnectionSettings relayed = database().settings();
    auto relay = std::make_unique<LoopbackProxy>(relayed.host, relayed.port);
    relayed.host = QStringLiteral("127.0.0.1");
    relayed.port = relay->port();
    // The opener keeps its own copy of the changed settings, but not the relay: the caller must
    // hold the returned object for as long as logins should get through.
    loginController().setDatabaseOpener([relayed] { return openAppDatabase(relayed); });
    return relay;
}

bool GuiTestBase::login(const QString& user, const QString& password, const QStringList& rights,
                        const QString& rep)
{
    Database& db = database().db();
    const bool known = db.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE username = ?"),
                                 {user})
                           .toLongLong()
        > 0;
    // A user who already exists keeps the stored password, rights and rep name; the rights and rep
    // given here are then ignored.
    if (!known)
        addUser(db, user, password, rep, rights.isEmpty() ? allRights() : rights);
    main_->Edit10->setText(user);
    main_->Edit26->setText(password);
    main_->SpeedButton100->click();
    return context_->session().loggedIn() && !main_->ScrollBox27->isVisible();
}

} // namespace orb::test
