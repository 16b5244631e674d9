// The lists' one multi-row delete: the question for one row and for several, nothing without a
// selection, exactly the selected rows gone, and a refused delete that removes none.
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DeleteSelectedRows.h"
#include "platform/ui/MessageBox.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QTest>

namespace tst_delete_selected_rows {

using namespace orb;
using namespace orb::test;

namespace {

// Five notes, ids 1…5, listed in id order in a grid.
struct Fixture {
    // Members are built in this order and destroyed in reverse, so the grid goes before the
    // dataset it shows, and the dataset before the database it reads. Keep rows and grid below
    // tdb.
    TestEnvironment env;
    TestDatabase tdb{TestDatabase::Content::Empty};
    Database& db = tdb.db();
    Dataset rows;
    DataGrid grid;

    Fixture()
    {
        db.exec(QStringLiteral("CREATE TABLE note (id INTEGER PRIMARY KEY, words TEXT)"));
        db.exec(QStringLiteral("INSERT INTO note (id, words) VALUES (1, 'a'), (2, 'b'), "
                               "(3, 'c'), (4, 'd'), (5, 'e')"));
        rows.setDatabase(&db);
        rows.setTable(QStringLiteral("note"));
        rows.open(QStringLiteral("SELECT id, words FROM note ORDER BY id"));
        GridColumn words;
        // The grid shows only the words; the id is no column of it, so the delete takes ids from
        // the dataset by field name.
        words.field = QStringLiteral("words");
        words.title = QStringLiteral("words");
        grid.setColumns({words});
        grid.setDataModel(&rows);
        // The shown messages are kept outside the fixture, so they are emptied here for each test
        // to count only its own.
        MessageBox::clearShown();
    }

    // View rows count from 0, so {0, 2, 3} selects notes 1, 3 and 4. The old selection is cleared
    // first because each Select call adds its row to what is already selected.
    void select(const QList<int>& viewRows)
    {
        grid.clearSelection();
        for (const int row : viewRows)
            grid.selectionModel()->select(grid.model()->index(row, 0),
                                          QItemSelectionModel::Select |
                                              QItemSelectionModel::Rows);
    }

    // Deletes the rows' notes one by one in one transaction.
    int deleteSelected()
    {
        // The callback uses the row numbers it is given directly as dataset rows. It leaves the
        // dataset alone while looping, so a later number still finds its own note, and it returns
        // the rows whose notes it deleted.
        return deleteSelectedRows(grid, [this](const QList<int>& selected) {
            Transaction tx(db);
            for (const int row : selected)
                db.exec(QStringLiteral("DELETE FROM note WHERE id = ?"),
                        {rows.fieldValue(row, QStringLiteral("id"))});
            // Reached only when every DELETE has succeeded; an exception from one skips it and
            // leaves the transaction uncommitted.
            tx.commit();
            return selected;
        });
    }

    // Asks the table itself, so a test can tell a note deleted in the database from a row merely
    // dropped from the list.
    QList<qint64> stored()
    {
        QList<qint64> ids;
        orb::QueryRows q = db.query(QStringLiteral("SELECT id FROM note ORDER BY id"));
        while (q.next())
            ids.append(q.value(0).toLongLong());
        return ids;
    }

    // Reads what the dataset holds without opening it again, which shows whether the list followed
    // the delete.
    QList<qint64> listed() const
    {
        QList<qint64> ids;
        for (int row = 0; row < rows.count(); ++row)
            ids.append(rows.fieldValue(row, QStringLiteral("id")).toLongLong());
        return ids;
    }
};

} // namespace

class TestDeleteSelectedRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void severalAskOnceAndGo();
    void oneAsksTheSingleQuestion();
    void noneAsksNothing();
    void noLeavesEverything();
    void refusedDeleteRemovesNone();
};

void TestDeleteSelectedRows::severalAskOnceAndGo()
{
    Fixture f;
    f.select({0, 2, 3});
    // The answer has to be queued first, since the question is asked and answered inside
    // deleteSelected().
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    QCOMPARE(f.deleteSelected(), 3);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().constFirst().text,
             QStringLiteral("你确定要删除当前选定的3条记录吗?"));
    QCOMPARE(f.stored(), (QList<qint64>{2, 5}));
    QCOMPARE(f.listed(), (QList<qint64>{2, 5}));
}

void TestDeleteSelectedRows::oneAsksTheSingleQuestion()
{
    Fixture f;
    // The current row and the selected row are the same here, row 1, which holds note 2.
    f.rows.setCurrentRow(1);
    f.select({1});
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    QCOMPARE(f.deleteSelected(), 1);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().constFirst().text, QStringLiteral("确定要删除当前记录吗"));
    QCOMPARE(MessageBox::shown().constFirst().caption, QStringLiteral("删除记录"));
    QCOMPARE(MessageBox::shown().constFirst().icon, MessageBox::Icon::Warning);
    QCOMPARE(f.stored(), (QList<qint64>{1, 3, 4, 5}));
    QCOMPARE(f.listed(), (QList<qint64>{1, 3, 4, 5}));
}

void TestDeleteSelectedRows::noneAsksNothing()
{
    Fixture f;
    f.grid.clearSelection();
    // No answer is queued, as no question is expected.
    QCOMPARE(f.deleteSelected(), 0);
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(f.stored().size(), 5);
}

void TestDeleteSelectedRows::noLeavesEverything()
{
    Fixture f;
    f.select({0, 1});
    MessageBox::queueAnswer(MessageBox::Answer::No);
    QCOMPARE(f.deleteSelected(), 0);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(f.stored().size(), 5);
    QCOMPARE(f.listed().size(), 5);
}

void TestDeleteSelectedRows::refusedDeleteRemovesNone()
{
    Fixture f;
    // Only note 3 refuses. With rows 0, 2 and 3 taken in list order, note 1 is already deleted
    // when note 3 throws, so finding all five afterwards shows that the earlier delete was undone
    // too.
    refuseWrites(f.db, QStringLiteral("note"), QStringLiteral("DELETE"),
                 QStringLiteral("OLD.id = 3"));
    f.select({0, 2, 3});
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    // The database's exception passes through deleteSelectedRows to the caller, and the list must
    // still hold its rows after it.
    QVERIFY_THROWS_EXCEPTION(std::exception, f.deleteSelected());
    QCOMPARE(f.stored(), (QList<qint64>{1, 2, 3, 4, 5}));
    QCOMPARE(f.listed(), (QList<qint64>{1, 2, 3, 4, 5}));
}

ORB_TEST(TestDeleteSelectedRows)
} // namespace tst_delete_selected_rows
#include "tst_delete_selected_rows.moc"
