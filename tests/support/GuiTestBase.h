#pragma once

#include "app/Modules.h"
#include "support/TestEnvironment.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace orb {
class AppContext;
class TDataModule1;
class TDataModule2;
class Tmain;
} // namespace orb

namespace orb::test {

class LoopbackProxy;
class TestDatabase;

// The program as a user meets it: a test environment, the two modules and the main window,
// created offscreen in the order the program creates them.
class GuiTestBase {
public:
    GuiTestBase();
    ~GuiTestBase();

    TestEnvironment& environment() { return env_; }
    TDataModule1& dataModule1() { return *dataModule1_; }
    TDataModule2& dataModule2() { return *dataModule2_; }
    AppContext& context() { return *context_; }
    Tmain& mainWindow() { return *main_; }
    // What the composition root installed on the main window.
    const InstalledModules& modules() const { return modules_; }
    LoginController& loginController() { return *modules_.login; }

    // The database the program opens at login: made on first use in the data folder (or on the
    // PostgreSQL test server) and named in the settings file.
    TestDatabase& database();
    // From now on the logins reach the team's server through a relay of the test's, which the
    // test cuts or freezes.
    std::unique_ptr<LoopbackProxy> relayLogins();
    // Logs in through the login panel as `user`; a user of that name who does not exist yet is
    // made first, with every right (or the rights given) and the rep name `rep` (default: the
    // user name). True when the main window reached its working state.
    bool login(const QString& user, const QString& password, const QStringList& rights = {},
               const QString& rep = {});

private:
    TestEnvironment env_;
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<TDataModule1> dataModule1_;
    std::unique_ptr<TDataModule2> dataModule2_;
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<Tmain> main_;
    InstalledModules modules_;
};

} // namespace orb::test
