/*
 * Stores a task's addresses as a text file whose last line is a summary, and takes such a file
 * apart again. loadUrlList() returns the raw lines, and withoutSummary() splits them into
 * addresses and a repeat count. The captions serve both writing and parsing, so changing one means
 * that lists already stored are no longer recognised.
 */
#include "harvester/process/UrlList.h"

#include "harvester/process/TaskFolder.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace orb {

namespace {

const QString countCaption = QStringLiteral("有效列表条数：");
const QString repeatsCaption = QStringLiteral("   去掉重复条数：");

} // namespace

QString urlListFile(const QString& taskFolder)
{
    // The name is appended directly, so the folder must end with a separator.
    return taskFolder + QStringLiteral("ResHtmls.lst");
}

QString numberedSummary(int addresses)
{
    return countCaption + QString::number(addresses);
}

QString linkSummary(int addresses, int repeats)
{
    return numberedSummary(addresses) + repeatsCaption + QString::number(repeats);
}

UrlListContent withoutSummary(const QStringList& lines)
{
    UrlListContent content{lines, 0};
    if (content.addresses.isEmpty() || !content.addresses.constLast().startsWith(countCaption))
        return content;
    const QString summary = content.addresses.takeLast();
    static const QRegularExpression repeats(QRegularExpression::escape(repeatsCaption.trimmed())
                                            + QStringLiteral("(\\d+)"));
    // For "有效列表条数：12   去掉重复条数：3" this captures 3; a numbered list's summary has no second part and
    // leaves the repeats at 0.
    const QRegularExpressionMatch match = repeats.match(summary);
    if (match.hasMatch())
        content.repeats = match.captured(1).toInt();
    return content;
}

std::optional<QStringList> loadUrlList(const QString& taskFolder)
{
    const QString file = urlListFile(taskFolder);
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    return readTextLines(file);
}

void writeUrlList(const QString& taskFolder, const QStringList& lines)
{
    ensureFolder(taskFolder);
    writeTextLines(urlListFile(taskFolder), lines);
}

QStringList replaceInLines(const QStringList& lines, const QString& from, const QString& to)
{
    // QString::replace() with an empty search text would insert the new text between all
    // characters.
    if (from.isEmpty())
        return lines;
    QStringList replaced = lines;
    for (QString& line : replaced)
        line.replace(from, to, Qt::CaseInsensitive);
    return replaced;
}

} // namespace orb
