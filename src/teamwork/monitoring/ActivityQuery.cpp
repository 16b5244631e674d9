/*
 * Turns an activity view and the chosen filters into one SQL statement with bound values, and maps
 * tab pages and selector texts to views. activityViewDef holds the fixed parts of each view; build
 * starts from them, appends the conditions for rep, date and result, and ends with the sort order.
 * Placeholders are positional, so a condition and its values are always appended together. The
 * caption and mode lists are also lookup keys, so their order matters as much as their wording.
 * Nothing is kept between calls.
 */
#include "teamwork/monitoring/ActivityQuery.h"

namespace orb {

namespace {

// The fixed parts of a view's statement. activityViewDef fills it by position, so a member added
// in the middle shifts the values of every view.
struct ActivityViewDef {
    // Must end inside a WHERE that already has a condition, because build appends the others with
    // a leading AND.
    QString select;     // SELECT … FROM <table> WHERE <base condition>
    QString owner;      // the rep column that scope, member and review compare
    QString dateColumn; // the column the date modes compare
    QString order;      // the list's order
    // The id column, which keyColumn hands to the grids for their row numbers.
    QString key;
    // Customers with a matching contact: conditions go inside, %1 is the customer's key.
    bool throughContacts = false;
    // Values for the placeholders already in select. They come first in the statement, so build
    // puts them first in the parameters.
    QVariantList baseParams = {};
};

const QString activityCustomerColumns =
    QStringLiteral("custID,nameshort,keyman,city,devpman,nowman,devpdate,calling");
// Unlike the list above it carries followstep and lastdate, which the grid of contacted customers
// shows.
const QString activityContactCustomerColumns =
    QStringLiteral("custID,nameshort,keyman,city,nowman,followstep,calling,lastdate");
const QString activityMaterialColumns = QStringLiteral(
    "matlID,namefull,keyman,city,collectman,collectdate,devpstate,devpresult,tocust,calling,"
    "devpdate");
// The material columns plus devpman, which only the lead grid shows.
const QString activityLeadColumns = QStringLiteral(
    "matlID,namefull,keyman,city,collectman,collectdate,devpstate,devpresult,tocust,calling,"
    "devpman,devpdate");

ActivityViewDef activityViewDef(ActivityView view)
{
    switch (view) {
    case ActivityView::NewOrders:
        // The test on the id leaves out a row numbered 0 and gives the later AND conditions
        // something to follow.
        return {QStringLiteral("SELECT * FROM orders WHERE orderID<>0"), QStringLiteral("xsdb"),
                QStringLiteral("setdate"), QStringLiteral("setdate DESC, orderID DESC"),
                QStringLiteral("orderID")};
    case ActivityView::NewOpportunities:
        return {QStringLiteral("SELECT * FROM opportunity WHERE optyID<>0"),
                QStringLiteral("setman"), QStringLiteral("setdate"),
                QStringLiteral("setdate DESC, optyID DESC"), QStringLiteral("optyID")};
    case ActivityView::NewCustomers:
        return {QStringLiteral("SELECT %1 FROM customer WHERE custID<>0").arg(activityCustomerColumns),
                QStringLiteral("devpman"), QStringLiteral("devpdate"),
                QStringLiteral("devpdate DESC, custID DESC"), QStringLiteral("custID")};
    case ActivityView::NewRawData:
        return {QStringLiteral("SELECT %1 FROM material WHERE matlID<>0").arg(activityMaterialColumns),
                QStringLiteral("collectman"), QStringLiteral("collectdate"),
                QStringLiteral("collectdate DESC, matlID DESC"), QStringLiteral("matlID")};
    case ActivityView::NewSources:
        return {QStringLiteral("SELECT * FROM source WHERE sourceID<>0"), QStringLiteral("setman"),
                QStringLiteral("setdate"), QStringLiteral("setdate DESC, sourceID DESC"),
                QStringLiteral("sourceID")};
    case ActivityView::ContactRecords:
        return {QStringLiteral("SELECT * FROM contact WHERE contactID<>0"), QStringLiteral("xsdb"),
                QStringLiteral("contactdate"), QStringLiteral("contactdate DESC, contactID DESC"),
                QStringLiteral("contactID")};
    // The two-argument arg replaces both markers in one pass, so the "%1" put in for %2 survives
    // as a marker that build fills with the key. The bracket of the subquery stays open on
    // purpose: xsdb and contactdate are columns of contact and their conditions must land inside
    // it. The sort order uses customer columns and follows after the bracket is closed.
    case ActivityView::ContactCustomers:
        return {QStringLiteral("SELECT %1 FROM customer WHERE %2 IN (SELECT custID FROM "
                               "contact WHERE contactID<>0")
                    .arg(activityContactCustomerColumns, QStringLiteral("%1")),
                QStringLiteral("xsdb"), QStringLiteral("contactdate"),
                QStringLiteral("lastdate DESC, custID DESC"), QStringLiteral("custID"), true};
    case ActivityView::LeadContacts:
        return {QStringLiteral("SELECT %1 FROM material WHERE devpstate = ?").arg(activityLeadColumns),
                QStringLiteral("devpman"), QStringLiteral("devpdate"),
                QStringLiteral("devpdate DESC, matlID DESC"), QStringLiteral("matlID"), false,
                {QStringLiteral("已联系")}};
    }
    return {};
}

} // namespace

// The position of a caption is its page number. The cases in viewOfPage and the hidden tabs in
// ActivityPanel::buildForm rely on it.
QStringList activityPageCaptions()
{
    return {QStringLiteral("新建订单"),       QStringLiteral("新建商机"),
            QStringLiteral("新联系客户"),     QStringLiteral("新联系记录"),
            QStringLiteral("新创建客户"),     QStringLiteral("新开发线索"),
            QStringLiteral("新收集原始资料"), QStringLiteral("新建立资源库"),
            QStringLiteral("新联系")};
}

QStringList activityContactViews()
{
    return {QStringLiteral("新联系记录"), QStringLiteral("新联系客户"),
            QStringLiteral("线索开发联系")};
}

// build refers to these by position: 0 is the single day, 1 the range.
QStringList activityDateModes()
{
    return {QStringLiteral("单日"), QStringLiteral("一段日期")};
}

// Pages 2, 3 and 5 fall to the default and give nothing. The selector matters for page 8 alone.
std::optional<ActivityView> ActivityQuery::viewOfPage(int page, const QString& selector)
{
    switch (page) {
    case 0: return ActivityView::NewOrders;
    case 1: return ActivityView::NewOpportunities;
    case 4: return ActivityView::NewCustomers;
    case 6: return ActivityView::NewRawData;
    case 7: return ActivityView::NewSources;
    case 8: {
        const QStringList views = activityContactViews();
        // indexOf gives -1 for a text that is not in the list, which passes all three tests and
        // ends in nullopt.
        const qsizetype at = views.indexOf(selector.trimmed());
        if (at == 0)
            return ActivityView::ContactRecords;
        if (at == 1)
            return ActivityView::ContactCustomers;
        if (at == 2)
            return ActivityView::LeadContacts;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

// Example: the review of NewOrders for rep A on a single day gives "SELECT * FROM orders WHERE
// orderID<>0 AND xsdb = ? AND setdate = ? ORDER BY setdate DESC, orderID DESC" with the values A
// and first.
BoundSql ActivityQuery::build(ActivityView view, ActivityKind kind, const GroupScope& scope,
                              const QString& member, const QString& dateMode, const QDate& first,
                              const QDate& last, const QString& devResult)
{
    const ActivityViewDef def = activityViewDef(view);
    const QString who = member.trimmed();
    const BoundSql inScope =
        kind == ActivityKind::Review ? BoundSql{} : scope.repCondition(def.owner);
    // The contacts of the whole team reach most customers: the customers are then read in the
    // list's order along their lastdate index (on PostgreSQL the one of lastdate and custID),
    // each tested against the contacted ids hashed once, instead of each id sought and the
    // whole list sorted; a page of the list stops early. The unary plus keeps SQLite off their
    // key; IS TRUE keeps PostgreSQL from turning the test into a join, which it plans in
    // parallel and sorts afterwards (three times slower). A group's or a member's few seek
    // their ids.
    const bool everybody = kind == ActivityKind::Monitor && inScope.sql.isEmpty() && who.isEmpty();
    BoundSql out{def.throughContacts
                     ? def.select.arg(everybody ? QStringLiteral("(+custID") : QStringLiteral("custID"))
                     : def.select,
                 def.baseParams};
    // The rep condition is added even when the name is empty, so a review without a rep never
    // widens to everyone's rows.
    if (kind == ActivityKind::Review) {
        out.sql += QStringLiteral(" AND ") + def.owner + QStringLiteral(" = ?");
        out.params << who;
    } else {
        if (!inScope.sql.isEmpty()) {
            out.sql += QStringLiteral(" AND ") + inScope.sql;
            out.params += inScope.params;
        }
        // Both apply: a member outside the scope lists nothing.
        if (!who.isEmpty()) {
            out.sql += QStringLiteral(" AND ") + def.owner + QStringLiteral(" = ?");
            out.params << who;
        }
    }
    const QString mode = dateMode.trimmed();
    const QStringList modes = activityDateModes();
    if (mode == modes.at(0)) {
        out.sql += QStringLiteral(" AND ") + def.dateColumn + QStringLiteral(" = ?");
        // With any other mode neither branch runs and the dates are ignored. In a range both ends
        // count, and a first date after the last one matches nothing.
        out.params << first;
    } else if (mode == modes.at(1)) {
        out.sql += QStringLiteral(" AND ") + def.dateColumn + QStringLiteral(" >= ? AND ")
            + def.dateColumn + QStringLiteral(" <= ?");
        out.params << first << last;
    }
    if (view == ActivityView::LeadContacts && !devResult.trimmed().isEmpty()) {
        out.sql += QStringLiteral(" AND devpresult = ?");
        out.params << devResult.trimmed();
    }
    // Closes what select left open, after the last condition and before the sort order. For
    // everybody there are two brackets, since "(+custID" opened one more.
    if (def.throughContacts)
        out.sql += everybody ? QStringLiteral(")) IS TRUE") : QStringLiteral(")");
    out.sql += QStringLiteral(" ORDER BY ") + def.order;
    return out;
}

QString ActivityQuery::keyColumn(ActivityView view)
{
    return activityViewDef(view).key;
}

bool ActivityQuery::listsCustomers(ActivityView view)
{
    return view == ActivityView::NewCustomers || view == ActivityView::ContactCustomers;
}

// Both views read the material table and have matlID as their key.
bool ActivityQuery::listsRawData(ActivityView view)
{
    return view == ActivityView::NewRawData || view == ActivityView::LeadContacts;
}

} // namespace orb
