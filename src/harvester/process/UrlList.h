#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orb {

// A task's address list "ResHtmls.lst" in its folder: one address per line (line n is the page
// saved as number n), then a summary line.
QString urlListFile(const QString& taskFolder);

// The summary line: "有效列表条数：" + addresses, for list pages followed by
// "   去掉重复条数：" + repeated links.
QString numberedSummary(int addresses);
QString linkSummary(int addresses, int repeats);

// A stored list taken apart: its addresses, and the repeats its summary counted.
struct UrlListContent {
    QStringList addresses;
    int repeats = 0;
};
UrlListContent withoutSummary(const QStringList& lines);

// The stored list's lines; nothing when there is none. Throws TextFileError when it cannot
// be read.
std::optional<QStringList> loadUrlList(const QString& taskFolder);
// Writes the list into the task's folder, made first; throws WorkFolderError or TextFileError.
void writeUrlList(const QString& taskFolder, const QStringList& lines);

// "代替": every occurrence of a text replaced by another, ignoring letter case. An empty text
// replaces nothing.
QStringList replaceInLines(const QStringList& lines, const QString& from, const QString& to);

} // namespace orb
