#include "app/Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orbwell"));

    orb::Startup startup;
    if (!startup.run())
        return 1;
    return app.exec();
}
