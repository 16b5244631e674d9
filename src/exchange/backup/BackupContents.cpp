#include "exchange/backup/BackupContents.h"

#include "core/schema/Schema.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <tuple>
#include <utility>

namespace orb {

namespace {

// --- SQLite ----------------------------------------------------------------------------------

// type, table and statement of an object as sqlite_master lists it
using SqliteObject = std::tuple<QString, QString, QString>;

QString columnText(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

// What sqlite_master of a database of this program lists, by the object's name: made once in a
// database in memory with the schema's own statements.
const QHash<QString, SqliteObject>& ourSqliteObjects()
{
    static const QHash<QString, SqliteObject> objects = [] {
        QHash<QString, SqliteObject> made;
        sqlite3* memory = nullptr;
        if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            bool built = true;
            // A backup made before an index was retired still holds it.
            for (const QString& ddl : schemaDdl(SqlEngine::SQLite) + retiredIndexDdl())
                built = built
                    && sqlite3_exec(memory, ddl.toUtf8().constData(), nullptr, nullptr, nullptr)
                        == SQLITE_OK;
            sqlite3_stmt* listed = nullptr;
            if (built
                && sqlite3_prepare_v2(memory, "SELECT type, name, tbl_name, sql FROM sqlite_master",
                                      -1, &listed, nullptr)
                    == SQLITE_OK) {
                while (sqlite3_step(listed) == SQLITE_ROW)
                    made.insert(columnText(listed, 1),
                                {columnText(listed, 0), columnText(listed, 2), columnText(listed, 3)});
            }
            sqlite3_finalize(listed);
        }
        sqlite3_close(memory);
        return made;
    }();
    return objects;
}

// --- PostgreSQL ------------------------------------------------------------------------------

// An identifier as pg_dump writes it, plain or in double quotes; the name inside.
QString unquoted(const QString& identifier)
{
    if (identifier.size() >= 2 && identifier.startsWith(u'"') && identifier.endsWith(u'"'))
        return identifier.mid(1, identifier.size() - 2).replace(QStringLiteral("\"\""),
                                                                 QStringLiteral("\""));
    return identifier;
}

// Our permanent tables by their name in lower case (PostgreSQL folds unquoted names).
const QHash<QString, const TableDef*>& ourPgTables()
{
    static const QHash<QString, const TableDef*> tables = [] {
        QHash<QString, const TableDef*> byName;
        for (const TableDef& table : schemaTables()) {
            if (!table.temporary)
                byName.insert(table.name.toLower(), &table);
        }
        return byName;
    }();
    return tables;
}

QString primaryKeyName(const QString& table)
{
    return table + QStringLiteral("_pkey");
}

// The settings a restore's script begins with (pg_restore's own, of the versions in use).
bool isRestoreSetting(const QString& name)
{
    static const QSet<QString> names{
        QStringLiteral("statement_timeout"),   QStringLiteral("lock_timeout"),
        QStringLiteral("idle_in_transaction_session_timeout"),
        QStringLiteral("transaction_timeout"), QStringLiteral("client_encoding"),
        QStringLiteral("standard_conforming_strings"), QStringLiteral("check_function_bodies"),
        QStringLiteral("xmloption"),           QStringLiteral("client_min_messages"),
        QStringLiteral("row_security"),        QStringLiteral("default_tablespace"),
        QStringLiteral("default_table_access_method"), QStringLiteral("default_with_oids"),
    };
    return names.contains(name);
}

// Whether `written` ("a integer NOT NULL, b text" with types, "a, b" without) lists exactly the
// columns of our table `table`, in our order, with our types.
bool areOurColumns(const QString& table, const QString& written, bool withTypes)
{
    const QStringList parts = written.split(u',');
    const QList<ColumnDef>& columns = ourPgTables().value(table)->columns;
    if (parts.size() != columns.size())
        return false;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString part = parts.at(i).trimmed();
        const qsizetype space = withTypes ? part.indexOf(u' ') : part.size();
        if (space < 0 || unquoted(part.left(space)) != columns.at(i).name.toLower())
            return false;
        if (!withTypes)
            continue;
        QString expected = columnSqlType(columns.at(i).type, SqlEngine::PostgreSQL);
        if (i == 0)
            expected += QStringLiteral(" NOT NULL");
        if (part.mid(space + 1).compare(expected, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// Statements longer than any of ours are not read on.
constexpr qsizetype longestStatement = 1 << 20;

} // namespace

sqlite3* openSqliteBackupForCheck(const QString& path)
{
    sqlite3* file = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &file, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK
        || sqlite3_db_config(file, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK
        || sqlite3_exec(file, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr)
            != SQLITE_OK) {
        sqlite3_close(file);
        return nullptr;
    }
    return file;
}

bool sqliteHoldsOnlyOurObjects(sqlite3* file)
{
    const QHash<QString, SqliteObject>& ours = ourSqliteObjects();
    if (ours.isEmpty())
        return false;
    sqlite3_stmt* listed = nullptr;
    // A schema SQLite cannot read fails here, before anything of it is used.
    if (sqlite3_prepare_v2(file, "SELECT type, name, tbl_name, sql FROM sqlite_master", -1,
                           &listed, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(listed);
        return false;
    }
    bool onlyOurs = true;
    int rc = SQLITE_ROW;
    while (onlyOurs && (rc = sqlite3_step(listed)) == SQLITE_ROW) {
        const auto found = ours.constFind(columnText(listed, 1));
        onlyOurs = found != ours.cend()
            && *found == SqliteObject{columnText(listed, 0), columnText(listed, 2),
                                      columnText(listed, 3)};
    }
    sqlite3_finalize(listed);
    return onlyOurs && rc == SQLITE_DONE;
}

PgArchiveSelection selectPgArchiveEntries(const QByteArray& listing, const QString& schema)
{
    // "215; 1259 16390 TABLE public users postgres": id, catalogue, object, kind, schema ("-"
    // for none), the entry's name, owner.
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ (.*)$"));
    static const QRegularExpression table(QStringLiteral("^TABLE (\\S+) (\\S+) \\S+$"));
    static const QRegularExpression rows(QStringLiteral("^TABLE DATA (\\S+) (\\S+) \\S+$"));
    static const QRegularExpression constraint(
        QStringLiteral("^CONSTRAINT (\\S+) (\\S+) (\\S+) \\S+$"));
    static const QRegularExpression index(QStringLiteral("^INDEX (\\S+) (\\S+) \\S+$"));
    // Entries that hold no object of the database's data: skipped, never refused.
    static const QRegularExpression aside(QStringLiteral(
        "^(COMMENT|ACL|SCHEMA|ENCODING|STDSTRINGS|SEARCHPATH|DATABASE|DATABASE PROPERTIES) "));

    const auto ours = [&schema](const QRegularExpressionMatch& m) {
        return m.captured(1) == schema && ourPgTables().contains(m.captured(2));
    };
    PgArchiveSelection selection;
    for (const QByteArray& raw : listing.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        const QRegularExpressionMatch e = entry.match(line);
        if (!e.hasMatch()) {
            selection.refused = true;
            break;
        }
        const QString what = e.captured(1);
        bool selected = false;
        if (const auto m = table.match(what); m.hasMatch() && ours(m)) {
            selection.tables.append(m.captured(2));
            selected = true;
        } else if (const auto d = rows.match(what); d.hasMatch() && ours(d)) {
            selected = true;
        } else if (const auto c = constraint.match(what);
                   c.hasMatch() && ours(c) && c.captured(3) == primaryKeyName(c.captured(2))) {
            selected = true;
        } else if (const auto i = index.match(what); i.hasMatch() && i.captured(1) == schema) {
            // The program makes its indexes itself.
        } else if (!aside.match(what).hasMatch()) {
            selection.refused = true;
            break;
        }
        if (selected)
            selection.list += raw.trimmed() + '\n';
    }
    if (selection.refused) {
        selection.list.clear();
        selection.tables.clear();
    }
    return selection;
}

PgRestoreScriptCheck::PgRestoreScriptCheck(const QString& schema)
    : schema_(schema)
{
}

void PgRestoreScriptCheck::feed(const QByteArray& chunk)
{
    if (refused_)
        return;
    // The lines are read where they lie in the chunk (a table's rows, most of a backup, are never
    // copied); only a line the chunk cuts off waits for the next one.
    QByteArrayView rest(chunk);
    if (!pending_.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        pending_ += end < 0 ? rest : rest.first(end);
        if (end < 0) {
            refused_ = pending_.size() > longestStatement;
            return;
        }
        line(std::exchange(pending_, {}));
        rest = rest.sliced(end + 1);
    }
    for (qsizetype end = rest.indexOf('\n'); end >= 0 && !refused_; end = rest.indexOf('\n')) {
        line(rest.first(end));
        rest = rest.sliced(end + 1);
    }
    if (refused_)
        return;
    pending_ = rest.toByteArray();
    refused_ = pending_.size() > longestStatement;
}

bool PgRestoreScriptCheck::finish()
{
    if (!refused_ && !pending_.isEmpty())
        line(std::exchange(pending_, {}));
    // A statement left open or rows without their end are not a restore of ours.
    return !refused_ && !inCopy_ && statement_.trimmed().isEmpty();
}

void PgRestoreScriptCheck::line(QByteArrayView text)
{
    if (inCopy_) {
        // The rows of a table: data, never run.
        if (text == QByteArrayView("\\."))
            inCopy_ = false;
        return;
    }
    const QString current = QString::fromUtf8(text);
    if (statement_.isEmpty()) {
        // Comments, blank lines, and the guard pg_restore puts around a script for psql.
        static const QRegularExpression restrictLine(
            QStringLiteral("^\\\\(un)?restrict [A-Za-z0-9]+$"));
        if (current.trimmed().isEmpty() || current.startsWith(QStringLiteral("--"))
            || restrictLine.match(current).hasMatch())
            return;
    }
    statement_ += current + u'\n';
    if (statement_.size() > longestStatement) {
        refused_ = true;
        return;
    }
    if (!current.trimmed().endsWith(u';'))
        return;
    const QString whole = statement_.simplified();
    statement_.clear();
    if (!statement(whole))
        refused_ = true;
}

bool PgRestoreScriptCheck::isOurTable(const QString& schemaPart, const QString& tablePart,
                                      QString* table) const
{
    const QString name = unquoted(tablePart);
    if (unquoted(schemaPart) != schema_ || !ourPgTables().contains(name))
        return false;
    *table = name;
    return true;
}

bool PgRestoreScriptCheck::statement(const QString& text)
{
    static const QRegularExpression setting(
        QStringLiteral("^SET ([a-z_]+) = ([A-Za-z0-9_]+|'[A-Za-z0-9_-]*');$"));
    static const QRegularExpression dropTable(
        QStringLiteral("^DROP TABLE IF EXISTS ([^ .]+)\\.([^ .;]+);$"));
    static const QRegularExpression dropKey(QStringLiteral(
        "^ALTER TABLE IF EXISTS ONLY ([^ .]+)\\.([^ .]+) DROP CONSTRAINT IF EXISTS ([^ ;]+);$"));
    static const QRegularExpression createTable(
        QStringLiteral("^CREATE TABLE ([^ .]+)\\.([^ .]+) \\((.*)\\);$"));
    static const QRegularExpression addKey(QStringLiteral(
        "^ALTER TABLE ONLY ([^ .]+)\\.([^ .]+) ADD CONSTRAINT ([^ ]+) PRIMARY KEY \\(([^ ()]+)\\);$"));
    static const QRegularExpression copy(
        QStringLiteral("^COPY ([^ .]+)\\.([^ .]+) \\(([^()]*)\\) FROM stdin;$"));

    if (text == QLatin1String("BEGIN;") || text == QLatin1String("COMMIT;")
        || text == QLatin1String("SELECT pg_catalog.set_config('search_path', '', false);"))
        return true;
    if (const auto m = setting.match(text); m.hasMatch())
        return isRestoreSetting(m.captured(1));

    QString table;
    if (const auto m = dropTable.match(text); m.hasMatch())
        return isOurTable(m.captured(1), m.captured(2), &table);
    if (const auto m = dropKey.match(text); m.hasMatch())
        return isOurTable(m.captured(1), m.captured(2), &table)
            && unquoted(m.captured(3)) == primaryKeyName(table);
    if (const auto m = addKey.match(text); m.hasMatch()) {
        return isOurTable(m.captured(1), m.captured(2), &table)
            && unquoted(m.captured(3)) == primaryKeyName(table)
            && unquoted(m.captured(4))
            == ourPgTables().value(table)->columns.constFirst().name.toLower();
    }
    if (const auto m = createTable.match(text); m.hasMatch()) {
        if (!isOurTable(m.captured(1), m.captured(2), &table))
            return false;
        // Exactly our columns with our types, in our order: no constraint, default or
        // generated value of another's.
        return areOurColumns(table, m.captured(3), true);
    }
    if (const auto m = copy.match(text); m.hasMatch()) {
        if (!isOurTable(m.captured(1), m.captured(2), &table))
            return false;
        if (!areOurColumns(table, m.captured(3), false))
            return false;
        // The rows follow; they are data.
        inCopy_ = true;
        return true;
    }
    return false;
}

} // namespace orb
