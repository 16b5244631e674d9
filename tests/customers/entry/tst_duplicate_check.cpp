// The five contains-checks of new-customer entry and the save's refusal look-ups.

#include "customers/entry/DuplicateCheck.h"
#include "customers/tst_customers_fixture.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_duplicate_check {

using namespace orb;
using namespace orb::test;
using namespace orb::test::customers;


// Two data-driven tests share one set of customers. checks() asks DuplicateCheck::plan for a
// decision and runs the planned SQL; saveRefusals() calls nameAlreadyUsed and
// telephoneAlreadyUsed. A fresh database is built for each row, so rows cannot affect one another.
class TestDuplicateCheck : public QObject {
    Q_OBJECT

private:
    // The ids 1 to 6 are what the expected lists in checks_data() refer to, so changing a text
    // here can change the result of several rows.
    static void addCustomers(Database& db)
    {
        auto add = [&db](qint64 id, const char* full, const char* shortName, const char* tel,
                         const char* email, const char* web, const char* holder) {
            addCustomer(db, id,
                        {{QStringLiteral("namefull"), QString::fromUtf8(full)},
                         {QStringLiteral("nameshort"), QString::fromUtf8(shortName)},
                         {QStringLiteral("tel"), QString::fromUtf8(tel)},
                         {QStringLiteral("email"), QString::fromUtf8(email)},
                         {QStringLiteral("website"), QString::fromUtf8(web)},
                         {QStringLiteral("nowman"), QString::fromUtf8(holder)}});
        };
        add(1, "北京科技有限公司", "北科", "010-62345678", "Sales@BeiKe.com", "WWW.BEIKE.COM", "张三");
        add(2, "上海浦江贸易有限公司", "浦江贸易", "021-55556666", "info@pujiang.cn",
            "www.pujiang.cn", "李四");
        // Customers 3 and 4 belong together: both full names start with 50, so a typed "50%" whose
        // percent sign worked as a wildcard would find 4 as well as 3.
        add(3, "50%折扣商城", "折扣商城", "0755-1234567", "", "", "李四");
        // The short name holds 北京 although the full name does not. This gives the short-name
        // search for a region its hit.
        add(4, "500强咨询公司", "北京咨询", "0755-7654321", "", "", "储备");
        add(5, "A_B工作室", "AB", "", "", "", "张三");
        // The partner of customer 5: an unescaped underscore in "A_B" would match the X here and
        // return 5 and 6 instead of 5 alone.
        add(6, "AXB设计公司", "AXB", "", "", "", "张三");
    }

private Q_SLOTS:
    void checks_data();
    void checks();
    void saveRefusals_data();
    void saveRefusals();
};

void TestDuplicateCheck::checks_data()
{
    QTest::addColumn<DuplicateField>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("outcome"); // DuplicateCheckPlan::Outcome
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<qint64>>("found");

    const int silent = int(DuplicateCheckPlan::Outcome::Silent);
    const int refused = int(DuplicateCheckPlan::Outcome::Refused);
    const int search = int(DuplicateCheckPlan::Outcome::Search);
    const QString tooShort = QStringLiteral("输入的电话号码不能少于7位");
    using L = QList<qint64>;
    const auto F = DuplicateField::FullName;
    const auto S = DuplicateField::ShortName;
    const auto T = DuplicateField::Telephone;
    const auto E = DuplicateField::Email;
    const auto W = DuplicateField::Website;

    // Customer 1 has 北京 in its full name, so a search would find it. The empty list shows that the
    // check stops before searching, and the blanks around the word show that it is trimmed before
    // the comparison.
    QTest::newRow("full name is a region") << F << " 北京 " << silent << "" << L{};
    QTest::newRow("full name 公司") << F << "公司" << silent << "" << L{};
    QTest::newRow("full name 有限公司") << F << "有限公司" << silent << "" << L{};
    QTest::newRow("full name 科技") << F << "科技" << silent << "" << L{};
    QTest::newRow("full name 科技公司") << F << "科技公司" << silent << "" << L{};
    QTest::newRow("full name empty") << F << "   " << silent << "" << L{};
    QTest::newRow("full name containing a word") << F << "北京科技" << search << "" << L{1};
    QTest::newRow("contains, not equals") << F << "科技有限" << search << "" << L{1};
    QTest::newRow("common part") << F << "有限公司 " << silent << "" << L{};
    // Customers 1 and 2 are held by 张三 and 李四, so the search crosses reps. The lists are compared
    // in order, so the query has to return 1 before 2.
    QTest::newRow("several reps' customers") << F << "有限" << search << "" << L{1, 2};
    QTest::newRow("percent typed is a character") << F << "50%" << search << "" << L{3};
    QTest::newRow("underscore typed is a character") << F << "A_B" << search << "" << L{5};
    QTest::newRow("full name no match") << F << "广州白云" << search << "" << L{};
    // The same word that is silent as a full name is searched as a short name and finds customer
    // 4.
    QTest::newRow("short name is a region: searched") << S << "北京" << search << "" << L{4};
    QTest::newRow("short name 科技公司") << S << "科技公司" << silent << "" << L{};
    QTest::newRow("short name empty") << S << "" << silent << "" << L{};
    QTest::newRow("telephone of 6") << T << "123456" << refused << tooShort << L{};
    // An empty telephone is refused with the length message, whereas the other four fields stay
    // silent when empty.
    QTest::newRow("telephone empty") << T << "" << refused << tooShort << L{};
    // Seven characters is the shortest accepted input. 1234567 is found inside 0755-1234567 of
    // customer 3, and the area code need not be typed.
    QTest::newRow("telephone of 7") << T << "1234567" << search << "" << L{3};
    QTest::newRow("telephone part") << T << "62345678" << search << "" << L{1};
    QTest::newRow("e-mail ignores case") << E << "sales@beike" << search << "" << L{1};
    QTest::newRow("e-mail empty") << E << " " << silent << "" << L{};
    QTest::newRow("web site ignores case") << W << "beike.com" << search << "" << L{1};
    QTest::newRow("web site empty") << W << "" << silent << "" << L{};
    // More than a field takes: the check looks at the first 255 characters, and the engine
    // accepts the pattern.
    QTest::newRow("a name of 20 000 characters")
        << F << QString(20000, QChar(0x534E)) << search << "" << L{};
}

void TestDuplicateCheck::checks()
{
    QFETCH(DuplicateField, field);
    QFETCH(QString, typed);
    TestDatabase database;
    Database& db = database.db();
    addCustomers(db);

    const DuplicateCheckPlan plan = DuplicateCheck::plan(db, field, typed);
    QFETCH(int, outcome);
    QCOMPARE(int(plan.outcome), outcome);
    QTEST(plan.message, "message");
    QList<qint64> found;
    // The SQL is run for a Search plan alone. For the other outcomes the list stays empty and must
    // equal the empty list of the row.
    if (plan.outcome == DuplicateCheckPlan::Outcome::Search) {
        orb::QueryRows rows = db.query(plan.sql, {plan.pattern});
        while (rows.next())
            found.append(rows.value(QStringLiteral("custID")).toLongLong());
    }
    QTEST(found, "found");
}

void TestDuplicateCheck::saveRefusals_data()
{
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("tel");
    QTest::addColumn<bool>("nameUsed");
    QTest::addColumn<bool>("telUsed");
    QTest::newRow("same full name") << "北京科技有限公司" << "新简称" << "" << true << false;
    QTest::newRow("same full name, other letter case") << "axb设计公司" << "新" << "" << true << false;
    // The stored short name has no blanks around it, so this row passes only if the typed one is
    // trimmed first.
    QTest::newRow("same short name") << "全新公司" << " 浦江贸易 " << "" << true << false;
    // Short names are compared with short names: customer 1 owns this text as its full name, and
    // that does not count as used.
    QTest::newRow("short name equal to another full name")
        << "全新公司" << "北京科技有限公司" << "" << false << false;
    // The save looks for equal names, unlike the contains-search above, which finds customer 1 for
    // the same text.
    QTest::newRow("full name contained in another") << "北京科技" << "京科" << "" << false << false;
    QTest::newRow("same telephone") << "全新公司" << "全新" << "021-55556666" << false << true;
    QTest::newRow("telephone contained in another") << "全新公司" << "全新" << "55556666" << false
                                                    << false;
    // Customers 5 and 6 have an empty telephone. A blank entry must not count as equal to theirs,
    // or a second customer without a telephone could not be saved.
    QTest::newRow("empty telephone") << "全新公司" << "全新" << "  " << false << false;
}

void TestDuplicateCheck::saveRefusals()
{
    QFETCH(QString, full);
    QFETCH(QString, shortName);
    QFETCH(QString, tel);
    TestDatabase database;
    addCustomers(database.db());
    // Both look-ups run for each row, so a row about names also shows that the telephone look-up
    // stays quiet, and the reverse.
    QTEST(nameAlreadyUsed(database.db(), full, shortName), "nameUsed");
    QTEST(telephoneAlreadyUsed(database.db(), tel), "telUsed");
}

ORB_GUILESS_TEST(TestDuplicateCheck)
} // namespace tst_duplicate_check
#include "tst_duplicate_check.moc"
