#include "core/baseinfo/ConsoleStatements.h"
#include "core/data/AppDatabase.h"
#include "core/data/IndexStepBeside.h"
#include "core/schema/Schema.h"
#include "core/schema/SchemaTables.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseOrder.h"
#include "platform/db/Dataset.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tst_schema {

using orb::BoundSql;
using orb::ColumnType;
using orb::SqlEngine;
using orb::TableDef;
using namespace Qt::StringLiterals;

// A database nobody has used yet (a temp SQLite file, or a fresh PostgreSQL database when
// ORBWELL_TEST_PG names a server), with as many connections to it as a test asks for.
class FreshDatabase {
public:
    FreshDatabase() : db_(orb::test::TestDatabase::Content::Empty) {}

    ~FreshDatabase()
    {
        others_.clear(); // before the database itself goes
    }

    FreshDatabase(const FreshDatabase&) = delete;
    FreshDatabase& operator=(const FreshDatabase&) = delete;

    SqlEngine engine() const { return db_.engine(); }

    // The first connection as the program holds it.
    orb::Database& database() { return db_.db(); }

    // The first connection.
    QSqlDatabase main() { return db_.db().connection(); }

    // A further connection of its own.
    QSqlDatabase connect() { return another().connection(); }
    orb::Database& another()
    {
        others_.push_back(db_.openAnother());
        return *others_.back();
    }

    const orb::ConnectionSettings& settings() const { return db_.settings(); }

    QSqlDatabase installed()
    {
        QSqlDatabase db = main();
        if (!installed_) {
            orb::installSchemaAndIndexes(db, engine());
            installed_ = true;
        }
        return db;
    }

private:
    orb::test::TestDatabase db_;
    std::vector<std::unique_ptr<orb::Database>> others_;
    bool installed_ = false;
};

// What a program's connection has set for its session: lock_timeout, statement_timeout and the
// number of advisory locks it holds.
QStringList sessionOf(orb::Database& db)
{
    QStringList session;
    for (const char* read : {"SELECT current_setting('lock_timeout')", "SELECT current_setting('statement_timeout')",
                             "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()"})
        session.append(db.scalar(QString::fromLatin1(read)).toString());
    return session;
}

// Another program starting on a team database, on a thread of its own as on a machine of its
// own, its index step run to the end on its connection, as a restore runs it: what that
// connection's session holds once it has finished.
class ProgramStart {
public:
    explicit ProgramStart(const orb::ConnectionSettings& settings)
        : thread_(QThread::create([this, settings] { run(settings); }))
    {
        thread_->start();
    }
    ~ProgramStart() { thread_->wait(); }
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    bool started() const { return done_.load(); }
    // Once started(): why it could not, empty when it could.
    QString error() const { return error_; }
    // Once started(): the session of its connection, as sessionOf() reads it.
    QStringList session() const { return session_; }

private:
    void run(const orb::ConnectionSettings& settings)
    {
        try {
            const std::unique_ptr<orb::Database> db = orb::openWorkConnection(settings);
            QSqlDatabase connection = db->connection();
            orb::installSchemaAndIndexes(connection, db->engine());
            session_ = sessionOf(*db);
        } catch (const std::exception& e) {
            error_ = QString::fromUtf8(e.what());
        }
        done_ = true;
    }

    std::unique_ptr<QThread> thread_;
    std::atomic<bool> done_ = false;
    QString error_;
    QStringList session_;
};

namespace {

qlonglong scalar(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec() || !query.next())
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query.value(0).toLongLong();
}

// The columns the database reports for a table (lower case), or nothing when it has no such
// table on this connection.
QStringList columnsOf(QSqlDatabase& db, const QString& table)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)))
        return {};
    QStringList names;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i).toLower());
    return names;
}

QStringList lower(const QList<orb::ColumnDef>& columns)
{
    QStringList names;
    for (const orb::ColumnDef& c : columns)
        names.append(c.name.toLower());
    return names;
}

// Rows per permanent table: what an install must never touch once the tables are there.
QMap<QString, qlonglong> rowCounts(QSqlDatabase& db)
{
    QMap<QString, qlonglong> counts;
    for (const TableDef& table : orb::schemaTables()) {
        if (!table.temporary)
            counts.insert(table.name,
                          scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.name)));
    }
    return counts;
}

QStringList displayColumns(QSqlDatabase& db, const QString& kind)
{
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("SELECT fieldname FROM displayfield WHERE tablename = ? ORDER BY id"));
    query.addBindValue(kind);
    if (!query.exec())
        qFatal("%s", qPrintable(query.lastError().text()));
    QStringList captions;
    while (query.next())
        captions.append(query.value(0).toString());
    return captions;
}

// The indexes of the database's own schema, each with whether it serves reads (PostgreSQL: an
// interrupted build leaves one invalid).
QMap<QString, bool> indexesOf(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral(
            "SELECT c.relname, i.indisvalid FROM pg_class c JOIN pg_index i ON i.indexrelid = c.oid "
            "WHERE c.relnamespace = current_schema()::regnamespace")))
        qFatal("%s", qPrintable(query.lastError().text()));
    QMap<QString, bool> indexes;
    while (query.next())
        indexes.insert(query.value(0).toString(), query.value(1).toBool());
    return indexes;
}

// The server process of this database whose statement, beginning with `statement`, waits for a
// lock that session `blockedBy` holds; 0 while none does.
int waitingOnLock(QSqlDatabase& db, const QString& statement, int blockedBy)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                                 "AND wait_event_type = 'Lock' AND query LIKE ? "
                                 "AND ? = ANY(pg_blocking_pids(pid))"));
    query.addBindValue(statement + u'%');
    query.addBindValue(blockedBy);
    if (!query.exec())
        qFatal("%s", qPrintable(query.lastError().text()));
    return query.next() ? query.value(0).toInt() : 0;
}


// What a colleague does at work, as the program does it: reads a rep's customers and
// reminders, saves customer `customer` and adds a customer and a reminder under the table's
// write lock with the largest id + 1. Each step tells whether it did what it should.
using ColleagueStep = std::function<bool(orb::Database& db, int customer)>;
QList<std::pair<QString, ColleagueStep>> colleagueSteps()
{
    const auto add = [](orb::Database& db, const QString& table, const QString& key,
                        const QString& columns, const QVariantList& values) {
        orb::Transaction tx(db);
        db.lockTableForWrite(table);
        const qlonglong id = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)).toLongLong() + 1;
        QString marks = QStringLiteral("?");
        for (qsizetype i = 0; i < values.size(); ++i)
            marks += QStringLiteral(", ?");
        const int added = db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)").arg(table, key, columns, marks),
                                  QVariantList{id} + values);
        tx.commit();
        return added == 1;
    };
    const auto count = [](orb::Database& db, const QString& sql) {
        orb::QueryRows rows = db.query(sql, QVariantList{QStringLiteral("r")});
        int n = 0;
        while (rows.next())
            ++n;
        return n;
    };
    return {
        {u"reads a rep's customers"_s,
         [count](orb::Database& db, int) {
             return count(db, u"SELECT custID, namefull FROM customer WHERE nowman = ?"_s) >= 50;
         }},
        {u"reads a rep's reminders"_s,
         [count](orb::Database& db, int) { return count(db, u"SELECT id, tstext FROM mywarn WHERE xsdb = ?"_s) >= 50; }},
        {u"saves a customer"_s,
         [](orb::Database& db, int customer) {
             orb::Transaction tx(db);
             db.lockTableForWrite(u"customer"_s);
             const int saved = db.exec(u"UPDATE customer SET lastman = ?, lastdate = ? WHERE custID = ?"_s,
                                       {u"s"_s, QDate(2024, 5, 6), customer});
             tx.commit();
             return saved == 1;
         }},
        {u"adds a customer"_s,
         [add](orb::Database& db, int) {
             return add(db, u"customer"_s, u"custID"_s, u"namefull, nowman"_s, {u"新客户"_s, u"r"_s});
         }},
        {u"adds a reminder"_s,
         [add](orb::Database& db, int customer) {
             return add(db, u"mywarn"_s, u"id"_s, u"custID, xsdb, state"_s, {customer, u"r"_s, u"正进行"_s});
         }},
    };
}

// Indexes of an earlier version's team database: those the program has added since, and
// those it has retired.
const QStringList addedIndexes = {u"ix_customer_lastman"_s, u"ix_mywarn_xsdb_state"_s};
const QStringList retiredIndexes = {u"ix_customer_nowman"_s, u"ix_mywarn_xsdb"_s, u"ix_contact_custid"_s,
                                    u"ix_contact_optyid"_s, u"ix_contact_xsdb"_s};

// What keeps that database's indexes from being the program's: an added one missing or
// invalid, a retired one still there, any index left invalid. Empty when nothing does.
QStringList indexesBehind(QSqlDatabase& db)
{
    const QMap<QString, bool> indexes = indexesOf(db);
    QStringList behind;
    for (const QString& index : addedIndexes) {
        if (!indexes.value(index))
            behind.append(u"no valid "_s + index);
    }
    for (const QString& index : retiredIndexes) {
        if (indexes.contains(index))
            behind.append(u"retired "_s + index);
    }
    for (auto it = indexes.cbegin(); it != indexes.cend(); ++it) {
        if (!it.value())
            behind.append(u"invalid "_s + it.key());
    }
    return behind;
}

// Every table with a few columns that must be there, written out by hand, independent of the
// definitions: a table or column that a definition forgets fails.
struct ListedTable {
    QString name;
    bool temporary;
    QStringList columns;
};

QList<ListedTable> listedTables()
{
    static const QList<ListedTable> tables = [] {
        QList<ListedTable> list;
        const auto row = [&list](const char* table, bool temporary, const QString& columns) {
            list.append({QString::fromLatin1(table), temporary, columns.split(QLatin1Char(' '))});
        };
        row("users", false,
            "userID username password xsdb add1 add2 add3 phone outline outip phoneuser "
            "phonepass backcust backopp pictag picpath a b c d e f a1 a7 b6 c2 d3 e3 f6 newplan "
            "f2a f2g aa1 aa9 aa25 bb7 cc10 print1 print10 excel6 new1 new10 newcust1 newcust2");
        row("items", false, "sortID fields items remarks");
        row("fieldinfo", false, "c1 c10 m1 m12 s1 s10 d1 d15 z1 z3 p1 p3");
        row("fielditem", false, "id fieldname fielditem");
        row("displayfield", false, "id tablename fieldname");
        row("flowsource", false, "id xsdb type collectman");
        row("flowmaterial", false, "id xsdb city devpman");
        row("flowcust", false, "id devpman field1 city xsdb");
        row("flowopty", false, "id setman city xsdb");
        row("floworder", false, "id xsdb city nowman");
        row("flb", true, "xnum xpos");
        row("customer", false,
            "custID namefull nameshort keyman keytitle tel fax add1 postcode email address website "
            "province city calling sort relation step followstate followstep followset lateset "
            "nowman lastman collectman devpman xsdb collectdate devpdate backdate lastdate resume "
            "devpsay add2 devpresult field1 field10 clue1 clue12");
        row("ctcperson", false,
            "ctcID custID ctcname keytitle tel fax mobile email remark title");
        row("contact", false,
            "contactID custID optyID nameshort contactman contactdate add1 saywords result "
            "calltime xsdb sales");
        row("opportunity", false,
            "optyID custID namefull nameshort city calling contactman setdate backdate lastdate "
            "closedate setman sellman lastman state source importance sellstep result sussrate "
            "reason description product sellsum field1 field10");
        row("oppproduct", false,
            "id optyID producttype productname remark sellprice sellnum lessmoney sellmoney "
            "baseprice leftmoney moneykind");
        row("orderproduct", false, "id orderID productname sellnum sellmoney");
        row("midproduct", false, "id optyID orderID productname sellmoney");
        row("orders", false,
            "orderID orderno custID namefull nameshort city calling contactman setdate backdate "
            "mbdate nowman lastman salesman orderyear ordermonth state moneyback goodout carrystep "
            "product tlsum tlmoney description followsay xsdb field1 field15");
        row("product", false,
            "productID productname producttype productgg productunit sellprice baseprice leftmoney "
            "moneykind remark");
        row("feedback", false,
            "ID custID nameshort title feedman content product orderid feeddate feedkind handleman "
            "setman");
        row("source", false,
            "sourceID title type description setman setdate area calling website collectman xsdb "
            "field1 field3");
        row("material", false,
            "matlID namefull keyman keytitle calling city tel fax add1 postcode email addr website "
            "resume collectman collectdate devpman devpdate devpstate devpresult tocust handleman "
            "devpsay xsdb clue1 clue12");
        row("custchange", false,
            "id custID namefull nowman nextman changestate changetype reason wantman wantdate "
            "wanttime actman actdate acttime");
        row("mywarn", false,
            "id tsdate tstime tstext custID optyID orderID namefull state xsdb warntext");
        row("flow", false, "id ordertop");
        row("plans", false,
            "xsdb morning afternoon neworders newopty newcust newmaterail newsource");
        row("sendtext", false, "id sender inder");
        row("saleswords", false, "wordsID sort title source powertype content xsdb");
        row("productinfo", false, "title sort powertype xsdb field1 field3");
        row("powerwords", false,
            "root opportunity custfollow develope collection source orders xsdb");
        row("zzb", false, "ayear amonth code xnum");
        row("dyb", true, "kh");
        row("curve", false, "curveID title xsdb times2 times3 times4 times5 later stop remarks");
        row("ctcwords", false, "wordsID words xsdb");
        row("importrun", false, "runID userID kind filename written nextrow lockkey");
        row("importfile", false, "runID firstrow filesize filetime machine");
        row("importstamp", false, "runID lockkey firstrow filesize filetime machine digest");
        row("importstop", false, "runID lockkey cause");
        return list;
    }();
    return tables;
}

} // namespace

class tst_Schema : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        save_.reset(); // the start waiting for it goes on, and ends
        start_.reset();
        orb::stopIndexStep(); // this program's, should the test have left it running
        program_.reset();
        db_.reset();
    }
    void cleanupTestCase() { readOnly_.reset(); }

    void ddlUsesEachEnginesTypes_data();
    void ddlUsesEachEnginesTypes();
    void definitionsHoldTogether();

    void everyTableWithItsColumns_data();
    void everyTableWithItsColumns();
    void optionValuesTheProgramRelyOn_data();
    void optionValuesTheProgramRelyOn();
    void singleRowsAndDefaults();
    void firstGridColumns();

    void secondInstallChangesNothing();
    void missingTableIsAddedWithItsRows();
    void newIndexesReachAnExistingDatabase();
    void retiredIndexesLeaveAnExistingDatabase();
    void indexChangesLeaveColleaguesWorking();
    void secondProgramLeavesTheIndexesToTheFirst();
    void unfinishedIndexChangesEndAtTheNextStart_data();
    void unfinishedIndexChangesEndAtTheNextStart();
    void embeddedStartChangesItsIndexesAtOnce();
    void invalidIndexesAreMadeAgain_data();
    void invalidIndexesAreMadeAgain();
    void lookUpsOfRetiredIndexesUseTheLongerOne_data();
    void lookUpsOfRetiredIndexesUseTheLongerOne();
    void lookUpsIgnoringCaseUseAnIndex_data();
    void lookUpsIgnoringCaseUseAnIndex();
    void lookUpsIgnoringSpacesUseAnIndex_data();
    void lookUpsIgnoringSpacesUseAnIndex();
    void latestFirstListsReadAnIndex_data();
    void latestFirstListsReadAnIndex();
    void keyOrderReadsTheKeysAlone();
    void rawDataListsPageAlongAnIndex_data();
    void rawDataListsPageAlongAnIndex();
    void teamLeadsKeysComeFromAnIndexAlone();
    void titleClickOrderReadsAnIndex_data();
    void titleClickOrderReadsAnIndex();
    void contactProbesSeekOneRange_data();
    void contactProbesSeekOneRange();
    void failedInstallLeavesNothingBehind();
    void yesNoAndDateColumns_data();
    void yesNoAndDateColumns();
    void scratchTablesArePerConnection();

private:
    QSqlDatabase olderTeamDatabase();
    // Who starts on that database in startDuringASave().
    enum class Starter { ThisProgram, AnotherProgram };
    bool startDuringASave(Starter starter);
    // The server process of a program's start whose index build waits for a lock; 0 while none.
    int waitingBuild();

    // A database of this test function's own.
    FreshDatabase& fresh()
    {
        if (!db_)
            db_ = std::make_unique<FreshDatabase>();
        return *db_;
    }

    // One installed database that read-only tests share, so that data rows stay cheap.
    QSqlDatabase readOnly()
    {
        if (!readOnly_)
            readOnly_ = std::make_unique<FreshDatabase>();
        return readOnly_->installed();
    }

    std::unique_ptr<FreshDatabase> db_;
    std::unique_ptr<FreshDatabase> readOnly_;
    // startDuringASave(): the colleague, his open transaction, and the start: this program's
    // connection as its login opened it, or another program's start.
    orb::Database* colleague_ = nullptr;
    int colleagueSession_ = 0;
    std::optional<orb::Transaction> save_;
    std::unique_ptr<orb::Database> program_;
    std::unique_ptr<ProgramStart> start_;
};

void tst_Schema::ddlUsesEachEnginesTypes_data()
{
    QTest::addColumn<SqlEngine>("engine");
    QTest::addColumn<QString>("fragment");

    const auto sqlite = SqlEngine::SQLite;
    const auto pg = SqlEngine::PostgreSQL;
    QTest::newRow("sqlite key") << sqlite << "CREATE TABLE customer (custID INTEGER PRIMARY KEY, ";
    QTest::newRow("sqlite date") << sqlite << ", lastdate TEXT,";
    QTest::newRow("sqlite real") << sqlite << ", sellsum REAL,";
    QTest::newRow("sqlite memo") << sqlite << ", resume TEXT,";
    QTest::newRow("sqlite yes/no") << sqlite << ", f INTEGER DEFAULT 0,";
    QTest::newRow("sqlite index")
        << sqlite << "CREATE INDEX ix_customer_lastman ON customer (lastman)";
    QTest::newRow("pg key") << pg << "CREATE TABLE users (userID INTEGER PRIMARY KEY, ";
    QTest::newRow("pg date") << pg << ", lastdate DATE,";
    QTest::newRow("pg real") << pg << ", sellsum DOUBLE PRECISION,";
    QTest::newRow("pg yes/no") << pg << ", backcust INTEGER DEFAULT 0,";
    QTest::newRow("pg index")
        << pg << "CREATE INDEX ix_contact_custid_contactdate ON contact (custID, contactdate)";
}

void tst_Schema::ddlUsesEachEnginesTypes()
{
    QFETCH(SqlEngine, engine);
    QFETCH(QString, fragment);

    const QString ddl = orb::schemaDdl(engine).join(QLatin1Char('\n'));
    QVERIFY2(ddl.contains(fragment), qPrintable(fragment));
}

void tst_Schema::definitionsHoldTogether()
{
    const QList<TableDef>& tables = orb::schemaTables();
    QCOMPARE(&orb::schemaTables(), &tables); // built once
    QSet<QString> tableNames;
    for (const TableDef& table : tables) {
        QVERIFY2(!tableNames.contains(table.name.toLower()), qPrintable(table.name));
        tableNames.insert(table.name.toLower());
        QCOMPARE(orb::findTable(table.name), &table);
        QCOMPARE(orb::findTable(table.name.toUpper()), &table);

        QVERIFY2(!table.columns.isEmpty(), qPrintable(table.name));
        if (!table.temporary)
            QVERIFY2(table.columns.first().type == ColumnType::Integer, qPrintable(table.name));
        const QStringList columns = lower(table.columns);
        QCOMPARE(QSet<QString>(columns.cbegin(), columns.cend()).size(), columns.size());
        for (const QStringList& list : {table.indexed, table.inOrder, table.lowered,
                                        table.loweredInOrder, table.trimmed, table.trimmedInOrder,
                                        table.nullsFirst}) {
            for (const QString& indexed : list) {
                for (const QString& column : indexed.split(u','))
                    QVERIFY2(columns.contains(column.toLower()), qPrintable(table.name + u'.' + indexed));
            }
        }
        // An index in the key's order stands for the column's own on PostgreSQL: there must be
        // one on SQLite.
        for (const QString& column : table.inOrder)
            QVERIFY2(table.indexed.contains(column), qPrintable(table.name + u'.' + column));
        for (const QString& column : table.loweredInOrder)
            QVERIFY2(table.lowered.contains(column), qPrintable(table.name + u'.' + column));
        for (const QString& column : table.trimmedInOrder)
            QVERIFY2(table.trimmed.contains(column), qPrintable(table.name + u'.' + column));
    }
    QCOMPARE(orb::findTable(QStringLiteral("nosuchtable")), nullptr);
    // The hand-written list names every table there is, no more.
    QSet<QString> listed;
    for (const ListedTable& table : listedTables())
        listed.insert(table.name.toLower());
    QCOMPARE(tableNames, listed);

    // Scratch tables come only from the per-connection list, without a key.
    for (const SqlEngine engine : {SqlEngine::SQLite, SqlEngine::PostgreSQL}) {
        const QStringList scratch = orb::temporaryTableDdl(engine);
        QVERIFY(scratch.contains(
            QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS flb (xnum TEXT, xpos INTEGER)")));
        for (const QString& statement : scratch)
            QVERIFY2(!statement.contains(QStringLiteral("PRIMARY KEY")), qPrintable(statement));
        for (const QString& statement : orb::schemaDdl(engine))
            QVERIFY2(!statement.contains(QStringLiteral(" flb ")), qPrintable(statement));
    }

    // Initial rows name real tables and columns.
    for (const orb::schema::InitialRow& row : orb::schema::initialRows()) {
        const TableDef* table = orb::findTable(row.table);
        QVERIFY2(table && !table->temporary, qPrintable(row.table));
        const QStringList columns = lower(table->columns);
        for (const auto& value : row.values)
            QVERIFY2(columns.contains(value.first.toLower()),
                     qPrintable(row.table + u'.' + value.first));
    }
}

void tst_Schema::everyTableWithItsColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("temporary");
    QTest::addColumn<QStringList>("keyColumns");

    for (const ListedTable& table : listedTables())
        QTest::newRow(qPrintable(table.name)) << table.name << table.temporary << table.columns;
}

void tst_Schema::everyTableWithItsColumns()
{
    QFETCH(QString, table);
    QFETCH(bool, temporary);
    QFETCH(QStringList, keyColumns);

    const TableDef* def = orb::findTable(table);
    QVERIFY2(def, qPrintable(table));
    QCOMPARE(def->temporary, temporary);
    const QStringList defined = lower(def->columns);
    for (const QString& column : keyColumns)
        QVERIFY2(defined.contains(column.toLower()), qPrintable(table + u'.' + column));

    if (temporary) {
        // Not a table of the database itself: it comes with each connection.
        QSqlDatabase own = fresh().installed();
        QVERIFY(columnsOf(own, table).isEmpty());
        orb::createTemporaryTables(own, fresh().engine());
        QCOMPARE(columnsOf(own, table), defined);
    } else {
        QSqlDatabase db = readOnly();
        QCOMPARE(columnsOf(db, table), defined);
    }
}

void tst_Schema::optionValuesTheProgramRelyOn_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("item");

    const QList<std::pair<QString, QString>> values = {
        {u"一级分组"_s, u"全组"_s},     {u"二级分组"_s, u"全组"_s},
        {u"跟踪进程"_s, u"01 新建待跟"_s}, {u"销售进程"_s, u"01 新建待跟"_s},
        {u"客户关系"_s, u"潜在客户"_s}, {u"客户关系"_s, u"成交小客户"_s},
        {u"迟访设定"_s, u"当日跟踪"_s}, {u"迟访设定"_s, u"系统默认"_s},
        {u"成功率"_s, u"0.5"_s},        {u"重要程度"_s, u"*"_s},
        {u"开发状态"_s, u"未联系"_s},   {u"开发状态"_s, u"已联系"_s},
        {u"开发结果"_s, u"未知线索"_s}, {u"开发结果"_s, u"获得线索"_s},
        {u"销售结果"_s, u"销售失败"_s}, {u"回款状态"_s, u"未回款"_s},
    };
    for (const auto& [category, item] : values)
        QTest::newRow(qPrintable(category + u' ' + item)) << category << item;
}

void tst_Schema::optionValuesTheProgramRelyOn()
{
    QFETCH(QString, category);
    QFETCH(QString, item);

    QSqlDatabase db = readOnly();
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM items WHERE fields = ? AND items = ?"),
                    {category, item}),
             1);
}

void tst_Schema::singleRowsAndDefaults()
{
    QSqlDatabase db = readOnly();

    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM users")), 0); // no built-in login
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM flow")), 1);
    QCOMPARE(scalar(db, QStringLiteral("SELECT id FROM flow")), 1);

    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM fieldinfo")), 1);
    {
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT * FROM fieldinfo")) && query.next());
        const QSqlRecord record = query.record();
        QCOMPARE(record.count(), 1 + 53);
        for (int i = 1; i < record.count(); ++i)
            QVERIFY2(query.value(i).toString().isEmpty(), qPrintable(record.fieldName(i)));
    }

    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM curve")), 1);
    {
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral(
            "SELECT title, times2, times3, times4, times5, later FROM curve")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), u"系统默认"_s);
        QCOMPARE(query.value(1).toInt(), 1);
        QCOMPARE(query.value(2).toInt(), 3);
        QCOMPARE(query.value(3).toInt(), 7);
        QCOMPARE(query.value(4).toInt(), 15);
        QCOMPARE(query.value(5).toInt(), 30);
    }

    // Option rows: keys 1…n, each category one of the editor's thirty, each region under a
    // province.
    const QStringList categories = QStringLiteral(
        "地区 职务 客户分类 话术分类 销售信息分类 资源库分类 开发状态 回款状态 发货状态 跟踪进程 "
        "销售进程 跟单进程 联系结果 销售结果 迟访设定 客户关系 商机来源 重要程度 成功率 原因分析 "
        "相关行业 话术来源 开发结果 产品 产品分类 一级分组 二级分组 反馈类型 处理类型 处理结果")
                                       .split(QLatin1Char(' '));
    QCOMPARE(categories.size(), 30);
    const qlonglong options = scalar(db, QStringLiteral("SELECT COUNT(*) FROM items"));
    QVERIFY(options > 30);
    QCOMPARE(scalar(db, QStringLiteral("SELECT MIN(sortID) FROM items")), 1);
    QCOMPARE(scalar(db, QStringLiteral("SELECT MAX(sortID) FROM items")), options);
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("SELECT fields, items, remarks FROM items")));
    int regions = 0;
    while (query.next()) {
        QVERIFY2(categories.contains(query.value(0).toString()),
                 qPrintable(query.value(0).toString()));
        QVERIFY(!query.value(1).toString().trimmed().isEmpty());
        if (query.value(0).toString() == u"地区"_s) {
            ++regions;
            QVERIFY2(!query.value(2).toString().isEmpty(), qPrintable(query.value(1).toString()));
        }
    }
    QVERIFY(regions >= 3);
}

void tst_Schema::firstGridColumns()
{
    QSqlDatabase db = readOnly();

    const auto captions = [](const char16_t* list) {
        return QString::fromUtf16(list).split(QLatin1Char(' '));
    };
    const QStringList material =
        captions(u"客户全称 负责人 电话 地区 行业 开发人 开发状态 开发结果 生成客户");
    QCOMPARE(displayColumns(db, QStringLiteral("customer")),
             captions(u"客户全称 客户简称 负责人 电话 地区 行业 回访日期 最近联系日期 "
                      u"跟踪进程 正在跟踪人"));
    QCOMPARE(displayColumns(db, QStringLiteral("opportunity")),
             captions(u"客户简称 商机描述 总金额 销售进程 回访日期 最近联系日期 "
                      u"销售人 进行状态"));
    QCOMPARE(displayColumns(db, QStringLiteral("orders")),
             captions(u"客户简称 跟单工作号 总金额 跟单进程 回款状态 回访日期 "
                      u"正在跟踪人 进行状态"));
    QCOMPARE(displayColumns(db, QStringLiteral("materialC")), material);
    QCOMPARE(displayColumns(db, QStringLiteral("material")), material);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM displayfield")), 10 + 8 + 8 + 9 + 9);
    QCOMPARE(scalar(db, QStringLiteral("SELECT MAX(id) FROM displayfield")), 10 + 8 + 8 + 9 + 9);
}

void tst_Schema::secondInstallChangesNothing()
{
    QSqlDatabase db = fresh().installed();
    QSqlQuery edit(db);
    QVERIFY(edit.exec(QStringLiteral("UPDATE fieldinfo SET c1 = 'Region'")));
    QVERIFY(edit.exec(QStringLiteral("DELETE FROM items WHERE sortID = 1")));
    QVERIFY(edit.exec(QStringLiteral("INSERT INTO users (userID, username) VALUES (1, 'admin')")));
    const QMap<QString, qlonglong> before = rowCounts(db);

    orb::installSchemaAndIndexes(db, fresh().engine());
    QSqlDatabase other = fresh().connect();
    orb::installSchemaAndIndexes(other, fresh().engine());

    QCOMPARE(rowCounts(db), before);
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("SELECT c1 FROM fieldinfo")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("Region"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM items WHERE sortID = 1")), 0);
}

void tst_Schema::missingTableIsAddedWithItsRows()
{
    QSqlDatabase db = fresh().installed();
    QSqlQuery edit(db);
    QVERIFY(edit.exec(QStringLiteral("INSERT INTO users (userID, username) VALUES (1, 'admin')")));
    QVERIFY(edit.exec(QStringLiteral("DROP TABLE curve")));

    orb::installSchemaAndIndexes(db, fresh().engine());

    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM curve")), 1);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM users")), 1);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM flow")), 1);
}

void tst_Schema::newIndexesReachAnExistingDatabase()
{
    // A database made before two indexes were added to the schema, holding data.
    QSqlDatabase db = fresh().installed();
    QSqlQuery edit(db);
    // PostgreSQL's index of the lowered full name goes on with the key.
    const QString lowered = fresh().engine() == SqlEngine::SQLite
        ? QStringLiteral("ix_customer_namefull_lower")
        : QStringLiteral("ix_customer_namefull_lower_custid");
    QVERIFY(edit.exec(QStringLiteral("INSERT INTO customer (custID, namefull) VALUES (1, 'A')")));
    QVERIFY(edit.exec(QStringLiteral("DROP INDEX ix_customer_lastman")));
    QVERIFY(edit.exec(QStringLiteral("DROP INDEX ") + lowered));
    const QMap<QString, qlonglong> before = rowCounts(db);

    orb::installSchemaAndIndexes(db, fresh().engine());

    const QString indexes = fresh().engine() == SqlEngine::SQLite
        ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                         "('ix_customer_lastman', '%1')").arg(lowered)
        : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname IN "
                         "('ix_customer_lastman', '%1')").arg(lowered);
    QCOMPARE(scalar(db, indexes), 2);
    QCOMPARE(rowCounts(db), before);
    // PostgreSQL has the values of the new index's expression at once, not at the table's
    // next ANALYZE.
    if (fresh().engine() == SqlEngine::PostgreSQL)
        QVERIFY(scalar(db, QStringLiteral("SELECT COUNT(*) FROM pg_statistic WHERE starelid = '%1'::regclass")
                               .arg(lowered))
                > 0);
}

void tst_Schema::retiredIndexesLeaveAnExistingDatabase()
{
    // A database an earlier version made, holding data and the indexes it made then.
    QSqlDatabase db = fresh().installed();
    QSqlQuery edit(db);
    QVERIFY(edit.exec(QStringLiteral("INSERT INTO customer (custID, namefull, nowman) VALUES (1, 'A', 'r')")));
    QVERIFY(edit.exec(QStringLiteral("INSERT INTO contact (contactID, custID, xsdb) VALUES (1, 1, 'r')")));
    QStringList retired = orb::retiredIndexDdl();
    QCOMPARE(retired.size(), 5);
    const bool postgres = fresh().engine() == SqlEngine::PostgreSQL;
    // PostgreSQL's index of the customers' lowered short name and key, before it carried the
    // duplicate check's columns.
    if (postgres)
        retired << QStringLiteral("CREATE INDEX ix_customer_nameshort_lower_custid ON customer "
                                  "(lower(nameshort), custID) INCLUDE (nameshort)");
    for (const QString& statement : std::as_const(retired))
        QVERIFY2(edit.exec(statement), qPrintable(statement));
    const QMap<QString, qlonglong> before = rowCounts(db);
    const QString retiredCount = !postgres
        ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                         "('ix_contact_custid', 'ix_contact_optyid', 'ix_contact_xsdb', 'ix_customer_nowman', "
                         "'ix_mywarn_xsdb')")
        : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname IN "
                         "('ix_contact_custid', 'ix_contact_optyid', 'ix_contact_xsdb', 'ix_customer_nowman', "
                         "'ix_mywarn_xsdb', 'ix_customer_nameshort_lower_custid')");
    QCOMPARE(scalar(db, retiredCount), retired.size());
    if (postgres) // the one that replaces it, dropped with it to stand for an earlier version's
        QVERIFY(edit.exec(QStringLiteral("DROP INDEX ix_customer_nameshort_lower_custid_listed")));

    orb::installSchemaAndIndexes(db, fresh().engine());

    QCOMPARE(scalar(db, retiredCount), 0);
    if (postgres)
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = "
                                           "'ix_customer_nameshort_lower_custid_listed'")),
                 1);
    QCOMPARE(rowCounts(db), before);
    // A fresh database never gets them.
    QSqlDatabase made = readOnly();
    QCOMPARE(scalar(made, retiredCount), 0);
}

// A team database an earlier version made, in use: rep r's customers and reminders, the indexes
// that version made and not those the program has added since.
QSqlDatabase tst_Schema::olderTeamDatabase()
{
    QSqlDatabase db = fresh().installed();
    orb::Database& data = fresh().database();
    for (int id = 1; id <= 50; ++id) {
        data.exec(u"INSERT INTO customer (custID, namefull, nowman, lastman) VALUES (?, ?, ?, ?)"_s,
                  {id, u"公司%1"_s.arg(id), u"r"_s, u"r"_s});
        data.exec(u"INSERT INTO mywarn (id, custID, xsdb, state, tstext) VALUES (?, ?, ?, ?, ?)"_s,
                  {id, id, u"r"_s, u"正进行"_s, u"回访"_s});
    }
    for (const QString& statement : orb::retiredIndexDdl())
        data.exec(statement);
    for (const QString& index : addedIndexes)
        data.exec(u"DROP INDEX "_s + index);
    return db;
}

// On an earlier version's team database a colleague is in the middle of a save (customer 1
// written, his transaction open in save_), and a newer program starts meanwhile: this one, its
// login's open returning with the connection it keeps (program_) and its indexes changed beside
// it, or another (start_, on a thread of its own). True once that start's index build waits for
// the save.
bool tst_Schema::startDuringASave(Starter starter)
{
    olderTeamDatabase();
    colleague_ = &fresh().another();
    colleagueSession_ = colleague_->scalar(u"SELECT pg_backend_pid()"_s).toInt();
    save_.emplace(*colleague_);
    colleague_->exec(u"UPDATE customer SET lastman = ? WHERE custID = 1"_s, {u"w"_s});
    if (starter == Starter::ThisProgram)
        program_ = orb::openAppDatabase(fresh().settings());
    else
        start_ = std::make_unique<ProgramStart>(fresh().settings());
    return QTest::qWaitFor([this] { return waitingBuild() != 0; }, 60000);
}

// The index build that waits for the colleague's save. A build of another table's index may
// wait a moment for a read that holds a snapshot (this probe's own among them) and go on: that
// one is not it.
int tst_Schema::waitingBuild()
{
    QSqlDatabase db = fresh().main();
    return waitingOnLock(db, u"CREATE INDEX CONCURRENTLY"_s, colleagueSession_);
}

// A newer program starts on an earlier version's team database while a colleague is in the
// middle of a save: the login's open returns at once and the program works on its connection
// while its index builds wait beside it for that transaction, and every read and save of the
// team goes on at once meanwhile. Once the colleague commits, the indexes are the program's.
void tst_Schema::indexChangesLeaveColleaguesWorking()
{
    if (fresh().engine() == SqlEngine::SQLite)
        QSKIP("SQLite changes its indexes in the install's transaction");
    QVERIFY(startDuringASave(Starter::ThisProgram));
    QVERIFY(orb::indexStepRunning());
    QSqlDatabase db = fresh().main();
    orb::Database& other = fresh().another();
    // The program that started, the colleague in the transaction the build waits for, and
    // another at work.
    for (const auto& [colleague, customer] :
         {std::pair{program_.get(), 4}, std::pair{&other, 2}, std::pair{colleague_, 3}}) {
        for (const auto& [what, step] : colleagueSteps()) {
            QElapsedTimer timer;
            timer.start();
            QVERIFY2(step(*colleague, customer), qPrintable(what));
            QVERIFY2(timer.elapsed() < 1000, qPrintable(u"%1: %2 ms"_s.arg(what).arg(timer.elapsed())));
        }
    }
    QVERIFY(orb::indexStepRunning());
    QVERIFY(waitingBuild() != 0);
    save_->commit();

    QVERIFY(orb::waitForIndexStep(QDeadlineTimer(60000)));
    QCOMPARE(indexesBehind(db), QStringList());
    // The tables of the new indexes analysed; the program's own connection untouched by the
    // step, which had one of its own.
    QCOMPARE(scalar(db, u"SELECT count(*) FROM pg_stat_user_tables WHERE relname IN ('customer', 'mywarn') "
                        "AND last_analyze IS NOT NULL"_s),
             2);
    QCOMPARE(sessionOf(*program_), sessionOf(other));
    QCOMPARE(scalar(db, u"SELECT count(*) FROM customer WHERE nowman = 'r'"_s), 53);
}

// Two programs of the new version start at once: this one, finding the other changing the
// indexes, ends its index step without waiting, and leaves alone the index the other is
// building (which it sees as invalid). The other, whose step ran on the connection it keeps,
// has that connection's session back as a program's connection opens with it.
void tst_Schema::secondProgramLeavesTheIndexesToTheFirst()
{
    if (fresh().engine() == SqlEngine::SQLite)
        QSKIP("SQLite changes its indexes in the install's transaction");
    QVERIFY(startDuringASave(Starter::AnotherProgram));
    const int building = waitingBuild();
    const QString built = u"ix_customer_lastman"_s;
    QSqlDatabase db = fresh().main();
    QCOMPARE(indexesOf(db).value(built, true), false);
    const qlonglong oid = scalar(db, u"SELECT oid FROM pg_class WHERE relname = ?"_s, {built});

    QTest::ignoreMessage(QtInfoMsg, "schema: another program is changing the indexes; this one leaves them to it");
    program_ = orb::openAppDatabase(fresh().settings());
    QVERIFY(orb::waitForIndexStep(QDeadlineTimer(60000)));
    QVERIFY(!start_->started());
    QCOMPARE(waitingBuild(), building);
    QCOMPARE(scalar(db, u"SELECT oid FROM pg_class WHERE relname = ?"_s, {built}), oid);
    QVERIFY(indexesOf(db).contains(u"ix_customer_nowman"_s));

    save_->commit();
    QTRY_VERIFY_WITH_TIMEOUT(start_->started(), 60000);
    QCOMPARE(start_->error(), QString());
    QCOMPARE(indexesBehind(db), QStringList());
    QCOMPARE(start_->session(), sessionOf(*program_));
}

void tst_Schema::unfinishedIndexChangesEndAtTheNextStart_data()
{
    QTest::addColumn<bool>("quits");
    QTest::newRow("cancelled on the server") << false;
    QTest::newRow("the program quits") << true;
}

// An index step that cannot finish leaves the program working, with a word on stderr, and the
// retired indexes in place until their replacements are there: its build cancelled as it waits
// (as an administrator or the server's time-out may), or the program quitting, which cancels
// it within a moment instead of waiting for the colleague. The next start builds the index left
// invalid and drops the retired ones.
void tst_Schema::unfinishedIndexChangesEndAtTheNextStart()
{
    QFETCH(bool, quits);
    if (fresh().engine() == SqlEngine::SQLite)
        QSKIP("SQLite changes its indexes in the install's transaction");
    QVERIFY(startDuringASave(Starter::ThisProgram));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"indexes left for the next start \\(ix_customer_lastman, .*canceling statement"_s,
                                            QRegularExpression::DotMatchesEverythingOption));
    QSqlDatabase db = fresh().main();
    if (quits) {
        QElapsedTimer timer;
        timer.start();
        orb::stopIndexStep();
        QVERIFY2(timer.elapsed() < 2000, qPrintable(u"%1 ms"_s.arg(timer.elapsed())));
        QVERIFY(!orb::indexStepRunning());
    } else {
        QCOMPARE(scalar(db, u"SELECT pg_cancel_backend(?)::int"_s, {waitingBuild()}), 1);
        QVERIFY(orb::waitForIndexStep(QDeadlineTimer(60000)));
    }
    QCOMPARE(waitingBuild(), 0);
    save_->commit();
    const QMap<QString, bool> indexes = indexesOf(db);
    QCOMPARE(indexes.value(u"ix_customer_lastman"_s, true), false);
    QVERIFY(!indexes.contains(u"ix_mywarn_xsdb_state"_s));
    for (const QString& index : retiredIndexes)
        QVERIFY2(indexes.value(index), qPrintable(index));

    program_ = orb::openAppDatabase(fresh().settings());
    QVERIFY(orb::waitForIndexStep(QDeadlineTimer(60000)));
    QCOMPARE(indexesBehind(db), QStringList());
}

// The embedded database changes its indexes in the transaction of the open itself: they are
// the program's once the login's open returns, and nothing runs beside it.
void tst_Schema::embeddedStartChangesItsIndexesAtOnce()
{
    if (fresh().engine() == SqlEngine::PostgreSQL)
        QSKIP("a team database changes its indexes beside the program");
    QSqlDatabase db = olderTeamDatabase();
    const auto count = [&db](const QStringList& names) {
        return scalar(db, u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN ('%1')"_s
                              .arg(names.join(u"', '"_s)));
    };
    QCOMPARE(count(addedIndexes), 0);
    QCOMPARE(count(retiredIndexes), retiredIndexes.size());

    program_ = orb::openAppDatabase(fresh().settings());
    QVERIFY(!orb::indexStepRunning());
    QCOMPARE(count(addedIndexes), addedIndexes.size());
    QCOMPARE(count(retiredIndexes), 0);
}

void tst_Schema::invalidIndexesAreMadeAgain_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("retired");
    QTest::newRow("one of the program's") << u"ix_customer_lastman"_s << u"lastman"_s << false;
    QTest::newRow("a retired one") << u"ix_customer_nowman"_s << u"nowman"_s << true;
}

// An index a failed build left invalid serves no read: the next start builds one of the
// program's again, and drops a retired one all the same.
void tst_Schema::invalidIndexesAreMadeAgain()
{
    QFETCH(QString, index);
    QFETCH(QString, column);
    QFETCH(bool, retired);
    if (fresh().engine() == SqlEngine::SQLite)
        QSKIP("SQLite leaves no index half-built");
    QSqlDatabase db = fresh().installed();
    QSqlQuery edit(db);
    // Two customers of one value: a unique build fails on them, its index left invalid.
    QVERIFY(edit.exec(u"INSERT INTO customer (custID, nowman, lastman) VALUES (1, 'r', 'r'), (2, 'r', 'r')"_s));
    QVERIFY(edit.exec(u"DROP INDEX IF EXISTS "_s + index));
    QVERIFY(!edit.exec(u"CREATE UNIQUE INDEX CONCURRENTLY %1 ON customer (%2)"_s.arg(index, column)));
    QCOMPARE(indexesOf(db).value(index, true), false);

    orb::installSchemaAndIndexes(db, fresh().engine());

    const QMap<QString, bool> indexes = indexesOf(db);
    QCOMPARE(indexes.contains(index), !retired);
    QVERIFY(!indexes.values().contains(false));
    if (!retired)
        QCOMPARE(scalar(db, u"SELECT count(*) FROM pg_index WHERE indexrelid = ?::regclass AND NOT indisunique"_s, {index}),
                 1);
}

// What the retired indexes served goes along the longer index that begins with their column.
void tst_Schema::lookUpsOfRetiredIndexesUseTheLongerOne_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("index");
    QTest::newRow("a customer's records")
        << "SELECT contactID FROM contact WHERE custID = 7" << "ix_contact_custid_contactdate";
    QTest::newRow("an opportunity's records")
        << "SELECT contactID FROM contact WHERE optyID = 7" << "ix_contact_optyid_contactdate";
    QTest::newRow("a rep's records")
        << "SELECT contactID FROM contact WHERE xsdb = 'r'" << "ix_contact_xsdb_contactdate_custid_contactid";
    QTest::newRow("a rep's customers")
        << "SELECT custID, namefull FROM customer WHERE nowman = 'r'" << "ix_customer_nowman_custid_collectdate";
    QTest::newRow("a rename's records")
        << "UPDATE contact SET xsdb = 'n' WHERE xsdb = 'r'" << "ix_contact_xsdb_contactdate_custid_contactid";
    QTest::newRow("a rep's reminders")
        << "SELECT id FROM mywarn WHERE xsdb = 'r'" << "ix_mywarn_xsdb_state";
    QTest::newRow("a rep's open reminders counted")
        << "SELECT count(*) FROM mywarn WHERE xsdb = 'r' AND state = '正进行'" << "ix_mywarn_xsdb_state";
}

void tst_Schema::lookUpsOfRetiredIndexesUseTheLongerOne()
{
    QFETCH(QString, statement);
    QFETCH(QString, index);
    QSqlDatabase db = readOnly();
    const QString plan = orb::test::TestDatabase::planOf(
        db, readOnly_->engine(), statement, {QStringLiteral("seqscan"), QStringLiteral("bitmapscan")});
    QVERIFY2(plan.contains(index), qPrintable(plan));
}

void tst_Schema::lookUpsIgnoringCaseUseAnIndex_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("login name") << "users" << "username";
    QTest::newRow("full name on save") << "customer" << "namefull";
    QTest::newRow("short name on save") << "customer" << "nameshort";
    QTest::newRow("telephone on save") << "customer" << "tel";
}

void tst_Schema::lookUpsIgnoringCaseUseAnIndex()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QSqlDatabase db = fresh().installed();
    const SqlEngine engine = fresh().engine();
    // The comparison exactly as the program writes it, with a value in place of its parameter
    // (PostgreSQL does not prepare an EXPLAIN).
    QString condition = orb::Dialect(engine).equalsIgnoreCaseCondition(column);
    condition.replace(u'?', QStringLiteral("'Abc'"));
    const QString plan = orb::test::TestDatabase::planOf(db, engine, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, condition),
                                              {QStringLiteral("seqscan")});
    QVERIFY2(plan.contains(QStringLiteral("ix_%1_%2_lower").arg(table, column)), qPrintable(plan));
}

void tst_Schema::lookUpsIgnoringSpacesUseAnIndex_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("index");
    // As the program writes them, with values in place of their parameters.
    QTest::newRow("生成客户's customer of the same name")
        << "SELECT 1 FROM customer WHERE TRIM(namefull) = 'Abc'" << "ix_customer_namefull_trim";
    QTest::newRow("lead analysis detail of a region")
        << "SELECT * FROM material WHERE trim(city) = 'Abc' ORDER BY matlID" << "ix_material_city_trim";
    QTest::newRow("lead analysis detail of no region")
        << "SELECT * FROM material WHERE (city IS NULL OR trim(city) = '') ORDER BY matlID"
        << "ix_material_city_trim";
}

void tst_Schema::lookUpsIgnoringSpacesUseAnIndex()
{
    QFETCH(QString, statement);
    QFETCH(QString, index);
    QSqlDatabase db = fresh().installed();
    const QString plan = orb::test::TestDatabase::planOf(db, fresh().engine(), statement, {QStringLiteral("seqscan")});
    QVERIFY2(plan.contains(index), qPrintable(plan));
}

void tst_Schema::latestFirstListsReadAnIndex_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("customers by last contact") << "customer" << "lastdate";
    QTest::newRow("customers by development") << "customer" << "devpdate";
    QTest::newRow("opportunities by last contact") << "opportunity" << "lastdate";
}

// The first page of a console listed latest first, no date last, is read from an index in that
// order instead of sorting every row.
void tst_Schema::latestFirstListsReadAnIndex()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QSqlDatabase db = fresh().installed();
    const SqlEngine engine = fresh().engine();
    const QString plan = orb::test::TestDatabase::planOf(db, engine,
                                              QStringLiteral("SELECT * FROM %1 ORDER BY %2 LIMIT 2001")
                                                  .arg(table, orb::Dialect(engine).descendingNullsLast(column)),
                                              {QStringLiteral("sort")});
    const QString index = engine == SqlEngine::SQLite
        ? QStringLiteral("ix_%1_%2").arg(table, column)
        : QStringLiteral("ix_%1_%2_nulls_first").arg(table, column);
    QVERIFY2(plan.contains(index), qPrintable(plan));
    QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")) && !plan.contains(QStringLiteral("Sort")),
             qPrintable(plan));
}

// A long customer list in key order reads its further keys as it scrolls: from an index that
// holds the keys alone, not from the table's rows.
void tst_Schema::keyOrderReadsTheKeysAlone()
{
    const SqlEngine engine = fresh().engine();
    QSqlDatabase db = fresh().installed();
    const QString plan = orb::test::TestDatabase::planOf(
        db, engine,
        QStringLiteral("SELECT orb_page.custID FROM (SELECT * FROM customer WHERE custID <> 0) orb_page "
                       "WHERE orb_page.custID > 5000 ORDER BY orb_page.custID LIMIT 10000"),
        {QStringLiteral("seqscan"), QStringLiteral("bitmapscan")});
    if (engine == SqlEngine::SQLite)
        QVERIFY2(plan.contains(QStringLiteral("COVERING INDEX ix_customer_custid")), qPrintable(plan));
    else
        QVERIFY2(plan.contains(QStringLiteral("Index Only Scan using customer_pkey")), qPrintable(plan));
}

void tst_Schema::rawDataListsPageAlongAnIndex_data()
{
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<QString>("index");
    QTest::addColumn<bool>("keyOrder"); // the rows of the index come in key order
    // As the lead platform and the reallocation console write them, values in place of their
    // parameters.
    QTest::newRow("lead list, team")
        << "tocust = '已生成' AND devpstate = '已联系'" << "ix_material_tocust_devpstate" << true;
    QTest::newRow("lead list, a rep's")
        << "devpman = 'r' AND tocust = '已生成' AND devpstate = '已联系'"
        << "ix_material_devpman_tocust_devpstate" << true;
    QTest::newRow("converted raw data of a group")
        << "devpman IN (SELECT DISTINCT xsdb FROM users WHERE COALESCE(add2, '') = 'g') "
           "AND tocust = '已生成'"
        << "ix_material_devpman_tocust_devpstate" << false;
}

// The raw-data lists of a team page along their key: the first page comes from an index, on
// SQLite in key order (a group's, of several reps, sorts its rows of the index), without a pass
// over the table, and the count from an index alone.
void tst_Schema::rawDataListsPageAlongAnIndex()
{
    QFETCH(QString, conditions);
    QFETCH(QString, index);
    QFETCH(bool, keyOrder);
    const SqlEngine engine = fresh().engine();
    QSqlDatabase db = fresh().installed();
    const QString list = QStringLiteral("SELECT * FROM material WHERE matlID <> 0 AND ") + conditions;
    const QStringList off = {QStringLiteral("seqscan"), QStringLiteral("bitmapscan")};
    const QString page = orb::test::TestDatabase::planOf(
        db, engine, QStringLiteral("SELECT orb_page.* FROM (%1) orb_page ORDER BY orb_page.matlID LIMIT 5001").arg(list),
        off);
    const QString count =
        orb::test::TestDatabase::planOf(db, engine, QStringLiteral("SELECT count(*) FROM (%1) orb_page").arg(list), off);
    if (engine == SqlEngine::SQLite) {
        QVERIFY2(page.contains(QStringLiteral("USING INDEX ") + index), qPrintable(page));
        QCOMPARE(page.contains(QStringLiteral("TEMP B-TREE")), !keyOrder);
        // The count seeks an index that holds every column it tests (a rep's may count along
        // today's-tasks' index of the developer and the states as well).
        QVERIFY2(count.contains(QStringLiteral("SEARCH material USING COVERING INDEX ")), qPrintable(count));
    } else if (keyOrder) {
        // PostgreSQL sorts the rows it finds by the key; a group's reps it joins as its
        // statistics say, which an empty table does not show.
        QVERIFY2(page.contains(index), qPrintable(page));
        QVERIFY2(count.contains(index), qPrintable(count));
    }
}

// The team console opens on its tab of leads: PostgreSQL reads the keys of the team's leads,
// latest contact first, from an index alone, backwards, instead of visiting every row.
void tst_Schema::teamLeadsKeysComeFromAnIndexAlone()
{
    const SqlEngine engine = fresh().engine();
    if (engine == SqlEngine::SQLite)
        QSKIP("SQLite's console sorts this list: a unary plus keeps it off the date's index");
    QSqlDatabase db = fresh().installed();
    QSqlQuery vacuum(db);
    QVERIFY(vacuum.exec(QStringLiteral("VACUUM customer"))); // the visibility map a server's upkeep keeps
    // As the paged list writes its key read: the tab's statement inside, its order outside.
    const QString statement = QStringLiteral(
        "SELECT orb_page.custID FROM (SELECT custID, nowman, followstate, step, lastdate FROM "
        "customer WHERE followstate = '线索跟踪' AND step = '潜在' AND nowman <> '协同跟踪' AND "
        "nowman <> '储备') orb_page ORDER BY orb_page.lastdate DESC NULLS LAST");
    const QString plan = orb::test::TestDatabase::planOf(db, engine, statement,
                                                         {QStringLiteral("seqscan"), QStringLiteral("bitmapscan")});
    QVERIFY2(plan.contains(QStringLiteral("Index Only Scan Backward using ix_customer_followstate_step_lastdate_nulls_first")),
             qPrintable(plan));
    QVERIFY2(!plan.contains(QStringLiteral("Sort")), qPrintable(plan));
}

void tst_Schema::titleClickOrderReadsAnIndex_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Qt::SortOrder>("order");
    for (const char* field : {"namefull", "city", "backdate"}) {
        QTest::addRow("%s ascending", field) << QString::fromLatin1(field) << Qt::AscendingOrder;
        QTest::addRow("%s descending", field) << QString::fromLatin1(field) << Qt::DescendingOrder;
    }
}

// A paged customer list sorted by a click on 客户全称, 地区 or 回访日期 reads its keys in that
// order from an index alone on PostgreSQL, either way round, instead of sorting every row by
// the collation.
void tst_Schema::titleClickOrderReadsAnIndex()
{
    QFETCH(QString, field);
    QFETCH(Qt::SortOrder, order);
    const SqlEngine engine = fresh().engine();
    if (engine == SqlEngine::SQLite)
        QSKIP("SQLite sorts by a function of the connection, with no index");
    fresh().installed();
    orb::Database& database = fresh().database();
    database.setCanonicalNames({QStringLiteral("custID"), QStringLiteral("namefull"), QStringLiteral("city"),
                                QStringLiteral("backdate"), QStringLiteral("nowman")});
    for (int id = 1; id <= 3; ++id)
        database.exec(QStringLiteral("INSERT INTO customer (custID, namefull, city, backdate) VALUES (?, ?, ?, ?)"),
                      {id, QStringLiteral("公司%1").arg(id % 2), QStringLiteral("杭州"), QDate(2024, 1, id % 2 + 1)});
    // The statement the list writes for the click: its own inside, the key and the order outside.
    orb::Dataset list;
    list.setDatabase(&database);
    list.setTable(QStringLiteral("customer"));
    list.setFetchInPages(true);
    list.open(QStringLiteral("SELECT custID, namefull, city, backdate, nowman FROM customer WHERE custID <> ?"), {0});
    QVERIFY(list.isPaged());
    std::optional<BoundSql> click;
    database.setStatementObserver([&click](const QString& sql, const QVariantList& params) {
        if (!click)
            click = BoundSql{sql, params};
    });
    QVERIFY(list.sortBy(field, order));
    database.setStatementObserver({});
    QVERIFY(click);
    const QString plan = orb::test::TestDatabase::planOf(database, *click);
    QVERIFY2(plan.contains(QStringLiteral("Index Only Scan")) && plan.contains(QStringLiteral("ix_customer_%1_sort").arg(field)),
             qPrintable(plan));
    QVERIFY2(!plan.contains(QStringLiteral("Sort Key")), qPrintable(plan));
}

void tst_Schema::contactProbesSeekOneRange_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::newRow("opportunities") << "opportunity" << "optyID";
    QTest::newRow("customers") << "customer" << "custID";
}

void tst_Schema::contactProbesSeekOneRange()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QSqlDatabase db = fresh().installed();
    const SqlEngine engine = fresh().engine();
    // The 已联系 probe as the consoles write it, dates in place of its parameters.
    BoundSql probe = orb::contactProbeCondition(table, key, true, QDate(2024, 12, 1),
                                                QDate(2024, 12, 31), {});
    for (const QVariant& value : probe.params)
        probe.sql.replace(probe.sql.indexOf(u'?'), 1,
                          QStringLiteral("'%1'").arg(value.toDate().toString(Qt::ISODate)));
    const QString index = QStringLiteral("ix_contact_%1_contactdate").arg(key.toLower());
    QSqlQuery query(db);
    if (engine == SqlEngine::PostgreSQL) {
        // On empty tables PostgreSQL's planner turns the probe around; with a team's rows it
        // weighs the index by their statistics. Here: the index is there, on both columns.
        QVERIFY(query.exec(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = '%1'")
                               .arg(index)));
        QVERIFY(query.next());
        QVERIFY2(query.value(0).toString().contains(u"(%1, contactdate)"_s.arg(key.toLower())),
                 qPrintable(query.value(0).toString()));
        return;
    }
    const QString plan =
        orb::test::TestDatabase::planOf(db, engine, QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 1%3").arg(key, table, probe.sql));
    QVERIFY2(plan.contains(index), qPrintable(plan));
}

void tst_Schema::failedInstallLeavesNothingBehind()
{
    QSqlDatabase db = fresh().main();
    // An object in the way of one of the indexes makes the install fail half-way.
    QSqlQuery setup(db);
    QVERIFY(setup.exec(QStringLiteral("CREATE TABLE blocker (x INTEGER)")));
    QVERIFY(setup.exec(QStringLiteral("CREATE INDEX ix_contact_custid_contactdate ON blocker (x)")));

    try {
        orb::installSchemaAndIndexes(db, fresh().engine());
        QFAIL("the install should have failed");
    } catch (const std::runtime_error& error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("ix_contact_custid_contactdate")),
                 error.what());
    }
    QVERIFY(columnsOf(db, QStringLiteral("users")).isEmpty());
    QVERIFY(columnsOf(db, QStringLiteral("customer")).isEmpty());
    // No transaction was left open: what this connection writes now, another one sees.
    QVERIFY(setup.exec(QStringLiteral("INSERT INTO blocker (x) VALUES (7)")));
    QSqlDatabase observer = fresh().connect();
    QCOMPARE(scalar(observer, QStringLiteral("SELECT COUNT(*) FROM blocker")), 1);

    // The way cleared, the next start installs everything.
    QVERIFY(setup.exec(QStringLiteral("DROP TABLE blocker")));
    orb::installSchemaAndIndexes(db, fresh().engine());
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM flow")), 1);

    QSqlDatabase closed = fresh().connect();
    closed.close();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, orb::installSchemaAndIndexes(closed, fresh().engine()));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             orb::createTemporaryTables(closed, fresh().engine()));
}

void tst_Schema::yesNoAndDateColumns_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QVariant>("bound");

    // Flags are written as 1 and 0 and found both by the number and by the text "1".
    QTest::newRow("number") << QStringLiteral("f = 1") << QVariant();
    QTest::newRow("text") << QStringLiteral("f = '1'") << QVariant();
    QTest::newRow("bound number") << QStringLiteral("f = ?") << QVariant(1);
    QTest::newRow("date range") << QStringLiteral("lastdate >= ?") << QVariant(QDate(2024, 3, 1));
}

void tst_Schema::yesNoAndDateColumns()
{
    QFETCH(QString, condition);
    QFETCH(QVariant, bound);

    QSqlDatabase db = fresh().installed();
    QSqlQuery edit(db);
    QVERIFY(edit.exec(QStringLiteral("INSERT INTO users (userID, username) VALUES (1, 'clear')")));
    QVERIFY(edit.exec(
        QStringLiteral("INSERT INTO users (userID, username, f) VALUES (2, 'set', 1)")));
    QVERIFY(edit.prepare(QStringLiteral(
        "INSERT INTO customer (custID, namefull, lastdate) VALUES (?, ?, ?)")));
    edit.addBindValue(1);
    edit.addBindValue(QStringLiteral("old"));
    edit.addBindValue(QDate(2024, 2, 29));
    QVERIFY(edit.exec());
    edit.addBindValue(2);
    edit.addBindValue(QStringLiteral("set"));
    edit.addBindValue(QDate(2024, 3, 5));
    QVERIFY(edit.exec());

    const bool onUsers = condition.startsWith(u'f');
    QSqlQuery query(db);
    QVERIFY(query.prepare(onUsers
                              ? QStringLiteral("SELECT username, f FROM users WHERE ") + condition
                              : QStringLiteral("SELECT namefull, lastdate FROM customer WHERE ")
                                  + condition));
    if (bound.isValid())
        query.addBindValue(bound);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("set"));
    QVERIFY(!query.next());

    if (onUsers) {
        // A flag nobody wrote reads as clear.
        QCOMPARE(scalar(db, QStringLiteral(
                                "SELECT COUNT(*) FROM users WHERE userID = 1 AND f = 0")),
                 1);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM users WHERE aa25 = 0")), 2);
    } else {
        QSqlQuery read(db);
        QVERIFY(read.exec(QStringLiteral("SELECT lastdate FROM customer WHERE custID = 2")));
        QVERIFY(read.next());
        QCOMPARE(read.value(0).toDate(), QDate(2024, 3, 5));
    }
}

void tst_Schema::scratchTablesArePerConnection()
{
    QSqlDatabase first = fresh().installed();
    QSqlDatabase second = fresh().connect();
    orb::createTemporaryTables(first, fresh().engine());
    orb::createTemporaryTables(second, fresh().engine());

    QSqlQuery fill(first);
    QVERIFY(fill.exec(QStringLiteral("INSERT INTO flb (xnum) VALUES ('北京')")));
    QVERIFY(fill.exec(QStringLiteral("INSERT INTO flb (xnum) VALUES ('上海')")));
    QVERIFY(fill.exec(QStringLiteral("INSERT INTO dyb (kh) VALUES ('客户甲')")));

    QCOMPARE(scalar(second, QStringLiteral("SELECT COUNT(*) FROM flb")), 0);
    QCOMPARE(scalar(second, QStringLiteral("SELECT COUNT(*) FROM dyb")), 0);
    QSqlQuery other(second);
    QVERIFY(other.exec(QStringLiteral("INSERT INTO flb (xnum) VALUES ('广州')")));
    QCOMPARE(scalar(first, QStringLiteral("SELECT COUNT(*) FROM flb")), 2);

    // Running it again on a connection keeps what the connection holds.
    orb::createTemporaryTables(first, fresh().engine());
    QCOMPARE(scalar(first, QStringLiteral("SELECT COUNT(*) FROM flb")), 2);

    // The rows end with their connection.
    first.close();
    QVERIFY(first.open());
    QVERIFY(columnsOf(first, QStringLiteral("flb")).isEmpty());
    orb::createTemporaryTables(first, fresh().engine());
    QCOMPARE(scalar(first, QStringLiteral("SELECT COUNT(*) FROM flb")), 0);
    QCOMPARE(scalar(second, QStringLiteral("SELECT COUNT(*) FROM flb")), 1);
}

ORB_GUILESS_TEST(tst_Schema)
} // namespace tst_schema
#include "tst_schema.moc"
