#include "platform/db/BatchInsert.h"

#include "platform/db/Database.h"

namespace orb {

namespace {

constexpr qsizetype batchRowsPerStatement = 100;

} // namespace

int insertRowsBatched(Database& db, const QString& table, const QStringList& columns,
                      const QList<QVariantList>& rows,
                      const std::function<void(int done, int total)>& done)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    const QString oneRow = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    auto insert = [&](qsizetype rowCount) {
        QStringList values;
        values.fill(oneRow, rowCount);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    };

    QList<QVariantList> chunks;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r % batchRowsPerStatement == 0)
            chunks.append(QVariantList());
        chunks.last() += rows.at(r);
    }
    const int total = int(rows.size());
    const qsizetype rest = total % batchRowsPerStatement;
    QVariantList last;
    if (rest > 0)
        last = chunks.takeLast();
    int inserted = db.execEach(insert(batchRowsPerStatement), chunks, [&](qsizetype n) {
        if (done)
            done(int(n * batchRowsPerStatement), total);
    });
    if (rest > 0) {
        inserted += db.exec(insert(rest), last);
        if (done)
            done(total, total);
    }
    return inserted;
}

} // namespace orb
