/*
 * Reads and writes the data behind the order tracking dialog: the order's columns and totals, its
 * follow-up history, its call-back date and its contacts. Saving the columns and appending a note
 * are separate writes, each in its own transaction, and the history is changed by the second
 * alone. The remaining methods are short reads or pass the work on to the services for product
 * lines and contact persons. No order data is kept between calls, so each call works on what the
 * database holds at that moment.
 */
#include "orders/tracking/OrderTracking.h"

#include "core/schema/RecordWriter.h"
#include "core/session/Rights.h"
#include "opportunities/records/ProductLines.h"
#include "orders/records/OrderService.h"
#include "platform/NumberText.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/db/TruthValue.h"

#include <QSqlQuery>

namespace orb {

namespace {

const QString crlf = QStringLiteral("\r\n");

// A memo's text with its line breaks as the stored history keeps them.
QString withCrlf(const QString& text)
{
    // All breaks are first reduced to a bare LF. Turning LF into CR LF straight away would make CR
    // CR LF out of a break that was already complete. "a", CR LF, "b", CR, "c" thus ends with CR
    // LF in both places.
    QString lines = text;
    lines.replace(crlf, QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QLatin1Char('\n'), crlf);
    return lines;
}

// A typed total: empty means 0.
void emptyTotalIsZero(QVariantMap& columns, const QString& column)
{
    // A total the caller did not send is left out, not added as 0, so the update does not touch
    // it.
    if (columns.contains(column) && trimmedValue(columns.value(column)).isEmpty())
        columns.insert(column, QStringLiteral("0"));
}

} // namespace

// The blank before the note stands only at the start of its first line; further lines of a longer
// note begin at the margin.
QString followUpNoteLines(const QDateTime& when, const QString& tracker, const QString& contact,
                          const QString& note)
{
    return QString(31, QLatin1Char('=')) + crlf
        + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("   跟踪人：")
        + tracker + QStringLiteral("   联系人：") + contact + crlf + QLatin1Char(' ')
        + withCrlf(note.trimmed());
}

// Both arguments are kept as references, so the database and the session must outlive this object.
OrderTracking::OrderTracking(Database& db, const Session& session)
    : db_(db)
    , session_(session)
{
}

QString OrderTracking::savedMessage() { return QStringLiteral("已保存了最新的订单信息."); }

QVariantMap OrderTracking::save(qint64 orderID, QVariantMap columns)
{
    columns.remove(QStringLiteral("followsay"));
    emptyTotalIsZero(columns, QStringLiteral("tlsum"));
    emptyTotalIsZero(columns, QStringLiteral("tlmoney"));

    // The line sums are read and the order is written inside one transaction. The commit is
    // reached only if the update did not throw.
    Transaction tx(db_);
    QueryRows sums = db_.query(QStringLiteral("SELECT SUM(sellmoney), SUM(leftmoney) FROM "
                                              "orderproduct WHERE orderID = ?"),
                               {orderID});
    if (sums.next()) {
        // No lines give null sums, read as 0: the typed totals stay.
        const double amounts = sums.value(0).toDouble();
        // Each total is decided by itself. With a typed tlsum of 500 and lines of 120 and 80, 200
        // is stored; if the same lines have no profit, the typed tlmoney stays.
        const double profits = sums.value(1).toDouble();
        if (amounts != 0)
            columns.insert(QStringLiteral("tlsum"), numberText(amounts));
        if (profits != 0)
            columns.insert(QStringLiteral("tlmoney"), numberText(profits));
    }
    OrderService(db_, session_).update(orderID, columns);
    tx.commit();

    // The values go through the column names and conversions of the order table's writer, so the
    // caller's list receives them in stored form and not as typed. The writer is built once and
    // used for later saves too.
    static const RecordWriter writer(QStringLiteral("orders"));
    QVariantMap stored;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        stored.insert(writer.column(it.key()), writer.bind(it.key(), it.value()));
    return stored;
}

QString OrderTracking::appendNote(qint64 orderID, const QDateTime& when, const QString& tracker,
                                  const QString& contact, const QString& note)
{
    // Leaves before the transaction, so an empty note does not lock the table.
    if (note.trimmed().isEmpty())
        return storedHistory(orderID);
    Transaction tx(db_);
    // Two reps adding notes at once: each appends to what the other stored.
    db_.lockTableForWrite(QStringLiteral("orders"));
    // This read has to come after the lock. Read earlier, the text could miss a note that another
    // rep stores in between, and the update below would then erase it.
    QueryRows row = db_.query(QStringLiteral("SELECT followsay FROM orders WHERE orderID = ?"),
                              {orderID});
    if (!row.next())
        throw UserRefusal(OrderService::orderGoneMessage());
    const QString before = trimmedValue(row.value(0));
    const QString lines = followUpNoteLines(when, tracker.trimmed(), contact.trimmed(), note);
    // The separating line break is added only when there is earlier history, so the first note
    // does not start with an empty line.
    const QString history = (before.isEmpty() ? lines : before + crlf + lines).trimmed();
    db_.exec(QStringLiteral("UPDATE orders SET followsay = ? WHERE orderID = ?"),
             {history, orderID});
    tx.commit();
    return history;
}

QString OrderTracking::storedHistory(qint64 orderID)
{
    return trimmedValue(
        db_.scalar(QStringLiteral("SELECT followsay FROM orders WHERE orderID = ?"), {orderID}));
}

QDate OrderTracking::storedBackdate(qint64 orderID)
{
    return toDate(
        db_.scalar(QStringLiteral("SELECT backdate FROM orders WHERE orderID = ?"), {orderID}));
}

void OrderTracking::recomputeTotals(qint64 orderID)
{
    ProductLineService(db_).recomputeTotals(LineTable::Order, orderID);
}

bool OrderTracking::mayPrint()
{
    return repHasFlag(db_, session_.currentRep(), QStringLiteral("print9"));
}

QStringList OrderTracking::contactNames(qint64 custID)
{
    QStringList names = ContactPersonService(db_).personNames(custID);
    const QString keyman = trimmedValue(
        db_.scalar(QStringLiteral("SELECT keyman FROM customer WHERE custID = ?"), {custID}));
    // personNames() gives no entry for an empty key man, so a blank one is put in front. The first
    // entry then stands for the key man in either case.
    if (keyman.isEmpty())
        names.prepend(QString());
    return names;
}

PersonPhones OrderTracking::contactPhones(qint64 custID, const QString& name)
{
    return ContactPersonService(db_).phonesOrCustomer(custID, name);
}

} // namespace orb
