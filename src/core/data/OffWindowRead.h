#pragma once

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace orb {

// The connection a work off the window's thread uses (a connection belongs to the thread that
// opened it, so make this there), as openWorkConnection() opens it. A server connection is a
// process on the server whose first statements are slow while it maps the server's shared
// buffers: on the thread of runOffWindowThread() it is kept for the next work with the same
// settings, and closed there once no work has used it for workConnectionIdleSpell (a program
// nobody uses holds its window's connection alone) or as the program quits. A work started from
// inside another, whose connection may be in a transaction, opens one of its own. An embedded
// connection is a file opened, and is opened for each work.
class WorkConnection {
public:
    explicit WorkConnection(const ConnectionSettings& settings);
    ~WorkConnection();
    WorkConnection(const WorkConnection&) = delete;
    WorkConnection& operator=(const WorkConnection&) = delete;

    Database& operator*() const { return *db_; }
    Database* operator->() const { return db_; }

private:
    std::unique_ptr<Database> own_; // one opened for this work alone
    Database* db_ = nullptr;
};

// How long the works' server connection stays open after a work: the next work within it finds
// the server process warm.
inline constexpr std::chrono::milliseconds workConnectionIdleSpell{90000};
// The spell for the connections given back from now on (a test shortens it).
void setWorkConnectionIdleSpell(std::chrono::milliseconds spell);

// For Dataset::open: a long list read on a connection of its own to the database `settings`
// name, off the window's thread. The windows keep painting and the user's input waits until the
// list is read; a read that runs long shows "正在查找数据......" under `title` over a moving bar.
Dataset::ReadElsewhere readOffWindowThread(QWidget* window, const QString& title,
                                           const ConnectionSettings& settings);

// The same for the embedded database, whose reads take the program's own time; none (the list
// read on the window's connection) for a server, which does the statement's work itself and
// where a connection of its own cost a team's list more than the read: a new server process's
// first statements and its scratch tables, about 0.1 s.
Dataset::ReadElsewhere readOffWindowThreadIfEmbedded(QWidget* window, const QString& title,
                                                     const ConnectionSettings& settings);

// For a window that is used while a long list of it is still being read: `read` runs on a
// thread and a connection of its own to the database `settings` name, and returns at once;
// `done` then runs on the window's thread with what `read` threw (null when it ended well),
// unless `receiver` is gone by then. `read` touches no window; what it reads it keeps for `done`.
void readBesideWindow(QObject* receiver, const ConnectionSettings& settings,
                      std::function<void(Database& own)> read,
                      std::function<void(std::exception_ptr failure)> done);
// Whether a read of readBesideWindow() has not yet ended (one waiting for a silent server).
bool readsBesideWindowUnderWay();

} // namespace orb
