#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace orb {

// When a reminder that a window writes "for right now" falls due: two minutes after `now`, except
// that from minute 58 on it falls on the next hour at :03. Past midnight it moves to the next
// day instead of naming hour 24.
struct ReminderMoment {
    QDate date;
    QString time; // "HH:MM", the one form the reminder alarm compares
};
ReminderMoment reminderMomentAfter(const QDateTime& now);

// The time of day of a contact record: the hour unpadded, the minute with two digits ("9:05").
QString contactTimeText(const QTime& time);

} // namespace orb
