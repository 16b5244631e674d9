/*
 * Reads and writes the curves of one rep, together with the shared curve that is recognised by its
 * title. Day values are checked and normalised before they are written, and refusals are thrown as
 * UserRefusal for the page to show. Statements that change or delete a row repeat the ownership
 * condition in SQL, so an id alone is not enough.
 */
#include "exchange/settings/CurveStore.h"

#include "core/session/Session.h"
#include "platform/UserRefusal.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/IdAllocator.h"
#include "platform/db/Transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace orb {

namespace {

const QString curveTable = QStringLiteral("curve");
const QString curveKey = QStringLiteral("curveID");
// Limits numeric values. Text is limited by the four digits in isDayCount, so both must change
// together.
constexpr int curveDaysMax = 9999;

} // namespace

CurveStore::CurveStore(Database& db, const Session& session)
    : db_(db)
    , rep_(session.currentRep())
{
}

QString CurveStore::sharedTitle() { return QStringLiteral("系统默认"); }
QString CurveStore::sharedNotDeletable() { return QStringLiteral("系统默认的记录不能删除。"); }
QString CurveStore::titleTaken() { return QStringLiteral("已有同名的跟踪曲线。"); }
QString CurveStore::notADayCount() { return QStringLiteral("天数只能是0到9999的整数。"); }

bool CurveStore::isDayCount(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    return digits.match(text.trimmed()).hasMatch();
}

// Gives an int or a null int, which is stored as NULL. " 30 " becomes 30, "007" becomes 7 and a
// blank text becomes null; 10000, "-1" and "3.5" are refused.
QVariant CurveStore::dayCount(const QVariant& typed)
{
    if (typed.isNull())
        return QVariant(QMetaType::fromType<int>());
    if (typed.typeId() == QMetaType::Int || typed.typeId() == QMetaType::LongLong) {
        const qint64 days = typed.toLongLong();
        if (days < 0 || days > curveDaysMax)
            throw UserRefusal(notADayCount());
        return int(days);
    }
    const QString text = typed.toString().trimmed();
    if (text.isEmpty())
        return QVariant(QMetaType::fromType<int>());
    if (!isDayCount(text))
        throw UserRefusal(notADayCount());
    return text.toInt();
}

void CurveStore::openList(Dataset& list) const
{
    list.open(QStringLiteral("SELECT * FROM curve WHERE xsdb = ? OR title = ? ORDER BY curveID"),
              {rep_, sharedTitle()});
}

qint64 CurveStore::add()
{
    Transaction tx(db_);
    const qint64 id = IdAllocator::insertWithNextId(db_, curveTable, curveKey, [this](qint64 next) {
        db_.exec(QStringLiteral("INSERT INTO curve (curveID, xsdb) VALUES (?, ?)"), {next, rep_});
    });
    tx.commit();
    return id;
}

void CurveStore::update(qint64 curveID, const CurveValues& values)
{
    // Converted before the transaction begins, so a bad day is refused without taking the lock.
    // The order must match the SET list below, where the values are bound by position.
    const QVariantList days{dayCount(values.times2), dayCount(values.times3),
                            dayCount(values.times4), dayCount(values.times5),
                            dayCount(values.later),  dayCount(values.stop)};
    Transaction tx(db_);
    // The check and the write under one lock, so two saves cannot both give one title.
    db_.lockTableForWrite(curveTable);
    QueryRows row = db_.query(
        QStringLiteral("SELECT xsdb FROM curve WHERE curveID = ? AND (xsdb = ? OR title = ?)"),
        {curveID, rep_, sharedTitle()});
    if (!row.next())
        return; // gone, or not the rep's to change
    const QString owner = row.value(0).toString();
    // Blank titles are not compared, so several untitled curves can exist together.
    if (!values.title.trimmed().isEmpty()) {
        // Compares within the row's owner, which for the shared curve may not be the current rep.
        // Leaving out the curve's own id lets it keep its title: if curve 3 is "VIP", saving curve
        // 5 as "vip" is refused, but saving curve 3 so is accepted.
        const QVariant same = db_.scalar(
            QStringLiteral("SELECT curveID FROM curve WHERE xsdb = ? AND curveID <> ? AND ")
                + db_.dialect().equalsIgnoreCaseCondition(QStringLiteral("title")),
            {owner, curveID, values.title});
        if (!same.isNull())
            throw UserRefusal(titleTaken());
    }
    db_.exec(QStringLiteral("UPDATE curve SET title = ?, times2 = ?, times3 = ?, times4 = ?, "
                            "times5 = ?, later = ?, stop = ?, remarks = ? WHERE curveID = ?"),
             QVariantList{values.title} + days + QVariantList{values.remarks, curveID});
    tx.commit();
}

void CurveStore::remove(qint64 curveID)
{
    const QVariant title =
        db_.scalar(QStringLiteral("SELECT title FROM curve WHERE curveID = ?"), {curveID});
    if (title.toString().trimmed() == sharedTitle())
        throw UserRefusal(sharedNotDeletable());
    // Only the rep's own curves go, and never one that became shared meanwhile.
    db_.exec(QStringLiteral("DELETE FROM curve WHERE curveID = ? AND xsdb = ? "
                            "AND (title IS NULL OR TRIM(title) <> ?)"),
             {curveID, rep_, sharedTitle()});
}

} // namespace orb
