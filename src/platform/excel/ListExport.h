#pragma once

#include "platform/report/ListReport.h"

#include <QList>
#include <QString>

class QWidget;

namespace orb {

class Dataset;

// A list export as the user meets it: the file is chosen (".xlsx" added when missing), the
// workbook written and then opened in the desktop's program for it. Returns the file written,
// empty when the user cancelled. Throws UserRefusal when the file cannot be written; no file
// is then left behind.
QString exportListToXlsx(QWidget* parent, const QList<ListColumn>& columns, const Dataset& rows);

} // namespace orb
