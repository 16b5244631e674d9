#pragma once

#include "customers/contacts/ContactPersonService.h" // PersonPhones

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orb {

class Database;
class Session;

// The three lines one follow-up note adds to an order's history (lines joined by CR LF): 31
// "=", the time with the tracker and the contact, then the note itself, trimmed.
QString followUpNoteLines(const QDateTime& when, const QString& tracker, const QString& contact,
                          const QString& note);

// What the order tracking dialog reads and writes besides the order row itself.
class OrderTracking {
public:
    OrderTracking(Database& db, const Session& session);

    static QString savedMessage(); // 已保存了最新的订单信息.

    // 保存: empty totals are 0 and a line sum that is not 0 replaces its total; the columns are
    // written in one transaction. The history is not among them: only notes write it, so a 保存
    // never puts back an older copy. Refused (UserRefusal) when the order is gone. Returns the
    // columns as stored, for the list that shows the row.
    QVariantMap save(qint64 orderID, QVariantMap columns);

    // Appends a note's lines to the history as stored now (read again inside the write's
    // transaction, so another rep's note stays). Returns the stored history. An empty note
    // writes nothing and returns the stored history.
    QString appendNote(qint64 orderID, const QDateTime& when, const QString& tracker,
                       const QString& contact, const QString& note);

    // The stored history and call-back date (the reminder dialog writes the latter).
    QString storedHistory(qint64 orderID);
    QDate storedBackdate(qint64 orderID);

    // 打印: the rep's `print9` as stored now; the button and its handler both ask this.
    bool mayPrint();

    // The totals from the stored lines again (on close).
    void recomputeTotals(qint64 orderID);

    // The contact list: the customer's key man first (also when empty), then its other
    // contact persons in id order.
    QStringList contactNames(qint64 custID);
    // The phones of a contact person; the customer's telephone, fax and e-mail (and no mobile)
    // when the person has no row.
    PersonPhones contactPhones(qint64 custID, const QString& name);

private:
    Database& db_;
    const Session& session_;
};

} // namespace orb
