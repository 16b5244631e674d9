// The proposed next call-back date on the contact records of a small company, and the writes of
// the contact platform's service: all of a 保存 or nothing, the leave confirmation, the last
// contact date and the numbers shown for a person.

#include "customers/contacts/tst_contacts_fixture.h"
#include "customers/desk/CallbackPlanner.h"
#include "customers/desk/ContactPlatformService.h"
#include "platform/UserRefusal.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QTest>

namespace tst_callback_planner {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

namespace {

const QString zhang = QStringLiteral("张三");
// Seven days ahead lies beyond the 1 to 5 days of the shared curve, so a result equal to this date
// can only be the stored one and not one worked out from that curve.
const QDate stored = day(7);

// 系统默认 (the shared curve every database starts with) belongs to nobody in particular; 快速 is
// 李四's, 张三曲线 张三's own.
void addCurves(Database& db)
{
    // The row is already there, so it is changed and not added. The five values differ, which lets
    // the resulting date tell which of them was used.
    db.exec(QStringLiteral("UPDATE curve SET times2 = 1, times3 = 2, times4 = 3, times5 = 4, "
                           "later = 5 WHERE title = ?"),
            {QStringLiteral("系统默认")});
    // The list must hold five numbers, in the order times2, times3, times4, times5, later.
    auto curve = [&db](qint64 id, const char* title, const char* owner, QList<int> days) {
        addRow(db, QStringLiteral("curve"),
               {{QStringLiteral("curveID"), id},
                {QStringLiteral("title"), QString::fromUtf8(title)},
                {QStringLiteral("xsdb"), QString::fromUtf8(owner)},
                {QStringLiteral("times2"), days[0]},
                {QStringLiteral("times3"), days[1]},
                {QStringLiteral("times4"), days[2]},
                {QStringLiteral("times5"), days[3]},
                {QStringLiteral("later"), days[4]}});
    };
    // All ones: if this curve of another rep were used by mistake, the proposal would be tomorrow,
    // while the tests expect today.
    curve(2, "快速", "李四", {1, 1, 1, 1, 1});
    // With one earlier contact day times3 applies, 10 days, a date the shared curve cannot
    // produce.
    curve(3, "张三曲线", "张三", {9, 10, 11, 12, 13});
}

// Adds one record of the customer under the rep's name. Only the record is written; the customer's
// own last contact date is not touched here.
void addContactBy(Database& db, const QString& rep, const QDate& date)
{
    addRow(db, QStringLiteral("contact"),
           {{QStringLiteral("custID"), zhangCustomer},
            {QStringLiteral("contactdate"), date},
            {QStringLiteral("xsdb"), rep},
            {QStringLiteral("sales"), rep}});
}

} // namespace

// Checks the date arithmetic and the service's writes without a window. init gives every test
// function, and every data row of proposal, a new environment and database holding the company and
// three curves. The tests prepare rows by SQL, call the planner or the service, and read the
// tables back. Dates are offsets from today(), which is 2024-05-15: day(5) is 2024-05-20 and
// day(17) is 2024-06-01, so the date texts in the tests hold only for that day.
class TestCallbackPlanner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void proposal_data();
    void proposal();
    void withoutCurve();
    void saveIsAllOrNothing();
    void leaveConfirmationAndFollowStep();
    void lastContactDate();
    void numbersOfAPerson();

private:
    Database& db() { return database_->db(); }
    // Built anew for each call, so nothing but the database carries over from one call to the
    // next.
    ContactPlatformService service() { return ContactPlatformService(db(), zhang); }

    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<TestDatabase> database_;
};

// The environment comes first and the database second; db() dereferences database_, so the company
// and the curves can only follow.
void TestCallbackPlanner::init()
{
    env_ = std::make_unique<TestEnvironment>();
    database_ = std::make_unique<TestDatabase>();
    addCompany(db());
    addCurves(db());
}

// Releases in the reverse order, the database while its environment still stands.
void TestCallbackPlanner::cleanup()
{
    database_.reset();
    env_.reset();
}

// The rows spell out one rule. The rep's own distinct contact days before today are counted: 1
// takes times3, 2 times4, 3 times5, 4 or more later, and that many days are added to today. With
// none, or with a contact by the rep today, the stored date stays. Contacts on -5 and -3 are 2
// days, times4 is 3, so the proposal is day(3), 2024-05-18.
void TestCallbackPlanner::proposal_data()
{
    QTest::addColumn<QString>("followset");
    QTest::addColumn<QList<int>>("mine");   // days (offsets) on which 张三 recorded contacts
    QTest::addColumn<QList<int>>("others"); // … and 李四
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QDate>("expected");
    const QString standard = QStringLiteral("系统默认");
    const QList<int> none;
    QTest::newRow("never contacted: stored") << standard << none << none << false << stored;
    QTest::newRow("contacted today: stored") << standard << QList<int>{-3, 0} << none << false << stored;
    QTest::newRow("1 earlier day: times3") << standard << QList<int>{-3} << none << false << day(2);
    // Two records but one day: counting records instead of days would give times4 and day(3).
    QTest::newRow("twice on one day: 1 day") << standard << QList<int>{-3, -3} << none << false << day(2);
    QTest::newRow("2 days: times4") << standard << QList<int>{-5, -3} << none << false << day(3);
    QTest::newRow("3 days: times5") << standard << QList<int>{-7, -5, -3} << none << false << day(4);
    QTest::newRow("4 days: later") << standard << QList<int>{-9, -7, -5, -3} << none << false << day(5);
    QTest::newRow("5 days: later") << standard << QList<int>{-11, -9, -7, -5, -3} << none << false << day(5);
    // 李四's record of today does not keep the stored date, and his two earlier days do not raise
    // the count: 张三's single day still gives times3.
    QTest::newRow("other reps do not count")
        << standard << QList<int>{-3} << QList<int>{-20, -10, 0} << false << day(2);
    QTest::newRow("only others, today included: stored")
        << standard << none << QList<int>{-10, 0} << false << stored;
    // The blanks around the title are part of the case: the curve is found in spite of them.
    QTest::newRow("the rep's own curve") << QStringLiteral(" 张三曲线 ") << QList<int>{-3} << none << false << day(10);
    QTest::newRow("another rep's curve on opening: today")
        << QStringLiteral("快速") << QList<int>{-3} << none << false << today();
    QTest::newRow("another rep's curve on 添加: 0 days")
        << QStringLiteral("快速") << QList<int>{-3} << none << true << today();
    QTest::newRow("no curve on 添加, contacted today: stored")
        << QString() << QList<int>{0} << none << true << stored;
    QTest::newRow("添加 with the curve") << standard << QList<int>{-5, -3} << none << true << day(3);
}

// Each data row first becomes contact records and a customer row, then a single call. Offsets
// given twice become two records on the same day.
void TestCallbackPlanner::proposal()
{
    QFETCH(QString, followset);
    QFETCH(QList<int>, mine);
    QFETCH(QList<int>, others);
    QFETCH(bool, adding);
    QFETCH(QDate, expected);
    for (int offset : mine)
        addContactBy(db(), zhang, day(offset));
    for (int offset : others)
        addContactBy(db(), QStringLiteral("李四"), day(offset));
    // proposeForAdding gets only the customer's id and the day, so the curve's title and the
    // stored date have to be in the table; propose is handed both as arguments.
    db().exec(QStringLiteral("UPDATE customer SET followset = ?, backdate = ? WHERE custID = ?"),
              {followset, stored, zhangCustomer});

    CallbackPlanner planner(db(), zhang);
    const QDate proposed =
        adding ? planner.proposeForAdding(zhangCustomer, today())
               : planner.propose(zhangCustomer, followset, stored, today(), PlannerMode::Opening);
    QCOMPARE(proposed, expected);
}

// Calls the bare calculation, without a database. Its arguments are the number of contact days,
// the last of them, the curve if there is one, the stored date, today and the mode.
void TestCallbackPlanner::withoutCurve()
{
    using P = CallbackPlanner;
    const CallbackCurve curve{1, 2, 3, 4, 5};
    // With the stored date standing but none stored, today shows.
    QCOMPARE(P::nextCallBackDate(0, {}, curve, {}, today(), PlannerMode::Opening), today());
    // Contacted today comes before the missing curve: the stored date is kept. In the next line
    // the last contact was yesterday, and without a curve that gives today.
    QCOMPARE(P::nextCallBackDate(2, today(), std::nullopt, stored, today(), PlannerMode::Adding), stored);
    QCOMPARE(P::nextCallBackDate(2, day(-1), std::nullopt, stored, today(), PlannerMode::Adding), today());
    // On opening, a customer never contacted and without a curve gets today even though a date is
    // stored; with a curve the stored date would stay.
    QCOMPARE(P::nextCallBackDate(0, {}, std::nullopt, stored, today(), PlannerMode::Opening), today());
    // Seven days are past the end of the curve, so later applies: 5 days, day(5).
    QCOMPARE(P::nextCallBackDate(7, day(-1), curve, stored, today(), PlannerMode::Opening), day(5));
}

// Saves three times: with a date that cannot be read, with a good date and a record, and with a
// date alone. After each the contact table and the customer are checked together, since neither
// may change without the other.
void TestCallbackPlanner::saveIsAllOrNothing()
{
    const QDateTime now(today(), QTime(9, 5));
    NewContactRecord record = recordFor(zhangCustomer);
    record.saywords = QStringLiteral("  谈了报价  ");

    // Not a date: neither the call-back date nor the record.
    QVERIFY_THROWS_EXCEPTION(UserRefusal, service().save(zhangCustomer, QStringLiteral("下周"), record, now));
    QCOMPARE(count(db(), QStringLiteral("contact")), 0);
    // The customer starts without a call-back date, so null here means that the refused call wrote
    // none.
    QVERIFY(value(db(), QStringLiteral("customer"), QStringLiteral("backdate"),
                  QStringLiteral("custID"), zhangCustomer).isNull());
    try {
        // Digits and dashes are in the right places but there is no month 13: the value is
        // checked, not just the shape. The try block is there to read the message, and QFAIL ends
        // the test if nothing is thrown.
        service().save(zhangCustomer, QStringLiteral("2024-13-01"), record, now);
        QFAIL("an impossible date was taken");
    } catch (const UserRefusal& e) {
        QCOMPARE(e.message(), QStringLiteral("日期格式不正确。"));
    }

    // With a record: the date, the record of today at 9:05, the customer's last contact date.
    const QVariantMap written = service().save(zhangCustomer, QStringLiteral(" 2024-05-20 "), record, now);
    // The blanks around the date are ignored, and the returned map holds the values as written, so
    // a caller can show them without another query.
    QCOMPARE(written.value(QStringLiteral("backdate")).toDate(), day(5));
    QCOMPARE(toDate(written.value(QStringLiteral("lastdate"))), today());
    QCOMPARE(count(db(), QStringLiteral("contact")), 1);
    QCOMPARE(value(db(), QStringLiteral("contact"), QStringLiteral("saywords"),
                   QStringLiteral("custID"), zhangCustomer).toString(), QStringLiteral("谈了报价"));
    // The time comes from the given moment and has no leading zero: 9:05, not 09:05.
    QCOMPARE(value(db(), QStringLiteral("contact"), QStringLiteral("add1"),
                   QStringLiteral("custID"), zhangCustomer).toString(), QStringLiteral("9:05"));
    QCOMPARE(customerLastdate(db(), zhangCustomer), today());

    // Without one: only the date.
    const QVariantMap again = service().save(zhangCustomer, QStringLiteral("2024-05-21"), std::nullopt, now);
    // lastdate is absent from the map, not merely unchanged: without a record the customer's last
    // contact date is not part of the save.
    QCOMPARE(again.keys(), QStringList{QStringLiteral("backdate")});
    QCOMPARE(count(db(), QStringLiteral("contact")), 1);
    QCOMPARE(service().storedBackdate(zhangCustomer), day(6));
}

void TestCallbackPlanner::leaveConfirmationAndFollowStep()
{
    // The date is refused, and the step 02, which by itself would be fine, must not be stored
    // either.
    QVERIFY_THROWS_EXCEPTION(UserRefusal, service().confirmLeave(zhangCustomer, QString(), QStringLiteral("02")));
    QVERIFY(value(db(), QStringLiteral("customer"), QStringLiteral("followstep"),
                  QStringLiteral("custID"), zhangCustomer).toString().isEmpty());

    service().confirmLeave(zhangCustomer, QStringLiteral("2024-05-30"), QStringLiteral(" 03 报价 "));
    QCOMPARE(service().storedBackdate(zhangCustomer), day(15));
    QCOMPARE(value(db(), QStringLiteral("customer"), QStringLiteral("followstep"),
                   QStringLiteral("custID"), zhangCustomer).toString(), QStringLiteral("03 报价"));
    // Returns the text as stored, without the blanks, so the window can show the same as the
    // table.
    QCOMPARE(service().setFollowStep(zhangCustomer, QStringLiteral(" 04 成交 ")), QStringLiteral("04 成交"));
    QCOMPARE(service().setBackdate(zhangCustomer, QStringLiteral("2024-06-01")), day(17));
    QVERIFY_THROWS_EXCEPTION(UserRefusal, service().setBackdate(zhangCustomer, QStringLiteral("6月1日")));
    // The refused text leaves the date set just before it, 2024-06-01.
    QCOMPARE(service().storedBackdate(zhangCustomer), day(17));

    // backcust in every stored form (an integer column on PostgreSQL holds no "True").
    QVERIFY(!service().confirmsLeaving());
    QVariantList forms = {QVariant(1), QVariant(-1)};
    // SQLite keeps text in an integer column, so there these two forms can really occur.
    if (database_->engine() == SqlEngine::SQLite)
        forms << QVariant(QStringLiteral("-1")) << QVariant(QStringLiteral("True"));
    for (const QVariant& set : forms) {
        db().exec(QStringLiteral("UPDATE users SET backcust = ? WHERE xsdb = ?"), {set, zhang});
        // The message names the form that failed, as all of them pass through this one line.
        QVERIFY2(service().confirmsLeaving(), qPrintable(set.toString()));
    }
}

void TestCallbackPlanner::lastContactDate()
{
    // Opening heals a wrong date, and leaves a customer without records alone.
    const qint64 older = addContact(db(), zhangCustomer, day(-10));
    const qint64 newest = addContact(db(), zhangCustomer, day(-2));
    // Adding records with the helper leaves the customer's date stale at day(-100), which is the
    // state that opening has to mend.
    QCOMPARE(customerLastdate(db(), zhangCustomer), day(-100));
    QCOMPARE(service().healLastdate(zhangCustomer), day(-2));
    QCOMPARE(customerLastdate(db(), zhangCustomer), day(-2));
    // No records give nothing to work the date out from, so the old one is returned and kept.
    QCOMPARE(service().healLastdate(liCustomer), day(-100));

    // Deleting the newest moves it back; the only one left empties it.
    QCOMPARE(service().remove(newest, zhangCustomer), day(-10));
    QCOMPARE(customerLastdate(db(), zhangCustomer), day(-10));
    // An invalid QDate stands for no contact at all, and the customer's column is emptied to
    // match.
    QCOMPARE(service().remove(older, zhangCustomer), QDate());
    QVERIFY(!customerLastdate(db(), zhangCustomer).isValid());

    // A correction to a non-date writes nothing.
    const qint64 record = addContact(db(), zhangCustomer, day(-1));
    ContactCorrection c;
    c.contactdate = QStringLiteral("昨天");
    QVERIFY_THROWS_EXCEPTION(UserRefusal, service().correct(record, c));
    c.contactdate = QStringLiteral("2024-05-12");
    c.saywords = QStringLiteral("改过");
    // The corrected record is the customer's only one, so its new day, 2024-05-12, becomes the
    // last contact date although it is earlier than before: the date follows the records and does
    // not only move forward.
    QCOMPARE(service().correct(record, c), day(-3));
    QCOMPARE(customerLastdate(db(), zhangCustomer), day(-3));
}

// The order of the sources matters: a person found by name answers with what is stored for that
// person, and only an unknown name falls back to the customer.
void TestCallbackPlanner::numbersOfAPerson()
{
    addPerson(db(), zhangCustomer, QStringLiteral("周小红"), QString());
    // The person's own numbers, also when they are empty.
    const PersonPhones keyman = service().phonesFor(zhangCustomer, QStringLiteral(" 王建国 "));
    QCOMPARE(keyman.tel, QStringLiteral("010-62345678"));
    QCOMPARE(keyman.mobile, QStringLiteral("13811112222"));
    const PersonPhones empty = service().phonesFor(zhangCustomer, QStringLiteral("周小红"));
    QVERIFY(empty.tel.isEmpty() && empty.mobile.isEmpty() && empty.email.isEmpty());
    // Nobody of that name: the customer's own.
    const PersonPhones own = service().phonesFor(zhangCustomer, QStringLiteral("无名"));
    QCOMPARE(own.tel, QStringLiteral("010-62345678"));
    QCOMPARE(own.fax, QStringLiteral("010-62345678-8"));
    // The mobile tells the two sources apart, as 王建国's is 13811112222; the telephone is the same
    // for both and would not.
    QCOMPARE(own.mobile, QStringLiteral("13900000001"));
    QCOMPARE(own.email, QStringLiteral("info1@example.cn"));
}

ORB_GUILESS_TEST(TestCallbackPlanner)
} // namespace tst_callback_planner
#include "tst_callback_planner.moc"
