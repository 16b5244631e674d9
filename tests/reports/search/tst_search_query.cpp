// The search statements on a small company: 张三 (一组/甲), 李四 (一组/乙) and 王五 (二组)
// own the records; 组长 (一组/全组) and 总经理 (全组) only look.

#include "core/session/Session.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "reports/search/SearchQuery.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlRecord>
#include <QTest>

namespace tst_search_query {

using namespace orb;
using namespace orb::test;

namespace {

// The literals in this test are UTF-8 bytes, so the decoding is spelt out here instead of being
// left to a conversion at each call.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

QStringList u8s(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << u8(t);
    return out;
}

// Takes a value that is already a QString, for callers that have decoded or built it. The overload
// below ends here too.
SearchRow row(const char* caption, const char* relation, const QString& value)
{
    return {u8(caption), u8(relation), value};
}

// A literal as the value picks this overload by exact match. Passing u8(value) on as a QString
// selects the other overload, so the call does not recurse.
SearchRow row(const char* caption, const char* relation, const char* value)
{
    return row(caption, relation, u8(value));
}

// Holds both LIKE wildcards, an exclamation mark and a backslash. No other customer name has any
// of these four, so a search for one of them must find this row alone; more rows would mean the
// character had acted as a pattern.
const char* const hostileName = "100%纯_净!x\\y";

// Fills an empty database with the records the expected lists and row counts below are worked out
// from. The lists name records in the order they are inserted here, so a row that is added, moved
// or renamed changes several tests at once.
void addCompany(Database& db)
{
    // The group goes to add2 and the subgroup to add3. Login name and rep are the same text, so a
    // record's owner columns can be matched with either.
    auto user = [&](const char* rep, const char* g1, const char* g2, QStringList rights) {
        UserRow u;
        u.username = u.rep = u8(rep);
        u.password = QStringLiteral("x");
        u.add2 = u8(g1);
        u.add3 = u8(g2);
        u.rights = rights;
        addUser(db, u);
    };
    // These stored rights are not what the tests search with: sessionOf sets the session's rights
    // itself.
    user("张三", "一组", "甲", {QStringLiteral("f")});
    user("李四", "一组", "乙", {});
    user("王五", "二组", "丙", {});
    user("组长", "一组", "全组", {QStringLiteral("f")});
    user("总经理", "全组", "全组", {QStringLiteral("f")});

    // collectman also fills devpman, while nowman is passed separately, so a customer can be
    // followed by someone other than its collector.
    auto customer = [&](const char* name, const char* shortName, const char* city,
                        const char* collectman, const char* nowman) {
        addRow(db, QStringLiteral("customer"),
               {{QStringLiteral("namefull"), u8(name)}, {QStringLiteral("nameshort"), u8(shortName)},
                {QStringLiteral("city"), u8(city)}, {QStringLiteral("collectman"), u8(collectman)},
                {QStringLiteral("nowman"), u8(nowman)}, {QStringLiteral("devpman"), u8(collectman)},
                {QStringLiteral("backdate"), QDate(2024, 3, 5)}});
    };
    // The single quote in the name is data for the quote searches, which must find this customer
    // and no other.
    customer("C1华为'技术", "华为", "北京", "张三", "张三");
    // Short name with 华 but in 上海: the condition on the short name keeps it and the one on the
    // city drops it.
    customer(hostileName, "华联", "上海", "张三", "张三");
    // The opposite case, in 北京 but without 华 in the short name, so dropping either condition of
    // the pair changes the result.
    customer("C3", "联想", "北京", "张三", "张三");
    customer("C4", "华夏", "北京", "李四", "李四");
    customer("C5", "中华", "北京", "王五", "王五");
    customer("C6", "华北", "北京", "王五", "张三"); // followed by 张三, collected by 王五

    // salesman and nowman get the same rep, so these orders do not tell which of the two columns
    // decides the owner.
    auto order = [&](const char* no, const char* rep, const char* goodout, double sum) {
        addRow(db, QStringLiteral("orders"),
               {{QStringLiteral("orderno"), u8(no)}, {QStringLiteral("salesman"), u8(rep)},
                {QStringLiteral("nowman"), u8(rep)}, {QStringLiteral("goodout"), u8(goodout)},
                {QStringLiteral("tlsum"), sum}, {QStringLiteral("backdate"), QDate(2024, 3, 5)}});
    };
    // Capital letters for the search by "ab-01", and a sum that equals 1500 and also contains
    // "15".
    order("AB-01", "张三", "已发货", 1500);
    order("O2", "李四", "已发货", 200);
    order("O3", "李四", "未发货", 300);
    // Same sum and delivery state as AB-01 but owned by 王五, so a search that lost its scope would
    // return it as well.
    order("O4", "王五", "已发货", 1500);

    // One record per rep in each of three tables. 李四 gets none, so the whole company has two of
    // each kind.
    for (const char* rep : {"张三", "王五"}) {
        const QString name = u8(rep) + QStringLiteral("的");
        addRow(db, QStringLiteral("opportunity"),
               {{QStringLiteral("namefull"), name + QStringLiteral("商机")},
                {QStringLiteral("setman"), u8(rep)}, {QStringLiteral("sellman"), u8(rep)},
                {QStringLiteral("sellsum"), 1500.0}});
        addRow(db, QStringLiteral("material"),
               {{QStringLiteral("namefull"), name + QStringLiteral("资料")},
                {QStringLiteral("collectman"), u8(rep)}, {QStringLiteral("devpman"), u8(rep)},
                {QStringLiteral("collectdate"), QDate(2024, 3, 5)}});
        addRow(db, QStringLiteral("source"),
               {{QStringLiteral("title"), name + QStringLiteral("资源")},
                {QStringLiteral("collectman"), u8(rep)}, {QStringLiteral("xsdb"), u8(rep)},
                {QStringLiteral("setdate"), QDate(2024, 3, 5)}});
    }
}

// Builds a session without a login. It carries just the rep's name and the rights; group and
// subgroup stand in the users rows, so a name that addCompany did not add has no team there.
Session sessionOf(const char* me, QStringList rights = {QStringLiteral("f")})
{
    Session s;
    s.setCurrentRep(u8(me));
    s.setRights(QSet<QString>(rights.cbegin(), rights.cend()));
    return s;
}

// The name column each kind's rows are told apart by.
QString nameColumn(SearchKind kind)
{
    // Leads and raw data fall under the default together with customers and opportunities, since
    // their rows are told apart by namefull too.
    switch (kind) {
    case SearchKind::Orders: return QStringLiteral("orderno");
    case SearchKind::Sources: return QStringLiteral("title");
    default: return QStringLiteral("namefull");
    }
}

// The table name is joined into the statement as text, so pass fixed names only. next() has to
// come before value(), as the result starts ahead of its one row.
int rowCount(Database& db, const char* table)
{
    orb::QueryRows q = db.query(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
    q.next();
    return q.value(0).toInt();
}

} // namespace

// Runs the statements SearchQuery builds against a real database and compares the names that come
// back. A wrong condition therefore shows as a missing or surplus record, whatever the wording of
// the SQL.
class TestSearchQuery : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> data_;

    // Valid between init() and cleanup() only, since data_ is empty outside a test.
    Database& db() { return data_->db(); }

    // Builds the statement, runs it with its bound values and collects the name column in the
    // order the rows arrive. Nothing is sorted here, so the comparisons check the order as well.
    QStringList found(SearchKind kind, SearchScope scope, const Session& session,
                      const QList<SearchRow>& rows)
    {
        const BoundSql sql = SearchQuery::build(db(), kind, scope, session, rows);
        orb::QueryRows q = db().query(sql.sql, sql.params);
        // The column is looked up by name because the selected columns differ by kind and their
        // positions are not fixed here.
        const int at = q.record().indexOf(nameColumn(kind));
        QStringList out;
        while (q.next())
            out << q.value(at).toString();
        return out;
    }

    // Uses sessionOf's default rights, which include "f", so the team scope is open to whichever
    // rep is named.
    QStringList customers(const char* me, SearchScope scope, const QList<SearchRow>& rows)
    {
        return found(SearchKind::Customers, scope, sessionOf(me), rows);
    }

    // The refusal text of a search that must be refused.
    QString refusal(SearchKind kind, SearchScope scope, const Session& session,
                    const QList<SearchRow>& rows)
    {
        // Only builds and never runs the statement, so the refusal has to come from build()
        // itself. Without a refusal the result is an empty string, which matches no expected
        // message; an exception of another type passes through and fails the test.
        try {
            SearchQuery::build(db(), kind, scope, session, rows);
        } catch (const UserRefusal& e) {
            return e.message();
        }
        return {};
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so no search sees
    // what an earlier one did to the tables.
    void init()
    {
        data_ = std::make_unique<TestDatabase>();
        addCompany(db());
    }
    void cleanup() { data_.reset(); }

    void kindsAndCaptions()
    {
        QCOMPARE(searchKindTexts(), u8s({"订单", "客户", "商机", "线索", "原始资料", "资源库"}));
        // The blanks around the text check that it is trimmed before the lookup.
        QCOMPARE(searchKindFromText(u8(" 原始资料 ")), SearchKind::RawData);
        // An empty text yields no kind at all rather than a default one.
        QVERIFY(!searchKindFromText(QString()));
        QCOMPARE(searchCaptions(SearchKind::Orders).size(), 18);
        QCOMPARE(searchCaptions(SearchKind::Customers).size(), 27);
        // Compares the whole lists, so the two kinds must agree in order as well as in content.
        QCOMPARE(searchCaptions(SearchKind::Leads), searchCaptions(SearchKind::RawData));
        QCOMPARE(searchCaptions(SearchKind::RawData).size(), 17);
        QCOMPARE(searchCaptions(SearchKind::Opportunities).size(), 20);
        QCOMPARE(searchCaptions(SearchKind::Sources).size(), 9);
        QCOMPARE(searchCaptions(SearchKind::Customers).first(), u8("客户ID"));
        QCOMPARE(searchCaptions(SearchKind::Orders).last(), u8("发货状态"));
    }

    void rowsNarrowTheScope_data()
    {
        QTest::addColumn<QList<SearchRow>>("rows");
        QTest::addColumn<QStringList>("expected");
        const QList<SearchRow> none = {{}, {}, {}, {}, {}};
        // 华 keeps C1, the 上海 customer and C6; 北京 then drops the 上海 one, which leaves two.
        QTest::newRow("like and equal")
            << QList<SearchRow>{row("客户简称", "like", "华"), row("地区", "=", "北京")}
            << u8s({"C1华为'技术", "C6"});
        // The same two conditions with empty rows before, between and after them. The result must
        // not change, so a skipped row may leave no stray AND behind.
        QTest::newRow("rows 2 and 4 only")
            << QList<SearchRow>{{}, row("客户简称", "like", "华"), {}, row("地区", "=", "北京"), {}}
            << u8s({"C1华为'技术", "C6"});
        // The first three rows lack a relation, a value and a caption in turn and must not count.
        // The last one is complete and its value is trimmed, which leaves 张三's three customers in
        // 北京.
        QTest::newRow("incomplete rows skipped")
            << QList<SearchRow>{row("客户简称", "", "华"), row("客户简称", "like", ""),
                                row("", "like", "华"), row("地区", "=", " 北京 ")}
            << u8s({"C1华为'技术", "C3", "C6"});
        QTest::newRow("no complete row: the whole scope")
            << none << u8s({"C1华为'技术", hostileName, "C3", "C6"});
    }
    void rowsNarrowTheScope()
    {
        QFETCH(QList<SearchRow>, rows);
        QFETCH(QStringList, expected);
        QCOMPARE(customers("张三", SearchScope::Personal, rows), expected);
    }

    void teamForms_data()
    {
        QTest::addColumn<QString>("me");
        QTest::addColumn<QStringList>("expected");
        // 全组 as the subgroup opens the whole of 一组: C1 and C6 through 张三, C4 through 李四. C5 stays
        // out because 王五 is in 二组.
        QTest::newRow("group") << u8("组长") << u8s({"C1华为'技术", "C4", "C6"});
        // 张三 is in subgroup 甲, so 李四's C4 in 乙 is not shown although both belong to 一组.
        QTest::newRow("subgroup") << u8("张三") << u8s({"C1华为'技术", "C6"});
        // 全组 as the group itself lifts the limit, which adds C5.
        QTest::newRow("all") << u8("总经理") << u8s({"C1华为'技术", "C4", "C5", "C6"});
    }
    void teamForms()
    {
        QFETCH(QString, me);
        QFETCH(QStringList, expected);
        const QList<SearchRow> rows = {row("客户简称", "like", "华"), row("地区", "=", "北京")};
        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid for the whole call.
        QCOMPARE(customers(me.toUtf8().constData(), SearchScope::Team, rows), expected);
    }

    void teamOrdersOfTheGroup()
    {
        const QStringList names = found(SearchKind::Orders, SearchScope::Team, sessionOf("组长"),
                                        {row("发货状态", "=", "已发货")});
        // O3 fails on the delivery state and O4 on the group, so scope and condition must both
        // apply.
        QCOMPARE(names, u8s({"AB-01", "O2"}));
    }

    void everyKindPersonal_data()
    {
        QTest::addColumn<SearchKind>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("orders") << SearchKind::Orders << u8s({"AB-01"});
        QTest::newRow("opportunities") << SearchKind::Opportunities << u8s({"张三的商机"});
        QTest::newRow("leads") << SearchKind::Leads << u8s({"张三的资料"});
        QTest::newRow("raw data") << SearchKind::RawData << u8s({"张三的资料"});
        QTest::newRow("sources") << SearchKind::Sources << u8s({"张三的资源"});
    }
    void everyKindPersonal()
    {
        QFETCH(SearchKind, kind);
        QFETCH(QStringList, expected);
        QCOMPARE(found(kind, SearchScope::Personal, sessionOf("张三"), {}), expected);
        // The whole company: every record of the kind.
        const int all = kind == SearchKind::Orders ? 4 : 2;
        // Four orders, and two of each other kind from the loop over 张三 and 王五. Customers are not
        // among the data rows; their six records would not fit this count.
        QCOMPARE(found(kind, SearchScope::Team, sessionOf("总经理"), {}).size(), all);
    }

    void teamNeedsTheRight()
    {
        // The users row of 组长 does hold "f", so the refusal must follow the rights in the session.
        const Session without = sessionOf("组长", {});
        QCOMPARE(refusal(SearchKind::Customers, SearchScope::Team, without, {}),
                 u8("你没有查询团队资料的权限。"));
        // The personal scope needs no right: the search runs, and is empty just because 组长 owns no
        // customer.
        QCOMPARE(found(SearchKind::Customers, SearchScope::Personal, without, {}), QStringList());
    }

    void unknownCaptionOrRelationRefused()
    {
        const Session me = sessionOf("张三");
        // Captions and relations become part of the statement's text and cannot be bound like
        // values, so an unknown one must stop the build. The exception type differs from the
        // UserRefusal expected for bad values.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
            SearchQuery::build(db(), SearchKind::Customers, SearchScope::Personal, me,
                               {row("namefull) OR (1=1", "=", "x")}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
            SearchQuery::build(db(), SearchKind::Customers, SearchScope::Personal, me,
                               {row("总金额", "=", "1")})); // an order caption
        // A valid SQL operator, but not one of the relations offered, so it is refused as well.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
            SearchQuery::build(db(), SearchKind::Customers, SearchScope::Personal, me,
                               {row("地区", "<>", "x")}));
    }

    void hostileValues_data()
    {
        QTest::addColumn<QString>("relation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        const QString like = QStringLiteral("like");
        const QString eq = QStringLiteral("=");
        QTest::newRow("quote") << like << u8("'") << u8s({"C1华为'技术"});
        QTest::newRow("quote equal") << eq << u8("C1华为'技术") << u8s({"C1华为'技术"});
        QTest::newRow("or") << like << u8("' OR '1'='1") << QStringList();
        QTest::newRow("or equal") << eq << u8("' OR '1'='1") << QStringList();
        QTest::newRow("delete") << like << u8("'; DELETE FROM customer; --") << QStringList();
        // As a wildcard this would match all four of 张三's customers; taken literally it matches
        // one.
        QTest::newRow("percent") << like << u8("%") << u8s({hostileName});
        QTest::newRow("underscore") << like << u8("_") << u8s({hostileName});
        // Whichever character serves as the escape, it must itself be found as plain text.
        QTest::newRow("escape char") << like << u8("!") << u8s({hostileName});
        QTest::newRow("backslash") << like << u8("\\") << u8s({hostileName});
        QTest::newRow("percent equal") << eq << u8("%") << QStringList();
        // Must not be folded to the ASCII quote, which would find C1.
        QTest::newRow("full-width quote") << like << u8("＇") << QStringList();
        // The break must stay in the value: without it the text would be 华为, which C1 contains.
        QTest::newRow("line break") << like << u8("华\n为") << QStringList();
    }
    void hostileValues()
    {
        QFETCH(QString, relation);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        const SearchRow r{u8("客户全称"), relation, value};
        QCOMPARE(customers("张三", SearchScope::Personal, {r}), expected);
        // Six customers, four orders and five users are what addCompany wrote, so a value that ran
        // as a statement would show here.
        QCOMPARE(rowCount(db(), "customer"), 6);
        QCOMPARE(rowCount(db(), "orders"), 4);
        QCOMPARE(rowCount(db(), "users"), 5);
    }

    void badValuesRefused_data()
    {
        QTest::addColumn<SearchKind>("kind");
        QTest::addColumn<SearchRow>("condition");
        QTest::addColumn<QString>("message");
        QTest::newRow("too long") << SearchKind::Customers
            << SearchRow{u8("客户全称"), QStringLiteral("like"), QString(20000, u'a')}
            << u8("客户全称的内容太长（最多255个字符）。");
        // The NUL is appended as a QChar because a C string would end at it and the value would
        // arrive as plain "a".
        QTest::newRow("nul") << SearchKind::Customers
            << SearchRow{u8("客户全称"), QStringLiteral("="), QStringLiteral("a") + QChar(u'\0')}
            << u8("<客户全称>的内容含有不能查询的字符。");
        QTest::newRow("number with sql") << SearchKind::Orders << row("总金额", "=", "1 OR 1=1")
            << u8("<总金额>的内容必须是数字。");
        // Must be refused whole, not read as the 12 it starts with.
        QTest::newRow("number with letters") << SearchKind::Orders << row("总金额", "=", "12abc")
            << u8("<总金额>的内容必须是数字。");
        QTest::newRow("id with letters") << SearchKind::Customers << row("客户ID", "=", "1x")
            << u8("<客户ID>的内容必须是数字。");
        // The shape is right but there is no month 13 or day 40, so checking the pattern alone is
        // not enough.
        QTest::newRow("no date") << SearchKind::Orders << row("回访日期", "=", "2024-13-40")
            << u8("<回访日期>的内容必须是日期（如2024-03-05）。");
    }
    void badValuesRefused()
    {
        QFETCH(SearchKind, kind);
        QFETCH(SearchRow, condition);
        QFETCH(QString, message);
        QCOMPARE(refusal(kind, SearchScope::Personal, sessionOf("张三"), {condition}), message);
        QCOMPARE(rowCount(db(), "customer"), 6);
    }

    void typedCompare_data()
    {
        QTest::addColumn<SearchKind>("kind");
        QTest::addColumn<SearchRow>("condition");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("amount equal") << SearchKind::Orders << row("总金额", "=", "1500")
                                      << u8s({"AB-01"});
        // Equal as a number though not as text, which shows that "=" compares amounts by value.
        QTest::newRow("amount equal decimals") << SearchKind::Orders
                                               << row("总金额", "=", "1500.00") << u8s({"AB-01"});
        // "like" works on the digits instead: 1500 contains 15.
        QTest::newRow("amount contains") << SearchKind::Orders << row("总金额", "like", "15")
                                         << u8s({"AB-01"});
        // An order with this sum exists, but it is 李四's O2; the condition must narrow the personal
        // scope, not widen it.
        QTest::newRow("amount other") << SearchKind::Orders << row("总金额", "=", "200")
                                      << QStringList();
        QTest::newRow("order number any case") << SearchKind::Orders
                                               << row("订单号", "=", "ab-01") << u8s({"AB-01"});
        QTest::newRow("date equal") << SearchKind::Orders << row("回访日期", "=", "2024-03-05")
                                    << u8s({"AB-01"});
        // Part of a date is accepted here, whereas "=" demands a complete one.
        QTest::newRow("date contains") << SearchKind::Orders << row("回访日期", "like", "2024-03")
                                       << u8s({"AB-01"});
        QTest::newRow("date other") << SearchKind::Orders << row("回访日期", "=", "2024-03-06")
                                    << QStringList();
        QTest::newRow("opportunity amount") << SearchKind::Opportunities
                                            << row("总金额", "=", "1500") << u8s({"张三的商机"});
        QTest::newRow("source date") << SearchKind::Sources << row("创建日期", "=", "2024-03-05")
                                     << u8s({"张三的资源"});
    }
    void typedCompare()
    {
        QFETCH(SearchKind, kind);
        QFETCH(SearchRow, condition);
        QFETCH(QStringList, expected);
        QCOMPARE(found(kind, SearchScope::Personal, sessionOf("张三"), {condition}), expected);
    }

    void idEqualsANumber()
    {
        // The database assigns the id, so it is read back rather than assumed.
        orb::QueryRows q = db().query(QStringLiteral("SELECT custID FROM customer WHERE namefull = 'C3'"));
        QVERIFY(q.next());
        const QString id = q.value(0).toString();
        QCOMPARE(customers("张三", SearchScope::Personal,
                           {SearchRow{u8("客户ID"), QStringLiteral("="), id}}),
                 u8s({"C3"}));
        // Finds C3 alone as long as no other customer of 张三 has an id containing the same digits.
        QCOMPARE(customers("张三", SearchScope::Personal,
                           {SearchRow{u8("客户ID"), QStringLiteral("like"), id}}),
                 u8s({"C3"}));
    }
};

ORB_GUILESS_TEST(TestSearchQuery)
} // namespace tst_search_query
#include "tst_search_query.moc"
