#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace orb {

class Database;
class Session;

// The year and month columns of an order as the queries compare them: unpadded text of the
// order date ("2024", "3").
QString orderYearText(const QDate& date);
QString orderMonthText(const QDate& date);

// What deleting an order left behind.
struct RemovedOrder {
    qint64 custID = 0;
    bool customerBackToPotential = false; // it was the customer's last order: 潜在 again
};

// The rules of the `orders` table: the id rule, the values an order is created with, and its
// deletion with the lines and reminders that hang on its id. Values go in as column → value
// maps (texts trimmed, dates as dates, numbers from their text). Each operation is one
// transaction (a savepoint inside the caller's). Statements throw DbError; a number column
// given a text that is no number throws NotANumber and nothing is written.
class OrderService {
public:
    OrderService(Database& db, const Session& session);

    static QString runningState();  // 正进行
    static QString notPaidBack();   // 未回款
    static QString orderGoneMessage();

    // The presets of the new-order dialog: setdate today, backdate tomorrow (program clock).
    static QVariantMap presets();

    // Inserts an order with the next id (1 in an empty table): the presets fill what `fields`
    // leaves out; orderyear and ordermonth come from the order date; state 正进行, moneyback
    // 未回款; an empty total or profit is stored as 0; xsdb and salesman are the current rep and
    // nowman too unless given. Columns creation does not write (orderID, state, moneyback,
    // orderyear, ordermonth, xsdb, salesman, mbdate, goodout, followsay, lastman, amount) are
    // refused with std::invalid_argument. Returns the id.
    qint64 create(const QVariantMap& fields);

    // Rewrites columns of an order (orderID and xsdb are refused). Refused (UserRefusal) when
    // the order is gone.
    void update(qint64 orderID, const QVariantMap& fields);

    // Deletes the order with its product lines and its 订单跟踪 reminders, so that a later order
    // that gets the same id inherits none of them; the customer goes back to 潜在 when it has no
    // order left. Refused (UserRefusal) when the order is gone.
    RemovedOrder remove(qint64 orderID);

    static const QStringList& creationColumns();
    static const QStringList& updateColumns();

private:
    // The customer of an order; refused (UserRefusal) when the order is gone.
    qint64 customerOf(qint64 orderID);

    Database& db_;
    QString rep_;
};

} // namespace orb
