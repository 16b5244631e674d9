// The customer detail window's rules without the window: the mode table, the customer's columns
// as the window shows them, the page lists and their order, "<<" and the web address.

#include "customers/contacts/tst_contacts_fixture.h"
#include "customers/detail/CustomerDetail.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_customer_detail {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

// Runs the customer detail rules against a database built afresh for each test, without opening a
// window. Tests write rows through db() and read them back through CustomerDetail or
// loadDetailPage; the rules that need no rows are called directly as free functions. QtTest calls
// init() and cleanup() around each test function and each of its data rows, so nothing stored by
// one case reaches the next. A slot ending in _data supplies the rows for the slot of the same
// name without the suffix.
class TestCustomerDetail : public QObject {
    Q_OBJECT

private:
    // Declared before database_, because members are destroyed in reverse order: even without
    // cleanup() the database goes first.
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<TestDatabase> database_;
    // Valid only between init() and cleanup(); outside them database_ is null and this would
    // dereference it.
    Database& db() { return database_->db(); }

    // Gathers one field in the dataset's current row order, so that a single comparison covers the
    // number of rows, their values and their sequence.
    QStringList column(const Dataset& list, const char* field)
    {
        QStringList values;
        for (int row = 0; row < list.count(); ++row)
            values.append(list.fieldValue(row, QString::fromLatin1(field)).toString());
        return values;
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void modes();
    void customerTexts();
    void rightsAndLists();
    void pageLists();
    void appendChoiceRules_data();
    void appendChoiceRules();
    void websites_data();
    void websites();
};

void TestCustomerDetail::init()
{
    // The environment comes up before the database, and cleanup() takes them down the other way
    // round.
    env_ = std::make_unique<TestEnvironment>();
    database_ = std::make_unique<TestDatabase>();
    addCompany(db());
}

void TestCustomerDetail::cleanup()
{
    database_.reset();
    env_.reset();
}

void TestCustomerDetail::modes()
{
    // Walks the whole range of valid tags. Tag 2, for example, must save and refuse an empty id,
    // tag 5 must do neither, and tag 9 saves but accepts an empty id.
    for (int tag = 1; tag <= 10; ++tag) {
        QVERIFY(isCustomerDetailMode(tag));
        const auto mode = CustomerDetailMode(tag);
        QCOMPARE(detailSaves(mode), tag != 5 && tag != 7 && tag != 8);
        QCOMPARE(detailRefusesEmptyId(mode), tag <= 3);
    }
    // The neighbours on both sides of the range 1 to 10.
    QVERIFY(!isCustomerDetailMode(0));
    QVERIFY(!isCustomerDetailMode(11));
    // Blanks around the number are accepted, but the rest must be a number as a whole: "1 OR 1=1"
    // gives no id rather than 1.
    QCOMPARE(CustomerDetail::customerId(QStringLiteral(" 12 ")), 12);
    QVERIFY(!CustomerDetail::customerId(QString()));
    QVERIFY(!CustomerDetail::customerId(QStringLiteral("1 OR 1=1")));
}

void TestCustomerDetail::customerTexts()
{
    // The stored texts carry outer blanks, and resume also an inner line break. The checks below
    // expect the blanks to go, the break to stay and the date to appear as yyyy-MM-dd text.
    db().exec(QStringLiteral("UPDATE customer SET city = ?, clue4 = ?, backdate = ?, resume = ? "
                             "WHERE custID = ?"),
              {QStringLiteral("  北京 "), QStringLiteral(" 展会 "), QDate(2024, 6, 1),
               QStringLiteral(" 简介\n第二行 "), zhangCustomer});
    CustomerDetail detail(db(), QStringLiteral("张三"));
    const std::optional<CustomerTexts> texts = detail.customer(zhangCustomer);
    QVERIFY(texts);
    QCOMPARE(texts->value(QStringLiteral("namefull")), QStringLiteral("北京华信科技有限公司"));
    QCOMPARE(texts->value(QStringLiteral("city")), QStringLiteral("北京"));
    QCOMPARE(texts->value(QStringLiteral("clue4")), QStringLiteral("展会"));
    QCOMPARE(texts->value(QStringLiteral("backdate")), QStringLiteral("2024-06-01"));
    QCOMPARE(texts->value(QStringLiteral("lastdate")), dateText(day(-100)));
    QCOMPARE(texts->value(QStringLiteral("collectdate")), QString());
    QCOMPARE(texts->value(QStringLiteral("resume")), QStringLiteral("简介\n第二行"));
    // Asks contains(), because value() returns an empty text for a missing key too and could not
    // show that the column is there.
    QVERIFY(texts->contains(QStringLiteral("field10")));
    // An id without a row gives an empty optional, not a set of empty texts.
    QVERIFY(!detail.customer(999));
}

void TestCustomerDetail::rightsAndLists()
{
    // This one object is kept across the updates below, so its answers have to follow the
    // database; rights remembered from construction would fail the second pair of checks.
    CustomerDetail zhang(db(), QStringLiteral("张三"));
    QVERIFY(!zhang.mayPrint());
    QVERIFY(!zhang.mayChooseTrackingRep());
    db().exec(QStringLiteral("UPDATE users SET print7 = 1, new8 = 1 WHERE xsdb = ?"),
              {QStringLiteral("张三")});
    QVERIFY(zhang.mayPrint());
    QVERIFY(zhang.mayChooseTrackingRep());
    // Group A/X: 张三 and 李四; 全组 as the first level lists every rep whatever the second holds.
    QStringList reps = zhang.trackingReps();
    // Sorted so that the comparison does not depend on the order of the reps. QString compares by
    // code unit, which puts 张 (U+5F20) before 李 (U+674E).
    reps.sort();
    QCOMPARE(reps, (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    db().exec(QStringLiteral("UPDATE users SET add2 = ?, add3 = ? WHERE xsdb = ?"),
              {QStringLiteral("全组"), QStringLiteral("X"), QStringLiteral("张三")});
    QCOMPARE(zhang.trackingReps().size(), 4);

    addCurve(db(), 11, QStringLiteral("快速曲线"), QStringLiteral("张三"), 2);
    addCurve(db(), 12, QStringLiteral("李四的曲线"), QStringLiteral("李四"), 3);
    // 系统默认 leads the list although neither call above adds it, and the curve of 李四 stays out.
    QCOMPARE(zhang.curveTitles(),
             (QStringList{QStringLiteral("系统默认"), QStringLiteral("快速曲线")}));

    // Stored with type 2 before type 1; the expected list is the reverse of the insertion order.
    addRow(db(), QStringLiteral("product"), {{QStringLiteral("productname"), QStringLiteral("软件B")},
                                             {QStringLiteral("producttype"), QStringLiteral("2")}});
    addRow(db(), QStringLiteral("product"), {{QStringLiteral("productname"), QStringLiteral("硬件A")},
                                             {QStringLiteral("producttype"), QStringLiteral("1")}});
    QCOMPARE(zhang.productNames(), (QStringList{QStringLiteral("硬件A"), QStringLiteral("软件B")}));
}

void TestCustomerDetail::pageLists()
{
    // Contact records stored out of date order; two on one day keep their id order.
    const qint64 late = addContact(db(), zhangCustomer, day(-1));
    const qint64 early = addContact(db(), zhangCustomer, day(-30));
    const qint64 sameDay = addContact(db(), zhangCustomer, day(-30));
    // A record of another customer, dated between the others, which must not turn up in the list.
    addContact(db(), liCustomer, day(-10));
    auto handover = [this](const char* state, const QDate& date, const char* time,
                           const char* reason) {
        addRow(db(), QStringLiteral("custchange"),
               {{QStringLiteral("custID"), zhangCustomer},
                {QStringLiteral("changestate"), QString::fromUtf8(state)},
                {QStringLiteral("actdate"), date},
                {QStringLiteral("acttime"), QString::fromLatin1(time)},
                {QStringLiteral("reason"), QString::fromUtf8(reason)}});
    };
    // The 申请 row is the newest but must be left out, as only 调配 rows count as history. The two
    // rows of one day differ in time alone, so the expected order is 17:30, 08:00, then the older
    // day.
    handover("调配", day(-20), "09:00:00", "old");
    handover("调配", day(-5), "08:00:00", "new morning");
    handover("申请", day(-2), "10:00:00", "request");
    handover("调配", day(-5), "17:30:00", "new evening");
    addPerson(db(), zhangCustomer, QStringLiteral("赵敏"), QStringLiteral("010-1"));

    Dataset list(&db(), QStringLiteral("list"));
    // The second pass starts from a dataset that was just sorted by descending id, so loading has
    // to bring back the page's own order and not keep the sort left by the user.
    for (int entry = 0; entry < 2; ++entry) {
        loadDetailPage(list, DetailPage::Contacts, zhangCustomer);
        QCOMPARE(column(list, "contactID"),
                 (QStringList{QString::number(early), QString::number(sameDay),
                              QString::number(late)}));
        list.sortBy(QStringLiteral("contactID"), Qt::DescendingOrder);
    }
    loadDetailPage(list, DetailPage::History, zhangCustomer);
    QCOMPARE(column(list, "reason"),
             (QStringList{QStringLiteral("new evening"), QStringLiteral("new morning"),
                          QStringLiteral("old")}));
    loadDetailPage(list, DetailPage::Persons, zhangCustomer);
    QCOMPARE(column(list, "ctcname"), (QStringList{QStringLiteral("王建国"), QStringLiteral("赵敏")}));
    loadDetailPage(list, DetailPage::Opportunities, zhangCustomer);
    QCOMPARE(column(list, "optyID"), QStringList{QString::number(opportunity)});
    // No order was added, so the list is empty; isOpen() tells an empty result from a dataset that
    // was never loaded.
    loadDetailPage(list, DetailPage::Orders, zhangCustomer);
    QVERIFY(list.isOpen());
    QCOMPARE(list.count(), 0);
    // The pages without a list leave the dataset alone.
    loadDetailPage(list, DetailPage::Resume, liCustomer);
    QVERIFY(list.isOpen());
}

void TestCustomerDetail::appendChoiceRules_data()
{
    // With trim set, both the present text and the choice lose their outer blanks; without it, a
    // text that is not blank keeps them, as in " 展会 ,网络". A blank text is replaced, with no
    // leading comma, and a blank choice changes nothing.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QString>("result");
    QTest::newRow("empty edit") << "" << " 软件 " << true << "软件";
    QTest::newRow("blank edit") << "  " << "软件" << false << "软件";
    QTest::newRow("product trimmed") << " 硬件 " << "软件" << true << "硬件,软件";
    QTest::newRow("clue kept") << " 展会 " << "网络" << false << " 展会 ,网络";
    QTest::newRow("empty choice") << " 展会 " << "  " << false << " 展会 ";
}

void TestCustomerDetail::appendChoiceRules()
{
    QFETCH(QString, current);
    QFETCH(QString, choice);
    QFETCH(bool, trim);
    // QTEST reads the expected value from the "result" column itself, which is why that column is
    // not fetched above.
    QTEST(appendChoice(current, choice, trim), "result");
}

void TestCustomerDetail::websites_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url"); // empty: refused
    QTest::newRow("no scheme") << " www.example.com " << "http://www.example.com";
    QTest::newRow("http") << "http://example.com/a?b=1" << "http://example.com/a?b=1";
    QTest::newRow("https") << "HTTPS://example.com" << "https://example.com";
    QTest::newRow("program") << "/bin/sh" << "";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("ftp") << "ftp://example.com" << "";
    QTest::newRow("empty") << "  " << "";
}

void TestCustomerDetail::websites()
{
    QFETCH(QString, text);
    QFETCH(QString, url);
    const std::optional<QUrl> result = websiteUrl(text);
    // A refusal becomes an empty string here, which equals the empty url column of the refused
    // rows.
    QCOMPARE(result ? result->toString() : QString(), url);
}

ORB_GUILESS_TEST(TestCustomerDetail)
} // namespace tst_customer_detail
#include "tst_customer_detail.moc"
