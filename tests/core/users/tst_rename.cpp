/*
 * Renames a user, that is his login, password and rep name, and checks that the rep name changes
 * in all columns listed by UserRename::repColumns() and nowhere else. Each test starts from a
 * World, a fresh database with two users and a record of each of them for every listed column. The
 * first tests call the service directly, the later ones go through the dialog Tuserchangeform,
 * whose button starts the same rename. Refused and failed renames are judged by comparing
 * World::content() before and after. Where locking matters, a second connection to the same
 * database plays another user.
 */
#include "core/users/Tuserchangeform.h"
#include "core/users/UserRename.h"
#include "platform/PasswordHash.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FontScale.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WorkProgress.h"
#include "support/Builders.h"
#include "support/Shown.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

namespace tst_rename {

using orb::Database;
using orb::DbError;
using orb::MessageBox;
using orb::PasswordHash;
using orb::RenameRefused;
using orb::RepColumn;
using orb::UserRename;
using orb::test::TestDatabase;
using orb::test::fixturePasswordHash;
using orb::test::TestEnvironment;

namespace {

// The rep of user 1, who is renamed throughout; otherRep belongs to user 2, and his records must
// come through untouched.
const QString oldRep = QStringLiteral("张三");
const QString otherRep = QStringLiteral("李四");

// The password is stored as a hash that PasswordHash::verify accepts, so a test compares hashes to
// see that nothing changed and verifies to see that a new password took effect.
void addUser(Database& db, int id, const QString& userName, const QString& rep,
             const QString& password)
{
    db.exec(QStringLiteral("INSERT INTO users (userID, username, xsdb, password) VALUES (?, ?, ?, ?)"),
            {id, userName, rep, fixturePasswordHash(password)});
}

} // namespace

// Two users, and for every rep column one record of each of them: the record with key
// 1000 + i holds the renamed rep in column i, the one with key 2000 + i the other rep.
struct World {
    // Has to be declared before db: members are initialised in this order, and db binds to the
    // database that tdb holds.
    TestDatabase tdb;
    Database& db = tdb.db();

    World()
    {
        orb::Transaction tx(db); // one commit instead of one per row
        addUser(db, 1, QStringLiteral("zhang"), oldRep, QStringLiteral("old"));
        addUser(db, 2, QStringLiteral("li"), otherRep, QStringLiteral("other"));
        const QList<RepColumn>& columns = UserRename::repColumns();
        // The index i is part of the key, so a table with several listed columns gets separate
        // records without a key clash. With 47 columns the keys run from 1000 to 1046 and from
        // 2000 to 2046.
        for (int i = 0; i < columns.size(); ++i) {
            const RepColumn& c = columns.at(i);
            const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
                                       .arg(c.table, db.keyColumn(c.table), c.column);
            db.exec(insert, {1000 + i, oldRep});
            db.exec(insert, {2000 + i, otherRep});
        }
        // The customer's own person who gave the feedback is not a rep.
        db.exec(QStringLiteral("INSERT INTO feedback (ID, feedman) VALUES (?, ?)"), {1, oldRep});
        // The rows must be committed before a test opens a second connection, which could not see
        // them otherwise.
        tx.commit();
    }

    // A table the test dropped reads as "<gone>".
    QString valueAt(const RepColumn& c, int key)
    {
        // Lets content() work after a test has dropped a table: both snapshots then hold "<gone>"
        // at that place and can still be compared.
        if (!db.connection().tables().contains(c.table, Qt::CaseInsensitive))
            return QStringLiteral("<gone>");
        return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                             .arg(c.column, c.table, db.keyColumn(c.table)),
                         {key})
            .toString();
    }

    // Every rep column of every record, and the users rows without their password hashes.
    QStringList content()
    {
        // The order is fixed, first the rep columns, then the users by userID, then the feedback
        // person, so two snapshots can be compared as lists. Password hashes are left out, and
        // tests that care about them compare them on their own.
        QStringList out;
        const QList<RepColumn>& columns = UserRename::repColumns();
        for (int i = 0; i < columns.size(); ++i) {
            out << valueAt(columns.at(i), 1000 + i) << valueAt(columns.at(i), 2000 + i);
        }
        orb::QueryRows q = db.query(QStringLiteral("SELECT userID, username, xsdb FROM users ORDER BY userID"));
        // Id, login and rep are joined without a separator, so user 1 reads "1zhang张三" at the
        // start; a test looks the row up by this text.
        while (q.next())
            out << q.value(0).toString() + q.value(1).toString() + q.value(2).toString();
        out << db.scalar(QStringLiteral("SELECT feedman FROM feedback WHERE ID = 1")).toString();
        return out;
    }

    // The column goes into the SQL text and the id is bound. Without an id it reads user 1, the
    // one being renamed.
    QString user(const QString& column, int id = 1)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM users WHERE userID = ?").arg(column), {id})
            .toString();
    }
};

class TestRename : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- the service --------------------------------------------------------------------------

    void everyRepColumnIsRewritten()
    {
        World w;
        const QString newRep = QStringLiteral("张三丰");
        // The login and the rep name are given with blanks around them, and the checks below
        // expect them stored without.
        QCOMPARE(UserRename(w.db).rename(1, QStringLiteral(" zhangsf "), QStringLiteral("new"),
                                         QStringLiteral(" 张三丰 ")),
                 UserRename::Outcome::Renamed);

        const QList<RepColumn>& columns = UserRename::repColumns();
        for (int i = 0; i < columns.size(); ++i) {
            // Names the column in the failure message, since the loop would otherwise not tell
            // which of them was missed.
            const QString where = columns.at(i).table + QLatin1Char('.') + columns.at(i).column;
            QVERIFY2(w.valueAt(columns.at(i), 1000 + i) == newRep, qPrintable(where));
            QVERIFY2(w.valueAt(columns.at(i), 2000 + i) == otherRep, qPrintable(where));
        }
        // The customer's contact has the same name as the rep, but feedback.feedman is not a rep
        // column and must keep it.
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT feedman FROM feedback WHERE ID = 1")).toString(),
                 oldRep);
        QCOMPARE(w.user(QStringLiteral("username")), QStringLiteral("zhangsf"));
        QCOMPARE(w.user(QStringLiteral("xsdb")), newRep);
        QVERIFY(PasswordHash::verify(w.user(QStringLiteral("password")), QStringLiteral("new")));
        QCOMPARE(w.user(QStringLiteral("xsdb"), 2), otherRep);
    }

    // The columns named for the rename, and the further holders of a rep name.
    void theRewrittenColumns()
    {
        QStringList names;
        for (const RepColumn& c : UserRename::repColumns())
            names << c.table + QLatin1Char('.') + c.column;
        // Pins the size of the list, so a column added to or taken from repColumns() has to be
        // acknowledged here as well.
        QCOMPARE(names.size(), 47);
        // The call returns how many repeated entries it removed; 0 means that each column is
        // listed once, and the list stays intact for the checks below.
        QCOMPARE(names.removeDuplicates(), 0);
        for (const char* extra : {"material.handleman", "feedback.setman", "feedback.handleman",
                                  "sendtext.sender", "sendtext.inder", "customer.lastman",
                                  "opportunity.lastman", "orders.lastman", "custchange.wantman",
                                  "mywarn.xsdb", "flowcust.devpman"})
            QVERIFY2(names.contains(QLatin1String(extra)), extra);
        QVERIFY(!names.contains(QStringLiteral("feedback.feedman")));
    }

    // A record that names the rep in two columns and another rep in a third: both of his are
    // rewritten, the other stays, and the table is written by one statement.
    void aRecordNamingTheRepTwice()
    {
        World w;
        // Key 3000 lies outside the two ranges World uses. The record has the rep in nowman and
        // xsdb, the other rep in lastman and nobody in devpman.
        w.db.exec(QStringLiteral("INSERT INTO customer (custID, nowman, lastman, xsdb, devpman) VALUES (?, ?, ?, ?, ?)"),
                  {3000, oldRep, otherRep, oldRep, QString()});
        int customerWrites = 0;
        // Counts the UPDATE statements on customer. One per column would also give the right
        // values, so the values alone could not show the difference.
        w.db.setStatementObserver([&customerWrites](const QString& sql, const QVariantList&) {
            customerWrites += sql.startsWith(QStringLiteral("UPDATE customer")) ? 1 : 0;
        });
        // The login stays "zhang": keeping the user's own name is no obstacle to changing the rep.
        UserRename(w.db).rename(1, QStringLiteral("zhang"), QStringLiteral("pw"), QStringLiteral("张三丰"));
        w.db.setStatementObserver({});
        QCOMPARE(customerWrites, 1);
        orb::QueryRows row = w.db.query(QStringLiteral("SELECT nowman, lastman, xsdb, devpman FROM customer WHERE custID = 3000"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QStringLiteral("张三丰"));
        QCOMPARE(row.value(1).toString(), otherRep);
        QCOMPARE(row.value(2).toString(), QStringLiteral("张三丰"));
        // The empty column must stay empty; a rewrite that set the new name in all rep columns of
        // a matching record would fill it.
        QCOMPARE(row.value(3).toString(), QString());
    }

    // A rep's records are a few thousand among hundreds of thousands: every table that grows
    // with the team is rewritten along the indexes of its rep columns, none read whole. The
    // hand-over rules are a handful of rows.
    void theRewritesGoAlongIndexes()
    {
        World w;
        const bool sqlite = w.db.engine() == orb::SqlEngine::SQLite;
        QSqlDatabase connection = w.db.connection();
        // Taken by value because the loop body writes the parameters into the SQL text of its own
        // copy.
        for (orb::BoundSql statement : UserRename::repStatements(oldRep, QStringLiteral("张三丰"))) {
            // The second word of "UPDATE table SET ..." is the table name.
            const QString table = statement.sql.section(u' ', 1, 1);
            if (table.startsWith(QLatin1String("flow")))
                continue;
            // Puts each parameter in place of the first question mark left, which keeps their
            // order. This relies on the names holding neither a question mark nor a quote, as is
            // the case for the two used here.
            for (const QVariant& value : std::as_const(statement.params))
                statement.sql.replace(statement.sql.indexOf(u'?'), 1, QStringLiteral("'%1'").arg(value.toString()));
            const QString plan = TestDatabase::planOf(connection, w.db.engine(), statement.sql, {QStringLiteral("seqscan")});
            // Each engine is checked by its own plan words: an index has to be used and no table
            // read from end to end. The table's name goes before the plan in the failure message.
            if (sqlite)
                QVERIFY2(plan.contains(QStringLiteral("USING INDEX")) && !plan.contains(QStringLiteral("SCAN ")),
                         qPrintable(table + u'\n' + plan));
            else
                QVERIFY2(plan.contains(QStringLiteral("Index Scan")) && !plan.contains(QStringLiteral("Seq Scan")),
                         qPrintable(table + u'\n' + plan));
        }
    }

    void sameRepChangesOnlyTheLogin()
    {
        World w;
        const QStringList before = w.content();
        // With the blank trimmed this is the rep name the user already has, so no record needs
        // rewriting and the outcome is LoginOnly.
        QCOMPARE(UserRename(w.db).rename(1, QStringLiteral("zhang2"), QStringLiteral("pw2"),
                                         QStringLiteral(" 张三")),
                 UserRename::Outcome::LoginOnly);
        QCOMPARE(w.user(QStringLiteral("username")), QStringLiteral("zhang2"));
        QVERIFY(PasswordHash::verify(w.user(QStringLiteral("password")), QStringLiteral("pw2")));
        QStringList expected = before;
        // The expected content is the old snapshot with one entry replaced, so a change to
        // anything else in it makes the comparison fail.
        expected.replace(expected.indexOf(QStringLiteral("1zhang张三")),
                         QStringLiteral("1zhang2张三"));
        QCOMPARE(w.content(), expected);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("userId");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("rep");
        QTest::addColumn<QString>("message");
        const QString empty = UserRename::emptyFieldsMessage();
        QTest::newRow("blank user name") << 1 << "  " << "pw" << "王五" << empty;
        QTest::newRow("blank password") << 1 << "zhang" << " " << "王五" << empty;
        QTest::newRow("blank rep") << 1 << "zhang" << "pw" << "" << empty;
        // The name is compared after trimming, and the message shows it trimmed too.
        QTest::newRow("another user's rep") << 1 << "zhang" << "pw" << " 李四 "
                                            << UserRename::repTakenMessage(QStringLiteral("李四"));
        // User 4 is called Mary. Letter case does not make a name free, and the message repeats it
        // as it was typed.
        QTest::newRow("another user's rep in other letter case")
            << 1 << "zhang" << "pw" << "MARY" << UserRename::repTakenMessage(QStringLiteral("MARY"));
        // An empty old name would match the records whose rep column is empty and hand them all to
        // this user, so such a rename has to be refused.
        QTest::newRow("a user without a rep name") << 3 << "nobody" << "pw" << "王五"
                                                   << UserRename::emptyOldRepMessage();
    }
    void refusals()
    {
        QFETCH(int, userId);
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, rep);
        QFETCH(QString, message);
        World w;
        // The additional users must exist before the snapshot is taken, or the comparison at the
        // end would fail on them.
        addUser(w.db, 3, QStringLiteral("empty"), QString(), QStringLiteral("x"));
        addUser(w.db, 4, QStringLiteral("mary"), QStringLiteral("Mary"), QStringLiteral("x"));
        const QStringList before = w.content();
        const QString hash = w.user(QStringLiteral("password"), userId);
        try {
            UserRename(w.db).rename(userId, userName, password, rep);
            // Reached only if rename returned normally. Exceptions of another type are not caught
            // here and so do not pass for a refusal.
            QFAIL("the rename was not refused");
        } catch (const RenameRefused& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(w.content(), before);
        // Compared separately because content() leaves the hashes out; a refusal must not have
        // stored the new password either.
        QCOMPARE(w.user(QStringLiteral("password"), userId), hash);
    }

    // The hash takes its time on purpose, before the transaction: meanwhile another user saves
    // at once (SQLite refuses his write at once while a writer holds the lock), and the rename
    // lands after him.
    void theHashRunsBeforeTheWriteLock_data()
    {
        QTest::addColumn<QString>("newRep");
        QTest::addColumn<UserRename::Outcome>("outcome");
        QTest::newRow("a new rep") << QStringLiteral("张三丰") << UserRename::Outcome::Renamed;
        QTest::newRow("the login alone") << oldRep << UserRename::Outcome::LoginOnly;
    }
    void theHashRunsBeforeTheWriteLock()
    {
        QFETCH(QString, newRep);
        QFETCH(UserRename::Outcome, outcome);
        World w;
        const std::unique_ptr<Database> other = Database::open(w.tdb.settings());
        // With no waiting time a write that meets a lock fails at once. If the rename already held
        // the write lock while hashing, the update in the hash function below would throw and fail
        // the test.
        if (other->engine() == orb::SqlEngine::SQLite)
            other->exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        // Starts as true, so the check after the rename also fails if the hash function is never
        // called.
        bool hashedInTransaction = true;
        // Given to UserRename in place of its usual hash function and thus called in the middle of
        // the rename. It notes whether the renaming connection is in a transaction and then writes
        // to the same users row through the other connection.
        const auto hash = [&renaming = w.db, &other, &hashedInTransaction](const QString& password) {
            hashedInTransaction = renaming.inTransaction();
            other->exec(QStringLiteral("UPDATE users SET add1 = 'x' WHERE userID = 1"));
            return fixturePasswordHash(password);
        };
        QCOMPARE(UserRename(w.db, hash).rename(1, QStringLiteral("zhang2"), QStringLiteral("pw2"),
                                               newRep),
                 outcome);
        QVERIFY(!hashedInTransaction);
        // The other user's value in add1 survives, so the rename writes its own columns and does
        // not put back a row it read earlier.
        QCOMPARE(w.user(QStringLiteral("add1")), QStringLiteral("x"));
        QCOMPARE(w.user(QStringLiteral("xsdb")), newRep);
        QVERIFY(PasswordHash::verify(w.user(QStringLiteral("password")), QStringLiteral("pw2")));
    }

    // A statement failing halfway through undoes the statements before it.
    void aFailingRenameChangesNothing()
    {
        World w;
        // Table sendtext holds two of the rep columns, so the rewrite fails when it gets there.
        // The snapshot is taken after the drop and shows "<gone>" both before and after.
        w.db.exec(QStringLiteral("DROP TABLE sendtext"));
        const QStringList before = w.content();
        const QString hash = w.user(QStringLiteral("password"));
        QVERIFY_THROWS_EXCEPTION(DbError, UserRename(w.db).rename(1, QStringLiteral("zhang2"),
                                                                   QStringLiteral("pw2"),
                                                                   QStringLiteral("张三丰")));
        // The connection must be usable again after the error, with no transaction left open on
        // it.
        QVERIFY(!w.db.inTransaction());
        QCOMPARE(w.content(), before);
        QCOMPARE(w.user(QStringLiteral("password")), hash);
    }

    // A rename on SQLite holds its pages in a larger cache; the connection has its own back
    // afterwards, whether the rename landed, was refused or failed.
    void theConnectionsCacheIsGivenBack_data()
    {
        QTest::addColumn<QString>("newRep");
        QTest::addColumn<bool>("failing");
        QTest::newRow("renamed") << QStringLiteral("张三丰") << false;
        QTest::newRow("refused: another user's rep") << otherRep << false;
        QTest::newRow("a statement failed") << QStringLiteral("张三丰") << true;
    }
    void theConnectionsCacheIsGivenBack()
    {
        QFETCH(QString, newRep);
        QFETCH(bool, failing);
        World w;
        if (w.db.engine() != orb::SqlEngine::SQLite)
            QSKIP("the embedded database's page cache");
        if (failing)
            w.db.exec(QStringLiteral("DROP TABLE sendtext"));
        const QVariant usual = w.db.scalar(QStringLiteral("PRAGMA cache_size"));
        bool enlarged = false;
        w.db.setStatementObserver([&enlarged](const QString& sql, const QVariantList&) {
            // SQLite takes a negative cache_size as an amount in KiB and a positive one as a
            // number of pages, hence the minus sign. Once seen, the flag stays set through the
            // statements that follow.
            enlarged = enlarged
                || sql == QStringLiteral("PRAGMA cache_size = %1").arg(-UserRename::renameCacheKiB);
        });
        // Two of the three cases throw, one for the refusal and one for the missing table. Which
        // exception it was does not matter here, as the cache has to be restored either way.
        try {
            UserRename(w.db).rename(1, QStringLiteral("zhang2"), QStringLiteral("pw2"), newRep);
        } catch (const std::exception&) {
        }
        w.db.setStatementObserver({});
        QVERIFY(enlarged);
        QCOMPARE(w.db.scalar(QStringLiteral("PRAGMA cache_size")), usual);
        // The new name is stored in the first case alone: the second asks for the other user's rep
        // and is refused, the third fails and is undone. This confirms that each case really took
        // its own path.
        QCOMPARE(w.user(QStringLiteral("xsdb")) == newRep, newRep != otherRep && !failing);
    }

    // ---- the dialog ---------------------------------------------------------------------------

    void dialogShowsTheOldValuesButNoPassword()
    {
        TestEnvironment env;
        World w;
        orb::Tuserchangeform form(w.db, 1);
        form.open();
        QCOMPARE(form.windowTitle(), QStringLiteral("用户变更窗口"));
        // The width follows the font scale while the height is fixed.
        QCOMPARE(form.size(), QSize(orb::scaledWidth(688, &form), 144));
        QCOMPARE(form.Edit1->text(), QStringLiteral("zhang"));
        QCOMPARE(form.Edit3->text(), oldRep);
        QVERIFY(form.Edit2->text().isEmpty());
        // Edit1 to Edit3 show the present login, password and rep and cannot be edited. Edit4 to
        // Edit6 take the new values in the same order and start empty.
        QVERIFY(form.Edit1->isReadOnly() && form.Edit2->isReadOnly() && form.Edit3->isReadOnly());
        QVERIFY(form.Edit4->text().isEmpty() && form.Edit5->text().isEmpty()
                && form.Edit6->text().isEmpty());
    }

    void dialogRenamesAndCloses()
    {
        TestEnvironment env;
        World w;
        orb::Tuserchangeform form(w.db, 1);
        QSignalSpy changed(&form, &orb::Tuserchangeform::userChanged);
        form.open();
        form.Edit4->setText(QStringLiteral("zhangsf"));
        form.Edit5->setText(QStringLiteral("new"));
        form.Edit6->setText(QStringLiteral("张三丰"));
        MessageBox::clearShown();
        // Another user's unfinished write holds the rename back; it is undone once the window
        // has turned with the progress dialog up and the rep not yet renamed: the tables are
        // rewritten off the window's thread.
        const std::unique_ptr<Database> other = Database::open(w.tdb.settings());
        // Held in an optional so that the timer can end the transaction in the middle of the
        // click. It is declared after the connection it uses and is therefore destroyed before it.
        std::optional<orb::Transaction> othersWrite(std::in_place, *other);
        other->exec(QStringLiteral("UPDATE users SET add1 = 'x' WHERE userID = 2"));
        orb::test::ProgressTexts progress;
        QStringList repWhileShown;
        QTimer release;
        // An interval of 0 fires on each turn of the event loop, so the handler runs only if the
        // window goes on handling events while the rename waits.
        release.setInterval(0);
        QObject::connect(&release, &QTimer::timeout, &release, [&] {
            // Waits until a progress text has appeared and does nothing once the other write is
            // released, so repWhileShown gets a single entry.
            if (progress.texts().isEmpty() || !othersWrite)
                return;
            repWhileShown << w.user(QStringLiteral("xsdb"));
            othersWrite->rollback();
            othersWrite.reset();
        });
        release.start();
        // The click returns when the rename is over, so the results can be checked right after it.
        // If the window's thread were blocked by the rename, the timer could not release the lock.
        form.SpeedButton1->click();
        release.stop();

        const int tables = UserRename::rewrittenTables();
        // The first text shown is for 0 finished tables, so the progress is up before any table is
        // done.
        QCOMPARE(progress.texts().constFirst(), orb::WorkProgress::doneText(0, tables));
        // The one reading made while the progress was shown still found the old name.
        QCOMPARE(repWhileShown, QStringList{oldRep});
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().first().text,
                 QStringLiteral("已成功变更用户.所有的这些变更要重新进入系统才能生效。"));
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!form.isVisible());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(w.user(QStringLiteral("xsdb")), QStringLiteral("张三丰"));
    }

    void dialogWithTheSameRepStaysOpenSilently()
    {
        TestEnvironment env;
        World w;
        orb::Tuserchangeform form(w.db, 1);
        QSignalSpy changed(&form, &orb::Tuserchangeform::userChanged);
        form.open();
        form.Edit4->setText(QStringLiteral("zhang2"));
        form.Edit5->setText(QStringLiteral("pw2"));
        form.Edit6->setText(oldRep);
        MessageBox::clearShown();
        form.SpeedButton1->click();

        // With the rep unchanged there is no message and the window stays open, yet userChanged is
        // sent once, because the login has changed all the same.
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(form.isVisible());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(w.user(QStringLiteral("username")), QStringLiteral("zhang2"));
    }

    void dialogReportsRefusalsAndFailuresAndStaysOpen_data()
    {
        QTest::addColumn<QString>("rep");
        QTest::addColumn<bool>("breakDatabase");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << "   " << false << UserRename::emptyFieldsMessage();
        QTest::newRow("taken") << "李四" << false
                               << UserRename::repTakenMessage(QStringLiteral("李四"));
        // The message is left empty because the text comes from the database error; for this row
        // the test compares the icon instead.
        QTest::newRow("database refuses") << "张三丰" << true << QString();
    }
    void dialogReportsRefusalsAndFailuresAndStaysOpen()
    {
        QFETCH(QString, rep);
        QFETCH(bool, breakDatabase);
        QFETCH(QString, message);
        TestEnvironment env;
        World w;
        if (breakDatabase)
            w.db.exec(QStringLiteral("DROP TABLE sendtext"));
        // Taken after the table is dropped, so that the drop itself does not count as a
        // difference.
        const QStringList before = w.content();
        orb::Tuserchangeform form(w.db, 1);
        form.open();
        form.Edit4->setText(QStringLiteral("zhang2"));
        form.Edit5->setText(QStringLiteral("pw2"));
        form.Edit6->setText(rep);
        MessageBox::clearShown();
        form.SpeedButton1->click();

        QCOMPARE(MessageBox::shown().size(), 1);
        if (breakDatabase)
            QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Critical);
        else
            QCOMPARE(MessageBox::shown().first().text, message);
        QVERIFY(form.isVisible());
        // The title must be the normal caption again once the attempt has ended.
        QCOMPARE(form.windowTitle(), orb::Tuserchangeform::caption());
        // The new login had been typed in as well, so this also shows that no part of the input
        // was saved.
        QCOMPARE(w.content(), before);
    }
};

ORB_TEST(TestRename)
} // namespace tst_rename
#include "tst_rename.moc"
