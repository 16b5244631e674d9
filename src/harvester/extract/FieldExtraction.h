#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

// A selected extraction field: its name (the column title) and its two markers.
struct ExtractField {
    QString name;
    QString start;
    QString end;
};

// A page's text as the markers are looked for in it: its lines joined by CR LF, the last one
// ended too, whatever line ends the file had.
QString pageText(const QString& fileText);
// A page file read once (byte-order mark, else UTF-8, else GB18030); throws TextFileError.
QString readPageText(const QString& file);
// A marker in the page's form: every line break (a memo gives LF) becomes CR LF.
QString withCrLf(const QString& text);

// The text between the first start marker and the end marker after it; nothing when either
// marker is empty or absent. Compared exactly, letter case included.
std::optional<QString> cutBetweenMarkers(const QString& pageText, const QString& start,
                                         const QString& end);

// A value or a field name as a result cell: its line breaks removed, a separator or TAB
// inside it made a blank so that it cannot shift the columns after it.
QString resultCell(const QString& text, const QString& separator);

// The result's first line: "序号" and, per field, the separator and its name.
QString headerRow(const QList<ExtractField>& fields, const QString& separator);
// A page's row without its number: per field the separator and its value (nothing when not
// found); nothing at all when no field is found on the page.
std::optional<QString> extractRow(const QString& pageText, const QList<ExtractField>& fields,
                                  const QString& separator);
// Adds the page's row to the result, numbered by the lines already in it; false when the page
// gives no row.
bool addPageRow(QStringList& rows, const QString& pageText, const QList<ExtractField>& fields,
                const QString& separator);

// The pages of a folder to extract, in natural name order (1, 2, 10) with each sub-folder's
// pages where its name falls. Hidden files count; linked folders are not entered (a link to a
// parent would never end). `perFolder` > 0 stops each folder after that many of its own files.
QStringList pageFiles(const QString& folder, int perFolder = 0);

// A result line cut at every separator: two in a row give an empty piece, none gives one piece.
QStringList splitBySeparator(const QString& line, const QString& separator);

// The result files of a task folder.
QString infosTxtFile(const QString& taskFolder);
QString infosXlsFile(const QString& taskFolder);
// A cell of "Infos.xls" as the spreadsheet program must read it: one that starts like a
// formula ("=", "+", "-", "@" or CR) gets the program's text mark "'" before it, so that a
// site's text never runs as a formula.
QString spreadsheetCell(const QString& cell);
// Writes "Infos.txt" (the rows, the pages' text exactly) and "Infos.xls" (the same with TABs for
// the separator, its cells as spreadsheetCell makes them) as one pair: neither replaces its
// older file unless both are complete. Throws TextFileError.
void writeResultFiles(const QString& taskFolder, const QStringList& rows,
                      const QString& separator);

} // namespace orb
