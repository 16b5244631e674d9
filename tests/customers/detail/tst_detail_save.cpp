// 保存 of the customer detail window without the window: every column from its text, the state
// columns, the copies in the customer's other records and its key-man persons, all or nothing,
// a customer deleted meanwhile, and a customer list that follows the save.

#include "customers/contacts/tst_contacts_fixture.h"
#include "customers/detail/CustomerDetailService.h"
#include "platform/UserRefusal.h"
#include "platform/db/DbError.h"
#include "platform/db/Dataset.h"
#include "platform/db/TruthValue.h"
#include "support/Builders.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_detail_save {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

namespace {

// 张三's customer as the window shows it after load, with its texts as typed.
CustomerTexts shownTexts(Database& db, qint64 custID)
{
    // The rep's name goes to the constructor and the id to the lookup. value() needs a customer
    // that exists, so a test that deletes the customer must take its texts beforehand.
    return CustomerDetail(db, QStringLiteral("张三")).customer(custID).value();
}

// Returns the first column of each row, trimmed and in row order. A NULL becomes an empty string
// here, so a check that must tell NULL from empty text asks db().scalar(...).isNull() instead.
QStringList values(Database& db, const QString& sql, const QVariantList& params = {})
{
    QStringList result;
    orb::QueryRows q = db.query(sql, params);
    while (q.next())
        result.append(q.value(0).toString().trimmed());
    return result;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test slot, so every test starts from the
// same fixture and may change or delete its rows freely.
class TestDetailSave : public QObject {
    Q_OBJECT

private:
    // Declared before database_, so that implicit destruction also removes the database first, in
    // the same order as cleanup().
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<TestDatabase> database_;
    Database& db() { return database_->db(); }

    // The order starts with 旧 as its short name and city, values no test saves, so a copy that was
    // not refreshed shows up in the comparison.
    qint64 orderOf(qint64 custID)
    {
        return addRow(db(), QStringLiteral("orders"),
                      {{QStringLiteral("custID"), custID},
                       {QStringLiteral("nameshort"), QStringLiteral("旧")},
                       {QStringLiteral("city"), QStringLiteral("旧")}});
    }
    // A column name cannot be bound as a parameter, so it is put into the statement text, while
    // the id is bound. The result is trimmed and NULL reads as an empty string.
    QString customerValue(const char* column, qint64 custID = zhangCustomer)
    {
        // `column` is one of the fixed names of these tests.
        return db().scalar(QStringLiteral("SELECT %1 FROM customer WHERE custID = ?")
                               .arg(QLatin1String(column)),
                           {custID})
            .toString()
            .trimmed();
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void everyColumn();
    void cascade();
    void keymanChanged();
    void allOrNothing();
    void customerGone();
    void customerListFollows();
};

void TestDetailSave::init()
{
    // The environment must stand before the database is created and filled with the company's
    // rows.
    env_ = std::make_unique<TestEnvironment>();
    database_ = std::make_unique<TestDatabase>();
    addCompany(db());
}

void TestDetailSave::cleanup()
{
    // Reverse order of init(): the database goes while its environment still exists.
    database_.reset();
    env_.reset();
}

void TestDetailSave::everyColumn()
{
    // Pins the number of saved columns. When a column is added or removed this fails first, a
    // reminder to decide whether it needs its own text below, as dates and states do.
    QCOMPARE(CustomerDetailService::savedColumns().size(), 53);
    CustomerTexts texts;
    // Every column gets a distinct, padded text, so a value stored under the wrong column is
    // noticed. For example namefull is given " namefull 值 " and must come back as "namefull 值".
    for (const QString& column : CustomerDetailService::savedColumns())
        texts.insert(column, QStringLiteral(" %1 值 ").arg(column));
    // The generic text is no date, so the date columns get real ones. The blanks around devpdate
    // check that trimming comes before the date is read.
    texts[QStringLiteral("collectdate")] = QStringLiteral("2024-01-02");
    texts[QStringLiteral("devpdate")] = QStringLiteral(" 2024-02-03 ");
    texts[QStringLiteral("lastdate")] = QString(); // an empty date clears it
    texts[QStringLiteral("backdate")] = QStringLiteral("2024-06-01");
    // step and followstate accept only known state texts, so the generic text would not be stored.
    // The leading blank in followstate must not keep the state from being recognised.
    texts[QStringLiteral("step")] = QStringLiteral("成交");
    texts[QStringLiteral("followstate")] = QStringLiteral(" 暂停跟踪");
    texts[QStringLiteral("nowman")] = QStringLiteral("李四 ");
    // Only the ends are trimmed; the line break inside the text has to survive.
    texts[QStringLiteral("resume")] = QStringLiteral(" 第一行\n第二行 ");
    CustomerDetailService(db()).save(zhangCustomer, texts);

    // Reads back through the class that fills the window, so saving and loading are checked
    // against each other for each saved column.
    const CustomerTexts stored = shownTexts(db(), zhangCustomer);
    for (const QString& column : CustomerDetailService::savedColumns())
        QCOMPARE(stored.value(column), texts.value(column).trimmed());
    // The loop above sees an empty text for NULL and for "" alike, so the cleared date is checked
    // for NULL directly.
    QVERIFY(db().scalar(QStringLiteral("SELECT lastdate FROM customer WHERE custID = ?"),
                        {zhangCustomer})
                .isNull());
    QCOMPARE(toDate(db().scalar(QStringLiteral("SELECT devpdate FROM customer WHERE custID = ?"),
                                {zhangCustomer})),
             QDate(2024, 2, 3));
    // Columns the window does not show stay; the other customers stay.
    QCOMPARE(customerValue("custID"), QStringLiteral("1"));
    // Another customer's name proves that the update is limited to the saved custID.
    QCOMPARE(customerValue("namefull", liCustomer), QStringLiteral("上海东方贸易有限公司"));
    // The fixture has five customers; a save must neither add nor remove a row.
    QCOMPARE(values(db(), QStringLiteral("SELECT custID FROM customer ORDER BY custID")).size(), 5);

    // A state text outside the state machine leaves that column as it was.
    texts[QStringLiteral("step")] = QStringLiteral("不知道");
    // An empty state counts as unknown too: it does not clear the column the way an empty date
    // does. The asserts below therefore expect the states of the first save.
    texts[QStringLiteral("followstate")] = QString();
    CustomerDetailService(db()).save(zhangCustomer, texts);
    QCOMPARE(customerValue("step"), QStringLiteral("成交"));
    QCOMPARE(customerValue("followstate"), QStringLiteral("暂停跟踪"));
}

void TestDetailSave::cascade()
{
    // A second opportunity of the customer, one of another; orders and contact records of both.
    addRow(db(), QStringLiteral("opportunity"), {{QStringLiteral("custID"), zhangCustomer}});
    // The other customer's rows in each table are controls that have to keep their values.
    addRow(db(), QStringLiteral("opportunity"),
           {{QStringLiteral("custID"), liCustomer}, {QStringLiteral("nameshort"), QStringLiteral("东方贸易")}});
    // Two orders for the same customer show that the copy reaches all matching rows and not just
    // one.
    orderOf(zhangCustomer);
    orderOf(zhangCustomer);
    orderOf(liCustomer);
    addContact(db(), zhangCustomer, day(-1));
    // One contact record belongs to an opportunity and the other does not; both must take the new
    // short name.
    addContact(db(), zhangCustomer, day(-2), opportunity);
    addContact(db(), liCustomer, day(-3));
    // The key man twice, a former key man, and a person of that name at another customer.
    addPerson(db(), zhangCustomer, QStringLiteral("王建国"), QStringLiteral("旧号"));
    addPerson(db(), zhangCustomer, QStringLiteral("老周"), QStringLiteral("老周的电话"),
              {{QStringLiteral("mobile"), QStringLiteral("老周的手机")}});
    addPerson(db(), liCustomer, QStringLiteral("王建国"), QStringLiteral("别家的电话"));

    // Starting from the loaded texts leaves keyman at 王建国, the name by which the save finds the
    // persons to update.
    CustomerTexts texts = shownTexts(db(), zhangCustomer);
    // The padded name must arrive trimmed in the copies as well, not only in the customer row.
    texts[QStringLiteral("nameshort")] = QStringLiteral(" 华信 ");
    texts[QStringLiteral("namefull")] = QStringLiteral("北京华信集团");
    texts[QStringLiteral("city")] = QStringLiteral("天津");
    texts[QStringLiteral("calling")] = QStringLiteral("硬件");
    texts[QStringLiteral("tel")] = QStringLiteral("010-1111");
    texts[QStringLiteral("fax")] = QStringLiteral("010-2222");
    // The customer's add1 is what the person's mobile is filled from: the 139 typed here is
    // expected as the third part of the phones rows below.
    texts[QStringLiteral("add1")] = QStringLiteral("139");
    // The apostrophe would end an SQL string early if the text were pasted into the statement
    // instead of bound.
    texts[QStringLiteral("email")] = QStringLiteral("a'b@x.cn");
    texts[QStringLiteral("keytitle")] = QStringLiteral("董事长");
    CustomerDetailService(db()).save(zhangCustomer, texts);

    for (const char* table : {"opportunity", "orders"}) {
        // Joining with || yields NULL as soon as one part is NULL, and values() turns that into an
        // empty string. A single column left unset therefore fails the comparison of the whole
        // row.
        const QString sql = QStringLiteral("SELECT namefull || '|' || nameshort || '|' || city || '|' || calling "
                                           "FROM %1 WHERE custID = ?")
                                .arg(QLatin1String(table));
        const QStringList ours = values(db(), sql, {zhangCustomer});
        // One opportunity comes from the fixture and one was added above, and there are two
        // orders. Without this check an empty result would pass the loop below.
        QCOMPARE(ours.size(), 2);
        for (const QString& row : ours)
            QCOMPARE(row, QStringLiteral("北京华信集团|华信|天津|硬件"));
        QVERIFY(!values(db(), QStringLiteral("SELECT nameshort FROM %1 WHERE custID = ?").arg(QLatin1String(table)),
                        {liCustomer})
                     .contains(QStringLiteral("华信")));
    }
    // Contact records are checked for the short name only. The parentheses around the list are
    // needed because the macro would otherwise split it at its commas.
    QCOMPARE(values(db(), QStringLiteral("SELECT nameshort FROM contact WHERE custID = ?"), {zhangCustomer}),
             (QStringList{QStringLiteral("华信"), QStringLiteral("华信")}));
    // The control record was added without a short name, so it reads as an empty string and must
    // stay that way.
    QCOMPARE(values(db(), QStringLiteral("SELECT nameshort FROM contact WHERE custID = ?"), {liCustomer}),
             QStringList{QString()});

    // Ordering by ctcID keeps the rows in a fixed sequence for the list comparison.
    const QString phones = QStringLiteral(
        "SELECT tel || '|' || fax || '|' || mobile || '|' || email || '|' || keytitle FROM ctcperson "
        "WHERE custID = ? AND ctcname = ? ORDER BY ctcID");
    QCOMPARE(values(db(), phones, {zhangCustomer, QStringLiteral("王建国")}),
             (QStringList{QStringLiteral("010-1111|010-2222|139|a'b@x.cn|董事长"),
                          QStringLiteral("010-1111|010-2222|139|a'b@x.cn|董事长")}));
    // A person of the same customer under another name keeps his number.
    QCOMPARE(values(db(), QStringLiteral("SELECT tel FROM ctcperson WHERE ctcname = ?"), {QStringLiteral("老周")}),
             QStringList{QStringLiteral("老周的电话")});
    // The same name at another customer is left alone, so persons are matched by customer and name
    // together.
    QCOMPARE(values(db(), QStringLiteral("SELECT tel FROM ctcperson WHERE custID = ? AND ctcname = ?"),
                    {liCustomer, QStringLiteral("王建国")}),
             QStringList{QStringLiteral("别家的电话")});
}

void TestDetailSave::keymanChanged()
{
    // Added after the fixture's 王建国, so he is the second entry in the lists ordered by ctcID
    // below.
    addPerson(db(), zhangCustomer, QStringLiteral("老周"), QStringLiteral("老周的电话"));
    CustomerTexts texts = shownTexts(db(), zhangCustomer);
    // Another name, nobody carries it: no person changes, the former key man keeps his numbers.
    texts[QStringLiteral("keyman")] = QStringLiteral("无此人");
    // The customer gets the new number although no person can take it; the fixture's 010-62345678
    // has to stay with 王建国.
    texts[QStringLiteral("tel")] = QStringLiteral("新号");
    CustomerDetailService(db()).save(zhangCustomer, texts);
    QCOMPARE(values(db(), QStringLiteral("SELECT tel FROM ctcperson WHERE custID = ? ORDER BY ctcID"),
                    {zhangCustomer}),
             (QStringList{QStringLiteral("010-62345678"), QStringLiteral("老周的电话")}));
    // The new key man is a person: he gets them, the former one keeps his.
    texts[QStringLiteral("keyman")] = QStringLiteral(" 老周 ");
    // The number 新号 was already stored by the first save, so only the key man differs now. A copy
    // made only when the number itself changes would leave 老周 with his old one.
    CustomerDetailService(db()).save(zhangCustomer, texts);
    QCOMPARE(values(db(), QStringLiteral("SELECT tel FROM ctcperson WHERE custID = ? ORDER BY ctcID"),
                    {zhangCustomer}),
             (QStringList{QStringLiteral("010-62345678"), QStringLiteral("新号")}));
}

void TestDetailSave::allOrNothing()
{
    // The order and the contact record give these steps of the save a row to write; the
    // opportunity comes from the fixture.
    orderOf(zhangCustomer);
    addContact(db(), zhangCustomer, day(-1));
    // The third copy (the contact records) fails, after the customer and two copies were written.
    refuseWrites(db(), QStringLiteral("contact"), QStringLiteral("UPDATE"));
    // Both a copied column and a state column are changed, so the asserts below cover the plain
    // text and the state part of the customer row.
    CustomerTexts texts = shownTexts(db(), zhangCustomer);
    texts[QStringLiteral("nameshort")] = QStringLiteral("改了");
    texts[QStringLiteral("followstate")] = QStringLiteral("暂停跟踪");
    // The database error must reach the caller instead of being swallowed after the rollback.
    QVERIFY_THROWS_EXCEPTION(DbError, CustomerDetailService(db()).save(zhangCustomer, texts));
    QCOMPARE(customerValue("nameshort"), QStringLiteral("华信科技"));
    QCOMPARE(customerValue("followstate"), QStringLiteral("线索跟踪"));
    QVERIFY(!values(db(), QStringLiteral("SELECT nameshort FROM opportunity")).contains(QStringLiteral("改了")));
    QVERIFY(!values(db(), QStringLiteral("SELECT nameshort FROM orders")).contains(QStringLiteral("改了")));
    // The old values alone do not show that the transaction has ended, so the server is asked
    // whether one is still open on this connection.
    QVERIFY(!TestDatabase::serverSeesOpenTransaction(db()));
}

void TestDetailSave::customerGone()
{
    // Loaded before the delete, like a window that was already open when the customer disappeared.
    const CustomerTexts texts = shownTexts(db(), zhangCustomer);
    db().exec(QStringLiteral("DELETE FROM customer WHERE custID = ?"), {zhangCustomer});
    // A try block instead of the throwing macro, because the wording of the refusal is checked
    // too.
    try {
        CustomerDetailService(db()).save(zhangCustomer, texts);
        QFAIL("a deleted customer was saved");
    } catch (const UserRefusal& refusal) {
        QCOMPARE(refusal.message(), QStringLiteral("客户已不存在。"));
    }
    // A query without rows gives a null value; a save that inserted the missing customer again
    // would be caught here.
    QVERIFY(db().scalar(QStringLiteral("SELECT custID FROM customer WHERE custID = ?"), {zhangCustomer})
                .isNull());
    // Nothing else was written either.
    QCOMPARE(values(db(), QStringLiteral("SELECT namefull FROM opportunity WHERE custID = ?"), {zhangCustomer}),
             QStringList{QStringLiteral("北京华信科技有限公司")});
}

void TestDetailSave::customerListFollows()
{
    Dataset list(&db(), QStringLiteral("ADOQuery2"));
    // Leaves out one of the five customers, so the list has four rows with the saved customer in
    // row 0 and 东方贸易 in row 1.
    list.open(QStringLiteral("SELECT * FROM customer WHERE custID <> ? ORDER BY custID"), {wangCustomer});
    // The cursor stands on a row other than the saved one, so a refresh that moves it is noticed.
    list.setCurrentRow(2);
    CustomerTexts texts = shownTexts(db(), zhangCustomer);
    texts[QStringLiteral("nameshort")] = QStringLiteral("新简称");
    texts[QStringLiteral("backdate")] = QStringLiteral("2024-07-01");
    CustomerDetailService(db()).save(zhangCustomer, texts);
    // save() is given no list, so this separate call afterwards brings the stored values into the
    // open list.
    showStoredCustomer(db(), list, zhangCustomer);
    QCOMPARE(list.fieldValue(0, QStringLiteral("nameshort")).toString(), QStringLiteral("新简称"));
    QCOMPARE(toDate(list.fieldValue(0, QStringLiteral("backdate"))), QDate(2024, 7, 1));
    QCOMPARE(list.fieldValue(1, QStringLiteral("nameshort")).toString().trimmed(), QStringLiteral("东方贸易"));
    // The cursor and the number of rows must be the same as before the refresh.
    QCOMPARE(list.currentRow(), 2);
    QCOMPARE(list.count(), 4);
    // A list without the customer stays as it is.
    showStoredCustomer(db(), list, wangCustomer);
    QCOMPARE(list.count(), 4);
}

ORB_GUILESS_TEST(TestDetailSave)
} // namespace tst_detail_save
#include "tst_detail_save.moc"
