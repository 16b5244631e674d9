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

// The three order lists of the console, all in the one list ADOQuery5.
enum class OrderList {
    Running,    // 跟踪任务 › 正进行的订单 (DBGridEh1)
    AllTracked, // 跟踪任务 › 全部订单 (DBGridEh36)
    Created,    // 我的订单 (DBGridEh37)
};

// The views of the 跟踪任务 tab, in list order.
enum class OrderView { ByCondition, UnpaidOverFifteenDays, All };
const QStringList& orderViewTexts(); // 按条件查询, 创建15日以上未回款, 全部
std::optional<OrderView> orderViewFromText(const QString& text);

// The date kinds of the range filter: an empty item, then 回访日期, 创建日期, 回款日期.
const QStringList& orderDateKindTexts();
// The column a date kind ranges over; none for the empty kind or any other text.
const char* orderDateKindColumn(const QString& kind);

// The console's 自定查询项 captions to columns: its fixed captions, then the captions of the
// user-defined fields d1 … d15; the last match wins. Empty for a caption that names nothing.
QString orderConsoleColumn(const QString& caption, const UserCaptions& userCaptions);

// What one tab's filters hold, texts as typed (trimmed here).
struct OrderSearch {
    OrderView view = OrderView::ByCondition; // 跟踪任务 only
    QString name;       // 客户: full name contains
    QString moneyback;  // 回款状态 equals
    QString carrystep;  // 跟单进程 equals
    QString region;     // 地区: city contains
    QString rep;        // 跟踪人 (nowman) or 创建人 (salesman); team view only
    bool dateOn = false;
    QString dateKind;   // one of orderDateKindTexts(); any other adds no date condition
    QDate from;
    QDate to;
    QString customItem;
    QString customText;
};

// Everything a statement depends on, read by the caller beforehand.
struct OrderQueryInput {
    OrderList list = OrderList::Running;
    OrderSearch search;
    QString rep;          // the current rep
    bool team = false;    // view scope "2"
    GroupScope scope;     // the rep's group levels (team view)
    UserCaptions captions; // for the custom item
    QDate today;
};

// The console's statements: a snapshot in, the SQL and its bound values out. Every value is
// bound; the columns come only from this file's tables.
BoundSql orderConsoleQuery(const Dialect& dialect, const OrderQueryInput& input);

// --- Row painting -------------------------------------------------------------------------------

constexpr int orderCreatedTodayColour = contactedTodayColour; // $8EFFC7
constexpr int orderEndedColour = silverColour;

// Ended orders silver in column 1 on 全部订单 and 我的订单; created today green over the row.
ConsoleRowStyle orderRowStyle(OrderList list, const QString& state, const QDate& setdate,
                            const QDate& today);

} // namespace orb
