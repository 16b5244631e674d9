#pragma once

#include <QString>
#include <QVariant>

namespace orb {

// A number as a Chinese capital money amount (大写金额) in 圆, 角 and 分, the form of receipts
// and contracts: "1234.56" gives 壹仟贰佰叁拾肆圆伍角陆分, whole amounts end in 圆整, a negative
// amount starts with "(负数)" and a zero amount is the empty text.
//
// The text may have blanks and control characters around it and holds nothing but digits, at
// most one "." and a leading "-"; it is rounded to whole fen, an exact half to the even fen.
// Anything else, and amounts of 10^16 圆 or more, give "ERROR". Never throws.
QString capitalAmount(const QString& text);

// The report function's view of an argument: a text as it is, a whole number in plain digits, a
// floating value in general form with 15 significant digits (an exponent gives "ERROR"). A value
// that is missing (a NULL field) gives the empty text.
QString capitalAmountOf(const QVariant& value);

// Adds STRTORMB(<String>) to the report functions (category 字符串). Called once at start,
// before any report is prepared.
void addCapitalAmountFunction();

} // namespace orb
