// Loaded into the fernhook program by its start-up test (LD_PRELOAD): once the main window is up
// it runs the task list's current task as a user would, "执行任务" and then "保存网页" in the run
// window, so that the program itself loads a page in its web engine. It touches nothing else.

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

QWidget* shownMainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("frmMain") && window->isVisible())
            return window;
    }
    return nullptr;
}

void runTheFirstTask()
{
    // The engine's own processes start from this one: they must not load the driver too.
    qunsetenv("LD_PRELOAD");

    auto* poll = new QTimer(QCoreApplication::instance());
    auto asked = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, asked] {
        // The run window is modal: a click queued from here reaches it inside its own loop.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            auto* save = modal->findChild<QPushButton*>(QStringLiteral("btnSaveHtml"));
            // A busy machine may show the window before its buttons are ready: a click on a
            // disabled button is lost, so wait until it takes one.
            if (modal->objectName() == QLatin1String("frmProcess") && save && save->isVisible()
                && save->isEnabled()) {
                poll->stop();
                QMetaObject::invokeMethod(save, &QPushButton::click, Qt::QueuedConnection);
            }
            return;
        }
        if (*asked)
            return;
        if (QWidget* main = shownMainWindow()) {
            auto* run = main->findChild<QAction*>(QStringLiteral("actStartProcess"));
            if (run && run->isEnabled()) {
                *asked = true;
                QMetaObject::invokeMethod(run, &QAction::trigger, Qt::QueuedConnection);
            }
        }
    });
    poll->start(50);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(runTheFirstTask)
