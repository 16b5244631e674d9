/*
 * Does the arithmetic and the storage of product lines for opportunities and orders. lineFields
 * maps columns to ProductLine members, and the conversions between rows, lines and column maps
 * loop over it. The staging functions edit a Dataset in memory, while ProductLineService works on
 * the tables; its commit turns staged lines into rows under a saved parent. computeLine has to run
 * before a line is stored, because the storing functions take amount and profit as they get them.
 * commit also writes the parent's totals, whereas the single-line calls leave them to
 * recomputeTotals.
 */
#include "opportunities/records/ProductLines.h"

#include "core/schema/RecordWriter.h"
#include "platform/NumberText.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

#include <stdexcept>

namespace orb {

namespace {

// The SQL texts in this file spell `id` out, so changing this constant alone would not be enough.
const QString lineKey = QStringLiteral("id");

// The text fields of a line by column, in the order the editor writes them.
struct LineField {
    const char* column;
    QString ProductLine::*member;
};

// A column added here is trimmed, staged, read back and written without further code, provided its
// member is a QString and the tables have the column. The line id and the parent key are not
// listed; the functions that insert rows add them.
const LineField lineFields[] = {
    {"producttype", &ProductLine::producttype}, {"productname", &ProductLine::productname},
    {"remark", &ProductLine::remark},           {"sellprice", &ProductLine::sellprice},
    {"sellnum", &ProductLine::sellnum},         {"lessmoney", &ProductLine::lessmoney},
    {"sellmoney", &ProductLine::sellmoney},     {"baseprice", &ProductLine::baseprice},
    {"leftmoney", &ProductLine::leftmoney},     {"moneykind", &ProductLine::moneykind},
};

const RecordWriter& writerOf(LineTable table)
{
    static const RecordWriter opportunityLines(QStringLiteral("oppproduct"));
    static const RecordWriter orderLines(QStringLiteral("orderproduct"));
    return table == LineTable::Opportunity ? opportunityLines : orderLines;
}

const RecordWriter& stagingWriter()
{
    static const RecordWriter writer(QStringLiteral("midproduct"));
    return writer;
}

// A text field that must hold a number: empty counts as "0".
QString zeroWhenEmpty(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}

// A sum as the totals rule stores it: rounded through its general text, as the record would
// show it.
double storedSum(double sum)
{
    return numberText(sum).toDouble();
}

// A staged number as the commit adds it up: empty counts as 0.
double stagedNumber(const QString& text)
{
    return text.isEmpty() ? 0.0 : requireNumber(text);
}

// Staged lines must never reach the table: only a list that keeps its edits local takes them.
void requireLocal(const Dataset& list)
{
    if (!list.keepEditsLocal())
        throw std::logic_error("the staging list must keep its edits local");
}

// Appends a staged line under `parentKey` (none: the parent key stays empty).
qint64 appendStaged(Dataset& list, const QString& parentKey, const QVariant& parentId,
                    const ProductLine& line)
{
    requireLocal(list);
    // The new id is the last row's id plus one, so the rows must be in id order, as load() opens
    // them. An empty list starts at 1; after ids 1, 2 and 4 comes 5.
    const qint64 last =
        list.isEmpty() ? 0 : list.fieldValue(list.count() - 1, lineKey).toLongLong();
    const QVariantMap values = line.columnValues();
    list.insert();
    list.setField(lineKey, last + 1);
    if (!parentKey.isEmpty())
        list.setField(parentKey, parentId);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        list.setField(it.key(), stagingWriter().bind(it.key(), it.value()));
    list.post();
    return last + 1;
}

} // namespace

QString lineTableName(LineTable table)
{
    return table == LineTable::Opportunity ? QStringLiteral("oppproduct")
                                           : QStringLiteral("orderproduct");
}

QString lineParentKey(LineTable table)
{
    return table == LineTable::Opportunity ? QStringLiteral("optyID") : QStringLiteral("orderID");
}

QString lineParentTable(LineTable table)
{
    return table == LineTable::Opportunity ? QStringLiteral("opportunity")
                                           : QStringLiteral("orders");
}

const QStringList& productLineColumns()
{
    static const QStringList columns = [] {
        QStringList names;
        for (const LineField& field : lineFields)
            names.append(QString::fromLatin1(field.column));
        return names;
    }();
    return columns;
}

// The row's id and parent key are not carried over, so a copied line gets new ones from the
// function that stores it.
ProductLine ProductLine::fromRow(const Dataset& list, int row)
{
    ProductLine line;
    for (const LineField& field : lineFields)
        line.*field.member = numberFieldText(list.fieldValue(row, QString::fromLatin1(field.column)));
    return line;
}

// Leaves out the id and the parent key, so an update with this map can change a line's content but
// not move it to another record.
QVariantMap ProductLine::columnValues() const
{
    QVariantMap values;
    for (const LineField& field : lineFields)
        values.insert(QString::fromLatin1(field.column), trimmedText(this->*field.member));
    return values;
}

// Returns a trimmed copy with amount and profit worked out anew; whatever was entered for these
// two is replaced. With quantity 3, price 100, discount 20 and cost 60, sellmoney is 3 * 100 - 20
// = 280 and leftmoney is (100 - 60) * 3 = 120: the discount lowers the amount but does not enter
// the profit.
ProductLine computeLine(const ProductLine& entered)
{
    ProductLine line;
    for (const LineField& field : lineFields)
        line.*field.member = trimmedText(entered.*field.member);
    line.sellnum = zeroWhenEmpty(line.sellnum);
    line.lessmoney = zeroWhenEmpty(line.lessmoney);
    line.sellmoney = zeroWhenEmpty(line.sellmoney);
    line.sellprice = zeroWhenEmpty(line.sellprice);
    line.baseprice = zeroWhenEmpty(line.baseprice);

    const double quantity = requireNumber(line.sellnum);
    const double price = requireNumber(line.sellprice);
    const double discount = requireNumber(line.lessmoney);
    const double cost = requireNumber(line.baseprice);
    line.sellmoney = numberText(quantity * price - discount);
    line.leftmoney = numberText((price - cost) * quantity);
    return line;
}

// --- Staging list ------------------------------------------------------------------------------

namespace staging {

void load(Dataset& list)
{
    list.open(QStringLiteral("SELECT * FROM midproduct ORDER BY id"));
}

// Returns the id within the staging list. commit uses neither that id nor the parent id given
// here: it takes new ids and its own parentId.
qint64 add(Dataset& list, LineTable parent, qint64 parentId, const ProductLine& line)
{
    return appendStaged(list, lineParentKey(parent), parentId, line);
}

bool change(Dataset& list, qint64 lineId, const ProductLine& line)
{
    int row = -1;
    for (int r = 0; r < list.count() && row < 0; ++r) {
        if (list.fieldValue(r, lineKey).toLongLong() == lineId)
            row = r;
    }
    if (row < 0)
        return false;
    requireLocal(list);
    const QVariantMap values = line.columnValues();
    // The edit is made on the current row, so the cursor moves to the line and goes back after
    // post(); the caller finds it where it was.
    const int current = list.currentRow();
    list.setCurrentRow(row);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        list.setField(it.key(), stagingWriter().bind(it.key(), it.value()));
    list.post();
    list.setCurrentRow(current);
    return true;
}

void seedFromOpportunity(Dataset& list, Database& db, qint64 optyID)
{
    Dataset lines(&db, QStringLiteral("oppproductSeed"));
    lines.open(QStringLiteral("SELECT * FROM oppproduct WHERE optyID = ? ORDER BY id"), {optyID});
    for (int row = 0; row < lines.count(); ++row)
        appendStaged(list, {}, {}, ProductLine::fromRow(lines, row));
}

} // namespace staging

// --- Lines in the database ---------------------------------------------------------------------

QString ProductLineService::parentGoneMessage(LineTable table)
{
    return table == LineTable::Opportunity
        ? QStringLiteral("这个商机已被删除，产品明细没有存入。")
        : QStringLiteral("这个订单已被删除，产品明细没有存入。");
}

QString ProductLineService::lineGoneMessage()
{
    return QStringLiteral("这条产品明细已被删除。");
}

void ProductLineService::openLines(Dataset& list, LineTable table, qint64 parentId)
{
    // Table and key names come from the fixed pair of line tables.
    list.open(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY id")
                  .arg(lineTableName(table), lineParentKey(table)),
              {parentId});
}

// Ids of 0 or less are answered without a query. The query selects the key itself, so a null
// result stands for no matching row.
bool ProductLineService::parentExists(LineTable table, qint64 parentId)
{
    if (parentId <= 0)
        return false;
    return !db_.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?")
                           .arg(lineParentKey(table), lineParentTable(table)),
                       {parentId})
                .isNull();
}

qint64 ProductLineService::addLine(LineTable table, qint64 parentId, const ProductLine& line)
{
    QVariantMap values = line.columnValues();
    Transaction tx(db_);
    if (!parentExists(table, parentId))
        throw UserRefusal(parentGoneMessage(table));
    const qint64 id = IdAllocator::next(db_, lineTableName(table), lineKey);
    values.insert(lineKey, id);
    values.insert(lineParentKey(table), parentId);
    writerOf(table).insert(db_, values);
    tx.commit();
    return id;
}

void ProductLineService::changeLine(LineTable table, qint64 lineId, const ProductLine& line)
{
    Transaction tx(db_);
    // An update that touches no row is taken to mean that the line has been deleted, and the user
    // is told so.
    if (writerOf(table).update(db_, lineKey, lineId, line.columnValues()) == 0)
        throw UserRefusal(lineGoneMessage());
    tx.commit();
}

// Deleting a line that is already gone changes nothing and reports nothing, unlike changeLine,
// which refuses. The parent's totals are not adjusted.
void ProductLineService::deleteLine(LineTable table, qint64 lineId)
{
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(lineTableName(table)), {lineId});
}

// Writes the staged lines under a saved parent and then its totals, and commits only after both. A
// parentId of 0 or an empty list returns at once without touching the database.
CommittedLines ProductLineService::commit(const Dataset& staged, LineTable target,
                                          qint64 parentId)
{
    CommittedLines result;
    if (parentId == 0 || staged.isEmpty())
        return result;

    // Read every staged line first: a text that is no number stops the commit before it writes.
    QList<ProductLine> lines;
    for (int row = 0; row < staged.count(); ++row) {
        lines.append(ProductLine::fromRow(staged, row));
        result.amounts += stagedNumber(lines.last().sellmoney);
        result.profits += stagedNumber(lines.last().leftmoney);
    }

    Transaction tx(db_);
    if (!parentExists(target, parentId))
        throw UserRefusal(parentGoneMessage(target));
    const qint64 first = IdAllocator::next(db_, lineTableName(target), lineKey);
    for (const ProductLine& line : std::as_const(lines)) {
        QVariantMap values = line.columnValues();
        // result.lines is both the offset and the count so far: with a first id of 41, three lines
        // get 41, 42 and 43, and the result says 3.
        values.insert(lineKey, first + result.lines);
        values.insert(lineParentKey(target), parentId);
        writerOf(target).insert(db_, values);
        ++result.lines;
    }
    applyTotals(target, parentId, result.amounts, result.profits);
    tx.commit();
    return result;
}

// Opens no transaction of its own: commit and recomputeTotals each call it inside theirs. For an
// opportunity only the amount is written and profits is ignored. An order's two totals are judged
// separately, so amounts 280 with profits 0 writes tlsum and leaves tlmoney alone.
void ProductLineService::applyTotals(LineTable table, qint64 parentId, double amounts,
                                     double profits)
{
    // A sum of 0 (no lines, or lines that cancel out) keeps the total the user typed.
    if (table == LineTable::Opportunity) {
        if (amounts != 0)
            db_.exec(QStringLiteral("UPDATE opportunity SET sellsum = ? WHERE optyID = ?"),
                     {storedSum(amounts), parentId});
        return;
    }
    if (amounts != 0)
        db_.exec(QStringLiteral("UPDATE orders SET tlsum = ? WHERE orderID = ?"),
                 {storedSum(amounts), parentId});
    if (profits != 0)
        db_.exec(QStringLiteral("UPDATE orders SET tlmoney = ? WHERE orderID = ?"),
                 {storedSum(profits), parentId});
}

// Adds the totals up again from the stored lines. With no lines left, SUM gives NULL, which reads
// as 0, and applyTotals then keeps the old totals.
void ProductLineService::recomputeTotals(LineTable table, qint64 parentId)
{
    Transaction tx(db_);
    QueryRows sums = db_.query(QStringLiteral("SELECT SUM(sellmoney), SUM(leftmoney) FROM %1 "
                                              "WHERE %2 = ?")
                                   .arg(lineTableName(table), lineParentKey(table)),
                               {parentId});
    double amounts = 0;
    double profits = 0;
    if (sums.next()) {
        amounts = sums.value(0).toDouble();
        profits = sums.value(1).toDouble();
    }
    applyTotals(table, parentId, amounts, profits);
    tx.commit();
}

// --- Catalogue ---------------------------------------------------------------------------------

std::optional<QStringList> ProductLineService::namesOfType(const QString& type)
{
    // A blank type gives no value at all, whereas a type without products gives an empty list, so
    // a caller can tell the two apart.
    const QString wanted = trimmedText(type);
    if (wanted.isEmpty())
        return std::nullopt;
    QueryRows rows = db_.query(QStringLiteral("SELECT DISTINCT productname FROM product "
                                              "WHERE producttype = ? ORDER BY productname"),
                               {wanted});
    QStringList names;
    while (rows.next())
        names.append(trimmedText(rows.value(0).toString()));
    return names;
}

std::optional<ProductLineService::Prices> ProductLineService::pricesOf(const QString& productname)
{
    const QString wanted = trimmedText(productname);
    if (wanted.isEmpty())
        return std::nullopt;
    // Names may repeat in the catalogue: the product entered first counts.
    QueryRows row = db_.query(QStringLiteral("SELECT sellprice, baseprice, moneykind FROM product "
                                             "WHERE productname = ? ORDER BY productID"),
                              {wanted});
    Prices prices;
    // Only the first match is read. A name that is not in the catalogue still returns a Prices,
    // with its members as constructed; nullopt is kept for a blank name.
    if (row.next()) {
        prices.sellprice = numberFieldText(row.value(0));
        prices.baseprice = numberFieldText(row.value(1));
        prices.moneykind = trimmedText(row.value(2).toString());
    }
    return prices;
}

} // namespace orb
