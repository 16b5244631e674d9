// Loaded into the fernhook program by its start-up test (LD_PRELOAD): once the main window is up
// it runs the task list's current task as a user would, "执行任务" and then "保存网页" in the run
// window (pressed while the engine is still loading the window's empty page), so that the
// program itself loads a page in its web engine. It touches nothing else.
// Each step it takes, and what the engine says of the page, goes to standard error: the test
// shows that when the page is not saved.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

void say(const QString& line)
{
    std::fprintf(stderr, "driver: %s\n", qUtf8Printable(line));
    std::fflush(stderr);
}

QWidget* shownMainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("frmMain") && window->isVisible())
            return window;
    }
    return nullptr;
}

// A window other than the run window: its class, caption and texts.
QString describe(QWidget* window)
{
    QStringList texts;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return QStringLiteral("%1 \"%2\" %3")
        .arg(QString::fromLatin1(window->metaObject()->className()), window->windowTitle(),
             texts.join(QLatin1String(" | ")));
}

void watchEngine(QWidget* runWindow)
{
    for (QWebEnginePage* page : runWindow->findChildren<QWebEnginePage*>()) {
        QObject::connect(page, &QWebEnginePage::loadingChanged, page,
                         [](const QWebEngineLoadingInfo& info) {
                             say(QStringLiteral("load of %1: status %2, error %3 %4, http %5")
                                     .arg(info.url().toString())
                                     .arg(int(info.status()))
                                     .arg(info.errorCode())
                                     .arg(info.errorString())
                                     .arg(info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain
                                              ? info.errorCode()
                                              : 0));
                         });
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page,
                         [](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                             say(QStringLiteral("render process ended: status %1, exit code %2")
                                     .arg(int(status))
                                     .arg(code));
                         });
    }
}

void runTheFirstTask()
{
    // The engine's own processes start from this one: they must not load the driver too.
    qunsetenv("LD_PRELOAD");

    auto* poll = new QTimer(QCoreApplication::instance());
    auto asked = std::make_shared<bool>(false);
    auto clicked = std::make_shared<bool>(false);
    auto lastSeen = std::make_shared<QString>();
    QObject::connect(poll, &QTimer::timeout, poll, [asked, clicked, lastSeen] {
        const auto seen = [lastSeen](const QString& what) {
            if (what != *lastSeen) {
                *lastSeen = what;
                say(what);
            }
        };
        // The run window is modal: a click queued from here reaches it inside its own loop.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (modal->objectName() != QLatin1String("frmProcess")) {
                seen(QStringLiteral("a window in front: ") + describe(modal));
                return;
            }
            if (*clicked) {
                if (auto* status = modal->findChild<QStatusBar*>())
                    seen(QStringLiteral("run window status: ") + status->currentMessage());
                return;
            }
            auto* save = modal->findChild<QPushButton*>(QStringLiteral("btnSaveHtml"));
            auto* page = modal->findChild<QWebEnginePage*>();
            // A busy machine may show the window before its buttons are ready: a click on a
            // disabled button is lost, so wait until it takes one.
            if (!save || !save->isVisible() || !save->isEnabled() || !page)
                return;
            *clicked = true;
            watchEngine(modal);
            // The press comes while the engine loads the window's empty page, which at its
            // first start takes a while: the moment a first page was once lost.
            const auto press = [save](const QString& when) {
                say(QStringLiteral("pressing 保存网页 ") + when);
                QMetaObject::invokeMethod(save, &QPushButton::click, Qt::QueuedConnection);
            };
            if (page->isLoading())
                press(QStringLiteral("while the empty page loads"));
            else if (page->history()->count() > 0)
                press(QStringLiteral("after the empty page loaded"));
            else
                QObject::connect(page, &QWebEnginePage::loadingChanged, save,
                                 [press, pressed = std::make_shared<bool>(false)](
                                     const QWebEngineLoadingInfo& info) {
                                     if (*pressed
                                         || info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
                                         return;
                                     *pressed = true;
                                     press(QStringLiteral("as the empty page's load begins"));
                                 });
            return;
        }
        if (*asked)
            return;
        if (QWidget* main = shownMainWindow()) {
            auto* run = main->findChild<QAction*>(QStringLiteral("actStartProcess"));
            if (run && run->isEnabled()) {
                *asked = true;
                say(QStringLiteral("pressing 执行任务"));
                QMetaObject::invokeMethod(run, &QAction::trigger, Qt::QueuedConnection);
            }
        }
    });
    poll->start(50);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(runTheFirstTask)
