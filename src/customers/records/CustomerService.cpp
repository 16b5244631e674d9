#include "customers/records/CustomerService.h"

#include "core/schema/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/TruthValue.h"

#include <stdexcept>

namespace orb {

namespace {

const QString customerTable = QStringLiteral("customer");
const QString keyColumn = QStringLiteral("custID");

struct Named {
    int value;
    const char16_t* text;
};

template <typename Enum, std::size_t N>
QString textOf(const Named (&table)[N], Enum value)
{
    for (const Named& entry : table) {
        if (entry.value == int(value))
            return QString::fromUtf16(entry.text);
    }
    return {};
}

template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const Named (&table)[N], const QString& text)
{
    const QString wanted = trimmedText(text);
    for (const Named& entry : table) {
        if (wanted == QString::fromUtf16(entry.text))
            return Enum(entry.value);
    }
    return std::nullopt;
}

constexpr Named stepNames[] = {
    {int(CustomerStep::Potential), u"潜在"},
    {int(CustomerStep::Closed), u"成交"},
};

constexpr Named followNames[] = {
    {int(FollowState::Lead), u"线索跟踪"},
    {int(FollowState::Opportunity), u"商机跟踪"},
    {int(FollowState::Paused), u"暂停跟踪"},
};

constexpr Named poolNames[] = {
    {int(CustomerPool::Shared), u"协同跟踪"},
    {int(CustomerPool::Reserve), u"储备"},
};

const TableDef& customerDef()
{
    const TableDef* table = findTable(customerTable);
    if (!table)
        throw std::logic_error("the customer table is missing from the schema");
    return *table;
}

ColumnType typeOf(const QString& column)
{
    for (const ColumnDef& def : customerDef().columns) {
        if (def.name.compare(column, Qt::CaseInsensitive) == 0)
            return def.type;
    }
    return ColumnType::Text;
}

QString canonicalColumn(const QString& column)
{
    for (const ColumnDef& def : customerDef().columns) {
        if (def.name.compare(column, Qt::CaseInsensitive) == 0)
            return def.name;
    }
    return {};
}

} // namespace

QString trimmedText(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text.at(first).unicode() <= 0x20 || text.at(first).isSpace()))
        ++first;
    while (last > first && (text.at(last - 1).unicode() <= 0x20 || text.at(last - 1).isSpace()))
        --last;
    return text.mid(first, last - first);
}

QString stepText(CustomerStep step) { return textOf(stepNames, step); }
std::optional<CustomerStep> stepFromText(const QString& text)
{
    return valueOf<CustomerStep>(stepNames, text);
}
QString followStateText(FollowState state) { return textOf(followNames, state); }
std::optional<FollowState> followStateFromText(const QString& text)
{
    return valueOf<FollowState>(followNames, text);
}
QString poolText(CustomerPool pool) { return textOf(poolNames, pool); }
std::optional<CustomerPool> poolFromText(const QString& text)
{
    return valueOf<CustomerPool>(poolNames, text);
}
bool isPoolMarker(const QString& nowman) { return poolFromText(nowman).has_value(); }

QString relationForStep(CustomerStep step)
{
    return step == CustomerStep::Closed ? QStringLiteral("成交小客户")
                                        : QStringLiteral("潜在客户");
}

QString defaultRelation() { return QStringLiteral("潜在客户"); }
QString defaultFollowStep() { return QStringLiteral("01 新建待跟"); }
QString defaultCurve() { return QStringLiteral("系统默认"); }
QString defaultLateSet() { return QStringLiteral("当日跟踪"); }
QString convertedLateSet() { return QStringLiteral("系统默认"); }

CustomerState CustomerState::newEntry(CustomerStep step, const QString& nowman)
{
    return {step, FollowState::Lead, trimmedText(nowman)};
}

CustomerState CustomerState::rawDataConversion(CustomerStep step, const QString& rep)
{
    return {step, FollowState::Lead, trimmedText(rep)};
}

CustomerState CustomerState::opportunityFromRawData(const QString& rep)
{
    return {CustomerStep::Potential, FollowState::Opportunity, trimmedText(rep)};
}

CustomerState CustomerState::excelImport(CustomerStep step, const QString& nowman)
{
    return {step, FollowState::Lead, trimmedText(nowman)};
}

const QStringList& CustomerService::stateColumns()
{
    static const QStringList columns = {QStringLiteral("step"), QStringLiteral("followstate"),
                                        QStringLiteral("nowman")};
    return columns;
}

const QStringList& CustomerService::writableColumns()
{
    static const QStringList columns = [] {
        QStringList result;
        for (const ColumnDef& def : customerDef().columns) {
            if (def.name == keyColumn || stateColumns().contains(def.name))
                continue;
            result.append(def.name);
        }
        return result;
    }();
    return columns;
}

void CustomerService::checkFields(const QVariantMap& fields) const
{
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QString column = canonicalColumn(it.key());
        if (column.isEmpty() || !writableColumns().contains(column))
            throw std::invalid_argument("not a writable customer column: " + it.key().toStdString());
    }
}

QVariant CustomerService::bindValue(const QString& column, const QVariant& value) const
{
    switch (typeOf(column)) {
    case ColumnType::Date: {
        const QDate date = toDate(value);
        return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
    }
    case ColumnType::Integer:
    case ColumnType::Real:
    case ColumnType::Bool:
        return value;
    case ColumnType::Text:
    case ColumnType::Memo:
        break;
    }
    return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                          : QVariant(trimmedText(value.toString()));
}

qint64 CustomerService::nextId()
{
    return IdAllocator::next(db_, customerTable, keyColumn);
}

qint64 CustomerService::insert(const QVariantMap& fields, const CustomerState& state,
                               std::optional<qint64> id)
{
    checkFields(fields);
    QStringList columns = {keyColumn, QStringLiteral("step"), QStringLiteral("followstate"),
                           QStringLiteral("nowman")};
    QVariantList values = {QVariant(), stepText(state.step), followStateText(state.follow),
                           trimmedText(state.nowman)};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QString column = canonicalColumn(it.key());
        columns.append(column);
        values.append(bindValue(column, it.value()));
    }
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QString sql = QStringLiteral("INSERT INTO customer (%1) VALUES (%2)")
                            .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));

    auto write = [&](qint64 custID) {
        values[0] = custID;
        db_.exec(sql, values);
    };
    if (id) {
        write(*id);
        return *id;
    }
    return IdAllocator::insertWithNextId(db_, customerTable, keyColumn, write);
}

void CustomerService::updateFields(qint64 custID, const QVariantMap& fields)
{
    checkFields(fields);
    if (fields.isEmpty())
        return;
    QStringList sets;
    QVariantList values;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QString column = canonicalColumn(it.key());
        sets.append(column + QStringLiteral(" = ?"));
        values.append(bindValue(column, it.value()));
    }
    values.append(custID);
    db_.exec(QStringLiteral("UPDATE customer SET %1 WHERE custID = ?")
                 .arg(sets.join(QStringLiteral(", "))),
             values);
}

QString CustomerService::holder(qint64 custID)
{
    return trimmedText(
        db_.scalar(QStringLiteral("SELECT nowman FROM customer WHERE custID = ?"), {custID})
            .toString());
}

void CustomerService::set(qint64 custID, const QString& column, const QString& value)
{
    // `column` is one of the fixed state columns, never a caller's text.
    db_.exec(QStringLiteral("UPDATE customer SET %1 = ? WHERE custID = ?").arg(column),
             {value, custID});
}

void CustomerService::orderSaved(qint64 custID)
{
    set(custID, QStringLiteral("step"), stepText(CustomerStep::Closed));
}

bool CustomerService::orderDeleted(qint64 custID)
{
    const QVariant anyOrder =
        db_.scalar(QStringLiteral("SELECT orderID FROM orders WHERE custID = ?"), {custID});
    if (!anyOrder.isNull())
        return false;
    set(custID, QStringLiteral("step"), stepText(CustomerStep::Potential));
    return true;
}

void CustomerService::opportunityAdded(qint64 custID, const QDate& backdate)
{
    db_.exec(QStringLiteral("UPDATE customer SET followstate = ?, backdate = ? WHERE custID = ?"),
             {followStateText(FollowState::Opportunity),
              backdate.isValid() ? QVariant(backdate) : QVariant(QMetaType::fromType<QDate>()),
              custID});
}

void CustomerService::opportunityRunning(qint64 custID)
{
    set(custID, QStringLiteral("followstate"), followStateText(FollowState::Opportunity));
}

int CustomerService::opportunityRunningForFullName(const QString& namefull)
{
    return db_.exec(QStringLiteral("UPDATE customer SET followstate = ? WHERE namefull = ?"),
                    {followStateText(FollowState::Opportunity), trimmedText(namefull)});
}

bool CustomerService::hasRunningOpportunity(qint64 custID)
{
    return !db_.scalar(QStringLiteral("SELECT optyID FROM opportunity WHERE custID = ? AND state = ?"),
                       {custID, QStringLiteral("正进行")})
                .isNull();
}

bool CustomerService::opportunitiesEnded(qint64 custID, FollowState choice)
{
    if (choice == FollowState::Opportunity)
        throw std::invalid_argument("an ended opportunity leaves lead or paused tracking");
    if (hasRunningOpportunity(custID))
        return false;
    set(custID, QStringLiteral("followstate"), followStateText(choice));
    return true;
}

void CustomerService::pausedAfterOrder(qint64 custID)
{
    set(custID, QStringLiteral("followstate"), followStateText(FollowState::Paused));
}

void CustomerService::reallocate(qint64 custID, const QString& receiver,
                                 const std::optional<QString>& previousHolder)
{
    const QString next = trimmedText(receiver);
    if (next.isEmpty())
        throw std::invalid_argument("a customer is reallocated to a rep or a pool");
    const QString reserve = poolText(CustomerPool::Reserve);
    const QString current = holder(custID);

    QStringList sets = {QStringLiteral("nowman = ?")};
    QVariantList values = {next};
    if (current != reserve) {
        sets.append(QStringLiteral("lastman = ?"));
        values.append(previousHolder ? trimmedText(*previousHolder) : current);
    }
    if (next == reserve) {
        sets.append(QStringLiteral("followstate = ?"));
        values.append(followStateText(FollowState::Paused));
    } else if (current == reserve && !isPoolMarker(next)) {
        sets.append(QStringLiteral("followstate = ?"));
        values.append(followStateText(FollowState::Lead));
    }
    values.append(custID);
    db_.exec(QStringLiteral("UPDATE customer SET %1 WHERE custID = ?")
                 .arg(sets.join(QStringLiteral(", "))),
             values);
}

void CustomerService::setByUser(qint64 custID, std::optional<CustomerStep> step,
                                std::optional<FollowState> follow, std::optional<QString> nowman)
{
    if (step)
        set(custID, QStringLiteral("step"), stepText(*step));
    if (follow)
        set(custID, QStringLiteral("followstate"), followStateText(*follow));
    if (nowman)
        set(custID, QStringLiteral("nowman"), trimmedText(*nowman));
}

} // namespace orb
