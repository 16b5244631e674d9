/*
 * Streams cells into a temporary file through libxlsxwriter and renames it over the target at the
 * end. A non-null book_ marks a workbook still open: finish() and fail() clear it, and the
 * destructor discards one that is left. Library errors end in fail(), which cleans up before it
 * throws.
 */
#include "platform/excel/XlsxRowWriter.h"

#include "platform/FailureCause.h"
#include "platform/UserRefusal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>

namespace orb {

XlsxRowWriter::XlsxRowWriter(const QString& path, const char* sheetName)
    : path_(path)
{
    const QFileInfo target(path);
    // Beside the target, so that putting it in place is a rename within one file system.
    temporary_ = target.absoluteDir().filePath(QStringLiteral(".%1.%2.tmp").arg(
        target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    temporaryName_ = QFile::encodeName(temporary_);
    // In constant memory mode a row is flushed once a later one begins, so cells must come in
    // ascending row order.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written
    book_ = workbook_new_opt(temporaryName_.constData(), &options);
    if (book_)
        sheet_ = workbook_add_worksheet(book_, sheetName);
    // Covers a failed workbook too, since sheet_ then stays null. The destructor does not run when
    // a constructor throws, so fail() does the cleaning.
    if (!sheet_)
        fail(QString::fromUtf8(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED)));
}

XlsxRowWriter::~XlsxRowWriter()
{
    // Closing frees the workbook but also writes the file, so the removal comes after it.
    if (book_) {
        workbook_close(book_);
        QFile::remove(temporary_);
    }
}

void XlsxRowWriter::text(int row, int column, const QString& value)
{
    if (value.isEmpty())
        return;
    check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column),
                                 value.toUtf8().constData(), nullptr));
}

void XlsxRowWriter::number(int row, int column, double value)
{
    check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value, nullptr));
}

void XlsxRowWriter::finish()
{
    // workbook_close() frees the workbook even when it fails; with book_ cleared first, neither
    // fail() nor the destructor closes it again.
    lxw_workbook* book = book_;
    book_ = nullptr;
    // Keeps an older error from being taken for the cause of a failed close.
    errno = 0;
    const lxw_error closed = workbook_close(book);
    // The library names its own step; the system's error says why it failed (a full disk).
    const int closeErrno = errno;
    QString failure;
    if (closed != LXW_NO_ERROR)
        failure = failureCauseOfErrno(closeErrno) != FailureCause::Unknown
            ? qt_error_string(closeErrno)
            : QString::fromUtf8(lxw_strerror(closed));
    else if (std::rename(temporaryName_.constData(), QFile::encodeName(path_).constData()) != 0)
        failure = qt_error_string(errno);
    if (!failure.isEmpty())
        fail(failure);
}

void XlsxRowWriter::fail(const QString& cause)
{
    if (book_) {
        workbook_close(book_);
        book_ = nullptr;
    }
    QFile::remove(temporary_);
    throw UserRefusal(fileWriteFailure(path_, cause));
}

void XlsxRowWriter::check(int error)
{
    if (error == LXW_NO_ERROR)
        return;
    const int writeErrno = errno;
    fail(failureCauseOfErrno(writeErrno) != FailureCause::Unknown
             ? qt_error_string(writeErrno)
             : QString::fromUtf8(lxw_strerror(lxw_error(error))));
}

} // namespace orb
