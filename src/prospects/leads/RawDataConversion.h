#pragma once

#include "platform/db/BoundSql.h"

#include <QDate>
#include <QList>
#include <QString>

#include <exception>

namespace orb {

class Database;

// The batch that makes customers of several raw-data records at once (生成客户 with more than one
// selected row).
class RawDataConversion {
public:
    static constexpr int batchLimit = 30;
    static QString tooManyMessage();      // 每次选定生成客户的原始资料不能超过30条
    static QString alreadyMessage();      // 此条原始资料已生成客户
    static QString confirmQuestion();     // 你确信要把选定的原始资料全部生成客户？
    static QString confirmCaption();      // 郑重提示
    static QString busyCaption();         // Tessaly电话销售系统 ZELVO!----正在生成客户......
    static QString summary(int made, int duplicates);
    // The duplicate test: a customer whose full name, trimmed, is `name` (trimmed, not empty).
    // Exact: a name that differs only in letter case is not the same customer.
    static BoundSql customerNamed(const QString& name);

    struct Result {
        int made = 0;
        int duplicates = 0;
        // The refused write that ended the batch; the records before it stay converted.
        std::exception_ptr failure;
    };

    explicit RawDataConversion(Database& db) : db_(db) {}

    // Converts the records in the given order. A record whose trimmed full name equals a
    // customer's trimmed full name exactly (an empty name always) is a duplicate and skipped;
    // any other is marked converted (a pooled one's developer becomes the rep) and gets a new
    // customer with the next id, both in one transaction. Refuses with tooManyMessage() beyond
    // batchLimit records before anything is written.
    Result batch(const QString& rep, const QList<qint64>& ids, const QDate& today);

private:
    // Converts one record; false when it is a duplicate (or gone).
    bool convertOne(const QString& rep, qint64 matlID, const QDate& today);

    Database& db_;
};

} // namespace orb
