#include "platform/excel/ListExport.h"

#include "platform/Shell.h"
#include "platform/excel/XlsxListWriter.h"
#include "platform/ui/FileDialog.h"

namespace orb {

QString exportListToXlsx(QWidget* parent, const QList<ListColumn>& columns, const Dataset& rows)
{
    const QString chosen = FileDialog::saveFileName(parent, QStringLiteral("列表导出EXCEL"), {},
                                                    QStringLiteral("*.xlsx"));
    if (chosen.isEmpty())
        return {};
    const QString path = XlsxListWriter::withSuffix(chosen);
    XlsxListWriter::write(path, columns, rows);
    Shell::openLocalFile(path);
    return path;
}

} // namespace orb
