#pragma once

#include "platform/db/Database.h" // ConnectionSettings

#include <QString>

#include <memory>

namespace orb {
class AppContext;
class Startup;
class Tmain;
}

namespace orb::bench {

// The whole program as a user meets it: the start, the main window with every module, the login
// panel, over the benchmark's database. Its message boxes answer at once; nothing is written to
// the user's settings.
class ProgramWindow {
public:
    explicit ProgramWindow(const ConnectionSettings& settings);
    // Quitting: the main window closed (without the question) and everything freed.
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    // Types the user's name and the password and clicks 登录; returns once the working window has
    // painted. Throws when the login is refused.
    void login(const QString& userName, const QString& password);
    // Opens a main-window entry by its button and returns once the window has painted.
    void open(const QString& button);
    // Puts pending paints and queued work (the start page's browser) behind us.
    static void settle();

    Tmain& main();
    AppContext& context();

private:
    std::unique_ptr<Startup> startup_;
};

// The one program the window cases share: made afresh (after the one before has quit) before a
// run, and quit after it.
ProgramWindow& startProgram(const ConnectionSettings& settings);
ProgramWindow& runningProgram();
void quitProgram();

} // namespace orb::bench
