#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace orb {

// What a restore may bring in: the program's own tables and rows, nothing else. A backup file
// comes from outside and is data, never code: a trigger, a view, a function or a table of
// another shape in it would run or stay in the live database.

// Opens `path` read-only for a check: defensive, and with the functions of its schema not
// trusted, so that reading it runs nothing it holds. Null when it cannot be opened.
sqlite3* openSqliteBackupForCheck(const QString& path);

// Whether every object the file's sqlite_master lists is one the program's own schema makes,
// with the very statement the schema makes it with (a trigger, a view, another table or index,
// a table of other columns is not).
bool sqliteHoldsOnlyOurObjects(sqlite3* file);

// The entries of a PostgreSQL custom-format archive (as `pg_restore --list` lists them) that a
// restore brings in: our tables in our schema, their rows and their primary keys. Indexes are
// left out: the program makes its own after the restore. Anything that runs code or lives
// outside our tables (a function, a trigger, a rule, a view, an extension, a table elsewhere, …)
// refuses the whole archive.
struct PgArchiveSelection {
    bool refused = false;
    QByteArray list;    // the lines of the entries to restore, for pg_restore -L
    QStringList tables; // our tables the archive holds, in lower case
};
PgArchiveSelection selectPgArchiveEntries(const QByteArray& listing, const QString& schema);

// Reads the SQL a restore of the selected entries would send (pg_restore writing to a file)
// piece by piece: only the statements the restore of our own tables makes pass. The archive's
// statements are its own text, whatever its list says they are; this is what keeps a made-up
// archive from running anything.
class PgRestoreScriptCheck {
public:
    explicit PgRestoreScriptCheck(const QString& schema);

    void feed(const QByteArray& chunk);
    // Whether everything read was ours (call after the last piece).
    bool finish();

private:
    void line(QByteArrayView text);
    bool statement(const QString& text);
    bool isOurTable(const QString& schemaPart, const QString& tablePart, QString* table) const;

    QString schema_;
    QByteArray pending_;
    QString statement_;
    bool inCopy_ = false;
    bool refused_ = false;
};

} // namespace orb
