#pragma once

#include "platform/db/Database.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class QObject;

namespace orb {

// The reads of the lists a window shows, made beside the window so that it never waits for one:
// a shown list's pages, its title sorts, its totals. They run one after another on a thread of
// their own, each on that thread's connection to the database of the list that asked, made as
// the list's own connection was (Database::openLike), and kept open between reads: a server's
// new session is slow at its first statements, and a list scrolled on reads page after page. A
// connection no read used for a while is let go. What a read found goes back to the thread that
// asked, as `done`, unless the object that asked is gone by then.
//
// A read waits for its server as every statement of the program does (ServerSilence.h): a
// silent server has it fail after its bound, on this thread, while the window goes on; the reads
// queued behind it for the same database fail with it then, each told to its list.
class ListReads {
public:
    using Read = std::function<void(Database& own)>;
    // On the asking thread: what `read` threw, null when it ended well.
    using Done = std::function<void(std::exception_ptr failure)>;
    // Set by the asker once the read is no longer wanted: one not begun by then is not made,
    // and its `done` is not called.
    using Dropped = std::shared_ptr<std::atomic<bool>>;

    // Queues `read` on a connection like `like`'s. Called on the thread `receiver` lives on (and
    // `done` runs on), which must have an event loop: the window's.
    static void start(QObject* receiver, const Database& like, Read read, Done done,
                      Dropped dropped = {});
    // The connection like `like`'s is made now, where none is kept, for the reads to come (a list
    // just shown): nothing is told, a connection that cannot be made is tried again by them.
    static void prepare(QObject* receiver, const Database& like);
    // Reads queued or under way whose `done` has not yet run (one waiting for a silent server
    // among them).
    static int underWay();
    // Whether reads beside the window can be made from this thread: the application's own.
    static bool available();
    // The connections kept for the reads are closed once no read uses them (a test's database
    // is about to go).
    static void letGoOfConnections();
    // The program ends: no read begins any more, the kept connections are closed and the
    // thread ends. Waits for that at most `bound`; false when a read still waits (for a silent
    // server) by then: what it uses must then outlive the program's end (see endProgram).
    static bool end(std::chrono::milliseconds bound);
    // Hears every statement of the reads from now on, on their thread (a benchmark replays
    // them); none: nothing is heard.
    static void setStatementObserver(Database::StatementObserver observer);
};

} // namespace orb
