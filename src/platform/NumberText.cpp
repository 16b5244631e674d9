#include "platform/NumberText.h"

#include "platform/TrimmedText.h"

#include <cmath>

namespace orb {

QString numberText(double value)
{
    // Up to 15 significant digits: whole amounts without decimals, no grouping, no exponent for
    // the amounts the program handles.
    return QString::number(value, 'g', 15);
}

std::optional<double> numberFromText(const QString& text)
{
    const QString trimmed = trimmedText(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

NotANumber::NotANumber(const QString& text)
    : UserRefusal(QStringLiteral("\"%1\"不是有效的数字。").arg(trimmedText(text)))
{
}

double requireNumber(const QString& text)
{
    const std::optional<double> value = numberFromText(text);
    if (!value)
        throw NotANumber(text);
    return *value;
}

QString numberFieldText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return numberText(value.toDouble());
    default:
        return trimmedText(value.toString());
    }
}

} // namespace orb
