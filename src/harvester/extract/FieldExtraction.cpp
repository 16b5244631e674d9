/*
 * Turns saved pages into numbered result rows and writes them as a text file and a spreadsheet
 * file. pageFiles gives the paths; each page's text is brought to CR LF line ends, cut between
 * each field's markers and cleaned into cells that are joined by the separator. Markers and pages
 * must share the same line ends, or a marker of several lines would not be found. Rows stay plain
 * strings until writeResultFiles splits them again, which works because resultCell keeps the
 * separator out of the cells.
 */
#include "harvester/extract/FieldExtraction.h"

#include "platform/TextFile.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orb {

namespace {

const QString crLf = QStringLiteral("\r\n");

} // namespace

QString pageText(const QString& fileText)
{
    const QStringList lines = splitTextLines(fileText);
    return lines.isEmpty() ? QString() : lines.join(crLf) + crLf;
}

QString readPageText(const QString& file)
{
    return pageText(readTextFile(file));
}

QString withCrLf(const QString& text)
{
    QString normal = text;
    // The pair goes first: turned singly, the CR and the LF of one break would count as two
    // breaks.
    normal.replace(crLf, QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normal.replace(QLatin1Char('\n'), crLf);
    return normal;
}

std::optional<QString> cutBetweenMarkers(const QString& pageText, const QString& start,
                                         const QString& end)
{
    const QString startMarker = withCrLf(start);
    const QString endMarker = withCrLf(end);
    // An empty marker would match at any position, so it counts as not found.
    if (startMarker.isEmpty() || endMarker.isEmpty())
        return std::nullopt;
    const qsizetype at = pageText.indexOf(startMarker, 0, Qt::CaseSensitive);
    if (at < 0)
        return std::nullopt;
    const qsizetype from = at + startMarker.size();
    // Only after the start: an end marker that also occurs earlier must not lose the field.
    const qsizetype to = pageText.indexOf(endMarker, from, Qt::CaseSensitive);
    if (to < 0)
        return std::nullopt;
    // With the markers "<b>" and "</b>", the page "<b>12</b>" gives at 0, from 3 and to 5, so the
    // two characters "12". Markers that touch give an empty text, which still counts as found.
    return pageText.mid(from, to - from);
}

QString resultCell(const QString& text, const QString& separator)
{
    QString cell = text;
    // Breaks go before the separator is looked for, since removing one can join a separator's
    // halves: with "||", a "|" on each side of a break becomes "||" and then a blank.
    cell.remove(crLf);
    if (!separator.isEmpty())
        cell.replace(separator, QStringLiteral(" "));
    cell.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return cell;
}

QString headerRow(const QList<ExtractField>& fields, const QString& separator)
{
    QString row = QStringLiteral("序号");
    for (const ExtractField& field : fields)
        row += separator + resultCell(field.name, separator);
    return row;
}

std::optional<QString> extractRow(const QString& pageText, const QList<ExtractField>& fields,
                                  const QString& separator)
{
    QString row;
    bool anyFound = false;
    for (const ExtractField& field : fields) {
        // The separator is added even for a field that is not found, to keep the columns in place:
        // with "|" and only the second of three fields found as x, the row is "||x|".
        row += separator;
        if (const std::optional<QString> value = cutBetweenMarkers(pageText, field.start, field.end)) {
            anyFound = true;
            row += resultCell(*value, separator);
        }
    }
    if (!anyFound)
        return std::nullopt;
    return row;
}

bool addPageRow(QStringList& rows, const QString& pageText, const QList<ExtractField>& fields,
                const QString& separator)
{
    const std::optional<QString> row = extractRow(pageText, fields, separator);
    if (!row)
        return false;
    // The header is already in the list, so the first page gets number 1. A page without a row
    // uses up no number.
    rows.append(QString::number(rows.size()) + *row);
    return true;
}

namespace {

void collectPages(const QString& folder, int perFolder, const QCollator& order, QStringList& files)
{
    QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // The file system's own order changes from run to run; names are ordered as a person would.
    std::sort(entries.begin(), entries.end(), [&order](const QFileInfo& a, const QFileInfo& b) {
        const int c = order.compare(a.fileName(), b.fileName());
        // Names that the collator holds equal are ordered by their characters, so the result does
        // not depend on the order the folder was read in.
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    int counted = 0;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!entry.isSymLink())
                collectPages(entry.filePath(), perFolder, order, files);
            continue;
        }
        if (!entry.isFile())
            continue;
        files.append(entry.filePath());
        // This also leaves out the sub-folders sorted after the last counted file. Each sub-folder
        // entered counts its own files from 0.
        if (perFolder > 0 && ++counted >= perFolder)
            return;
    }
}

} // namespace

QStringList pageFiles(const QString& folder, int perFolder)
{
    QCollator order(QLocale(QLocale::Chinese, QLocale::China));
    order.setNumericMode(true);
    QStringList files;
    collectPages(folder, perFolder, order, files);
    return files;
}

QStringList splitBySeparator(const QString& line, const QString& separator)
{
    // Splitting at an empty text would cut the line between all its characters.
    if (separator.isEmpty())
        return {line};
    return line.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString infosTxtFile(const QString& taskFolder)
{
    // The name is appended as it is, so the folder must end with a slash for the file to land
    // inside it.
    return taskFolder + QStringLiteral("Infos.txt");
}

QString infosXlsFile(const QString& taskFolder)
{
    return taskFolder + QStringLiteral("Infos.xls");
}

QString spreadsheetCell(const QString& cell)
{
    static const QString formulaStarts = QStringLiteral("=+-@\r");
    if (!cell.isEmpty() && formulaStarts.contains(cell.front()))
        return QLatin1Char('\'') + cell;
    return cell;
}

void writeResultFiles(const QString& taskFolder, const QStringList& rows,
                      const QString& separator)
{
    QStringList tabbed;
    tabbed.reserve(rows.size());
    for (const QString& row : rows) {
        // The row is cut before the marks are added, because each cell is judged by its own first
        // character: "-5" in a middle column becomes "'-5".
        QStringList cells = splitBySeparator(row, separator);
        for (QString& cell : cells)
            cell = spreadsheetCell(cell);
        tabbed.append(cells.join(QLatin1Char('\t')));
    }
    // One pair: the import reads them together, so neither is replaced without the other.
    writeTextFilesTogether({{infosTxtFile(taskFolder), rows}, {infosXlsFile(taskFolder), tabbed}});
}

} // namespace orb
