#pragma once

#include "platform/db/BoundSql.h"
#include "platform/db/DatasetStorage.h"
#include "platform/db/ListStatement.h"
#include "platform/db/RowShape.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <atomic>
#include <exception>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orb {

class QueryRows;

class Database;
class DbError;
struct DatasetOpened;
struct DatasetSorted;
struct DatasetSortPlan;

// A named list of rows: the result of one SELECT, with its row count known as soon as it is
// open, a current row that every view of it shares, and the edit cycle insert / edit / post /
// cancel / remove that writes one row back to its table. As a Qt item model it serves the grids:
// the header texts are the field names.
//
// A list is loaded at once into memory, or, with fetchInPages, a page at a time: opening reads
// the keys of every row (one array of whole numbers) and the first page, and the other rows come
// in by key when something reads them (a grid scrolling to them, a reader walking the list). Rows
// far from what was read last are let go again, so a list of any length holds a bounded number of
// rows and, for each other row, its key.
//
// Field names are looked up ignoring letter case. Reads of an unknown field, and statements the
// database refuses on open, throw DbError. post() and remove() instead hand the database's
// refusal to the error sink and return false; the row then keeps its state and values.
class Dataset : public QAbstractTableModel {
    Q_OBJECT
    // What the views follow: the current row as it stands, read without the actions' gate.
    Q_PROPERTY(int currentRow READ shownCurrentRow WRITE setCurrentRow NOTIFY currentRowChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    // Where post() and remove() report a refused write, after rolling it back. The program
    // installs one at start that shows the message; without one the text goes to stderr.
    using ErrorSink = std::function<void(const DbError& error)>;
    static void setErrorSink(ErrorSink sink);
    static const ErrorSink& errorSink();

    explicit Dataset(QObject* parent = nullptr);
    Dataset(Database* db, const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    // The connection; changing it closes the dataset.
    void setDatabase(Database* db);
    Database* database() const { return db_; }

    // Where posts and removes go: a table and its key column (default: the table's own key).
    // A dataset without a table is read-only.
    void setTable(const QString& table);
    QString table() const { return table_; }
    void setKeyField(const QString& field);
    QString keyField() const;
    // Each post runs inside a transaction: a refused post is rolled back as a whole.
    void setPostInTransaction(bool on) { postInTransaction_ = on; }
    bool postInTransaction() const { return postInTransaction_; }
    // Posts of an edited row go to `handler` instead of an UPDATE, for a table whose rows a
    // service writes under rules of its own. The handler reads the pending values with field()
    // and returns false when the write was refused (it tells the user why); the row then keeps
    // its state and values, as after a refused UPDATE.
    using PostHandler = std::function<bool(const Dataset& list)>;
    void setPostHandler(PostHandler handler) { postHandler_ = std::move(handler); }
    // Posts and removes change only the loaded rows and never reach the database.
    void setKeepEditsLocal(bool on) { keepEditsLocal_ = on; }
    bool keepEditsLocal() const { return keepEditsLocal_; }
    // Large lists: fetch rows in pages by the key field (by default the table's key; a
    // read-only list pages only by a key field set for it) instead of all at open. It takes
    // effect at the next open, for a statement that lists each key once (otherwise, and for a
    // list kept local, the rows are loaded at once). A statement with no ORDER BY of its own
    // then lists its rows in key order, read along the key as they are reached; so does one
    // whose builder named its order as the key's alone. A list in an order of its own has
    // every key read at open, the statement run and sorted once.
    void setFetchInPages(bool on) { fetchInPages_ = on; }
    bool fetchInPages() const { return fetchInPages_; }
    // Whether the open list is fetched in pages.
    bool isPaged() const { return paged_; }
    // For a reader that walks the open list once by its own statement: the bound values, and
    // the key of each row of a paged list (null for a row the statement did not give).
    const QVariantList& boundValues() const { return statement_.params; }
    const QVariantMap& boundNamedValues() const { return statement_.namedParams; }
    bool bindsByName() const { return statement_.byName; }
    QString pageKeyField() const { return pageKey_; }
    // A paged list's key of the row; reads the keys up to it that the open left unread.
    QVariant keyOfRow(int row) const
    {
        readAgainIfFailed();
        if (row < 0 || row >= keys_.size())
            return {};
        readKeysThrough(row);
        return keys_.at(row);
    }
    // Without reading anything, for a reader that reads the rows elsewhere: each row's key as the
    // paged list knows it now (null for a row not posted yet and for the rows of unreadKeys()),
    // and the rows of a long list in key order whose keys it has not read yet (or found gone
    // since its count), `second` of them from row `first`, after the row before them in key order.
    const DatasetKeys& knownKeys() const { return keys_; }
    std::pair<int, int> unreadKeys() const { return {keysRead_, keysUnread_ + lostRows_}; }
    static constexpr int pageSize = 200;

    // The statement and its bound parameters (`?` with a list, `:name` with a map). A statement
    // whose builder named its ORDER BY (BoundSql::order) is read without it where the order of
    // the rows does not matter (a total, the rows of a page read by their keys).
    void setSql(const QString& sql, const QVariantList& params = {});
    void setSql(const QString& sql, const QVariantMap& params);
    void setSql(const BoundSql& statement);
    QString sql() const { return statement_.sql; }

    // Runs the statement and loads its rows; the first row becomes current. Pending edits are
    // dropped and any sort is cleared. Throws DbError; the dataset is then closed.
    void open();
    void open(const QString& sql, const QVariantList& params = {});
    void open(const QString& sql, const QVariantMap& params);
    // Reading on another connection: runs `read` with a connection of its own to the same
    // database (opened where it runs: on a thread of its own, the window painting meanwhile)
    // and returns when it has ended, throwing what it threw.
    using ReadElsewhere = std::function<void(const std::function<void(Database& other)>& read)>;
    // The same, the statement's whole run (a paged list's key pass and first page, or the rows
    // of a list loaded at once) read through `elsewhere`; the list's own connection then reads
    // the other pages. Inside a transaction the list's own connection reads it all: another
    // would not see the transaction's writes.
    void open(const ReadElsewhere& elsewhere);
    void open(const BoundSql& statement, const ReadElsewhere& elsewhere = {});
    // Opens the statement fetched in pages this once, whatever fetchInPages says: a shared list
    // that one module fills with a whole team's rows, the others with a few, loaded at once.
    // With FirstPage::Early a list in an order of its own read through `elsewhere` shows its
    // first page as soon as that is read, the statement's first rows, before its other keys
    // have been found: the views paint it while the rest is read, and the open then shows the
    // whole list as usual. For a statement whose first rows come well before its last (a
    // month of a whole company's contacts); it costs a run of the statement's first rows more.
    enum class FirstPage { WithTheKeys, Early };
    void openInPages(const BoundSql& statement, const ReadElsewhere& elsewhere = {},
                     FirstPage firstPage = FirstPage::WithTheKeys);
    // A list shown in a window reads beside it (ListReads): a view that paints a row not read
    // yet gets it empty, and its page is read on a connection of its own while the window goes
    // on; a title sort keeps the old order until the new one is read, a later one replacing it;
    // a total shows empty until it is read. What a read failed with is told once, the rows read
    // so far kept; nothing is read again for each painted row until something the user does on
    // the list (readUnreadRowsAgain, an action that reads a row) asks for it. A grid turns it on
    // for the list it shows. Off: reads on the list's own connection when they are wanted, as
    // for a list walked by a service. Inside a transaction, or on another thread than the
    // application's, the list reads on its own connection either way.
    void setReadsBesideWindow(bool on);
    bool readsBesideWindow() const { return readsBesideWindow_; }
    // Whether the row's values are in memory: a view paints it without a read.
    bool isRowRead(int row) const { return row >= 0 && row < rows_.size() && rows_.isHeld(row); }
    // After a read beside the window failed: the rows not read are read again as they are
    // painted. The user's scrolling and keys on a grid ask it.
    Q_INVOKABLE void readUnreadRowsAgain();
    // Whether a read beside the window failed and nothing was read again since.
    bool unreadRowsFailed() const { return pagesUnreadable_; }
    // An open in two steps, for a list that is read again where nobody waits for it (a timer):
    // readAhead() takes on the list's thread what the statement's run needs, its read() runs it
    // as open(elsewhere) would, on a connection of the caller's and on any thread, and
    // openReadAhead() then shows the rows on the list's thread. Until then the list stays as it
    // is. Rows read on another connection do not show this one's open transaction.
    class ReadAhead {
    public:
        // Keeps the rows in this object. Throws DbError.
        void read(Database& other);

    private:
        friend class Dataset;
        ListStatement statement_;
        QString pageKey_;
        QString listName_;
        quint64 loads_ = 0; // the list's opens and closes when it was taken
        std::shared_ptr<DatasetOpened> opened_; // none until read
    };
    ReadAhead readAhead(const BoundSql& statement) const;
    // Shows what `ahead` read, its statement the list's own from now on. False, the list left as
    // it is, when nothing was read or the list was opened or closed since readAhead(): what it
    // shows then is not older than the rows read ahead.
    bool openReadAhead(const ReadAhead& ahead);
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    // Whether the last open threw (a lost connection, a refused statement) and left the list
    // closed; until it is opened or closed again. The list keeps the statement to read it by.
    bool openFailed() const { return openFailed_; }
    // A page's 查询 failed, maybe before the list's statement ran (it reads what it needs
    // first): a list that is not open and not failed by its own open becomes failed, and
    // `readAgain` (that 查询) is what reads it again. An open list keeps its rows.
    void readFailedBefore(std::function<void()> readAgain);
    // The gate every action on the list's rows passes: currentRow(), field(), fieldValue(),
    // rowOf(), keyOfRow(), edit(), setField(), insert() and remove() call it. Where the list's
    // last read failed, the list is read again as that read would have been (by its statement,
    // in pages where it was; or by the page's readAgain), beside the window and once at a time.
    // The action meanwhile finds the list as it stands (closed: no current row, no values), and
    // once the list is shown the user is told readAgainNotice(), or why it could not be read.
    // Nothing, and false, for a list whose last read did not fail.
    bool readAgainIfFailed() const;
    // "列表已重新读取，请重新选择。"
    static QString readAgainNotice();
    // Where that notice goes; the program installs one that shows it (stderr without one).
    using NoticeSink = std::function<void(const QString& text)>;
    static void setNoticeSink(NoticeSink sink);

    int count() const { return rows_.size(); }
    // Passes the gate (readAgainIfFailed): an action asks it before it picks a row.
    bool isEmpty() const
    {
        readAgainIfFailed();
        return rows_.isEmpty();
    }
    QStringList fieldNames() const { return fields_; }
    int fieldIndex(const QString& name) const; // -1 when there is no such field
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // A row's value; a row of a paged list not yet read is fetched first (throws DbError when
    // the database refuses).
    QVariant fieldValue(int row, const QString& name) const;
    // The current row's value; null when there is no current row.
    QVariant field(const QString& name) const;

    // Passes the gate (readAgainIfFailed).
    int currentRow() const;
    // The row of the record whose `field` holds `id`: the current row when it does, else the
    // first one that does; -1 when none does (or the list is closed).
    int rowOf(const QString& field, qint64 id) const;
    // Moves the current row; a pending edit is posted first and, when that fails, the current
    // row stays where it is.
    void setCurrentRow(int row);

    State state() const { return state_; }
    // Appends an empty row and makes it current, in insert state. False when a pending edit
    // could not be posted or the dataset is closed.
    bool insert();
    // Puts the current row in edit state. False when there is no current row.
    bool edit();
    // Sets a field of the current row; a row being browsed is put in edit state first.
    void setField(const QString& name, const QVariant& value);
    // Writes the pending row: an UPDATE of the fields that were set, or an INSERT. A new row
    // whose key is empty gets the next id inside the inserting transaction.
    bool post();
    // Drops the pending edit: an edited row gets its values back, an inserted row goes away.
    void cancel();
    // Deletes the current row from its table and from the list.
    bool remove();

    // For a record that a service has written itself: the loaded list shows what is stored now
    // without reading the rows again. Neither touches the database; a pending edit of the row is
    // dropped first.
    void forgetRow(int row);                                              // the record is gone
    void setLoadedValue(int row, const QString& field, const QVariant& value); // a field changed

    // Sorts the rows by one field; the current row stays on its record. A loaded list is not
    // read again; a paged one reads the field of the rows it does not hold. False when the
    // field does not exist or a pending edit could not be posted.
    Q_INVOKABLE bool sortBy(const QString& field, Qt::SortOrder order);

    // A paged list's total of one field, summed by the database over the list's own statement
    // (one SUM, nothing read row by row; without the order its builder named, which a total
    // does not need); 0 when no row holds a value. Invalid for a list held
    // in memory: its reader sums the rows it holds. A sum the database refuses is null, reported
    // as a refused page is.
    Q_INVOKABLE QVariant sumInDatabase(const QString& field) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    void currentRowChanged(int row);
    void stateChanged(orb::Dataset::State state);
    // A total read beside the window arrived (sumInDatabase has it now).
    void totalsChanged();
    // A title sort asked for was not made (its read failed): the rows keep their order.
    void sortDropped();

private:
    using Row = DatasetRows::Row;

    int requireField(const QString& name) const;
    void requireWritable() const;
    void writeInsert();
    void writeUpdate();
    void setState(State state);
    void setCurrentRowInternal(int row);
    void currentAfterRemoval(int wanted);
    void finishEdit();
    void indexFields();

    // Makes what an open read the open list's.
    void show(DatasetOpened opened);
    void failedAs();
    int shownCurrentRow() const { return currentRow_; }
    void openAgainHere();
    void pagesReadAgain();
    void tellReadAgain();
    // How an open reads: by the key it pages the list by, or (empty) at once.
    QString pageKeyToOpen(bool inPages) const;
    // The statement as setSql() takes it.
    static ListStatement listStatementOf(const BoundSql& statement);
    // The key an open reads a paged list by; empty: the list is loaded at once.
    QString pageKeyToOpen() const { return pageKeyToOpen(fetchInPages_); }

    // Paged lists.
    // The list's statement wrapped, read on the list's connection (see ListStatement::wrapped).
    QueryRows runPaged(const QString& key, const QString& select,
                       const QVector<QVariant>& inKeys, const QString& outer) const;
    void readPaged(const QString& key, const QString& select, const QVector<QVariant>& inKeys,
                   const QString& outer, const std::function<void(Row& values)>& row,
                   QStringList* fields = nullptr, RowShape* shape = nullptr) const;
    // The rows of the given keys, in their order.
    QVector<Row> fetchByKey(const QString& key, const QVector<QVariant>& keys) const;
    void ensureLoaded(int row) const;
    // A long list in key order: reads the keys up to `row` (and a chunk more) that open left.
    void readKeysThrough(int row) const;
    // The statement of the `count` keys after the first `known` rows' (key order).
    ListStatement keysAfter(int known, int count) const;
    // Whether the row is one whose key is not read yet (or turned out to be gone).
    bool isUnreadRow(int row) const;
    // The rows past the last key there is, after they were found gone.
    void dropUnreadRows(int gone);
    void forgetKeyAt(int row);
    void loadPageOf(int row) const;
    void releaseDistantRows(int first, int last) const;
    // Fills in the sort values of the rows not loaded, read by key; false when refused.
    bool sortValuesOfUnloaded(int column, QList<QVariant>& values) const;
    // How the database sorts the list by a title: the list's statement ordered by the field,
    // keys only. None when the database cannot sort this list so: it is sorted in memory.
    std::optional<DatasetSortPlan> sortPlan(int column, Qt::SortOrder order) const;
    // The rows' positions from what the plan's statement listed; ties keep their order. Empty
    // when they do not fit the rows as they stand now.
    QVector<int> positionsSorted(const DatasetSortPlan& plan, const DatasetSorted& sorted,
                                 Qt::SortOrder order) const;
    // The rows' positions after a sort that the database does, read on the list's connection.
    // Empty as for sortPlan(). Throws DbError for a lost connection.
    QVector<int> positionsSortedInDatabase(int column, Qt::SortOrder order) const;
    // Whether the rows stand in key order (a long list's unread keys after the read ones);
    // nothing when a key is no whole number or not known, or rows went since the count.
    std::optional<bool> rowsInKeyOrder() const;
    // The keys the sort listed placed onto the rows as they stand now: rows in key order, or
    // rows in another order whose ties keep it. Empty when they do not fit the list.
    QVector<int> positionsFromKeyOrder(const DatasetSorted& sorted) const;
    QVector<int> positionsFromValueRuns(const DatasetSorted& sorted, Qt::SortOrder order) const;
    // Reads beside the window (setReadsBesideWindow).
    bool readsBeside() const;
    // An open of a list shown in a window reads beside it, the window's event loop turning.
    bool opensBeside() const;
    void readBesideWaiting(const std::function<void(Database& db)>& read) const;
    void prepareReadsBeside();
    void askPageOf(int row) const;
    void askKeysThrough(int row) const;
    void placeRows(quint64 layout, const QVector<int>& positions, const QVector<QVariant>& keys,
                   QVector<Row> values) const;
    void readBesideFailed(std::exception_ptr failure) const;
    void askSort(int column, Qt::SortOrder order);
    void askSortInMemory(int column, Qt::SortOrder order, quint64 ticket);
    void sortReadFailed(std::exception_ptr failure);
    // The rows moved, came or went: what a read beside the window asked for by position is
    // found again by its key.
    void layoutMoved() const;
    // A new open or a close: nothing asked for before is wanted.
    void forgetReadsBeside();
    // The rows' values changed: totals are read again when wanted.
    void forgetTotals();
    std::shared_ptr<std::atomic<bool>> readsFlag() const;
    // Runs `read` on a connection of `elsewhere`, or on the list's own without one or inside a
    // transaction (another would not see its writes).
    void readOn(const ReadElsewhere& elsewhere, const std::function<void(Database& db)>& read) const;
    // Moves each row to its new position, keys and views' indexes along.
    void moveRows(const QVector<int>& newPosition);
    const Row& rowAt(int row) const;

    Database* db_ = nullptr;
    QString table_;
    QString keyField_;
    bool postInTransaction_ = false;
    bool keepEditsLocal_ = false;
    PostHandler postHandler_;

    ListStatement statement_;

    QStringList fields_;
    QHash<QString, int> fieldIndex_; // lower-case name -> column
    // mutable: a paged list loads rows while it is read.
    mutable DatasetRows rows_;
    int currentRow_ = -1;
    State state_ = State::Inactive;
    bool openFailed_ = false;
    // How the open that failed read: what the gate reads by again.
    bool failedInPages_ = false;
    // The page's own way to read the list again (readFailedBefore); none: by its statement.
    std::function<void()> readAgain_;
    mutable bool readingAgain_ = false;
    // The user was told already that the list is read again (an edit refused meanwhile).
    bool noticeGiven_ = false;

    bool fetchInPages_ = false;
    bool firstPageEarly_ = false; // for the open under way (openInPages)
    // The open under way whose first page may still be shown early; 0: none.
    quint64 earlyOpen_ = 0;
    quint64 opens_ = 0;
    // Opens and closes so far: rows read ahead are shown only while there was none since.
    quint64 loads_ = 0;
    bool paged_ = false;
    QString pageKey_;        // the key column of a paged list
    QVector<bool> textFields_; // paged: which fields the database declares as text
    mutable DatasetKeys keys_; // paged: each row's key (null for an insert not yet posted)
    // Paged in key order: the first keysRead_ keys are read, the next keysUnread_ not yet; the
    // next lostRows_ rows were found gone and leave the list soon.
    mutable int keysRead_ = 0;
    mutable int keysUnread_ = 0;
    mutable int lostRows_ = 0;
    mutable int pagesSinceRelease_ = 0;
    // A page could not be read for a lost connection: the views show the rest empty.
    mutable bool pagesUnreadable_ = false;
    // Reads beside the window.
    bool readsBesideWindow_ = false;
    // Changes whenever rows move, come or go.
    mutable quint64 layout_ = 0;
    // The first rows of the pages asked for and not yet placed; a read of keys under way.
    mutable QSet<int> pagesAsked_;
    mutable bool keysAsked_ = false;
    // Set for the reads asked since the last failure or open: those not begun by the next one
    // are not made.
    mutable std::shared_ptr<std::atomic<bool>> readsDropped_;
    // The failure of reads beside the window was told, and nothing was read since.
    mutable bool failureTold_ = false;
    // The title sort last asked for, and the flag that drops its read when a later one comes.
    quint64 sortsAsked_ = 0;
    std::shared_ptr<std::atomic<bool>> sortDropped_;
    // Totals read beside the window, by lower-case field; null until read. Asked: under way.
    mutable QHash<QString, QVariant> totals_;
    mutable quint64 totalsOf_ = 0;
    mutable QSet<QString> totalsAsked_;
    // The totals the views asked for: an open beside the window reads them with the list.
    mutable QSet<QString> totalsWanted_;

    // The pending edit: the row's values before it, the fields that were set, and for an
    // insert the row that was current before.
    Row original_;
    QSet<int> dirty_;
    int rowBeforeInsert_ = -1;
};

} // namespace orb
