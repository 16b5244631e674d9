#pragma once

#include "platform/db/SqlEngine.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

class QSqlDatabase;

namespace orb {

// The one description of the database: every table of every subsystem, its columns and the
// columns that lists filter and join on. DDL for both engines is generated from it.

enum class ColumnType {
    Integer, // keys, counts, ids
    Real,    // amounts, rates
    Text,    // names, codes, times of day kept as text
    Memo,    // long free text
    Date,    // ISO date: TEXT yyyy-MM-dd in SQLite, DATE in PostgreSQL
    Bool,    // Yes/No, stored as 0/1 integer
};

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
};

// A list of one value of some columns, latest first and no date last, whose keys PostgreSQL
// reads from an index alone: (the columns, the date NULLS FIRST, the key), read backwards,
// carrying the further columns the list's condition tests.
struct LatestFirstList {
    QStringList equal;
    QString date;
    QStringList carried;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;   // the first column is the table's integer key
    QStringList indexed;        // columns with an index of their own; "a,b" indexes both
    QStringList inOrder;        // columns of `indexed` whose lists go in the order of the column
                                // and the key (latest first, newest key first among equals): on
                                // PostgreSQL their index is on (column, key), so that such a list
                                // needs no sort; SQLite's index of a column already ends with
                                // the key
    QStringList lowered;        // columns with an index on lower(column): the look-ups that
                                // ignore letter case (login names, duplicate checks on save)
    QStringList loweredInOrder; // columns of `lowered` also read whole in the order of the
                                // lowered value and the key (the duplicate clean-up): on
                                // PostgreSQL their index is on (lower(column), key) and carries
                                // the column, so that the read needs no row; SQLite's index of
                                // lower(column) already ends with the key
    QHash<QString, QStringList> loweredCarried; // PostgreSQL: columns of `loweredInOrder` whose
                                // rows a list shows whole in that order (the duplicate clean-up's
                                // check of the customers' short names): their keyed index also
                                // carries the list's further columns, so that the list is read
                                // from the index alone, without seeking each row in the table
    QStringList trimmed;        // columns with an index on trim(column): the exact look-ups
                                // that ignore surrounding spaces
    QStringList trimmedInOrder; // columns of `trimmed` whose rows of one value are also listed in
                                // key order (the lead analysis's region detail): on PostgreSQL
                                // their index is on (trim(column), key) and carries the column,
                                // so that the keys and the count need no row and no sort;
                                // SQLite's index of trim(column) already ends with the key
    QStringList nullsFirst;     // date columns the consoles list latest first, no date last:
                                // on PostgreSQL an index in SQLite's order of no date (first
                                // when ascending), read backwards for those lists; SQLite's own
                                // index of the column already is
    QStringList titleSorted;    // columns whose title-click order PostgreSQL reads from an
                                // index (with the key, and a text column's own value beside its
                                // sort value, so the sorted keys come from the index alone)
                                // instead of sorting every row; a date's plain index is left out
                                // there, the sorting one serves its look-ups. SQLite sorts by a
                                // function of the connection and keeps no such index
    QList<LatestFirstList> latestFirstLists; // PostgreSQL only: SQLite's consoles sort such
                                // lists (a unary plus keeps its planner off a date's index)
    QStringList sqliteIndexed;  // SQLite only: indexes ("a,b" as in `indexed`) that give a list's
                                // keys from the index alone where PostgreSQL needs none
    QStringList retired;        // plain indexes ("a,b" as in `indexed`) that earlier versions
                                // made and a longer index beginning with the same columns has
                                // replaced: dropped from a database that still holds them (on
                                // PostgreSQL once the indexes it lacks are built), and still the
                                // program's own in a backup made before
    QStringList retiredOnPostgres; // PostgreSQL indexes, by name, that earlier versions made and
                                // another has replaced: dropped from a database that still holds
                                // them, as `retired` (a restore there makes the indexes itself)
    bool keyIndexed = false;    // SQLite: an index on the key alone. A table keyed by an integer
                                // keeps its rows in key order, so reading a long list's keys in
                                // that order reads whole rows; the index holds the keys only
    bool temporary = false;     // per-connection scratch table
};

// Every table, permanent ones and scratch ones.
const QList<TableDef>& schemaTables();
const TableDef* findTable(const QString& name);

// CREATE TABLE and CREATE INDEX statements of the permanent tables.
QStringList schemaDdl(SqlEngine engine);
// The CREATE INDEX statements of the retired indexes, as earlier versions made them (alike on
// both engines).
QStringList retiredIndexDdl();
// A column's type as the CREATE TABLE statements write it ("INTEGER DEFAULT 0" for a Yes/No).
QString columnSqlType(ColumnType type, SqlEngine engine);
// CREATE TEMPORARY TABLE statements of the scratch tables, run on every new connection.
QStringList temporaryTableDdl(SqlEngine engine);

// On an empty database: creates every permanent table and writes the initial rows the program
// needs, in one transaction. A database that already holds the tables keeps its data; only the
// indexes it lacks (or holds invalid, from a build that was interrupted) are made and the
// retired ones it holds dropped: on SQLite in the same transaction, on PostgreSQL by
// changeIndexesConcurrently(), which this leaves to the caller and returns true for. Throws
// std::runtime_error with the database's message when a table cannot be made.
bool installSchemaTables(QSqlDatabase& db, SqlEngine engine);
// PostgreSQL: builds the indexes the tables lack and drops the retired ones concurrently, while
// colleagues read and save: one program at a time (another that finds it under way ends at
// once and leaves it to that one), waiting for the transactions open on each table, up to three
// minutes each. Slow on a team's database; the program works without it, only slower. `stop`,
// set from another thread (which also cancels the statement under way, see StatementCancel),
// ends it before its next statement. What it cannot finish is noted on stderr and done at the
// next start. Throws std::runtime_error when it cannot begin (the connection lost).
void changeIndexesConcurrently(QSqlDatabase& db, const std::atomic<bool>* stop = nullptr);
// Both, one after the other: the indexes are the program's when it returns. For work that needs
// them at once (a restore, which brings in the tables without their indexes); a program's start
// changes them beside it instead (openAppDatabase).
void installSchemaAndIndexes(QSqlDatabase& db, SqlEngine engine);
// Creates the scratch tables of this connection (they vanish when it closes).
void createTemporaryTables(QSqlDatabase& db, SqlEngine engine);

} // namespace orb
