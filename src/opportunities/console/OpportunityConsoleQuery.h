#pragma once

#include "core/baseinfo/ConsoleStatements.h"
#include "core/baseinfo/GridColumns.h" // UserCaptions
#include "core/session/Session.h"      // GroupScope
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

class Dialect;

// The pages of the opportunity console, by their index in its page control.
enum class OpportunityPage {
    Running = 0,  // 正在销售商机
    All = 1,      // 全部商机
    Analysis = 2, // 商机分析
};

// The kinds of a page's date filter, in list order, 回访日期 first.
enum class OpportunityDateKind { Backdate, Lastdate, Setdate, Contacted, NotContacted };
const QStringList& opportunityDateKindTexts(); // 回访日期 最近联系日期 创建日期 已联系 未联系
std::optional<OpportunityDateKind> opportunityDateKindOf(const QString& text);

// The items of 自定查询项 and the column each searches: the fixed items, then the non-empty
// captions s1 … s10 of the user-defined columns (the last match wins, so a user caption equal to
// a fixed item names the user-defined column). Empty for an item that names nothing.
QString opportunityQueryColumn(const QString& item, const UserCaptions& captions);

// What one page's filters hold, as typed (the builder trims). Page 0 reads the view and its
// filters, page 1 its own; the rep filter counts in the team view only.
struct OpportunitySearch {
    QString view;       // page 0: the view list's text
    QString name;       // 客户: full or short name contains
    QString product;    // page 1 销售产品: contains
    QString importance; // 重要程度: equals
    QString state;      // page 1 状态: contains
    QString result;     // page 1 销售结果: contains
    QString source;     // page 1 商机来源: contains
    QString step;       // 销售进程: equals on page 0, contains on page 1
    QString city;       // page 1 地区: contains
    bool dateOn = false;
    QString dateKind;   // a kind's text; any other adds no date condition
    QDate from;
    QDate to;
    QString rep;        // 正在跟踪人
    QString customItem; // 自定查询项
    QString customText; // 内容
};

// Everything a statement depends on: the page's filters, who asks and in which view, his group
// levels (as read for this run), the user-defined captions and today.
struct OpportunityQueryInput {
    OpportunityPage page = OpportunityPage::Running;
    OpportunitySearch search;
    QString currentRep;
    QString viewScope; // "1" personal, "2" team; anything else builds nothing
    GroupScope scope;
    UserCaptions captions;
    QDate today;
};

// The list statement of a page, every value bound. None where the console runs nothing: the
// analysis page, a view scope other than "1" or "2", a view text that is none of the six.
std::optional<BoundSql> opportunityConsoleQuery(const Dialect& dialect,
                                                const OpportunityQueryInput& input);

// Where another part of the program sends the user to the running page: one opportunity (a
// reminder's), or every opportunity of one customer (an incoming call's).
BoundSql oneOpportunityQuery(qint64 optyID);
BoundSql customerOpportunitiesQuery(qint64 custID);

// --- Row painting -------------------------------------------------------------------------------

struct OpportunityRowFacts {
    QString importance;
    QDate lastdate;
    QString state;
};

constexpr int keyOpportunityColour = 11323391; // importance ***

// Page 0: importance *** marks the first data column, contacted today turns the whole row green
// over it. Page 1: *** marks the first data column, an ended opportunity turns it silver over it.
ConsoleRowStyle opportunityRowStyle(OpportunityPage page, const OpportunityRowFacts& row,
                                    const QDate& today);

} // namespace orb
