// Every service that writes a one-line text column refuses a value longer than
// lineTextMaxLength, naming the field, and writes nothing; the bound value itself is stored.
// Memo columns take any length. A required column the database finds empty is named as such.

#include "core/schema/LineText.h"
#include "core/schema/Schema.h"
#include "core/session/Session.h"
#include "customers/contacts/ContactPersonService.h"
#include "customers/contacts/ContactService.h"
#include "customers/entry/NewCustomerEntry.h"
#include "customers/records/CustomerService.h"
#include "orders/products/ProductCatalogue.h"
#include "orders/service/FeedbackService.h"
#include "orders/tracking/OrderTracking.h"
#include "platform/TextLimits.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/MessageBox.h"
#include "support/Builders.h"
#include "support/TestDatabase.h"
#include "support/TestEnvironment.h"
#include "support/TestRunner.h"

#include <QTest>

#include <functional>

namespace tst_line_text_limits {

using namespace orb;

namespace {

// A fixed moment that the customer and contact services get as an argument, so what they write
// does not depend on the day the tests run.
const QDateTime noon(QDate(2024, 5, 20), QTime(12, 0));
const QString rep = QStringLiteral("张三");

// One customer and one order of it, for the services that write beside them.
struct Fixture {
    // The members initialise in the order they are declared and each one uses those above it: db
    // refers into database, custID needs db, and orderID needs both. Moving one up would read a
    // member that does not exist yet.
    test::TestDatabase database;
    Database& db = database.db();
    qint64 custID = test::addRow(db, QStringLiteral("customer"),
                                 {{QStringLiteral("namefull"), QStringLiteral("北京华信科技有限公司")},
                                  {QStringLiteral("nameshort"), QStringLiteral("华信科技")},
                                  {QStringLiteral("nowman"), rep},
                                  {QStringLiteral("xsdb"), rep}});
    qint64 orderID = test::addRow(db, QStringLiteral("orders"),
                                  {{QStringLiteral("custID"), custID},
                                   {QStringLiteral("nameshort"), QStringLiteral("华信科技")},
                                   {QStringLiteral("xsdb"), rep}});

    // Counts the rows of all lasting tables together, so a row left behind in a side table shows
    // as well as one in the table under test. An update of an existing row does not change the
    // sum; rowsHolding covers that case.
    qint64 rowsEverywhere()
    {
        qint64 rows = 0;
        for (const TableDef& table : schemaTables()) {
            if (!table.temporary)
                rows += db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.name)).toLongLong();
        }
        return rows;
    }
    // Table and column names cannot be bound as SQL parameters, so they are put into the text and
    // must be plain names from this test. The value is bound, and the match is on the whole text:
    // a shortened copy counts as 0.
    int rowsHolding(const QString& table, const QString& column, const QString& value)
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column),
                         {value})
            .toInt();
    }
};

using Write = std::function<void(Fixture&, const QString& value)>;

// A form that can be saved as it stands. Each test replaces one field of it, so a refusal can only
// be about that field.
NewCustomerForm customerForm()
{
    NewCustomerForm form;
    form.namefull = QStringLiteral("天津海河化工有限公司");
    form.nameshort = QStringLiteral("海河化工");
    form.trackingRep = rep;
    form.devpdate = noon.date();
    return form;
}

// With a value that is too long, save throws and the exception passes through to the caller before
// the outcome is compared. A failed QCOMPARE here only leaves this helper: the test is marked as
// failed, but its caller goes on.
void saveNewCustomer(Fixture& f, const NewCustomerForm& form)
{
    const auto result = NewCustomerEntry(f.db, rep).save(form, NewCustomerMode::Toolbar, 0, {},
                                                         std::nullopt, noon);
    QCOMPARE(int(result.outcome), int(NewCustomerEntry::SaveResult::Outcome::Inserted));
}

} // namespace


class TestLineTextLimits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls the function with the _data suffix first, then runs the test of the same name
    // once for each row it added.
    void oneLineColumnsAreBounded_data();
    void oneLineColumnsAreBounded();
    void memoColumnsTakeLongTexts();
    void everyOneLineColumnHasACaption();
    void anEmptyRequiredColumnIsNamed();
};

// Each row pairs a function that stores a given value through one service with the table and
// column where it must arrive and the caption the refusal must show. To cover another service, add
// a row here; the test body stays as it is.
void TestLineTextLimits::oneLineColumnsAreBounded_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("caption");

    QTest::newRow("new customer, full name")
        << Write([](Fixture& f, const QString& v) {
               NewCustomerForm form = customerForm();
               form.namefull = v;
               saveNewCustomer(f, form);
           })
        << "customer" << "namefull" << "客户全称";
    QTest::newRow("new customer, key man")
        << Write([](Fixture& f, const QString& v) {
               NewCustomerForm form = customerForm();
               form.keyman = v;
               saveNewCustomer(f, form);
           })
        << "customer" << "keyman" << "负责人";
    QTest::newRow("customer fields, address")
        << Write([](Fixture& f, const QString& v) {
               CustomerService(f.db).updateFields(f.custID, {{QStringLiteral("address"), v}});
           })
        << "customer" << "address" << "地址";
    QTest::newRow("contact person, name")
        << Write([](Fixture& f, const QString& v) {
               ContactPerson person;
               person.custID = f.custID;
               person.ctcname = v;
               ContactPersonService(f.db).add(person);
           })
        << "ctcperson" << "ctcname" << "姓名";
    QTest::newRow("contact record, result")
        << Write([](Fixture& f, const QString& v) {
               NewContactRecord record;
               record.custID = f.custID;
               record.nameshort = QStringLiteral("华信科技");
               record.result = v;
               ContactService(f.db, rep).insert(record, noon);
           })
        << "contact" << "result" << "联系结果";
    QTest::newRow("product, name")
        << Write([](Fixture& f, const QString& v) {
               ProductFields product;
               product.productname = v;
               product.sellprice = QStringLiteral("10");
               product.baseprice = QStringLiteral("6");
               ProductCatalogue(f.db).insert(product);
           })
        << "product" << "productname" << "产品名称";
    QTest::newRow("after-sales feedback, title")
        << Write([](Fixture& f, const QString& v) {
               FeedbackRecord feedback;
               feedback.custID = f.custID;
               feedback.title = v;
               FeedbackService(f.db).insert(feedback);
           })
        << "feedback" << "title" << "反馈主题";
    QTest::newRow("order tracking, carry step")
        << Write([](Fixture& f, const QString& v) {
               Session session;
               session.setCurrentRep(rep);
               OrderTracking(f.db, session).save(f.orderID, {{QStringLiteral("carrystep"), v}});
           })
        << "orders" << "carrystep" << "跟单进程";
}

void TestLineTextLimits::oneLineColumnsAreBounded()
{
    QFETCH(Write, write);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, caption);

    // Built anew for each data row, so no row sees what another wrote. The count is taken after
    // the fixture has added its own customer and order.
    Fixture f;
    const qint64 rows = f.rowsEverywhere();
    // The message gives the bound as 255, so this is 256 characters. The character takes three
    // bytes in UTF-8, so a limit counted in bytes would wrongly refuse the 255 characters (765
    // bytes) tried further down.
    const QString tooLong(lineTextMaxLength + 1, QChar(u'长'));
    try {
        write(f, tooLong);
        QFAIL("a value one character too long was accepted");
    } catch (const UserRefusal& refusal) {
        QCOMPARE(refusal.message(), caption + QStringLiteral("的内容太长（最多255个字符）。"));
    }
    // The count shows a row that was inserted in spite of the refusal. The address and carry step
    // rows update an existing record, where the count cannot change, so the column itself is
    // searched too.
    QCOMPARE(f.rowsEverywhere(), rows);
    QCOMPARE(f.rowsHolding(table, column, tooLong), 0);

    // Spaces around the text are not stored, so they do not count.
    const QString longest(lineTextMaxLength, QChar(u'长'));
    // 259 characters go in, which passes only if the spaces are cut off before the length is
    // measured. It runs on the database that has just refused a value, so a refusal must also
    // leave the service able to write.
    write(f, QStringLiteral("  ") + longest + QStringLiteral("  "));
    QCOMPARE(f.rowsHolding(table, column, longest), 1);
}

void TestLineTextLimits::memoColumnsTakeLongTexts()
{
    Fixture f;
    NewCustomerForm form = customerForm();
    form.resume = QString(20000, QChar(u'简'));
    saveNewCustomer(f, form);
    QCOMPARE(f.rowsHolding(QStringLiteral("customer"), QStringLiteral("resume"), form.resume), 1);
}

// The message names a field the user knows, for every one-line column the services above write.
void TestLineTextLimits::everyOneLineColumnHasACaption()
{
    for (const char* name : {"customer", "ctcperson", "contact", "opportunity", "orders",
                             "oppproduct", "orderproduct", "product", "feedback"}) {
        const TableDef* table = findTable(QLatin1String(name));
        // Stops the test on a name the schema does not know, before the pointer is used below.
        QVERIFY(table);
        for (const ColumnDef& column : table->columns) {
            const QString caption = lineTextCaption(table->name, column.name);
            // Checks both directions: a Text column must have a caption, and a column of another
            // type must have none.
            QCOMPARE(caption.isEmpty(), column.type != ColumnType::Text);
            QVERIFY2(caption != column.name, qPrintable(table->name + QLatin1Char('.') + column.name));
        }
    }
    QCOMPARE(lineTextCaption(QStringLiteral("customer"), QStringLiteral("devpsay")), QString());
}

void TestLineTextLimits::anEmptyRequiredColumnIsNamed()
{
    test::TestEnvironment env;
    test::TestDatabase database(test::TestDatabase::Content::Empty);
    Database& db = database.db();
    db.exec(QStringLiteral("CREATE TABLE required_text (id INTEGER, name VARCHAR(20) NOT NULL)"));
    try {
        // A typed null QVariant is bound as SQL NULL, which the NOT NULL column refuses.
        db.exec(QStringLiteral("INSERT INTO required_text (id, name) VALUES (?, ?)"),
                {1, QVariant(QMetaType::fromType<QString>())});
        QFAIL("the database took an empty required column");
    } catch (const DbError& e) {
        reportError(nullptr, e);
    }
    // Checked before first() is called, which needs a list that is not empty.
    QCOMPARE(MessageBox::shown().size(), 1);
    // Only the first line of the message is compared; lines after it may differ.
    QCOMPARE(MessageBox::shown().first().text.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("必填的内容是空的，资料没有保存。"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM required_text")).toInt(), 0);
}

ORB_TEST(TestLineTextLimits)
} // namespace tst_line_text_limits
#include "tst_line_text_limits.moc"
