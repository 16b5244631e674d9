// The contact-person rules on a small company: the console list by view and group scope, its
// search, the customer's current name in the list, the key-man link, the console dialog's
// checks and ids, and the person names and numbers the contact-record windows show.

#include "customers/contacts/ContactPersonQuery.h"
#include "customers/contacts/ContactPersonService.h"
#include "customers/contacts/tst_contacts_fixture.h"
#include "platform/db/Dataset.h"
#include "support/TestDatabase.h"
#include "support/TestRunner.h"

#include <QSqlQuery>
#include <QTest>

namespace tst_person_service {

using namespace orb;
using namespace orb::test;
using namespace orb::test::contacts;

namespace {

// The names a statement lists, in order.
QStringList names(Database& db, const std::optional<BoundSql>& sql)
{
    // No statement and a statement without rows both give an empty list here, so a test that cares
    // about the difference has to look at the optional itself.
    QStringList out;
    if (!sql)
        return out;
    orb::QueryRows rows = db.query(sql->sql, sql->params);
    while (rows.next())
        out << rows.value(QStringLiteral("ctcname")).toString();
    return out;
}

// Sets just the representative and the view directly, so no login and no password are needed.
Session sessionOf(const QString& rep, const QString& view)
{
    Session s;
    s.setCurrentRep(rep);
    s.setViewScope(view);
    return s;
}

// 张三's groups for one row of a table.
void setGroups(Database& db, const QString& add2, const QString& add3)
{
    // Must run after addCompany, since it updates 张三's existing row, and before the listing is
    // run.
    db.exec(QStringLiteral("UPDATE users SET add2 = ?, add3 = ? WHERE xsdb = ?"),
            {add2, add3, QStringLiteral("张三")});
}

// Adds two persons who share the surname 周 but belong to different representatives, 张三 (A/X) and
// 王五 (A/Y), so that both the scope and the search fields can separate them. The second telephone
// contains % and _, the wildcards of SQL LIKE.
void addSecondPersons(Database& db)
{
    addPerson(db, zhangCustomer, QStringLiteral("周小红"), QStringLiteral("010-55501234"),
              {{QStringLiteral("keytitle"), QStringLiteral("采购")}});
    addPerson(db, wangCustomer, QStringLiteral("周大为"), QStringLiteral("020-100%_9"));
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows for listing and search from the slot
// of the same name ending in _data. Every test builds its own TestDatabase, so none depends on
// what another one wrote.
class TestPersonService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listing_data();
    void listing();
    void search_data();
    void search();
    void listShowsTheCurrentCustomerName();
    void keymanLink();
    void consoleChecksAndIds();
    void namesAndNumbersForContactRecords();
};

void TestPersonService::listing_data()
{
    // QFETCH finds these columns by name and type, while the rows below fill them by position; a
    // change has to keep both in step.
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("add2");
    QTest::addColumn<QString>("add3");
    QTest::addColumn<QStringList>("listed");
    const QStringList mine = {QStringLiteral("王建国"), QStringLiteral("周小红")};
    // Expected lists are in the order of insertion: the five key men of addCompany first, then the
    // two persons of addSecondPersons. QCOMPARE checks the order as well as the names.
    const QStringList everybody = {QStringLiteral("王建国"), QStringLiteral("李明"),
                                   QStringLiteral("陈华"),   QStringLiteral("刘强"),
                                   QStringLiteral("孙伟"),   QStringLiteral("周小红"),
                                   QStringLiteral("周大为")};
    // Group A covers 张三, 李四 and 王五. 刘强 is left out because 赵六 is in group B, and 孙伟 because the
    // pool customer's nowman, 协同跟踪, is no user with a group.
    const QStringList groupA = {QStringLiteral("王建国"), QStringLiteral("李明"),
                                QStringLiteral("陈华"), QStringLiteral("周小红"),
                                QStringLiteral("周大为")};
    // Adding the second group X drops 王五, who is in Y, and with him both 陈华 and 周大为.
    const QStringList groupAX = {QStringLiteral("王建国"), QStringLiteral("李明"),
                                 QStringLiteral("周小红")};
    // The personal view is the rep's own customers whatever the groups.
    QTest::newRow("1, 全组") << "1" << "全组" << "全组" << mine;
    QTest::newRow("1, A/X") << "1" << "A" << "X" << mine;
    // With 全组 as the first group the second one does not narrow the list, although it is X here.
    QTest::newRow("2, 全组: every person, pools too") << "2" << "全组" << "X" << everybody;
    QTest::newRow("2, A/全组") << "2" << "A" << "全组" << groupA;
    QTest::newRow("2, A/X") << "2" << "A" << "X" << groupAX;
    // An empty view yields no statement at all, which listing checks apart from the empty list.
    QTest::newRow("no view yet") << "" << "A" << "X" << QStringList{};
}

void TestPersonService::listing()
{
    QFETCH(QString, view);
    QFETCH(QString, add2);
    QFETCH(QString, add3);
    QFETCH(QStringList, listed);
    TestDatabase database;
    Database& db = database.db();
    addCompany(db);
    addSecondPersons(db);
    setGroups(db, add2, add3);

    const Session session = sessionOf(QStringLiteral("张三"), view);
    ContactPersonQuery query(db, session);
    // defaultListing reads 张三's scope from what setGroups stored above, so the groups have to be
    // in place by now.
    QCOMPARE(names(db, query.defaultListing()), listed);
    // A search with every field empty lists the same.
    QCOMPARE(names(db, query.search({})), listed);
    // names hides whether a statement existed; this line makes sure that only the empty view goes
    // without one.
    QCOMPARE(query.defaultListing().has_value(), !view.isEmpty());
}

void TestPersonService::search_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QStringList>("listed");
    // The rows run in the scope that search sets up, group A with 全组, so at most 王建国, 李明, 陈华, 周小红
    // and 周大为 can appear.
    QTest::newRow("name part") << "周" << "" << "" << QStringList{"周小红", "周大为"};
    QTest::newRow("telephone part anywhere") << "" << "" << "5550" << QStringList{"周小红"};
    QTest::newRow("customer part anywhere") << "" << "南粤" << "" << QStringList{"陈华", "周大为"};
    // The fields are joined by AND and the blanks round the name are dropped: 周 leaves 周小红 and
    // 周大为, 有限公司 keeps both, and 020 leaves only 周大为.
    QTest::newRow("all three") << " 周 " << "有限公司" << "020" << QStringList{"周大为"};
    // The typed wildcards have to be escaped. Unescaped, this pattern would match any telephone of
    // at least one character and list all five persons.
    QTest::newRow("literal % and _") << "" << "" << "%_" << QStringList{"周大为"};
    QTest::newRow("a lone %") << "" << "" << "%" << QStringList{"周大为"};
    // Each field alone has a match, 王建国 by name and 李明 by customer, but no one person satisfies
    // both.
    QTest::newRow("nothing matches") << "王" << "东方" << "" << QStringList{};
}

void TestPersonService::search()
{
    QFETCH(QString, name);
    QFETCH(QString, customer);
    QFETCH(QString, tel);
    TestDatabase database;
    Database& db = database.db();
    addCompany(db);
    addSecondPersons(db);
    setGroups(db, QStringLiteral("A"), QStringLiteral("全组"));
    const Session session = sessionOf(QStringLiteral("张三"), QStringLiteral("2"));
    PersonSearch s;
    s.name = name;
    s.customer = customer;
    s.tel = tel;
    // QTEST compares with the data column of that name, which is why listed is not fetched above.
    QTEST(names(db, ContactPersonQuery(db, session).search(s)), "listed");
}

void TestPersonService::listShowsTheCurrentCustomerName()
{
    TestDatabase database;
    Database& db = database.db();
    addCompany(db);
    // Added by the detail window (its name then), by new-customer entry (blanks), by the console
    // dialog (nothing stored).
    addPerson(db, zhangCustomer, QStringLiteral("甲"), {},
              {{QStringLiteral("title"), QStringLiteral("北京华信科技公司(旧名)")}});
    addPerson(db, zhangCustomer, QStringLiteral("乙"), {},
              {{QStringLiteral("title"), QString(20, QLatin1Char(' '))}});
    // The rename comes after the persons were added, so a title stored with a person can no longer
    // equal the customer's name. The list passes only if it takes the name from the customer row.
    db.exec(QStringLiteral("UPDATE customer SET namefull = ? WHERE custID = ?"),
            {QStringLiteral("华信集团有限公司"), zhangCustomer});

    Dataset list(&db, QStringLiteral("ADOQuery8"));
    const std::optional<BoundSql> sql =
        ContactPersonQuery(db, sessionOf(QStringLiteral("张三"), QStringLiteral("1"))).defaultListing();
    list.open(sql->sql, sql->params);
    // 王建国 from the fixture plus 甲 and 乙; view 1 keeps the other representatives' persons out.
    QCOMPARE(list.count(), 3);
    for (int row = 0; row < list.count(); ++row)
        QCOMPARE(list.fieldValue(row, QStringLiteral("title")).toString(),
                 QStringLiteral("华信集团有限公司"));
    // Pins the names and the order of the columns, with the customer's name last under title.
    QCOMPARE(list.fieldNames(),
             (QStringList{"ctcID", "ctcname", "custID", "tel", "fax", "email", "mobile", "keytitle",
                          "remark", "title"}));

    // The current row as the dialogs read it.
    list.setCurrentRow(0);
    // contactPersonAt reads the dataset's current row, so the row has to be set first. Row 0 is
    // 王建国, the first person inserted.
    const ContactPerson p = contactPersonAt(list);
    QCOMPARE(p.ctcname, QStringLiteral("王建国"));
    QCOMPARE(p.custID, std::optional<qint64>(zhangCustomer));
    QCOMPARE(p.keytitle, QStringLiteral("总经理"));
    QCOMPARE(p.mobile, QStringLiteral("13811112222"));
    QCOMPARE(p.title, QStringLiteral("华信集团有限公司"));
    list.close();
    // With the dataset closed there is no current row; the result is then a person with ctcID 0,
    // not an error.
    QCOMPARE(contactPersonAt(list).ctcID, 0);
}

void TestPersonService::keymanLink()
{
    TestDatabase database;
    Database& db = database.db();
    addCompany(db);
    const qint64 other = addPerson(db, zhangCustomer, QStringLiteral("周小红"), {});
    ContactPersonService persons(db);
    // Reads the customer row anew on each call, so a result from before an update can be compared
    // with one from after it. A NULL column becomes an empty string.
    auto customerColumns = [&db] {
        orb::QueryRows row = db.query(QStringLiteral("SELECT tel, fax, add1, email, keytitle FROM "
                                                "customer WHERE custID = ?"),
                                 {zhangCustomer});
        row.next();
        return QStringList{row.value(0).toString(), row.value(1).toString(),
                           row.value(2).toString(), row.value(3).toString(),
                           row.value(4).toString()};
    };
    const QStringList before = customerColumns();

    // Another person: only the person changes.
    ContactPerson p;
    p.ctcID = other;
    p.ctcname = QStringLiteral("周小红");
    p.tel = QStringLiteral("010-1111");
    p.custID = liCustomer; // ignored: the detail dialog keeps the person's customer
    // The result tells whether the customer was written too. 周小红 is not the key man named in the
    // third argument, so it is false and the customer's columns must stay as they were.
    QVERIFY(!persons.updateWithKeymanLink(p, zhangCustomer, QStringLiteral("王建国")));
    QCOMPARE(customerColumns(), before);
    QCOMPARE(value(db, QStringLiteral("ctcperson"), QStringLiteral("tel"), QStringLiteral("ctcID"), other)
                 .toString(),
             QStringLiteral("010-1111"));
    QCOMPARE(value(db, QStringLiteral("ctcperson"), QStringLiteral("custID"), QStringLiteral("ctcID"),
                   other)
                 .toLongLong(),
             zhangCustomer);

    // A person without a name is not the key man of a window that shows none.
    p.ctcname = QStringLiteral("  ");
    // Trimmed, both names are empty and would compare equal; without a separate test for the empty
    // name this person's numbers would overwrite the customer's.
    QVERIFY(!persons.updateWithKeymanLink(p, zhangCustomer, QString()));
    QCOMPARE(customerColumns(), before);

    // The key man (trimmed names on both sides): the customer's five columns too.
    ContactPerson key;
    // 王建国 is the first person addCompany inserts, hence ctcID 1.
    key.ctcID = 1;
    key.ctcname = QStringLiteral(" 王建国 ");
    key.tel = QStringLiteral("010-99998888 ");
    key.fax = QStringLiteral("010-99998889");
    key.mobile = QStringLiteral("13700001111");
    key.email = QStringLiteral("wang@huaxin.cn");
    key.keytitle = QStringLiteral("董事长");
    QVERIFY(persons.updateWithKeymanLink(key, zhangCustomer, QStringLiteral("王建国  ")));
    // The person's mobile ends up in the customer's add1, and the trailing blank of the telephone
    // is gone. The order follows the SELECT in customerColumns.
    QCOMPARE(customerColumns(),
             (QStringList{"010-99998888", "010-99998889", "13700001111", "wang@huaxin.cn", "董事长"}));
    QCOMPARE(value(db, QStringLiteral("ctcperson"), QStringLiteral("keytitle"), QStringLiteral("ctcID"), 1)
                 .toString(),
             QStringLiteral("董事长"));

    // A failing customer write takes the person's change back with it.
    key.tel = QStringLiteral("010-7");
    // Without its table the customer's update must fail, while ctcperson is still there to be
    // read. This comes last because nothing after it can use customer.
    db.exec(QStringLiteral("DROP TABLE customer"));
    QVERIFY_THROWS_EXCEPTION(DbError,
                             persons.updateWithKeymanLink(key, zhangCustomer, QStringLiteral("王建国")));
    // Still the number from the successful call before, not 010-7: the two updates hold together
    // or not at all.
    QCOMPARE(value(db, QStringLiteral("ctcperson"), QStringLiteral("tel"), QStringLiteral("ctcID"), 1)
                 .toString(),
             QStringLiteral("010-99998888"));
    // The failure must also end the transaction, or later statements on this connection would run
    // inside it.
    QVERIFY(!db.inTransaction());
}

void TestPersonService::consoleChecksAndIds()
{
    TestDatabase database;
    Database& db = database.db();
    addCompany(db);
    // Id 90 leaves a gap above the five fixture persons, so the largest id plus one (91) differs
    // from the number of rows plus one (7).
    addPerson(db, liCustomer, QStringLiteral("高位"), {}, {{QStringLiteral("ctcID"), 90}});
    ContactPersonService persons(db);

    // Turns the exception into its message so that each case is one comparison; an empty string
    // means the input was accepted.
    auto refusal = [](const QString& name, const QString& customer, std::optional<qint64> id) {
        try {
            ContactPersonService::checkConsoleInput(name, customer, id);
        } catch (const ContactRefused& e) {
            return e.message();
        }
        return QString();
    };
    const QString incomplete = QStringLiteral("数据输入不完整,请检查输入的数据.");
    // A blank name or customer is refused even though a valid customer id comes with it.
    QCOMPARE(refusal(QStringLiteral(" "), QStringLiteral("上海东方贸易有限公司"), liCustomer), incomplete);
    QCOMPARE(refusal(QStringLiteral("张工"), QStringLiteral("  "), liCustomer), incomplete);
    // Both fields are filled here, but the text led to no customer id, which has a message of its
    // own.
    QCOMPARE(refusal(QStringLiteral("张工"), QStringLiteral("没有这家公司"), std::nullopt),
             QStringLiteral("请选择已有的客户。"));
    QCOMPARE(refusal(QStringLiteral("张工"), QStringLiteral("上海东方贸易有限公司"), liCustomer), QString());

    QCOMPARE(persons.customerIdByFullName(QStringLiteral(" 上海东方贸易有限公司 ")),
             std::optional<qint64>(liCustomer));
    // Only the whole name finds a customer, apart from blanks round it; a part of it gives no id.
    QCOMPARE(persons.customerIdByFullName(QStringLiteral("上海东方")), std::nullopt);

    // Ids are the table's largest + 1, whatever any list shows.
    ContactPerson p;
    p.custID = liCustomer;
    p.ctcname = QStringLiteral(" 张工 ");
    p.remark = QStringLiteral("周三下午在");
    QCOMPARE(persons.add(p), 91);
    // The same values are added again and get the next id, so an equal name is no obstacle. The
    // second argument is stored as title; without it, as for 91, the column stays NULL.
    QCOMPARE(persons.add(p, QStringLiteral("上海东方贸易有限公司")), 92);
    QVERIFY(value(db, QStringLiteral("ctcperson"), QStringLiteral("title"), QStringLiteral("ctcID"), 91)
                .isNull());
    QCOMPARE(value(db, QStringLiteral("ctcperson"), QStringLiteral("title"), QStringLiteral("ctcID"), 92)
                 .toString(),
             QStringLiteral("上海东方贸易有限公司"));
    // add trims the name before storing it.
    QCOMPARE(value(db, QStringLiteral("ctcperson"), QStringLiteral("ctcname"), QStringLiteral("ctcID"), 91)
                 .toString(),
             QStringLiteral("张工"));

    // The console dialog's edit may move the person to another customer.
    p.ctcID = 91;
    p.custID = wangCustomer;
    p.tel = QStringLiteral("020-1");
    // Unlike updateWithKeymanLink, which keeps the stored customer, update writes the custID it is
    // given.
    persons.update(p);
    QCOMPARE(value(db, QStringLiteral("ctcperson"), QStringLiteral("custID"), QStringLiteral("ctcID"), 91)
                 .toLongLong(),
             wangCustomer);
}

void TestPersonService::namesAndNumbersForContactRecords()
{
    TestDatabase database;
    Database& db = database.db();
    addCompany(db);
    addPerson(db, zhangCustomer, QStringLiteral("周小红"), QStringLiteral("010-55501234"),
              {{QStringLiteral("mobile"), QStringLiteral("13600000000")},
               {QStringLiteral("email"), QStringLiteral("zhou@huaxin.cn")}});
    // A second row of the key man's name is not listed again.
    addPerson(db, zhangCustomer, QStringLiteral(" 王建国 "), QStringLiteral("010-0"));
    addPerson(db, zhangCustomer, QStringLiteral("钱多多"), {});
    ContactPersonService persons(db);
    // Names come in the order of their rows. The added " 王建国 " equals the first name once trimmed,
    // so it is dropped.
    QCOMPARE(persons.personNames(zhangCustomer),
             (QStringList{"王建国", "周小红", "钱多多"}));
    // An unknown customer gives an empty list, not an error.
    QCOMPARE(persons.personNames(999), QStringList{});

    const PersonPhones zhou = persons.phonesOf(zhangCustomer, QStringLiteral(" 周小红 "));
    QCOMPARE(zhou.tel, QStringLiteral("010-55501234"));
    QCOMPARE(zhou.mobile, QStringLiteral("13600000000"));
    QCOMPARE(zhou.email, QStringLiteral("zhou@huaxin.cn"));
    // The first row of a name; a name without a row has no numbers (no fall-back).
    QCOMPARE(persons.phonesOf(zhangCustomer, QStringLiteral("王建国")).tel,
             QStringLiteral("010-62345678"));
    // An unknown name gets four empty fields; neither the customer's own telephone nor the key
    // man's is put in their place.
    const PersonPhones nobody = persons.phonesOf(zhangCustomer, QStringLiteral("不认识"));
    QVERIFY(nobody.tel.isEmpty() && nobody.fax.isEmpty() && nobody.mobile.isEmpty()
            && nobody.email.isEmpty());
    // 周小红 exists, but under 张三's customer: the customer has to match as well as the name.
    QVERIFY(persons.phonesOf(liCustomer, QStringLiteral("周小红")).tel.isEmpty());
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it,
// as the last line does; otherwise its meta-object code would be missing at link time.
ORB_GUILESS_TEST(TestPersonService)
} // namespace tst_person_service
#include "tst_person_service.moc"
