#include "platform/db/Dataset.h"

#include "platform/SortOrder.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseOrder.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/ListReads.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QMetaType>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace orb {

namespace {

[[noreturn]] void dataLayerError(const QString& text)
{
    throw DbError(text);
}

Dataset::ErrorSink& sinkSlot()
{
    static Dataset::ErrorSink sink;
    return sink;
}

void reportRefusal(const DbError& error)
{
    if (const Dataset::ErrorSink& sink = sinkSlot())
        sink(error);
    else
        qWarning("%s", qUtf8Printable(error.message()));
}

// What a read beside the window threw, as the database's refusal.
DbError errorOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DbError& e) {
        return e;
    } catch (const std::exception& e) {
        return DbError(QString::fromUtf8(e.what()));
    } catch (...) {
        return DbError(QStringLiteral("unknown failure"));
    }
}

// Rows a paged list holds before it lets go of those far from what was read last.
constexpr int pagesHeld = 50;
// A paged list in key order up to this long is read at open by one run of its statement: the
// first page and every key. A longer one gets its count instead and the other keys as it is
// read, a chunk at a time.
constexpr int pagedKeyOrderAtOnce = 5000;
constexpr int pagedKeyChunk = 5000;

// Positions by key. The tables' keys are integers; any other key compares as text.
class KeyPositions {
public:
    // False when the key is already there.
    bool insert(const QVariant& key, int position)
    {
        if (isNumberValue(key))
            return add(numbers_, key.toLongLong(), position);
        return add(texts_, key.toString(), position);
    }
    int find(const QVariant& key) const
    {
        if (isNumberValue(key))
            return numbers_.value(key.toLongLong(), -1);
        return texts_.value(key.toString(), -1);
    }

private:
    template <typename K>
    static bool add(QHash<K, int>& hash, const K& key, int position)
    {
        if (hash.contains(key))
            return false;
        hash.insert(key, position);
        return true;
    }

    QHash<qint64, int> numbers_;
    QHash<QString, int> texts_;
};

// The column of a list's key among its columns, whatever their case; -1 when it is not there.
int keyColumnIn(const QStringList& columns, const QString& key)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Whether a statement's own order (from its ORDER BY on) means the same outside it, over its
// rows as columns: no limit or locking after it, no column named by its number.
bool orderMovesOut(const QString& order)
{
    static const QRegularExpression fixed(
        QStringLiteral("\\b(limit|offset|fetch|for)\\b|(^order\\s+by|,)\\s*\\d"),
        QRegularExpression::CaseInsensitiveOption);
    return !fixed.match(order).hasMatch();
}

// Runs a read that may find the list cannot be served this way (`read` returns false, or the
// database refuses it): inside a transaction in a savepoint of its own, so that the caller's work
// survives a refused statement. A lost connection is not such a case: it throws.
bool readOrGiveUpInSavepoint(Database& db, const std::function<bool()>& read)
{
    std::optional<Transaction> attempt;
    if (db.inTransaction())
        attempt.emplace(db);
    try {
        if (!read())
            return false;
    } catch (const DbError& e) {
        if (e.cause() == DbError::Cause::ConnectionLost)
            throw;
        return false;
    }
    if (attempt)
        attempt->commit();
    return true;
}

using Row = DatasetRows::Row;

// The rows of the given keys, in their order, read on `db`; `fields` receives the field names
// (see Database::readRows for `shape`). Without keys only the fields are read.
QVector<Row> rowsByKey(Database& db, const ListStatement& statement, const QString& key,
                       const QVector<QVariant>& keys, const QString& listName,
                       QStringList* fields = nullptr, RowShape* shape = nullptr)
{
    KeyPositions positions;
    for (int i = 0; i < keys.size(); ++i)
        positions.insert(keys.at(i), i);
    QVector<Row> rows(keys.size());
    QStringList names;
    int keyColumn = -1;
    const auto keyColumnOf = [&] {
        keyColumn = keyColumnIn(names, key);
        if (keyColumn < 0)
            throw DbError(QStringLiteral("%1: the key field is not in the list").arg(listName));
    };
    // Without keys only the fields are wanted: a false condition spares running the statement.
    statement
        .wrapped(key, QStringLiteral("*"), keys,
                 keys.isEmpty() ? QStringLiteral(" WHERE 1 = 0") : QString())
        .read(db,
              [&](Row& values) {
                  if (keyColumn < 0)
                      keyColumnOf();
                  const int position = positions.find(values.at(keyColumn));
                  if (position >= 0 && rows.at(position).isEmpty())
                      rows[position] = std::move(values);
              },
              &names, shape);
    keyColumnOf();
    if (fields)
        fields->append(names);
    const int columns = int(names.size());
    // A row that another user deleted since the list was opened keeps its key and nothing else.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).isEmpty()) {
            rows[i] = Row(columns);
            rows[i][keyColumn] = keys.at(i);
        }
    }
    return rows;
}

} // namespace

// What an open read, on whichever connection, for the list to show.
struct DatasetOpened {
    QStringList fields;  // as the engine names them
    QVector<Row> rows;   // every row of a list loaded at once; a paged list's first page
    QString pageKey;     // the key a paged list is read by; empty: loaded at once
    DatasetKeys keys;    // paged: every row's key, those not read yet unknown
    int keysRead = 0;    // paged: the keys read; the others (key order) come as it is read
    QVector<bool> textFields; // paged: which fields the database declares as text
};

namespace {

// Every key of a list in its own order, the order moved outside the wrapped statement; false
// where that is not done or the database refuses it.
bool readKeysOrderedOutside(Database& db, const ListStatement& statement, const QString& key,
                            const ListStatement::RowReader& row)
{
    // PostgreSQL sorts a wrapped statement's rows with every column of its list, judges such a
    // sort of thousands of wide rows dearer than reading the whole table along an index, and
    // then reads every row of it at random. With the order outside, the columns the keys do not
    // need are left out before the sort. SQLite leaves them out itself.
    const qsizetype at = statement.ownOrderAt();
    if (db.engine() != SqlEngine::PostgreSQL || at < 0 || !orderMovesOut(statement.sql.mid(at)))
        return false;
    // An order that names what the list does not show (a table's name, say) is refused here:
    // the caller reads the keys wrapped instead.
    return readOrGiveUpInSavepoint(db, [&] {
        ListStatement{QStringLiteral("SELECT orb_page.%1 FROM (%2) orb_page %3")
                          .arg(key, statement.sql.left(at), statement.sql.mid(at)),
                      {}, statement.params, statement.namedParams, statement.byName}
            .read(db, row);
        return true;
    });
}

// Every key of the list as `keys` reads them (or, in its own order, as the order moved outside
// gives them), each once: false when a key is empty or there twice.
bool readEveryKey(Database& db, const ListStatement& statement, const ListStatement& keys,
                  bool ownOrder, DatasetOpened& opened)
{
    const auto take = [&opened](Row& values) { opened.keys.append(values[0]); };
    opened.keys.clear();
    if (!ownOrder || !readKeysOrderedOutside(db, statement, opened.pageKey, take)) {
        opened.keys.clear();
        keys.read(db, take);
    }
    opened.keysRead = opened.keys.size();
    return opened.keys.distinct(opened.keysRead);
}

// The first page of a list whose keys are read, by its keys, with the fields.
bool readFirstPage(Database& db, const ListStatement& statement, const QString& listName,
                   DatasetOpened& opened)
{
    QVector<QVariant> firstPage;
    for (int row = 0; row < std::min(opened.keysRead, Dataset::pageSize); ++row)
        firstPage.append(opened.keys.at(row));
    RowShape shape;
    opened.fields.clear();
    opened.rows = rowsByKey(db, statement, opened.pageKey, firstPage, listName, &opened.fields, &shape);
    opened.textFields = shape.text;
    return true;
}

// The rows `rows` reads (a paged list's statement wrapped), each row's key into `opened` and the
// first page's rows with their fields; past the first page only the keys are read. False when a
// row's key is missing, empty or there twice: the list cannot be paged by it.
bool readKeyedRows(Database& db, const ListStatement& rows, DatasetOpened& opened)
{
    const QString& key = opened.pageKey;
    int keyColumn = -1;
    bool usable = true; // the key there, in every row and once only
    KeyPositions seen;
    RowShape shape;
    rows.read(db,
              [&](Row& values) {
                  if (keyColumn < 0) {
                      keyColumn = keyColumnIn(opened.fields, key);
                      usable = usable && keyColumn >= 0;
                  }
                  if (!usable)
                      return;
                  const QVariant& value = values.at(keyColumn);
                  usable = !value.isNull() && seen.insert(value, opened.keys.size());
                  if (!usable)
                      return;
                  opened.keys.append(value);
                  if (opened.rows.size() < Dataset::pageSize) {
                      opened.rows.append(std::move(values));
                      // Past the first page only the keys are wanted.
                      if (opened.rows.size() == Dataset::pageSize) {
                          shape.unwanted = QVector<bool>(opened.fields.size(), true);
                          shape.unwanted[keyColumn] = false;
                      }
                  }
              },
              &opened.fields, &shape);
    opened.textFields = shape.text;
    opened.keysRead = opened.keys.size();
    return usable && keyColumnIn(opened.fields, key) >= 0;
}

// A list without an order of its own, or ordered by its key: read along the key. One run of the
// statement gives the first page and the keys of a list of up to thousands of rows; a longer one
// gets its count instead and the other keys as it is read, a chunk at a time.
bool readPagedInKeyOrder(Database& db, const ListStatement& statement, const QString& listName,
                         DatasetOpened& opened)
{
    const QString& key = opened.pageKey;
    const QString order = QStringLiteral(" ORDER BY orb_page.%1").arg(key);
    if (!readKeyedRows(db,
                       statement.wrapped(key, QStringLiteral("orb_page.*"), {},
                                         order + QStringLiteral(" LIMIT %1").arg(pagedKeyOrderAtOnce + 1)),
                       opened))
        return false;
    if (opened.keysRead <= pagedKeyOrderAtOnce)
        return true;
    if (!opened.keys.areNumbers()) {
        // Keys of another kind: every one, in key order.
        return readEveryKey(db, statement,
                            statement.wrapped(key, QStringLiteral("orb_page.") + key, {}, order),
                            false, opened)
            && readFirstPage(db, statement, listName, opened);
    }
    // A long list: its count now, the other keys as it is read.
    QueryRows count = statement.wrapped(key, QStringLiteral("count(*)"), {}, {}).run(db);
    const int unread =
        count.next() ? std::max(0, count.value(0).toInt() - opened.keysRead) : 0;
    opened.keys.resize(opened.keysRead + unread);
    return true;
}

// Hears a paged list's first page read before its other keys (see Dataset::FirstPage::Early).
using EarlyPage = std::function<void(const DatasetOpened& firstPage)>;

// The statement's first page of rows in its own order, as a list of those rows alone; nothing
// when a row's key is empty or there twice, or the key is not among the columns.
std::optional<DatasetOpened> readFirstRows(Database& db, const ListStatement& statement,
                                           const QString& key)
{
    DatasetOpened first;
    first.pageKey = key;
    if (!readKeyedRows(db,
                       statement.wrapped(key, QStringLiteral("orb_page.*"), {},
                                         QStringLiteral(" LIMIT %1").arg(Dataset::pageSize), true),
                       first)
        || first.rows.isEmpty())
        return std::nullopt;
    return first;
}

// A list in an order of its own: every key in that order (one run of the statement, its rows
// sorted once, keys only), then the first page by its keys. With `early`, the statement's first
// rows are read and told first; they are the first page when the keys begin with theirs.
bool readPagedInOwnOrder(Database& db, const ListStatement& statement, const QString& listName,
                         DatasetOpened& opened, const EarlyPage& early)
{
    const QString& key = opened.pageKey;
    std::optional<DatasetOpened> first;
    if (early && (first = readFirstRows(db, statement, key)))
        early(*first);
    if (!readEveryKey(db, statement,
                      statement.wrapped(key, QStringLiteral("orb_page.") + key, {}, {}, true),
                      true, opened))
        return false;
    if (first && first->keysRead == std::min(opened.keysRead, Dataset::pageSize)) {
        bool same = true;
        for (int row = 0; same && row < first->keysRead; ++row)
            same = first->keys.at(row) == opened.keys.at(row);
        if (same) {
            opened.fields = std::move(first->fields);
            opened.rows = std::move(first->rows);
            opened.textFields = std::move(first->textFields);
            return true;
        }
    }
    return readFirstPage(db, statement, listName, opened);
}

// A paged list's open: its keys and first page, read on `db`. Nothing when the statement cannot
// be paged by `key` (no such column, a key empty or there twice) or the database refuses the try.
std::optional<DatasetOpened> readPagedOpen(Database& db, const ListStatement& statement,
                                           const QString& key, const QString& listName,
                                           const EarlyPage& early)
{
    DatasetOpened opened;
    opened.pageKey = key;
    const bool read = readOrGiveUpInSavepoint(db, [&] {
        // Without an order of its own (or ordered by its key) the list takes key order, the
        // same on every engine and with every plan the database may choose.
        return statement.ownOrderAt() < 0 || statement.orderedByKey(key)
            ? readPagedInKeyOrder(db, statement, listName, opened)
            : readPagedInOwnOrder(db, statement, listName, opened, early);
    });
    if (!read)
        return std::nullopt;
    return opened;
}

// What an open reads on `db`: paged by `pageKey` when it names one and the statement can be
// paged by it, else every row.
DatasetOpened readOpen(Database& db, const ListStatement& statement, const QString& pageKey,
                       const QString& listName, const EarlyPage& early = {})
{
    // A statement that cannot be paged (one without the key column, say) is loaded at once
    // instead; without its server the full load would fail the same way, after another wait.
    if (!pageKey.isEmpty()) {
        if (std::optional<DatasetOpened> paged =
                readPagedOpen(db, statement, pageKey, listName, early))
            return std::move(*paged);
    }
    DatasetOpened opened;
    statement.read(db, [&opened](Row& values) { opened.rows.append(std::move(values)); },
                   &opened.fields);
    return opened;
}

// The totals of the named fields the list has (`listed`) over a paged list's statement, each one
// SUM (null where the database refuses it). Throws DbError for a lost connection.
QHash<QString, QVariant> totalsOf(Database& db, const ListStatement& statement, const QString& key,
                                  const QSet<QString>& fields, const QStringList& listed)
{
    QHash<QString, QVariant> totals;
    for (const QString& field : fields) {
        if (!listed.contains(field, Qt::CaseInsensitive))
            continue;
        QVariant total{QMetaType::fromType<double>()};
        if (Database::isPlainIdentifier(field)) {
            readOrGiveUpInSavepoint(db, [&] {
                QueryRows rows = statement.summed(key, field).run(db);
                if (rows.next())
                    total = rows.value(0);
                return true;
            });
        }
        totals.insert(field, total);
    }
    return totals;
}

} // namespace

void Dataset::setErrorSink(ErrorSink sink)
{
    sinkSlot() = std::move(sink);
}

const Dataset::ErrorSink& Dataset::errorSink()
{
    return sinkSlot();
}

Dataset::Dataset(QObject* parent)
    : QAbstractTableModel(parent)
{
}

Dataset::Dataset(Database* db, const QString& name, QObject* parent)
    : QAbstractTableModel(parent)
    , db_(db)
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::setDatabase(Database* db)
{
    if (db == db_)
        return;
    close();
    db_ = db;
}

void Dataset::setTable(const QString& table)
{
    if (!table.isEmpty() && !Database::isPlainIdentifier(table))
        dataLayerError(QStringLiteral("invalid table name"));
    table_ = table;
}

void Dataset::setKeyField(const QString& field)
{
    keyField_ = field;
}

QString Dataset::keyField() const
{
    if (!keyField_.isEmpty() || table_.isEmpty() || !db_)
        return keyField_;
    return db_->keyColumn(table_);
}

void Dataset::setSql(const QString& sql, const QVariantList& params)
{
    statement_ = {sql, {}, params, {}, false};
}

void Dataset::setSql(const QString& sql, const QVariantMap& params)
{
    statement_ = {sql, {}, {}, params, true};
}

void Dataset::setSql(const BoundSql& statement)
{
    statement_ = listStatementOf(statement);
}

ListStatement Dataset::listStatementOf(const BoundSql& statement)
{
    ListStatement list{statement.sql, {}, statement.params, {}, false};
    // The order is the statement's own only where the statement still ends with it, and one
    // that picks rows (a limit) is no order to leave off.
    static const QRegularExpression picksRows(QStringLiteral("\\b(limit|offset|fetch)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (!statement.order.isEmpty() && statement.sql.endsWith(statement.order)
        && !picksRows.match(statement.order).hasMatch())
        list.order = statement.order;
    return list;
}

void Dataset::open()
{
    open(ReadElsewhere());
}

void Dataset::open(const BoundSql& statement, const ReadElsewhere& elsewhere)
{
    setSql(statement);
    open(elsewhere);
}

void Dataset::openInPages(const BoundSql& statement, const ReadElsewhere& elsewhere,
                          FirstPage firstPage)
{
    const bool wasPaging = fetchInPages_;
    fetchInPages_ = true;
    firstPageEarly_ = firstPage == FirstPage::Early;
    const auto restore = qScopeGuard([this, wasPaging] {
        fetchInPages_ = wasPaging;
        firstPageEarly_ = false;
    });
    open(statement, elsewhere);
}

void Dataset::open(const ReadElsewhere& elsewhere)
{
    if (!db_) {
        close();
        failedAs();
        dataLayerError(QStringLiteral("the database is not connected"));
    }
    // What the read needs is taken here: it may run on another thread.
    const ListStatement statement = statement_;
    const QString name = objectName();
    DatasetOpened opened;
    QHash<QString, QVariant> totalsRead;
    try {
        const QString pageKey = pageKeyToOpen();
        // The first page read early is shown here, on the window's thread, while the open
        // still waits for the rest; one that arrives after the open has ended is dropped.
        EarlyPage early;
        const bool beside = !elsewhere && opensBeside();
        if (firstPageEarly_ && !pageKey.isEmpty() && (elsewhere || beside) && !db_->inTransaction()) {
            earlyOpen_ = ++opens_;
            early = [this, open = earlyOpen_](const DatasetOpened& firstPage) {
                QMetaObject::invokeMethod(
                    this,
                    [this, open, firstPage = std::make_shared<DatasetOpened>(firstPage)] {
                        if (open == earlyOpen_)
                            show(std::move(*firstPage));
                    },
                    Qt::QueuedConnection);
            };
        }
        const auto earlyEnds = qScopeGuard([this] { earlyOpen_ = 0; });
        if (beside) {
            // A list shown in a window is read beside it, the window painting meanwhile, with
            // the totals its views showed before.
            auto read = std::make_shared<DatasetOpened>();
            auto totals = std::make_shared<QHash<QString, QVariant>>();
            readBesideWaiting([read, totals, wanted = totalsWanted_, statement, pageKey, name,
                               early](Database& db) {
                *read = readOpen(db, statement, pageKey, name, early);
                if (!read->pageKey.isEmpty() && read->keys.size() > 0)
                    *totals = totalsOf(db, statement, read->pageKey, wanted, read->fields);
            });
            opened = std::move(*read);
            totalsRead = std::move(*totals);
        } else {
            readOn(elsewhere, [&](Database& db) { opened = readOpen(db, statement, pageKey, name, early); });
        }
    } catch (...) {
        close();
        failedAs();
        throw;
    }
    show(std::move(opened));
    for (auto total = totalsRead.cbegin(); total != totalsRead.cend(); ++total)
        totals_.insert(total.key(), total.value());
}

void Dataset::failedAs()
{
    openFailed_ = true;
    failedInPages_ = fetchInPages_;
    readAgain_ = {};
}

void Dataset::readFailedBefore(std::function<void()> readAgain)
{
    if (isOpen() || openFailed_)
        return;
    failedAs();
    readAgain_ = std::move(readAgain);
}

namespace {

Dataset::NoticeSink& noticeSlot()
{
    static Dataset::NoticeSink sink;
    return sink;
}

void tellNotice(const QString& text)
{
    if (const Dataset::NoticeSink& sink = noticeSlot())
        sink(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

} // namespace

QString Dataset::readAgainNotice()
{
    return QStringLiteral("列表已重新读取，请重新选择。");
}

void Dataset::setNoticeSink(NoticeSink sink)
{
    noticeSlot() = std::move(sink);
}

int Dataset::currentRow() const
{
    readAgainIfFailed();
    return currentRow_;
}

bool Dataset::readAgainIfFailed() const
{
    if (!openFailed_)
        return false;
    if (readingAgain_ || !db_)
        return true;
    readingAgain_ = true;
    auto* self = const_cast<Dataset*>(this);
    // After the action that found the list failed, which goes on meanwhile.
    if (readAgain_) {
        QMetaObject::invokeMethod(self, [self] { self->pagesReadAgain(); }, Qt::QueuedConnection);
        return true;
    }
    if (!ListReads::available() || db_->inTransaction() || db_->readsScratchTable(statement_.sql)) {
        QMetaObject::invokeMethod(self, [self] { self->openAgainHere(); }, Qt::QueuedConnection);
        return true;
    }
    auto opened = std::make_shared<DatasetOpened>();
    QString pageKey;
    try {
        pageKey = pageKeyToOpen(failedInPages_);
    } catch (const DbError& e) {
        readingAgain_ = false;
        reportRefusal(e);
        return true;
    }
    ListReads::start(
        self, *db_,
        [opened, statement = statement_, pageKey, name = objectName()](Database& own) {
            *opened = readOpen(own, statement, pageKey, name);
        },
        [self, opened, loads = loads_](std::exception_ptr failure) {
            self->readingAgain_ = false;
            // Opened or closed meanwhile by its page: that is what shows.
            if (loads != self->loads_ || !self->openFailed_)
                return;
            if (failure) {
                reportRefusal(errorOf(failure));
                return;
            }
            self->show(std::move(*opened));
            self->tellReadAgain();
        });
    return true;
}

void Dataset::openAgainHere()
{
    readingAgain_ = false;
    if (!openFailed_)
        return;
    const bool usual = fetchInPages_;
    fetchInPages_ = failedInPages_;
    const auto restore = qScopeGuard([this, usual] { fetchInPages_ = usual; });
    try {
        open();
    } catch (const DbError& e) {
        reportRefusal(e);
        return;
    }
    tellReadAgain();
}

void Dataset::pagesReadAgain()
{
    readingAgain_ = false;
    if (!openFailed_ || !readAgain_)
        return;
    const std::function<void()> again = readAgain_;
    // The page tells its own failure; a list it read is announced here.
    again();
    if (isOpen() && !openFailed_)
        tellReadAgain();
}

void Dataset::tellReadAgain()
{
    if (!std::exchange(noticeGiven_, false))
        tellNotice(readAgainNotice());
}

QString Dataset::pageKeyToOpen(bool inPages) const
{
    if (!inPages || keepEditsLocal_)
        return {};
    // A key named for the list, and none for a list without a table, are known without asking
    // the database (a timer's read ahead sends nothing from the window's thread).
    if (!keyField_.isEmpty() || table_.isEmpty())
        return keyField_;
    QString pageKey;
    readOrGiveUpInSavepoint(*db_, [&] {
        pageKey = keyField();
        return true;
    });
    return pageKey;
}

void Dataset::ReadAhead::read(Database& other)
{
    opened_ = std::make_shared<DatasetOpened>(readOpen(other, statement_, pageKey_, listName_));
}

Dataset::ReadAhead Dataset::readAhead(const BoundSql& statement) const
{
    if (!db_)
        dataLayerError(QStringLiteral("the database is not connected"));
    ReadAhead ahead;
    ahead.statement_ = listStatementOf(statement);
    ahead.pageKey_ = pageKeyToOpen();
    ahead.listName_ = objectName();
    ahead.loads_ = loads_;
    return ahead;
}

bool Dataset::openReadAhead(const ReadAhead& ahead)
{
    if (!db_ || !ahead.opened_ || ahead.loads_ != loads_)
        return false;
    statement_ = ahead.statement_;
    show(std::move(*ahead.opened_));
    return true;
}

void Dataset::show(DatasetOpened opened)
{
    openFailed_ = false;
    readAgain_ = {};
    readingAgain_ = false;
    ++loads_;
    for (QString& field : opened.fields)
        field = db_->canonicalName(field);
    // An empty list is shown as a full load would show it, unpaged; its fields came without
    // running the statement again.
    const bool paged = !opened.pageKey.isEmpty() && opened.keys.size() > 0;
    // One reset for views, also when the list was open before.
    beginResetModel();
    fields_ = std::move(opened.fields);
    indexFields();
    paged_ = paged;
    if (paged) {
        pageKey_ = opened.pageKey;
        rows_.assign(opened.keys.size(), std::move(opened.rows));
        keys_ = std::move(opened.keys);
        keysRead_ = opened.keysRead;
        keysUnread_ = keys_.size() - keysRead_;
        textFields_ = std::move(opened.textFields);
    } else {
        pageKey_.clear();
        rows_.assign(std::move(opened.rows));
        keys_.clear();
        keysRead_ = 0;
        keysUnread_ = 0;
        textFields_.clear();
    }
    lostRows_ = 0;
    pagesSinceRelease_ = 0;
    pagesUnreadable_ = false;
    forgetReadsBeside();
    original_.clear();
    dirty_.clear();
    rowBeforeInsert_ = -1;
    currentRow_ = rows_.isEmpty() ? -1 : 0;
    const bool wasOpen = state_ != State::Inactive;
    state_ = State::Browse;
    endResetModel();
    if (!wasOpen)
        emit stateChanged(state_);
    emit currentRowChanged(currentRow_);
    prepareReadsBeside();
}

// ---- paged lists -------------------------------------------------------------------------------

QueryRows Dataset::runPaged(const QString& key, const QString& select,
                            const QVector<QVariant>& inKeys, const QString& outer) const
{
    return statement_.wrapped(key, select, inKeys, outer).run(*db_);
}

void Dataset::readPaged(const QString& key, const QString& select, const QVector<QVariant>& inKeys,
                        const QString& outer, const std::function<void(Row& values)>& row,
                        QStringList* fields, RowShape* shape) const
{
    statement_.wrapped(key, select, inKeys, outer).read(*db_, row, fields, shape);
}

QVector<Dataset::Row> Dataset::fetchByKey(const QString& key, const QVector<QVariant>& keys) const
{
    return rowsByKey(*db_, statement_, key, keys, objectName());
}

ListStatement Dataset::keysAfter(int known, int count) const
{
    // The keys are integers (open checked the last one read): written into the text as such.
    const QString after = known > 0
        ? QStringLiteral(" WHERE orb_page.%1 > %2").arg(pageKey_).arg(keys_.number(known - 1))
        : QString();
    return statement_.wrapped(pageKey_, QStringLiteral("orb_page.") + pageKey_, {},
                              QStringLiteral("%1 ORDER BY orb_page.%2 LIMIT %3")
                                  .arg(after, pageKey_)
                                  .arg(count));
}

void Dataset::readKeysThrough(int row) const
{
    if (keysUnread_ == 0 || row < keysRead_)
        return;
    // Key order: the keys after the last one read. A chunk at least, so that a grid scrolling
    // on reads them now and then.
    const int wanted = std::min(std::max(row + 1 - keysRead_, pagedKeyChunk), keysUnread_);
    int got = 0;
    keysAfter(keysRead_, wanted).read(*db_, [&](Row& values) {
        if (got < wanted)
            keys_.set(keysRead_ + got++, values[0]);
    });
    keysRead_ += got;
    keysUnread_ -= got;
    if (got < wanted && keysUnread_ > 0) {
        // Rows deleted since the count: the list ends where the keys do. The rows go after the
        // painting that found out.
        const int gone = keysUnread_;
        keysUnread_ = 0;
        QMetaObject::invokeMethod(
            const_cast<Dataset*>(this),
            [this, gone] { const_cast<Dataset*>(this)->dropUnreadRows(gone); },
            Qt::QueuedConnection);
        lostRows_ = gone;
    }
}

void Dataset::dropUnreadRows(int gone)
{
    if (!paged_ || lostRows_ != gone || keysRead_ + gone > rows_.size())
        return;
    lostRows_ = 0;
    layoutMoved();
    beginRemoveRows({}, keysRead_, keysRead_ + gone - 1);
    rows_.remove(keysRead_, gone);
    keys_.remove(keysRead_, gone);
    endRemoveRows();
    if (currentRow_ >= rows_.size())
        currentAfterRemoval(currentRow_);
}

void Dataset::ensureLoaded(int row) const
{
    if (paged_ && row >= 0 && row < rows_.size() && !rows_.isHeld(row))
        loadPageOf(row);
}

void Dataset::forgetKeyAt(int row)
{
    keys_.remove(row);
    if (row < keysRead_)
        --keysRead_;
    else if (row < keysRead_ + keysUnread_)
        --keysUnread_;
    else if (row < keysRead_ + keysUnread_ + lostRows_)
        --lostRows_;
}

bool Dataset::isUnreadRow(int row) const
{
    return row >= keysRead_ && row < keysRead_ + keysUnread_ + lostRows_;
}

void Dataset::loadPageOf(int row) const
{
    const int first = row - row % pageSize;
    const int last = std::min(first + pageSize, int(rows_.size())) - 1;
    readKeysThrough(last);
    QList<int> positions;
    QVector<QVariant> keys;
    for (int r = first; r <= last; ++r) {
        if (isUnreadRow(r)) {
            // Past the end of the list as it is now: empty until the row goes.
            if (!rows_.isHeld(r))
                rows_.set(r, Row(fields_.size()));
            continue;
        }
        if (!rows_.isHeld(r)) {
            positions.append(r);
            keys.append(keys_.at(r));
        }
    }
    QVector<Row> loaded = fetchByKey(pageKey_, keys);
    for (int i = 0; i < positions.size(); ++i)
        rows_.set(positions.at(i), std::move(loaded[i]));
    if (++pagesSinceRelease_ >= pagesHeld)
        releaseDistantRows(first, last);
}

void Dataset::releaseDistantRows(int first, int last) const
{
    // Kept: the rows around the page just read, the current row (it may be being edited) and
    // rows inserted but not posted, which the database does not know yet.
    const int keepFrom = first - 2 * pageSize;
    const int keepTo = last + 2 * pageSize;
    for (int r = 0; r < rows_.size(); ++r) {
        if ((r >= keepFrom && r <= keepTo) || r == currentRow_ || keys_.isNull(r))
            continue;
        rows_.release(r);
    }
    pagesSinceRelease_ = 0;
}

bool Dataset::sortValuesOfUnloaded(int column, QList<QVariant>& values) const
{
    KeyPositions unloaded;
    bool any = false;
    for (int r = 0; r < rows_.size(); ++r) {
        if (!rows_.isHeld(r)) {
            unloaded.insert(keys_.at(r), r);
            any = true;
        }
    }
    if (!any)
        return true;
    try {
        QueryRows query = runPaged(pageKey_,
                                   QStringLiteral("orb_page.%1, orb_page.%2")
                                       .arg(pageKey_, fields_.at(column)),
                                   {}, {});
        while (query.next()) {
            const int r = unloaded.find(query.value(0));
            if (r >= 0)
                values[r] = query.value(1);
        }
    } catch (const DbError& e) {
        reportRefusal(e);
        return false;
    }
    return true;
}

// What a title sort's statement listed: plain values, read on whichever connection, placed onto
// the rows on the window's thread afterwards.
struct DatasetSorted {
    // Rows in another order than their keys': the keys in the statement's order, and where each
    // value's run begins among them.
    std::vector<qint64> keys;
    std::vector<int> runStarts;
    // Rows in key order: each key with its place in the sorted list, in key order.
    std::vector<std::pair<qint64, int>> byKey;
};

namespace {

// Positions by key (whole numbers): by index where the keys lie close together, as a table's ids
// do, else by search.
class KeyIndex {
public:
    explicit KeyIndex(std::span<const qint64> keys)
    {
        if (keys.empty())
            return;
        const auto [low, high] = std::minmax_element(keys.begin(), keys.end());
        first_ = *low;
        if (first_ >= 0 && *high - first_ < 4 * qint64(keys.size())) {
            // A key there twice keeps its last position.
            dense_.assign(size_t(*high - first_ + 1), -1);
            for (size_t at = 0; at < keys.size(); ++at)
                dense_[size_t(keys[at] - first_)] = int(at);
            return;
        }
        sparse_.reserve(keys.size());
        for (size_t at = 0; at < keys.size(); ++at)
            sparse_.emplace_back(keys[at], int(at));
        std::sort(sparse_.begin(), sparse_.end());
    }
    // -1 when the key is not there.
    int find(qint64 key) const
    {
        if (!dense_.empty()) {
            const qint64 offset = key - first_;
            return offset >= 0 && offset < qint64(dense_.size()) ? dense_[size_t(offset)] : -1;
        }
        const auto at = std::lower_bound(sparse_.begin(), sparse_.end(), std::make_pair(key, -1));
        return at == sparse_.end() || at->first != key ? -1 : at->second;
    }
    // `each(key, position)` in key order.
    template <typename Each>
    void inKeyOrder(const Each& each) const
    {
        for (size_t offset = 0; offset < dense_.size(); ++offset) {
            if (dense_[offset] >= 0)
                each(first_ + qint64(offset), dense_[offset]);
        }
        for (const auto& [key, at] : sparse_)
            each(key, at);
    }

private:
    qint64 first_ = 0;
    std::vector<int> dense_;
    std::vector<std::pair<qint64, int>> sparse_;
};

// The listed keys with their places (ascending places turned into descending ones, each value's
// run keeping its order, when `turnRuns`), in key order.
std::vector<std::pair<qint64, int>> placesInKeyOrder(const std::vector<qint64>& keys,
                                                     std::vector<int> runStarts, bool turnRuns)
{
    const int count = int(keys.size());
    std::vector<int> place(keys.size());
    std::iota(place.begin(), place.end(), 0);
    if (turnRuns) {
        runStarts.push_back(count);
        for (size_t run = 0; run + 1 < runStarts.size(); ++run) {
            const int begin = runStarts[run];
            const int end = runStarts[run + 1];
            for (int at = begin; at < end; ++at)
                place[size_t(at)] = count - end + (at - begin);
        }
    }
    std::vector<std::pair<qint64, int>> byKey;
    byKey.reserve(keys.size());
    KeyIndex(keys).inKeyOrder([&](qint64 key, int at) { byKey.emplace_back(key, place[size_t(at)]); });
    return byKey;
}

} // namespace

std::optional<bool> Dataset::rowsInKeyOrder() const
{
    // Keys not read yet (a long list in key order, after the read ones) come with the sort.
    if (keysUnread_ > 0 && (lostRows_ > 0 || keysRead_ + keysUnread_ != rows_.size()))
        return std::nullopt;
    // The tables' keys are integers; a list of other keys sorts in memory.
    if (!keys_.areNumbers())
        return std::nullopt;
    const std::span<const qint64> keyNumbers =
        keys_.numbers(keysUnread_ > 0 ? keysRead_ : keys_.size());
    bool inKeyOrder = true;
    for (size_t r = 0; r < keyNumbers.size(); ++r) {
        if (keyNumbers[r] == DatasetKeys::unknownNumber)
            return std::nullopt; // an insert not posted yet
        if (r > 0 && keyNumbers[r - 1] >= keyNumbers[r])
            inKeyOrder = false;
    }
    return inKeyOrder;
}

// How the database sorts a paged list by a title (Dataset::sortPlan).
struct DatasetSortPlan {
    ListStatement statement;
    // Rows in another order than their keys': listed by the field's sort value ascending, with
    // where each value's run begins.
    bool runsByValue = false;
    // Rows in key order read ascending for a descending sort, their runs turned round.
    bool turnRuns = false;
    // How the rows stood when the plan was made: they are placed only while they stand so.
    bool inKeyOrder = false;
};

namespace {

// Runs a sort plan's statement on `db`, on whichever connection and thread; false when the
// database refuses it. Throws DbError for a lost connection.
bool readSorted(Database& db, const DatasetSortPlan& plan, DatasetSorted& sorted)
{
    const bool listed = readOrGiveUpInSavepoint(db, [&] {
        QueryRows query = plan.statement.run(db);
        QVariant previous;
        while (query.next()) {
            const int next = int(sorted.keys.size());
            if (plan.runsByValue) {
                QVariant value = query.value(1);
                const bool sameValue = next > 0
                    && (value.isNull() ? previous.isNull() : !previous.isNull() && value == previous);
                if (!sameValue)
                    sorted.runStarts.push_back(next);
                previous = std::move(value);
            } else if (plan.turnRuns && (next == 0 || query.value(1).toInt() != 0)) {
                sorted.runStarts.push_back(next);
            }
            sorted.keys.push_back(query.value(0).toLongLong());
        }
        return true;
    });
    // The keys are put in key order here too, at no cost to the window.
    if (listed && !plan.runsByValue) {
        sorted.byKey = placesInKeyOrder(sorted.keys, std::move(sorted.runStarts), plan.turnRuns);
        sorted.keys = {};
    }
    return listed;
}

} // namespace

std::optional<DatasetSortPlan> Dataset::sortPlan(int column, Qt::SortOrder order) const
{
    const QString field = fields_.at(column);
    if (rows_.isEmpty() || !Database::isPlainIdentifier(field) || column >= textFields_.size())
        return std::nullopt;
    const std::optional<bool> inKeyOrder = rowsInKeyOrder();
    // Rows in another order are placed by every key.
    if (!inKeyOrder || (!*inKeyOrder && keysUnread_ > 0))
        return std::nullopt;
    const bool pg = db_->engine() == SqlEngine::PostgreSQL;
    const bool up = order == Qt::AscendingOrder;
    const QString sortValue = databaseSortExpression(
        db_->engine(), QStringLiteral("orb_page.") + field, textFields_.at(column));
    DatasetSortPlan plan;
    plan.inKeyOrder = *inKeyOrder;
    // Rows in another order: the keys by the field's sort value, ascending, with where each
    // value's run begins; the rows of one value then keep the order they had, as a stable sort
    // in memory keeps them.
    plan.runsByValue = !*inKeyOrder;
    // Rows in key order (as opened): the key breaks ties as their positions would, and the
    // database's order is the whole answer. PostgreSQL reads a title's order from an index,
    // ascending, ties in key order. Read backwards for the descending order, the ties of a value
    // come in reverse and are sorted again, every row's sort value compared by the collation
    // when the values are few and their runs long. So the descending order is read ascending
    // too, with where each value's run begins; the runs are then turned round, each keeping its
    // key order.
    plan.turnRuns = !plan.runsByValue && pg && !up;
    if (plan.runsByValue) {
        plan.statement = statement_.wrapped(
            pageKey_, QStringLiteral("orb_page.%1, %2 AS orb_sortvalue").arg(pageKey_, sortValue), {},
            QStringLiteral(" ORDER BY orb_sortvalue%1").arg(pg ? QStringLiteral(" NULLS FIRST") : QString()));
    } else {
        const QString select = plan.turnRuns
            ? QStringLiteral("orb_page.%1, CASE WHEN %2 IS NOT DISTINCT FROM lag(%2) OVER orb_w "
                             "THEN 0 ELSE 1 END")
                  .arg(pageKey_, sortValue)
            : QStringLiteral("orb_page.") + pageKey_;
        const QString ascending = QStringLiteral("ORDER BY %1%2, orb_page.%3")
                                      .arg(sortValue, pg ? QStringLiteral(" NULLS FIRST") : QString(), pageKey_);
        const QString statementOrder = plan.turnRuns
            ? QStringLiteral(" WINDOW orb_w AS (%1) %1").arg(ascending)
            : QStringLiteral(" ORDER BY %1%2%3, orb_page.%4")
                  .arg(sortValue, up ? QString() : QStringLiteral(" DESC"),
                       pg ? (up ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST")) : QString(),
                       pageKey_);
        plan.statement = statement_.wrapped(pageKey_, select, {}, statementOrder);
    }
    return plan;
}

QVector<int> Dataset::positionsSorted(const DatasetSortPlan& plan, const DatasetSorted& sorted,
                                      Qt::SortOrder order) const
{
    // Rows read or added meanwhile: the keys are placed onto the rows as they stand now.
    if (rowsInKeyOrder() != std::optional<bool>(plan.inKeyOrder))
        return {};
    return plan.runsByValue ? positionsFromValueRuns(sorted, order) : positionsFromKeyOrder(sorted);
}

QVector<int> Dataset::positionsSortedInDatabase(int column, Qt::SortOrder order) const
{
    const std::optional<DatasetSortPlan> plan = sortPlan(column, order);
    if (!plan)
        return {};
    DatasetSorted sorted;
    if (!readSorted(*db_, *plan, sorted))
        return {};
    return positionsSorted(*plan, sorted, order);
}

QVector<int> Dataset::positionsFromKeyOrder(const DatasetSorted& sorted) const
{
    // The rows stand in key order, those whose keys are not read yet after the others: the
    // list's n-th key is the n-th listed, and the keys not read yet come with the sort instead
    // of being read first on their own. Any other key, or one too many or too few, is a row
    // added or deleted since the open: its place is known from its loaded values only.
    const int rows = int(rows_.size());
    if (sorted.byKey.size() != size_t(rows))
        return {};
    const int readKeys = keysUnread_ > 0 ? keysRead_ : keys_.size();
    const std::span<const qint64> keyNumbers = keys_.numbers(readKeys);
    QVector<int> newPosition(rows);
    for (int row = 0; row < rows; ++row) {
        const auto& [key, place] = sorted.byKey[size_t(row)];
        const bool fits = row < readKeys ? key == keyNumbers[size_t(row)]
                                         : row == 0 || key > sorted.byKey[size_t(row) - 1].first;
        if (!fits)
            return {};
        newPosition[row] = place;
    }
    if (keysUnread_ > 0) {
        for (int row = readKeys; row < rows; ++row)
            keys_.set(row, QVariant(qlonglong(sorted.byKey[size_t(row)].first)));
        keysRead_ = rows;
        keysUnread_ = 0;
    }
    return newPosition;
}

QVector<int> Dataset::positionsFromValueRuns(const DatasetSorted& sorted, Qt::SortOrder order) const
{
    // Rows deleted since the open, or not in the statement's result any more: their place is
    // known from their loaded values only.
    const int rows = int(rows_.size());
    if (sorted.keys.size() != size_t(rows) || keys_.size() != rows)
        return {};
    // Each row's run.
    const KeyIndex rowOfKey(keys_.numbers(rows));
    const int runCount = int(sorted.runStarts.size());
    std::vector<int> runOfRow(size_t(rows), -1);
    std::vector<int> runSize(static_cast<size_t>(runCount), 0);
    int run = -1;
    for (int at = 0; at < rows; ++at) {
        if (run + 1 < runCount && sorted.runStarts[size_t(run) + 1] == at)
            ++run;
        const int row = rowOfKey.find(sorted.keys[size_t(at)]);
        if (row < 0 || runOfRow[size_t(row)] >= 0)
            return {}; // a row the list does not show (added since it was opened)
        runOfRow[size_t(row)] = run;
        ++runSize[size_t(run)];
    }
    // The runs ascending or in reverse; within its run each row keeps its order.
    std::vector<int> nextPlace(static_cast<size_t>(runCount));
    int place = 0;
    for (int i = 0; i < runCount; ++i) {
        const int r = order == Qt::AscendingOrder ? i : runCount - 1 - i;
        nextPlace[size_t(r)] = place;
        place += runSize[size_t(r)];
    }
    QVector<int> newPosition(rows);
    for (int row = 0; row < rows; ++row)
        newPosition[row] = nextPlace[size_t(runOfRow[size_t(row)])]++;
    return newPosition;
}

void Dataset::readOn(const ReadElsewhere& elsewhere,
                     const std::function<void(Database& db)>& read) const
{
    if (elsewhere && !db_->inTransaction())
        elsewhere(read);
    else
        read(*db_);
}

// ---- reads beside the window ------------------------------------------------------------------

namespace {

std::shared_ptr<std::atomic<bool>> freshFlag()
{
    return std::make_shared<std::atomic<bool>>(false);
}

// Drops what was asked under the flag: reads not begun are not made, done ones are not told.
void dropUnder(std::shared_ptr<std::atomic<bool>>& flag)
{
    if (flag)
        *flag = true;
    flag.reset();
}

} // namespace

void Dataset::setReadsBesideWindow(bool on)
{
    const bool was = readsBesideWindow_;
    readsBesideWindow_ = on;
    if (on && !was)
        prepareReadsBeside();
}

void Dataset::prepareReadsBeside()
{
    // The connection the reads will use is made before the first is wanted.
    if (readsBeside())
        ListReads::prepare(this, *db_);
}

bool Dataset::opensBeside() const
{
    // A list of the connection's scratch tables is its connection's alone.
    return readsBesideWindow_ && db_ && !db_->inTransaction() && ListReads::available()
        && !db_->readsScratchTable(statement_.sql);
}

void Dataset::readBesideWaiting(const std::function<void(Database& db)>& read) const
{
    QEventLoop loop;
    auto ended = std::make_shared<bool>(false);
    auto failure = std::make_shared<std::exception_ptr>();
    QObject waiter;
    ListReads::start(&waiter, *db_, read, [&loop, ended, failure](std::exception_ptr failed) {
        *failure = failed;
        *ended = true;
        loop.quit();
    });
    // The windows paint and the timers tick; what the user does waits for the list.
    while (!*ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (*failure)
        std::rethrow_exception(*failure);
}

bool Dataset::readsBeside() const
{
    return paged_ && opensBeside();
}

void Dataset::layoutMoved() const
{
    ++layout_;
    pagesAsked_.clear();
}

void Dataset::forgetReadsBeside()
{
    layoutMoved();
    keysAsked_ = false;
    dropUnder(readsDropped_);
    failureTold_ = false;
    pagesUnreadable_ = false;
    ++totalsOf_;
    totals_.clear();
    totalsAsked_.clear();
    ++sortsAsked_;
    dropUnder(sortDropped_);
}

void Dataset::forgetTotals()
{
    if (totals_.isEmpty() && totalsAsked_.isEmpty())
        return;
    ++totalsOf_;
    totals_.clear();
    totalsAsked_.clear();
}

std::shared_ptr<std::atomic<bool>> Dataset::readsFlag() const
{
    if (!readsDropped_)
        readsDropped_ = freshFlag();
    return readsDropped_;
}

void Dataset::askPageOf(int row) const
{
    const int first = row - row % pageSize;
    if (pagesAsked_.contains(first))
        return;
    const int last = std::min(first + pageSize, int(rows_.size())) - 1;
    // A long list in key order: the keys not read yet come first, with the page.
    if (keysUnread_ > 0 && last >= keysRead_) {
        askKeysThrough(last);
        return;
    }
    QVector<int> positions;
    QVector<QVariant> keys;
    for (int r = first; r <= last; ++r) {
        if (rows_.isHeld(r))
            continue;
        if (isUnreadRow(r)) {
            // Past the end of the list as it is now: empty until the row goes.
            rows_.set(r, Row(fields_.size()));
            continue;
        }
        positions.append(r);
        keys.append(keys_.at(r));
    }
    if (positions.isEmpty())
        return;
    pagesAsked_.insert(first);
    auto read = std::make_shared<QVector<Row>>();
    const quint64 layout = layout_;
    ListReads::start(
        const_cast<Dataset*>(this), *db_,
        [read, statement = statement_, key = pageKey_, keys, name = objectName()](Database& own) {
            *read = rowsByKey(own, statement, key, keys, name);
        },
        [this, read, layout, first, positions, keys](std::exception_ptr failure) {
            if (failure) {
                readBesideFailed(failure);
                return;
            }
            if (layout == layout_)
                pagesAsked_.remove(first);
            placeRows(layout, positions, keys, std::move(*read));
        },
        readsFlag());
}

void Dataset::askKeysThrough(int last) const
{
    if (keysAsked_)
        return;
    keysAsked_ = true;
    const int from = keysRead_;
    const int wanted = std::min(std::max(last + 1 - from, pagedKeyChunk), keysUnread_);
    const ListStatement keysStatement = keysAfter(from, wanted);
    // The page of `last`, read in the same turn once its keys are known.
    const int first = last - last % pageSize;
    QVector<int> positions;
    QVector<QVariant> knownKeys; // of the page's rows before `from`
    for (int r = first; r <= last; ++r) {
        if (!rows_.isHeld(r)) {
            positions.append(r);
            knownKeys.append(r < from ? keys_.at(r) : QVariant());
        }
    }
    struct Read {
        QVector<QVariant> keys;      // the keys after `from`, in key order
        QVector<QVariant> pageKeys;  // the page's rows' keys
        QVector<Row> rows;
    };
    auto read = std::make_shared<Read>();
    const quint64 layout = layout_;
    ListReads::start(
        const_cast<Dataset*>(this), *db_,
        [read, keysStatement, statement = statement_, key = pageKey_, name = objectName(), from,
         wanted, positions, knownKeys](Database& own) {
            keysStatement.read(own, [&](Row& values) {
                if (read->keys.size() < wanted)
                    read->keys.append(values[0]);
            });
            for (int i = 0; i < positions.size(); ++i) {
                const int at = positions.at(i) - from;
                const QVariant k = at < 0 ? knownKeys.at(i)
                                          : (at < read->keys.size() ? read->keys.at(at) : QVariant());
                if (!k.isNull())
                    read->pageKeys.append(k);
            }
            read->rows = rowsByKey(own, statement, key, read->pageKeys, name);
        },
        [this, read, layout, from, wanted, positions](std::exception_ptr failure) {
            keysAsked_ = false;
            if (failure) {
                readBesideFailed(failure);
                return;
            }
            // The rows moved or went meanwhile: the views ask again as they paint.
            if (layout != layout_ || keysRead_ != from)
                return;
            const int got = int(read->keys.size());
            for (int i = 0; i < got; ++i)
                keys_.set(from + i, read->keys.at(i));
            keysRead_ += got;
            keysUnread_ -= got;
            if (got < wanted && keysUnread_ > 0) {
                // Rows deleted since the count: the list ends where the keys do.
                const int gone = keysUnread_;
                keysUnread_ = 0;
                lostRows_ = gone;
                QMetaObject::invokeMethod(
                    const_cast<Dataset*>(this),
                    [this, gone] { const_cast<Dataset*>(this)->dropUnreadRows(gone); },
                    Qt::QueuedConnection);
            }
            QVector<int> placed;
            QVector<QVariant> placedKeys;
            for (const int r : positions) {
                if (r < keysRead_ && !keys_.isNull(r)) {
                    placed.append(r);
                    placedKeys.append(keys_.at(r));
                }
            }
            placeRows(layout_, placed, placedKeys, std::move(read->rows));
            // Rows painted empty while their keys were read ask for their pages now.
            if (got > 0)
                emit const_cast<Dataset*>(this)->dataChanged(
                    index(from, 0), index(from + got - 1, std::max(0, int(fields_.size()) - 1)));
        },
        readsFlag());
}

void Dataset::placeRows(quint64 layout, const QVector<int>& positions, const QVector<QVariant>& keys,
                        QVector<Row> values) const
{
    if (state_ == State::Inactive)
        return;
    int low = -1;
    int high = -1;
    for (int i = 0; i < positions.size() && i < values.size(); ++i) {
        const int r = positions.at(i);
        if (r >= rows_.size() || rows_.isHeld(r))
            continue;
        // Rows that moved since the read was asked for take the values of the key they hold.
        if (layout != layout_ && keys_.at(r) != keys.at(i))
            continue;
        rows_.set(r, std::move(values[i]));
        low = low < 0 ? r : std::min(low, r);
        high = std::max(high, r);
    }
    // A read that worked ends a failure's spell: the next failure is told again.
    failureTold_ = false;
    if (high < 0)
        return;
    emit const_cast<Dataset*>(this)->dataChanged(
        index(low, 0), index(high, std::max(0, int(fields_.size()) - 1)));
    if (++pagesSinceRelease_ >= pagesHeld)
        releaseDistantRows(low, high);
}

void Dataset::readBesideFailed(std::exception_ptr failure) const
{
    const DbError error = errorOf(failure);
    qWarning("%s: %s", qUtf8Printable(objectName()), qUtf8Printable(error.message()));
    // Nothing more is read for this list until something the user does asks for it.
    pagesAsked_.clear();
    keysAsked_ = false;
    dropUnder(readsDropped_);
    pagesUnreadable_ = true;
    if (failureTold_)
        return;
    failureTold_ = true;
    reportRefusal(error);
}

void Dataset::readUnreadRowsAgain()
{
    if (!pagesUnreadable_)
        return;
    pagesUnreadable_ = false;
    // The views paint the rows again, which asks for those not read.
    if (!rows_.isEmpty() && !fields_.isEmpty())
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, int(fields_.size()) - 1));
    emit totalsChanged();
}

void Dataset::askSort(int column, Qt::SortOrder order)
{
    // A later title click replaces this one: its read, not begun by then, is not made, and what
    // it read is not shown.
    dropUnder(sortDropped_);
    sortDropped_ = freshFlag();
    const quint64 ticket = ++sortsAsked_;
    const std::optional<DatasetSortPlan> plan = sortPlan(column, order);
    if (!plan) {
        askSortInMemory(column, order, ticket);
        return;
    }
    auto sorted = std::make_shared<DatasetSorted>();
    auto listed = std::make_shared<bool>(false);
    ListReads::start(
        this, *db_,
        [plan = *plan, sorted, listed](Database& own) { *listed = readSorted(own, plan, *sorted); },
        [this, plan = *plan, sorted, listed, ticket, column, order](std::exception_ptr failure) {
            if (ticket != sortsAsked_)
                return;
            if (failure) {
                sortReadFailed(failure);
                return;
            }
            const QVector<int> positions =
                *listed ? positionsSorted(plan, *sorted, order) : QVector<int>();
            if (positions.isEmpty()) {
                askSortInMemory(column, order, ticket);
                return;
            }
            moveRows(positions);
        },
        sortDropped_);
}

void Dataset::askSortInMemory(int column, Qt::SortOrder order, quint64 ticket)
{
    // What the read needs of the list as it stands: each row's key where it is known, and the
    // values of the rows held.
    const int rowCount = rows_.size();
    const int known = keysUnread_ > 0 ? keysRead_ : rowCount;
    if (known + keysUnread_ != rowCount || lostRows_ > 0) {
        // Rows found gone and not yet taken away: they go first.
        if (lostRows_ > 0)
            dropUnreadRows(lostRows_);
        if (int(rows_.size()) != rowCount) {
            askSort(column, order);
            return;
        }
    }
    QVector<QVariant> rowKeys(known);
    QList<QVariant> values(rowCount);
    QVector<bool> held(rowCount, false);
    for (int r = 0; r < rowCount; ++r) {
        if (r < known)
            rowKeys[r] = keys_.at(r);
        if (rows_.isHeld(r)) {
            held[r] = true;
            values[r] = std::as_const(rows_).at(r).at(column);
        }
    }
    const int unread = keysUnread_;
    struct Read {
        QVector<QVariant> keys; // the keys not read before, in key order
        std::vector<int> permutation;
    };
    auto read = std::make_shared<Read>();
    const QString key = pageKey_;
    const ListStatement keysStatement = keysAfter(known, unread);
    const ListStatement valuesStatement = statement_.wrapped(
        key, QStringLiteral("orb_page.%1, orb_page.%2").arg(key, fields_.at(column)), {}, {});
    const quint64 layout = layout_;
    ListReads::start(
        this, *db_,
        [read, rowKeys, values, held, unread, keysStatement, valuesStatement, order](Database& own) mutable {
            if (unread > 0) {
                keysStatement.read(own, [&](Row& v) { read->keys.append(v[0]); });
                if (read->keys.size() < unread)
                    return; // rows went since the count: sorted once they have left the list
            }
            KeyPositions positions;
            for (int r = 0; r < rowKeys.size(); ++r)
                positions.insert(rowKeys.at(r), r);
            for (int i = 0; i < read->keys.size(); ++i)
                positions.insert(read->keys.at(i), int(rowKeys.size()) + i);
            QueryRows query = valuesStatement.run(own);
            while (query.next()) {
                const int r = positions.find(query.value(0));
                if (r >= 0 && !held.at(r))
                    values[r] = query.value(1);
            }
            read->permutation = sortedOrder(values, order);
        },
        [this, read, layout, ticket, column, order, known, unread, rowCount](std::exception_ptr failure) {
            if (ticket != sortsAsked_)
                return;
            if (failure) {
                sortReadFailed(failure);
                return;
            }
            // The list changed meanwhile: the sort is asked for as it stands now.
            if (layout != layout_ || keysRead_ != known || int(rows_.size()) != rowCount) {
                askSort(column, order);
                return;
            }
            const int got = int(read->keys.size());
            for (int i = 0; i < got; ++i)
                keys_.set(known + i, read->keys.at(i));
            keysRead_ += got;
            keysUnread_ -= got;
            if (got < unread) {
                // Rows deleted since the count go, then the sort is made.
                const int gone = keysUnread_;
                keysUnread_ = 0;
                lostRows_ = gone;
                dropUnreadRows(gone);
                askSort(column, order);
                return;
            }
            QVector<int> newPosition(rowCount);
            for (int i = 0; i < rowCount; ++i)
                newPosition[read->permutation.at(size_t(i))] = i;
            moveRows(newPosition);
        },
        sortDropped_);
}

void Dataset::sortReadFailed(std::exception_ptr failure)
{
    const DbError error = errorOf(failure);
    qWarning("%s: %s", qUtf8Printable(objectName()), qUtf8Printable(error.message()));
    emit sortDropped();
    // The user asked for the sort: told as an action's failure is.
    reportRefusal(error);
}

const Dataset::Row& Dataset::rowAt(int row) const
{
    ensureLoaded(row);
    return rows_.at(row);
}

void Dataset::open(const QString& sql, const QVariantList& params)
{
    setSql(sql, params);
    open();
}

void Dataset::open(const QString& sql, const QVariantMap& params)
{
    setSql(sql, params);
    open();
}

void Dataset::close()
{
    openFailed_ = false;
    readAgain_ = {};
    readingAgain_ = false;
    if (state_ == State::Inactive)
        return;
    ++loads_;
    beginResetModel();
    fields_.clear();
    fieldIndex_.clear();
    rows_.clear();
    paged_ = false;
    pageKey_.clear();
    keys_.clear();
    keysRead_ = 0;
    keysUnread_ = 0;
    lostRows_ = 0;
    textFields_.clear();
    forgetReadsBeside();
    original_.clear();
    dirty_.clear();
    currentRow_ = -1;
    state_ = State::Inactive;
    endResetModel();
    emit stateChanged(state_);
    emit currentRowChanged(currentRow_);
}

int Dataset::fieldIndex(const QString& name) const
{
    return fieldIndex_.value(name.toLower(), -1);
}

void Dataset::indexFields()
{
    fieldIndex_.clear();
    // The first of two equally named fields wins, as a name lookup in the list would find it.
    for (int i = int(fields_.size()) - 1; i >= 0; --i)
        fieldIndex_.insert(fields_.at(i).toLower(), i);
}

int Dataset::requireField(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        dataLayerError(QStringLiteral("%1: field '%2' not found").arg(objectName(), name));
    return index;
}

QVariant Dataset::fieldValue(int row, const QString& name) const
{
    // A list whose read failed has no values: it is read again meanwhile.
    if (openFailed_) {
        readAgainIfFailed();
        return {};
    }
    const int index = requireField(name);
    if (row < 0 || row >= rows_.size())
        return {};
    // An action reads a row a failed read beside the window left unread: now, as it waits for
    // it, and the other rows as they are painted again.
    if (pagesUnreadable_ && !rows_.isHeld(row))
        const_cast<Dataset*>(this)->readUnreadRowsAgain();
    return rowAt(row).at(index);
}

QVariant Dataset::field(const QString& name) const
{
    return fieldValue(currentRow_, name);
}

void Dataset::setCurrentRow(int row)
{
    if (row == currentRow_ || row < 0 || row >= rows_.size())
        return;
    if ((state_ == State::Edit || state_ == State::Insert) && !post())
        return;
    setCurrentRowInternal(row);
}

void Dataset::setCurrentRowInternal(int row)
{
    if (row == currentRow_)
        return;
    currentRow_ = row;
    emit currentRowChanged(currentRow_);
}

void Dataset::currentAfterRemoval(int wanted)
{
    // Always announced: the row under the current index is another record now.
    currentRow_ = std::min(wanted, int(rows_.size()) - 1);
    if (currentRow_ < 0 && !rows_.isEmpty())
        currentRow_ = 0;
    emit currentRowChanged(currentRow_);
}

void Dataset::setState(State state)
{
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged(state_);
}

bool Dataset::insert()
{
    readAgainIfFailed();
    if (state_ == State::Inactive)
        return false;
    if ((state_ == State::Edit || state_ == State::Insert) && !post())
        return false;
    // A new row goes after every row of the list: the keys not read yet come first.
    if (keysUnread_ > 0) {
        try {
            readKeysThrough(rows_.size() - 1);
        } catch (const DbError& e) {
            reportRefusal(e);
            return false;
        }
    }
    const int row = rows_.size();
    rowBeforeInsert_ = currentRow_;
    layoutMoved();
    beginInsertRows({}, row, row);
    rows_.append(Row(fields_.size()));
    if (paged_)
        keys_.append(QVariant());
    endInsertRows();
    original_.clear();
    dirty_.clear();
    setState(State::Insert);
    setCurrentRowInternal(row);
    return true;
}

bool Dataset::edit()
{
    readAgainIfFailed();
    if (state_ == State::Edit || state_ == State::Insert)
        return true;
    if (state_ != State::Browse || currentRow_ < 0)
        return false;
    original_ = rowAt(currentRow_);
    dirty_.clear();
    setState(State::Edit);
    return true;
}

void Dataset::setField(const QString& name, const QVariant& value)
{
    if (openFailed_) {
        // Nothing of the edit is kept: the user picks the record again in the list read again,
        // told so here rather than once it is read.
        readAgainIfFailed();
        noticeGiven_ = true;
        throw UserRefusal(readAgainNotice(), UserRefusal::Tone::Information);
    }
    const int index = requireField(name);
    if (state_ == State::Browse && !edit())
        dataLayerError(QStringLiteral("%1: there is no current row").arg(objectName()));
    if (state_ != State::Edit && state_ != State::Insert)
        dataLayerError(QStringLiteral("%1: the dataset is not open").arg(objectName()));
    ensureLoaded(currentRow_);
    rows_.at(currentRow_)[index] = value;
    dirty_.insert(index);
    const QModelIndex cell = createIndex(currentRow_, index);
    emit dataChanged(cell, cell);
}

void Dataset::requireWritable() const
{
    if (!db_)
        dataLayerError(QStringLiteral("the database is not connected"));
    if (table_.isEmpty())
        dataLayerError(QStringLiteral("%1 is read-only").arg(objectName()));
}

void Dataset::writeInsert()
{
    const QStringList tableColumns = db_->tableColumns(table_);
    const QString key = keyField();
    const Row& row = rows_.at(currentRow_);

    // The fields that have a column in the table; a computed field of the list is not written.
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < fields_.size(); ++i) {
        if (row.at(i).isNull() || fields_.at(i).compare(key, Qt::CaseInsensitive) == 0)
            continue;
        const bool inTable =
            std::any_of(tableColumns.cbegin(), tableColumns.cend(), [&](const QString& c) {
                return c.compare(fields_.at(i), Qt::CaseInsensitive) == 0;
            });
        if (inTable) {
            columns.append(fields_.at(i));
            values.append(row.at(i));
        }
    }

    const int keyIndex = key.isEmpty() ? -1 : fieldIndex(key);
    const QVariant givenKey = keyIndex >= 0 ? row.at(keyIndex) : QVariant();
    auto insertWith = [&](const QVariant& id) {
        QStringList names = columns;
        QVariantList bound = values;
        if (!key.isEmpty() && !id.isNull()) {
            names.prepend(key);
            bound.prepend(id);
        }
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks.append(QStringLiteral("?"));
        db_->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table_, names.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", "))),
                  bound);
    };

    std::optional<Transaction> tx;
    if (postInTransaction_)
        tx.emplace(*db_);
    QVariant newKey;
    if (!key.isEmpty() && givenKey.isNull()) {
        newKey = IdAllocator::insertWithNextId(*db_, table_, key,
                                               [&](qint64 id) { insertWith(id); });
    } else {
        insertWith(givenKey);
    }
    if (tx)
        tx->commit();

    // The id is the row's only once it is stored, so a refused post leaves the row as typed.
    if (keyIndex >= 0 && !newKey.isNull()) {
        rows_.at(currentRow_)[keyIndex] = newKey;
        const QModelIndex cell = createIndex(currentRow_, keyIndex);
        emit dataChanged(cell, cell);
    }
    if (paged_ && keyIndex >= 0)
        keys_.set(currentRow_, std::as_const(rows_).at(currentRow_).at(keyIndex));
}

void Dataset::writeUpdate()
{
    if (dirty_.isEmpty())
        return;
    const QStringList tableColumns = db_->tableColumns(table_);
    const QString key = keyField();
    const int keyIndex = key.isEmpty() ? -1 : fieldIndex(key);
    if (keyIndex < 0)
        dataLayerError(QStringLiteral("%1: the key field is not in the list").arg(objectName()));

    QList<int> changed(dirty_.cbegin(), dirty_.cend());
    std::sort(changed.begin(), changed.end());
    QStringList assignments;
    QVariantList values;
    const Row& row = rows_.at(currentRow_);
    for (const int i : changed) {
        const bool inTable =
            std::any_of(tableColumns.cbegin(), tableColumns.cend(), [&](const QString& c) {
                return c.compare(fields_.at(i), Qt::CaseInsensitive) == 0;
            });
        if (inTable) {
            assignments.append(fields_.at(i) + QStringLiteral(" = ?"));
            values.append(row.at(i));
        }
    }
    if (assignments.isEmpty())
        return;
    values.append(original_.at(keyIndex));

    std::optional<Transaction> tx;
    if (postInTransaction_)
        tx.emplace(*db_);
    const int touched = db_->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                      .arg(table_, assignments.join(QStringLiteral(", ")), key),
                                  values);
    if (touched == 0)
        dataLayerError(QStringLiteral("%1: the record to update no longer exists")
                           .arg(objectName()));
    if (tx)
        tx->commit();
    if (paged_)
        keys_.set(currentRow_, row.at(keyIndex));
}

bool Dataset::post()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return true;
    if (postHandler_ && state_ == State::Edit) {
        if (!postHandler_(*this))
            return false;
    } else if (!keepEditsLocal_) {
        try {
            requireWritable();
            if (state_ == State::Insert)
                writeInsert();
            else
                writeUpdate();
        } catch (const DbError& e) {
            // Rolled back by now; the row stays in its state with the user's values.
            reportRefusal(e);
            return false;
        }
        forgetTotals();
    }
    finishEdit();
    return true;
}

void Dataset::finishEdit()
{
    original_.clear();
    dirty_.clear();
    rowBeforeInsert_ = -1;
    setState(State::Browse);
}

void Dataset::cancel()
{
    if (state_ == State::Edit) {
        rows_.set(currentRow_, original_);
        emit dataChanged(createIndex(currentRow_, 0),
                         createIndex(currentRow_, std::max<int>(0, int(fields_.size()) - 1)));
        finishEdit();
    } else if (state_ == State::Insert) {
        const int row = currentRow_;
        const int back = rowBeforeInsert_;
        // Leave the insert state before the row goes: a view that moves the current row while
        // the row is removed must not post the abandoned insert.
        finishEdit();
        layoutMoved();
        beginRemoveRows({}, row, row);
        rows_.remove(row);
        if (paged_)
            forgetKeyAt(row);
        endRemoveRows();
        currentAfterRemoval(back);
    }
}

bool Dataset::remove()
{
    readAgainIfFailed();
    if (state_ == State::Insert) {
        cancel();
        return true;
    }
    if (state_ == State::Edit)
        cancel();
    if (state_ != State::Browse || currentRow_ < 0)
        return false;

    if (!keepEditsLocal_) {
        try {
            requireWritable();
            const QString key = keyField();
            const int keyIndex = key.isEmpty() ? -1 : fieldIndex(key);
            if (keyIndex < 0)
                dataLayerError(
                    QStringLiteral("%1: the key field is not in the list").arg(objectName()));
            db_->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table_, key),
                      {rowAt(currentRow_).at(keyIndex)});
        } catch (const DbError& e) {
            reportRefusal(e);
            return false;
        }
    }

    forgetTotals();
    const int row = currentRow_;
    layoutMoved();
    beginRemoveRows({}, row, row);
    rows_.remove(row);
    if (paged_)
        forgetKeyAt(row);
    endRemoveRows();
    currentAfterRemoval(row);
    return true;
}

void Dataset::forgetRow(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    if (state_ == State::Edit || state_ == State::Insert)
        cancel();
    if (row >= rows_.size()) // it was the inserted row
        return;
    const int wanted = currentRow_ > row ? currentRow_ - 1 : currentRow_;
    forgetTotals();
    layoutMoved();
    beginRemoveRows({}, row, row);
    rows_.remove(row);
    if (paged_)
        forgetKeyAt(row);
    endRemoveRows();
    currentAfterRemoval(wanted);
}

int Dataset::rowOf(const QString& field, qint64 id) const
{
    readAgainIfFailed();
    if (!isOpen() || !hasField(field))
        return -1;
    auto holds = [&](int row) { return fieldValue(row, field).toLongLong() == id; };
    if (currentRow_ >= 0 && holds(currentRow_))
        return currentRow_;
    for (int row = 0; row < count(); ++row) {
        if (holds(row))
            return row;
    }
    return -1;
}

void Dataset::setLoadedValue(int row, const QString& field, const QVariant& value)
{
    const int index = requireField(field);
    if (row < 0 || row >= rows_.size())
        return;
    if (row == currentRow_ && (state_ == State::Edit || state_ == State::Insert))
        cancel();
    forgetTotals();
    // A paged row not read yet shows what is stored when it is read.
    if (row >= rows_.size() || !rows_.isHeld(row))
        return;
    rows_.at(row)[index] = value;
    const QModelIndex cell = createIndex(row, index);
    emit dataChanged(cell, cell);
}

bool Dataset::sortBy(const QString& field, Qt::SortOrder order)
{
    const int column = fieldIndex(field);
    if (column < 0 || state_ == State::Inactive)
        return false;
    if ((state_ == State::Edit || state_ == State::Insert) && !post())
        return false;

    QVector<int> newPosition;
    if (paged_ && readsBeside()) {
        askSort(column, order);
        return true;
    }
    if (paged_) {
        try {
            // A long list in key order gets its unread keys with the sort. Otherwise (or when
            // the list changed since its count) every key first; rows found gone go now.
            if (lostRows_ == 0)
                newPosition = positionsSortedInDatabase(column, order);
            if (newPosition.isEmpty()) {
                const bool unread = keysUnread_ > 0 || lostRows_ > 0;
                readKeysThrough(rows_.size() - 1);
                if (lostRows_ > 0)
                    dropUnreadRows(lostRows_);
                if (unread)
                    newPosition = positionsSortedInDatabase(column, order);
            }
        } catch (const DbError& e) {
            reportRefusal(e);
            return false;
        }
        // Closed while the sort was read elsewhere, the window's events turning.
        if (state_ == State::Inactive)
            return false;
    }
    if (newPosition.isEmpty()) {
        QList<QVariant> values;
        values.reserve(rows_.size());
        for (int r = 0; r < rows_.size(); ++r)
            values.append(rows_.isHeld(r) ? std::as_const(rows_).at(r).at(column) : QVariant());
        if (paged_ && !sortValuesOfUnloaded(column, values))
            return false;
        const std::vector<int> permutation = sortedOrder(values, order);
        newPosition.resize(rows_.size());
        for (int i = 0; i < int(permutation.size()); ++i)
            newPosition[permutation.at(size_t(i))] = i;
    }
    moveRows(newPosition);
    return true;
}

void Dataset::moveRows(const QVector<int>& newPosition)
{
    layoutMoved();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    permuteRows(rows_, keys_, newPosition);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.append(index.isValid() ? createIndex(newPosition.at(index.row()), index.column())
                                     : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);

    if (currentRow_ >= 0)
        setCurrentRowInternal(newPosition.at(currentRow_));
}

void Dataset::sort(int column, Qt::SortOrder order)
{
    if (column >= 0 && column < fields_.size())
        sortBy(fields_.at(column), order);
}

int Dataset::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_.size();
}

int Dataset::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant Dataset::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= fields_.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (!rows_.isHeld(index.row())) {
        // Without its server the rest of the list stays empty until it is asked for again; the
        // rows already read stay on show.
        if (pagesUnreadable_)
            return {};
        // Shown in a window: empty until its page, read beside, arrives.
        if (readsBeside()) {
            askPageOf(index.row());
            return {};
        }
        // A view is painting: a page the database refuses shows empty, it cannot throw here.
        try {
            ensureLoaded(index.row());
        } catch (const DbError& e) {
            qWarning("%s: %s", qUtf8Printable(objectName()), qUtf8Printable(e.message()));
            if (e.cause() == DbError::Cause::ConnectionLost) {
                pagesUnreadable_ = true;
                // Said once, after the painting.
                QMetaObject::invokeMethod(
                    const_cast<Dataset*>(this), [e] { reportRefusal(e); }, Qt::QueuedConnection);
            }
            return {};
        }
    }
    const QVariant& value = rows_.at(index.row()).at(index.column());
    if (role == Qt::EditRole)
        return value;
    // Dates show as yyyy-MM-dd whichever engine delivered them.
    if (value.typeId() == QMetaType::QDate)
        return dateText(value.toDate());
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return value;
}

QVariant Dataset::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < fields_.size())
        return fields_.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace orb
