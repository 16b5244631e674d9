#pragma once

#include <QByteArray>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;

namespace orb {

// An .xlsx workbook of one worksheet written a cell at a time, rows in ascending order, so that
// a list of any length goes to disk as it is read. The workbook is written to a temporary file
// beside the target and put in place by finish() only when complete: a failure, or a writer
// dropped before finish(), leaves neither a half file nor the temporary one, and a file already
// at the target stays as it was.
class XlsxRowWriter {
public:
    // Throws UserRefusal when the workbook cannot be started.
    XlsxRowWriter(const QString& path, const char* sheetName);
    ~XlsxRowWriter();
    XlsxRowWriter(const XlsxRowWriter&) = delete;
    XlsxRowWriter& operator=(const XlsxRowWriter&) = delete;

    // Row and column count from 0. An empty text leaves the cell empty. Throws UserRefusal.
    void text(int row, int column, const QString& value);
    void number(int row, int column, double value);

    // Closes the workbook and renames it to the target. Throws UserRefusal.
    void finish();

private:
    [[noreturn]] void fail(const QString& cause);
    void check(int error);

    QString path_;
    QString temporary_;
    QByteArray temporaryName_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
};

} // namespace orb
