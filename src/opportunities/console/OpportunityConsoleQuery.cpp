/*
 * Turns the filters of an opportunity console page into one SELECT with bound values, and picks
 * the colours of a grid row. opportunityConsoleQuery checks the view scope and the page, then lets
 * a statement builder start from a base SELECT and append conditions one after another. Each
 * appended piece brings its own values, so placeholders and parameters stay in the same order.
 * Blank filters append nothing. Two lookups serve the builder: one finds a date kind by its place
 * in a text list, the other finds the column behind a caption the user picked.
 */
#include "opportunities/console/OpportunityConsoleQuery.h"

#include "core/baseinfo/FieldInfo.h"
#include "opportunities/records/OpportunityService.h"
#include "platform/TextList.h"
#include "platform/db/Dialect.h"

namespace orb {

namespace {

// A group level holding this text counts as not chosen when running() picks the order of the
// overdue list.
const QString everybody = QStringLiteral("全组");

// The column of a date kind; empty for the contact-record kinds.
QString opportunityDateColumn(OpportunityDateKind kind)
{
    // The two contact kinds have no column and fall through to the empty result;
    // addDateCondition() deals with them before it asks for a column.
    switch (kind) {
    case OpportunityDateKind::Backdate: return QStringLiteral("backdate");
    case OpportunityDateKind::Lastdate: return QStringLiteral("lastdate");
    case OpportunityDateKind::Setdate: return QStringLiteral("setdate");
    case OpportunityDateKind::Contacted:
    case OpportunityDateKind::NotContacted:
        break;
    }
    return {};
}

// Builds one page's statement from the input; every value bound.
class OpportunityStatement {
public:
    // Keeps references to the dialect and the input instead of copies, so both must outlive the
    // builder.
    OpportunityStatement(const Dialect& dialect, const OpportunityQueryInput& in)
        : dialect_(dialect)
        , in_(in)
        , s_(in.search)
        , team_(in.viewScope == QStringLiteral("2"))
    {
    }

    // Joins the running state, the reps in scope, the view's own condition and the typed filters,
    // in that order.
    BoundSql running(ConsoleView view) const
    {
        BoundSql sql{QStringLiteral("SELECT * FROM opportunity WHERE state = ?"),
                     {opportunityStateText(OpportunityState::Running)}};
        // With both group levels set, the team's overdue list starts with the oldest date.
        const bool bothLevels = team_ && in_.scope.add2 != everybody && in_.scope.add3 != everybody;
        // The view brings a condition and an order clause. The condition joins the others below,
        // while the order has to wait until the last condition is in.
        const ConsoleViewPart part =
            consoleViewPart(dialect_, view, in_.today,
                            bothLevels ? OverdueOrder::EarliestFirst : OverdueOrder::LatestFirst);
        // The team view takes its reps from the chosen group levels, the personal view binds the
        // current rep alone.
        if (team_)
            appendSql(sql, teamScope());
        else
            appendSql(sql, QStringLiteral(" AND sellman = ?"), {in_.currentRep.trimmed()});
        appendSql(sql, part.condition);
        // The filters count only in 按条件查询; the team's rep filter narrows every view.
        if (view == ConsoleView::ByCondition) {
            nameContains(sql, s_.name);
            equals(sql, "importance", s_.importance);
            equals(sql, "sellstep", s_.step);
            addDateCondition(sql);
            addCustomCondition(sql);
        }
        if (team_)
            equals(sql, "sellman", s_.rep);
        sql.orderBy(part.order);
        return sql;
    }

    // Unlike running(), this applies the typed filters without looking at the view list, and it
    // takes opportunities of any state unless the state filter narrows them.
    BoundSql all() const
    {
        // The later parts begin with AND, so the base statement needs a WHERE condition to attach
        // them to, even when no filter is filled.
        BoundSql sql{QStringLiteral("SELECT * FROM opportunity WHERE optyID <> 0"), {}};
        if (team_) {
            appendSql(sql, teamScope());
        } else {
            // In the personal view a rep sees what he follows and also what he created, so an
            // opportunity he handed on stays in his list. The name is bound twice, once for each
            // placeholder.
            const QString rep = in_.currentRep.trimmed();
            appendSql(sql, QStringLiteral(" AND (sellman = ? OR setman = ?)"), {rep, rep});
        }
        nameContains(sql, s_.name);
        contains(sql, "product", s_.product);
        equals(sql, "importance", s_.importance);
        contains(sql, "state", s_.state);
        contains(sql, "result", s_.result);
        contains(sql, "source", s_.source);
        contains(sql, "sellstep", s_.step);
        contains(sql, "city", s_.city);
        addDateCondition(sql);
        // The rep filter is shown in the team view only; hidden, it narrows nothing.
        if (team_)
            equals(sql, "sellman", s_.rep);
        addCustomCondition(sql);
        // Newest contact first; opportunities without a contact date come after the dated ones,
        // whichever database the dialect stands for.
        sql.orderBy(QStringLiteral(" ORDER BY ")
                    + dialect_.descendingNullsLast(QStringLiteral("lastdate")));
        return sql;
    }

private:
    // The column is a literal from this class and goes into the SQL text; what the user typed goes
    // in as a parameter. A product filter of " pump " adds one condition and binds the pattern
    // made from "pump".
    void contains(BoundSql& sql, const char* column, const QString& text) const
    {
        if (!text.trimmed().isEmpty())
            appendSql(sql, QStringLiteral(" AND ") + dialect_.containsCondition(QLatin1String(column)),
                      {Dialect::containsPattern(text.trimmed())});
    }

    // 客户: the full or the short name.
    void nameContains(BoundSql& sql, const QString& name) const
    {
        const QString t = name.trimmed();
        if (t.isEmpty())
            return;
        // One pattern serves two placeholders and is therefore bound twice. The brackets matter:
        // AND binds tighter than OR, so without them a match on the short name would bypass the
        // conditions in front.
        const QString pattern = Dialect::containsPattern(t);
        appendSql(sql,
                  QStringLiteral(" AND (%1 OR %2)")
                      .arg(dialect_.containsCondition(QStringLiteral("namefull")),
                           dialect_.containsCondition(QStringLiteral("nameshort"))),
                  {pattern, pattern});
    }

    // An exact match on the trimmed text: importance "***" adds " AND importance = ?" and binds
    // "***".
    void equals(BoundSql& sql, const char* column, const QString& text) const
    {
        if (!text.trimmed().isEmpty())
            appendSql(sql, QStringLiteral(" AND %1 = ?").arg(QLatin1String(column)), {text.trimmed()});
    }

    BoundSql teamScope() const
    {
        // An empty rep condition has to give an empty part, since a bare " AND " would break the
        // statement.
        const BoundSql reps = in_.scope.repCondition(QStringLiteral("sellman"));
        if (reps.sql.isEmpty())
            return {};
        return {QStringLiteral(" AND ") + reps.sql, reps.params};
    }

    // Whose contact records the contact kinds count: the rep's own, or his group's.
    BoundSql contactedBy() const
    {
        // The column is qualified with contact because this condition goes into the probe of the
        // contact records, not beside the opportunity's own conditions.
        if (!team_)
            return {QStringLiteral(" AND contact.xsdb = ?"), {in_.currentRep.trimmed()}};
        const BoundSql reps = in_.scope.repCondition(QStringLiteral("contact.xsdb"));
        if (reps.sql.isEmpty())
            return {};
        return {QStringLiteral(" AND ") + reps.sql, reps.params};
    }

    void addDateCondition(BoundSql& sql) const
    {
        // The filter needs both its switch and a known kind. An unknown text gives no kind, so
        // this test has to come before *kind is read.
        const std::optional<OpportunityDateKind> kind = opportunityDateKindOf(s_.dateKind);
        if (!s_.dateOn || !kind)
            return;
        if (*kind == OpportunityDateKind::Contacted || *kind == OpportunityDateKind::NotContacted) {
            // Probed per opportunity: a month of a team's contact records is the larger side.
            appendSql(sql, contactProbeCondition(QStringLiteral("opportunity"), QStringLiteral("optyID"),
                                                 *kind == OpportunityDateKind::Contacted, s_.from,
                                                 s_.to, contactedBy()));
            return;
        }
        // Both ends of the range are included. A row without a date passes neither comparison and
        // drops out, and a start later than the end matches nothing.
        appendSql(sql, QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(opportunityDateColumn(*kind)),
                  {s_.from, s_.to});
    }

    void addCustomCondition(BoundSql& sql) const
    {
        const QString text = s_.customText.trimmed();
        // The picked item is turned into a column name before it reaches the SQL text; an item
        // that names no column adds no condition.
        const QString column = opportunityQueryColumn(s_.customItem, in_.captions);
        if (text.isEmpty() || column.isEmpty())
            return;
        // Numbers and dates are searched as the text the grid shows.
        static const QStringList numbers =
            textList({"optyID", "custID", "amounts", "sellsum", "sussrate"});
        // Item 总金额 gives sellsum, which is cast to text, so "50" finds 1500. Item 回访日期 gives
        // backdate, whose name ends in "date", so its date part is searched. Other columns are
        // searched as they are.
        QString expression = column;
        if (numbers.contains(column))
            expression = QStringLiteral("CAST(%1 AS TEXT)").arg(column);
        else if (column.endsWith(QLatin1String("date")))
            expression = dialect_.datePart(Dialect::DatePart::Date, column);
        appendSql(sql, QStringLiteral(" AND ") + dialect_.containsCondition(expression),
                  {Dialect::containsPattern(text)});
    }

    const Dialect& dialect_;
    const OpportunityQueryInput& in_;
    // Refers into in_, so it is valid just as long as the input is.
    const OpportunitySearch& s_;
    bool team_;
};

} // namespace

const QStringList& opportunityDateKindTexts()
{
    // The order must match OpportunityDateKind value for value, because opportunityDateKindOf()
    // casts a position in this list to the enum.
    static const QStringList texts = textList({"回访日期", "最近联系日期", "创建日期", "已联系", "未联系"});
    return texts;
}

std::optional<OpportunityDateKind> opportunityDateKindOf(const QString& text)
{
    // 已联系 stands at index 3, which is Contacted. A text outside the list gives -1 and so no kind.
    const int index = int(opportunityDateKindTexts().indexOf(text.trimmed()));
    if (index < 0)
        return std::nullopt;
    return OpportunityDateKind(index);
}

QString opportunityQueryColumn(const QString& item, const UserCaptions& captions)
{
    // The last rule joins captions to user-defined columns by number: the caption stored under s3
    // leads to the column field3.
    return mapCaption(item.trimmed(),
                      {
                          {u"商机ID", "optyID"},
                          {u"商机描述", "description"},
                          {u"产品", "product"},
                          {u"数量", "amounts"},
                          {u"总金额", "sellsum"},
                          {u"客户ID", "custID"},
                          {u"客户全称", "namefull"},
                          {u"客户简称", "nameshort"},
                          {u"联系人", "contactman"},
                          {u"地区", "city"},
                          {u"行业", "calling"},
                          {u"最近联系日期", "lastdate"},
                          {u"创建日期", "setdate"},
                          {u"回访日期", "backdate"},
                          {u"结束日期", "closedate"},
                          {u"创建人", "setman"},
                          {u"当前跟踪人", "sellman"},
                          {u"前个跟踪人", "lastman"},
                          {u"状态", "state"},
                          {u"销售进程", "sellstep"},
                          {u"商机来源", "source"},
                          {u"重要程度", "importance"},
                          {u"成功率", "sussrate"},
                          {u"销售结果", "result"},
                          {u"原因分析", "reason"},
                      },
                      {{"s", "field", 10}}, captions);
}

// Neither the view scope nor the state narrows this, so an ended opportunity is found as well.
BoundSql oneOpportunityQuery(qint64 optyID)
{
    return {QStringLiteral("SELECT * FROM opportunity WHERE optyID = ?"), {optyID}};
}

BoundSql customerOpportunitiesQuery(qint64 custID)
{
    // Sorting by id gives the customer's opportunities a fixed order from one run to the next.
    return {QStringLiteral("SELECT * FROM opportunity WHERE custID = ? ORDER BY optyID"),
            {custID}};
}

std::optional<BoundSql> opportunityConsoleQuery(const Dialect& dialect,
                                                const OpportunityQueryInput& input)
{
    // Checked before the builder is made, because the builder takes any scope other than "2" for
    // the personal view.
    if (input.viewScope != QStringLiteral("1") && input.viewScope != QStringLiteral("2"))
        return std::nullopt;
    const OpportunityStatement statement(dialect, input);
    // The view text matters on the running page alone. There an unknown text yields no statement
    // instead of a list without the view's condition.
    switch (input.page) {
    case OpportunityPage::Running:
        if (const std::optional<ConsoleView> view = consoleViewOf(input.search.view))
            return statement.running(*view);
        return std::nullopt;
    case OpportunityPage::All:
        return statement.all();
    case OpportunityPage::Analysis:
        break;
    }
    return std::nullopt;
}

ConsoleRowStyle opportunityRowStyle(OpportunityPage page, const OpportunityRowFacts& row,
                                    const QDate& today)
{
    ConsoleRowStyle style;
    if (page == OpportunityPage::Analysis)
        return style;
    if (row.importance.trimmed() == QStringLiteral("***"))
        style.firstDataColumn = keyOpportunityColour;
    if (page == OpportunityPage::Running) {
        // Two null dates compare equal, so the validity check keeps a row without a contact date
        // from being coloured when today is invalid.
        if (row.lastdate.isValid() && row.lastdate == today)
            style.row = contactedTodayColour;
    } else if (row.state.trimmed() == opportunityStateText(OpportunityState::Ended)) {
        style.firstDataColumn = silverColour;
    }
    return style;
}

} // namespace orb
