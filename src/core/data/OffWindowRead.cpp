#include "core/data/OffWindowRead.h"

#include "core/data/AppDatabase.h"
#include "platform/ui/WorkProgress.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace orb {

Dataset::ReadElsewhere readOffWindowThread(QWidget* window, const QString& title,
                                           const ConnectionSettings& settings)
{
    return [window, title, settings](const std::function<void(Database& other)>& read) {
        WorkProgress progress(window, title, QStringLiteral("正在查找数据......"));
        progress.runOffThread([&](const WorkProgress::Done&) {
            const std::unique_ptr<Database> own = openWorkConnection(settings);
            read(*own);
        });
    };
}

Dataset::ReadElsewhere readOffWindowThreadIfEmbedded(QWidget* window, const QString& title,
                                                     const ConnectionSettings& settings)
{
    if (settings.engine != SqlEngine::SQLite)
        return {};
    return readOffWindowThread(window, title, settings);
}

void readBesideWindow(QObject* receiver, const ConnectionSettings& settings,
                      std::function<void(Database& own)> read,
                      std::function<void(std::exception_ptr failure)> done)
{
    // Looked at on the window's thread only, where the receiver goes.
    const QPointer<QObject> alive(receiver);
    // The application's pool: a read still running when the program quits is waited for.
    QThreadPool::globalInstance()->start([settings, read = std::move(read), done = std::move(done), alive] {
        std::exception_ptr failure;
        try {
            const std::unique_ptr<Database> own = openWorkConnection(settings);
            read(*own);
        } catch (...) {
            failure = std::current_exception();
        }
        // Nothing to tell once the program is quitting.
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application,
                [done, failure, alive] {
                    if (alive)
                        done(failure);
                },
                Qt::QueuedConnection);
    });
}

} // namespace orb
