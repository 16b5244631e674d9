#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

namespace orb::test {

// What a user has been shown.

// The text of the last message box (empty when none was shown).
QString lastMessage();

// The entries a drop-down offers, in its order.
QStringList items(const QComboBox* box);

} // namespace orb::test
