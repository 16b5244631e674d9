#pragma once

#include <QList>
#include <QString>

namespace orb {

class Database;

// The direct moves of the reallocation console: the listed or selected records go to another
// rep (or pool). Each move is one transaction that reads each row's old holder inside it, so a
// failure moves nothing and two managers moving one row at once never record a stale holder.
class ReallocationService {
public:
    explicit ReallocationService(Database& db) : db_(db) {}

    static QString noTargetMessage(); // 请选择分配给谁呵。
    static QString noRowsMessage();   // 请先选定要调配的记录。
    static QString doneMessage();     // 调配成功

    // `sellman` := target, `lastman` := the old seller; the customer follows to the target with
    // that seller as its previous holder (no pool rule).
    void moveOpportunities(const QList<qint64>& optyIds, const QString& target);
    // `nowman` := target, `lastman` := the old holder.
    void moveOrders(const QList<qint64>& orderIds, const QString& target);
    // `devpman` := target; 共享 returns the rows to the pool.
    void moveRawData(const QList<qint64>& matlIds, const QString& target);
    // `collectman` := target.
    void moveSources(const QList<qint64>& sourceIds, const QString& target);

private:
    // Refuses an empty target or an empty row list; the trimmed target.
    static QString checked(const QList<qint64>& ids, const QString& target);

    Database& db_;
};

} // namespace orb
