/*
 * Turns a console tab, the contents of its search box and a date into one parameterised SELECT on
 * the customer table, and chooses the colours of a listed row. build starts from the common column
 * list, limits whose customers are seen, adds the filter conditions and puts the order last. The
 * scope and filter helpers give fragments that begin with AND and carry their values along, so
 * placeholders and parameters stay in the same order. build sets the group scope that the scope
 * helpers read, so those make sense only during a build. The date kind texts serve both the
 * drop-downs and the way back from a chosen text.
 */
#include "customers/console/CustomerConsoleQuery.h"

#include "core/baseinfo/FieldInfo.h"
#include "customers/records/CustomerService.h"
#include "platform/TextList.h"
#include "platform/db/Database.h"
#include "platform/db/TruthValue.h"

#include <stdexcept>

namespace orb {

namespace {

// Starts with a space so it can follow the last condition directly. Customers without a date come
// last instead of heading the list. The column goes into the SQL as text, so pass only fixed
// names.
QString descending(const Database& db, const char* column)
{
    return QStringLiteral(" ORDER BY ") + db.dialect().sortedDescendingNullsLast(QLatin1String(column));
}

// The column a date kind ranges over; empty for the contact-record kinds.
const char* dateColumn(DateKind kind)
{
    // The two contact kinds leave the switch and give the empty text; addDateCondition deals with
    // them before it asks for a column.
    switch (kind) {
    case DateKind::Backdate: return "backdate";
    case DateKind::Lastdate: return "lastdate";
    case DateKind::Devpdate: return "devpdate";
    case DateKind::Collectdate: return "collectdate";
    case DateKind::Contacted:
    case DateKind::NotContacted:
        break;
    }
    return "";
}

} // namespace

// Works as a range test because the list tabs have neighbouring values, 0 to 4. A new list tab has
// to keep that run unbroken.
bool isListTab(ConsoleTab tab)
{
    return int(tab) >= int(ConsoleTab::Potential) && int(tab) <= int(ConsoleTab::Archive);
}

QString dateKindText(DateKind kind)
{
    // Indexed by the enum's value, so the texts must stay in the order of DateKind.
    static const QStringList texts =
        textList({"回访日期", "最近联系日期", "创建日期", "收集日期", "已联系", "未联系"});
    return texts.at(int(kind));
}

// Searches through dateKindText, so both directions share one table. Outer spaces are ignored; an
// empty or unknown text gives nullopt, which addDateCondition takes as no date condition.
std::optional<DateKind> dateKindFromText(const QString& text)
{
    for (DateKind kind : {DateKind::Backdate, DateKind::Lastdate, DateKind::Devpdate,
                          DateKind::Collectdate, DateKind::Contacted, DateKind::NotContacted}) {
        if (dateKindText(kind) == text.trimmed())
            return kind;
    }
    return std::nullopt;
}

// The first kind is the tab's default: the reserve tab opens with 创建日期, the other list tabs with
// 回访日期. Persons and Analysis give an empty list.
QStringList dateKindTexts(ConsoleTab tab)
{
    using K = DateKind;
    QList<DateKind> kinds;
    switch (tab) {
    case ConsoleTab::Closed:
        kinds = {K::Backdate, K::Lastdate, K::Contacted, K::NotContacted};
        break;
    case ConsoleTab::Shared:
        kinds = {K::Backdate, K::Lastdate, K::Devpdate, K::Collectdate};
        break;
    case ConsoleTab::Reserve:
        kinds = {K::Devpdate, K::Collectdate, K::Lastdate, K::Backdate};
        break;
    case ConsoleTab::Potential:
    case ConsoleTab::Archive:
        kinds = {K::Backdate, K::Lastdate, K::Devpdate, K::Collectdate, K::Contacted,
                 K::NotContacted};
        break;
    case ConsoleTab::Persons:
    case ConsoleTab::Analysis:
        break;
    }
    QStringList texts;
    for (DateKind kind : kinds)
        texts << dateKindText(kind);
    return texts;
}

// The result is put into the SQL as a name and cannot be bound, so only names from these tables
// may come out. The clue columns are not among columns(), yet a condition may still use them.
QString consoleCustomColumn(const QString& caption, const UserCaptions& userCaptions)
{
    return mapCaption(caption.trimmed(),
                      {
                          {u"客户ID", "custID"},
                          {u"客户全称", "namefull"},
                          {u"客户简称", "nameshort"},
                          {u"负责人", "keyman"},
                          {u"负责人职务", "keytitle"},
                          {u"行业", "calling"},
                          {u"地区", "city"},
                          {u"电话", "tel"},
                          {u"传真", "fax"},
                          {u"邮编", "postcode"},
                          {u"电邮", "email"},
                          {u"地址", "address"},
                          {u"网址", "website"},
                          {u"收集人", "collectman"},
                          {u"开发人", "devpman"},
                          {u"正在跟踪人", "nowman"},
                          {u"前个跟踪人", "lastman"},
                          {u"收集日期", "collectdate"},
                          {u"开发日期", "devpdate"},
                          {u"回访日期", "backdate"},
                          {u"状态", "step"},
                          {u"迟访设定", "lateset"},
                          {u"跟踪进程", "followstep"},
                          {u"跟踪设定", "followset"},
                          {u"开发结果", "devpresult"},
                          {u"客户分类", "sort"},
                          {u"客户关系", "relation"},
                          {u"最近联系日期", "lastdate"},
                      },
                      {{"c", "field", 10}, {"m", "clue", 12}}, userCaptions);
}

// --- Statements ---------------------------------------------------------------------------------

CustomerConsoleQuery::CustomerConsoleQuery(Database& db, const Session& session)
    : db_(db)
    , session_(session)
{
}

// The position in this list is the column's position in the result. The names are split at the
// commas without trimming, so a space after a comma would become part of a name.
const QStringList& CustomerConsoleQuery::columns()
{
    static const QStringList cols = QStringLiteral(
        "custid,namefull,nameshort,keyman,keytitle,city,tel,fax,postcode,email,address,website,"
        "collectman,devpman,nowman,lastman,collectdate,devpdate,backdate,lateset,followstep,"
        "followset,field1,field2,field3,field4,field5,field6,field7,field8,field9,field10,step,"
        "relation,sort,followstate,calling,add1,add2,lastdate").split(QLatin1Char(','));
    return cols;
}

namespace {

// Ends in an open WHERE, so the caller must first add a condition without a leading AND.
QString selectColumns()
{
    return QStringLiteral("SELECT ") + CustomerConsoleQuery::columns().join(QLatin1Char(','))
        + QStringLiteral(" FROM customer WHERE ");
}

} // namespace

// The scope "2" is the team view; any other value counts as the personal view.
bool CustomerConsoleQuery::team() const
{
    return session_.viewScope() == QStringLiteral("2");
}

// Each case first puts a plain condition after WHERE, then fragments that start with AND, then at
// most one order. A potential tab in the personal view begins with nowman = ? AND followstate = ?
// AND step = ?, bound to the rep, the lead state and the potential step.
BoundSql CustomerConsoleQuery::build(ConsoleTab tab, const ConsoleSearch& search,
                                     const QDate& today)
{
    // Refused before any read of the database, so a wrong tab leaves scope_ as it was.
    if (!isListTab(tab))
        throw std::invalid_argument("the console lists customers on tabs 0 to 4 only");
    // Set before any fragment is made, since teamScope, archiveScope and contactedBy read it.
    scope_ = GroupScope::ofRep(db_, session_.currentRep());
    const QString rep = session_.currentRep();
    const bool teamView = team();
    const QString shared = poolText(CustomerPool::Shared);
    const QString reserve = poolText(CustomerPool::Reserve);

    BoundSql sql{selectColumns(), {}};
    switch (tab) {
    case ConsoleTab::Potential: {
        // In the personal view the rep comes first, with its AND at the end. In the team view the
        // scope is added after the fixed conditions instead.
        if (!teamView)
            appendSql(sql, QStringLiteral("nowman = ? AND "), {rep});
        appendSql(sql, QStringLiteral("followstate = ? AND step = ?"),
               {followStateText(FollowState::Lead), stepText(CustomerStep::Potential)});
        // The view supplies both a condition and an order. The order waits until the end, because
        // no condition may follow ORDER BY.
        const ConsoleViewPart view = consoleViewPart(db_.dialect(), search.view, today);
        appendSql(sql, view.condition);
        if (teamView)
            appendSql(sql, teamScope());
        // The search box counts only in 按条件查询; the team's rep filter narrows every view.
        if (search.view == ConsoleView::ByCondition)
            appendSql(sql, filterConditions(tab, search, false));
        // filterConditions was called without the rep above, so this is the one place where the
        // filter is added, and it is added in every view.
        if (teamView && !search.rep.trimmed().isEmpty())
            appendSql(sql, QStringLiteral(" AND nowman = ?"), {search.rep.trimmed()});
        sql.orderBy(view.order);
        break;
    }
    case ConsoleTab::Closed:
        if (!teamView)
            appendSql(sql, QStringLiteral("nowman = ? AND "), {rep});
        appendSql(sql, QStringLiteral("step = ?"), {stepText(CustomerStep::Closed)});
        if (teamView)
            appendSql(sql, teamScope());
        // The rep filter is passed on only in the team view; in the personal view nowman is
        // already fixed to the current rep.
        appendSql(sql, filterConditions(tab, search, teamView));
        sql.orderBy(descending(db_, "lastdate"));
        break;
    case ConsoleTab::Shared:
        // A pool customer carries the pool's text in nowman in place of a rep, so this one
        // comparison selects the pool and no rep or team condition is needed.
        appendSql(sql, QStringLiteral("nowman = ?"), {shared});
        appendSql(sql, filterConditions(tab, search, false));
        sql.orderBy(descending(db_, "lastdate"));
        break;
    case ConsoleTab::Reserve:
        appendSql(sql, QStringLiteral("nowman = ?"), {reserve});
        appendSql(sql, filterConditions(tab, search, false));
        // The reserve pool is sorted by devpdate, unlike the closed and shared tabs, which go by
        // the last contact.
        sql.orderBy(descending(db_, "devpdate"));
        break;
    case ConsoleTab::Archive:
        // No order: the archive keeps the order the database gives.
        sql.sql += QStringLiteral("custID <> 0");
        if (!teamView)
            appendSql(sql, QStringLiteral(" AND nowman = ?"), {rep});
        else
            appendSql(sql, archiveScope());
        appendSql(sql, filterConditions(tab, search, teamView));
        break;
    // isListTab has already turned these away; the cases keep the switch complete for the enum.
    case ConsoleTab::Persons:
    case ConsoleTab::Analysis:
        break;
    }
    return sql;
}

// Collects the conditions of the fields this tab reads; other fields in the search are ignored.
// Blank fields add nothing, so an empty search box gives an empty fragment and the tab shows its
// whole scope. For example, the closed tab with only a region filled in yields one condition on
// city and one parameter.
BoundSql CustomerConsoleQuery::filterConditions(ConsoleTab tab, const ConsoleSearch& s,
                                                bool withRep)
{
    const Dialect& dialect = db_.dialect();
    BoundSql out;
    // The column is a fixed name written into the SQL, the typed text is trimmed and bound. Text
    // of spaces alone counts as empty.
    auto contains = [&](const char* column, const QString& text) {
        if (!text.trimmed().isEmpty())
            appendSql(out, QStringLiteral(" AND ") + dialect.containsCondition(QLatin1String(column)),
                   {Dialect::containsPattern(text.trimmed())});
    };
    auto equals = [&](const char* column, const QString& text) {
        if (!text.trimmed().isEmpty())
            appendSql(out, QStringLiteral(" AND %1 = ?").arg(QLatin1String(column)), {text.trimmed()});
    };
    auto rep = [&] {
        if (withRep)
            equals("nowman", s.rep);
    };

    switch (tab) {
    case ConsoleTab::Potential:
    case ConsoleTab::Closed:
        contains("namefull", s.name);
        contains("city", s.region);
        // Matches part of the step on these two tabs, while the shared and archive tabs below need
        // the whole text.
        contains("followstep", s.followStep);
        addDateCondition(out, s);
        rep();
        break;
    case ConsoleTab::Shared:
        contains("namefull", s.name);
        contains("city", s.region);
        equals("step", s.step);
        equals("followstep", s.followStep);
        addDateCondition(out, s);
        break;
    case ConsoleTab::Reserve:
        contains("namefull", s.name);
        equals("lastman", s.lastman);
        contains("city", s.region);
        addDateCondition(out, s);
        break;
    case ConsoleTab::Archive:
        contains("tel", s.tel);
        contains("namefull", s.name);
        contains("add2", s.product);
        equals("step", s.step);
        contains("city", s.region);
        equals("sort", s.sort);
        equals("followstep", s.followStep);
        equals("followstate", s.followState);
        equals("relation", s.relation);
        addDateCondition(out, s);
        rep();
        break;
    case ConsoleTab::Persons:
    case ConsoleTab::Analysis:
        break;
    }
    // Applies to every list tab, so it stands after the switch.
    addCustomCondition(out, s);
    return out;
}

// Adds nothing unless the date box is ticked and the kind's text is known, so dates left in the
// fields of an unticked range have no effect.
void CustomerConsoleQuery::addDateCondition(BoundSql& sql, const ConsoleSearch& search)
{
    const std::optional<DateKind> kind = dateKindFromText(search.dateKind);
    if (!search.dateOn || !kind)
        return;
    // Has to come before the column comparison: dateColumn is empty for these two kinds and would
    // leave a comparison without a left side. contactedBy decides whose contacts count.
    if (*kind == DateKind::Contacted || *kind == DateKind::NotContacted) {
        appendSql(sql, contactRangeCondition(QStringLiteral("custID"), *kind == DateKind::Contacted,
                                             search.from, search.to, contactedBy()));
        return;
    }
    // arg replaces both %1 marks with the same column. Both ends belong to the range; a start
    // after the end matches nothing, and customers without that date drop out, since a comparison
    // with NULL is not true.
    appendSql(sql, QStringLiteral(" AND %1 >= ? AND %1 <= ?").arg(QLatin1String(dateColumn(*kind))),
              {search.from, search.to});
}

// Needs both the item and the text; a half-filled pair is ignored.
void CustomerConsoleQuery::addCustomCondition(BoundSql& sql, const ConsoleSearch& search)
{
    const QString item = search.customItem.trimmed();
    const QString text = search.customText.trimmed();
    if (item.isEmpty() || text.isEmpty())
        return;
    // The user captions are read afresh: a caption renamed since the login counts at once.
    const QString column = consoleCustomColumn(item, readUserCaptions(db_));
    // A caption that names no column adds no condition, so the list stays unfiltered by it.
    if (column.isEmpty())
        return;
    // Dates and the id are compared as the text the grid shows.
    const Dialect& dialect = db_.dialect();
    // The two tests use the spelling of consoleCustomColumn, where custID has capitals, because
    // this comparison is case-sensitive. The ending "date" picks out collectdate, devpdate,
    // backdate and lastdate but not lateset.
    QString expression = column;
    if (column == QLatin1String("custID"))
        expression = QStringLiteral("CAST(custID AS TEXT)");
    else if (column.endsWith(QLatin1String("date")))
        expression = dialect.datePart(Dialect::DatePart::Date, column);
    appendSql(sql, QStringLiteral(" AND ") + dialect.containsCondition(expression),
           {Dialect::containsPattern(text)});
}

// Limits the contact date kinds to contacts made by the current rep or, in the team view, by the
// reps of the group. An empty result lets any rep's contact count.
BoundSql CustomerConsoleQuery::contactedBy() const
{
    if (!team())
        return {QStringLiteral(" AND xsdb = ?"), {session_.currentRep()}};
    const BoundSql reps = scope_.repCondition(QStringLiteral("xsdb"));
    if (reps.sql.isEmpty())
        return {};
    return {QStringLiteral(" AND ") + reps.sql, reps.params};
}

// Limits the potential and closed tabs in the team view. An empty rep condition stands for no
// limit on reps, so the pools, which also live in nowman, have to be shut out by name.
BoundSql CustomerConsoleQuery::teamScope() const
{
    const BoundSql reps = scope_.repCondition(QStringLiteral("nowman"));
    // The whole company: every rep's customers, never the pools.
    if (reps.sql.isEmpty())
        return {QStringLiteral(" AND nowman <> ? AND nowman <> ?"),
                {poolText(CustomerPool::Shared), poolText(CustomerPool::Reserve)}};
    return {QStringLiteral(" AND ") + reps.sql, reps.params};
}

BoundSql CustomerConsoleQuery::archiveScope() const
{
    const BoundSql reps = scope_.repCondition(QStringLiteral("nowman"));
    // With the whole company in view the archive needs no condition at all, and the pools are
    // included as well.
    if (reps.sql.isEmpty())
        return {};
    // A group's archive holds its reps' customers and both pools.
    return {QStringLiteral(" AND (") + reps.sql + QStringLiteral(" OR nowman = ? OR nowman = ?)"),
            reps.params
                + QVariantList{poolText(CustomerPool::Shared), poolText(CustomerPool::Reserve)}};
}

// Needs neither the session nor the scope and can therefore be static. It finds the customer
// whatever tab or rep it belongs to, with the same columns in the same order as the lists.
BoundSql CustomerConsoleQuery::oneCustomer(qint64 custID)
{
    return {selectColumns() + QStringLiteral("custID = ?"), {custID}};
}

// Has no rep or group condition, so a similar name held by another rep or lying in a pool is found
// too. The name is matched as a part: a shorter name also finds the longer ones that contain it.
BoundSql CustomerConsoleQuery::sameFullName(const QString& name) const
{
    return {selectColumns() + db_.dialect().containsCondition(QStringLiteral("namefull")),
            {Dialect::containsPattern(name.trimmed())}};
}

ConsolePoolTabs consolePoolTabs(Database& db, const QString& rep)
{
    // If several users share the same xsdb, the order makes the one with the lowest userID count
    // every time.
    QueryRows row = db.query(
        QStringLiteral("SELECT newcust1, newcust2 FROM users WHERE xsdb = ? ORDER BY userID"),
        {rep.trimmed()});
    ConsolePoolTabs tabs;
    // When no user has this rep name, both flags keep their default of false.
    if (row.next()) {
        tabs.shared = toBool(row.value(0));
        tabs.reserve = toBool(row.value(1));
    }
    return tabs;
}

// --- Row painting -------------------------------------------------------------------------------

ConsoleRowStyle customerRowStyle(ConsoleTab tab, const CustomerRowFacts& row, const QDate& today)
{
    ConsoleRowStyle style;
    // Two null dates compare equal, so without the validity test a customer never contacted would
    // match an invalid today.
    const bool contactedToday = row.lastdate.isValid() && row.lastdate == today;
    switch (tab) {
    case ConsoleTab::Archive:
        if (row.followstate.trimmed() == followStateText(FollowState::Paused))
            style.firstDataColumn = pausedColour;
        // The archive goes on to the contact rule, so a paused customer contacted today gets both
        // colours set.
        [[fallthrough]];
    case ConsoleTab::Potential:
    case ConsoleTab::Closed:
    case ConsoleTab::Shared:
        if (contactedToday)
            style.row = contactedTodayColour;
        break;
    // Reserve rows stay unpainted even when contacted today.
    case ConsoleTab::Reserve:
    case ConsoleTab::Persons:
    case ConsoleTab::Analysis:
        break;
    }
    return style;
}

} // namespace orb
