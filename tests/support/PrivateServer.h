#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QTemporaryDir>

namespace orb::test {

// A PostgreSQL server of a test's own, for what must not happen to the server other tests share
// (a restart): initdb and pg_ctl of the server package, found as scripts/test finds them and run
// as the postgres user when the test runs as root, its data in a temp folder, listening on a
// free port of 127.0.0.1. Stopped, and its folder removed, with the object.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Empty when it runs, else why it does not (no server programs, a failed start).
    QString failure() const { return failure_; }
    // Its "postgres" database as the postgres user, and the same as a libpq connection string
    // (for ORBWELL_TEST_PG).
    ConnectionSettings settings() const;
    QString connectionString() const;

    // pg_ctl stop -m fast and start: every session ends, as at a restart. False when it failed.
    bool stop();
    bool start();

private:
    bool pgCtl(const QStringList& arguments);

    QTemporaryDir dir_;
    QString bin_;
    int port_ = 0;
    bool running_ = false;
    QString failure_;
};

} // namespace orb::test
