/*
 * Runs the whole program inside the benchmark's process, one instance at a time, held in a
 * function-local static. startProgram() has to succeed before runningProgram() can be used.
 * Construction starts the program and points its login at the benchmark's database; login() and
 * open() then drive the main window and throw when refused.
 */
#include "ProgramWindow.h"

#include "app/Startup.h"
#include "core/data/AppDatabase.h"
#include "core/mainwindow/Navigator.h"
#include "core/mainwindow/Tmain.h"
#include "core/session/LoginController.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QDir>

#include <stdexcept>

namespace orb::bench {

namespace {

std::unique_ptr<ProgramWindow>& benchProgramWindow()
{
    static std::unique_ptr<ProgramWindow> window;
    return window;
}

} // namespace

ProgramWindow& startProgram(const ConnectionSettings& settings)
{
    // The old window goes first: make_unique alone would build the new program while the old one
    // still lived. If construction throws, the holder stays empty.
    quitProgram();
    benchProgramWindow() = std::make_unique<ProgramWindow>(settings);
    return *benchProgramWindow();
}

ProgramWindow& runningProgram()
{
    if (!benchProgramWindow())
        throw std::runtime_error("no program window is running");
    return *benchProgramWindow();
}

void quitProgram()
{
    benchProgramWindow().reset();
    ProgramWindow::settle();
}

ProgramWindow::ProgramWindow(const ConnectionSettings& settings)
{
    // The program's settings file stays the user's: the window reads a private one.
    if (qEnvironmentVariableIsEmpty("ORBWELL_CONFIG"))
        qputenv("ORBWELL_CONFIG", QDir::temp().filePath(QStringLiteral("orbwell-bench.ini")).toLocal8Bit());
    // Set before run(), so it already holds for message boxes raised during the start.
    MessageBox::setTestMode(true);
    startup_ = std::make_unique<Startup>();
    if (!startup_->run())
        throw std::runtime_error("the program did not start");
    auto* login = startup_->mainWindow()->findChild<LoginController*>();
    if (!login)
        throw std::runtime_error("the main window has no login");
    // Captures settings by copy, since the opener may run after the caller's reference has gone.
    login->setDatabaseOpener([settings] { return openAppDatabase(settings); });
    settle();
}

ProgramWindow::~ProgramWindow()
{
    if (startup_ && startup_->mainWindow())
        startup_->mainWindow()->closeWithoutAsking();
    startup_.reset();
}

void ProgramWindow::settle()
{
    QCoreApplication::processEvents();
    // processEvents() does not carry out deleteLater() requests, so they are sent here; the null
    // receiver means every object's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ProgramWindow::login(const QString& userName, const QString& password)
{
    auto* login = main().findChild<LoginController*>();
    if (!login->login(userName, password))
        throw std::runtime_error("the benchmark's user cannot log in");
    // repaint() paints before it returns, where update() would only queue the paint.
    main().repaint();
}

void ProgramWindow::open(const QString& button)
{
    if (!main().navigator().open(button))
        throw std::runtime_error("the entry did not open");
    main().repaint();
}

Tmain& ProgramWindow::main()
{
    return *startup_->mainWindow();
}

AppContext& ProgramWindow::context()
{
    return *startup_->context();
}

} // namespace orb::bench
