#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace orb {

struct ConnectionSettings;

// One run of a PostgreSQL client program (pg_dump, pg_restore).
struct PgToolRun {
    bool started = false;
    int exitCode = -1;
    QByteArray output;
    QString errors;

    bool succeeded() const { return started && exitCode == 0; }
};

// Runs the client program `name`, or the one the settings key [backup] <name> names, with an
// argument list and never through a shell. The connection's password goes into a pass file
// readable by its owner only, named by PGPASSFILE and removed afterwards; without a password
// libpq reads ~/.pgpass. `progress` runs while the program works. `applicationName` (PGAPPNAME)
// names the run's session on the server, for the program to find it there.
// With `output`, what the program writes goes there piece by piece as it comes instead of into
// PgToolRun::output (a restore's script, far larger than memory should hold).
PgToolRun runPgTool(const QString& name, const QStringList& arguments,
                    const ConnectionSettings& connection, const std::function<void()>& progress,
                    const QString& applicationName = {},
                    const std::function<void(const QByteArray&)>& output = {});

// The connection as one --dbname argument (a quoted connection string, so that no value
// can add options of its own).
QString pgConnectionArgument(const ConnectionSettings& connection);

// Why a run failed, for the user: a missing or too old program in the program's own words,
// else the program's message.
QString pgToolFailure(const QString& name, const PgToolRun& run);

} // namespace orb
