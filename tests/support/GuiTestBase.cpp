#include "support/GuiTestBase.h"

#include "core/Login.h"
#include "core/Modules.h"
#include "core/TDataModule1.h"
#include "core/TDataModule2.h"
#include "core/Tmain.h"
#include "platform/Settings.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace orb::test {

GuiTestBase::GuiTestBase()
    : dataModule1_(std::make_unique<TDataModule1>())
    , dataModule2_(std::make_unique<TDataModule2>())
    , main_(std::make_unique<Tmain>(*dataModule1_, *dataModule2_))
{
    orb::installModules(*main_, *dataModule1_);
    main_->show();
}

GuiTestBase::~GuiTestBase()
{
    main_.reset();
    dataModule2_.reset();
    dataModule1_.reset();
    database_.reset();
}

TestDatabase& GuiTestBase::database()
{
    if (!database_) {
        QDir().mkpath(env_.dataFolder());
        database_ = std::make_unique<TestDatabase>(
            TestDatabase::Content::Program,
            QDir(env_.dataFolder()).filePath(QStringLiteral("orbwell.db")));
        database_->writeSettings(*Settings::open());
    }
    return *database_;
}

bool GuiTestBase::login(const QString& user, const QString& password, const QStringList& rights,
                        const QString& rep)
{
    Database& db = database().db();
    const bool known = db.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE username = ?"),
                                 {user})
                           .toLongLong()
        > 0;
    if (!known)
        addUser(db, user, password, rep, rights.isEmpty() ? allRights() : rights);
    main_->Edit10->setText(user);
    main_->Edit26->setText(password);
    main_->SpeedButton100->click();
    return orb::session(*main_).loggedIn() && !main_->ScrollBox27->isVisible();
}

} // namespace orb::test
