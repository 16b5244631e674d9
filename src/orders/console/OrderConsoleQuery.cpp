/*
 * Builds the SQL statement behind an order list of the console, together with its bound values,
 * and chooses how the rows are painted. orderConsoleQuery narrows a base condition by list and by
 * rep scope, then lets the view add the typed filters, a fixed condition on unpaid orders, or
 * nothing more. Pieces are appended as text starting with AND plus their values, so placeholders
 * and values have to be added in the same order. Picked captions become column names through the
 * tables here, while typed text travels only as a bound value. Nothing in this code runs a query.
 */
#include "orders/console/OrderConsoleQuery.h"

#include "orders/records/OrderService.h"
#include "platform/TextList.h"
#include "platform/db/Dialect.h"

namespace orb {

namespace {

// The filters of a tab in their order: name, 回款状态, 跟单进程, 地区, then 跟踪人 and the dates
// (跟踪任务) or the dates and 创建人 (我的订单), then the custom item.
BoundSql orderFilters(const Dialect& dialect, const OrderQueryInput& in)
{
    const OrderSearch& s = in.search;
    BoundSql out;
    auto contains = [&](const char* column, const QString& text) {
        if (!text.trimmed().isEmpty())
            appendSql(out, QStringLiteral(" AND ") + dialect.containsCondition(QLatin1String(column)),
                           {Dialect::containsPattern(text.trimmed())});
    };
    auto equals = [&](const char* column, const QString& text) {
        // A blank filter means no restriction; without this test the condition would ask for an
        // empty column and drop the orders that have a status.
        if (!text.trimmed().isEmpty())
            appendSql(out, QStringLiteral(" AND %1 = ?").arg(QLatin1String(column)),
                           {text.trimmed()});
    };
    auto dates = [&] {
        const char* column = orderDateKindColumn(s.dateKind);
        // Needs both the switch and a known date kind. Both ends are inclusive, so equal dates ask
        // for a single day.
        if (s.dateOn && column)
            appendSql(out, QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QLatin1String(column)),
                           {s.from, s.to});
    };
    // The rep filter is shown in the team view only; a value left in it from there must not
    // narrow the personal lists.
    const bool created = in.list == OrderList::Created;
    contains("namefull", s.name);
    equals("moneyback", s.moneyback);
    equals("carrystep", s.carrystep);
    contains("city", s.region);
    // In the team view the rep text is matched against nowman here or against salesman below,
    // never both; the place differs to keep the order of the filters.
    if (!created && in.team)
        equals("nowman", s.rep);
    dates();
    if (created && in.team)
        equals("salesman", s.rep);

    const QString item = s.customItem.trimmed();
    const QString text = s.customText.trimmed();
    // An item without a text, or a text without an item, adds no condition, and neither does a
    // caption that maps to no column.
    const QString column = item.isEmpty() || text.isEmpty()
        ? QString()
        : orderConsoleColumn(item, in.captions);
    if (!column.isEmpty()) {
        // Numbers and dates are compared as the text the grid shows.
        QString expression = column;
        // Example: 订单ID with the text 12 searches CAST(orderID AS TEXT), so orders 12, 120 and 312
        // all match. The suffix test after it catches setdate, backdate and mbdate.
        if (column == QLatin1String("orderID") || column == QLatin1String("custID")
            || column == QLatin1String("tlsum") || column == QLatin1String("amount"))
            expression = QStringLiteral("CAST(%1 AS TEXT)").arg(column);
        else if (column.endsWith(QLatin1String("date")))
            expression = dialect.datePart(Dialect::DatePart::Date, column);
        appendSql(out, QStringLiteral(" AND ") + dialect.containsCondition(expression),
                       {Dialect::containsPattern(text)});
    }
    return out;
}

} // namespace

const char* orderDateKindColumn(const QString& kind)
{
    const QString k = kind.trimmed();
    if (k == QStringLiteral("回访日期"))
        return "backdate";
    if (k == QStringLiteral("创建日期"))
        return "setdate";
    if (k == QStringLiteral("回款日期"))
        return "mbdate";
    return nullptr;
}

const QStringList& orderViewTexts()
{
    static const QStringList texts = textList({"按条件查询", "创建15日以上未回款", "全部"});
    return texts;
}

std::optional<OrderView> orderViewFromText(const QString& text)
{
    const int index = int(orderViewTexts().indexOf(text.trimmed()));
    if (index < 0)
        return std::nullopt;
    // The position in the text list is the enum value, so orderViewTexts() and OrderView must keep
    // the same order: 全部 is index 2 and gives All.
    return OrderView(index);
}

const QStringList& orderDateKindTexts()
{
    static const QStringList texts = textList({"", "回访日期", "创建日期", "回款日期"});
    return texts;
}

QString orderConsoleColumn(const QString& caption, const UserCaptions& userCaptions)
{
    // The result is spliced into SQL as a column name, which works because it is taken from this
    // table or built from the field prefix, not from the typed caption.
    return mapCaption(caption.trimmed(),
                      {
                          {u"订单ID", "orderID"},
                          {u"客户ID", "custID"},
                          {u"客户全称", "namefull"},
                          {u"客户简称", "nameshort"},
                          {u"地区", "city"},
                          {u"联系人", "contactman"},
                          {u"创建日期", "setdate"},
                          {u"回访日期", "backdate"},
                          {u"跟单进程", "carrystep"},
                          {u"正在跟踪人", "nowman"},
                          {u"上个跟踪人", "lastman"},
                          {u"状态", "state"},
                          {u"产品", "product"},
                          {u"数量", "amount"},
                          {u"总金额", "tlsum"},
                          {u"回款状态", "moneyback"},
                          {u"回款日期", "mbdate"},
                          {u"发货状态", "goodout"},
                          {u"描述", "description"},
                          {u"订单号", "orderno"},
                          {u"跟单留言", "followsay"},
                          {u"行业", "calling"},
                      },
                      {{"d", "field", 15}}, userCaptions);
}

BoundSql orderConsoleQuery(const Dialect& dialect, const OrderQueryInput& in)
{
    const bool created = in.list == OrderList::Created;
    // 我的订单 has no views, so a view left in the search is ignored and its filters apply.
    const OrderView view = created ? OrderView::ByCondition : in.search.view;
    const QString repColumn = created ? QStringLiteral("salesman") : QStringLiteral("nowman");

    // Gives the later pieces a WHERE to attach their AND to, even when no filter is set.
    BoundSql sql{QStringLiteral("SELECT * FROM orders WHERE orderID <> 0"), {}};
    if (in.list == OrderList::Running)
        appendSql(sql, QStringLiteral(" AND state = ?"), {OrderService::runningState()});
    if (!in.team) {
        appendSql(sql, QStringLiteral(" AND %1 = ?").arg(repColumn), {in.rep.trimmed()});
    } else {
        // An empty condition from the scope adds no restriction by rep at all.
        const BoundSql reps = in.scope.repCondition(repColumn);
        if (!reps.sql.isEmpty())
            appendSql(sql, QStringLiteral(" AND ") + reps.sql, reps.params);
    }
    switch (view) {
    case OrderView::ByCondition: {
        const BoundSql filters = orderFilters(dialect, in);
        appendSql(sql, filters.sql, filters.params);
        break;
    }
    // The typed filters are not applied in this view. With today at 20 March the limit is 5 March:
    // an order set on 4 March is listed, one set on 5 March is not. ORDER BY has to stay the last
    // text added.
    case OrderView::UnpaidOverFifteenDays:
        appendSql(sql, QStringLiteral(" AND moneyback = ? AND setdate < ?"),
                       {OrderService::notPaidBack(), in.today.addDays(-15)});
        // Newest first; the id keeps orders of one day in a fixed order.
        sql.sql += QStringLiteral(" ORDER BY setdate DESC, orderID DESC");
        break;
    case OrderView::All:
        break;
    }
    return sql;
}

ConsoleRowStyle orderRowStyle(OrderList list, const QString& state, const QDate& setdate,
                            const QDate& today)
{
    ConsoleRowStyle style;
    if (list != OrderList::Running && state.trimmed() == QStringLiteral("已结束"))
        style.firstDataColumn = orderEndedColour;
    // Two invalid dates compare equal in Qt, so the validity test keeps an order without a date
    // from being painted. Both colours can apply to one row.
    if (setdate.isValid() && setdate == today)
        style.row = orderCreatedTodayColour;
    return style;
}

} // namespace orb
