#pragma once

#include <QString>

class QWidget;

namespace orb {

// Fernhook's title: the main window's caption and the caption of a message given none.
QString harvesterTitle();

// Captions of Fernhook's message boxes.
QString hintCaption();  // 提示信息
QString errorCaption(); // 错误信息

// The start's message when the database cannot be opened: "数据库连接错误：", a line break and
// the driver's text.
QString databaseOpenMessage(const QString& driverText);
// A post the database refused: "保存数据出错，错误信息如下：", two line breaks and its text.
QString postErrorMessage(const QString& driverText);

// Routes the data layer's refused writes to Fernhook's post-error message over the active
// window. Installed at start (and by the tests).
void installHarvesterErrorSink();

} // namespace orb
