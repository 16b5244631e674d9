#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QProcess;

namespace orb::test {

// A PostgreSQL server of a test's own, for what must not happen to the server other tests share
// (a restart): the server programs found as scripts/test finds them, run as the postgres user
// when the test runs as root, its data in a temp folder. It trusts only its Unix socket, in that
// folder of mode 0700; on a free port of 127.0.0.1 it asks for a password made for it.
// The postmaster is the test's own child and gets SIGQUIT when the thread that started it ends,
// however the test ends (a crash, a kill -9, CTest's time-out); a folder that a killed test
// left behind is removed by the next private server. Stopped, and its folder removed, with the
// object. Start and restart it from the test's main thread.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Empty when it runs, else why it does not (no server programs, a failed start).
    QString failure() const { return failure_; }
    // Its "postgres" database as the postgres user on 127.0.0.1, with the password: the program
    // reaches it as it reaches a team server, and a stopped server is one that refuses. The same
    // as a libpq connection string (for ORBWELL_TEST_PG).
    ConnectionSettings settings() const;
    QString connectionString() const;

    // A fast shutdown and a start: every session ends, as at a restart. False when it failed.
    bool stop();
    bool start();

    // The postmaster and every process it started (its sessions' processes and its helpers), the
    // postmaster first; empty when it does not run. Complete while the postmaster is stopped;
    // otherwise a process it starts meanwhile may be missing.
    QList<int> processIds() const;

    // The server every test database of this process goes to from the first call on
    // (ORBWELL_TEST_PG names it), stopped as the process ends; failure() says why when it does
    // not run. From a test class's initTestCase.
    static PrivateServer& forThisProcess();

private:
    bool waitUntilReady();

    QTemporaryDir dir_;
    QString bin_;
    QString password_;
    int port_ = 0;
    std::unique_ptr<QProcess> postmaster_;
    QString failure_;
};

} // namespace orb::test
