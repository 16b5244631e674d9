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
    QString dataFolder;
    if (!orb::readNamedFolder(QCoreApplication::arguments(), QLatin1String(orb::DataFolder::option),
                              orb::DataFolder::variable, dataFolder))
        return 2;
    orb::DataFolder::choose(dataFolder);

    int code = 0;
    {
        orb::Startup startup;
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
