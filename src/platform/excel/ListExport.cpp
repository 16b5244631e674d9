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
        WorkProgress progress(parent, QStringLiteral("列表导出EXCEL"), rows.count());
        XlsxListWriter::write(path, columns, rows, [&progress](int done) { progress.step(done); });
    }
    if (Shell::openLocalFile(path))
        MessageBox::information(parent, exportedMessage(path));
    else
        MessageBox::warning(parent, exportedUnopenedMessage(path));
    return path;
}

} // namespace orb
