// The customer import: template and chosen column orders with their contact persons, the pools
// and states, the id bases, and the refusals that write nothing.

#include "ImportSheets.h"
#include "core/session/Session.h"
#include "customers/records/CustomerService.h"
#include "exchange/import/CustomerImport.h"
#include "platform/Clock.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"
#include "support/Builders.h"
#include "support/RefuseWrites.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <barrier>
#include <memory>
#include <thread>

namespace tst_customer_import {

using namespace orb;
using namespace orb::test;

namespace {

const QDate importDay(2025, 6, 9);
const QString zhang = QStringLiteral("张三");

QStringList customerTemplateRow(const QString& name, const QString& suffix)
{
    QStringList row{name};
    for (const QString& caption : CustomerImport::templateCaptions().mid(1))
        row.append(caption + suffix);
    return row;
}

QVariantMap customerRow(Database& db, qint64 id) { return storedImportRow(db, QStringLiteral("customer"), QStringLiteral("custID"), id); }
QVariantMap personRow(Database& db, qint64 id) { return storedImportRow(db, QStringLiteral("ctcperson"), QStringLiteral("ctcID"), id); }
QList<qint64> customerIds(Database& db) { return storedImportIds(db, QStringLiteral("customer"), QStringLiteral("custID")); }
QList<qint64> personIds(Database& db) { return storedImportIds(db, QStringLiteral("ctcperson"), QStringLiteral("ctcID")); }

} // namespace

class TestCustomerImport : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setFixed(QDateTime(importDay, QTime(10, 0))); }
    void cleanup() { Clock::release(); }
    void templateOrder();
    void chosenOrder();
    void poolsAndStates_data();
    void poolsAndStates();
    void backdate();
    void idsPassOrders();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void importAndNewCustomerAtOnce();
    void streamedInBatches();

private:
    QTemporaryDir dir_;
};

void TestCustomerImport::templateOrder()
{
    TestDatabase database;
    Database& db = database.db();
    addRow(db, QStringLiteral("customer"), {{QStringLiteral("custID"), 10}, {QStringLiteral("namefull"), QStringLiteral("旧")}});
    addRow(db, QStringLiteral("ctcperson"), {{QStringLiteral("ctcID"), 20}, {QStringLiteral("custID"), 10}});
    QStringList noKeyman = customerTemplateRow(QStringLiteral("西湖茶社"), QStringLiteral("3"));
    noKeyman[2].clear();
    const QString path = dir_.filePath(QStringLiteral("customers.xlsx"));
    writeSheet(path, {CustomerImport::templateCaptions(), customerTemplateRow(QStringLiteral("  华东机械厂"), QStringLiteral("2")),
                      noKeyman, customerTemplateRow(QStringLiteral("   "), QStringLiteral("4")),
                      customerTemplateRow(QStringLiteral("钱塘五金"), QStringLiteral(" 5"))});
    const Session session = importSession(zhang);
    ImportCount last;
    const int written = CustomerImport(db, session).run({path, ImportLayout::Template, {}, {}},
                                                        [&last](const ImportCount& count) { last = count; });
    QCOMPARE(written, 3);
    // At the end: the three rows with a name counted and written, the one without skipped.
    QCOMPARE(last.stage, ImportCount::Stage::Writing);
    QCOMPARE(last.rows, 3);
    QCOMPARE(last.skipped, 1);
    QCOMPARE(last.committed, 3);
    QCOMPARE(last.permille, 1000);
    QCOMPARE(customerIds(db), (QList<qint64>{10, 11, 12, 14}));
    QCOMPARE(personIds(db), (QList<qint64>{20, 21, 22, 24}));

    const QVariantMap first = customerRow(db, 11);
    QCOMPARE(first.value("namefull").toString(), QStringLiteral("  华东机械厂"));
    const QStringList columns = {"nameshort", "keyman", "keytitle", "city", "calling", "tel", "fax", "postcode", "email", "address", "website", "resume"};
    const QStringList captions = CustomerImport::templateCaptions().mid(1);
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(first.value(columns.at(i)).toString(), captions.at(i) + QStringLiteral("2"));
    QCOMPARE(customerRow(db, 14).value("tel").toString(), QStringLiteral("电话 5")); // untrimmed
    QCOMPARE(toDate(first.value("devpdate")), importDay);

    const QVariantMap person = personRow(db, 21);
    QCOMPARE(person.value("custid").toLongLong(), 11);
    QCOMPARE(person.value("ctcname").toString(), QStringLiteral("负责人2"));
    QCOMPARE(person.value("keytitle").toString(), QStringLiteral("职务2"));
    QCOMPARE(person.value("tel").toString(), QStringLiteral("电话2"));
    QCOMPARE(person.value("fax").toString(), QStringLiteral("传真2"));
    QCOMPARE(person.value("email").toString(), QStringLiteral("EMAIL2"));
    QVERIFY(person.value("title").toString().isEmpty());
    QVERIFY(person.value("mobile").toString().isEmpty());
    // The row without a 负责人 still gets its person.
    const QVariantMap nameless = personRow(db, 22);
    QCOMPARE(nameless.value("custid").toLongLong(), 12);
    QVERIFY(nameless.value("ctcname").toString().isEmpty());
    QCOMPARE(nameless.value("tel").toString(), QStringLiteral("电话3"));
    QCOMPARE(personRow(db, 24).value("custid").toLongLong(), 14);
}

void TestCustomerImport::chosenOrder()
{
    TestDatabase database;
    Database& db = database.db();
    if (db.exec(QStringLiteral("UPDATE fieldinfo SET c1 = ?"), {QStringLiteral("公司电话")}) == 0)
        addRow(db, QStringLiteral("fieldinfo"), {{QStringLiteral("c1"), QStringLiteral("公司电话")}});
    const QStringList chosen = {QStringLiteral("客户全称"), QStringLiteral("客户简称"), QStringLiteral("电话"),
                                QStringLiteral("负责人"), QStringLiteral("手机"), QStringLiteral("公司电话")};
    const QString path = dir_.filePath(QStringLiteral("chosen.xlsx"));
    writeSheet(path, {chosen,
                      {QStringLiteral("甲厂"), QStringLiteral("甲"), QStringLiteral("0571-1"), QStringLiteral("王五"),
                       QStringLiteral("13900000001"), QStringLiteral("0571-2")}});
    const Session session = importSession(zhang);
    QCOMPARE(CustomerImport(db, session).run({path, ImportLayout::Chosen, chosen, {}}), 1);
    const QVariantMap customer = customerRow(db, 1);
    QCOMPARE(customer.value("namefull").toString(), QStringLiteral("甲厂"));
    QCOMPARE(customer.value("nameshort").toString(), QStringLiteral("甲"));
    QCOMPARE(customer.value("tel").toString(), QStringLiteral("0571-1"));
    QCOMPARE(customer.value("keyman").toString(), QStringLiteral("王五"));
    QCOMPARE(customer.value("add1").toString(), QStringLiteral("13900000001"));
    QCOMPARE(customer.value("field1").toString(), QStringLiteral("0571-2"));
    const QVariantMap person = personRow(db, 1);
    QCOMPARE(person.value("custid").toLongLong(), 1);
    QCOMPARE(person.value("tel").toString(), QStringLiteral("0571-2")); // the right-most caption with 电话
    QCOMPARE(person.value("ctcname").toString(), QStringLiteral("王五"));
    QVERIFY(person.value("fax").toString().isEmpty());
    QVERIFY(person.value("keytitle").toString().isEmpty());
}

void TestCustomerImport::poolsAndStates_data()
{
    QTest::addColumn<QString>("pool");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("nowman");
    QTest::addColumn<QString>("step");
    for (const bool closed : {false, true}) {
        const QString step = closed ? QStringLiteral("成交") : QStringLiteral("潜在");
        QTest::addRow("个人跟踪 %s", qPrintable(step)) << QString() << closed << zhang << step;
        QTest::addRow("协同跟踪 %s", qPrintable(step)) << QStringLiteral("协同跟踪") << closed << QStringLiteral("协同跟踪") << step;
        QTest::addRow("储备 %s", qPrintable(step)) << QStringLiteral("储备") << closed << QStringLiteral("储备") << step;
    }
}

void TestCustomerImport::poolsAndStates()
{
    QFETCH(QString, pool);
    QFETCH(bool, closed);
    QFETCH(QString, nowman);
    QFETCH(QString, step);
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("states.xlsx"));
    writeSheet(path, {CustomerImport::templateCaptions(), {QStringLiteral("甲厂")}, {QStringLiteral("乙厂")}});
    CustomerImportStates states;
    states.closed = closed;
    states.pool = pool;
    states.followstep = QStringLiteral(" 01 新建待跟 ");
    states.relation = QStringLiteral("重要客户  ");
    states.sort = QStringLiteral("  A类");
    states.lateset = QStringLiteral(" 当日跟踪");
    states.followset = QStringLiteral("系统默认 ");
    const Session session = importSession(zhang);
    QCOMPARE(CustomerImport(db, session).run({path, ImportLayout::Template, {}, states}), 2);
    for (qint64 id : {1, 2}) {
        const QVariantMap row = customerRow(db, id);
        QCOMPARE(row.value("nowman").toString(), nowman);
        QCOMPARE(row.value("step").toString(), step);
        QCOMPARE(row.value("followstate").toString(), QStringLiteral("线索跟踪"));
        QCOMPARE(row.value("devpman").toString(), zhang);
        QCOMPARE(row.value("xsdb").toString(), zhang);
        QCOMPARE(row.value("followstep").toString(), QStringLiteral("01 新建待跟"));
        QCOMPARE(row.value("relation").toString(), QStringLiteral("重要客户"));
        QCOMPARE(row.value("sort").toString(), QStringLiteral("A类"));
        QCOMPARE(row.value("lateset").toString(), QStringLiteral("当日跟踪"));
        QCOMPARE(row.value("followset").toString(), QStringLiteral("系统默认"));
    }
}

void TestCustomerImport::backdate()
{
    TestDatabase database;
    Database& db = database.db();
    const QString path = dir_.filePath(QStringLiteral("backdate.xlsx"));
    writeSheet(path, {CustomerImport::templateCaptions(), {QStringLiteral("甲厂")}});
    const Session session = importSession(zhang);
    QCOMPARE(CustomerImport(db, session).run({path, ImportLayout::Template, {}, {}}), 1);
    QVERIFY(customerRow(db, 1).value("backdate").isNull());
    CustomerImportStates picked;
    picked.backdate = QDate(2025, 7, 1);
    QCOMPARE(CustomerImport(db, session).run({path, ImportLayout::Template, {}, picked}), 1);
    QCOMPARE(toDate(customerRow(db, 2).value("backdate")), QDate(2025, 7, 1));
}

void TestCustomerImport::idsPassOrders()
{
    TestDatabase database;
    Database& db = database.db();
    addRow(db, QStringLiteral("customer"), {{QStringLiteral("custID"), 40}, {QStringLiteral("namefull"), QStringLiteral("旧")}});
    addRow(db, QStringLiteral("orders"), {{QStringLiteral("orderID"), 1}, {QStringLiteral("custID"), 50}});
    const QString path = dir_.filePath(QStringLiteral("orders.xlsx"));
    writeSheet(path, {CustomerImport::templateCaptions(), {QStringLiteral("甲厂")}});
    const Session session = importSession(zhang);
    QCOMPARE(CustomerImport(db, session).run({path, ImportLayout::Template, {}, {}}), 1);
    QCOMPARE(customerIds(db), (QList<qint64>{40, 51}));
    QCOMPARE(personRow(db, 1).value("custid").toLongLong(), 51);
}

void TestCustomerImport::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("message");
    const QStringList none;
    QTest::newRow("no file") << QStringLiteral(" ") << int(ImportLayout::Template) << none << QStringLiteral("请先选择导入的EXCEL文件。");
    QTest::newRow("no chosen list") << QStringLiteral("long.xlsx") << int(ImportLayout::Chosen) << none << QStringLiteral("请先点击<设置>选择导入项。");
    QTest::newRow("256 in 客户全称") << QStringLiteral("long.xlsx") << int(ImportLayout::Template) << none
                                   << QStringLiteral("第3行第1列（客户全称）的内容太长（最多255个字符）。\n没有导入任何数据。");
    QTest::newRow("256 in the person's 电话, chosen") << QStringLiteral("longtel.xlsx") << int(ImportLayout::Chosen)
                                                   << QStringList{QStringLiteral("客户全称"), QStringLiteral("客户简称"), QStringLiteral("原电话")}
                                                   << QStringLiteral("第3行第3列（原电话）的内容太长（最多255个字符）。\n没有导入任何数据。");
    QTest::newRow("second person refused") << QStringLiteral("fits.xlsx") << int(ImportLayout::Template) << none << QString();
}

void TestCustomerImport::refusalsWriteNothing()
{
    QFETCH(QString, file);
    QFETCH(int, layout);
    QFETCH(QStringList, chosen);
    QFETCH(QString, message);
    TestDatabase database;
    Database& db = database.db();
    writeSheet(dir_.filePath(QStringLiteral("long.xlsx")),
               {CustomerImport::templateCaptions(), {QStringLiteral("好")},
                {QString(256, QLatin1Char('x'))}});
    writeSheet(dir_.filePath(QStringLiteral("longtel.xlsx")),
               {CustomerImport::templateCaptions(), {QStringLiteral("好")},
                {QStringLiteral("乙厂"), QStringLiteral("乙"), QString(256, QLatin1Char('7'))}});
    writeSheet(dir_.filePath(QStringLiteral("fits.xlsx")),
               {CustomerImport::templateCaptions(), {QString(255, QLatin1Char('x')), QString(), QStringLiteral("甲")},
                {QStringLiteral("乙厂"), QString(), QStringLiteral("乙")}});
    refuseInsert(db, QStringLiteral("ctcperson"), QStringLiteral("ctcname"), QStringLiteral("乙"));
    const Session session = importSession(zhang);
    const QString path = file.trimmed().isEmpty() ? file : dir_.filePath(file);
    try {
        CustomerImport(db, session).run({path, ImportLayout(layout), chosen, {}});
        QFAIL("the import was not refused");
    } catch (const UserRefusal& refusal) {
        QCOMPARE(refusal.message(), message);
    } catch (const DbError& error) {
        QVERIFY(message.isEmpty());
        QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("refused")), error.what());
    }
    QVERIFY(customerIds(db).isEmpty());
    QVERIFY(personIds(db).isEmpty());
    QVERIFY(!db.inTransaction());
}

void TestCustomerImport::importAndNewCustomerAtOnce()
{
    // One rep imports while another saves a new customer as the entry dialog does (under the
    // table's lock): the import reads its id base under the same lock, so the saver waits and
    // every customer lands with an id of its own.
    TestDatabase database;
    const QString path = dir_.filePath(QStringLiteral("many.xlsx"));
    QList<QStringList> sheet{CustomerImport::templateCaptions()};
    for (int r = 1; r <= 300; ++r)
        sheet.append({QStringLiteral("导入%1").arg(r)});
    writeSheet(path, sheet);
    constexpr int rounds = 4;
    std::barrier start(2);
    std::atomic<int> failed = 0;
    std::thread importer([&] {
        std::unique_ptr<Database> own = database.openAnother();
        const Session session = importSession(zhang);
        for (int round = 0; round < rounds; ++round) {
            start.arrive_and_wait();
            try {
                CustomerImport(*own, session).run({path, ImportLayout::Template, {}, {}});
            } catch (const std::exception&) {
                ++failed;
            }
        }
    });
    std::thread saver([&] {
        std::unique_ptr<Database> own = database.openAnother();
        for (int round = 0; round < rounds; ++round) {
            start.arrive_and_wait();
            try {
                Transaction tx(*own);
                own->lockTableForWrite(QStringLiteral("customer"));
                CustomerService customers(*own);
                customers.insert({{QStringLiteral("namefull"), QStringLiteral("新建%1").arg(round)}},
                                 CustomerState::newEntry(CustomerStep::Potential, zhang), customers.nextId());
                tx.commit();
            } catch (const std::exception&) {
                ++failed;
            }
        }
    });
    importer.join();
    saver.join();
    Database& db = database.db();
    QCOMPARE(failed.load(), 0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT custID) FROM customer")).toInt(), rounds * 301);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT ctcID) FROM ctcperson")).toInt(), rounds * 300);
}

// The rule the import has always kept, on a file larger than one part: row r with a name that is
// not blank becomes customer (base) + r − 1 and person (base) + r − 1 of it; a row without one
// takes no id; a repeated name is another customer. A person refused half-way takes back the
// customers and persons of its part; the parts before it stay, as the error says.
void TestCustomerImport::streamedInBatches()
{
    TestDatabase database;
    Database& db = database.db();
    addRow(db, QStringLiteral("customer"), {{QStringLiteral("custID"), 30}, {QStringLiteral("namefull"), QStringLiteral("旧")}});
    addRow(db, QStringLiteral("ctcperson"), {{QStringLiteral("ctcID"), 70}, {QStringLiteral("custID"), 30}});
    constexpr int lastRow = 3210;
    QList<QStringList> sheet{CustomerImport::templateCaptions()};
    QList<qint64> expectedCustomers{30};
    QList<qint64> expectedPersons{70};
    for (int r = 2; r <= lastRow; ++r) {
        QString name = QStringLiteral("公司%1").arg(r % 700);
        if (r % 101 == 0)
            name = QStringLiteral("  ");
        sheet.append({name, QStringLiteral("简%1").arg(r), QStringLiteral("王%1").arg(r)});
        if (!name.trimmed().isEmpty()) {
            expectedCustomers.append(30 + r - 1);
            expectedPersons.append(70 + r - 1);
        }
    }
    const QString path = dir_.filePath(QStringLiteral("large.xlsx"));
    writeSheet(path, sheet);
    const Session session = importSession(zhang);
    QCOMPARE(CustomerImport(db, session).run({path, ImportLayout::Template, {}, {}}), expectedCustomers.size() - 1);
    QCOMPARE(customerIds(db), expectedCustomers);
    QCOMPARE(personIds(db), expectedPersons);
    for (const int r : {2, 701, 2999, lastRow}) {
        QCOMPARE(customerRow(db, 30 + r - 1).value("namefull").toString(), sheet.at(r - 1).at(0));
        QCOMPARE(customerRow(db, 30 + r - 1).value("nameshort").toString(), QStringLiteral("简%1").arg(r));
        const QVariantMap person = personRow(db, 70 + r - 1);
        QCOMPARE(person.value("custid").toLongLong(), 30 + r - 1);
        QCOMPARE(person.value("ctcname").toString(), QStringLiteral("王%1").arg(r));
    }

    db.exec(QStringLiteral("DELETE FROM ctcperson WHERE ctcID > 70"));
    db.exec(QStringLiteral("DELETE FROM customer WHERE custID > 30"));
    refuseInsert(db, QStringLiteral("ctcperson"), QStringLiteral("ctcname"), QStringLiteral("王3000"));
    try {
        CustomerImport(db, session).run({path, ImportLayout::Template, {}, {}});
        QFAIL("the import was not refused");
    } catch (const DbError& error) {
        const QList<qint64> stays = customerIds(db);
        const qint64 lastWritten = stays.last() - 30 + 1; // the sheet row of the last customer
        QVERIFY2(lastWritten > 2 && lastWritten < 3000, qPrintable(QString::number(lastWritten)));
        QCOMPARE(stays, expectedCustomers.mid(0, stays.size()));
        QCOMPARE(personIds(db), expectedPersons.mid(0, stays.size()));
        QCOMPARE(error.context(), importStoppedMessage(stays.size() - 1, int(lastWritten) + 1));
    }
    QVERIFY(!db.inTransaction());
}

ORB_GUILESS_TEST(TestCustomerImport)
} // namespace tst_customer_import
#include "tst_customer_import.moc"
