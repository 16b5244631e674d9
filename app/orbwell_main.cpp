/*
 * Chooses the data folder before the start-up object exists, registers a handler that closes the
 * main window without asking, runs the event loop and passes its result through endProgram.
 */
#include "app/CleanExit.h"
#include "app/Startup.h"
#include "core/mainwindow/Tmain.h"
#include "platform/DataFolder.h"
#include "platform/ProgramStart.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    orb::prepareProgramStart();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orbwell"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORBWELL_VERSION));
    const orb::ProgramArguments arguments = orb::readProgramArguments(
        QCoreApplication::arguments(),
        {orb::DataFolder::option, orb::DataFolder::variable, orb::DataFolder::description});
    if (arguments.exitCode)
        return *arguments.exitCode;
    if (!orb::DataFolder::choose(arguments.folder))
        return 2;

    // Declared outside the block so that the loop's result outlives startup, which is destroyed
    // before endProgram runs.
    int code = 0;
    {
        orb::Startup startup;
        // Installed before run(), so a request can arrive while there is no main window yet; hence
        // the null test.
        orb::installCleanExit([&startup] {
            if (orb::Tmain* main = startup.mainWindow())
                main->closeWithoutAsking();
        });
        if (!startup.run())
            return 1;
        if (orb::cleanExitRequested())
            return 0; // told to end while starting: nothing has been opened yet
        code = app.exec();
    }
    return orb::endProgram(code);
}
