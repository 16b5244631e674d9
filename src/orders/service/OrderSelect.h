#pragma once

#include "core/session/Session.h" // GroupScope
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace orb {

class Dialect;

// The filters of the order picker, texts as typed (trimmed here).
struct OrderSelectSearch {
    bool dateOn = false;
    QString dateKind; // 回访日期, 创建日期, 回款日期 or empty (no date condition)
    QDate from;
    QDate to;
    QString customer; // 客户: short name contains
    QString orderno;  // 订单编号 contains
};

struct OrderSelectInput {
    OrderSelectSearch search;
    QString rep;       // the current rep
    bool team = false; // view scope "2"
    GroupScope scope;  // the rep's group levels (team view)
};

// The picker's date kinds in list order: 回访日期, 创建日期, 回款日期 and an empty item.
const QStringList& orderSelectDateKinds();

// The orders a feedback may link: personal, those the rep tracks or sold; team, those tracked or
// sold by a rep of the group scope. Newest first; every value bound.
BoundSql orderSelectQuery(const Dialect& dialect, const OrderSelectInput& input);

// The one order a feedback links, for the order tracking dialog.
BoundSql linkedOrderQuery(qint64 orderID);

} // namespace orb
