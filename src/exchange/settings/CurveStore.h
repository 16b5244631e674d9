#pragma once

#include <QString>
#include <QVariant>

namespace orb {

class Database;
class Dataset;
class Session;

// What the editor and the grid of 客户跟踪曲线 save of one curve. Day counts are null (stored as
// NULL, which the contact platform counts as 0 days) or whole numbers 0–9999.
struct CurveValues {
    QString title;
    QVariant times2;
    QVariant times3;
    QVariant times4;
    QVariant times5;
    QVariant later;
    QVariant stop;
    QString remarks;
};

// The current rep's call-back curves and the shared "系统默认" ones (table `curve`).
class CurveStore {
public:
    CurveStore(Database& db, const Session& session);

    // The page's list: the rep's curves and every shared one, by curveID.
    void openList(Dataset& list) const;

    // A new curve of the rep with an empty title and empty day counts; returns its id.
    qint64 add();
    // Saves one curve the rep sees. Refuses a day count that is no whole number 0–9999 and a
    // title the curve's owner already has on another curve.
    void update(qint64 curveID, const CurveValues& values);
    // Deletes one of the rep's own curves; a "系统默认" curve is refused.
    void remove(qint64 curveID);

    // A typed day count: empty → null, a whole number 0–9999 → that number; else a refusal.
    static QVariant dayCount(const QVariant& typed);
    static bool isDayCount(const QString& text);

    static QString sharedTitle();         // 系统默认
    static QString sharedNotDeletable();  // 系统默认的记录不能删除。
    static QString titleTaken();          // 已有同名的跟踪曲线。
    static QString notADayCount();

private:
    Database& db_;
    QString rep_;
};

} // namespace orb
