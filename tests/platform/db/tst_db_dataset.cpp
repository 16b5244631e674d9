/*
 * Checks a SQL-backed Qt item model that carries a cursor and a Browse, Edit or Insert state,
 * using a real test database. Each test function builds its own Fixture, opens the list, edits or
 * moves, and then compares what the model shows with what direct SQL finds in the table; several
 * also count the recorded message boxes. Expected ids and row numbers follow from the starting
 * keys 1, 2 and 4. The Fixture is declared before any Dataset, so the database outlives the models
 * that use it.
 */
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace tst_db_dataset {

using orb::Database;
using orb::Dataset;
using orb::DbError;
using orb::MessageBox;
using orb::SqlEngine;
using orb::test::TestDatabase;
using State = orb::Dataset::State;

namespace {

// Three customers and the table's rules; the name check is what makes the database refuse a
// post in the tests below.
struct Fixture {
    // Member order matters: members are built top down, so env exists before the database is
    // created and goes away after it. db refers into tdb and must stay below it.
    orb::test::TestEnvironment env;
    TestDatabase tdb{TestDatabase::Content::Empty};
    Database& db = tdb.db();

    // The keys leave a gap at 3, so a new row that gets 5 proves numbering goes on from the
    // highest key, 4 + 1, and neither fills the gap nor uses the row count.
    Fixture()
    {
        // The two engines get different column types: on PostgreSQL a plain REAL has single
        // precision, and dates have a type of their own, while the other branch stores dates as
        // text.
        const bool pg = db.engine() == SqlEngine::PostgreSQL;
        db.exec(QStringLiteral(
                    "CREATE TABLE customer (custID INTEGER PRIMARY KEY, namefull TEXT NOT NULL, "
                    "phone TEXT, amount %1, lastdate %2, "
                    "CONSTRAINT fx_name_short CHECK (length(namefull) <= 20))")
                    .arg(pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL"),
                         pg ? QStringLiteral("DATE") : QStringLiteral("TEXT")));
        // PostgreSQL folds unquoted names to lower case, so custID would come back as custid.
        // Registering the spelling here is what lets the tests expect the same field names on both
        // engines.
        db.setCanonicalNames({QStringLiteral("custID"), QStringLiteral("namefull"),
                              QStringLiteral("phone"), QStringLiteral("amount"),
                              QStringLiteral("lastdate")});
        addCustomer(1, QStringLiteral("张三商贸"), QStringLiteral("010-1"), 30.5, QDate(2024, 3, 5));
        // This row has neither amount nor date. The null checks and the sort tests depend on it.
        addCustomer(2, QStringLiteral("阿明电子"), QStringLiteral("010-2"), QVariant(), QDate());
        addCustomer(4, QStringLiteral("李四科技"), QStringLiteral("010-4"), 7.0, QDate(2023, 1, 9));
    }

    // An invalid QDate is turned into an empty QVariant, so the column holds NULL and not some
    // text or date made from an invalid value.
    void addCustomer(int id, const QString& name, const QString& phone, const QVariant& amount,
                     const QDate& date)
    {
        db.exec(QStringLiteral("INSERT INTO customer (custID, namefull, phone, amount, lastdate) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {id, name, phone, amount, date.isValid() ? QVariant(date) : QVariant()});
    }

    // The list the way a console opens it.
    void openList(Dataset& ds)
    {
        ds.setDatabase(&db);
        // Naming the table is what makes the list writable; a list opened from a statement alone
        // can be read but its posts and removals are refused.
        ds.setTable(QStringLiteral("customer"));
        // No key is 0, so the condition excludes nothing. It puts a bound parameter in the
        // statement, which a later open() without arguments has to supply again.
        ds.open(QStringLiteral("SELECT custID, namefull, phone, amount, lastdate FROM customer "
                               "WHERE custID <> ? ORDER BY custID"),
                {0});
    }

    // Reads the table by SQL, past the dataset, so it shows what was really written. The column
    // name is pasted into the text because identifiers cannot be bound; NULL comes back as an
    // empty string.
    QString stored(int id, const QString& column)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM customer WHERE custID = ?").arg(column),
                         {id})
            .toString();
    }

    // A snapshot to compare before and after an action. It covers custID, namefull and phone in
    // key order; amount and lastdate are not part of it.
    QStringList table()
    {
        QStringList rows;
        orb::QueryRows q = db.query(QStringLiteral(
            "SELECT custID, namefull, phone FROM customer ORDER BY custID"));
        while (q.next())
            rows.append(QStringLiteral("%1 %2 %3").arg(q.value(0).toString(),
                                                        q.value(1).toString(),
                                                        q.value(2).toString()));
        return rows;
    }
};

// 25 characters, over the limit of 20 in fx_name_short. SQL length() counts characters of text,
// not bytes, so the much shorter Chinese names in the fixture pass.
const QString tooLong = QStringLiteral("一个名字长得超过了二十个字符的客户公司有限责任公司");

// Reads by row number and leaves the cursor alone. Walking the rows with setCurrentRow() would
// post a pending edit and change what is being tested.
QStringList column(const Dataset& ds, const QString& field)
{
    QStringList values;
    for (int row = 0; row < ds.count(); ++row)
        values.append(ds.fieldValue(row, field).toString());
    return values;
}

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Because Q_OBJECT stands in a source file, the .moc include at the end is
// needed.
class TestDbDataset : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensTheRowsOfItsStatement()
    {
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        QCOMPARE(ds.state(), State::Inactive);
        f.openList(ds);

        QCOMPARE(ds.state(), State::Browse);
        QCOMPARE(ds.count(), 3);
        QCOMPARE(ds.rowCount(), 3);
        QCOMPARE(ds.currentRow(), 0);
        // The program's spelling of the field names on both engines, as header texts too.
        QCOMPARE(ds.fieldNames(),
                 QStringList({"custID", "namefull", "phone", "amount", "lastdate"}));
        QCOMPARE(ds.headerData(0, Qt::Horizontal).toString(), QStringLiteral("custID"));
        // Field lookup ignores case: NameFull finds namefull.
        QCOMPARE(ds.field(QStringLiteral("NameFull")).toString(), QStringLiteral("张三商贸"));
        QCOMPARE(ds.fieldValue(2, QStringLiteral("phone")).toString(), QStringLiteral("010-4"));
        // NULL must stay distinguishable from an amount of 0.
        QVERIFY(ds.fieldValue(1, QStringLiteral("amount")).isNull());
        // Dates show as yyyy-MM-dd whichever engine delivered them.
        QCOMPARE(ds.data(ds.index(0, 4)).toString(), QStringLiteral("2024-03-05"));
        // An unknown field throws, so a misspelt name cannot pass for an empty value. Compare the
        // empty result below, where a known field without a current row reads as null.
        QVERIFY_THROWS_EXCEPTION(DbError, ds.field(QStringLiteral("nosuchfield")));

        // Named parameters, and a computed column under its own name.
        ds.open(QStringLiteral("SELECT custID, (SELECT count(*) FROM customer) AS total FROM "
                               "customer WHERE namefull = :name"),
                QVariantMap{{QStringLiteral("name"), QStringLiteral("李四科技")}});
        QCOMPARE(ds.count(), 1);
        // The subquery counts the whole table, so the total is 3 although the list holds one row.
        QCOMPARE(ds.field(QStringLiteral("total")).toInt(), 3);

        // An empty result still has its fields; there is no current row.
        ds.open(QStringLiteral("SELECT * FROM customer WHERE custID = 0"));
        QCOMPARE(ds.count(), 0);
        QCOMPARE(ds.currentRow(), -1);
        QCOMPARE(ds.fieldNames().size(), 5);
        QVERIFY(ds.field(QStringLiteral("namefull")).isNull());

        // A refused statement throws and leaves the dataset closed.
        QVERIFY_THROWS_EXCEPTION(DbError, ds.open(QStringLiteral("SELECT * FROM nosuchtable")));
        // The previous open() had succeeded, so this also shows that a failed one does not leave
        // the old rows on display.
        QCOMPARE(ds.state(), State::Inactive);
        QCOMPARE(ds.count(), 0);
    }

    // A list whose read failed is read again by the next action on its rows, which passes the
    // list's gate as it picks a row (the current row, a value, whether it is empty): beside the
    // window, by the list's own statement, in pages where it was read so; the action meanwhile
    // finds no row, and the user is told the list was read again, or why it cannot be. A list
    // read since, or closed, is the action's as ever.
    void aListWhoseReadFailedIsReadAgainByTheNextAction()
    {
        Fixture f;
        MessageBox::clearShown();
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        // A dataset that was never opened has no failure to recover from, so no read is started.
        QVERIFY(!ds.readAgainIfFailed());
        const QString sql = QStringLiteral("SELECT id FROM later WHERE id > ? ORDER BY id");
        // The exception goes to the caller, yet the dataset keeps the statement and its parameter
        // 0; the later reads repeat them without being given them again.
        QVERIFY_THROWS_EXCEPTION(DbError, ds.open(sql, {0}));
        QVERIFY(ds.openFailed());

        // Still no such table: told why, the list still failed.
        QCOMPARE(ds.currentRow(), -1);
        // currentRow() answered -1 at once. The read it started finishes later through the event
        // loop, so the outcome has to be waited for.
        QTRY_COMPARE(MessageBox::shown().size(), 1);
        QVERIFY(MessageBox::shown().constLast().text != Dataset::readAgainNotice());
        QVERIFY(!ds.isOpen());
        // Staying failed is what allows the next action to try once more after the table has been
        // created.
        QVERIFY(ds.openFailed());

        f.db.exec(QStringLiteral("CREATE TABLE later (id INTEGER PRIMARY KEY)"));
        f.db.exec(QStringLiteral("INSERT INTO later (id) VALUES (1), (2)"));
        MessageBox::clearShown();
        // One read again however many actions ask meanwhile.
        QVERIFY(ds.field(QStringLiteral("id")).isNull());
        QVERIFY(ds.isEmpty());
        QTRY_VERIFY(ds.isOpen());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().constLast().text, Dataset::readAgainNotice());
        QCOMPARE(column(ds, QStringLiteral("id")), QStringList({"1", "2"}));
        QVERIFY(!ds.openFailed());
        // Success clears the failure, so a further call has nothing to do and returns false.
        QVERIFY(!ds.readAgainIfFailed());

        QVERIFY_THROWS_EXCEPTION(DbError, ds.open(QStringLiteral("SELECT * FROM nosuchtable")));
        // close() also clears the failure: a list closed on purpose must not reopen itself when
        // someone asks for its current row.
        ds.close();
        QVERIFY(!ds.readAgainIfFailed());
        QCOMPARE(ds.currentRow(), -1);
        // Gives the event loop time to deliver a read that should not have been started; without
        // the wait the next checks would pass too early.
        QTest::qWait(50);
        QVERIFY(!ds.isOpen());
        // Still the message from the successful read above, with none added.
        QCOMPARE(MessageBox::shown().size(), 1);

        // A list read in pages is read again in pages, beside the window: nothing of it on its
        // own connection, the list's own setting untouched.
        Dataset paged(&f.db, QStringLiteral("ADOQuery3"));
        paged.setTable(QStringLiteral("later"));
        paged.setKeyField(QStringLiteral("id"));
        // Renaming the table makes the read fail while its rows survive, so after renaming it back
        // the repeated read can be checked for ids 1 and 2.
        f.db.exec(QStringLiteral("ALTER TABLE later RENAME TO later2"));
        QVERIFY_THROWS_EXCEPTION(DbError, paged.openInPages({QStringLiteral("SELECT id FROM later ORDER BY id"), {}}));
        QVERIFY(paged.openFailed());
        f.db.exec(QStringLiteral("ALTER TABLE later2 RENAME TO later"));
        int own = 0;
        // Counts statements on the fixture's own connection. A count of 0 after the list has
        // opened shows that the read used another connection.
        f.db.setStatementObserver([&own](const QString&, const QVariantList&) { ++own; });
        QVERIFY(paged.readAgainIfFailed());
        QTRY_VERIFY(paged.isOpen());
        // The observer holds a reference to the local counter, so it is detached before the
        // counter goes out of scope.
        f.db.setStatementObserver({});
        QCOMPARE(own, 0);
        QVERIFY(paged.isPaged());
        // openInPages() asked for paging just for that statement. Reading it again must keep to
        // pages without switching on the dataset's general setting.
        QVERIFY(!paged.fetchInPages());
        QCOMPARE(column(paged, QStringLiteral("id")), QStringList({"1", "2"}));

        // A page whose own read failed before the list's (its 查询 reads its captions first)
        // is read again by that page's way.
        Dataset console(&f.db, QStringLiteral("ADOQuery4"));
        int queries = 0;
        // Marks the list as failed although no open() of its own was tried, and keeps the callback
        // as the way to recover. Nothing runs yet; the callback is called by the next action on
        // the rows.
        console.readFailedBefore([&] {
            ++queries;
            console.open(QStringLiteral("SELECT id FROM later ORDER BY id"));
        });
        QVERIFY(console.openFailed());
        MessageBox::clearShown();
        QVERIFY(console.isEmpty());
        // Asked twice on purpose: both calls fall before the callback has run, and it must run
        // once.
        QVERIFY(console.isEmpty());
        QTRY_COMPARE(queries, 1);
        QVERIFY(console.isOpen());
        QCOMPARE(console.count(), 2);
        QTRY_COMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().constLast().text, Dataset::readAgainNotice());
    }

    void aPostWritesOnlyTheFieldsThatWereSet()
    {
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        f.openList(ds);
        // Someone else changes the phone after the list was loaded.
        f.tdb.openAnother()->exec(QStringLiteral("UPDATE customer SET phone = ? WHERE custID = 1"),
                                  {QStringLiteral("020-9")});

        // Setting a field while browsing starts the edit by itself; no separate call is needed.
        ds.setField(QStringLiteral("namefull"), QStringLiteral("张三贸易"));
        QCOMPARE(ds.state(), State::Edit);
        QVERIFY(ds.post());
        QCOMPARE(ds.state(), State::Browse);
        QCOMPARE(f.stored(1, QStringLiteral("namefull")), QStringLiteral("张三贸易"));
        // The list still holds 010-1 for this row. An update that wrote all loaded fields would
        // put that back over 020-9.
        QCOMPARE(f.stored(1, QStringLiteral("phone")), QStringLiteral("020-9"));
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void anInsertTakesTheNextIdWhenItPosts()
    {
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("ADOQuery29"));
        ds.setPostInTransaction(true);
        f.openList(ds);

        QVERIFY(ds.insert());
        QCOMPARE(ds.state(), State::Insert);
        // The new row is appended: three rows occupy 0 to 2, so it becomes row 3 and the current
        // one.
        QCOMPARE(ds.currentRow(), 3);
        ds.setField(QStringLiteral("namefull"), QStringLiteral("新客户"));
        ds.setField(QStringLiteral("lastdate"), QDate(2025, 1, 2));
        // The key stays null until the post, so an insert that is cancelled or refused uses up no
        // number.
        QVERIFY(ds.field(QStringLiteral("custID")).isNull());
        QVERIFY(ds.post());
        QCOMPARE(ds.field(QStringLiteral("custID")).toInt(), 5);
        QCOMPARE(f.stored(5, QStringLiteral("namefull")), QStringLiteral("新客户"));
        // Finding the row by a bound date shows that dates are stored in the same form in which
        // they are bound for a search, also where the column is text.
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT custID FROM customer WHERE lastdate = ?"),
                             {QDate(2025, 1, 2)})
                     .toInt(),
                 5);

        // A key the caller gives is used as given.
        QVERIFY(ds.insert());
        ds.setField(QStringLiteral("custID"), 100);
        ds.setField(QStringLiteral("namefull"), QStringLiteral("指定编号"));
        QVERIFY(ds.post());
        QCOMPARE(f.stored(100, QStringLiteral("namefull")), QStringLiteral("指定编号"));
        // Three rows from the fixture plus the two posted here.
        QCOMPARE(ds.count(), 5);
        QVERIFY(!f.db.inTransaction());
    }

    void cancelGivesBackWhatWasThere()
    {
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        f.openList(ds);
        const QStringList before = f.table();

        // Any row but the first will do: cancelling the insert must return to this row, and a
        // reset to row 0 would be noticed.
        ds.setCurrentRow(1);
        ds.setField(QStringLiteral("namefull"), QStringLiteral("改了"));
        ds.cancel();
        QCOMPARE(ds.state(), State::Browse);
        QCOMPARE(ds.field(QStringLiteral("namefull")).toString(), QStringLiteral("阿明电子"));

        QVERIFY(ds.insert());
        ds.setField(QStringLiteral("namefull"), QStringLiteral("不要了"));
        ds.cancel();
        QCOMPARE(ds.count(), 3);
        QCOMPARE(ds.currentRow(), 1); // back on the row that was current before
        QCOMPARE(f.table(), before);
    }

    void cancellingAnInsertWritesNothingEvenWhenAViewMovesTheRow()
    {
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        f.openList(ds);
        const QStringList before = f.table();
        // A grid moves its current row while the row under it is removed.
        QObject::connect(&ds, &QAbstractItemModel::rowsAboutToBeRemoved, &ds,
                         [&ds] { ds.setCurrentRow(0); });

        QVERIFY(ds.insert());
        ds.setField(QStringLiteral("namefull"), QStringLiteral("不要了"));
        // Moving the cursor normally posts a pending edit, and the handler above moves it in the
        // middle of this call. cancel() must therefore have given up the insert before it
        // announces the removal, or the unwanted customer would be stored.
        ds.cancel();
        QCOMPARE(ds.state(), State::Browse);
        QCOMPARE(ds.count(), 3);
        QCOMPARE(f.table(), before);
    }

    void removeDeletesTheCurrentRecord()
    {
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        f.openList(ds);
        ds.setCurrentRow(1);
        QVERIFY(ds.remove());
        QCOMPARE(column(ds, QStringLiteral("custID")), QStringList({"1", "4"}));
        QCOMPARE(ds.currentRow(), 1); // the next record moved up under the cursor
        QVERIFY(ds.remove());
        // The last row was removed, so no record can move up; the cursor steps back from 1 to 0.
        QCOMPARE(ds.currentRow(), 0);
        QCOMPARE(f.table(), QStringList{QStringLiteral("1 张三商贸 010-1")});
    }

    void loadedRowsShowWhatAServiceWrote()
    {
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        f.openList(ds);
        QSignalSpy resets(&ds, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&ds, &QAbstractItemModel::dataChanged);
        const QStringList before = f.table();

        // Changes the loaded copy and tells the views, but sends nothing to the table; the
        // snapshot comparison at the end confirms that.
        ds.setLoadedValue(2, QStringLiteral("phone"), QStringLiteral("0571-9"));
        QCOMPARE(ds.fieldValue(2, QStringLiteral("phone")).toString(), QStringLiteral("0571-9"));
        QCOMPARE(changed.size(), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, ds.setLoadedValue(0, QStringLiteral("nosuch"), 1));

        // The record before the current one goes: the cursor stays on its record.
        ds.setCurrentRow(2);
        // The cursor's number must drop from 2 to 1 to stay on custID 4, because the row in front
        // of it is gone.
        ds.forgetRow(0);
        QCOMPARE(column(ds, QStringLiteral("custID")), QStringList({"2", "4"}));
        QCOMPARE(ds.currentRow(), 1);
        // The current one goes: the next record moves up under the cursor, as after remove().
        ds.setCurrentRow(0);
        ds.forgetRow(0);
        QCOMPARE(column(ds, QStringLiteral("custID")), QStringList({"4"}));
        QCOMPARE(ds.currentRow(), 0);
        ds.forgetRow(5); // no such row: nothing
        QCOMPARE(ds.count(), 1);

        // A pending edit of the row is dropped, never written.
        ds.setField(QStringLiteral("namefull"), QStringLiteral("未保存"));
        // Even a value for another field ends the pending edit: namefull returns to its loaded
        // text while phone takes the new one.
        ds.setLoadedValue(0, QStringLiteral("phone"), QStringLiteral("0571-4"));
        QCOMPARE(ds.state(), State::Browse);
        QCOMPARE(ds.field(QStringLiteral("namefull")).toString(), QStringLiteral("李四科技"));
        QCOMPARE(ds.field(QStringLiteral("phone")).toString(), QStringLiteral("0571-4"));
        QVERIFY(ds.insert());
        // One record was left, at row 0, so the insert was appended as row 1. Forgetting it also
        // ends the Insert state.
        ds.forgetRow(1); // the inserted row
        QCOMPARE(ds.count(), 1);
        QCOMPARE(ds.state(), State::Browse);

        // Rows were changed and removed one at a time. A model reset would make attached views
        // lose their selection and scroll position.
        QCOMPARE(resets.size(), 0);
        QCOMPARE(f.table(), before);
    }

    void aRefusedPostKeepsTheRowAndShowsTheError_data()
    {
        QTest::addColumn<bool>("inserting");
        QTest::newRow("edit") << false;
        QTest::newRow("insert") << true;
    }
    void aRefusedPostKeepsTheRowAndShowsTheError()
    {
        QFETCH(bool, inserting);
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        ds.setPostInTransaction(true);
        f.openList(ds);
        const QStringList before = f.table();

        if (inserting)
            QVERIFY(ds.insert());
        // In the edit case this starts an edit of row 0, custID 1; in the insert case it fills the
        // new row.
        ds.setField(QStringLiteral("namefull"), tooLong);
        ds.setField(QStringLiteral("phone"), QStringLiteral("0755-1"));
        // A refusal by the database is reported by the return value and a message box, not by an
        // exception, and the typed values stay for correction.
        QVERIFY(!ds.post());

        QCOMPARE(ds.state(), inserting ? State::Insert : State::Edit);
        QCOMPARE(ds.field(QStringLiteral("namefull")).toString(), tooLong);
        QCOMPARE(ds.field(QStringLiteral("phone")).toString(), QStringLiteral("0755-1"));
        if (inserting) // no id was taken for a row that was not stored
            QVERIFY(ds.field(QStringLiteral("custID")).isNull());
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(int(MessageBox::shown().first().icon), int(MessageBox::Icon::Critical));
        QVERIFY2(MessageBox::shown().first().text.contains(QLatin1String("fx_name_short")),
                 qPrintable(MessageBox::shown().first().text));
        QVERIFY(!f.db.inTransaction());
        // Asks the server as well, since the connection's own bookkeeping could say the
        // transaction is over while the server still holds it open.
        QVERIFY(!TestDatabase::serverSeesOpenTransaction(f.db));
        QCOMPARE(f.table(), before);

        // The user corrects the value and saves again.
        ds.setField(QStringLiteral("namefull"), QStringLiteral("改正的名字"));
        QVERIFY(ds.post());
        const int id = ds.field(QStringLiteral("custID")).toInt();
        // The insert gets 5, the number it would have had at the first attempt, so the refused
        // post consumed none.
        QCOMPARE(id, inserting ? 5 : 1);
        QCOMPARE(f.stored(id, QStringLiteral("namefull")), QStringLiteral("改正的名字"));
        QCOMPARE(f.stored(id, QStringLiteral("phone")), QStringLiteral("0755-1"));
    }

    void aRefusedPostInsideALargerTransactionUndoesOnlyItself()
    {
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        ds.setPostInTransaction(true);
        f.openList(ds);
        {
            // The outer transaction makes the post a nested one. On PostgreSQL a failed statement
            // blocks the whole transaction until a rollback to a savepoint, so the refused post
            // must undo its own part before the commit can work.
            orb::Transaction action(f.db);
            f.db.exec(QStringLiteral("UPDATE customer SET phone = ? WHERE custID = 4"),
                      {QStringLiteral("0571-4")});
            ds.setField(QStringLiteral("namefull"), tooLong);
            QVERIFY(!ds.post());
            // Depth 1 means the post closed its own level and left the caller's open. The commit
            // then keeps the phone of custID 4, while the name of custID 1 is unchanged.
            QCOMPARE(f.db.transactionDepth(), 1);
            action.commit();
        }
        QCOMPARE(f.stored(4, QStringLiteral("phone")), QStringLiteral("0571-4"));
        QCOMPARE(f.stored(1, QStringLiteral("namefull")), QStringLiteral("张三商贸"));
    }

    void movingOnPostsThePendingEdit()
    {
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        f.openList(ds);
        ds.setField(QStringLiteral("phone"), QStringLiteral("010-11"));
        // The move posts the edit of row 0 first and then changes the row.
        ds.setCurrentRow(2);
        QCOMPARE(ds.currentRow(), 2);
        QCOMPARE(ds.state(), State::Browse);
        QCOMPARE(f.stored(1, QStringLiteral("phone")), QStringLiteral("010-11"));

        // When the post is refused the cursor stays with the row being edited.
        ds.setField(QStringLiteral("namefull"), tooLong);
        ds.setCurrentRow(0);
        // Had the cursor moved to 0, the rejected text would be left on a row that is no longer
        // current.
        QCOMPARE(ds.currentRow(), 2);
        QCOMPARE(ds.state(), State::Edit);
        QCOMPARE(MessageBox::shown().size(), 1);
    }

    void editsKeptLocalNeverReachTheTable()
    {
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("midproduct"));
        ds.setKeepEditsLocal(true);
        f.openList(ds);
        const QStringList before = f.table();

        ds.setField(QStringLiteral("namefull"), QStringLiteral("只在内存"));
        QVERIFY(ds.post());
        QVERIFY(ds.insert());
        ds.setField(QStringLiteral("namefull"), tooLong); // not even checked
        QVERIFY(ds.post());
        // Row 2 is custID 4; the local insert sits behind it at row 3. Removing row 2 leaves the
        // edited row, the untouched one and the insert, in that order.
        ds.setCurrentRow(2);
        QVERIFY(ds.remove());

        QCOMPARE(column(ds, QStringLiteral("namefull")),
                 QStringList({"只在内存", "阿明电子", tooLong}));
        QCOMPARE(f.table(), before);
        QVERIFY(MessageBox::shown().isEmpty());
    }

    void aListWithoutATableIsReadOnly()
    {
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("Expert"));
        ds.open(QStringLiteral("SELECT custID, namefull FROM customer"));
        // The edit itself is accepted; the missing table matters when it is posted.
        ds.setField(QStringLiteral("namefull"), QStringLiteral("x"));
        QVERIFY(!ds.post());
        QCOMPARE(ds.state(), State::Edit);
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY(!ds.remove()); // drops the edit, then is refused as well
        QCOMPARE(ds.count(), 3);
        // One message from post() and one from remove(). Dropping the edit does not try to post
        // it, which would have added a third.
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(f.stored(1, QStringLiteral("namefull")), QStringLiteral("张三商贸"));
    }

    void sortingReordersTheLoadedRows_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("ids");
        // Empty values first when ascending; Chinese names in pinyin order.
        QTest::newRow("amount up") << QStringLiteral("amount") << true
                                   << QStringList({"2", "4", "1"});
        // The exact reverse of ascending, so the empty amount of custID 2 goes last: 30.5, 7,
        // empty.
        QTest::newRow("amount down") << QStringLiteral("amount") << false
                                     << QStringList({"1", "4", "2"});
        // By pinyin the names begin with a, li and zhang, giving 2, 4, 1. Plain code point order
        // would give 1, 4, 2, so this row tells the two apart.
        QTest::newRow("name up") << QStringLiteral("namefull") << true
                                 << QStringList({"2", "4", "1"});
        QTest::newRow("date down") << QStringLiteral("lastdate") << false
                                   << QStringList({"1", "4", "2"});
        QTest::newRow("id down") << QStringLiteral("custID") << false
                                 << QStringList({"4", "2", "1"});
    }
    void sortingReordersTheLoadedRows()
    {
        QFETCH(QString, field);
        QFETCH(bool, ascending);
        QFETCH(QStringList, ids);
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        f.openList(ds);
        ds.setCurrentRow(2); // custID 4
        // Views hold persistent indexes for selection and editing. A sort has to remap them: with
        // amount ascending, custID 4 moves from row 2 to row 1 and this index must follow.
        const QPersistentModelIndex cell(ds.index(2, 1));
        QVERIFY(ds.sortBy(field, ascending ? Qt::AscendingOrder : Qt::DescendingOrder));
        QCOMPARE(column(ds, QStringLiteral("custID")), ids);
        // The cursor follows the record and does not stay at its row number.
        QCOMPARE(ds.field(QStringLiteral("custID")).toInt(), 4);
        QCOMPARE(cell.data().toString(), QStringLiteral("李四科技"));
        // A new query brings back the statement's own order.
        ds.open();
        QCOMPARE(column(ds, QStringLiteral("custID")), QStringList({"1", "2", "4"}));
        // An unknown sort field returns false, unlike reading an unknown field, which throws.
        QVERIFY(!ds.sortBy(QStringLiteral("nosuchfield"), Qt::AscendingOrder));
    }

    void aLargeListLoadsAndSortsInMemory()
    {
        Fixture f;
        // Generates the numbers 10 to 30009 inside the database, which is 30000 rows; with the
        // three from the fixture the list holds 30003.
        f.db.exec(QStringLiteral("INSERT INTO customer (custID, namefull) "
                                 "WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM "
                                 "n WHERE i < 30009) SELECT i, 'c' || i FROM n"));
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        f.openList(ds);
        QCOMPARE(ds.count(), 30003);
        QVERIFY(ds.sortBy(QStringLiteral("custID"), Qt::DescendingOrder));
        QCOMPARE(ds.fieldValue(0, QStringLiteral("namefull")).toString(), QStringLiteral("c30009"));
        // The last row, index 30002, must be the smallest key.
        QCOMPARE(ds.fieldValue(30002, QStringLiteral("custID")).toInt(), 1);
    }

    void viewsFollowTheModelThroughItsSignals()
    {
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        f.openList(ds);

        // The current row is a notifying property: a grid reaches it through the meta-object.
        const QMetaObject* meta = ds.metaObject();
        // Goes through the meta-object, by name, as a view does that knows nothing of the Dataset
        // class. Renaming the property would break such a view without a compile error, and this
        // check would fail.
        const QMetaProperty current = meta->property(meta->indexOfProperty("currentRow"));
        QVERIFY(current.isValid() && current.isWritable() && current.hasNotifySignal());
        QSignalSpy moved(&ds, &Dataset::currentRowChanged);
        QVERIFY(current.write(&ds, 2));
        QCOMPARE(ds.currentRow(), 2);
        QCOMPARE(moved.size(), 1);
        // Row 7 of 3 is ignored; it is not clamped to the last row.
        current.write(&ds, 7); // out of range: stays
        QCOMPARE(ds.currentRow(), 2);

        QSignalSpy changed(&ds, &Dataset::dataChanged);
        QSignalSpy inserted(&ds, &Dataset::rowsInserted);
        QSignalSpy removed(&ds, &Dataset::rowsRemoved);
        QSignalSpy reset(&ds, &Dataset::modelReset);
        ds.setField(QStringLiteral("phone"), QStringLiteral("1"));
        QCOMPARE(changed.size(), 1);
        // Row 2, column 2: phone is the third field of the statement. The signal names the changed
        // cell.
        QCOMPARE(changed.first().first().value<QModelIndex>(), ds.index(2, 2));
        ds.cancel();
        QVERIFY(ds.insert());
        QCOMPARE(inserted.size(), 1);
        ds.cancel();
        // Cancelling an insert takes away the row that insert() had announced, so views need the
        // matching removal signal.
        QCOMPARE(removed.size(), 1);
        ds.open();
        QCOMPARE(reset.size(), 1);
    }

    // Qt's model checker watches every signal and answer of the list while it is edited,
    // sorted and read again; any broken rule of the item model fails the test.
    void keepsTheItemModelRules()
    {
        Fixture f;
        Dataset ds(&f.db, QStringLiteral("ADOQuery2"));
        f.openList(ds);
        // Attached after the list is open, so it sees the later changes. It is declared after ds
        // and is therefore destroyed before the model it watches.
        QAbstractItemModelTester tester(&ds, QAbstractItemModelTester::FailureReportingMode::QtTest);

        QVERIFY(ds.insert());
        ds.setField(QStringLiteral("namefull"), QStringLiteral("王五商行"));
        QVERIFY(ds.post());
        QCOMPARE(ds.count(), 4);
        QVERIFY(ds.sortBy(QStringLiteral("namefull"), Qt::DescendingOrder));
        QVERIFY(ds.sortBy(QStringLiteral("amount"), Qt::AscendingOrder));
        ds.setCurrentRow(1);
        QVERIFY(ds.remove());
        QCOMPARE(ds.count(), 3);
        QVERIFY(ds.insert());
        ds.cancel();
        ds.open();
        // The new customer was posted and one record removed, so the table itself holds three rows
        // when it is read again; the cancelled insert left no trace.
        QCOMPARE(ds.count(), 3);
        // Closing must empty the model in front of the attached tester, which checks that the rows
        // disappear by the proper signals.
        ds.close();
        QCOMPARE(ds.rowCount(), 0);
    }
};

ORB_GUILESS_TEST(TestDbDataset)
} // namespace tst_db_dataset
#include "tst_db_dataset.moc"
