#include "platform/db/Dataset.h"

#include "platform/SortOrder.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseOrder.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QRegularExpression>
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

// Rows a paged list holds before it lets go of those far from what was read last.
constexpr int pagesHeld = 50;
// A paged list up to this long is read at open by one run of its statement: the first page and
// every key. A longer one in key order gets its count instead and the other keys as it is read,
// a chunk at a time; one in an order of its own has its keys read in a second run.
constexpr int pagedKeyOrderAtOnce = 5000;
constexpr int pagedOwnOrderAtOnce = 2000;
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

// Where a statement orders its rows itself: ORDER BY outside parentheses and quotes; -1 when
// it does not.
qsizetype ownOrderAt(const QString& sql)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && (c == u'o' || c == u'O')
                   && (i == 0 || !sql.at(i - 1).isLetterOrNumber())
                   && sql.mid(i, 5).compare(QLatin1String("order"), Qt::CaseInsensitive) == 0) {
            qsizetype j = i + 5;
            while (j < sql.size() && sql.at(j).isSpace())
                ++j;
            if (j > i + 5 && sql.mid(j, 2).compare(QLatin1String("by"), Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return -1;
}

// The column of a list's key among its columns, whatever their case; -1 when it is not there.
int keyColumnIn(const QStringList& columns, const QString& key)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool hasOwnOrder(const QString& sql)
{
    return ownOrderAt(sql) >= 0;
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
    sql_ = sql;
    params_ = params;
    namedParams_.clear();
    useNamedParams_ = false;
}

void Dataset::setSql(const QString& sql, const QVariantMap& params)
{
    sql_ = sql;
    params_.clear();
    namedParams_ = params;
    useNamedParams_ = true;
}

void Dataset::open()
{
    if (!db_) {
        close();
        dataLayerError(QStringLiteral("the database is not connected"));
    }
    if (fetchInPages_ && !keepEditsLocal_) {
        try {
            if (openPaged())
                return;
        } catch (const DbError&) {
            close();
            throw;
        }
    }

    QStringList fields;
    QVector<Row> rows;
    try {
        const auto take = [&rows](Row& values) { rows.append(std::move(values)); };
        if (useNamedParams_)
            db_->readRows(sql_, namedParams_, fields, take);
        else
            db_->readRows(sql_, params_, fields, take);
        for (QString& field : fields)
            field = db_->canonicalName(field);
    } catch (const DbError&) {
        close();
        throw;
    }

    showRows(std::move(fields), std::move(rows), {}, {});
}

void Dataset::showRows(QStringList fields, QVector<Row> rows, QVector<QVariant> keys,
                       const QString& pageKey)
{
    // One reset for views, also when the list was open before.
    beginResetModel();
    fields_ = std::move(fields);
    indexFields();
    rows_ = std::move(rows);
    paged_ = !pageKey.isEmpty();
    pageKey_ = pageKey;
    if (!paged_) {
        keysRead_ = 0;
        keysUnread_ = 0;
        lostRows_ = 0;
    }
    keys_ = std::move(keys);
    pagesSinceRelease_ = 0;
    pagesUnreadable_ = false;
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
}

// ---- paged lists -------------------------------------------------------------------------------

Dataset::PagedStatement Dataset::pagedStatement(const QString& key, const QString& select,
                                                const QVector<QVariant>& inKeys,
                                                const QString& order) const
{
    // The statement stays as it is, wrapped: its own conditions and parameters apply unchanged.
    PagedStatement out{QStringLiteral("SELECT %1 FROM (%2) orb_page").arg(select, sql_), params_,
                       namedParams_};
    if (!inKeys.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < inKeys.size(); ++i) {
            if (useNamedParams_) {
                marks.append(QStringLiteral(":orb_k%1").arg(i));
                out.namedParams.insert(marks.constLast(), inKeys.at(i));
            } else {
                marks.append(QStringLiteral("?"));
                out.params.append(inKeys.at(i));
            }
        }
        out.sql += QStringLiteral(" WHERE orb_page.%1 IN (%2)").arg(key, marks.join(u','));
    }
    out.sql += order;
    return out;
}

QSqlQuery Dataset::runPaged(const QString& key, const QString& select,
                            const QVector<QVariant>& inKeys, const QString& order) const
{
    const PagedStatement statement = pagedStatement(key, select, inKeys, order);
    return useNamedParams_ ? db_->query(statement.sql, statement.namedParams)
                           : db_->query(statement.sql, statement.params);
}

void Dataset::readPaged(const QString& key, const QString& select, const QVector<QVariant>& inKeys,
                        const QString& order, const std::function<void(Row& values)>& row,
                        QStringList* fields, RowShape* shape) const
{
    readStatement(pagedStatement(key, select, inKeys, order), row, fields, shape);
}

void Dataset::readStatement(const PagedStatement& statement,
                            const std::function<void(Row& values)>& row, QStringList* fields,
                            RowShape* shape) const
{
    // The names are the engine's while the rows are read, the program's spelling after.
    QStringList unused;
    QStringList& names = fields ? *fields : unused;
    if (useNamedParams_)
        db_->readRows(statement.sql, statement.namedParams, names, row, shape);
    else
        db_->readRows(statement.sql, statement.params, names, row, shape);
    if (fields) {
        for (QString& name : names)
            name = db_->canonicalName(name);
    }
}

bool Dataset::readKeysOrderedOutside(const QString& key,
                                     const std::function<void(Row& values)>& row) const
{
    // PostgreSQL sorts a wrapped statement's rows with every column of its list, judges such a
    // sort of thousands of wide rows dearer than reading the whole table along an index, and
    // then reads every row of it at random. With the order outside, the columns the keys do not
    // need are left out before the sort. SQLite leaves them out itself.
    const qsizetype at = ownOrderAt(sql_);
    if (db_->engine() != SqlEngine::PostgreSQL || at < 0 || !orderMovesOut(sql_.mid(at)))
        return false;
    // An order that names what the list does not show (a table's name, say) is refused here:
    // the caller reads the keys wrapped instead.
    return readOrGiveUpInSavepoint(*db_, [&] {
        readStatement({QStringLiteral("SELECT orb_page.%1 FROM (%2) orb_page %3")
                           .arg(key, sql_.left(at), sql_.mid(at)),
                       params_, namedParams_},
                      row);
        return true;
    });
}

QVector<Dataset::Row> Dataset::fetchByKey(const QString& key, const QVector<QVariant>& keys,
                                          QStringList* fields) const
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
            dataLayerError(QStringLiteral("%1: the key field is not in the list").arg(objectName()));
    };
    // Without keys only the fields are wanted: a false condition spares running the statement.
    readPaged(key, QStringLiteral("*"), keys,
              keys.isEmpty() ? QStringLiteral(" WHERE 1 = 0") : QString(),
              [&](Row& values) {
                  if (keyColumn < 0)
                      keyColumnOf();
                  const int position = positions.find(values.at(keyColumn));
                  if (position >= 0 && rows.at(position).isEmpty())
                      rows[position] = std::move(values);
              },
              &names);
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

bool Dataset::openPaged()
{
    QString key;
    QVector<QVariant> keys;
    QStringList fields;
    QVector<bool> textFields;
    QVector<Row> firstPage;
    int unread = 0; // rows past those read whose keys come as the list is read
    // A statement that cannot be paged (one without the key column, say) is loaded at once
    // instead; without its server the full load would fail the same way, after another wait.
    const bool read = readOrGiveUpInSavepoint(*db_, [&] {
        key = keyField();
        if (key.isEmpty() || !Database::isPlainIdentifier(key))
            return false;
        // Without an order of its own the list takes key order, the same on every engine
        // and with every plan the database may choose.
        const bool keyOrder = !hasOwnOrder(sql_);
        const QString order = keyOrder ? QStringLiteral(" ORDER BY orb_page.%1").arg(key)
                                       : QString();
        // One run of the statement gives the first page and the keys of a list up to
        // `allAtOnce` rows: a statement with an expensive condition runs once per open.
        const int allAtOnce = keyOrder ? pagedKeyOrderAtOnce : pagedOwnOrderAtOnce;
        int keyColumn = -1;
        bool usable = true; // the key there, in every row and once only
        KeyPositions seen;
        RowShape shape;
        readPaged(key, QStringLiteral("orb_page.*"), {},
                  order + QStringLiteral(" LIMIT %1").arg(allAtOnce + 1),
                  [&](Row& values) {
                      if (keyColumn < 0) {
                          keyColumn = keyColumnIn(fields, key);
                          usable = usable && keyColumn >= 0;
                      }
                      if (!usable)
                          return;
                      const QVariant& value = values.at(keyColumn);
                      usable = !value.isNull() && seen.insert(value, int(keys.size()));
                      if (!usable)
                          return;
                      keys.append(value);
                      if (firstPage.size() < pageSize) {
                          firstPage.append(std::move(values));
                          // Past the first page only the keys are wanted.
                          if (firstPage.size() == pageSize) {
                              shape.unwanted = QVector<bool>(fields.size(), true);
                              shape.unwanted[keyColumn] = false;
                          }
                      }
                  },
                  &fields, &shape);
        textFields = shape.text;
        if (!usable || keyColumnIn(fields, key) < 0)
            return false;
        if (keys.size() > allAtOnce) {
            if (keyOrder && isNumberValue(keys.constLast())) {
                // A long list in key order: its count now, the other keys as it is read.
                QSqlQuery count = runPaged(key, QStringLiteral("count(*)"), {}, {});
                unread = count.next() ? std::max(0, count.value(0).toInt() - int(keys.size()))
                                      : 0;
            } else {
                // In an order of its own: every key, in that order.
                KeyPositions every;
                bool usable = true; // every key there and once only
                const auto take = [&](Row& values) {
                    usable = usable && !values[0].isNull()
                        && every.insert(values[0], int(keys.size()));
                    if (usable)
                        keys.append(std::move(values[0]));
                };
                const auto restart = [&] {
                    keys.clear();
                    every = KeyPositions();
                    usable = true;
                };
                restart();
                if (!readKeysOrderedOutside(key, take)) {
                    restart();
                    readPaged(key, QStringLiteral("orb_page.") + key, {}, order, take);
                }
                if (!usable)
                    return false;
                // The first page as read, unless the list changed in between.
                for (int i = 0; i < firstPage.size(); ++i) {
                    if (i >= keys.size() || firstPage.at(i).at(keyColumn) != keys.at(i)) {
                        firstPage = fetchByKey(key, keys.mid(0, pageSize), nullptr);
                        break;
                    }
                }
            }
        }
        return true;
    });
    if (!read)
        return false;

    // An empty list is shown as a full load would show it, unpaged; its fields came without
    // running the statement again.
    if (keys.isEmpty()) {
        showRows(std::move(fields), {}, {}, {});
        return true;
    }
    const int known = int(keys.size());
    QVector<Row> rows(known + unread);
    for (int i = 0; i < firstPage.size(); ++i)
        rows[i] = std::move(firstPage[i]);
    keys.resize(known + unread);
    keysRead_ = known;
    keysUnread_ = unread;
    lostRows_ = 0;
    showRows(std::move(fields), std::move(rows), std::move(keys), key);
    textFields_ = std::move(textFields);
    return true;
}

void Dataset::readKeysThrough(int row) const
{
    if (keysUnread_ == 0 || row < keysRead_)
        return;
    // Key order: the keys after the last one read. A chunk at least, so that a grid scrolling
    // on reads them now and then.
    const int wanted = std::min(std::max(row + 1 - keysRead_, pagedKeyChunk), keysUnread_);
    // The keys are integers (open checked the last one read): written into the text as such.
    const QString after = keysRead_ > 0
        ? QStringLiteral(" WHERE orb_page.%1 > %2").arg(pageKey_).arg(keys_.at(keysRead_ - 1).toLongLong())
        : QString();
    int got = 0;
    readPaged(pageKey_, QStringLiteral("orb_page.") + pageKey_, {},
              QStringLiteral("%1 ORDER BY orb_page.%2 LIMIT %3").arg(after, pageKey_).arg(wanted),
              [&](Row& values) {
                  if (got < wanted)
                      keys_[keysRead_ + got++] = std::move(values[0]);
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
    beginRemoveRows({}, keysRead_, keysRead_ + gone - 1);
    rows_.remove(keysRead_, gone);
    keys_.remove(keysRead_, gone);
    endRemoveRows();
    if (currentRow_ >= rows_.size())
        currentAfterRemoval(currentRow_);
}

void Dataset::ensureLoaded(int row) const
{
    if (paged_ && row >= 0 && row < rows_.size() && rows_.at(row).isEmpty())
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
            if (rows_.at(r).isEmpty())
                rows_[r] = Row(fields_.size());
            continue;
        }
        if (rows_.at(r).isEmpty()) {
            positions.append(r);
            keys.append(keys_.at(r));
        }
    }
    QVector<Row> loaded = fetchByKey(pageKey_, keys, nullptr);
    for (int i = 0; i < positions.size(); ++i)
        rows_[positions.at(i)] = std::move(loaded[i]);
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
        if ((r >= keepFrom && r <= keepTo) || r == currentRow_ || keys_.at(r).isNull())
            continue;
        if (!rows_.at(r).isEmpty())
            rows_[r] = Row();
    }
    pagesSinceRelease_ = 0;
}

bool Dataset::sortValuesOfUnloaded(int column, QList<QVariant>& values) const
{
    KeyPositions unloaded;
    bool any = false;
    for (int r = 0; r < rows_.size(); ++r) {
        if (rows_.at(r).isEmpty()) {
            unloaded.insert(keys_.at(r), r);
            any = true;
        }
    }
    if (!any)
        return true;
    try {
        QSqlQuery query = runPaged(pageKey_,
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

QVector<int> Dataset::positionsSortedFromKeyOrder(int column, Qt::SortOrder order,
                                                  const std::vector<qint64>& keyNumbers) const
{
    // The rows stand in key order (as opened): the key breaks ties as their positions would,
    // and the database's order is the whole answer.
    const bool pg = db_->engine() == SqlEngine::PostgreSQL;
    const bool up = order == Qt::AscendingOrder;
    const QString sortValue = databaseSortExpression(
        db_->engine(), QStringLiteral("orb_page.") + fields_.at(column), textFields_.at(column));
    QVector<int> newPosition(rows_.size(), -1);
    // Keys close together (a table's ids usually are) find their row by index, not by search.
    std::vector<int> rowOfKeyOffset;
    const qint64 firstKey = keyNumbers.empty() ? 0 : keyNumbers.front();
    if (!keyNumbers.empty() && firstKey >= 0 // no overflow in the difference
        && keyNumbers.back() - firstKey < 4 * qint64(keyNumbers.size())) {
        rowOfKeyOffset.assign(size_t(keyNumbers.back() - firstKey + 1), -1);
        for (size_t r = 0; r < keyNumbers.size(); ++r)
            rowOfKeyOffset[size_t(keyNumbers[r] - firstKey)] = int(r);
    }
    const auto rowOfSortedKey = [&](qint64 key) {
        if (!rowOfKeyOffset.empty()) {
            const qint64 offset = key - firstKey;
            return offset >= 0 && offset < qint64(rowOfKeyOffset.size())
                ? rowOfKeyOffset[size_t(offset)]
                : -1;
        }
        const auto at = std::lower_bound(keyNumbers.cbegin(), keyNumbers.cend(), key);
        return at == keyNumbers.cend() || *at != key ? -1 : int(at - keyNumbers.cbegin());
    };
    // Keys not read yet all come after the last one read: the sort hands them over, so they
    // are not read first on their own. Their rows follow the read ones in key order.
    const bool withUnread = keysUnread_ > 0;
    std::vector<std::pair<qint64, int>> unreadKeys; // key, place in the sorted list
    QMetaType keyType; // as the database hands the keys over
    if (withUnread)
        unreadKeys.reserve(size_t(keysUnread_));
    const qint64 lastRead = keyNumbers.empty() ? 0 : keyNumbers.back();
    // PostgreSQL reads a title's order from an index, ascending, ties in key order. Read
    // backwards for the descending order, the ties of a value come in reverse and are sorted
    // again, every row's sort value compared by the collation when the values are few and their
    // runs long. So the descending order is read ascending too, with where each value's run
    // begins; the runs are then turned round here, each keeping its key order.
    const bool runsTurned = pg && !up;
    std::vector<int> runStarts; // places in the ascending order where a value's run begins
    const QString select = runsTurned
        ? QStringLiteral("orb_page.%1, CASE WHEN %2 IS NOT DISTINCT FROM lag(%2) OVER orb_w "
                         "THEN 0 ELSE 1 END")
              .arg(pageKey_, sortValue)
        : QStringLiteral("orb_page.") + pageKey_;
    const QString ascending = QStringLiteral("ORDER BY %1%2, orb_page.%3")
                                  .arg(sortValue, pg ? QStringLiteral(" NULLS FIRST") : QString(), pageKey_);
    const QString statementOrder = runsTurned
        ? QStringLiteral(" WINDOW orb_w AS (%1) %1").arg(ascending)
        : QStringLiteral(" ORDER BY %1%2%3, orb_page.%4")
              .arg(sortValue, up ? QString() : QStringLiteral(" DESC"),
                   pg ? (up ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST")) : QString(),
                   pageKey_);
    const bool sorted = readOrGiveUpInSavepoint(*db_, [&] {
        QSqlQuery query = runPaged(pageKey_, select, {}, statementOrder);
        int next = 0;
        while (query.next()) {
            if (runsTurned && (next == 0 || query.value(1).toInt() != 0))
                runStarts.push_back(next);
            const QVariant value = query.value(0);
            const qint64 key = value.toLongLong();
            if (withUnread && (keyNumbers.empty() || key > lastRead)) {
                if (unreadKeys.size() == size_t(keysUnread_))
                    return false; // more than counted: rows added since the open
                unreadKeys.emplace_back(key, next++);
                keyType = value.metaType();
                continue;
            }
            const int row = rowOfSortedKey(key);
            if (row < 0)
                return false; // a row the list does not show (added since it was opened)
            int& to = newPosition[row];
            if (to >= 0)
                return false;
            to = next++;
        }
        // Rows deleted since the open: their place is known from their loaded values only.
        return next == rows_.size() && unreadKeys.size() == size_t(keysUnread_);
    });
    if (!sorted)
        return {};
    if (runsTurned) {
        // Ascending place → descending place: the runs in reverse, each in its own order.
        const int rows = int(rows_.size());
        runStarts.push_back(rows);
        std::vector<int> descendingPlace(static_cast<size_t>(rows));
        for (size_t run = 0; run + 1 < runStarts.size(); ++run) {
            const int begin = runStarts[run];
            const int end = runStarts[run + 1];
            for (int place = begin; place < end; ++place)
                descendingPlace[size_t(place)] = rows - end + (place - begin);
        }
        for (int& place : newPosition) {
            if (place >= 0)
                place = descendingPlace[size_t(place)];
        }
        for (auto& unread : unreadKeys)
            unread.second = descendingPlace[size_t(unread.second)];
    }
    if (withUnread) {
        std::sort(unreadKeys.begin(), unreadKeys.end());
        for (size_t i = 0; i < unreadKeys.size(); ++i) {
            const int row = keysRead_ + int(i);
            QVariant key(unreadKeys[i].first);
            key.convert(keyType);
            keys_[row] = std::move(key);
            newPosition[row] = unreadKeys[i].second;
        }
        keysRead_ += keysUnread_;
        keysUnread_ = 0;
    }
    return newPosition;
}

QVector<int> Dataset::positionsSortedInDatabase(int column, Qt::SortOrder order) const
{
    const QString field = fields_.at(column);
    if (rows_.isEmpty() || !Database::isPlainIdentifier(field) || column >= textFields_.size())
        return {};
    // Where each key stands now. The tables' keys are integers (converted once here); a list of
    // other keys sorts in memory. Keys not read yet (a long list in key order, after the read
    // ones) come with the sort.
    if (keysUnread_ > 0 && (lostRows_ > 0 || keysRead_ + keysUnread_ != rows_.size()))
        return {};
    const int readKeys = keysUnread_ > 0 ? keysRead_ : int(keys_.size());
    bool inKeyOrder = true;
    std::vector<qint64> keyNumbers;
    keyNumbers.reserve(size_t(readKeys));
    for (int r = 0; r < readKeys; ++r) {
        const QVariant& held = keys_.at(r);
        if (!isNumberValue(held))
            return {};
        keyNumbers.push_back(held.toLongLong());
        if (keyNumbers.size() > 1 && keyNumbers[keyNumbers.size() - 2] >= keyNumbers.back())
            inKeyOrder = false;
    }
    if (inKeyOrder)
        return positionsSortedFromKeyOrder(column, order, keyNumbers);
    if (keysUnread_ > 0)
        return {};
    std::vector<std::pair<qint64, int>> positionOfKey;
    positionOfKey.reserve(keyNumbers.size());
    for (size_t r = 0; r < keyNumbers.size(); ++r)
        positionOfKey.emplace_back(keyNumbers[r], int(r));
    keyNumbers = {};
    std::sort(positionOfKey.begin(), positionOfKey.end());

    // The database lists the keys by the field's sort value, ascending; the rows of one value
    // then keep the order they had, as a stable sort in memory keeps them. `runs` marks where
    // each value's rows begin in `byValue`.
    std::vector<int> byValue;
    byValue.reserve(size_t(rows_.size()));
    std::vector<int> runs;
    const bool listed = readOrGiveUpInSavepoint(*db_, [&] {
        const bool pg = db_->engine() == SqlEngine::PostgreSQL;
        const QString sortValue = databaseSortExpression(
            db_->engine(), QStringLiteral("orb_page.") + field, textFields_.at(column));
        QSqlQuery query = runPaged(
            pageKey_, QStringLiteral("orb_page.%1, %2 AS orb_sortvalue").arg(pageKey_, sortValue),
            {}, QStringLiteral(" ORDER BY orb_sortvalue%1").arg(pg ? QStringLiteral(" NULLS FIRST")
                                                                 : QString()));
        QVariant previous;
        std::vector<bool> seen(size_t(rows_.size()), false);
        while (query.next()) {
            const qint64 key = query.value(0).toLongLong();
            const auto at = std::lower_bound(positionOfKey.begin(), positionOfKey.end(),
                                             std::make_pair(key, -1));
            if (at == positionOfKey.end() || at->first != key || seen[size_t(at->second)])
                return false; // a row the list does not show (added since it was opened)
            seen[size_t(at->second)] = true;
            QVariant value = query.value(1);
            const bool sameValue = !runs.empty()
                && (value.isNull() ? previous.isNull() : !previous.isNull() && value == previous);
            if (!sameValue)
                runs.push_back(int(byValue.size()));
            previous = std::move(value);
            byValue.push_back(at->second);
        }
        // Rows deleted since the open, or not in the statement's result any more: their place
        // is known from their loaded values only.
        return byValue.size() == size_t(rows_.size());
    });
    if (!listed)
        return {};
    positionOfKey = {};
    runs.push_back(int(byValue.size()));

    QVector<int> newPosition(rows_.size());
    int next = 0;
    const int runCount = int(runs.size()) - 1;
    for (int i = 0; i < runCount; ++i) {
        const int run = order == Qt::AscendingOrder ? i : runCount - 1 - i;
        const auto first = byValue.begin() + runs[size_t(run)];
        const auto last = byValue.begin() + runs[size_t(run) + 1];
        std::sort(first, last);
        for (auto it = first; it != last; ++it)
            newPosition[*it] = next++;
    }
    return newPosition;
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
    if (state_ == State::Inactive)
        return;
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
    const int index = requireField(name);
    if (row < 0 || row >= rows_.size())
        return {};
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
    if (state_ == State::Inactive)
        return false;
    if ((state_ == State::Edit || state_ == State::Insert) && !post())
        return false;
    // A new row goes after every row of the list: the keys not read yet come first.
    if (keysUnread_ > 0) {
        try {
            readKeysThrough(int(rows_.size()) - 1);
        } catch (const DbError& e) {
            reportRefusal(e);
            return false;
        }
    }
    const int row = int(rows_.size());
    rowBeforeInsert_ = currentRow_;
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
    const int index = requireField(name);
    if (state_ == State::Browse && !edit())
        dataLayerError(QStringLiteral("%1: there is no current row").arg(objectName()));
    if (state_ != State::Edit && state_ != State::Insert)
        dataLayerError(QStringLiteral("%1: the dataset is not open").arg(objectName()));
    ensureLoaded(currentRow_);
    rows_[currentRow_][index] = value;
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
        rows_[currentRow_][keyIndex] = newKey;
        const QModelIndex cell = createIndex(currentRow_, keyIndex);
        emit dataChanged(cell, cell);
    }
    if (paged_ && keyIndex >= 0)
        keys_[currentRow_] = rows_.at(currentRow_).at(keyIndex);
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
        keys_[currentRow_] = row.at(keyIndex);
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
        rows_[currentRow_] = original_;
        emit dataChanged(createIndex(currentRow_, 0),
                         createIndex(currentRow_, std::max<int>(0, int(fields_.size()) - 1)));
        finishEdit();
    } else if (state_ == State::Insert) {
        const int row = currentRow_;
        const int back = rowBeforeInsert_;
        // Leave the insert state before the row goes: a view that moves the current row while
        // the row is removed must not post the abandoned insert.
        finishEdit();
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

    const int row = currentRow_;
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
    beginRemoveRows({}, row, row);
    rows_.remove(row);
    if (paged_)
        forgetKeyAt(row);
    endRemoveRows();
    currentAfterRemoval(wanted);
}

int Dataset::rowOf(const QString& field, qint64 id) const
{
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
    // A paged row not read yet shows what is stored when it is read.
    if (row >= rows_.size() || rows_.at(row).isEmpty())
        return;
    rows_[row][index] = value;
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
    if (paged_) {
        try {
            // A long list in key order gets its unread keys with the sort. Otherwise (or when
            // the list changed since its count) every key first; rows found gone go now.
            if (lostRows_ == 0)
                newPosition = positionsSortedInDatabase(column, order);
            if (newPosition.isEmpty()) {
                const bool unread = keysUnread_ > 0 || lostRows_ > 0;
                readKeysThrough(int(rows_.size()) - 1);
                if (lostRows_ > 0)
                    dropUnreadRows(lostRows_);
                if (unread)
                    newPosition = positionsSortedInDatabase(column, order);
            }
        } catch (const DbError& e) {
            reportRefusal(e);
            return false;
        }
    }
    if (newPosition.isEmpty()) {
        QList<QVariant> values;
        values.reserve(rows_.size());
        for (const Row& r : std::as_const(rows_))
            values.append(r.isEmpty() ? QVariant() : r.at(column));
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
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // In place, cycle by cycle: a list of a million rows is not copied for a sort.
    std::vector<bool> placed(size_t(rows_.size()), false);
    for (int start = 0; start < rows_.size(); ++start) {
        if (placed[size_t(start)])
            continue;
        Row row = std::move(rows_[start]);
        QVariant key = paged_ ? std::move(keys_[start]) : QVariant();
        int from = start;
        while (!placed[size_t(from)]) {
            placed[size_t(from)] = true;
            const int to = newPosition.at(from);
            std::swap(row, rows_[to]);
            if (paged_)
                std::swap(key, keys_[to]);
            from = to;
        }
    }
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
    return parent.isValid() ? 0 : int(rows_.size());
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
    if (rows_.at(index.row()).isEmpty()) {
        // Without its server the rest of the list stays empty until it is opened again; the
        // rows already read stay on show.
        if (pagesUnreadable_)
            return {};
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
