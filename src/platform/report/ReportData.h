#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>
#include <utility>

namespace orb {

class Database;
class Dataset;

// A column as a report sees it: the caption a template names it by, and its plain column name.
struct ReportColumn {
    QString caption;
    QString name;
};

// Rows of a report that can be read on any connection to their database, from any thread, one
// read at a time: their number is known at once.
class ReportRowReader {
public:
    virtual ~ReportRowReader() = default;
    virtual int rowCount() const = 0;
    // The rows from `first` on, `count` of them (as ReportRowSource::rows), read on `db`. Throws
    // DbError.
    virtual QVector<QVariantList> rows(Database& db, int first, int count) = 0;
};

// Rows that a report reads as its layout reaches them: their number is known at once, their
// values come a stretch at a time.
class ReportRowSource {
public:
    virtual ~ReportRowSource() = default;
    virtual int rowCount() const = 0;
    // The rows from `first` on, `count` of them, each with a value per column (a row that is
    // gone meanwhile: nulls).
    virtual QVector<QVariantList> rows(int first, int count) const = 0;
    // The total of a column over every row (as ReportData::sum), where the source works it out
    // itself; nothing: the report adds up the rows.
    virtual std::optional<QVariant> total(int column) const
    {
        Q_UNUSED(column);
        return std::nullopt;
    }
    // The reader a source reads its rows through on one connection, where it has one.
    virtual std::shared_ptr<ReportRowReader> reader() const { return {}; }
};

// A column's values added up as a report's SUM adds them: whole numbers stay whole, texts that
// read as numbers count, anything else is skipped; invalid once the whole numbers overflow.
class ColumnTotal {
public:
    void add(const QVariant& value);
    QVariant value() const;

private:
    qlonglong whole_ = 0;
    double real_ = 0;
    bool integral_ = true;
    bool overflowed_ = false;
};

// The rows a report prints: columns with caption and plain name, and the values in print order.
// Captions reach a report only this way, never through aliases in a statement.
//
// The values are held, or read from a ReportRowSource as they are wanted: then a few stretches
// of rows are held at a time, so that a report of any length is laid out page by page in bounded
// memory, its first page before the rest is read. Copies share what is held.
class ReportData {
public:
    ReportData() = default;
    ReportData(QList<ReportColumn> columns, QVector<QVariantList> rows);
    // Rows read from `source` as they are wanted.
    static ReportData streamed(QList<ReportColumn> columns, std::shared_ptr<const ReportRowSource> source);
    // Rows read from a source at a time: the first stretch is short, since the first page waits
    // for it; each next one four times longer, up to the longest.
    static constexpr int firstStretch = 100;
    static constexpr int longestStretch = 2000;
    // Stretches held at a time.
    static constexpr int stretchesHeld = 3;
    // The first row and the length of the stretch that holds `row`.
    static std::pair<int, int> stretchOf(int row);

    // Every field of an open dataset, its rows in their current order (a sort by a title click
    // applies). A field named in `captions` gets that caption; the others are captioned by
    // their own name.
    static ReportData fromDataset(const Dataset& dataset, const QList<ReportColumn>& captions = {});
    // One record by its key: `columns` name the columns read (plain names only, from the
    // caller's fixed tables; the captions stay out of the statement), texts come back trimmed.
    // Nothing when the record is gone.
    static std::optional<ReportData> fromRecord(Database& db, const QString& table,
                                                const QString& key, qint64 id,
                                                const QList<ReportColumn>& columns);
    // Every row of "SELECT <the columns' plain names> " + `rest` (FROM, WHERE, ORDER BY, with
    // `params` bound), texts trimmed. The names come from the caller's fixed tables.
    static ReportData fromStatement(Database& db, const QList<ReportColumn>& columns,
                                    const QString& rest, const QVariantList& params = {});
    // The rows of `table` that the conditions `where` (with `params`) give, in the order of its
    // integer key column `key`, read as the report wants them: the count and the first thousands
    // of keys at once, the other keys a chunk at a time as the rows reach them, the rows a
    // stretch at a time by their keys (texts trimmed). A row gone or changed, once its key was
    // read, so that the conditions no longer give it prints empty; rows gone before their keys
    // were read leave empty rows at the end. The database must outlive the rows' use. Names and
    // conditions come from the caller's fixed tables.
    static ReportData fromTable(Database& db, const QList<ReportColumn>& columns,
                                const QString& table, const QString& key, const QString& where,
                                const QVariantList& params = {});
    // The same rows read beside the window from now on, on a connection like `like` (see
    // ReportRowsBeside), for rows read through a reader on the connection they came from
    // (fromTable), which may be gone by then: the stretches held and the totals worked out come
    // along. Other rows stay as they are. On the window's thread.
    ReportData readBeside(const Database& like) const;

    const QList<ReportColumn>& columns() const { return columns_; }
    int rowCount() const;
    // The column a template name means: a caption first, then a plain name (ignoring case);
    // -1 when neither.
    int columnOf(const QString& name) const;
    QVariant value(int row, int column) const;
    // The total of a column over every row: whole numbers stay whole, texts that read as
    // numbers count, anything else is skipped. Worked out once per column. Invalid when the
    // whole numbers overflow.
    QVariant sum(int column) const;

private:
    struct Streamed;

    QList<ReportColumn> columns_;
    QVector<QVariantList> rows_;
    std::shared_ptr<Streamed> streamed_;
    mutable QHash<int, QVariant> sums_;
};

} // namespace orb
