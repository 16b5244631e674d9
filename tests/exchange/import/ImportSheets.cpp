#include "ImportSheets.h"

#include <QFile>

#include <stdexcept>

#include <xlsxwriter.h>

namespace orb::test {

void writeSheet(const QString& path, const QList<QStringList>& rows)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            if (!rows.at(r).at(c).isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                       rows.at(r).at(c).toUtf8().constData(), nullptr);
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter could not write the test's sheet");
}

} // namespace orb::test
