#include "core/schema/SchemaTables.h"
#include "platform/TextList.h"

#include <initializer_list>

// Tables of the selling side: opportunities with their product lines, orders, the product
// catalogue, after-sales feedback, and the prospects (sources and raw data).

namespace orb::schema {

namespace {

using T = ColumnType;

// User-defined spare columns: stem1 … stemN, captioned through fieldinfo.
void appendNumbered(QList<ColumnDef>& columns, const char* stem, int count)
{
    for (int i = 1; i <= count; ++i)
        columns.append(ColumnDef{QString::fromLatin1(stem) + QString::number(i), ColumnType::Text});
}

// The columns every product line carries after its id and parent key(s); opportunity lines,
// order lines and the staging list share them so lines copy between them column by column.
QList<ColumnDef> productLineColumns()
{
    return {
        col("producttype"),
        col("productname"),
        col("remark"),
        col("sellprice", T::Real),
        col("sellnum", T::Real),   // quantities may have decimals
        col("lessmoney", T::Real), // discount as an amount of money, not a rate
        col("sellmoney", T::Real),
        col("baseprice", T::Real),
        col("leftmoney", T::Real),
        col("moneykind"),
    };
}

TableDef opportunity()
{
    TableDef t;
    t.name = QStringLiteral("opportunity");
    t.columns = {
        col("optyID", T::Integer),
        col("custID", T::Integer),
        col("namefull"),
        col("nameshort"),
        col("city"),
        col("calling"),
        col("contactman"),
        col("setdate", T::Date),
        col("backdate", T::Date),
        col("lastdate", T::Date),
        col("closedate", T::Date),
        col("setman"),
        col("sellman"),
        col("lastman"),
        col("state"),
        col("source"),
        col("importance"),
        col("sellstep"),
        col("result"),
        col("sussrate", T::Real), // a fraction such as 0.5
        col("reason"),
        col("description", T::Memo),
        col("product", T::Memo),
        col("sellsum", T::Real),
        col("amounts", T::Real), // searched as 数量; nothing writes it
        col("xsdb"),
    };
    appendNumbered(t.columns, "field", 10);
    t.indexed = textList({"custID", "namefull", "nameshort", "city", "setman", "sellman",
                          "lastman", "xsdb", "setdate", "backdate", "lastdate"});
    t.nullsFirst = textList({"lastdate"}); // the console's order
    return t;
}

TableDef productLines(const char* name, std::initializer_list<const char*> parentKeys)
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.columns = {col("id", T::Integer)};
    for (const char* key : parentKeys)
        t.columns.append(col(key, T::Integer));
    t.columns.append(productLineColumns());
    t.indexed = textList(parentKeys);
    return t;
}

TableDef orders()
{
    TableDef t;
    t.name = QStringLiteral("orders");
    t.columns = {
        col("orderID", T::Integer),
        col("orderno"),
        col("custID", T::Integer),
        col("namefull"),
        col("nameshort"),
        col("province"),
        col("city"),
        col("calling"),
        col("contactman"),
        col("setdate", T::Date),
        col("orderyear"),  // "2024": compared as text
        col("ordermonth"), // "3", unpadded: compared as text
        col("backdate", T::Date),
        col("mbdate", T::Date),
        col("carrystep"),
        col("state"),
        col("moneyback"),
        col("goodout"),
        col("product", T::Memo),
        col("tlsum", T::Real),
        col("tlmoney", T::Real),
        col("description", T::Memo),
        col("followsay", T::Memo), // the whole follow-up history, notes appended
        col("nowman"),
        col("lastman"),
        col("salesman"),
        col("xsdb"),
    };
    appendNumbered(t.columns, "field", 15);
    t.columns.append(col("amount", T::Real)); // searched and exported as 数量; nothing writes it
    t.indexed = textList({"custID", "orderno", "namefull", "nameshort", "city", "nowman", "lastman",
                          "salesman", "xsdb", "setdate", "backdate", "mbdate", "orderyear",
                          "ordermonth"});
    return t;
}

TableDef product()
{
    TableDef t;
    t.name = QStringLiteral("product");
    t.columns = {
        col("productID", T::Integer),
        col("productname"),
        col("producttype"),
        col("productgg"),
        col("productunit"),
        col("sellprice", T::Real),
        col("baseprice", T::Real),
        col("leftmoney", T::Real),
        col("moneykind"),
        col("remark", T::Memo),
    };
    t.indexed = textList({"productname", "producttype"});
    return t;
}

TableDef feedback()
{
    TableDef t;
    t.name = QStringLiteral("feedback");
    t.columns = {
        col("ID", T::Integer),
        col("custID", T::Integer),
        col("nameshort"),
        col("title"),
        col("feedman"),
        col("content", T::Memo),
        col("product"), // product names joined by ","
        col("orderid", T::Integer),
        col("feeddate", T::Date),
        col("feedkind"),
        col("handleman"),
        col("handledate", T::Date),
        col("handlekind"),
        col("handleresult"),
        col("handleresume", T::Memo),
        col("state"),
        col("closedate", T::Date),
        col("setman"),
        col("setdate", T::Date),
    };
    t.indexed = textList({"custID", "orderid", "nameshort", "setman", "handleman",
                       "feeddate", "setdate", "closedate"});
    return t;
}

TableDef source()
{
    TableDef t;
    t.name = QStringLiteral("source");
    t.columns = {
        col("sourceID", T::Integer),
        col("title"),
        col("website"),
        col("type"),
        col("area"),
        col("calling"),
        col("description", T::Memo),
        col("setman"),
        col("setdate", T::Date),
        col("xsdb"),
        col("collectman"),
        col("add1"), // "自用" or "共享"
    };
    appendNumbered(t.columns, "field", 3);
    t.columns.append(col("collectdate", T::Date)); // a date kind of the data export
    t.indexed = textList({"title", "setman", "xsdb", "collectman", "setdate", "collectdate"});
    return t;
}

TableDef material()
{
    TableDef t;
    t.name = QStringLiteral("material");
    t.columns = {
        col("matlID", T::Integer),
        col("namefull"),
        col("keyman"),
        col("keytitle"),
        col("calling"),
        col("city"),
        col("province"),
        col("tel"),
        col("fax"),
        col("add1"), // mobile telephone
        col("email"),
        col("website"),
        col("addr"),
        col("postcode"),
        col("resume", T::Memo),
        col("collectman"),
        col("collectdate", T::Date),
        col("xsdb"),
        col("devpman"), // a rep, or "共享" for the shared pool
        col("devpdate", T::Date),
        col("devpstate"),
        col("devpresult"),
        col("tocust"),
        col("handleman"), // holder of a pooled row, "未有" when free
        col("devpsay", T::Memo),
    };
    appendNumbered(t.columns, "clue", 12);
    // The lead platform's lists by conversion and contact, a team's and a rep's, and a group's
    // converted raw data (the reallocation console): the first page of such a list and its
    // count come from the index, not from a pass over the table; on SQLite, whose index ends
    // with the key, the rows of one state come in key order. PostgreSQL's index is left
    // without the key: its entries of one state are then folded into one, and an import
    // writes a quarter less than with the key in them.
    t.indexed = textList({"namefull", "tel", "city", "xsdb", "collectman", "devpman", "handleman",
                       "collectdate", "devpdate", "tocust,devpstate", "devpman,tocust,devpstate"});
    // 今日任务's leads still to contact, the rep's own and those he holds from the shared pool,
    // counted from the index alone: by the rep's index SQLite read each of his tens of thousands
    // of rows to test their state. The index of the rep alone stays: his lists read it in key
    // order.
    t.sqliteIndexed = textList({"devpman,devpstate,tocust,handleman"});
    // The collection platform's check on save; both for the duplicate clean-up.
    t.lowered = textList({"namefull", "tel"});
    t.loweredInOrder = t.lowered;
    t.trimmed = textList({"city"}); // the lead analysis's 地区 and its detail
    t.trimmedInOrder = t.trimmed;
    return t;
}

} // namespace

void appendTradeTables(QList<TableDef>& tables)
{
    tables.append(opportunity());
    tables.append(productLines("oppproduct", {"optyID"}));
    tables.append(productLines("orderproduct", {"orderID"}));
    // The staging list of the creating dialogs serves opportunities and orders alike.
    tables.append(productLines("midproduct", {"optyID", "orderID"}));
    tables.append(orders());
    tables.append(product());
    tables.append(feedback());
    tables.append(source());
    tables.append(material());
}

} // namespace orb::schema
