#pragma once

#include "platform/db/BoundSql.h"
#include "platform/db/SqlEngine.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orb {

class Database;

// The two tables the clean-up works on; the values are the dialog's Tags.
enum class DuplicateTable { RawData = 1, Customers = 2 };
// What two rows must share to be duplicates.
enum class DuplicateKey { FullName, Phone, ShortName };

// The duplicate clean-up of raw data and customers: lists the rows that share a non-empty full
// name, short name or phone with another row of their table, and deletes every row that has an
// older twin (smaller id), so each group keeps its oldest. Values compare as the other duplicate
// checks do, ignoring letter case and untrimmed. Raw data is deleted through its one writer,
// customers through the cascade delete, so nothing is left referring to a deleted customer.
class DuplicateCleanup {
public:
    explicit DuplicateCleanup(Database& db) : db_(db) {}

    // The criterion's column; nothing for a key the table has no column for (raw data has no
    // short name).
    static std::optional<QString> column(DuplicateTable table, DuplicateKey key);
    static QString keyColumn(DuplicateTable table); // matlID, custID

    // The rows with a twin, ordered by the value (letter case ignored), then the id, as the
    // engine reads them best. Throws std::invalid_argument for a key the table lacks.
    static BoundSql check(SqlEngine engine, DuplicateTable table, DuplicateKey key);
    // Hears how many of the customers to delete are gone, between the parts of a long delete.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    // Customers deleted by one statement per table: the parts a long delete goes in.
    static constexpr qsizetype customersPerPart = 500;

    // How many rows "delete all" takes, counted with its own condition.
    int countRemovable(DuplicateTable table, DuplicateKey key);
    // Deletes them all in one transaction; returns how many went.
    int removeAll(DuplicateTable table, DuplicateKey key, const Progress& progress = {});
    // Deletes the chosen rows in one transaction.
    void remove(DuplicateTable table, const QList<qint64>& ids, const Progress& progress = {});

    // 将删除n条重复记录(每组保留编号最小的一条),确定吗? — for customers with what goes with them.
    static QString question(DuplicateTable table, int count);
    static QString doneMessage(); // 数据删重完毕

private:
    Database& db_;
};

} // namespace orb
