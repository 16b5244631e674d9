#pragma once

#include "platform/report/ListReport.h"

#include <QList>
#include <QString>

class QWidget;

namespace orb {

class Dataset;

// A list export as the user meets it: the file is chosen (".xlsx" added when missing), the
// workbook written (a long list under a progress dialog, the windows painting meanwhile) and then
// opened in the desktop's program for it; a message says where the file went, and that it stays
// unopened when the desktop has no program for it. Returns the file written, empty when the user
// cancelled. Throws UserRefusal when the file cannot be written; no file is then left behind.
QString exportListToXlsx(QWidget* parent, const QList<ListColumn>& columns, const Dataset& rows);

QString exportedMessage(const QString& path);         // 已导出到：<path>
QString exportedUnopenedMessage(const QString& path); // … ，但没有找到能打开它的程序。

} // namespace orb
