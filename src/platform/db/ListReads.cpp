#include "platform/db/ListReads.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace orb {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A connection no read used for this long is let go: a program nobody uses holds its window's
// connection alone.
constexpr std::chrono::seconds idleSpell{90};
// Databases with a connection kept at once: the program reads one; a test executable meets many
// one after another.
constexpr size_t keptAtMost = 2;

struct Job {
    Database::Likeness like;
    ListReads::Read read;
    ListReads::Done done;
    QPointer<QObject> receiver;
    ListReads::Dropped dropped;
};

struct Kept {
    ConnectionSettings settings;
    std::unique_ptr<Database> db;
    SteadyClock::time_point used;
};

// Made once and never taken down: the thread may still wait for a silent server while the
// program's static objects go (the program then ends at once, see ListReads::end).
struct Reader {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;
    std::deque<Job> jobs;
    bool running = false;
    std::atomic<bool> ending = false;
    bool threadEnded = false;
    bool letGo = false;
    std::atomic<int> underWay{0};
    Database::StatementObserver observer;
};

Reader& reader()
{
    static Reader* const shared = new Reader;
    return *shared;
}

Database& connectionFor(std::vector<Kept>& kept, const Database::Likeness& like)
{
    for (Kept& k : kept) {
        if (k.settings == like.settings) {
            k.used = SteadyClock::now();
            return *k.db;
        }
    }
    if (kept.size() >= keptAtMost) {
        auto oldest = kept.begin();
        for (auto k = kept.begin(); k != kept.end(); ++k) {
            if (k->used < oldest->used)
                oldest = k;
        }
        kept.erase(oldest);
    }
    std::unique_ptr<Database> db;
    try {
        db = Database::openLike(like);
    } catch (const DbError& e) {
        // The list's own connection reached the database a moment ago: to the user this is the
        // connection lost, a read that read nothing.
        DbError lost(e.message(), DbError::Kind::Other, e.nativeCode(), DbError::Cause::ConnectionLost);
        lost.setEngine(like.settings.engine);
        throw lost;
    }
    kept.push_back({like.settings, std::move(db), SteadyClock::now()});
    return *kept.back().db;
}

void tell(Job& job, std::exception_ptr failure)
{
    Reader& r = reader();
    // Told on the application's thread, where the receiver lives and is looked at.
    QCoreApplication* application = QCoreApplication::instance();
    if (application && !r.ending) {
        QMetaObject::invokeMethod(
            application,
            [receiver = job.receiver, done = std::move(job.done), dropped = job.dropped, failure] {
                --reader().underWay;
                if (receiver && !(dropped && *dropped))
                    done(failure);
            },
            Qt::QueuedConnection);
    } else {
        --r.underWay;
    }
}

bool lostConnection(std::exception_ptr failure)
{
    if (!failure)
        return false;
    try {
        std::rethrow_exception(failure);
    } catch (const DbError& e) {
        return e.cause() == DbError::Cause::ConnectionLost;
    } catch (...) {
        return false;
    }
}

void run()
{
    Reader& r = reader();
    std::vector<Kept> kept;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(r.mutex);
            const bool woken = r.wake.wait_for(lock, idleSpell, [&r] {
                return r.ending || r.letGo || !r.jobs.empty();
            });
            if (r.ending)
                break;
            if (r.letGo || !woken) {
                r.letGo = false;
                lock.unlock();
                const SteadyClock::time_point idleSince = SteadyClock::now() - idleSpell;
                std::erase_if(kept, [&](const Kept& k) { return woken || k.used <= idleSince; });
                continue;
            }
            job = std::move(r.jobs.front());
            r.jobs.pop_front();
        }
        if (job.dropped && *job.dropped) {
            --r.underWay;
            continue;
        }
        std::exception_ptr failure;
        try {
            Database& db = connectionFor(kept, job.like);
            {
                std::lock_guard lock(r.mutex);
                db.setStatementObserver(r.observer);
            }
            job.read(db);
        } catch (...) {
            failure = std::current_exception();
        }
        const ConnectionSettings settings = job.like.settings;
        tell(job, failure);
        // The server went away, or is silent: the reads waiting for the same one are told so at
        // once, rather than each after a wait of its own.
        if (lostConnection(failure)) {
            std::deque<Job> behind;
            {
                std::lock_guard lock(r.mutex);
                for (auto waiting = r.jobs.begin(); waiting != r.jobs.end();) {
                    if (waiting->like.settings == settings) {
                        behind.push_back(std::move(*waiting));
                        waiting = r.jobs.erase(waiting);
                    } else {
                        ++waiting;
                    }
                }
            }
            for (Job& waiting : behind)
                tell(waiting, failure);
        }
    }
    // Closed here, on the thread that opened them.
    kept.clear();
    std::lock_guard lock(r.mutex);
    r.underWay -= int(r.jobs.size());
    r.jobs.clear();
    r.threadEnded = true;
    r.ended.notify_all();
}

void endAtApplicationsEnd()
{
    ListReads::end(std::chrono::milliseconds(1000));
}

} // namespace

bool ListReads::available()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void ListReads::start(QObject* receiver, const Database& like, Read read, Done done, Dropped dropped)
{
    Reader& r = reader();
    Job job{like.likeness(), std::move(read), std::move(done), receiver, std::move(dropped)};
    std::lock_guard lock(r.mutex);
    if (r.ending)
        return;
    if (!r.running) {
        r.running = true;
        // Its connections close while the application is still there: at its end, or as it
        // quits when the program's event loop ends first.
        qAddPostRoutine(endAtApplicationsEnd);
        std::thread(run).detach();
    }
    ++r.underWay;
    r.jobs.push_back(std::move(job));
    r.wake.notify_one();
}

int ListReads::underWay()
{
    return reader().underWay;
}

void ListReads::prepare(QObject* receiver, const Database& like)
{
    start(receiver, like, [](Database&) {}, [](std::exception_ptr) {});
}

void ListReads::letGoOfConnections()
{
    Reader& r = reader();
    std::lock_guard lock(r.mutex);
    r.letGo = true;
    r.wake.notify_one();
}

bool ListReads::end(std::chrono::milliseconds bound)
{
    Reader& r = reader();
    std::unique_lock lock(r.mutex);
    if (!r.running)
        return true;
    // Asked before: not waited for a second time.
    if (r.ending)
        return r.threadEnded;
    r.ending = true;
    r.wake.notify_one();
    return r.ended.wait_for(lock, bound, [&r] { return r.threadEnded; });
}

void ListReads::setStatementObserver(Database::StatementObserver observer)
{
    Reader& r = reader();
    std::lock_guard lock(r.mutex);
    r.observer = std::move(observer);
}

} // namespace orb
