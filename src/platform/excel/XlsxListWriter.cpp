#include "platform/excel/XlsxListWriter.h"

#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Dataset.h"
#include "platform/report/ReportExpression.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>

namespace orb {

namespace {

// The workbook being written; closing it writes the file, and it is always closed.
class Workbook {
public:
    explicit Workbook(const QByteArray& file)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written
        book_ = workbook_new_opt(file.constData(), &options);
        if (book_)
            sheet_ = workbook_add_worksheet(book_, XlsxListWriter::sheetName);
    }
    ~Workbook()
    {
        if (book_)
            workbook_close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    bool isOpen() const { return book_ && sheet_; }
    lxw_error put(int row, int column, const QString& text)
    {
        if (text.isEmpty())
            return LXW_NO_ERROR; // an empty text is an empty cell
        return worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column),
                                      text.toUtf8().constData(), nullptr);
    }
    lxw_error close()
    {
        lxw_workbook* book = book_;
        book_ = nullptr;
        return workbook_close(book);
    }

private:
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
};

} // namespace

QString XlsxListWriter::withSuffix(const QString& path)
{
    if (path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return path;
    return path + QLatin1String(".xlsx");
}

void XlsxListWriter::write(const QString& path, const QList<ListColumn>& columns,
                           const Dataset& rows, const std::function<void(int)>& rowsWritten)
{
    const QFileInfo target(path);
    // Beside the target, so that putting it in place is a rename within one file system.
    const QString temporary = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp").arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    const QByteArray temporaryName = QFile::encodeName(temporary);

    lxw_error error = LXW_NO_ERROR;
    {
        Workbook book(temporaryName);
        if (!book.isOpen())
            error = LXW_ERROR_MEMORY_MALLOC_FAILED;
        for (int c = 0; error == LXW_NO_ERROR && c < columns.size(); ++c)
            error = book.put(0, c, columns[c].caption);
        for (int row = 0; error == LXW_NO_ERROR && row < rows.count(); ++row) {
            for (int c = 0; error == LXW_NO_ERROR && c < columns.size(); ++c) {
                const ListColumn& column = columns[c];
                const QString text = column.field.isEmpty()
                    ? QString::number(row + 1)
                    : trimmedText(ReportExpression::toText(rows.fieldValue(row, column.field)));
                error = book.put(row + 1, c, text);
            }
            if (rowsWritten)
                rowsWritten(row + 1);
        }
        const lxw_error closed = book.isOpen() ? book.close() : LXW_NO_ERROR;
        if (error == LXW_NO_ERROR)
            error = closed;
    }
    QString failure;
    if (error != LXW_NO_ERROR)
        failure = QString::fromUtf8(lxw_strerror(error));
    else if (std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0)
        failure = qt_error_string(errno);
    if (!failure.isEmpty()) {
        QFile::remove(temporary);
        throw UserRefusal(QStringLiteral("无法写入文件：%1\n%2").arg(path, failure));
    }
}

} // namespace orb
