#pragma once

#include "core/baseinfo/GridColumns.h" // UserCaptions
#include "core/session/Session.h"      // GroupScope
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

class Dataset;
class Dialect;

// The tabs of the reallocation console, in tab order.
enum class ReallocationTab { Customers, Opportunities, Orders, RawData, Sources };

// The mode lists' texts.
QString candidateByCondition();      // 按条件查询
QString candidateAll();              // 全部
QString candidateNotContactedMonth(); // 已一个月以上未联系 (customers only)
QString candidateNoOrderTwoMonths();  // 已开发2个月以上还未有订单 (customers only)
// The mode list of a tab, in list order (empty for the sources).
QStringList candidateModes(ReallocationTab tab);
// The date kinds a tab's date box offers, in list order.
QStringList candidateDateKinds(ReallocationTab tab);

// What a tab's filter controls hold, texts as typed (trimmed here). Each tab reads the fields
// it has; the others stay empty.
struct CandidateFilters {
    QString name;       // 客户: namefull contains
    QString product;    // 销售产品 / 定购产品: product contains
    QString holder;     // 正在跟踪人 / 开发人: equals
    QString step;       // customers 状态
    QString region;     // 地区: city contains
    QString relation;   // customers 客户关系
    QString sort;       // customers 客户分类
    QString followState; // customers 跟踪状态
    QString sellStep;   // opportunities 销售进程
    QString moneyBack;  // orders 回款状态
    QString devpState;  // raw data 开发状态
    QString calling;    // raw data / sources 行业: contains
    bool converted = false; // raw data: 已生成客户, else 未生成客户
    bool dateOn = false;
    QString dateKind;
    QDate from;
    QDate to;
    QString customItem; // 自定查询项
    QString customText; // 内容
    UserCaptions captions;
    // Sources.
    QString title;
    QString collectman;
    QString type;
    QString area;
};

// The candidate list of a tab: its rows within the group scope, narrowed by the filters as the
// mode says. Every value is bound and every column comes from this file's fixed tables. Nothing
// when the mode runs no statement ("按条件查询" without a condition, or an unknown mode).
struct CandidateQuery {
    static std::optional<BoundSql> build(const Dialect& dialect, ReallocationTab tab,
                                         const CandidateFilters& filters, const QString& mode,
                                         const GroupScope& scope, const QDate& today);
    // The filter conditions alone, in their order, each " AND …".
    static BoundSql conditions(const Dialect& dialect, ReallocationTab tab,
                               const CandidateFilters& filters, const GroupScope& scope);
    // The key column of a tab's rows (custID, optyID, orderID, matlID, sourceID).
    static QString keyColumn(ReallocationTab tab);
    // Opens a tab's list with its statement. The opportunities, a whole team's hundreds of
    // thousands, are fetched in pages; the detail windows that share their list keep loading
    // a customer's few at once.
    static void open(Dataset& rows, ReallocationTab tab, const BoundSql& list);
};

} // namespace orb
