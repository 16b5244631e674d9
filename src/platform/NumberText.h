#pragma once

#include "platform/UserRefusal.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace orb {

// Numbers as the program writes them into fields and SQL values: general form with up to 15
// significant digits, "." as the decimal point, no grouping ("2.5", "-10", "350.5").
QString numberText(double value);

// A number field's text read the standard way: blanks around it ignored, "." as the decimal
// point. Nothing for an empty text or one that is not a finite number.
std::optional<double> numberFromText(const QString& text);

// A text that should have been a number and is not (a lone ".", a pasted word): the user's
// input is refused before anything is written.
class NotANumber : public UserRefusal {
public:
    explicit NotANumber(const QString& text);
};

// The number of a non-empty field; throws NotANumber when the text is not one.
double requireNumber(const QString& text);

// A stored value as a number field shows it: numbers in general form, texts trimmed, nothing
// for a null value.
QString numberFieldText(const QVariant& value);

} // namespace orb
