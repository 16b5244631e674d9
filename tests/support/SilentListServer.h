#pragma once

// What the tests of lists read beside the window on a team server that falls silent share: the
// program's times for a silent server, shortened; the message of a read that met it; a long list
// of orders; and a probe of the window's event loop.

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

namespace orb::test::silentlist {

inline constexpr std::chrono::milliseconds askAfter{1000};
inline constexpr std::chrono::milliseconds answerWithin{3000};
// The silence is told within the watch's bound, with what a loaded machine adds.
inline constexpr int toldWithinMs = int((askAfter + answerWithin).count()) + 15000;

inline const QString serverLostRead = QStringLiteral(
    "与数据库服务器的连接已中断，没有读到资料。\n请检查网络或数据库服务器，稍后再试一次。");

// Orders with ids 1 to `count`, their cities in another order than their ids (each once), their
// amounts 0 to 9.
inline void addOrders(Database& db, int count)
{
    QList<QVariantList> rows;
    for (int id = 1; id <= count; ++id)
        rows.append({id, QStringLiteral("城市%1").arg((id * 7919) % count, 6, 10, QLatin1Char('0')), id % 10});
    Transaction tx(db);
    db.execEach(QStringLiteral("INSERT INTO orders (orderID, city, tlsum) VALUES (?, ?, ?)"), rows);
    tx.commit();
}

// The longest time the window's event loop stood still while it lives; `eachTurn` runs at each
// turn it notes (a repaint, as of a window the user moves over).
class StandstillProbe {
public:
    explicit StandstillProbe(std::function<void()> eachTurn = {})
    {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, eachTurn = std::move(eachTurn)] {
            const qint64 now = clock_.elapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
            if (eachTurn)
                eachTurn();
        });
        timer_.start();
    }
    qint64 longest() const { return std::max(longest_, clock_.elapsed() - last_); }
    qint64 elapsed() const { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

} // namespace orb::test::silentlist
