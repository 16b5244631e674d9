#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace orb {

class DataGrid;

// Deletes the rows that `deleteRows` removes from the database: it gets the selected dataset
// rows and returns those it removed, all in one transaction (or throws, having removed none).
using DeleteRows = std::function<QList<int>(const QList<int>& rows)>;

// The one multi-row delete of the lists: one selected row asks "确定要删除当前记录吗" (caption
// "删除记录", a warning), several ask "你确定要删除当前选定的n条记录吗?", none asks nothing.
// On Yes the rows go through `deleteRows` and those it removed leave the grid's dataset without
// a new query. Returns how many rows were removed; errors are thrown to the handler.
int deleteSelectedRows(DataGrid& grid, const DeleteRows& deleteRows);

QString deleteRowQuestion();             // 确定要删除当前记录吗
QString deleteRowCaption();              // 删除记录
QString deleteRowsQuestion(int count);   // 你确定要删除当前选定的n条记录吗?

} // namespace orb
