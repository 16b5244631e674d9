#include "app/FernhookStartup.h"
#include "platform/ProgramStart.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    orb::prepareProgramStart();
    // The web engine's views share one GL context; this must be said before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fernhook"));

    orb::FernhookStartup startup;
    if (!startup.run())
        return startup.exitCode();
    return app.exec();
}
