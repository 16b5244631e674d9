#include "app/FernhookStartup.h"
#include "platform/ProgramStart.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    orb::prepareProgramStart();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fernhook"));

    orb::FernhookStartup startup;
    if (!startup.run())
        return startup.exitCode();
    return app.exec();
}
