/*
 * Gathers rows into parameter lists of 100 rows and writes up to 20 such lists in one go. add()
 * fills the current list and sets it aside when full; finish() writes the lists held and then the
 * remainder, through a shorter statement made for its row count. Rows still held are written by
 * finish() alone, so it must be the last call.
 */
#include "platform/db/BatchInsert.h"

#include "platform/db/Database.h"

namespace orb {

namespace {

constexpr qsizetype batchRowsPerStatement = 100;
// Full statements held before they are written: 2 000 rows.
constexpr qsizetype batchStatementsHeld = 20;

} // namespace

// statement() already reads table_ and columns_ here, so both must stay declared before full_.
BatchInsert::BatchInsert(Database& db, QString table, QStringList columns,
                         std::function<void(qint64 written)> written)
    : db_(db)
    , table_(std::move(table))
    , columns_(std::move(columns))
    , full_(db, statement(batchRowsPerStatement))
    , written_(std::move(written))
{
}

// Two columns and two rows give: INSERT INTO t (a, b) VALUES (?, ?), (?, ?).
QString BatchInsert::statement(qsizetype rows) const
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns_.size());
    const QString oneRow = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList values;
    values.fill(oneRow, rows);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(table_, columns_.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

void BatchInsert::add(QVariantList row)
{
    // Rows are joined into one flat list, so a row with a value too few would shift all after it.
    partial_ += std::move(row);
    if (++partialRows_ < batchRowsPerStatement)
        return;
    statements_.append(std::move(partial_));
    partial_ = {};
    partialRows_ = 0;
    if (statements_.size() >= batchStatementsHeld)
        writeFullStatements();
}

void BatchInsert::writeFullStatements()
{
    if (statements_.isEmpty())
        return;
    // n counts from 1 in each call: with 2 000 rows written before, n = 3 reports 2 300.
    const qint64 before = done_;
    db_.execEach(full_, statements_, [&](qsizetype n) {
        done_ = before + n * batchRowsPerStatement;
        if (written_)
            written_(done_);
    });
    statements_.clear();
}

qint64 BatchInsert::finish()
{
    // Full statements go first, which keeps the rows in the order they were added.
    writeFullStatements();
    if (partialRows_ > 0) {
        db_.exec(statement(partialRows_), partial_);
        done_ += partialRows_;
        partial_ = {};
        partialRows_ = 0;
        if (written_)
            written_(done_);
    }
    return done_;
}

int insertRowsBatched(Database& db, const QString& table, const QStringList& columns,
                      const QList<QVariantList>& rows,
                      const std::function<void(int done, int total)>& done)
{
    const int total = int(rows.size());
    BatchInsert insert(db, table, columns, [&](qint64 written) {
        if (done)
            done(int(written), total);
    });
    for (const QVariantList& row : rows)
        insert.add(row);
    return int(insert.finish());
}

} // namespace orb
