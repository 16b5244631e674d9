/*
 * Checks the named datasets, their binding to a connection, and the opening of the program's
 * database from its settings. Tests that need stored rows set up a TestEnvironment, seed a
 * TestDatabase through db(), and then move its connection into a TDataModule1 with take(), so
 * seeding comes before that hand-over. Whether stored data changed is judged by comparing two
 * contentOf() dumps taken around the action. The later tests go through the settings store instead
 * and open the database as a program start does, including the case where opening has to fail.
 */
#include "core/data/AppDatabase.h"
#include "core/data/TDataModule1.h"
#include "core/data/TDataModule2.h"
#include "core/schema/Schema.h"
#include "platform/Settings.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QSqlRecord>
#include <QTest>

#include <filesystem>

namespace tst_datamodule {

using orb::Database;
using orb::Dataset;
using orb::DbError;
using orb::MessageBox;
using orb::SqlEngine;
using orb::test::TestDatabase;
using orb::test::TestEnvironment;

namespace {

// Masking with perms::all drops bits outside the permission set, so the result can be compared
// directly with an octal literal such as 0600. A path that does not exist yields unknown
// permissions, which mask to 07777 and so cannot pass for 0600.
int modeOf(const QString& path)
{
    return int(std::filesystem::status(path.toStdString()).permissions()
               & std::filesystem::perms::all);
}

// The short name is cut from the first two characters, so 张三商贸 is stored with 张三. The caller picks
// an id that is still free, because the table's key refuses a duplicate.
void addCustomer(Database& db, int id, const QString& name)
{
    db.exec(QStringLiteral("INSERT INTO customer (custID, namefull, nameshort) VALUES (?, ?, ?)"),
            {id, name, name.left(2)});
}

// Every row of every permanent table, in key order: what "unchanged" means for a database.
QStringList contentOf(Database& db)
{
    // Rows are flattened to text such as "customer:7|name|...", so two dumps can be compared as
    // plain string lists. A NULL and an empty text both become an empty field here.
    QStringList dump;
    for (const orb::TableDef& table : orb::schemaTables()) {
        if (table.temporary)
            continue;
        // The fixed order matters: without it the server could return the same rows in another
        // sequence and two equal databases would compare as different. The first column of the
        // table definition serves as the sort key.
        orb::QueryRows q = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                   .arg(table.name, table.columns.first().name));
        const int columns = q.record().count();
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < columns; ++i)
                values.append(q.value(i).toString());
            dump.append(table.name + QLatin1Char(':') + values.join(QLatin1Char('|')));
        }
    }
    return dump;
}

// A view as the grid is: it knows only the meta-object of whatever model it shows.
class Follower : public QObject {
    Q_OBJECT
public:
    // Not owned; the model has to outlive this object, since moveTo() and onMoved() go through the
    // raw pointer.
    QObject* model;
    QMetaProperty current;
    // Holds -1 until the constructor reads the property, and afterwards the row last read from the
    // model.
    int seen = -1;

    explicit Follower(QObject* m)
        : model(m)
    {
        // The property is looked up by name at run time, so no model class has to be known here.
        // The model must have a currentRow property with a notify signal, otherwise there is
        // nothing to connect to.
        const QMetaObject* meta = m->metaObject();
        current = meta->property(meta->indexOfProperty("currentRow"));
        const int slot = staticMetaObject.indexOfSlot("onMoved()");
        // Connecting by index avoids naming the signal. The slot takes no arguments, so whatever
        // the signal carries is dropped and onMoved() reads the property again.
        QMetaObject::connect(m, current.notifySignalIndex(), this, slot);
        // The signal tells only of later moves, so the starting row has to be fetched once by
        // hand.
        seen = current.read(m).toInt();
    }
    // Leaves seen alone on purpose of the check: it changes only when the model's signal comes
    // back through onMoved(), the same way another follower learns of the move.
    void moveTo(int row) { current.write(model, row); }

public Q_SLOTS:
    // Has to stay a declared slot with this exact signature, because the constructor finds it
    // through the text "onMoved()".
    void onMoved() { seen = current.read(model).toInt(); }
};

// Names whose datasets must post inside a transaction. The test compares for equality, so a
// dataset missing from this list must answer false; changing the flag of a dataset means changing
// this list too.
const QStringList wrapped = {
    "ADOQuery2", "ADOQuery3", "ADOQuery4", "ADOQuery5", "ADOQuery7", "ADOQuery8",
    "ADOQuery9", "ADOQuery10", "ADOQuery11", "ADOQuery12", "ADOQuery25", "ADOQuery26",
    "ADOQuery27", "ADOQuery28", "ADOQuery29", "ADOQuery30", "ADOQuery32", "ADOQuery_feedorder",
};

} // namespace

// Qt Test runs the private slots as tests, apart from those ending in _data, which supply the rows
// for the slot they are named after.
class TestDataModule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- the named datasets -------------------------------------------------------------------

    void everyNamedDatasetIsOneSharedInstanceMadeOnFirstUse()
    {
        orb::TDataModule1 dm;
        // Datasets are children of the module, so counting children shows how many have been made.
        // Construction alone makes none.
        QVERIFY(dm.findChildren<Dataset*>().isEmpty());
        QVERIFY(!dm.connected());

        // The accessor and the lookup by name must reach the same object, hence the comparison of
        // addresses. Whichever call comes first makes it, and the count of one shows that the
        // other made no second.
        QCOMPARE(&dm.ADOQuery2(), &dm.dataset(QStringLiteral("ADOQuery2")));
        QCOMPARE(dm.findChildren<Dataset*>().size(), 1);

        const QStringList names = orb::TDataModule1::datasetNames();
        // The same number is checked again after the loop, so adding or removing a named dataset
        // means updating both places.
        QCOMPARE(names.size(), 54);
        for (const QString& name : names) {
            Dataset& ds = dm.dataset(name);
            QCOMPARE(&dm.dataset(name), &ds);
            QCOMPARE(ds.objectName(), name);
            QCOMPARE(ds.state(), Dataset::State::Inactive);
            // Comparing the two booleans catches both mistakes: a listed dataset without the flag
            // and an unlisted one that has it.
            QVERIFY2(ds.postInTransaction() == wrapped.contains(name), qPrintable(name));
            QVERIFY2(ds.keepEditsLocal() == (name == QLatin1String("midproduct")), qPrintable(name));
            // The customer, person, opportunity, order, raw-data, lead, pool, message and
            // hand-over lists reach a whole team's records, and a manager's open reminders and
            // inbox run to tens of thousands: they are read a page at a time.
            const bool teamList = name == QLatin1String("ADOQuery2") || name == QLatin1String("ADOQuery8")
                || name == QLatin1String("timewarn") || name == QLatin1String("sendtext")
                || name == QLatin1String("ADOQuery4")
                || name == QLatin1String("ADOQuery5") || name == QLatin1String("ADOQuery7")
                || name == QLatin1String("ADOQuery32") || name == QLatin1String("ADOQuery36")
                || name == QLatin1String("ADOQuery38") || name == QLatin1String("ADOQuery34");
            QVERIFY2(ds.fetchInPages() == teamList, qPrintable(name));
        }
        // ADOQuery2 existed before the loop and each name was looked up twice inside it, yet the
        // count equals the number of names, so no lookup made a duplicate.
        QCOMPARE(dm.findChildren<Dataset*>().size(), 54);

        // The scratch queries are local to the services; nothing else is held by another name.
        for (const char* name : {"ADOQuery1", "ADOQuery100", "ADOQuery21", "DataSource2"})
            QVERIFY_THROWS_EXCEPTION(DbError, dm.dataset(QLatin1String(name)));
    }

    void datasetsKnowTheTableTheyWriteTo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("table");
        QTest::newRow("customer list") << QStringLiteral("ADOQuery2") << QStringLiteral("customer");
        QTest::newRow("one customer") << QStringLiteral("ADOQuery29") << QStringLiteral("customer");
        QTest::newRow("rule table") << QStringLiteral("ADOQuery23") << QStringLiteral("floworder");
        QTest::newRow("reminders") << QStringLiteral("timewarn") << QStringLiteral("mywarn");
        QTest::newRow("staging list") << QStringLiteral("midproduct")
                                      << QStringLiteral("midproduct");
        // An empty table name marks a dataset that has no table to write to. The dataset called
        // customer is such a case, although a table of that name exists.
        QTest::newRow("report rows") << QStringLiteral("customer") << QString();
        QTest::newRow("export") << QStringLiteral("Expert") << QString();
        QTest::newRow("message strip") << QStringLiteral("sendtext") << QString();
    }
    void datasetsKnowTheTableTheyWriteTo()
    {
        QFETCH(QString, name);
        QFETCH(QString, table);
        // No connection is set: the table name belongs to the dataset's own setup and is known
        // before any login.
        orb::TDataModule1 dm;
        QCOMPARE(dm.dataset(name).table(), table);
        // Each table a dataset names exists in the program's schema.
        if (!table.isEmpty())
            QVERIFY(orb::findTable(table));
    }

    void datasetsFollowTheConnection()
    {
        TestEnvironment env;
        TestDatabase tdb;
        addCustomer(tdb.db(), 1, QStringLiteral("张三商贸"));
        orb::TDataModule1 dm;
        Dataset& early = dm.ADOQuery2(); // made before the login
        // take() gives the connection to the module, which owns it from here on. The tests below
        // reach the database through ADOConnection1() after this step.
        dm.setConnection(tdb.take());
        QVERIFY(dm.connected());
        QCOMPARE(early.database(), dm.ADOConnection1());
        // Made after the login, in contrast to early, so both orders of creation and connection
        // are covered.
        QCOMPARE(dm.ADOQuery29().database(), dm.ADOConnection1());

        early.open(); // the placeholder statement
        QCOMPARE(early.count(), 1);
        QCOMPARE(early.field(QStringLiteral("custID")).toInt(), 1);
        QCOMPARE(early.fieldNames().first(), QStringLiteral("custID"));

        // Closing detaches the dataset but does not destroy it: the reference taken before the
        // login still works and reports an inactive dataset without a database.
        dm.closeConnection();
        QCOMPARE(early.state(), Dataset::State::Inactive);
        QVERIFY(early.database() == nullptr);
    }

    void twoViewsOfASharedListSeeTheSameCurrentRow()
    {
        TestEnvironment env;
        TestDatabase tdb;
        for (int id = 1; id <= 3; ++id)
            addCustomer(tdb.db(), id, QStringLiteral("客户%1").arg(id));
        orb::TDataModule1 dm;
        dm.setConnection(tdb.take());
        // The condition lets ids 1 to 3 through, and the order puts them on rows 0 to 2. Row 2 is
        // therefore 客户3, which the check on namefull relies on.
        dm.ADOQuery2().open(QStringLiteral("SELECT * FROM customer WHERE custID <> ? ORDER BY "
                                           "custID"),
                            {0});

        Follower console(&dm.ADOQuery2());
        Follower dialog(&dm.dataset(QStringLiteral("ADOQuery2")));
        QCOMPARE(console.seen, 0);
        // The write goes to the shared dataset, whose signal then updates the other follower. The
        // move back to row 1 repeats this in the opposite direction.
        console.moveTo(2);
        QCOMPARE(dialog.seen, 2);
        QCOMPARE(dm.ADOQuery2().field(QStringLiteral("namefull")).toString(),
                 QStringLiteral("客户3"));
        dialog.moveTo(1);
        QCOMPARE(console.seen, 1);
    }

    void aRefusedPostOnAMainListShowsTheErrorAndLeavesNoTransaction()
    {
        TestEnvironment env;
        TestDatabase tdb;
        addCustomer(tdb.db(), 1, QStringLiteral("张三商贸"));
        orb::TDataModule1 dm;
        dm.setConnection(tdb.take());
        Database& db = *dm.ADOConnection1();
        Dataset& list = dm.ADOQuery2();
        list.open();
        // Taken after the list is opened and before the insert, so a difference later on can come
        // only from the refused post.
        const QStringList before = contentOf(db);

        // A record under an id that is taken: the key refuses it.
        QVERIFY(list.insert());
        list.setField(QStringLiteral("custID"), 1);
        list.setField(QStringLiteral("namefull"), QStringLiteral("重复编号"));
        QVERIFY(!list.post());

        // A refused post keeps the row in Insert with the typed values, so the user can correct it
        // and post again without retyping.
        QCOMPARE(list.state(), Dataset::State::Insert);
        QCOMPARE(list.field(QStringLiteral("namefull")).toString(), QStringLiteral("重复编号"));
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(!MessageBox::shown().first().text.isEmpty());
        // The connection's own view and the server's are checked separately, since a transaction
        // could be left open on the server while the client believes it has ended.
        QVERIFY(!db.inTransaction());
        QVERIFY(!TestDatabase::serverSeesOpenTransaction(db));
        QCOMPARE(contentOf(db), before);

        // Without the taken id the same row is stored under the next one.
        list.setField(QStringLiteral("custID"), QVariant());
        QVERIFY(list.post());
        // The id given by the database is read back into the current row: 1 is taken, so the new
        // row shows 2.
        QCOMPARE(list.field(QStringLiteral("custID")).toInt(), 2);
    }

    void editsOfTheStagingListWriteNothing()
    {
        TestEnvironment env;
        TestDatabase tdb;
        // A stored row, so that an edit, an insert and a delete each have something to miss.
        tdb.db().exec(QStringLiteral("INSERT INTO midproduct (id, optyID, productname, sellnum) "
                                     "VALUES (1, 0, ?, 2)"),
                      {QStringLiteral("话机")});
        orb::TDataModule1 dm;
        dm.setConnection(tdb.take());
        Database& db = *dm.ADOConnection1();
        const QStringList before = contentOf(db);

        // Followed through: the stored line gets sellnum 5, a second line 耳机 is added, and row 0
        // is removed, which leaves 耳机 alone in the list. The table still holds 话机 with sellnum 2,
        // as the dump shows.
        Dataset& lines = dm.midproduct();
        lines.open(); // "SELECT * FROM midproduct"
        QCOMPARE(lines.count(), 1);
        lines.setField(QStringLiteral("sellnum"), 5);
        QVERIFY(lines.post());
        QVERIFY(lines.insert());
        lines.setField(QStringLiteral("productname"), QStringLiteral("耳机"));
        QVERIFY(lines.post());
        QCOMPARE(lines.count(), 2);
        // Inserting moved the current row to the new line, so the stored one has to be selected
        // again before remove().
        lines.setCurrentRow(0);
        QVERIFY(lines.remove());

        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.field(QStringLiteral("productname")).toString(), QStringLiteral("耳机"));
        QCOMPARE(contentOf(db), before);
        // Reloading is how a window empties its list: the stored rows come back.
        lines.open();
        QCOMPARE(lines.count(), 1);
        QCOMPARE(lines.field(QStringLiteral("productname")).toString(), QStringLiteral("话机"));
    }

    // ---- the report module --------------------------------------------------------------------

    void reportDatasetsAreBoundByTheirCallers()
    {
        // Held by pointer so that it can be destroyed before dm2, which is what the last check
        // needs.
        auto dm1 = std::make_unique<orb::TDataModule1>();
        orb::TDataModule2 dm2;
        QVERIFY(dm2.table.dataSet() == nullptr);
        QVERIFY(dm2.table_contact.dataSet() == nullptr);
        QCOMPARE(dm2.table.name(), QStringLiteral("table"));

        dm2.table.setDataSet(&dm1->opportunity());
        dm2.table_contact.setDataSet(&dm1->contact());
        QCOMPARE(dm2.table.dataSet(), &dm1->opportunity());
        QCOMPARE(dm2.table_contact.dataSet()->objectName(), QStringLiteral("contact"));
        dm1.reset(); // a binding never outlives its dataset
        QVERIFY(dm2.table.dataSet() == nullptr);
    }

    // ---- opening the program's database -------------------------------------------------------

    void settingsChooseTheDatabase_data()
    {
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("where"); // file name, or host:port/name@user
        QTest::newRow("nothing set") << QVariantMap() << int(SqlEngine::SQLite)
                                     << QStringLiteral("orbwell.db");
        QTest::newRow("sqlite") << QVariantMap{{"driver", "SQLite"}} << int(SqlEngine::SQLite)
                                << QStringLiteral("orbwell.db");
        QTest::newRow("server") << QVariantMap{{"driver", "postgresql"}, {"host", "db.team"},
                                               {"port", 5433}, {"name", "orbwell"},
                                               {"user", "rep"}, {"password", "pw"}}
                                << int(SqlEngine::PostgreSQL)
                                << QStringLiteral("db.team:5433/orbwell@rep");
        QTest::newRow("server, default port")
            << QVariantMap{{"driver", "postgresql"}, {"host", "db.team"}, {"name", "crm"},
                           {"user", "rep"}}
            << int(SqlEngine::PostgreSQL) << QStringLiteral("db.team:5432/crm@rep");
        // An engine of -1 stands for settings that must be refused with a DbError; the file or
        // server column is then not looked at.
        QTest::newRow("unknown driver") << QVariantMap{{"driver", "jet"}} << -1 << QString();
    }
    void settingsChooseTheDatabase()
    {
        QFETCH(QVariantMap, values);
        QFETCH(int, engine);
        QFETCH(QString, where);
        TestEnvironment env;
        {
            // The scope ends the writing object before appConnectionSettings() reads the values.
            // Keys get the prefix here, so "port" is stored as database/port.
            auto settings = orb::Settings::open();
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                settings->setValue(QStringLiteral("database/") + it.key(), it.value());
        }
        if (engine < 0) {
            QVERIFY_THROWS_EXCEPTION(DbError, orb::appConnectionSettings());
            return;
        }
        const orb::ConnectionSettings s = orb::appConnectionSettings();
        QCOMPARE(int(s.engine), engine);
        if (s.engine == SqlEngine::SQLite) {
            // A plain file name is placed in the data folder of the test environment, not in the
            // working directory.
            QCOMPARE(s.file, QDir(env.dataFolder()).filePath(where));
        } else {
            QCOMPARE(QStringLiteral("%1:%2/%3@%4").arg(s.host).arg(s.port).arg(s.name, s.user),
                     where);
            // A row without a password yields an empty string on the right, so the default-port
            // row also checks that none is invented.
            QCOMPARE(s.password, values.value(QStringLiteral("password")).toString());
        }
    }

    void theSettingsFileIsOwnerOnly()
    {
        TestEnvironment env;
        // The file must be absent at first, so that the mode checked below comes from its creation
        // here and not from an earlier file.
        QVERIFY(!QFile::exists(env.settingsFile()));
        {
            auto settings = orb::Settings::open();
            settings->setValue(QStringLiteral("database/password"), QStringLiteral("pw"));
        }
        // Reading through a newly opened object shows that the value was really stored, not just
        // held by the one that set it.
        QCOMPARE(orb::Settings::open()->value(QStringLiteral("database/password")).toString(),
                 QStringLiteral("pw"));
        QCOMPARE(modeOf(env.settingsFile()), 0600);
    }

    void theFirstStartMakesTheDatabaseAndTheNextChangesNothing()
    {
        TestEnvironment env;
        // Declared out here so that the server database lasts through both openings below.
        std::unique_ptr<TestDatabase> server;
        const QString file = QDir(env.dataFolder()).filePath(QStringLiteral("orbwell.db"));
        if (TestDatabase::usesPostgres()) {
            // An empty database on the server, named in the settings as a team would.
            server = std::make_unique<TestDatabase>(TestDatabase::Content::Empty);
            // Closes the test's own connection while the TestDatabase object lives on; the program
            // then connects by itself from the written settings.
            server->take().reset();
            server->writeSettings(*orb::Settings::open());
        } else {
            QVERIFY(!QFile::exists(file));
        }

        QStringList first;
        {
            auto db = orb::openAppDatabase();
            if (db->engine() == SqlEngine::SQLite) {
                QVERIFY(QFile::exists(file));
                QCOMPARE(modeOf(file), 0600);
            }
            // Every table is there with its initial rows, the scratch tables too.
            QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM flow")).toInt(), 1);
            QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM users")).toInt(), 0);
            QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM flb")).toInt(), 0);
            // This row is not among the initial ones, so a second start that rebuilt or refilled
            // the tables would show up as a difference.
            addCustomer(*db, 7, QStringLiteral("第一次启动后录入"));
            first = contentOf(*db);
        }
        // Makes sure the dump really holds the added row; otherwise two empty dumps would compare
        // equal. The prefix relies on custID and namefull being the first two columns.
        QVERIFY(std::any_of(first.cbegin(), first.cend(), [](const QString& row) {
            return row.startsWith(QStringLiteral("customer:7|第一次启动后录入|"));
        }));

        auto again = orb::openAppDatabase();
        QCOMPARE(contentOf(*again), first);
        // The program's spelling of names, also where the server folds them.
        orb::TDataModule1 dm;
        dm.setConnection(std::move(again));
        dm.ADOQuery2().open();
        QVERIFY(dm.ADOQuery2().fieldNames().contains(QStringLiteral("custID")));
    }

    void aDatabaseThatCannotBeOpenedIsReportedAsAConnectionFailure()
    {
        TestEnvironment env;
        // Something that is not a database where the program expects its file.
        QFile junk(QDir(env.dataFolder()).filePath(QStringLiteral("orbwell.db")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        // No settings are written in this test, so the SQLite default applies. SQLite can open a
        // handle on such a file and complain only once it reads the content, so the failure may
        // come from the first statement and must still be reported as a connection failure.
        junk.write(QByteArray(4096, '\x7f'));
        junk.close();
        try {
            orb::openAppDatabase();
            QFAIL("opening must fail");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::Connection);
        }
    }
};

ORB_GUILESS_TEST(TestDataModule)
} // namespace tst_datamodule
#include "tst_datamodule.moc"
