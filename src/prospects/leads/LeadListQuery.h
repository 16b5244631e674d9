#pragma once

#include "core/baseinfo/GridColumns.h" // UserCaptions
#include "core/session/Session.h"      // GroupScope
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace orb {

class Dialect;

// The date kinds of the lead list's date box (ComboBox223), in list order.
enum class LeadDateKind { Collected, Developed };
const QStringList& leadDateKindTexts(); // 收集日期, 开发日期

QString leadNotContacted(); // 未联系
QString leadContacted();    // 已联系

// What the lead platform's filters hold, texts as typed (trimmed here).
struct LeadSearch {
    bool converted = false; // 已生成客户, else 未生成客户
    bool contacted = false; // 已联系, else 未联系
    QString developer;      // 开发人 equals; team view only
    bool dateOn = false;    // the date kind from … to, both ends included
    LeadDateKind dateKind = LeadDateKind::Collected;
    QDate from;
    QDate to;
    QString customItem; // 查询项, through the raw-data console's map
    QString customText; // 内容
};

// The lead list ADOQuery32 of the sub-tab 个人.
struct LeadListQuery {
    LeadSearch search;
    QString rep;
    bool team = false;     // view scope "2"
    GroupScope scope;      // the rep's group levels (team view)
    UserCaptions captions; // for the query item, read afresh

    // Personal: the rows the rep develops (pooled rows have the developer 共享 and are not
    // among them); team: every row within the scope. Every value bound; in id order.
    BoundSql statement(const Dialect& dialect) const;
};

} // namespace orb
