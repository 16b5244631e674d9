#pragma once

#include "core/baseinfo/GridColumns.h" // UserCaptions
#include "core/rawdata/RawDataService.h"
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace orb {

class Database;
class Dialect;

// The claim dialog's search: a collect-date range and one query item.
struct PoolSearch {
    bool dateOn = false; // 收集日期 from … to, both ends included
    QDate from;
    QDate to;
    QString item; // 自定查询项
    QString text; // 内容
};

// The claim dialog's query items (ComboBox24), in list order.
const QStringList& poolItemCaptions();

// The shared raw-data pool: the free rows a rep may claim, the rows reps hold, and the claim and
// release, which the raw-data service writes.
class PoolService {
public:
    explicit PoolService(Database& db) : db_(db), rawData_(db) {}

    // The free pool under the search. The item goes through the raw-data console's map, except
    // 开发人 and 生成客户, which every free row has alike; an unknown item adds nothing.
    BoundSql freePool(const PoolSearch& search, const UserCaptions& captions) const;
    BoundSql heldBy(const QString& rep) const { return rawData_.heldBy(rep); }
    BoundSql allHeld() const { return rawData_.allHeld(); }
    int heldCount(const QString& rep) { return rawData_.heldCount(rep); }
    PoolClaim claim(const QString& rep, const QList<qint64>& ids) { return rawData_.claim(rep, ids); }
    int release(const QList<qint64>& ids) { return rawData_.release(ids); }

private:
    Database& db_;
    RawDataService rawData_;
};

} // namespace orb
