/*
 * Restricts a line edit to unsigned decimals: the validator refuses a bad edit, and QLineEdit's
 * inputRejected signal then brings the beep and the message.
 */
#include "platform/ui/NumberInput.h"

#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QLineEdit>

namespace orb {

NumberValidator::NumberValidator(QObject* parent)
    : QValidator(parent)
{
}

// Nothing is Intermediate: an empty text is Acceptable, 1.5 passes, 1.5.2 fails at its second
// point and -1 at its sign.
QValidator::State NumberValidator::validate(QString& input, int&) const
{
    bool point = false;
    for (const QChar c : std::as_const(input)) {
        if (c == u'.') {
            // A second point would leave a text no number can be read from.
            if (point)
                return Invalid;
            point = true;
        } else if (c < u'0' || c > u'9') {
            return Invalid;
        }
    }
    return Acceptable;
}

QString numberInputRefusedMessage()
{
    return QStringLiteral("只能输入整数或小数.");
}

void attachNumberInput(QLineEdit* edit)
{
    if (!edit)
        return;
    // The edit owns the validator.
    edit->setValidator(new NumberValidator(edit));
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] {
        QApplication::beep();
        MessageBox::information(edit->window(), numberInputRefusedMessage());
    });
}

} // namespace orb
