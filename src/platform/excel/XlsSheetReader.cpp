// Legacy .xls workbooks through freexl. freexl does not say which sheet was active when the
// workbook was saved, so the first worksheet is read.

#include "platform/excel/SheetParts.h"

#include <QFile>

#include <freexl.h>

namespace orb::sheetparts {

namespace {

class XlsHandle {
public:
    explicit XlsHandle(const QString& path)
    {
        const int status = freexl_open(QFile::encodeName(path).constData(), &handle_);
        // freexl answers FREEXL_OK with no handle for some workbooks it cannot read.
        if (status != FREEXL_OK || !handle_) {
            if (handle_)
                freexl_close(handle_);
            handle_ = nullptr;
            if (isEncryptedPackage(path))
                refuseProtected();
            // A compound file without a workbook is another program's document.
            if (status == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
                refuseForeign();
            refuseDamaged();
        }
    }
    ~XlsHandle()
    {
        if (handle_)
            freexl_close(handle_);
    }
    const void* get() const { return handle_; }

private:
    const void* handle_ = nullptr;

    // A password-protected .xlsx is a compound file holding an "EncryptedPackage" stream.
    static bool isEncryptedPackage(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
        return file.readAll().contains(name);
    }
};

QString cellText(const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return QString::asprintf("%.15g", value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    default:
        return QString();
    }
}

} // namespace

Sheet readXls(const QString& path, const ReadLimits& limits, const ReadProgress& progress)
{
    XlsHandle xls(path);
    unsigned int password = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &password) != FREEXL_OK)
        refuseDamaged();
    if (password == FREEXL_BIFF_OBFUSCATED)
        refuseProtected();
    unsigned int sheets = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        refuseDamaged();
    if (freexl_select_active_worksheet(xls.get(), 0) != FREEXL_OK)
        refuseDamaged();
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls.get(), &rows, &columns) != FREEXL_OK)
        refuseDamaged();
    Sheet sheet;
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(xls.get(), row, column, &value) != FREEXL_OK)
                refuseDamaged();
            put(sheet, limits, qint64(row) + 1, qint64(column) + 1, cellText(value));
        }
    }
    if (progress) {
        const qint64 size = QFile(path).size();
        progress(size, size);
    }
    return sheet;
}

} // namespace orb::sheetparts
