/*
 * Answers time questions from one optional fixed moment: while it is set, now() returns it
 * unchanged, and today() and time() follow because they go through now().
 */
#include "platform/Clock.h"

#include <optional>

namespace orb {

namespace {
std::optional<QDateTime>& fixedMoment()
{
    static std::optional<QDateTime> moment;
    return moment;
}
} // namespace

QDateTime Clock::now()
{
    return fixedMoment() ? *fixedMoment() : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

QTime Clock::time()
{
    return now().time();
}

void Clock::setFixed(const QDateTime& moment)
{
    fixedMoment() = moment;
}

void Clock::release()
{
    fixedMoment().reset();
}

} // namespace orb
