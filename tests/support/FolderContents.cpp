/*
 * Looks at a folder from two sides: the names listed in it, and this process's open descriptors
 * that point to deleted files there.
 */
#include "support/FolderContents.h"

#include <QDir>
#include <QFile>

namespace orb::test {

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QStringList unnamedFilesIn(const QString& folder)
{
    QStringList out;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(descriptors.filePath(fd));
        // The added slash keeps a folder "/tmp/a" from matching files in "/tmp/ab".
        if (target.startsWith(folder + QLatin1Char('/')) && target.endsWith(QStringLiteral(" (deleted)")))
            out.append(target);
    }
    return out;
}

} // namespace orb::test
