#include "core/schema/SchemaTables.h"
#include "platform/TextList.h"

#include <initializer_list>

// Tables of the application core (users and rights, option lists, user-defined fields, grid
// columns, hand-over rules, the statistics scratch table) and of the customers with their
// contact persons and contact records.

namespace orb::schema {

namespace {

using T = ColumnType;

ColumnDef col(const QString& name, ColumnType type = ColumnType::Text)
{
    return ColumnDef{name, type};
}

// stem1 … stemN: numbered columns of one kind (spare fields, captions, rights).
void appendNumbered(QList<ColumnDef>& columns, const char* stem, int first, int last,
                    ColumnType type)
{
    for (int i = first; i <= last; ++i)
        columns.append(col(QString::fromLatin1(stem) + QString::number(i), type));
}

void appendNamed(QList<ColumnDef>& columns, std::initializer_list<const char*> names,
                 ColumnType type)
{
    for (const char* name : names)
        columns.append(col(name, type));
}

TableDef users()
{
    TableDef t;
    t.name = QStringLiteral("users");
    t.columns = {
        col("userID", T::Integer),
        col("username"),
        col("xsdb"),   // the rep name every owner column of every other table holds
        col("add1"),   // customer lookup scope: "个人" or "全部"
        col("add2"),   // first group level, "全组" = everybody
        col("add3"),   // second group level, "全组" = the whole first-level group
        col("phone", T::Bool), // dial by network phone by default
        col("outline"),
        col("outip"),
        col("backcust", T::Bool),
        col("backopp", T::Bool),
        col("pictag"),
        col("picpath"),
    };
    // The rights, in the order of the users page. Unset rights read as clear.
    appendNamed(t.columns, {"a", "b", "c", "d", "e", "f"}, T::Bool);
    appendNumbered(t.columns, "a", 1, 7, T::Bool);
    appendNumbered(t.columns, "b", 1, 6, T::Bool);
    appendNumbered(t.columns, "c", 1, 2, T::Bool);
    appendNumbered(t.columns, "d", 1, 3, T::Bool);
    appendNumbered(t.columns, "e", 1, 3, T::Bool);
    appendNumbered(t.columns, "f", 1, 6, T::Bool);
    appendNamed(t.columns, {"newplan", "f2a", "f2b", "f2c", "f2d", "f2e", "f2f", "f2g"}, T::Bool);
    appendNumbered(t.columns, "aa", 1, 25, T::Bool);
    appendNumbered(t.columns, "bb", 1, 7, T::Bool);
    appendNumbered(t.columns, "cc", 1, 10, T::Bool);
    appendNumbered(t.columns, "print", 1, 10, T::Bool);
    appendNumbered(t.columns, "excel", 1, 6, T::Bool);
    appendNumbered(t.columns, "new", 1, 10, T::Bool);
    appendNamed(t.columns, {"newcust1", "newcust2"}, T::Bool);
    // Credentials last: copying a user takes the leading columns of the first user's row, and
    // no copy may inherit somebody else's login or phone account. password holds a hash.
    t.columns.append(col("password"));
    t.columns.append(col("phoneuser"));
    t.columns.append(col("phonepass"));
    t.indexed = textList({"username", "xsdb"});
    t.lowered = textList({"username"}); // the login
    return t;
}

TableDef items()
{
    TableDef t;
    t.name = QStringLiteral("items");
    t.columns = {
        col("sortID", T::Integer),
        col("fields"),  // the category
        col("items"),   // the option text
        col("remarks"), // for 地区: the province
    };
    t.indexed = textList({"fields", "remarks"});
    return t;
}

TableDef fieldinfo()
{
    // One row of captions; an empty caption switches its spare column off. The row needs a
    // key like every other table; nothing reads it.
    TableDef t;
    t.name = QStringLiteral("fieldinfo");
    t.columns = {col("id", T::Integer)};
    appendNumbered(t.columns, "c", 1, 10, T::Text); // customer field1…field10
    appendNumbered(t.columns, "m", 1, 12, T::Text); // clue1…clue12 of raw data and customers
    appendNumbered(t.columns, "s", 1, 10, T::Text); // opportunity field1…field10
    appendNumbered(t.columns, "d", 1, 15, T::Text); // order field1…field15
    appendNumbered(t.columns, "z", 1, 3, T::Text);  // source field1…field3
    appendNumbered(t.columns, "p", 1, 3, T::Text);  // sales document field1…field3
    return t;
}

TableDef fielditem()
{
    TableDef t;
    t.name = QStringLiteral("fielditem");
    t.columns = {
        col("id", T::Integer),
        col("fieldname"), // the caption column: "c1" … "p3"
        col("fielditem"),
    };
    t.indexed = textList({"fieldname"});
    return t;
}

TableDef displayfield()
{
    TableDef t;
    t.name = QStringLiteral("displayfield");
    t.columns = {
        col("id", T::Integer), // also the column order within a grid kind
        col("tablename"),      // grid kind
        col("fieldname"),      // a column caption, not a column name
    };
    t.indexed = textList({"tablename"});
    return t;
}

// A hand-over rule table: from (creating rep or "全部"), criterion value, target rep.
TableDef rules(const char* name, std::initializer_list<const char*> columns)
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.columns = {col("id", T::Integer)};
    for (const char* c : columns)
        t.columns.append(col(c));
    return t;
}

TableDef flb()
{
    // Keys of one statistics run, with their place when the run keeps its fill order. Per
    // connection, so two users' runs never mix.
    TableDef t;
    t.name = QStringLiteral("flb");
    t.columns = {col("xnum"), col("xpos", T::Integer)};
    t.temporary = true;
    return t;
}

TableDef customer()
{
    TableDef t;
    t.name = QStringLiteral("customer");
    t.columns = {
        col("custID", T::Integer),
        col("namefull"),
        col("nameshort"),
        col("keyman"),
        col("keytitle"),
        col("tel"),
        col("fax"),
        col("add1"), // mobile telephone
        col("postcode"),
        col("email"),
        col("address"),
        col("website"),
        col("province"),
        col("city"),
        col("calling"),
        col("sort"),
        col("relation"),
        col("step"),        // transaction state: "潜在" or "成交"
        col("followstate"), // "线索跟踪", "商机跟踪" or "暂停跟踪"
        col("followstep"),
        col("followset"),   // call-back curve title
        col("lateset"),
        col("nowman"),      // tracking rep, or the pools "协同跟踪" and "储备"
        col("lastman"),
        col("collectman"),
        col("devpman"),
        col("xsdb"),
        col("collectdate", T::Date),
        col("devpdate", T::Date),
        col("backdate", T::Date),
        col("lastdate", T::Date),
        col("resume", T::Memo),
        col("devpsay", T::Memo),
        col("add2"), // products of interest, joined by ","
        col("devpresult"),
    };
    appendNumbered(t.columns, "field", 1, 10, T::Text);
    appendNumbered(t.columns, "clue", 1, 12, T::Text);
    // The rep, the key, then the collection day: a rep's customers counted by day (the
    // statistics of his own customers) from the index alone, without reading each customer's
    // row. The key before the day keeps a rep's customers in key order, as the index of the rep
    // alone has them, so a statement that wants a rep's newest customer (the hand-over's
    // history) reads one entry. It serves every look-up by the rep as well: an index of the rep
    // alone would only cost each save and each hand-over of a customer a second entry.
    t.indexed = textList({"namefull", "nameshort", "tel", "city", "lastman", "xsdb",
                          "devpman", "collectman", "collectdate", "devpdate", "backdate",
                          "lastdate", "nowman,custID,collectdate"});
    t.retired = textList({"nowman"});
    t.inOrder = textList({"lastdate"}); // the team monitor's contacted customers
    t.lowered = textList({"namefull", "nameshort", "tel"}); // the checks on save
    t.loweredInOrder = t.lowered;                             // the duplicate clean-up
    // Its check of the short names lists tens of thousands of a team's customers where many
    // share one: PostgreSQL reads them from the index alone, in its order, instead of seeking
    // each row in the table after the shared values (a third less work, no row read).
    t.loweredCarried.insert(QStringLiteral("nameshort"),
                            textList({"namefull", "tel", "keyman", "collectman", "devpman",
                                      "nowman", "lastman"}));
    t.retiredOnPostgres = textList({"ix_customer_nameshort_lower_custid"});
    t.trimmed = textList({"namefull"}); // 生成客户's test for a customer of the same name
    t.nullsFirst = textList({"lastdate", "devpdate"}); // the consoles' orders
    // The team console's tab of leads, the one it opens on: the keys of every lead of the team,
    // latest contact first, without visiting the rows.
    t.latestFirstLists = {{textList({"followstate", "step"}), QStringLiteral("lastdate"), textList({"nowman"})}};
    // The titles of the customer lists users click most: 客户全称, 地区, 回访日期.
    t.titleSorted = textList({"namefull", "city", "backdate"});
    // 已开发2个月以上还未有订单 of the reallocation console: the keys of the customers still
    // 潜在, oldest first, in the order of the index of the day alone (the key follows the day
    // there too), without reading a row to test its state. PostgreSQL reads those rows fast
    // enough by itself.
    t.sqliteIndexed = textList({"devpdate,custID,step"});
    t.keyIndexed = true; // the team list read in key order as it scrolls
    return t;
}

TableDef ctcperson()
{
    TableDef t;
    t.name = QStringLiteral("ctcperson");
    t.columns = {
        col("ctcID", T::Integer),
        col("custID", T::Integer),
        col("ctcname"),
        col("keytitle"),
        col("tel"),
        col("fax"),
        col("mobile"),
        col("email"),
        col("remark"),
        col("title"), // the customer's full name when the person was added
    };
    t.indexed = textList({"custID", "ctcname", "tel"});
    return t;
}

TableDef contact()
{
    TableDef t;
    t.name = QStringLiteral("contact");
    t.columns = {
        col("contactID", T::Integer),
        col("custID", T::Integer),
        col("optyID", T::Integer), // 0 or empty when the record is the customer's own
        col("nameshort"),
        col("contactman"),
        col("contactdate", T::Date),
        col("add1"), // time of day as text, "9:05"
        col("saywords", T::Memo),
        col("result"),
        col("calltime"), // minutes as typed: "0.5", "10"
        col("xsdb"),
        col("sales"),
    };
    // The pairs serve the 已联系/未联系 probes: one range seek per customer or opportunity.
    // The last two answer "which customers were contacted in these days" from the index alone,
    // for the whole team (by date) and for some reps (by rep, then date): the team monitor's
    // contacted customers never read the records themselves. The rep who made the contact
    // then the day: 我的办公室's counts of the rep's contacts of today from the index alone.
    // The day then the record: the team monitor's records of some days, latest first, read in
    // that order (SQLite's index of a column holds the key anyway; PostgreSQL's would not).
    // A customer's, an opportunity's or a rep's records are found along the longer indexes
    // that begin with that column.
    t.indexed = textList({"contactdate,contactID", "sales,contactdate,custID",
                          "custID,contactdate", "optyID,contactdate",
                          "contactdate,xsdb,custID,contactID", "xsdb,contactdate,custID,contactID"});
    t.retired = textList({"custID", "optyID", "xsdb"});
    return t;
}

} // namespace

void appendCoreAndCustomerTables(QList<TableDef>& tables)
{
    tables.append(users());
    tables.append(items());
    tables.append(fieldinfo());
    tables.append(fielditem());
    tables.append(displayfield());
    tables.append(rules("flowsource", {"xsdb", "type", "collectman"}));
    tables.append(rules("flowmaterial", {"xsdb", "city", "devpman"}));
    // field1 names the criterion kind: "地区", "行业" or "客户分类".
    tables.append(rules("flowcust", {"devpman", "field1", "city", "xsdb"}));
    tables.append(rules("flowopty", {"setman", "city", "xsdb"}));
    tables.append(rules("floworder", {"xsdb", "city", "nowman"}));
    tables.append(flb());
    tables.append(customer());
    tables.append(ctcperson());
    tables.append(contact());
}

} // namespace orb::schema
