#include "core/schema/Schema.h"

#include "core/schema/SchemaTables.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseOrder.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace orb {

QString columnSqlType(ColumnType type, SqlEngine engine)
{
    const bool sqlite = engine == SqlEngine::SQLite;
    switch (type) {
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::Real:
        return sqlite ? QStringLiteral("REAL") : QStringLiteral("DOUBLE PRECISION");
    case ColumnType::Text:
    case ColumnType::Memo:
        return QStringLiteral("TEXT");
    case ColumnType::Date:
        return sqlite ? QStringLiteral("TEXT") : QStringLiteral("DATE");
    case ColumnType::Bool:
        // Yes/No: 1 or 0; a flag nobody wrote reads as clear.
        return QStringLiteral("INTEGER DEFAULT 0");
    }
    return QStringLiteral("TEXT");
}

namespace {

// Whether the title click sorts `column` as text (by the collation) or by its own value.
bool isTextColumn(const TableDef& table, const QString& column)
{
    for (const ColumnDef& c : table.columns) {
        if (c.name == column)
            return c.type == ColumnType::Text || c.type == ColumnType::Memo;
    }
    return true;
}

struct IndexDdl {
    QString name; // lower case
    QString statement;
};

// An index over one column or several ("a,b"), named ix_<table>_a_b.
IndexDdl plainIndexDdl(const TableDef& table, const QString& columns)
{
    const QString name =
        QStringLiteral("ix_%1_%2").arg(table.name, QString(columns).replace(u',', u'_')).toLower();
    return {name, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                      .arg(name, table.name, QString(columns).replace(u',', QStringLiteral(", ")))};
}

// The indexes of a permanent table.
QList<IndexDdl> indexDdl(const TableDef& table, SqlEngine engine)
{
    QList<IndexDdl> indexes;
    const bool postgres = engine == SqlEngine::PostgreSQL;
    const QString key = table.columns.constFirst().name;
    // On PostgreSQL an index that goes on with the key serves the look-ups of its first part
    // as well: the plain one is left out there.
    const auto withoutKeyed = [postgres](QStringList columns, const QStringList& keyed) {
        if (postgres) {
            for (const QString& column : keyed)
                columns.removeAll(column);
        }
        return columns;
    };
    // A title-sorted date is ordered by itself: its sorting index serves the look-ups too.
    QStringList sortedDates;
    for (const QString& column : table.titleSorted) {
        if (!isTextColumn(table, column))
            sortedDates.append(column);
    }
    QStringList indexed = withoutKeyed(withoutKeyed(table.indexed, table.inOrder), sortedDates);
    if (postgres) {
        for (const QString& column : table.inOrder)
            indexed.append(column + u',' + key);
    } else {
        indexed.append(table.sqliteIndexed);
        if (table.keyIndexed)
            indexed.append(key);
    }
    for (const QString& column : std::as_const(indexed))
        indexes.append(plainIndexDdl(table, column));
    const auto expressionIndexes = [&](const QStringList& columns, const QString& function) {
        for (const QString& column : columns) {
            const QString name =
                QStringLiteral("ix_%1_%2_%3").arg(table.name, column, function).toLower();
            indexes.append({name, QStringLiteral("CREATE INDEX %1 ON %2 (%3(%4))")
                                      .arg(name, table.name, function, column)});
        }
    };
    expressionIndexes(withoutKeyed(table.lowered, table.loweredInOrder), QStringLiteral("lower"));
    expressionIndexes(withoutKeyed(table.trimmed, table.trimmedInOrder), QStringLiteral("trim"));
    if (postgres) {
        // PostgreSQL reads an index alone only when it holds every column the statement names,
        // the one inside lower() or trim() too.
        const auto keyedExpressionIndexes = [&](const QStringList& columns, const QString& function,
                                                const QHash<QString, QStringList>& carried) {
            for (const QString& column : columns) {
                const QStringList further = carried.value(column);
                QString name = QStringLiteral("ix_%1_%2_%3_%4").arg(table.name, column, function, key);
                if (!further.isEmpty())
                    name += QStringLiteral("_listed");
                name = name.toLower();
                indexes.append({name, QStringLiteral("CREATE INDEX %1 ON %2 (%3(%4), %5) INCLUDE (%6)")
                                          .arg(name, table.name, function, column, key,
                                               (QStringList{column} + further).join(QStringLiteral(", ")))});
            }
        };
        keyedExpressionIndexes(table.loweredInOrder, QStringLiteral("lower"), table.loweredCarried);
        keyedExpressionIndexes(table.trimmedInOrder, QStringLiteral("trim"), {});
        for (const QString& column : table.nullsFirst) {
            const QString name =
                QStringLiteral("ix_%1_%2_nulls_first").arg(table.name, column).toLower();
            indexes.append({name, QStringLiteral("CREATE INDEX %1 ON %2 (%3 NULLS FIRST)")
                                      .arg(name, table.name, column)});
        }
        for (const LatestFirstList& list : table.latestFirstLists) {
            const QString name = QStringLiteral("ix_%1_%2_%3_nulls_first")
                                     .arg(table.name, list.equal.join(u'_'), list.date)
                                     .toLower();
            QString ddl = QStringLiteral("CREATE INDEX %1 ON %2 (%3, %4 NULLS FIRST, %5)")
                              .arg(name, table.name, list.equal.join(QStringLiteral(", ")), list.date, key);
            if (!list.carried.isEmpty())
                ddl += QStringLiteral(" INCLUDE (%1)").arg(list.carried.join(QStringLiteral(", ")));
            indexes.append({name, ddl});
        }
        // In the order a title click asks for, ties in key order; read backwards for the
        // descending order, its ties sorted within each run of one value.
        for (const QString& column : table.titleSorted) {
            const QString name = QStringLiteral("ix_%1_%2_sort").arg(table.name, column).toLower();
            const bool text = isTextColumn(table, column);
            QString ddl = QStringLiteral("CREATE INDEX %1 ON %2 (%3 NULLS FIRST, %4)")
                              .arg(name, table.name, databaseSortExpression(engine, column, text), key);
            if (text)
                ddl += QStringLiteral(" INCLUDE (%1)").arg(column);
            indexes.append({name, ddl});
        }
    }
    return indexes;
}

// CREATE TABLE and CREATE INDEX of one table. Permanent tables are keyed by their first
// column; scratch tables hold a short list of keys and need none.
QStringList tableDdl(const TableDef& table, SqlEngine engine)
{
    QStringList columns;
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        const ColumnDef& c = table.columns.at(i);
        QString definition = c.name + QLatin1Char(' ') + columnSqlType(c.type, engine);
        if (i == 0 && !table.temporary)
            definition += QStringLiteral(" PRIMARY KEY");
        columns.append(definition);
    }

    QStringList statements;
    if (table.temporary) {
        statements.append(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (%2)")
                              .arg(table.name, columns.join(QStringLiteral(", "))));
        // SQLite puts an index into the main schema unless told otherwise; PostgreSQL keeps it
        // beside its temporary table by itself.
        const QString prefix =
            engine == SqlEngine::SQLite ? QStringLiteral("temp.") : QString();
        for (const QString& column : table.indexed) {
            const QString name = QStringLiteral("ix_%1_%2").arg(table.name, column).toLower();
            statements.append(QStringLiteral("CREATE INDEX IF NOT EXISTS %1%2 ON %3 (%4)")
                                  .arg(prefix, name, table.name, column));
        }
    } else {
        statements.append(QStringLiteral("CREATE TABLE %1 (%2)")
                              .arg(table.name, columns.join(QStringLiteral(", "))));
        for (const IndexDdl& index : indexDdl(table, engine))
            statements.append(index.statement);
    }
    return statements;
}

[[noreturn]] void fail(const QString& what, const QSqlError& error)
{
    throw std::runtime_error(
        QStringLiteral("%1: %2").arg(what, error.text()).toUtf8().toStdString());
}

void exec(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        fail(statement, query.lastError());
}

// The names a catalogue query lists, in lower case.
QSet<QString> catalogueNames(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        fail(sql, query.lastError());
    QSet<QString> names;
    while (query.next())
        names.insert(query.value(0).toString().toLower());
    return names;
}

// The permanent tables this connection's schema holds. PostgreSQL's catalogue is
// read directly: information_schema's views cost tens of milliseconds on every
// new connection, pg_class a millisecond.
QSet<QString> existingTables(QSqlDatabase& db, SqlEngine engine)
{
    return catalogueNames(
        db, engine == SqlEngine::SQLite
                ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                : QStringLiteral("SELECT relname FROM pg_catalog.pg_class "
                                 "WHERE relnamespace = current_schema()::regnamespace "
                                 "AND relkind IN ('r', 'p', 'v', 'f')"));
}

// The indexes this connection's schema holds.
QSet<QString> existingIndexes(QSqlDatabase& db, SqlEngine engine)
{
    return catalogueNames(
        db, engine == SqlEngine::SQLite
                ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")
                : QStringLiteral("SELECT relname FROM pg_catalog.pg_class "
                                 "WHERE relnamespace = current_schema()::regnamespace "
                                 "AND relkind IN ('i', 'I')"));
}

void insertRow(QSqlDatabase& db, const schema::InitialRow& row)
{
    const TableDef* table = findTable(row.table);
    QStringList columns;
    QStringList marks;
    for (const auto& [column, value] : row.values) {
        Q_UNUSED(value);
        const bool known = table
            && std::any_of(table->columns.cbegin(), table->columns.cend(),
                           [&](const ColumnDef& c) {
                               return c.name.compare(column, Qt::CaseInsensitive) == 0;
                           });
        if (!known)
            throw std::logic_error(
                QStringLiteral("initial row names an unknown column %1.%2")
                    .arg(row.table, column).toStdString());
        columns.append(column);
        marks.append(QStringLiteral("?"));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(row.table, columns.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    QSqlQuery query(db);
    if (!query.prepare(sql))
        fail(sql, query.lastError());
    for (const auto& entry : row.values)
        query.addBindValue(entry.second);
    if (!query.exec())
        fail(sql, query.lastError());
}

} // namespace

const QList<TableDef>& schemaTables()
{
    static const QList<TableDef> tables = [] {
        QList<TableDef> all;
        schema::appendCoreAndCustomerTables(all);
        schema::appendTradeTables(all);
        schema::appendTeamAndReportTables(all);
        return all;
    }();
    return tables;
}

const TableDef* findTable(const QString& name)
{
    for (const TableDef& table : schemaTables()) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

QStringList schemaDdl(SqlEngine engine)
{
    QStringList statements;
    for (const TableDef& table : schemaTables()) {
        if (!table.temporary)
            statements.append(tableDdl(table, engine));
    }
    return statements;
}

QStringList retiredIndexDdl()
{
    QStringList statements;
    for (const TableDef& table : schemaTables()) {
        for (const QString& columns : table.retired)
            statements.append(plainIndexDdl(table, columns).statement);
    }
    return statements;
}

QStringList temporaryTableDdl(SqlEngine engine)
{
    QStringList statements;
    for (const TableDef& table : schemaTables()) {
        if (table.temporary)
            statements.append(tableDdl(table, engine));
    }
    return statements;
}

void installSchema(QSqlDatabase& db, SqlEngine engine)
{
    if (!db.isOpen())
        throw std::runtime_error("installSchema: the database is not open");

    // Only tables that are missing are created, each with its initial rows: a fresh database
    // gets everything, one that holds the tables keeps its data untouched. A table that is
    // there gets the indexes a newer program has added, and loses those it has retired.
    struct Missing {
        QList<const TableDef*> tables;
        QStringList indexes; // CREATE INDEX statements
        QStringList indexedTables; // the tables they go on
        QStringList retired; // DROP INDEX statements
        bool isEmpty() const { return tables.isEmpty() && indexes.isEmpty() && retired.isEmpty(); }
    };
    const auto findMissing = [&db, engine] {
        const QSet<QString> existing = existingTables(db, engine);
        const QSet<QString> indexes = existingIndexes(db, engine);
        Missing missing;
        for (const TableDef& table : schemaTables()) {
            if (table.temporary)
                continue;
            if (!existing.contains(table.name.toLower())) {
                missing.tables.append(&table);
                continue;
            }
            for (const IndexDdl& index : indexDdl(table, engine)) {
                if (indexes.contains(index.name))
                    continue;
                missing.indexes.append(index.statement);
                if (!missing.indexedTables.contains(table.name))
                    missing.indexedTables.append(table.name);
            }
            QStringList retired;
            for (const QString& columns : table.retired)
                retired.append(plainIndexDdl(table, columns).name);
            if (engine == SqlEngine::PostgreSQL)
                retired.append(table.retiredOnPostgres);
            for (const QString& name : std::as_const(retired)) {
                if (indexes.contains(name.toLower()))
                    missing.retired.append(QStringLiteral("DROP INDEX ") + name);
            }
        }
        return missing;
    };
    if (findMissing().isEmpty())
        return;

    // Several programs may make their first connection to a new database at once: the first
    // one installs while the others wait, then find the tables there.
    if (engine == SqlEngine::SQLite) {
        exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!db.transaction()) {
        fail(QStringLiteral("BEGIN"), db.lastError());
    }
    try {
        if (engine == SqlEngine::PostgreSQL)
            exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1, 0)")
                         .arg(Database::advisoryLockSpace));
        // Read again: another program may have installed while this one waited.
        const Missing missing = findMissing();
        const QList<schema::InitialRow> rows = schema::initialRows();
        for (const TableDef* table : missing.tables) {
            for (const QString& statement : tableDdl(*table, engine))
                exec(db, statement);
            for (const schema::InitialRow& row : rows) {
                if (row.table.compare(table->name, Qt::CaseInsensitive) == 0)
                    insertRow(db, row);
            }
        }
        for (const QString& statement : missing.indexes)
            exec(db, statement);
        for (const QString& statement : missing.retired)
            exec(db, statement);
        // PostgreSQL knows the values of an indexed expression (lower(nameshort)) only from the
        // table's next ANALYZE, which its autovacuum may run days later; until then it guesses
        // a list of the index's values millions of rows long, and plans (and compiles) for that.
        if (engine == SqlEngine::PostgreSQL) {
            for (const QString& table : std::as_const(missing.indexedTables))
                exec(db, QStringLiteral("ANALYZE ") + table);
        }
        if (!db.commit())
            fail(QStringLiteral("COMMIT"), db.lastError());
    } catch (...) {
        db.rollback();
        throw;
    }
}

void createTemporaryTables(QSqlDatabase& db, SqlEngine engine)
{
    if (!db.isOpen())
        throw std::runtime_error("createTemporaryTables: the database is not open");
    for (const QString& statement : temporaryTableDdl(engine))
        exec(db, statement);
}

} // namespace orb
