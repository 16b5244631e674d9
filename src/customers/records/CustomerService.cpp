#include "customers/records/CustomerService.h"

#include "core/reminders/ReminderService.h"
#include "core/schema/RecordWriter.h"
#include "core/schema/LineText.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Database.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <algorithm>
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

const RecordWriter& customerWriter()
{
    static const RecordWriter writer(customerTable);
    return writer;
}

} // namespace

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
    static const QStringList columns =
        customerWriter().columnsExcept(QStringList{keyColumn} + stateColumns());
    return columns;
}

void CustomerService::checkFields(const QVariantMap& fields) const
{
    customerWriter().requireColumns(fields, writableColumns());
}

qint64 CustomerService::nextId()
{
    qint64 next = IdAllocator::next(db_, customerTable, keyColumn);
    for (const QString& keeper : {QStringLiteral("orders"), QStringLiteral("custchange")}) {
        // `keeper` is one of the fixed table names above.
        const QVariant largest =
            db_.scalar(QStringLiteral("SELECT MAX(custID) FROM %1").arg(keeper));
        if (!largest.isNull())
            next = std::max(next, largest.toLongLong() + 1);
    }
    return next;
}

qint64 CustomerService::insert(const QVariantMap& fields, const CustomerState& state,
                               std::optional<qint64> id)
{
    checkFields(fields);
    QVariantMap values = fields;
    values.insert(QStringLiteral("step"), stepText(state.step));
    values.insert(QStringLiteral("followstate"), followStateText(state.follow));
    values.insert(QStringLiteral("nowman"), trimmedText(state.nowman));

    auto write = [&](qint64 custID) {
        values.insert(keyColumn, custID);
        customerWriter().insert(db_, values);
    };
    if (id) {
        write(*id);
        return *id;
    }
    return IdAllocator::insertWithNextId(db_, [this] { return nextId(); }, write);
}

CustomerService::ImportedCustomerBinding::ImportedCustomerBinding(const CustomerService& customers,
                                                                  const QStringList& columns,
                                                                  const CustomerState& state)
{
    const RecordWriter& writer = customerWriter();
    QVariantMap named;
    for (const QString& column : columns)
        named.insert(column, QVariant());
    customers.checkFields(named);
    if (named.size() != columns.size())
        throw std::invalid_argument("a customer column named twice");
    spelled_.append(keyColumn);
    for (const QString& column : columns) {
        const QString spelled = writer.column(column);
        spelled_.append(spelled);
        // Imported texts keep their blanks; every other type binds as insert binds it.
        const ColumnType type = writer.type(spelled);
        asGiven_.append(type == ColumnType::Text || type == ColumnType::Memo);
    }
    spelled_ += stateColumns();
    stateValues_ = {stepText(state.step), followStateText(state.follow), trimmedText(state.nowman)};
}

QVariantList CustomerService::ImportedCustomerBinding::bound(qint64 custID, const QVariantList& values) const
{
    const RecordWriter& writer = customerWriter();
    QVariantList bound{custID};
    bound.reserve(spelled_.size());
    for (qsizetype c = 0; c < asGiven_.size(); ++c) {
        const QVariant value = c < values.size() ? values.at(c) : QVariant();
        const QString& column = spelled_.at(c + 1);
        requireLineTextLength(customerTable, column, value);
        bound.append(asGiven_.at(c) ? value : writer.bind(column, value));
    }
    bound += stateValues_;
    return bound;
}

CustomerService::ImportedCustomerInsert::ImportedCustomerInsert(CustomerService& customers,
                                                                const ImportedCustomerBinding& binding,
                                                                std::function<void(qint64 written)> written)
    : binding_(binding)
    , insert_(std::make_unique<BatchInsert>(customers.db_, customerTable, binding.columns(), std::move(written)))
{
}

CustomerService::ImportedCustomerInsert::~ImportedCustomerInsert() = default;

void CustomerService::ImportedCustomerInsert::add(qint64 custID, const QVariantList& values)
{
    insert_->add(binding_.bound(custID, values));
}

int CustomerService::ImportedCustomerInsert::finish()
{
    return int(insert_->finish());
}

void CustomerService::updateFields(qint64 custID, const QVariantMap& fields)
{
    checkFields(fields);
    customerWriter().update(db_, keyColumn, custID, fields);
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
              boundDate(backdate), custID});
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

namespace {

// The reallocation's UPDATE of the customers `which` names (a condition with its values).
void reallocateWhere(Database& db, const QString& which, const QVariantList& whichValues,
                     const QString& receiver, const std::optional<QString>& previousHolder)
{
    const QString next = trimmedText(receiver);
    if (next.isEmpty())
        throw std::invalid_argument("a customer is reallocated to a rep or a pool");
    const QString reserve = poolText(CustomerPool::Reserve);
    // One statement that reads the holder it replaces: a concurrent move of the same customer
    // waits for it.
    QVariantList values = {reserve};
    QString lastman = QStringLiteral("TRIM(nowman)");
    if (previousHolder) {
        lastman = QStringLiteral("?");
        values.append(trimmedText(*previousHolder));
    }
    QString followstate = QStringLiteral("?");
    if (next == reserve) {
        values.append(followStateText(FollowState::Paused));
    } else {
        followstate = QStringLiteral("CASE WHEN TRIM(nowman) = ? THEN ? ELSE followstate END");
        values << reserve << followStateText(FollowState::Lead);
    }
    values << next;
    db.exec(QStringLiteral("UPDATE customer SET lastman = CASE WHEN TRIM(nowman) = ? THEN lastman "
                           "ELSE %1 END, followstate = %2, nowman = ? WHERE %3")
                .arg(lastman, followstate, which),
            values + whichValues);
}

} // namespace

void CustomerService::reallocate(qint64 custID, const QString& receiver,
                                 const std::optional<QString>& previousHolder)
{
    reallocateWhere(db_, QStringLiteral("custID = ?"), {custID}, receiver, previousHolder);
}

void CustomerService::reallocate(const QList<qint64>& custIDs, const QString& receiver)
{
    const Dialect& dialect = db_.dialect();
    reallocateWhere(db_, QStringLiteral("custID IN (SELECT id FROM %1 k)").arg(dialect.keyListTable()),
                    {dialect.keyListValue(custIDs)}, receiver, {});
}

void CustomerService::opportunitiesReassigned(const QList<qint64>& custIDs, const QString& seller,
                                              const QString& previousSeller)
{
    if (custIDs.isEmpty())
        return;
    QVariantList params = {trimmedText(seller), trimmedText(previousSeller)};
    for (const qint64 id : custIDs)
        params.append(id);
    db_.exec(QStringLiteral("UPDATE customer SET nowman = ?, lastman = ? WHERE custID IN (%1)")
                 .arg(QStringList(custIDs.size(), QStringLiteral("?")).join(u',')),
             params);
}

void CustomerService::deleteCustomer(qint64 custID)
{
    deleteCustomers({custID});
}

void CustomerService::deleteCustomers(const QList<qint64>& custIDs)
{
    if (custIDs.isEmpty())
        return;
    const Dialect& dialect = db_.dialect();
    const QString theirs = QStringLiteral("custID IN (SELECT id FROM %1 k)").arg(dialect.keyListTable());
    const QVariantList keys = {dialect.keyListValue(custIDs)};
    Transaction tx(db_);
    // What hangs on the customers' opportunities first, while they still name them.
    db_.exec(QStringLiteral("DELETE FROM oppproduct WHERE optyID IN (SELECT optyID FROM opportunity "
                            "WHERE %1)").arg(theirs),
             keys);
    ReminderService(db_).removeForCustomers(custIDs);
    for (const QString& table : {QStringLiteral("opportunity"), QStringLiteral("contact"),
                                 QStringLiteral("ctcperson"), customerTable}) {
        // `table` is one of the fixed table names above.
        db_.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, theirs), keys);
    }
    tx.commit();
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
