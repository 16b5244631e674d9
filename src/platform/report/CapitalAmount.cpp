/*
 * Turns an amount into capital Chinese money text by way of a whole count of fen. The report
 * function hands its first argument to capitalAmountOf, which makes it text for capitalAmount.
 * There the text is trimmed, checked, parsed and rounded, then spelt out digit by digit with a
 * unit after each, and a fixed sequence of replacements tidies the zeros. Text that fails a check
 * comes back as the error word, not as an exception.
 */
#include "platform/report/CapitalAmount.h"

#include "platform/NumberText.h"
#include "platform/TrimmedText.h"
#include "platform/report/ReportFunctions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <locale.h>
#include <stdlib.h>

namespace orb {

// The rounding to fen is defined on 80-bit extended values (0.125 → 12 fen, 1.005 → 100 fen):
// another long double would round some amounts differently.
static_assert(LDBL_MANT_DIG == 64, "capital amounts need 80-bit extended long double");

namespace {

const QString notAnAmountText = QStringLiteral("ERROR");

// The decimal point is "." whatever locale the user runs the program under.
locale_t numericC()
{
    // Made once and kept for the life of the program. If newlocale fails this stays null, and
    // capitalAmount then answers every input with the error word.
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return c;
}

bool wellFormed(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("."))
        return false;
    bool point = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            continue;
        if (c == u'.' && !point)
            point = true;
        else if (!(c == u'-' && i == 0))
            return false;
    }
    return true;
}

QString replaceFirst(QString text, QStringView from, QStringView to)
{
    const qsizetype at = text.indexOf(from);
    return at < 0 ? text : text.replace(at, from.size(), to.toString());
}

// Ends because each replacement used here shortens the text; a `to` that contained `from` would
// loop forever.
QString replaceAll(QString text, QStringView from, QStringView to)
{
    while (text.contains(from))
        text = replaceFirst(std::move(text), from, to);
    return text;
}

} // namespace

QString capitalAmount(const QString& input)
{
    static const QStringView digits[] = {u"零", u"壹", u"贰", u"叁", u"肆",
                                         u"伍", u"陆", u"柒", u"捌", u"玖"};
    static const QStringView units[] = {u"分", u"角", u"圆", u"拾", u"佰", u"仟",
                                        u"万", u"拾", u"佰", u"仟", u"亿", u"拾",
                                        u"佰", u"仟", u"万", u"拾", u"佰", u"仟"};
    constexpr long double limit = 1e18L; // fen: 10^16 圆

    const QString text = trimmedText(input);
    if (!wellFormed(text) || !numericC())
        return notAnAmountText;

    // Only digits, one point and a leading minus are left; "-." reads as zero.
    const QByteArray ascii = text.toLatin1();
    const bool anyDigit = std::any_of(ascii.begin(), ascii.end(), [](char c) { return c >= '0' && c <= '9'; });
    const long double value = anyDigit ? strtold_l(ascii.constData(), nullptr, numericC()) : 0.0L;
    // Round to nearest, a half to even: the default rounding mode.
    const long double fen = std::nearbyint(value * 100.0L);
    // Must come before the cast: digits too many for a long double parse as infinity, which fails
    // this test. What passes has at most 18 digits, one for each entry of units.
    if (!(std::fabs(fen) < limit))
        return notAnAmountText;
    qint64 count = qint64(fen);
    // Taken from the rounded count, so "-0.001" gives the empty text without a sign.
    const QString sign = count < 0 ? QStringLiteral("(负数)") : QString();
    count = count < 0 ? -count : count;

    QString raw;
    for (int position = 0; count > 0; ++position, count /= 10) {
        const int d = int(count % 10);
        // A zero at 圆, 万 or 亿 still writes its unit, as the digits above belong to it: 10 becomes
        // 壹拾圆零零 here.
        const bool group = position == 2 || position == 6 || position == 10 || position == 14;
        if (d != 0)
            raw.prepend(digits[d].toString() + units[position].toString());
        else
            raw.prepend((group ? units[position] : digits[0]).toString());
    }

    // Runs of zeros shrink first, so that the steps below meet at most one before a unit: 壹佰零圆零零
    // becomes 壹佰零圆零, and in the end 壹佰圆整.
    raw = replaceAll(std::move(raw), u"零零", u"零");
    raw = replaceFirst(std::move(raw), u"零圆", u"圆");
    raw = replaceAll(std::move(raw), u"零万", u"万");
    raw = replaceFirst(std::move(raw), u"零亿", u"亿");
    raw = replaceFirst(std::move(raw), u"角零", u"角");
    // Only at the end: in 壹圆零伍分 the zero has to stay.
    if (raw.endsWith(u"圆零"))
        raw = replaceFirst(std::move(raw), u"圆零", u"圆整");
    // An empty 万 group leaves its unit behind 亿: 壹亿万圆整 becomes 壹亿圆整.
    raw = replaceFirst(std::move(raw), u"亿万", u"亿");
    return sign + raw;
}

QString capitalAmountOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return capitalAmount(orb::numberText(value.toDouble()));
    default:
        // Texts as they are; whole numbers in plain digits.
        return capitalAmount(value.toString());
    }
}

void addCapitalAmountFunction()
{
    // Called without arguments, value(0) is an invalid QVariant and the result is empty text.
    ReportFunctions::add({QStringLiteral("STRTORMB"), QStringLiteral("字符串"),
                          QStringLiteral("STRTORMB(<String>)/把数字字符转换成人民币大写."),
                          [](const QVariantList& arguments) -> QVariant {
                              // Only the first argument counts.
                              return capitalAmountOf(arguments.value(0));
                          }});
}

} // namespace orb
