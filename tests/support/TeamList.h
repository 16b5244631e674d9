#pragma once

// A team's customer list as it comes from a spreadsheet: a caption row, then one company a row in
// 13 columns (客户全称, 简称, 负责人, 职务, 地区, 行业, 电话, 手机, 邮编, EMAIL, 地址, 网址, 简介),
// about 200 bytes of UTF-8 a row. The rows are made as they are written, so that a list of a
// million rows takes no memory in the test.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace orb::test {

QStringList teamListCaptions();
// Row `row` of the sheet (from 2; row 1 holds the captions). Every row's company is a different
// one; 负责人, 职务, 地区, 行业 and 邮编 repeat.
QStringList teamListRow(int row);

// The list up to row `lastRow`: as comma text in UTF-8, and as an .xlsx workbook whose texts are
// shared strings, as spreadsheet programs write them.
void writeTeamListCsv(const QString& path, int lastRow);
void writeTeamListXlsx(const QString& path, int lastRow);

// A temporary folder with room for `bytes`: in the tests' temp folder, or where that is too small
// (a small /dev/shm) in the working folder.
std::unique_ptr<QTemporaryDir> roomyTempDir(qint64 bytes);

} // namespace orb::test
