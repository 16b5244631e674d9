/*
 * Writes the detail window's texts to the customer and carries the shared values on to the records
 * that hold copies of them. save() splits its input in two: plain columns go through one update,
 * the state columns through CustomerService's own method, and the copies follow, all before a
 * single commit. The column lists here are also what the window relies on when it collects and
 * refreshes its fields. showStoredCustomer() is a separate step for afterwards, bringing an
 * already loaded customer list up to date.
 */
#include "customers/detail/CustomerDetailService.h"

#include "customers/records/CustomerService.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orb {

QString CustomerDetailService::savedMessage() { return QStringLiteral("保存最新的客户信息."); }

const QStringList& CustomerDetailService::savedColumns()
{
    // Built once on first use and then shared, so callers can hold the returned reference.
    static const QStringList columns = [] {
        QStringList c = {QStringLiteral("namefull"), QStringLiteral("nameshort"),
                         QStringLiteral("keyman"),   QStringLiteral("keytitle"),
                         QStringLiteral("city"),     QStringLiteral("calling"),
                         QStringLiteral("tel"),      QStringLiteral("fax"),
                         QStringLiteral("add1"),     QStringLiteral("postcode"),
                         QStringLiteral("email"),    QStringLiteral("website"),
                         QStringLiteral("address")};
        // The loops count from 1, giving field1 to field10 here and clue1 to clue12 below.
        for (int i = 1; i <= 10; ++i)
            c.append(QStringLiteral("field%1").arg(i));
        c << QStringLiteral("step") << QStringLiteral("relation") << QStringLiteral("sort")
          << QStringLiteral("followstate") << QStringLiteral("followstep")
          << QStringLiteral("followset") << QStringLiteral("collectdate")
          << QStringLiteral("collectman") << QStringLiteral("devpdate")
          << QStringLiteral("devpman") << QStringLiteral("lateset") << QStringLiteral("lastdate")
          << QStringLiteral("nowman") << QStringLiteral("backdate") << QStringLiteral("lastman")
          << QStringLiteral("add2") << QStringLiteral("devpsay");
        for (int i = 1; i <= 12; ++i)
            c.append(QStringLiteral("clue%1").arg(i));
        c.append(QStringLiteral("resume"));
        return c;
    }();
    return columns;
}

const QStringList& CustomerDetailService::listActionColumns()
{
    // After a list action the window re-reads just these columns, so a column that such an action
    // newly changes must be added here or its field stays stale.
    static const QStringList columns = {
        QStringLiteral("followstate"), QStringLiteral("backdate"), QStringLiteral("step"),
        QStringLiteral("lastdate"),    QStringLiteral("tel"),      QStringLiteral("fax"),
        QStringLiteral("add1"),        QStringLiteral("email"),    QStringLiteral("keytitle")};
    return columns;
}

void CustomerDetailService::save(qint64 custID, const CustomerTexts& values)
{
    // A column absent from the map yields an empty text here and in the loop below, and that empty
    // text is written. Callers must therefore pass every saved column, not only the changed ones.
    auto text = [&values](const char* column) {
        return trimmedText(values.value(QString::fromLatin1(column)));
    };
    QVariantMap fields;
    for (const QString& column : savedColumns()) {
        // State columns are left out of the plain update because setByUser() below writes them
        // under its own rules.
        if (!CustomerService::stateColumns().contains(column))
            fields.insert(column, trimmedText(values.value(column)));
    }
    const QString namefull = text("namefull");
    const QString nameshort = text("nameshort");
    const QString city = text("city");
    const QString calling = text("calling");

    // Opened before the existence check, so the check and the writes belong to the same
    // transaction.
    Transaction tx(db_);
    // The customer may have been deleted while the window was open: an update would find no
    // row, and nothing must bring it back.
    if (db_.scalar(QStringLiteral("SELECT custID FROM customer WHERE custID = ?"), {custID})
            .isNull())
        throw UserRefusal(CustomerDetail::customerGoneMessage(), UserRefusal::Tone::Information);

    CustomerService customers(db_);
    customers.updateFields(custID, fields);
    // Step and state are parsed from the texts shown in the window; this runs inside the same
    // transaction, so a failure here also undoes the plain update above.
    customers.setByUser(custID, stepFromText(text("step")), followStateFromText(text("followstate")),
                        text("nowman"));

    // The records that keep copies of the customer's names, region and industry.
    for (const QString& table : {QStringLiteral("opportunity"), QStringLiteral("orders")}) {
        // `table` is one of the fixed names above.
        db_.exec(QStringLiteral("UPDATE %1 SET namefull = ?, nameshort = ?, city = ?, calling = ? "
                                "WHERE custID = ?")
                     .arg(table),
                 {namefull, nameshort, city, calling, custID});
    }
    // Contact records get only the short name.
    db_.exec(QStringLiteral("UPDATE contact SET nameshort = ? WHERE custID = ?"),
             {nameshort, custID});
    // The key man's numbers go to every person of the customer who carries his name.
    db_.exec(QStringLiteral("UPDATE ctcperson SET tel = ?, fax = ?, email = ?, mobile = ?, "
                            "keytitle = ? WHERE custID = ? AND ctcname = ?"),
             {text("tel"), text("fax"), text("email"), text("add1"), text("keytitle"), custID,
              text("keyman")});
    // Reached only when no statement threw; leaving earlier writes nothing.
    tx.commit();
}

void showStoredCustomer(Database& db, Dataset& list, qint64 custID)
{
    if (!list.isOpen() || !list.hasField(QStringLiteral("custID")))
        return;
    QueryRows stored =
        db.query(QStringLiteral("SELECT * FROM customer WHERE custID = ?"), {custID});
    // For a deleted customer the list rows are left as they were.
    if (!stored.next())
        return;
    const QSqlRecord record = stored.record();
    // The loop goes on after a match, so several rows holding the same customer are all brought up
    // to date.
    for (int row = 0; row < list.count(); ++row) {
        if (list.fieldValue(row, QStringLiteral("custID")).toLongLong() != custID)
            continue;
        for (int i = 0; i < record.count(); ++i) {
            const QString field = record.fieldName(i);
            // The query returns the whole customer record, and columns the list does not carry are
            // skipped.
            if (list.hasField(field))
                list.setLoadedValue(row, field, stored.value(i));
        }
    }
}

} // namespace orb
