#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace orb {

// The program's one source of "today" and "now"; tests fix it to a known moment.
class Clock {
public:
    static QDateTime now();
    static QDate today();
    static QTime time();

    // Fixes the clock at a moment (tests); it then stands still until set again or released.
    static void setFixed(const QDateTime& moment);
    static void release();
};

} // namespace orb
