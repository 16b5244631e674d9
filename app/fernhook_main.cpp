/*
 * Settles the fernhook home folder from the program's arguments, runs the start-up, then gives
 * control to the Qt event loop, whose result becomes the exit code.
 */
#include "app/FernhookStartup.h"
#include "harvester/tasks/HarvesterHome.h"
#include "platform/DataFolder.h"
#include "platform/ProgramStart.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    orb::prepareProgramStart();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fernhook"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORBWELL_VERSION));
    const orb::ProgramArguments arguments = orb::readProgramArguments(
        QCoreApplication::arguments(),
        {orb::HarvesterHome::option, orb::HarvesterHome::variable, orb::HarvesterHome::description});
    // Tests that a code is present, not its value, so a present 0 also ends the program here.
    if (arguments.exitCode)
        return *arguments.exitCode;
    if (!orb::HarvesterHome::choose(arguments.folder))
        return 2;

    orb::FernhookStartup startup;
    if (!startup.run())
        return startup.exitCode();
    return app.exec();
}
