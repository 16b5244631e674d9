#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

namespace orb {

// Digits with at most one decimal point; anything else is invalid, so the text of a number field
// always converts.
class NumberValidator : public QValidator {
    Q_OBJECT
public:
    explicit NumberValidator(QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};

// A number field: typing anything but digits and one decimal point is refused with a beep and the
// message "只能输入整数或小数.".
// The message for a key a number field refuses: 只能输入整数或小数.
QString numberInputRefusedMessage();
// Makes a line edit take a number only (digits and one decimal point).
void attachNumberInput(QLineEdit* edit);

} // namespace orb
