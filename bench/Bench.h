#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace orb {
class Database;
}

namespace orb::bench {

// What the generator makes. At scale 1 a team the size our users keep in one database: a manager
// and 50 reps in 5 groups, 100 000 customers (2 000 per rep), a million contact records and
// 200 000 raw-data rows, with opportunities, orders, reminders and hand-over rules around them.
struct GeneratorOptions {
    double scale = 1.0;
    quint64 seed = 14;
};

// The day the generated history ends; dates spread over the three years before it.
QDate referenceDay();
// The password of every generated user.
QString benchPassword();

// Fills a database that holds the program's tables and initial rows (and nothing else) with a
// generated team. The same seed and scale always give the same rows. `progress` hears a line per
// table. Throws DbError.
void generate(Database& db, const GeneratorOptions& options,
              const std::function<void(const QString&)>& progress = {});

// A fingerprint of a few generated tables (users, customer, contact, material), the same on
// both engines for the same rows.
QByteArray checksum(Database& db);

} // namespace orb::bench
