#pragma once

#include <QString>

namespace orb {

// The texts both Excel imports show, below the imports and the code they share, so that each of
// them takes its texts from here and from nowhere above it.

QString importIgnoredColumn();        // （忽略此列）: a chosen column the raw-data import skips
QString importFullNameCaption();      // 客户全称
QString importNoFileMessage();        // 请先选择导入的EXCEL文件。
QString importNoChosenListMessage();  // 请先点击<设置>选择导入项。
QString importDoneText();             // 数据导入完毕。
QString importQuittingText();         // 程序正在退出，导入已停止。
QString importUserStopText();         // 导入已按你的要求停止。
// What the progress dialog's 停止 (its ×, Esc) asks before the import is stopped.
QString importStopQuestion();
// "本次导入从第 r 行起。": what an import that went on from a later row adds where it says which
// of its rows are written.
QString importBeganAtText(int row);
// "第r行第c列（caption）的内容太长（最多255个字符）。"
QString importTooLongMessage(int row, int column, const QString& caption);
// What to do with a file whose rows are no longer the ones an import that never ended counted:
// find the rows not written and import them alone.
QString importFileChangedAdvice();
// For raw data, after importFileChangedAdvice where the user has 数据删重: the easy way out,
// the whole file again from row 2, then the repeats removed.
QString importTidyUpAdvice();
// The refusal of a row the program told for a file's earlier bytes (an offer's, or the first row
// not written after a stop), once the file holds other bytes: the file changed since row r was
// told, nothing was written, the row is back at 2, and what to do now.
QString importToldRowChangedMessage(int row);
// The refusal of a told row whose stopped import's record is gone, from the first part going on
// from row r: the rows from r on may have been written since (another login of the user went on
// from them), nothing was written, the row is back at 2, and what to do now.
QString importToldRecordGoneMessage(int row);
// The refusal of a told row whose record, left by an import whose last commit went unanswered,
// tells a later row than r: the part in doubt went in. Nothing was written; the rows up to
// `recordRow` are, and the box now holds that row (0, the import's end: every row is written,
// and the box is back at 2).
QString importToldRecordFurtherMessage(int row, int recordRow);
// Where to go on after a failure that left rows written (the box holds r): 导入数据 again, or
// another file (one saved again from this one), from row r, so that no row is written twice.
QString importGoOnAdvice(int row);
// The same after a failure whose last commit went unanswered (the box holds r, the first row not
// surely written): 导入数据 again first finds out which of the rows in doubt went in.
QString importInDoubtAdvice(int row);
// A refusal before anything was written, with "没有导入任何数据。" on a line of its own (once:
// a text that says it already, also before what to do now, stays as it is).
QString importNothingWritten(const QString& refusal);

} // namespace orb
