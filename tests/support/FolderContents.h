#pragma once

#include <QString>
#include <QStringList>

namespace orb::test {

// What a folder holds: every entry's name, hidden ones too.
QStringList entriesOf(const QString& folder);
// The files in `folder` that this process holds open after their names went (or that never had
// one), as the system shows them ("…/#123 (deleted)").
QStringList unnamedFilesIn(const QString& folder);

} // namespace orb::test
