#include "platform/ui/NumberInput.h"

#include "platform/MessageBox.h"

#include <QApplication>
#include <QLineEdit>

namespace orb {

NumberValidator::NumberValidator(QObject* parent)
    : QValidator(parent)
{
}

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

namespace NumberInput {

QString refusedMessage()
{
    return QStringLiteral("只能输入整数或小数.");
}

void attach(QLineEdit* edit)
{
    if (!edit)
        return;
    edit->setValidator(new NumberValidator(edit));
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] {
        QApplication::beep();
        MessageBox::information(edit->window(), refusedMessage());
    });
}

} // namespace NumberInput

} // namespace orb
