#include "core/data/OffWindowRead.h"

#include "core/data/AppDatabase.h"
#include "platform/ui/OffWindowThread.h"
#include "platform/ui/WorkProgress.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

namespace orb {

namespace {

std::atomic<qint64> idleSpellMs{workConnectionIdleSpell.count()};
// Reads beside the window started and not yet ended.
std::atomic<int> readsBeside{0};

// The server connection kept on the works' thread, whether a work uses it now, and the timer that
// lets it go once no work has used it for the idle spell; touched on that thread only.
struct KeptWorkConnection {
    std::unique_ptr<Database> db;
    bool inUse = false;
    std::unique_ptr<QTimer> idle;
};

KeptWorkConnection& keptWorkConnection()
{
    static KeptWorkConnection kept;
    return kept;
}

// The kept connection for a work with `settings`, opened when there is none; null while a work
// uses it, so that a work started from inside that one opens its own.
Database* takeKeptWorkConnection(const ConnectionSettings& settings)
{
    KeptWorkConnection& kept = keptWorkConnection();
    if (kept.inUse)
        return nullptr;
    // A transaction a work left open would be the next one's: that connection is not kept.
    if (kept.db && (kept.db->settings() != settings || kept.db->inTransaction()))
        kept.db.reset();
    if (!kept.db)
        kept.db = openWorkConnection(settings);
    if (!kept.idle) {
        kept.idle = std::make_unique<QTimer>();
        kept.idle->setSingleShot(true);
        QObject::connect(kept.idle.get(), &QTimer::timeout, kept.idle.get(),
                         [] { keptWorkConnection().db.reset(); });
        atOffWindowThreadEnd([] {
            KeptWorkConnection& atEnd = keptWorkConnection();
            atEnd.db.reset();
            atEnd.idle.reset();
        });
    }
    kept.idle->stop();
    kept.inUse = true;
    return kept.db.get();
}

void giveBackKeptWorkConnection()
{
    KeptWorkConnection& kept = keptWorkConnection();
    kept.inUse = false;
    // Whoever heard this work's statements hears the next one's no longer.
    kept.db->setStatementObserver({});
    kept.idle->start(std::chrono::milliseconds(idleSpellMs.load()));
}

} // namespace

void setWorkConnectionIdleSpell(std::chrono::milliseconds spell)
{
    idleSpellMs = spell.count();
}

WorkConnection::WorkConnection(const ConnectionSettings& settings)
{
    if (settings.engine == SqlEngine::PostgreSQL && onOffWindowThread()) {
        db_ = takeKeptWorkConnection(settings);
        if (db_)
            return;
    }
    own_ = openWorkConnection(settings);
    db_ = own_.get();
}

WorkConnection::~WorkConnection()
{
    if (!own_)
        giveBackKeptWorkConnection();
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
    // The application's pool, which its end waits for: the program itself ends before that while
    // a read still waits (endProgram).
    ++readsBeside;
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
        --readsBeside;
    });
}

bool readsBesideWindowUnderWay()
{
    return readsBeside > 0;
}

} // namespace orb
