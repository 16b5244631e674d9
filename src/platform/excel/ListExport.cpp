#include "platform/excel/ListExport.h"

#include "platform/Shell.h"
#include "platform/excel/XlsxListWriter.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WorkProgress.h"
#include "platform/db/Dataset.h"

#include <QDir>

namespace orb {

QString exportedMessage(const QString& path)
{
    return QStringLiteral("已导出到：") + QDir::toNativeSeparators(path);
}

QString exportedUnopenedMessage(const QString& path)
{
    return exportedMessage(path) + QStringLiteral("，但没有找到能打开它的程序。");
}

QString exportListToXlsx(QWidget* parent, const QList<ListColumn>& columns, const Dataset& rows)
{
    const QString chosen = FileDialog::saveFileName(parent, QStringLiteral("列表导出EXCEL"), {},
                                                    QStringLiteral("*.xlsx"));
    if (chosen.isEmpty())
        return {};
    const QString path = XlsxListWriter::withSuffix(chosen);
    {
        // The rows are read here, a stretch at a time with the window repainting between them:
        // the list's connection belongs to this thread, and its statement may read that
        // connection's scratch tables. The closing, which compresses the whole sheet, runs on a
        // thread of its own, the window painting meanwhile.
        WorkProgress progress(parent, QStringLiteral("列表导出EXCEL"), rows.count());
        XlsxListWriter::write(
            path, columns, rows, [&progress](int done) { progress.step(done); },
            [&progress](const std::function<void()>& close) {
                progress.runOffThread([&close](const WorkProgress::Done&) { close(); });
            });
    }
    if (Shell::openLocalFile(path))
        MessageBox::information(parent, exportedMessage(path));
    else
        MessageBox::warning(parent, exportedUnopenedMessage(path));
    return path;
}

} // namespace orb
