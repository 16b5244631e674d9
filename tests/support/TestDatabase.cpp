#include "support/TestDatabase.h"

#include "core/data/AppDatabase.h"
#include "core/schema/Schema.h"
#include "core/schema/SchemaTables.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>
#include <stdexcept>

namespace orb::test {

namespace {

// Splits "key=value key='quoted value'" as libpq does for the few keys we use.
QHash<QString, QString> parseConnInfo(const QString& text)
{
    QHash<QString, QString> result;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        const int keyStart = i;
        while (i < n && text.at(i) != u'=' && !text.at(i).isSpace())
            ++i;
        const QString key = text.mid(keyStart, i - keyStart).trimmed();
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n || text.at(i) != u'=')
            break;
        ++i;
        while (i < n && text.at(i).isSpace())
            ++i;
        QString value;
        if (i < n && text.at(i) == u'\'') {
            ++i;
            while (i < n && text.at(i) != u'\'') {
                if (text.at(i) == u'\\' && i + 1 < n)
                    ++i;
                value.append(text.at(i++));
            }
            ++i;
        } else {
            while (i < n && !text.at(i).isSpace())
                value.append(text.at(i++));
        }
        if (!key.isEmpty())
            result.insert(key, value);
    }
    return result;
}

// One maintenance connection per test process: opening a connection costs more than making
// the database. Closed when the application object goes.
std::unique_ptr<Database>& adminSlot()
{
    static std::unique_ptr<Database> admin;
    return admin;
}

// The databases of test objects that have gone. A drop waits, in steps of a tenth of a second,
// until the server process of the dropped database's last connection has ended; dropped at once
// after each test, that wait would add up to seconds per test executable. So a database is
// dropped once no connection to it is left, and whatever remains when the process ends.
QStringList& finishedDatabases()
{
    static QStringList names;
    return names;
}

void dropFinishedDatabases(Database& server, bool evenIfConnected)
{
    QStringList& names = finishedDatabases();
    QSet<QString> connected;
    if (!evenIfConnected && !names.isEmpty()) {
        QSqlQuery query(server.connection());
        query.exec(QStringLiteral("SELECT DISTINCT datname FROM pg_stat_activity"));
        while (query.next())
            connected.insert(query.value(0).toString());
    }
    QStringList kept;
    for (const QString& name : std::as_const(names)) {
        if (connected.contains(name)) {
            kept.append(name);
            continue;
        }
        try {
            server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        } catch (const DbError& e) {
            qWarning("test database %s not dropped: %s", qPrintable(name), qPrintable(e.message()));
        }
    }
    names = kept;
}

Database& admin()
{
    std::unique_ptr<Database>& slot = adminSlot();
    if (!slot) {
        slot = Database::open(TestDatabase::serverSettings());
        qAddPostRoutine([] {
            dropFinishedDatabases(*adminSlot(), true);
            adminSlot().reset();
        });
    }
    return *slot;
}

// Makes database `name` on the test server as a copy of `templateName`. Copying the files is many
// times faster than the WAL-logged copy for a database this small; servers before 15 know only
// the copy and not the option.
void createDatabase(const QString& name, const QString& templateName)
{
    const QString create = QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 ENCODING 'UTF8'")
                               .arg(name, templateName);
    try {
        admin().exec(create + QStringLiteral(" STRATEGY = FILE_COPY"));
    } catch (const DbError&) {
        admin().exec(create);
    }
}

// The database every Content::Program database of the run is copied from: the program's tables
// and first rows, installed once for all test processes instead of once per test object. Its
// name carries a digest of the schema, so a changed schema gets a template of its own.
QString programTemplate()
{
    static QString made;
    if (!made.isEmpty())
        return made;

    QCryptographicHash digest(QCryptographicHash::Sha1);
    for (const QString& statement : schemaDdl(SqlEngine::PostgreSQL))
        digest.addData(statement.toUtf8());
    for (const schema::InitialRow& row : schema::initialRows()) {
        digest.addData(row.table.toUtf8());
        for (const auto& [column, value] : row.values) {
            digest.addData(column.toUtf8());
            digest.addData(QByteArray(1, '\0'));
            digest.addData(value.toString().toUtf8());
            digest.addData(QByteArray(1, '\0'));
        }
    }
    const QString name =
        QStringLiteral("orbwell_template_") + QString::fromLatin1(digest.result().toHex().left(16));

    // Test processes start side by side: the first one makes the template, the others wait on
    // the lock and then find it there.
    Database& server = admin();
    const QString lockKey = QStringLiteral("hashtext('orbwell test template')");
    server.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(lockKey));
    const auto unlock = qScopeGuard([&server, &lockKey] {
        server.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(lockKey));
    });
    const bool exists =
        server.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {name})
            .toLongLong()
        > 0;
    if (!exists) {
        // Made under another name and renamed when complete: a run that dies half-way leaves
        // nothing that a later run would copy.
        const QString building = name + QStringLiteral("_new");
        server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building));
        createDatabase(building, QStringLiteral("template0"));
        ConnectionSettings settings = TestDatabase::serverSettings();
        settings.name = building;
        openAppDatabase(settings).reset();
        server.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
    }
    made = name;
    return made;
}

} // namespace

int TestDatabase::serverSessions() const
{
    return admin()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                               "WHERE datname = ? AND backend_type = 'client backend'"),
                {settings_.name})
        .toInt();
}

bool TestDatabase::endServerSessions(const QList<int>& pids) const
{
    if (pids.isEmpty()) {
        admin().scalar(QStringLiteral("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                      "WHERE datname = ? AND backend_type = 'client backend'"),
                       {settings_.name});
        return QTest::qWaitFor([this] { return serverSessions() == 0; }, 30000);
    }
    for (const int pid : pids)
        admin().scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
    return QTest::qWaitFor(
        [&pids] { return std::none_of(pids.cbegin(), pids.cend(), &TestDatabase::serverLists); },
        30000);
}

bool TestDatabase::serverLists(int pid)
{
    return admin().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {pid})
               .toInt()
        > 0;
}

bool TestDatabase::usesPostgres()
{
    return !qEnvironmentVariable("ORBWELL_TEST_PG").trimmed().isEmpty();
}

ConnectionSettings TestDatabase::serverSettings()
{
    const QHash<QString, QString> info = parseConnInfo(qEnvironmentVariable("ORBWELL_TEST_PG"));
    ConnectionSettings s;
    s.engine = SqlEngine::PostgreSQL;
    s.host = info.value(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    s.port = info.value(QStringLiteral("port"), QStringLiteral("5432")).toInt();
    s.user = info.value(QStringLiteral("user"), QStringLiteral("postgres"));
    s.password = info.value(QStringLiteral("password"));
    s.name = info.value(QStringLiteral("dbname"), QStringLiteral("postgres"));
    return s;
}

TestDatabase::TestDatabase(Content content, const QString& sqliteFile)
    : content_(content)
{
    if (usesPostgres()) {
        // One database per test object: nothing is shared between tests running in parallel.
        const ConnectionSettings server = serverSettings();
        createdDatabase_ = QStringLiteral("orbwell_t%1_%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(QRandomGenerator::global()->bounded(1u << 30));
        createDatabase(createdDatabase_, content_ == Content::Program
                                             ? programTemplate()
                                             : QStringLiteral("template0"));
        settings_ = server;
        settings_.name = createdDatabase_;
    } else {
        if (!dir_.isValid())
            throw DbError(QStringLiteral("no temp folder for the test database"));
        settings_.engine = SqlEngine::SQLite;
        settings_.file = sqliteFile.isEmpty() ? dir_.filePath(QStringLiteral("orbwell.db"))
                                              : sqliteFile;
    }
    db_ = content_ == Content::Program ? openAppDatabase(settings_) : Database::open(settings_);
}

TestDatabase::~TestDatabase()
{
    db_.reset();
    if (!createdDatabase_.isEmpty()) {
        finishedDatabases().append(createdDatabase_);
        dropFinishedDatabases(admin(), false);
    }
}

QStringList TestDatabase::statementsRun(Database& db, const QString& containing,
                                        const std::function<void()>& work)
{
    QStringList ran;
    db.setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.contains(containing))
            ran << sql;
    });
    const auto stop = qScopeGuard([&db] { db.setStatementObserver({}); });
    work();
    return ran;
}

bool TestDatabase::serverSeesOpenTransaction(Database& db)
{
    QSqlQuery query(db.connection());
    if (db.engine() == SqlEngine::PostgreSQL) {
        // Only the first statement of a transaction starts at the transaction's own time; an
        // aborted transaction refuses the statement altogether.
        if (!query.exec(QStringLiteral("SELECT now() = statement_timestamp()")) || !query.next())
            return true;
        return !query.value(0).toBool();
    }
    // SQLite refuses a BEGIN inside a transaction.
    if (!query.exec(QStringLiteral("BEGIN")))
        return true;
    query.exec(QStringLiteral("ROLLBACK"));
    return false;
}

std::unique_ptr<Database> TestDatabase::openAnother() const
{
    return openWith(settings_);
}

std::unique_ptr<Database> TestDatabase::openWith(const ConnectionSettings& settings) const
{
    if (content_ == Content::Program)
        return openAppDatabase(settings);
    return Database::open(settings);
}

std::unique_ptr<Database> TestDatabase::openThrough(int port, const QString& address) const
{
    ConnectionSettings settings = settings_;
    settings.host = address;
    settings.port = port;
    return openWith(settings);
}

void TestDatabase::writeSettings(QSettings& settings) const
{
    settings.beginGroup(QStringLiteral("database"));
    if (settings_.engine == SqlEngine::SQLite) {
        settings.setValue(QStringLiteral("driver"), QStringLiteral("sqlite"));
    } else {
        settings.setValue(QStringLiteral("driver"), QStringLiteral("postgresql"));
        settings.setValue(QStringLiteral("host"), settings_.host);
        settings.setValue(QStringLiteral("port"), settings_.port);
        settings.setValue(QStringLiteral("name"), settings_.name);
        settings.setValue(QStringLiteral("user"), settings_.user);
        settings.setValue(QStringLiteral("password"), settings_.password);
    }
    settings.endGroup();
}

QString TestDatabase::planOf(Database& db, BoundSql sql)
{
    qsizetype at = 0;
    for (const QVariant& value : std::as_const(sql.params)) {
        const QString text = QStringLiteral("'%1'").arg(
            value.typeId() == QMetaType::QDate
                ? value.toDate().toString(Qt::ISODate)
                : value.toString().replace(u'\'', QStringLiteral("''")));
        at = sql.sql.indexOf(u'?', at);
        sql.sql.replace(at, 1, text);
        at += text.size();
    }
    QSqlDatabase connection = db.connection();
    return planOf(connection, db.engine(), sql.sql, {QStringLiteral("seqscan"), QStringLiteral("bitmapscan")});
}

QString TestDatabase::planOf(QSqlDatabase& db, SqlEngine engine, const QString& statement,
                             const QStringList& postgresOff)
{
    const bool sqlite = engine == SqlEngine::SQLite;
    QSqlQuery query(db);
    const auto set = [&query, sqlite, &postgresOff](const char* change) {
        for (const QString& kind : postgresOff) {
            if (!sqlite)
                query.exec(QString::fromLatin1(change).arg(kind));
        }
    };
    set("SET enable_%1 = off");
    const auto reset = qScopeGuard([&set] { set("RESET enable_%1"); });
    if (!query.exec((sqlite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + statement))
        throw std::runtime_error(query.lastError().text().toStdString());
    QString plan;
    while (query.next())
        plan += query.value(query.record().count() - 1).toString() + QLatin1Char('\n');
    return plan;
}

} // namespace orb::test
