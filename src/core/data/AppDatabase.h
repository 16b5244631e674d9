#pragma once

#include "platform/db/Database.h"

#include <memory>

class QSettings;

namespace orb {

// The connection the settings file names, group "database": `driver` ("sqlite", the default,
// or "postgresql"), and for a server `host`, `port`, `name`, `user`, `password`. The embedded
// database is "orbwell.db" in the data folder. Throws DbError for a driver it does not know.
ConnectionSettings appConnectionSettings(const QSettings& settings);
ConnectionSettings appConnectionSettings(); // from the program's settings file

// Opens the program's database: the connection; on first start every table with its initial
// rows; on every connection its scratch tables. On a team database an earlier version made, the
// indexes this version adds and retires are changed beside the program (startIndexStepBeside),
// after this returns. Throws DbError when any of it fails (the login reports that as a failed
// connection), and before any connect to a team server whose waits the program would not watch
// (roundTripsUnwatched).
std::unique_ptr<Database> openAppDatabase(const ConnectionSettings& settings);
std::unique_ptr<Database> openAppDatabase();

// One more connection to a database the program has open, for work on a thread of its own (a
// connection belongs to the thread that opened it, so open it there): the program's spelling of
// the names and its scratch tables; the tables are taken as they are. An embedded file that is no
// longer there is refused as the program's own connection refuses it, never created. Throws
// DbError.
std::unique_ptr<Database> openWorkConnection(const ConnectionSettings& settings);

} // namespace orb
