/*
 * Searches, adds, changes and deletes products, and computes the profit that is stored with each.
 * Insert and update both pass their fields through productValues, which checks them and yields the
 * column values in one fixed order. Both then refuse a name that another product already has.
 * Searches are put together from fixed column names and bound values, so no text typed by the user
 * becomes part of a statement.
 */
#include "orders/products/ProductCatalogue.h"

#include "core/baseinfo/ConsoleStatements.h"
#include "core/schema/LineText.h"
#include "platform/NumberText.h"
#include "platform/TextList.h"
#include "platform/TrimmedText.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

namespace orb {

namespace {

// A price field's stored value: nothing for an empty text, else the number.
QVariant productPriceValue(const QString& text)
{
    const QString t = text.trimmed();
    // A typed null, so an empty price is stored as NULL and stays distinct from 0.
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::Double));
    return requireNumber(t);
}

// The order of the nine values must match the column lists of both statements: insert puts the id
// in front, update appends it. The profit is worked out from the two prices here, so leftmoney
// cannot be supplied separately.
QVariantList productValues(const ProductFields& f)
{
    requireLineTextLengths(QStringLiteral("product"),
                           {{QStringLiteral("productname"), f.productname},
                            {QStringLiteral("producttype"), f.producttype},
                            {QStringLiteral("productgg"), f.productgg},
                            {QStringLiteral("productunit"), f.productunit},
                            {QStringLiteral("moneykind"), f.moneykind}});
    return {trimmedText(f.productname), trimmedText(f.producttype), trimmedText(f.productgg),
            trimmedText(f.productunit), productPriceValue(f.sellprice),
            productPriceValue(f.baseprice),
            requireNumber(ProductCatalogue::profitText(f.sellprice, f.baseprice)),
            trimmedText(f.moneykind), trimmedText(f.remark)};
}

} // namespace

DuplicateProductName::DuplicateProductName()
    : UserRefusal(QStringLiteral("你已输入了这个产品名,请重新输入。"))
{
}

const QStringList& ProductCatalogue::queryItems()
{
    static const QStringList items =
        textList({"规格", "单位", "销售价格", "成本价格", "利润", "币种", "说明"});
    return items;
}

QString ProductCatalogue::itemColumn(const QString& item)
{
    // Matched by position with queryItems(), so both lists must change together: 币种 is at index 5
    // and gives moneykind. An unknown item gives an empty name, and query() then leaves the
    // condition out.
    static const char* const columns[] = {"productgg", "productunit", "sellprice", "baseprice",
                                          "leftmoney", "moneykind", "remark"};
    const int index = int(queryItems().indexOf(item.trimmed()));
    return index < 0 ? QString() : QLatin1String(columns[index]);
}

const QStringList& ProductCatalogue::currencies()
{
    static const QStringList texts = textList({"RMB", "USB", "HKD"});
    return texts;
}

// Blank criteria add nothing, so an empty search lists the whole catalogue apart from product 0.
// Each condition is appended together with its value, which keeps placeholders and values in step.
BoundSql ProductCatalogue::query(const Dialect& dialect, const ProductSearch& s)
{
    BoundSql sql{QStringLiteral("SELECT * FROM product WHERE productID <> 0"), {}};
    if (!s.category.trimmed().isEmpty())
        appendSql(sql, QStringLiteral(" AND producttype = ?"), {s.category.trimmed()});
    if (!s.name.trimmed().isEmpty())
        appendSql(sql, QStringLiteral(" AND ") + dialect.containsCondition(QStringLiteral("productname")),
                  {Dialect::containsPattern(s.name.trimmed())});
    const QString column = s.content.trimmed().isEmpty() ? QString() : itemColumn(s.item);
    if (!column.isEmpty()) {
        // Prices are compared as the text the grid shows.
        const bool number = column == QLatin1String("sellprice")
            || column == QLatin1String("baseprice") || column == QLatin1String("leftmoney");
        // The column comes from the fixed list in itemColumn. With the cast, a search for 12 finds
        // a price of 12.5 and also one of 112.
        const QString expression =
            number ? QStringLiteral("CAST(%1 AS TEXT)").arg(column) : column;
        appendSql(sql, QStringLiteral(" AND ") + dialect.containsCondition(expression),
                  {Dialect::containsPattern(s.content.trimmed())});
    }
    sql.sql += QStringLiteral(" ORDER BY producttype, productID");
    return sql;
}

// A blank price counts as 0: selling at 12.5 with a cost of 10 gives 2.5, and a blank selling
// price with a cost of 8 gives minus 8. Text that is not a number is refused.
QString ProductCatalogue::profitText(const QString& sellprice, const QString& baseprice)
{
    const QString sell = sellprice.trimmed();
    const QString base = baseprice.trimmed();
    return numberText((sell.isEmpty() ? 0.0 : requireNumber(sell))
                      - (base.isEmpty() ? 0.0 : requireNumber(base)));
}

// exceptId lets a product keep its own name during an update; insert passes 0 because it has no
// row yet. The name is trimmed as it is for storing, so added blanks do not hide a duplicate.
bool ProductCatalogue::nameTaken(const QString& name, qint64 exceptId) const
{
    QueryRows row = db_.query(
        QStringLiteral("SELECT productID FROM product WHERE productname = ? AND productID <> ?"),
        {trimmedText(name), exceptId});
    return row.next();
}

qint64 ProductCatalogue::insert(const ProductFields& fields)
{
    const QVariantList values = productValues(fields); // refuses a bad price before anything
    return IdAllocator::insertWithNextId(db_, QStringLiteral("product"),
                                         QStringLiteral("productID"), [&](qint64 id) {
        // Runs before the INSERT, so a duplicate name leaves no row behind.
        if (nameTaken(fields.productname, 0))
            throw DuplicateProductName();
        db_.exec(QStringLiteral("INSERT INTO product (productID, productname, producttype, "
                                "productgg, productunit, sellprice, baseprice, leftmoney, "
                                "moneykind, remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 QVariantList{id} + values);
    });
}

// Unlike insert, this stores a blank price as 0 and not as NULL. The returned fields carry those
// zeros, so the caller can show the prices as saved.
ProductFields ProductCatalogue::update(qint64 id, const ProductFields& fields, QString* profit)
{
    ProductFields stored = fields;
    if (stored.sellprice.trimmed().isEmpty())
        stored.sellprice = QStringLiteral("0");
    if (stored.baseprice.trimmed().isEmpty())
        stored.baseprice = QStringLiteral("0");
    // Bad input is refused here, before a transaction is opened.
    QVariantList values = productValues(stored);
    Transaction transaction(db_);
    // The line editors price a line by its product's name, so two products of one name would
    // price lines from the wrong one.
    if (nameTaken(fields.productname, id))
        throw DuplicateProductName();
    // The id belongs to the last placeholder, the one in the WHERE clause.
    values.append(id);
    db_.exec(QStringLiteral("UPDATE product SET productname = ?, producttype = ?, productgg = ?, "
                            "productunit = ?, sellprice = ?, baseprice = ?, leftmoney = ?, "
                            "moneykind = ?, remark = ? WHERE productID = ?"),
             values);
    transaction.commit();
    // Written only after the commit, so a failed update leaves the caller's text unchanged. The
    // pointer may be null.
    if (profit)
        *profit = profitText(stored.sellprice, stored.baseprice);
    return stored;
}

// One transaction covers the whole list: if a deletion throws, the commit is not reached for the
// others either. An id without a row deletes nothing and is no error.
void ProductCatalogue::remove(const QList<qint64>& ids)
{
    Transaction transaction(db_);
    for (qint64 id : ids)
        db_.exec(QStringLiteral("DELETE FROM product WHERE productID = ?"), {id});
    transaction.commit();
}

} // namespace orb
