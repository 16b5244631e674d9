#pragma once

#include <QString>
#include <QStringList>

namespace orb {

// The entry rules that every window writing contact records shares (the contact platform and
// the contact-record dialogs).

// "<<" beside 联系结果: the chosen result (trimmed) is added to the result field. Nothing is
// added for an empty choice; an empty field takes the choice alone, else "," and the choice
// follow what it holds.
QString appendResult(const QString& field, const QString& choice);

// Choosing a contact phrase: the phrase replaces the content unless it is empty after trimming.
QString contentAfterPhrase(const QString& content, const QString& phrase);

// The call lengths (minutes) the 通话时长 lists offer; any other text may be typed.
const QStringList& callLengthItems();

} // namespace orb
