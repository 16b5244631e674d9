#include "customers/records/ReminderTime.h"

namespace orb {

ReminderMoment reminderMomentAfter(const QDateTime& now)
{
    const QTime time = now.time();
    QDate date = now.date();
    int hour = time.hour();
    int minute = time.minute() + 2;
    if (minute >= 60) {
        // Not simply +2: the managers get a few minutes into the next hour.
        hour += 1;
        minute = 3;
    }
    if (hour >= 24) {
        hour -= 24;
        date = date.addDays(1);
    }
    return {date, QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0'))
                      .arg(minute, 2, 10, QLatin1Char('0'))};
}

QString contactTimeText(const QTime& time)
{
    return QStringLiteral("%1:%2").arg(time.hour()).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

} // namespace orb
