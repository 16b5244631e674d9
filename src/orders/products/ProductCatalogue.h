#pragma once

#include "platform/UserRefusal.h"
#include "platform/db/BoundSql.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orb {

class Database;
class Dialect;

// The filters of the product list, texts as typed (trimmed here).
struct ProductSearch {
    QString category; // 产品分类 equals
    QString name;     // 产品名 contains
    QString item;     // 自定查询项: one of ProductCatalogue::queryItems()
    QString content;  // what the item's column contains
};

// One product as the detail fields hold it; prices as typed, empty for none.
struct ProductFields {
    QString productname;
    QString producttype;
    QString productgg;
    QString productunit;
    QString sellprice;
    QString baseprice;
    QString moneykind;
    QString remark;
};

// A product name another product already has.
class DuplicateProductName : public UserRefusal {
public:
    DuplicateProductName();
};

// The product catalogue (table product): its list query and the writes of the 产品管理 panel.
class ProductCatalogue {
public:
    explicit ProductCatalogue(Database& db) : db_(db) {}

    // 规格 单位 销售价格 成本价格 利润 币种 说明, in list order.
    static const QStringList& queryItems();
    // The column of a query item; empty for a text that is not one of queryItems().
    static QString itemColumn(const QString& item);
    // The currencies offered, the first one preset for a new product.
    static const QStringList& currencies();

    // The list: every product but id 0, filtered, ordered by category. Values bound.
    static BoundSql query(const Dialect& dialect, const ProductSearch& search);

    // Profit per unit, sell − cost, an empty price counting 0, as general number text. Throws
    // NotANumber for a price that is not a number.
    static QString profitText(const QString& sellprice, const QString& baseprice);

    // Inserts a product with the next id; empty prices stay empty. Throws DuplicateProductName
    // when the name exists. Returns the id.
    qint64 insert(const ProductFields& fields);
    // Rewrites product `id`: empty prices become "0". Throws DuplicateProductName when another
    // product has the name. Returns the fields as stored (prices filled) and the profit text.
    ProductFields update(qint64 id, const ProductFields& fields, QString* profit = nullptr);
    // Deletes the products; lines and customers naming them keep their copies.
    void remove(const QList<qint64>& ids);

private:
    bool nameTaken(const QString& name, qint64 exceptId) const;

    Database& db_;
};

} // namespace orb
