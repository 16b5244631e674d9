#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace orb {

class Database;

// Gives an SQLite connection other settings (PRAGMA name = value) for the length of one piece of
// work, and the values it had back when it goes, also after a failure. All or none: when one
// setting is refused, those set before it get their values back and the refusal (DbError) is
// thrown. Nothing on PostgreSQL. The names are the program's own, never a user's text.
class SqlitePragmas {
public:
    SqlitePragmas(Database& db, const QList<std::pair<QString, qint64>>& settings);
    ~SqlitePragmas();
    SqlitePragmas(const SqlitePragmas&) = delete;
    SqlitePragmas& operator=(const SqlitePragmas&) = delete;

private:
    void giveBack();

    Database& db_;
    QList<std::pair<QString, qint64>> usual_; // as found, to be given back
};

} // namespace orb
