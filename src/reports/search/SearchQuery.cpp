/*
 * Turns the rows of the universal search into one SELECT with bound values. A kind picks a table
 * definition, which gives the table, the id column, the owner columns and the captions a row may
 * use. The build starts from a WHERE that holds for every nonzero id, then adds the owner test and
 * one condition for each complete row, all joined by AND. The SQL text and its parameter list grow
 * together, because the placeholders are positional. Captions and relations are looked up and
 * never copied into the SQL, so typed text reaches the database only as a parameter.
 */
#include "reports/search/SearchQuery.h"

#include "core/schema/LineText.h"
#include "core/schema/Schema.h"
#include "core/session/Session.h"
#include "customers/console/CustomerConsoleQuery.h"
#include "platform/NumberText.h"
#include "platform/TextLimits.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QDate>

#include <cmath>
#include <stdexcept>

namespace orb {

namespace {

// The caption is UTF-8 text, shown in the dialog and matched again when a row comes back. The
// column goes into the SQL as it stands, so it must exist in the schema for the table of its kind.
struct SearchField {
    const char* caption;
    const char* column;
};

// Any one of the owner columns is enough to make a record a rep's own; their tests are joined by
// OR.
struct SearchKindDef {
    const char* table;
    const char* idColumn;
    QStringList owners; // the columns whose rep owns the record
    QList<SearchField> fields;
};

// The order of this list is the order in which the dialog offers the captions. Captions must stay
// distinct within a list, since a row is traced back to its column by caption alone.
const QList<SearchField>& orderSearchFields()
{
    static const QList<SearchField> fields = {
        {"订单号", "orderno"}, {"客户全称", "namefull"}, {"客户简称", "nameshort"},
        {"地区", "city"}, {"联系人", "contactman"}, {"订单日期", "setdate"},
        {"回访日期", "backdate"}, {"跟单进程", "carrystep"}, {"销售代表", "salesman"},
        {"正在跟进人", "nowman"}, {"前个跟进人", "lastman"}, {"订单年度", "orderyear"},
        {"订单月份", "ordermonth"}, {"产品描述", "product"}, {"总金额", "tlsum"},
        {"回款状态", "moneyback"}, {"回款日期", "mbdate"}, {"发货状态", "goodout"}};
    return fields;
}

const QList<SearchField>& customerSearchFields()
{
    static const QList<SearchField> fields = {
        {"客户ID", "custID"}, {"客户全称", "namefull"}, {"客户简称", "nameshort"},
        {"负责人", "keyman"}, {"负责人职务", "keytitle"}, {"行业", "calling"},
        {"地区", "city"}, {"电话", "tel"}, {"传真", "fax"}, {"邮编", "postcode"},
        {"电邮", "email"}, {"地址", "address"}, {"网址", "website"}, {"收集人", "collectman"},
        {"开发人", "devpman"}, {"正在跟踪人", "nowman"}, {"前个跟踪人", "lastman"},
        {"收集日期", "collectdate"}, {"开发日期", "devpdate"}, {"回访日期", "backdate"},
        {"状态", "step"}, {"迟访设定", "lateset"}, {"跟踪进程", "followstep"},
        {"跟踪设定", "followset"}, {"开发结果", "devpresult"}, {"客户分类", "sort"},
        {"客户关系", "relation"}};
    return fields;
}

// Serves both leads and raw data, which read the same table. The address column is addr here,
// while the customer table calls it address.
const QList<SearchField>& materialSearchFields()
{
    static const QList<SearchField> fields = {
        {"客户全称", "namefull"}, {"行业", "calling"}, {"地区", "city"}, {"负责人", "keyman"},
        {"职务", "keytitle"}, {"电话", "tel"}, {"传真", "fax"}, {"邮编", "postcode"},
        {"电邮", "email"}, {"地址", "addr"}, {"网址", "website"}, {"收集人", "collectman"},
        {"开发人", "devpman"}, {"收集日期", "collectdate"}, {"开发状态", "devpstate"},
        {"开发结果", "devpresult"}, {"生成客户", "tocust"}};
    return fields;
}

const QList<SearchField>& opportunitySearchFields()
{
    static const QList<SearchField> fields = {
        {"商机ID", "optyID"}, {"客户全称", "namefull"}, {"客户简称", "nameshort"},
        {"联系人", "contactman"}, {"地区", "city"}, {"行业", "calling"},
        {"创建日期", "setdate"}, {"创建人", "setman"}, {"正在销售人", "sellman"},
        {"前个销售人", "lastman"}, {"状态", "state"}, {"商机来源", "source"},
        {"重要程度", "importance"}, {"结束日期", "closedate"}, {"产品", "product"},
        {"总金额", "sellsum"}, {"销售进程", "sellstep"}, {"成功率", "sussrate"},
        {"原因分析", "reason"}, {"回访日期", "backdate"}};
    return fields;
}

const QList<SearchField>& sourceSearchFields()
{
    static const QList<SearchField> fields = {
        {"资源库ID", "sourceID"}, {"标题", "title"}, {"资源库分类", "type"},
        {"创建日期", "setdate"}, {"相关地区", "area"}, {"相关行业", "calling"},
        {"网址", "website"}, {"收集人", "collectman"}, {"创建人", "xsdb"}};
    return fields;
}

// Each definition is a local static, built on the first call and then shared, so the returned
// reference stays valid for the life of the program. A new kind needs a case here, an entry in the
// kind texts and one in the kinds array.
const SearchKindDef& kindDef(SearchKind kind)
{
    static const SearchKindDef orders{"orders", "orderID", {"salesman", "nowman"},
                                      orderSearchFields()};
    static const SearchKindDef customers{"customer", "custID",
                                         {"collectman", "nowman", "devpman"},
                                         customerSearchFields()};
    static const SearchKindDef opportunities{"opportunity", "optyID", {"setman", "sellman"},
                                             opportunitySearchFields()};
    static const SearchKindDef material{"material", "matlID", {"collectman", "devpman"},
                                        materialSearchFields()};
    static const SearchKindDef sources{"source", "sourceID", {"collectman", "xsdb"},
                                       sourceSearchFields()};
    switch (kind) {
    case SearchKind::Orders: return orders;
    case SearchKind::Customers: return customers;
    case SearchKind::Opportunities: return opportunities;
    // Leads and raw data give the same statement for the same rows; only the console that shows
    // the result differs.
    case SearchKind::Leads:
    case SearchKind::RawData: return material;
    case SearchKind::Sources: return sources;
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    throw std::invalid_argument("unknown search kind");
}

// Looks the type up in the schema, ignoring the case of the column name. A throw here means that a
// field list names a column the schema does not have, not that the user typed something wrong.
ColumnType searchColumnType(const QString& table, const QString& column)
{
    if (const TableDef* def = findTable(table))
        for (const ColumnDef& c : def->columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.type;
    throw std::invalid_argument("no column " + column.toStdString() + " in " + table.toStdString());
}

// Bool counts as a number, so an = row on such a column must hold a number and not a word.
bool isNumberColumn(ColumnType type)
{
    return type == ColumnType::Integer || type == ColumnType::Real || type == ColumnType::Bool;
}

// One complete row as a condition on its column, compared by the column's stored type.
BoundSql searchRowCondition(const Dialect& dialect, const SearchKindDef& def,
                            const QString& caption, const QString& relation, const QString& value)
{
    QString column;
    for (const SearchField& field : def.fields)
        if (caption == QString::fromUtf8(field.caption))
            column = QLatin1String(field.column);
    // The dialog offers only captions of the chosen kind, so a miss is a programming error and not
    // a refusal shown as the user's mistake. The same goes for an unknown relation below.
    if (column.isEmpty())
        throw std::invalid_argument("not a search caption: " + caption.toStdString());
    const bool like = relation == QLatin1String("like");
    if (!like && relation != QLatin1String("="))
        throw std::invalid_argument("not a search relation: " + relation.toStdString());

    // Checked before the relation is looked at, so the limit holds for = and like alike.
    if (value.size() > lineTextMaxLength)
        throw UserRefusal(lineTextTooLongMessage(caption));
    // PostgreSQL takes no NUL in a text value, and no stored text holds one.
    if (value.contains(QChar(u'\0')))
        throw UserRefusal(QLatin1Char('<') + caption + QStringLiteral(">的内容含有不能查询的字符。"));

    const ColumnType type = searchColumnType(QLatin1String(def.table), column);
    // A like row searches for the value inside the column's text. Date and number columns are
    // first turned into text by the dialect, because a text match needs text on its left side. The
    // value is not parsed here, so a piece such as 2024 is accepted for a date column.
    if (like) {
        QString text = column;
        if (type == ColumnType::Date)
            text = dialect.datePart(Dialect::DatePart::Date, column);
        else if (isNumberColumn(type))
            text = dialect.numberAsText(column);
        return {dialect.containsCondition(text), {Dialect::containsPattern(value)}};
    }
    if (isNumberColumn(type)) {
        const std::optional<double> number = numberFromText(value);
        if (!number)
            throw UserRefusal(QLatin1Char('<') + caption + QStringLiteral(">的内容必须是数字。"));
        // A whole number is bound as an integer unless the column is Real: 12 becomes the integer
        // 12, while 12.5 stays a double. The limit 9e15 lies just under 2^53 (9007199254740992),
        // up to which a double holds every whole number exactly, so the cast neither overflows nor
        // changes the value.
        QVariant bound = *number;
        if (type != ColumnType::Real && std::trunc(*number) == *number && std::abs(*number) < 9e15)
            bound = static_cast<qlonglong>(*number);
        return {column + QStringLiteral(" = ?"), {bound}};
    }
    if (type == ColumnType::Date) {
        // Takes only the form yyyy-MM-dd and real calendar days: 2024-03-05 passes, while 2024-3-5
        // and 2024-02-30 are refused. The bound value is a QDate, not text.
        const QDate date = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            throw UserRefusal(QLatin1Char('<') + caption
                              + QStringLiteral(">的内容必须是日期（如2024-03-05）。"));
        return {column + QStringLiteral(" = ?"), {date}};
    }
    // What is left is treated as text, and = ignores case there.
    return {dialect.equalsIgnoreCaseCondition(column), {value}};
}

// Expects a statement that already has a WHERE, since it puts AND in front of the condition. An
// empty condition adds nothing, which is how a scope without limits passes through. Text and
// parameters must be appended in the same step to keep each placeholder with its value.
void andInto(BoundSql& sql, const BoundSql& condition)
{
    if (condition.sql.isEmpty())
        return;
    sql.sql += QStringLiteral(" AND ") + condition.sql;
    sql.params += condition.params;
}

} // namespace

const QStringList& searchKindTexts()
{
    static const QStringList texts = {QStringLiteral("订单"), QStringLiteral("客户"),
                                      QStringLiteral("商机"), QStringLiteral("线索"),
                                      QStringLiteral("原始资料"), QStringLiteral("资源库")};
    return texts;
}

std::optional<SearchKind> searchKindFromText(const QString& text)
{
    // Runs parallel to the kind texts: the position found there is the index here, so both lists
    // must be changed together. For example 商机 is found at 2 and gives Opportunities.
    static const SearchKind kinds[] = {SearchKind::Orders, SearchKind::Customers,
                                       SearchKind::Opportunities, SearchKind::Leads,
                                       SearchKind::RawData, SearchKind::Sources};
    const qsizetype at = searchKindTexts().indexOf(text.trimmed());
    if (at < 0)
        return std::nullopt;
    return kinds[at];
}

QStringList searchCaptions(SearchKind kind)
{
    QStringList captions;
    for (const SearchField& field : kindDef(kind).fields)
        captions << QString::fromUtf8(field.caption);
    return captions;
}

QString searchTeamRefusedMessage()
{
    return QStringLiteral("你没有查询团队资料的权限。");
}

// Checks the right, sets up the SELECT, then adds the owner test, the rows and the order, in that
// sequence. The right is tested here again although the dialog disables the team choice, so no
// other caller can get around it.
BoundSql SearchQuery::build(Database& db, SearchKind kind, SearchScope scope,
                            const Session& session, const QList<SearchRow>& rows)
{
    const bool team = scope == SearchScope::Team;
    if (team && !session.hasRight(QStringLiteral("f")))
        throw UserRefusal(searchTeamRefusedMessage());

    const SearchKindDef& def = kindDef(kind);
    const Dialect dialect = db.dialect();
    const QString table = QLatin1String(def.table);
    const QString id = QLatin1String(def.idColumn);

    // The console of customers lists named columns; the others list whole rows.
    const QString columns = kind == SearchKind::Customers
        ? CustomerConsoleQuery::columns().join(QLatin1Char(','))
        : QStringLiteral("*");
    // The id test also gives the statement its WHERE, so every later condition can simply start
    // with AND.
    BoundSql sql{QStringLiteral("SELECT %1 FROM %2 WHERE %3 <> 0").arg(columns, table, id), {}};

    // The owner test in one pair of parentheses, so that the conditions narrow every row.
    BoundSql owners;
    QStringList ownerTests;
    if (team) {
        // The group's members are worked out once and the same scope is then applied to each owner
        // column.
        const GroupScope group = GroupScope::ofRep(db, session.currentRep());
        for (const QString& column : def.owners) {
            const BoundSql test = group.repCondition(column);
            if (test.sql.isEmpty())
                break; // the whole company
            ownerTests << test.sql;
            owners.params += test.params;
        }
    } else {
        // The rep is bound once for each owner column. For orders this gives (salesman = ? OR
        // nowman = ?) with two equal parameters.
        for (const QString& column : def.owners) {
            ownerTests << column + QStringLiteral(" = ?");
            owners.params << session.currentRep();
        }
    }
    // AND binds tighter than OR, so without the parentheses a row condition would narrow only the
    // last owner test. With no tests at all the condition stays empty and no owner limit is added.
    if (!ownerTests.isEmpty())
        owners.sql = QLatin1Char('(') + ownerTests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    andInto(sql, owners);

    for (const SearchRow& row : rows) {
        const QString caption = row.caption.trimmed();
        const QString relation = row.relation.trimmed();
        const QString value = row.value.trimmed();
        // A half-filled row is skipped without a message. If no row is complete, the search lists
        // every record in the scope.
        if (caption.isEmpty() || relation.isEmpty() || value.isEmpty())
            continue;
        andInto(sql, searchRowCondition(dialect, def, caption, relation, value));
    }
    sql.sql += QStringLiteral(" ORDER BY ") + id;
    return sql;
}

void SearchQuery::check(Database& db, const BoundSql& statement)
{
    // The statement becomes a derived table, which needs a name in some databases. The wrapper
    // adds no placeholder, so the parameters fit unchanged.
    db.query(QStringLiteral("SELECT 1 FROM (") + statement.sql
                 + QStringLiteral(") searchcheck LIMIT 1"),
             statement.params);
}

} // namespace orb
