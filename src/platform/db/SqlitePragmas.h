#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace orb {

class Database;

// Gives an SQLite connection other settings (PRAGMA name = value) for the length of one piece of
// work, and the values it had back when it goes, also after a failure. Nothing on PostgreSQL.
// The names are the program's own, never a user's text.
class SqlitePragmas {
public:
    SqlitePragmas(Database& db, const QList<std::pair<QString, qint64>>& settings);
    ~SqlitePragmas();
    SqlitePragmas(const SqlitePragmas&) = delete;
    SqlitePragmas& operator=(const SqlitePragmas&) = delete;

private:
    Database& db_;
    QList<std::pair<QString, qint64>> usual_; // as found, to be given back
};

} // namespace orb
