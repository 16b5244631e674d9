#include "core/data/OffWindowRead.h"

#include "core/data/AppDatabase.h"
#include "platform/ui/OffWindowThread.h"
#include "platform/ui/WorkProgress.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace orb {

namespace {

// The server connection kept on the works' thread; touched on that thread only.
std::unique_ptr<Database>& keptWorkConnection()
{
    static std::unique_ptr<Database> kept;
    return kept;
}

Database& keptWorkConnection(const ConnectionSettings& settings)
{
    std::unique_ptr<Database>& kept = keptWorkConnection();
    // A transaction a work left open would be the next one's: that connection is not kept.
    if (kept && (kept->settings() != settings || kept->inTransaction()))
        kept.reset();
    if (!kept) {
        kept = openWorkConnection(settings);
        static bool closedAtEnd = false;
        if (!closedAtEnd) {
            closedAtEnd = true;
            atOffWindowThreadEnd([] {
                keptWorkConnection().reset();
                closedAtEnd = false;
            });
        }
    }
    return *kept;
}

} // namespace

WorkConnection::WorkConnection(const ConnectionSettings& settings)
{
    if (settings.engine == SqlEngine::PostgreSQL && onOffWindowThread()) {
        db_ = &keptWorkConnection(settings);
        return;
    }
    own_ = openWorkConnection(settings);
    db_ = own_.get();
}

WorkConnection::~WorkConnection()
{
    // Whoever heard this work's statements hears the next one's no longer.
    if (!own_)
        db_->setStatementObserver({});
}

Dataset::ReadElsewhere readOffWindowThread(QWidget* window, const QString& title,
                                           const ConnectionSettings& settings)
{
    return [window, title, settings](const std::function<void(Database& other)>& read) {
        WorkProgress progress(window, title, QStringLiteral("正在查找数据......"));
        progress.runOffThread([&](const WorkProgress::Done&) {
            const WorkConnection own(settings);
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
