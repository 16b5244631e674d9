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
    QString home;
    if (!orb::readNamedFolder(QCoreApplication::arguments(), QLatin1String(orb::HarvesterHome::option),
                              orb::HarvesterHome::variable, home))
        return 2;
    orb::HarvesterHome::choose(home);

    orb::FernhookStartup startup;
    if (!startup.run())
        return startup.exitCode();
    return app.exec();
}
