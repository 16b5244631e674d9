#include "platform/telephony/DialRules.h"

namespace orb {

QString dialDigits(const QString& text)
{
    QString digits;
    for (const QChar c : text.trimmed()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

bool wantsIpCode(const QString& digits)
{
    return digits.size() >= 9;
}

QString dialString(const QString& number, bool outsideLine, const QString& outsideLineCode,
                   bool ipCall, const QString& ipCode)
{
    QString dial = number.trimmed();
    if (ipCall)
        dial.prepend(ipCode.trimmed());
    if (outsideLine)
        dial.prepend(outsideLineCode.trimmed() + QLatin1Char(','));
    return dial;
}

QString callTimeText(int seconds)
{
    const int s = qMax(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace orb
