/*
 * Turns the filter controls of a reallocation tab into one SELECT with bound values. A fixed table
 * gives the tab's SELECT head, key column and holder column; build() adds the group scope, then
 * either a preset condition, nothing more, or the filters gathered by conditions(), depending on
 * the mode. Filter pieces start with " AND " and are appended together with their parameters, so
 * placeholders and values stay in the same order. Tabs, modes and date kinds meet as texts and
 * enum values, so the lists offered to the user and the comparisons made here have to agree.
 */
#include "teamwork/reallocation/CandidateQuery.h"

#include "core/baseinfo/ConsoleStatements.h"
#include "core/rawdata/RawDataService.h"
#include "customers/console/CustomerConsoleQuery.h"
#include "customers/records/CustomerService.h"
#include "opportunities/console/OpportunityConsoleQuery.h"
#include "orders/console/OrderConsoleQuery.h"
#include "platform/TextList.h"
#include "platform/db/Dataset.h"
#include "platform/db/Dialect.h"
#include "prospects/collection/RawDataConsoleQuery.h"

namespace orb {

namespace {

// A filter may test a column that is not selected: backdate, collectdate, relation and sort are
// missing here and still work in the WHERE clause.
const QString customerColumns = QStringLiteral(
    "custID,namefull,nameshort,city,nowman,lastman,devpdate,step,followstate,lastdate");
const QString materialColumns = QStringLiteral(
    "matlID,namefull,city,collectman,collectdate,devpstate,devpresult,devpman,tocust,calling,"
    "devpdate");

// One row of fixed SQL names for a tab. These strings go into the statement as they are, so they
// must never come from user input.
struct TabTable {
    QString head;      // SELECT … FROM <table>
    QString key;       // id column, the list's order
    QString repColumn; // the holder the scope narrows; empty for none
};

TabTable tabTable(ReallocationTab tab)
{
    switch (tab) {
    case ReallocationTab::Customers:
        return {QStringLiteral("SELECT %1 FROM customer").arg(customerColumns),
                QStringLiteral("custID"), QStringLiteral("nowman")};
    case ReallocationTab::Opportunities:
        return {QStringLiteral("SELECT * FROM opportunity"), QStringLiteral("optyID"),
                QStringLiteral("sellman")};
    case ReallocationTab::Orders:
        return {QStringLiteral("SELECT * FROM orders"), QStringLiteral("orderID"),
                QStringLiteral("nowman")};
    case ReallocationTab::RawData:
        return {QStringLiteral("SELECT %1 FROM material").arg(materialColumns),
                QStringLiteral("matlID"), QStringLiteral("devpman")};
    case ReallocationTab::Sources:
        // The empty repColumn is never handed to the scope, because build() returns for the
        // sources before it asks for a rep condition.
        return {QStringLiteral("SELECT * FROM source"), QStringLiteral("sourceID"), {}};
    }
    return {};
}

// The plain date kinds of a tab and the column each compares.
const char* dateColumn(ReallocationTab tab, const QString& kind)
{
    // The same caption can stand for different columns: 创建日期 is devpdate for customers but setdate
    // for opportunities and orders. That is why each tab has its own list.
    struct Kind {
        const char16_t* text;
        const char* column;
    };
    static const QList<Kind> customers = {{u"回访日期", "backdate"}, {u"最近联系日期", "lastdate"},
                                          {u"创建日期", "devpdate"}, {u"收集日期", "collectdate"}};
    static const QList<Kind> opportunities = {
        {u"回访日期", "backdate"}, {u"最近联系日期", "lastdate"}, {u"创建日期", "setdate"}};
    static const QList<Kind> orders = {
        {u"回访日期", "backdate"}, {u"回款日期", "mbdate"}, {u"创建日期", "setdate"}};
    static const QList<Kind> rawData = {{u"收集日期", "collectdate"}, {u"开发日期", "devpdate"}};
    const QList<Kind>* kinds = nullptr;
    switch (tab) {
    case ReallocationTab::Customers: kinds = &customers; break;
    case ReallocationTab::Opportunities: kinds = &opportunities; break;
    case ReallocationTab::Orders: kinds = &orders; break;
    case ReallocationTab::RawData: kinds = &rawData; break;
    // Returns at once, since the loop below dereferences kinds and the sources have no list.
    case ReallocationTab::Sources: return nullptr;
    }
    for (const Kind& k : *kinds)
        if (kind == QString::fromUtf16(k.text))
            return k.column;
    // A null result makes the caller leave the date condition out, so an unknown kind does not
    // narrow the list.
    return nullptr;
}

// These two are not columns but a test on contact records, so conditions() handles them before it
// asks dateColumn(). The texts must equal those in candidateDateKinds().
QString contactedKind() { return QStringLiteral("已联系"); }
QString notContactedKind() { return QStringLiteral("未联系"); }

// The 自定查询项 column of a tab; empty when the caption names nothing.
QString customColumn(ReallocationTab tab, const QString& caption, const UserCaptions& captions)
{
    // Each module resolves the caption with its own function, and the user's own captions are
    // passed along for the lookup.
    switch (tab) {
    case ReallocationTab::Customers: return consoleCustomColumn(caption, captions);
    case ReallocationTab::Opportunities: return opportunityQueryColumn(caption, captions);
    case ReallocationTab::Orders: return orderConsoleColumn(caption, captions);
    case ReallocationTab::RawData: return rawDataConsoleColumn(caption, captions);
    case ReallocationTab::Sources: return {};
    }
    return {};
}

// Collects conditions in out, each starting with " AND ", so the result can only follow an
// existing WHERE condition. It keeps a reference to the dialect, which must outlive it.
class Conditions {
public:
    Conditions(const Dialect& dialect) : dialect_(dialect) {}

    void contains(const QString& expression, const QString& text)
    {
        // Blank text adds no condition at all, so an untouched control does not narrow the list.
        // The text is bound as a pattern and never becomes part of the SQL.
        if (!text.trimmed().isEmpty())
            appendSql(out, QStringLiteral(" AND ") + dialect_.containsCondition(expression),
                      {Dialect::containsPattern(text.trimmed())});
    }
    void equals(const char* column, const QString& text)
    {
        if (!text.trimmed().isEmpty())
            appendSql(out, QStringLiteral(" AND %1 = ?").arg(QLatin1String(column)),
                      {text.trimmed()});
    }
    // Numbers and dates are searched as the text the grids show.
    void custom(const QString& column, const QString& text)
    {
        // Numeric columns by exact name. A new numeric column that can be queried has to be added
        // here, or it reaches the text search without the cast.
        static const QStringList numbers = textList({"custID", "optyID", "orderID", "matlID",
                                                     "amounts", "amount", "sellsum", "tlsum",
                                                     "sussrate"});
        QString expression = column;
        // With the cast, typing 12 for orderID can find 12 as well as 3125. Columns ending in
        // "date" are reduced to their date part instead, and others are searched unchanged.
        if (numbers.contains(column))
            expression = QStringLiteral("CAST(%1 AS TEXT)").arg(column);
        else if (column.endsWith(QLatin1String("date")))
            expression = dialect_.datePart(Dialect::DatePart::Date, column);
        contains(expression, text);
    }

    BoundSql out;

private:
    const Dialect& dialect_;
};

} // namespace

// build() recognises a mode by comparing it with these texts, so the mode lists are made from the
// same functions.
QString candidateByCondition() { return consoleViewText(ConsoleView::ByCondition); }
QString candidateAll() { return consoleViewText(ConsoleView::All); }
QString candidateNotContactedMonth() { return QStringLiteral("已一个月以上未联系"); }
QString candidateNoOrderTwoMonths() { return QStringLiteral("已开发2个月以上还未有订单"); }

QStringList candidateModes(ReallocationTab tab)
{
    switch (tab) {
    case ReallocationTab::Customers:
        return {candidateByCondition(), candidateAll(), candidateNotContactedMonth(),
                candidateNoOrderTwoMonths()};
    case ReallocationTab::Sources:
        return {};
    default:
        return {candidateByCondition(), candidateAll()};
    }
}

QStringList candidateDateKinds(ReallocationTab tab)
{
    // Each text offered here needs an entry in dateColumn() or has to be one of the two contact
    // kinds; otherwise choosing it would add no condition.
    switch (tab) {
    case ReallocationTab::Customers:
        return textList({"回访日期", "最近联系日期", "创建日期", "收集日期", "已联系", "未联系"});
    case ReallocationTab::Opportunities:
        return textList({"回访日期", "最近联系日期", "创建日期"});
    case ReallocationTab::Orders:
        return textList({"回访日期", "回款日期", "创建日期"});
    case ReallocationTab::RawData:
        return textList({"收集日期", "开发日期"});
    case ReallocationTab::Sources:
        return {};
    }
    return {};
}

QString CandidateQuery::keyColumn(ReallocationTab tab) { return tabTable(tab).key; }

void CandidateQuery::open(Dataset& rows, ReallocationTab tab, const BoundSql& list)
{
    if (tab == ReallocationTab::Opportunities)
        rows.openInPages(list);
    else
        rows.open(list);
}

// Returns empty SQL when no filter holds anything, which build() uses to refuse an unfiltered
// search. Blank texts, a date switched off and an unknown custom caption all count as nothing.
BoundSql CandidateQuery::conditions(const Dialect& dialect, ReallocationTab tab,
                                    const CandidateFilters& f, const GroupScope& scope)
{
    Conditions c(dialect);
    const QString city = QStringLiteral("city");
    const QString namefull = QStringLiteral("namefull");
    auto dates = [&] {
        if (!f.dateOn)
            return;
        const QString kind = f.dateKind.trimmed();
        if (tab == ReallocationTab::Customers
            && (kind == contactedKind() || kind == notContactedKind())) {
            // Only contacts by the reps of the scope count.
            BoundSql who = scope.repCondition(QStringLiteral("xsdb"));
            // The scope gives a bare condition, or nothing when it does not narrow. The " AND " is
            // added only to a real one, as a lone " AND " would break the statement.
            if (!who.sql.isEmpty())
                who.sql.prepend(QStringLiteral(" AND "));
            appendSql(c.out, contactRangeCondition(QStringLiteral("custID"),
                                                   kind == contactedKind(), f.from, f.to, who));
            return;
        }
        // Both ends are included: from the 1st to the 5th also finds rows dated the 1st and the
        // 5th. A range whose start lies after its end matches no row.
        if (const char* column = dateColumn(tab, kind))
            appendSql(c.out, QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QLatin1String(column)),
                      {f.from, f.to});
    };
    auto custom = [&] {
        // A caption without text, or text without a caption, is no condition yet.
        if (f.customItem.trimmed().isEmpty() || f.customText.trimmed().isEmpty())
            return;
        const QString column = customColumn(tab, f.customItem, f.captions);
        if (!column.isEmpty())
            c.custom(column, f.customText);
    };

    switch (tab) {
    case ReallocationTab::Customers:
        c.contains(namefull, f.name);
        c.equals("nowman", f.holder);
        c.equals("step", f.step);
        c.contains(city, f.region);
        c.equals("relation", f.relation);
        c.equals("sort", f.sort);
        c.equals("followstate", f.followState);
        dates();
        custom();
        break;
    case ReallocationTab::Opportunities:
        c.contains(namefull, f.name);
        c.contains(QStringLiteral("product"), f.product);
        c.equals("sellman", f.holder);
        c.contains(city, f.region);
        c.equals("sellstep", f.sellStep);
        dates();
        custom();
        break;
    case ReallocationTab::Orders:
        c.contains(namefull, f.name);
        c.contains(QStringLiteral("product"), f.product);
        c.equals("nowman", f.holder);
        c.contains(city, f.region);
        c.equals("moneyback", f.moneyBack);
        dates();
        custom();
        break;
    case ReallocationTab::RawData:
        // Added whatever the other filters hold, so the conditions of this tab are never empty:
        // searching by condition with blank controls still lists the raw data of the chosen kind.
        appendSql(c.out, QStringLiteral(" AND tocust = ?"),
                  {f.converted ? RawDataService::converted() : RawDataService::unconverted()});
        c.contains(namefull, f.name);
        c.equals("devpman", f.holder);
        c.equals("devpstate", f.devpState);
        c.contains(city, f.region);
        c.contains(QStringLiteral("calling"), f.calling);
        dates();
        custom();
        break;
    case ReallocationTab::Sources:
        c.contains(QStringLiteral("title"), f.title);
        c.contains(QStringLiteral("collectman"), f.collectman);
        c.contains(QStringLiteral("type"), f.type);
        c.contains(QStringLiteral("area"), f.area);
        c.contains(QStringLiteral("calling"), f.calling);
        break;
    }
    return c.out;
}

std::optional<BoundSql> CandidateQuery::build(const Dialect& dialect, ReallocationTab tab,
                                              const CandidateFilters& filters,
                                              const QString& mode, const GroupScope& scope,
                                              const QDate& today)
{
    const TabTable table = tabTable(tab);
    // The test on the key gives every later piece a WHERE to follow with " AND ", and it keeps a
    // row with key 0 out of the list.
    BoundSql sql{table.head + QStringLiteral(" WHERE ") + table.key + QStringLiteral(" <> 0"), {}};
    const QString order = QStringLiteral(" ORDER BY ") + table.key;

    // The sources have neither scope nor mode: their filters always apply.
    if (tab == ReallocationTab::Sources) {
        appendSql(sql, conditions(dialect, tab, filters, scope));
        sql.orderBy(order);
        return sql;
    }

    // Added before the modes are told apart, so the presets and 全部 stay within the group scope as
    // well.
    const BoundSql reps = scope.repCondition(table.repColumn);
    if (!reps.sql.isEmpty())
        appendSql(sql, QStringLiteral(" AND ") + reps.sql, reps.params);

    const QString m = mode.trimmed();
    if (tab == ReallocationTab::Customers && m == candidateNotContactedMonth()) {
        // No filter counts here; a customer never contacted has no lastdate and is not listed.
        appendSql(sql, QStringLiteral(" AND lastdate < ?"), {today.addDays(-30)});
        // The most recent of the overdue contacts come first; custID settles the order within one
        // day.
        sql.orderBy(QStringLiteral(" ORDER BY lastdate DESC, custID"));
        return sql;
    }
    if (tab == ReallocationTab::Customers && m == candidateNoOrderTwoMonths()) {
        // Still 潜在 is what tells a customer without an order.
        appendSql(sql, QStringLiteral(" AND step = ? AND devpdate < ?"),
                  {stepText(CustomerStep::Potential), today.addDays(-60)});
        sql.orderBy(QStringLiteral(" ORDER BY devpdate, custID"));
        return sql;
    }
    // The filters are ignored here, even when the controls still hold text.
    if (m == candidateAll()) {
        sql.orderBy(order);
        return sql;
    }
    if (m != candidateByCondition())
        return std::nullopt;
    const BoundSql c = conditions(dialect, tab, filters, scope);
    // Without this, a search with blank controls would list the same rows as 全部. The caller gets
    // no statement and has to handle that.
    if (c.sql.isEmpty())
        return std::nullopt;
    appendSql(sql, c);
    sql.orderBy(order);
    return sql;
}

} // namespace orb
