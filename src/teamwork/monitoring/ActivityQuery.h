#pragma once

#include "core/session/Session.h" // GroupScope
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

// The eight activity lists that the team monitor and the work review show.
enum class ActivityView {
    NewOrders,        // 新建订单
    NewOpportunities, // 新建商机
    NewCustomers,     // 新创建客户
    NewRawData,       // 新收集原始资料
    NewSources,       // 新建立资源库
    ContactRecords,   // 新联系 / 新联系记录
    ContactCustomers, // 新联系 / 新联系客户
    LeadContacts,     // 新联系 / 线索开发联系
};

// Whose rows a list shows: the manager's group scope (with an optional member), or the current
// rep alone.
enum class ActivityKind { Monitor, Review };

// The page captions in page order (positions 1 to 9; 3, 4 and 6 have no tab).
QStringList activityPageCaptions();
// The contact-view selector's items, in list order.
QStringList activityContactViews();
// The date modes' items, in list order.
QStringList activityDateModes();

struct ActivityQuery {
    // The list of a page (0-based, page 9 is index 8) with the contact-view selector's text:
    // nothing for the pages without a view and for an unknown selector text.
    static std::optional<ActivityView> viewOfPage(int page, const QString& selector);

    // The statement of a view. Monitor: the rows of the reps of `scope`, of `member` alone when
    // it is not empty. Review: the rows of `member` (the current rep) alone, whatever the scope.
    // "单日" compares the date column with `first`, "一段日期" takes `first` to `last` both
    // included, any other mode no date. `devResult` narrows 线索开发联系 only. Values are bound.
    static BoundSql build(ActivityView view, ActivityKind kind, const GroupScope& scope,
                          const QString& member, const QString& dateMode, const QDate& first,
                          const QDate& last, const QString& devResult);

    // The id column of a view's rows.
    static QString keyColumn(ActivityView view);
    // Whether a view lists customers (the shared customer list) or raw data (the shared raw-data
    // list).
    static bool listsCustomers(ActivityView view);
    static bool listsRawData(ActivityView view);
};

} // namespace orb
