#include "app/FernhookStartup.h"

#include "harvester/pages/WebPageSource.h"
#include "harvester/process/TfrmProcess.h"
#include "harvester/tasks/HarvesterDatabase.h"
#include "harvester/tasks/HarvesterHome.h"
#include "harvester/tasks/HarvesterMessages.h"
#include "harvester/tasks/HarvesterSettings.h"
#include "harvester/tasks/TfrmMain.h"
#include "platform/db/DbError.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowPlacement.h"

namespace orb {

FernhookStartup::FernhookStartup() = default;

FernhookStartup::~FernhookStartup()
{
    // The window goes before the list's connection, every web page before their profile.
    main_.reset();
    db_.reset();
    releaseHarvesterWebProfile();
}

bool FernhookStartup::run()
{
    MessageBox::setDefaultCaption(harvesterTitle());
    installHarvesterErrorSink();

    try {
        db_ = HarvesterDatabase::open(HarvesterHome::databaseFile());
        settings_ = std::make_unique<HarvesterSettings>(HarvesterHome::settingsFile(),
                                                        HarvesterHome::path());
        main_ = std::make_unique<TfrmMain>(*db_, *settings_);
        installRunWindow(*main_);
    } catch (const DbError& e) {
        main_.reset();
        db_.reset();
        MessageBox::error(nullptr, databaseOpenMessage(e.message()), errorCaption());
        // A failed start is a failure to whoever started the program.
        exitCode_ = 1;
        return false;
    } catch (const std::exception& e) {
        main_.reset();
        db_.reset();
        reportError(nullptr, e);
        exitCode_ = 1;
        return false;
    }

    centreOnDesktop(main_.get());
    main_->show();
    return true;
}

} // namespace orb
