#include "core/schema/Schema.h"

#include "core/schema/SchemaTables.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseOrder.h"

#include <QScopeGuard>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>
#include <utility>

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
    QString name;       // lower case
    QString definition; // what follows the name: "ON table (columns)"

    QString statement() const { return QStringLiteral("CREATE INDEX %1 %2").arg(name, definition); }
    // Built while the table's rows are read and written: PostgreSQL outside a transaction only.
    QString concurrentStatement() const
    {
        return QStringLiteral("CREATE INDEX CONCURRENTLY IF NOT EXISTS %1 %2").arg(name, definition);
    }
};

// An index over one column or several ("a,b"), named ix_<table>_a_b.
IndexDdl plainIndexDdl(const TableDef& table, const QString& columns)
{
    const QString name =
        QStringLiteral("ix_%1_%2").arg(table.name, QString(columns).replace(u',', u'_')).toLower();
    return {name, QStringLiteral("ON %1 (%2)")
                      .arg(table.name, QString(columns).replace(u',', QStringLiteral(", ")))};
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
            indexes.append({name, QStringLiteral("ON %1 (%2(%3))").arg(table.name, function, column)});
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
                indexes.append({name, QStringLiteral("ON %1 (%2(%3), %4) INCLUDE (%5)")
                                          .arg(table.name, function, column, key,
                                               (QStringList{column} + further).join(QStringLiteral(", ")))});
            }
        };
        keyedExpressionIndexes(table.loweredInOrder, QStringLiteral("lower"), table.loweredCarried);
        keyedExpressionIndexes(table.trimmedInOrder, QStringLiteral("trim"), {});
        for (const QString& column : table.nullsFirst) {
            const QString name =
                QStringLiteral("ix_%1_%2_nulls_first").arg(table.name, column).toLower();
            indexes.append({name, QStringLiteral("ON %1 (%2 NULLS FIRST)").arg(table.name, column)});
        }
        for (const LatestFirstList& list : table.latestFirstLists) {
            const QString name = QStringLiteral("ix_%1_%2_%3_nulls_first")
                                     .arg(table.name, list.equal.join(u'_'), list.date)
                                     .toLower();
            QString ddl = QStringLiteral("ON %1 (%2, %3 NULLS FIRST, %4)")
                              .arg(table.name, list.equal.join(QStringLiteral(", ")), list.date, key);
            if (!list.carried.isEmpty())
                ddl += QStringLiteral(" INCLUDE (%1)").arg(list.carried.join(QStringLiteral(", ")));
            indexes.append({name, ddl});
        }
        // In the order a title click asks for, ties in key order; read backwards for the
        // descending order, its ties sorted within each run of one value.
        for (const QString& column : table.titleSorted) {
            const QString name = QStringLiteral("ix_%1_%2_sort").arg(table.name, column).toLower();
            const bool text = isTextColumn(table, column);
            QString ddl = QStringLiteral("ON %1 (%2 NULLS FIRST, %3)")
                              .arg(table.name, databaseSortExpression(engine, column, text), key);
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
            statements.append(index.statement());
    }
    return statements;
}

[[noreturn]] void fail(const QString& what, const QSqlError& error)
{
    throw std::runtime_error(
        QStringLiteral("%1: %2").arg(what, error.text()).toUtf8().toStdString());
}

// Runs a statement with its values bound; false when it fails. PostgreSQL prepares only the
// statements that read or write rows (no CREATE INDEX, no ANALYZE): one without values goes as
// it is.
bool run(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    if (values.isEmpty())
        return query.exec(statement);
    if (!query.prepare(statement))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

QSqlQuery exec(QSqlDatabase& db, const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query(db);
    if (!run(query, statement, values))
        fail(statement, query.lastError());
    return query;
}

// The names a catalogue query lists, in lower case. A query with a second column sorts them by
// it: those where it is false go to `others` instead.
QSet<QString> catalogueNames(QSqlDatabase& db, const QString& sql, QSet<QString>* others = nullptr)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        fail(sql, query.lastError());
    QSet<QString> names;
    while (query.next()) {
        const QString name = query.value(0).toString().toLower();
        if (others && !query.value(1).toBool())
            others->insert(name);
        else
            names.insert(name);
    }
    // A catalogue read cut on the way would have tables that are there made again.
    if (query.lastError().type() != QSqlError::NoError)
        fail(sql, query.lastError());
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

// The indexes this connection's schema holds. `invalid`: those a PostgreSQL build or drop that
// was interrupted left behind (pg_index.indisvalid false). They serve no read; one of the
// program's own is missing until it is built again.
struct ExistingIndexes {
    QSet<QString> valid;
    QSet<QString> invalid;
};

ExistingIndexes existingIndexes(QSqlDatabase& db, SqlEngine engine)
{
    ExistingIndexes indexes;
    indexes.valid = catalogueNames(
        db, engine == SqlEngine::SQLite
                ? QStringLiteral("SELECT name, 1 FROM sqlite_master WHERE type = 'index'")
                : QStringLiteral("SELECT c.relname, i.indisvalid FROM pg_catalog.pg_class c "
                                 "JOIN pg_catalog.pg_index i ON i.indexrelid = c.oid "
                                 "WHERE c.relnamespace = current_schema()::regnamespace"),
        &indexes.invalid);
    return indexes;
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

// What an existing database lacks of the schema, and the retired indexes it still holds.
struct SchemaChanges {
    QList<const TableDef*> tables;                // made with their indexes and initial rows
    QList<std::pair<QString, IndexDdl>> indexes;  // (table, index) missing on tables that are there
    QStringList invalid;                          // of those, left invalid: dropped first
    QStringList retired;                          // names, valid or not

    bool changesIndexes() const { return !indexes.isEmpty() || !retired.isEmpty(); }
    bool isEmpty() const { return tables.isEmpty() && !changesIndexes(); }
};

SchemaChanges findChanges(QSqlDatabase& db, SqlEngine engine)
{
    const QSet<QString> existing = existingTables(db, engine);
    const ExistingIndexes indexes = existingIndexes(db, engine);
    SchemaChanges changes;
    for (const TableDef& table : schemaTables()) {
        if (table.temporary)
            continue;
        if (!existing.contains(table.name.toLower())) {
            changes.tables.append(&table);
            continue;
        }
        for (const IndexDdl& index : indexDdl(table, engine)) {
            if (indexes.valid.contains(index.name))
                continue;
            changes.indexes.append({table.name, index});
            if (indexes.invalid.contains(index.name))
                changes.invalid.append(index.name);
        }
        QStringList retired;
        for (const QString& columns : table.retired)
            retired.append(plainIndexDdl(table, columns).name);
        if (engine == SqlEngine::PostgreSQL)
            retired.append(table.retiredOnPostgres);
        for (const QString& name : std::as_const(retired)) {
            const QString lowered = name.toLower();
            if (indexes.valid.contains(lowered) || indexes.invalid.contains(lowered))
                changes.retired.append(lowered);
        }
    }
    return changes;
}

// Makes the missing tables with their indexes and initial rows, in one transaction. SQLite
// changes the indexes of the tables that are there in the same transaction; PostgreSQL leaves
// them to changeIndexesConcurrently().
void installInTransaction(QSqlDatabase& db, SqlEngine engine)
{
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
        const SchemaChanges changes = findChanges(db, engine);
        const QList<schema::InitialRow> rows = schema::initialRows();
        for (const TableDef* table : changes.tables) {
            for (const QString& statement : tableDdl(*table, engine))
                exec(db, statement);
            for (const schema::InitialRow& row : rows) {
                if (row.table.compare(table->name, Qt::CaseInsensitive) == 0)
                    insertRow(db, row);
            }
        }
        if (engine == SqlEngine::SQLite) {
            for (const auto& [table, index] : changes.indexes)
                exec(db, index.statement());
            for (const QString& name : changes.retired)
                exec(db, QStringLiteral("DROP INDEX ") + name);
        }
        if (!db.commit())
            fail(QStringLiteral("COMMIT"), db.lastError());
    } catch (...) {
        db.rollback();
        throw;
    }
}

// Runs a statement whose failure is only noted: what it undoes (a setting, a lock) also ends
// with the connection.
void execNoted(QSqlDatabase& db, const QString& statement, const QVariantList& values = {})
{
    QSqlQuery query(db);
    if (!run(query, statement, values))
        qWarning("schema: %s: %s", qUtf8Printable(statement), qUtf8Printable(query.lastError().text()));
}

// The second key of the program's advisory lock that one program holds while it changes the
// indexes (0 guards the tables' installation).
constexpr int indexLockKey = 1;

// How long a build or drop waits for each transaction that was open on its table, or older
// than itself, when it began. Colleagues' saves end within seconds, a backup's read within a
// few minutes; a session left open longer (a console forgotten in a transaction) does not keep
// the indexes waiting for ever: the index is then left to the next start.
constexpr int indexWaitMs = 3 * 60 * 1000;

// The statements of the index step, in their order, each with the table it builds an index of
// (empty for a drop); after the last build of a table, the table is analysed.
struct IndexStatement {
    QString sql;
    QString builds;
    QString index;
};

QList<IndexStatement> indexStatements(const SchemaChanges& changes)
{
    QList<IndexStatement> statements;
    const auto drop = [](const QString& name) {
        return QStringLiteral("DROP INDEX CONCURRENTLY IF EXISTS ") + name;
    };
    for (const QString& name : changes.invalid)
        statements.append({drop(name), {}, name});
    for (const auto& [table, index] : changes.indexes)
        statements.append({index.concurrentStatement(), table, index.name});
    // A retired index goes once the longer ones that replace it are there.
    for (const QString& name : changes.retired)
        statements.append({drop(name), {}, name});
    return statements;
}

} // namespace

// CONCURRENTLY, outside any transaction, a build or drop takes no lock a read or a save waits
// for (a plain DROP INDEX would hold the table's exclusive lock to the end of its transaction);
// it waits instead for the transactions open on its table to end.
void changeIndexesConcurrently(QSqlDatabase& db, const std::atomic<bool>* stop)
{
    if (!db.isOpen())
        throw std::runtime_error("changeIndexesConcurrently: the database is not open");
    const auto stopped = [stop] { return stop && stop->load(); };
    // One program at a time: another would drop the index this one is building, which it sees
    // as invalid. The one that finds the lock taken ends at once and leaves the work to it.
    QSqlQuery lock = exec(db, QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"),
                          {Database::advisoryLockSpace, indexLockKey});
    const bool locked = lock.next() && lock.value(0).toBool();
    lock.finish();
    if (!locked) {
        qInfo("schema: another program is changing the indexes; this one leaves them to it");
        return;
    }
    // The session as it was, for the connection's next work. A step told to stop leaves it to
    // the end of its connection, which is where the caller goes next, and sends nothing more
    // that the caller's cancel requests could meet.
    static const QString setConfig = QStringLiteral("SELECT set_config(?, ?, false)");
    QList<std::pair<QString, QString>> changed;
    const auto restore = qScopeGuard([&db, &changed, &stopped] {
        if (stopped())
            return;
        for (const auto& [name, before] : std::as_const(changed))
            execNoted(db, setConfig, {name, before});
        execNoted(db, QStringLiteral("SELECT pg_advisory_unlock(?, ?)"),
                  {Database::advisoryLockSpace, indexLockKey});
    });
    // The connection's own limits are for a user's action; here waiting is the point.
    for (const auto& [name, value] : {std::pair{QStringLiteral("lock_timeout"), QString::number(indexWaitMs)},
                                      std::pair{QStringLiteral("statement_timeout"), QStringLiteral("0")}}) {
        QSqlQuery current = exec(db, QStringLiteral("SELECT current_setting(?)"), {name});
        current.next();
        changed.append({name, current.value(0).toString()});
        current.finish();
        exec(db, setConfig, {name, value});
    }

    // Read again: another program may have done it while this one looked.
    const QList<IndexStatement> statements = indexStatements(findChanges(db, SqlEngine::PostgreSQL));
    qsizetype done = 0;
    try {
        for (; done < statements.size(); ++done) {
            const IndexStatement& statement = statements.at(done);
            if (stopped())
                throw std::runtime_error("stopped before " + statement.sql.toStdString());
            exec(db, statement.sql);
            // PostgreSQL knows the values of an indexed expression (lower(nameshort)) only from
            // the table's next ANALYZE, which its autovacuum may run days later; until then it
            // guesses a list of the index's values millions of rows long, and plans (and
            // compiles) for that.
            const bool lastOfTable = !statement.builds.isEmpty()
                && (done + 1 == statements.size() || statements.at(done + 1).builds != statement.builds);
            if (lastOfTable && !stopped())
                execNoted(db, QStringLiteral("ANALYZE ") + statement.builds);
        }
    } catch (const std::runtime_error& e) {
        QStringList left;
        for (qsizetype i = done; i < statements.size(); ++i)
            left.append(statements.at(i).index);
        qWarning("schema: indexes left for the next start (%s), the program works without them: %s",
                 qUtf8Printable(left.join(QStringLiteral(", "))), e.what());
    }
}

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
            statements.append(plainIndexDdl(table, columns).statement());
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

bool installSchemaTables(QSqlDatabase& db, SqlEngine engine)
{
    if (!db.isOpen())
        throw std::runtime_error("installSchemaTables: the database is not open");

    // Only tables that are missing are created, each with its initial rows: a fresh database
    // gets everything, one that holds the tables keeps its data untouched. A table that is
    // there gets the indexes a newer program has added, and loses those it has retired.
    const SchemaChanges changes = findChanges(db, engine);
    if (changes.isEmpty())
        return false;
    const bool postgres = engine == SqlEngine::PostgreSQL;
    if (!changes.tables.isEmpty() || !postgres)
        installInTransaction(db, engine);
    return postgres && changes.changesIndexes();
}

void installSchemaAndIndexes(QSqlDatabase& db, SqlEngine engine)
{
    if (installSchemaTables(db, engine))
        changeIndexesConcurrently(db);
}

void createTemporaryTables(QSqlDatabase& db, SqlEngine engine)
{
    if (!db.isOpen())
        throw std::runtime_error("createTemporaryTables: the database is not open");
    for (const QString& statement : temporaryTableDdl(engine))
        exec(db, statement);
}

} // namespace orb
