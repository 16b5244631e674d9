#pragma once

#include <memory>

namespace orb {

class Database;
class HarvesterSettings;
class TfrmMain;

// Fernhook's start: the messages' caption, the database in the home folder (made on first
// start), the settings file beside it, then the main window with its task list. A database that
// cannot be opened is reported and the start fails with a non-zero exit code for main() to
// return.
class FernhookStartup {
public:
    FernhookStartup();
    ~FernhookStartup();

    // True when the main window is shown; false after the failure has been shown.
    bool run();
    int exitCode() const { return exitCode_; }

    Database* database() const { return db_.get(); }
    HarvesterSettings* settings() const { return settings_.get(); }
    TfrmMain* mainWindow() const { return main_.get(); }

private:
    std::unique_ptr<Database> db_;
    std::unique_ptr<HarvesterSettings> settings_;
    std::unique_ptr<TfrmMain> main_;
    int exitCode_ = 0;
};

} // namespace orb
