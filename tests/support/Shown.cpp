#include "support/Shown.h"

#include "platform/ui/MessageBox.h"

#include <QComboBox>

namespace orb::test {

QString lastMessage()
{
    return MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().constLast().text;
}

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace orb::test
