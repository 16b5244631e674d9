#include "customers/contacts/ContactRules.h"

#include "customers/records/CustomerService.h"
#include "platform/TextList.h"

namespace orb {

QString appendResult(const QString& field, const QString& choice)
{
    const QString chosen = trimmedText(choice);
    if (chosen.isEmpty())
        return field;
    if (field.isEmpty())
        return chosen;
    return field + QLatin1Char(',') + chosen;
}

QString contentAfterPhrase(const QString& content, const QString& phrase)
{
    return trimmedText(phrase).isEmpty() ? content : phrase;
}

const QStringList& callLengthItems()
{
    static const QStringList items =
        textList({"0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0", "5.5",
                  "6.0", "6.5", "7.0", "8.0", "9.0", "10", "11", "12", "13", "14", "15"});
    return items;
}

} // namespace orb
