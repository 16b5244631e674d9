/*
 * Supplies a report with rows, cell values and column totals, either from a list held in memory or
 * from a source read piece by piece. In the second case value() goes through Streamed::row(),
 * which looks among the stretches held and otherwise asks the source for the one that stretchOf()
 * gives. For a table, that request passes through RowsOn to TableRows, which first makes sure the
 * keys up to the wanted row are read, then fetches the rows between two keys. Copies of a
 * ReportData share the stretches held, while each keeps its own totals. readBeside() hands the
 * same reader to another source.
 */
#include "platform/report/ReportData.h"

#include "platform/SortOrder.h"
#include "platform/TrimmedText.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/report/ReportRowsBeside.h"

#include <QSqlQuery>
#include <QStringList>

namespace orb {

// The stretches of a source's rows held now, the one read last at the end.
struct ReportData::Streamed {
    std::shared_ptr<const ReportRowSource> source;
    int count = 0;
    struct Stretch {
        int first = 0;
        QVector<QVariantList> rows;
    };
    QVector<Stretch> held;

    // The pointer leads into `held`, so it is good only until the next call, which may move or
    // drop stretches. `index` must lie within 0 and `count`, as value() checks beforehand.
    const QVariantList* row(int index)
    {
        for (int i = int(held.size()) - 1; i >= 0; --i) {
            const Stretch& s = held.at(i);
            if (index >= s.first && index < s.first + s.rows.size()) {
                // Moving the stretch to the end keeps the list in order of last use. From here on
                // `s` may name another stretch, which is why the row is taken from constLast().
                if (i != held.size() - 1)
                    held.move(i, held.size() - 1);
                return &held.constLast().rows.at(index - held.constLast().first);
            }
        }
        const auto [first, size] = stretchOf(index);
        // The last stretch is cut at the end of the rows: with 250 rows, row 150 lies in the
        // stretch of 400 from row 100, and 150 rows are asked for.
        Stretch read{first, source->rows(first, qMin(size, count - first))};
        // A source that gives fewer rows than asked for leaves this one without values. The short
        // stretch is not held, so the next request reads again.
        if (index - first >= read.rows.size())
            return nullptr;
        // The stretch unused for longest stands first. It goes only after the read has returned,
        // so a read that throws leaves the held stretches as they were.
        if (held.size() >= stretchesHeld)
            held.removeFirst();
        held.append(std::move(read));
        return &held.constLast().rows.at(index - first);
    }
};

// Stretches start at rows 0, 100, 500 and 2100, with lengths 100, 400, 1600 and then 2000 each.
// Row 5000 passes the first three, leaving `first` at 2100; 2900 / 2000 gives one whole stretch
// more, so the result is {4100, 2000}. The borders depend on the row alone, so stretches never
// overlap.
std::pair<int, int> ReportData::stretchOf(int row)
{
    int first = 0;
    int size = firstStretch;
    while (size < longestStretch && row >= first + size) {
        first += size;
        size = qMin(size * 4, longestStretch);
    }
    first += (row - first) / size * size;
    return {first, size};
}

ReportData::ReportData(QList<ReportColumn> columns, QVector<QVariantList> rows)
    : columns_(std::move(columns))
    , rows_(std::move(rows))
{
}

ReportData ReportData::streamed(QList<ReportColumn> columns,
                                std::shared_ptr<const ReportRowSource> source)
{
    ReportData data(std::move(columns), {});
    data.streamed_ = std::make_shared<Streamed>();
    // The count is taken once, before `source` is moved from, and stays fixed for the life of the
    // data.
    data.streamed_->count = source ? source->rowCount() : 0;
    data.streamed_->source = std::move(source);
    return data;
}

int ReportData::rowCount() const
{
    return streamed_ ? streamed_->count : int(rows_.size());
}

ReportData ReportData::fromDataset(const Dataset& dataset, const QList<ReportColumn>& captions)
{
    QList<ReportColumn> columns;
    const QStringList fields = dataset.fieldNames();
    for (const QString& field : fields) {
        ReportColumn column{field, field};
        // There is no break, so of several captions given for one field the last one holds.
        for (const ReportColumn& given : captions)
            if (given.name.compare(field, Qt::CaseInsensitive) == 0)
                column.caption = given.caption;
        columns.append(column);
    }
    QVector<QVariantList> rows;
    rows.reserve(dataset.count());
    for (int row = 0; row < dataset.count(); ++row) {
        QVariantList values;
        values.reserve(fields.size());
        for (const QString& field : fields)
            values.append(dataset.fieldValue(row, field));
        rows.append(values);
    }
    return ReportData(std::move(columns), std::move(rows));
}

int ReportData::columnOf(const QString& name) const
{
    // Two full passes, so that a caption further right still wins over a plain name further left.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].caption == name)
            return i;
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportData::value(int row, int column) const
{
    // The -1 that columnOf() gives for an unknown name ends here as an invalid value. The upper
    // bound is checked below against the row itself, since rows may differ in length.
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    const QVariantList* values = streamed_ ? streamed_->row(row) : &rows_[row];
    if (!values || column >= values->size())
        return {};
    return values->at(column);
}

void ColumnTotal::add(const QVariant& v)
{
    // An overflow is final: later values are ignored, because `whole_` no longer holds a usable
    // total.
    if (v.isNull() || overflowed_)
        return;
    // Whole numbers are added apart from the fractions, so they stay exact beyond what a double
    // can hold.
    if (isNumberValue(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) {
        overflowed_ = __builtin_add_overflow(whole_, v.toLongLong(), &whole_);
        return;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok) {
        real_ += d;
        integral_ = false;
    }
}

QVariant ColumnTotal::value() const
{
    if (overflowed_)
        return {};
    // Whole numbers 2 and 3 give a whole 5; a double 1.5 among them gives 6.5 as a double. With
    // nothing added the total is a whole 0, not an invalid value.
    return integral_ ? QVariant(whole_) : QVariant(real_ + double(whole_));
}

QVariant ReportData::sum(int column) const
{
    // The lookup goes by the column, not by the result, so an invalid total from an overflow is
    // remembered too.
    if (auto it = sums_.constFind(column); it != sums_.cend())
        return *it;
    std::optional<QVariant> total = streamed_ ? streamed_->source->total(column) : std::nullopt;
    if (!total) {
        ColumnTotal adding;
        // On streamed rows this reads through the whole source and may push out the stretches held
        // for the current page.
        for (int row = 0; row < rowCount(); ++row)
            adding.add(value(row, column));
        total = adding.value();
    }
    sums_.insert(column, *total);
    return *total;
}

namespace {

// Texts print trimmed; dates, numbers and empty values as they are.
QVariant printedValue(const QVariant& value)
{
    return value.typeId() == QMetaType::QString && !value.isNull() ? QVariant(trimmedValue(value))
                                                                  : value;
}

QVariantList trimmedRow(const QueryRows& query, int columns)
{
    QVariantList row;
    for (int i = 0; i < columns; ++i)
        row.append(printedValue(query.value(i)));
    return row;
}

// The order of the names matters: values are later taken from the result by position.
QString columnList(const QList<ReportColumn>& columns)
{
    QStringList names;
    for (const ReportColumn& column : columns)
        names.append(column.name);
    return names.join(QLatin1Char(','));
}

} // namespace

std::optional<ReportData> ReportData::fromRecord(Database& db, const QString& table,
                                                const QString& key, qint64 id,
                                                const QList<ReportColumn>& columns)
{
    QueryRows query = db.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columnList(columns), table, key),
        {id});
    if (!query.next())
        return std::nullopt;
    return ReportData(columns, {trimmedRow(query, int(columns.size()))});
}

namespace {

// The rows of a table in key order, read as a paged list reads them: the first keys and the
// count at once (on the connection it is made with), the other keys a chunk at a time as the rows
// are reached, the rows by ranges of keys.
class TableRows final : public ReportRowReader {
public:
    TableRows(Database& db, const QList<ReportColumn>& columns, const QString& table,
              const QString& key, const QString& where, const QVariantList& params)
        : columns_(int(columns.size()))
        , params_(params)
    {
        keys_ = QStringLiteral("SELECT %1 FROM %2 WHERE (%3)").arg(key, table, where);
        // The brackets around the conditions keep an OR inside them from escaping the key
        // comparison added here.
        keysAfter_ = keys_ + QStringLiteral(" AND %1 > ?").arg(key);
        // Only the key is filled in now; %2 stays in the text until readKeys() puts the limit
        // there.
        keysOrder_ = QStringLiteral(" ORDER BY %1 LIMIT %2").arg(key);
        // One key more than a chunk shows whether a count is needed: 5000 rows give 5000 keys and
        // the reading is done, while 5001 keys lead to the count statement.
        readKeys(db, keys_, params_, keyChunk + 1);
        count_ = int(read_.size());
        if (count_ > keyChunk) {
            QueryRows count = db.query(
                QStringLiteral("SELECT count(*) FROM %1 WHERE (%2)").arg(table, where), params);
            // Rows may vanish between the two statements, so the count is never set below the
            // number of keys already read.
            count_ = count.next() ? std::max(count.value(0).toInt(), int(read_.size())) : count_;
        } else {
            done_ = true;
        }
        rows_ = QStringLiteral("SELECT %1, %2 FROM %3 WHERE (%4) AND %1 >= ? AND %1 <= ? ORDER BY %1")
                    .arg(key, columnList(columns), table, where);
    }

    int rowCount() const override { return count_; }

    QVector<QVariantList> rows(Database& db, int first, int count) override
    {
        QVector<QVariantList> out;
        const int wanted = qMin(first + count, count_);
        if (first < 0 || first >= wanted)
            return out;
        // The keys must be there first, since the row statement below is bounded by the first and
        // last key of the range.
        readKeysThrough(db, wanted - 1);
        out.reserve(wanted - first);
        // Both in key order: each row read finds its place, a key without a row prints empty, as
        // do the rows past the last key there is (deleted since the count).
        const int end = qMin(wanted, int(read_.size()));
        // `at` is the next row still to be filled. With keys 10, 20 and 30 where 20 has been
        // deleted, key 10 fills the first row, key 30 first adds an empty row for 20 and then
        // takes its own place.
        int at = first;
        QStringList names;
        if (first < end)
            db.readRows(rows_, params_ + QVariantList{read_.at(first), read_.at(end - 1)}, names,
                         [&](QVector<QVariant>& values) {
                             const qint64 key = values.at(0).toLongLong();
                             for (; at < end && read_.at(at) < key; ++at)
                                 out.append(QVariantList(columns_));
                             // A row whose key is not among those read, such as one added since,
                             // has no place and is passed over.
                             if (at < end && read_.at(at) == key) {
                                 QVariantList row;
                                 row.reserve(columns_);
                                 for (int i = 1; i <= columns_; ++i)
                                     row.append(printedValue(values.at(i)));
                                 out.append(std::move(row));
                                 ++at;
                             }
                         });
        // Filling up to `wanted` keeps the result at the full length asked for, so later rows do
        // not shift.
        for (; at < wanted; ++at)
            out.append(QVariantList(columns_));
        return out;
    }

private:
    // Keys are read this many at a time, and the first of them before the count: a short report
    // needs no count of its own.
    static constexpr int keyChunk = 5000;

    void readKeys(Database& db, const QString& sql, const QVariantList& params, int limit)
    {
        QueryRows keys = db.query(sql + keysOrder_.arg(limit), params);
        while (keys.next())
            read_.append(keys.value(0).toLongLong());
    }

    // The keys up to row `row` (and a chunk more), after those read.
    void readKeysThrough(Database& db, int row)
    {
        if (done_ || row < read_.size())
            return;
        const qsizetype before = read_.size();
        // With 5001 keys read, row 12000 needs 7000 more, while row 6000 needs 1000 and so a whole
        // chunk is read.
        const int wanted = std::max(int(row + 1 - before), keyChunk);
        // There is a last key to go on from: `done_` is still false only if the constructor read
        // more than a chunk.
        readKeys(db, keysAfter_, params_ + QVariantList{read_.constLast()}, wanted);
        // Fewer keys than the limit means the table has no more, and no further key statement is
        // run.
        done_ = read_.size() - before < wanted;
    }

    int columns_ = 0;
    QVariantList params_;
    int count_ = 0;
    QString keys_;      // the keys, from the first
    QString keysAfter_; // those after a key
    QString keysOrder_; // in key order, up to a number of them
    QVector<qint64> read_; // the keys read so far, the first rows' in order
    bool done_ = false;    // every key there is was read
    QString rows_;
};

// A reader's rows read on one connection, on the thread that uses it.
class RowsOn final : public ReportRowSource {
public:
    RowsOn(Database& db, std::shared_ptr<ReportRowReader> reader)
        : db_(db)
        , reader_(std::move(reader))
    {
    }
    int rowCount() const override { return reader_->rowCount(); }
    QVector<QVariantList> rows(int first, int count) const override
    {
        return reader_->rows(db_, first, count);
    }
    // Handing out the reader lets readBeside() go on with the keys and the count already read.
    std::shared_ptr<ReportRowReader> reader() const override { return reader_; }

private:
    Database& db_;
    std::shared_ptr<ReportRowReader> reader_;
};

} // namespace

ReportData ReportData::fromTable(Database& db, const QList<ReportColumn>& columns,
                                 const QString& table, const QString& key, const QString& where,
                                 const QVariantList& params)
{
    // The first keys, and the count if needed, are read on `db` within this call, so a failing
    // statement shows here rather than at the first row.
    return streamed(columns, std::make_shared<RowsOn>(
                                 db, std::make_shared<TableRows>(db, columns, table, key, where, params)));
}

ReportData ReportData::readBeside(const Database& like) const
{
    // Rows in memory, and sources without a reader, come back as a plain copy.
    const std::shared_ptr<ReportRowReader> reader = streamed_ ? streamed_->source->reader() : nullptr;
    if (!reader)
        return *this;
    QList<std::pair<int, QVector<QVariantList>>> held;
    // The new data starts with no stretches of its own; those held here go to the new source in
    // their order of use, the latest last.
    for (const Streamed::Stretch& stretch : std::as_const(streamed_->held))
        held.append({stretch.first, stretch.rows});
    ReportData data =
        streamed(columns_, std::make_shared<ReportRowsBeside>(like, reader, QList<int>(), std::move(held)));
    data.sums_ = sums_;
    return data;
}

ReportData ReportData::fromStatement(Database& db, const QList<ReportColumn>& columns,
                                     const QString& rest, const QVariantList& params)
{
    QueryRows query = db.query(QStringLiteral("SELECT %1 %2").arg(columnList(columns), rest), params);
    QVector<QVariantList> rows;
    // Every row is read before returning, so the result no longer needs the connection, unlike
    // that of fromTable().
    while (query.next())
        rows.append(trimmedRow(query, int(columns.size())));
    return ReportData(columns, rows);
}

} // namespace orb
