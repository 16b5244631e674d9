/*
 * Turns export cells into a text, HTML or Excel file behind the ExportWriter interface.
 * makeExportWriter() picks the class for a format; the caller then gives the titles once, the rows
 * in order and finish() last, which puts the file in place. exportCellText() sets the shown form
 * of a value for the formats, while the Excel writer stores numeric cells as numbers. The text and
 * HTML writers share EncodedFile, which turns a failed open, write or commit into a UserRefusal.
 */
#include "exchange/export/ExportWriters.h"

#include "platform/FailureCause.h"
#include "platform/NumberText.h"
#include "platform/TextFile.h"
#include "platform/UserRefusal.h"
#include "platform/excel/XlsxListWriter.h"
#include "platform/excel/XlsxRowWriter.h"

#include <QDate>
#include <QSaveFile>

#include <cerrno>

#include <optional>

namespace orb {

namespace {

// The column's type decides, not the look of the value: "0012" from a text column stays "0012",
// while from an integer column it becomes 12.
bool isExportNumber(ColumnType type)
{
    return type == ColumnType::Integer || type == ColumnType::Real || type == ColumnType::Bool;
}

std::optional<double> exportNumber(const ExportCell& cell)
{
    if (!isExportNumber(cell.type) || cell.value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = cell.value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// A text file in GB18030, written beside its place and renamed when complete.
class EncodedFile {
public:
    explicit EncodedFile(const QString& path)
        : file_(path)
    {
        // Cleared first, so that fail() does not report a number left by an earlier call.
        errno = 0;
        if (!file_.open(QIODevice::WriteOnly))
            fail(errno);
    }
    void write(const QString& text)
    {
        errno = 0;
        if (file_.write(encodeGb18030(text)) < 0)
            fail(errno);
    }
    void commit()
    {
        int error = 0;
        if (!commitSaveFile(file_, &error))
            fail(error);
    }

private:
    // The message is built before cancelWriting(), which sets an error of its own on the file.
    // Cancelling also makes a later commit fail, so a half-written file cannot replace an older
    // one.
    [[noreturn]] void fail(int error)
    {
        const QString failure = fileWriteFailure(file_.fileName(), file_, error);
        file_.cancelWriting();
        throw UserRefusal(failure);
    }

    QSaveFile file_;
};

// Cells separated by a TAB, lines by CR LF, nothing after the last line. A TAB or line break
// inside a text would move the cells after it, so it becomes a blank.
class TextExportWriter : public ExportWriter {
public:
    explicit TextExportWriter(const QString& path) : file_(path) {}

    void titles(const QStringList& titles) override { line(titles); }
    void row(const QList<ExportCell>& cells) override
    {
        QStringList texts;
        texts.reserve(cells.size());
        for (const ExportCell& cell : cells)
            texts.append(exportCellText(cell));
        // The break goes before each row, so the titles must come first and the last line ends
        // without one.
        file_.write(QStringLiteral("\r\n"));
        line(texts);
    }
    void finish() override { file_.commit(); }

private:
    // Takes the cells by value because it changes them. Each such character becomes one blank, so
    // a CR LF inside a text turns into two; the TABs joined in afterwards are then the only ones
    // in the line.
    void line(QStringList cells)
    {
        for (QString& cell : cells) {
            for (QChar& c : cell) {
                if (c == u'\t' || c == u'\r' || c == u'\n')
                    c = u' ';
            }
        }
        file_.write(cells.join(u'\t'));
    }

    EncodedFile file_;
};

// An HTML 3.2 page with one table: the titles row, then a row per record.
class HtmlExportWriter : public ExportWriter {
public:
    explicit HtmlExportWriter(const QString& path) : file_(path)
    {
        // Written by the constructor, so making the writer can already throw. The charset named
        // here must match the encoding EncodedFile writes.
        file_.write(QStringLiteral(
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n"
            "<html>\r\n<head>\r\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=GB18030\">\r\n"
            "<title>DBGridEh_expert</title>\r\n"
            "</head>\r\n<body>\r\n"
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n"));
    }

    void titles(const QStringList& titles) override
    {
        QString out = QStringLiteral("<tr>");
        for (const QString& title : titles)
            out += QStringLiteral("<th>") + title.toHtmlEscaped() + QStringLiteral("</th>");
        file_.write(out + QStringLiteral("</tr>\r\n"));
    }
    // Escaping is applied to the finished cell text, so a less-than sign in a record is shown as
    // such and cannot open a tag.
    void row(const QList<ExportCell>& cells) override
    {
        QString out = QStringLiteral("<tr>");
        for (const ExportCell& cell : cells)
            out += QStringLiteral("<td>") + exportCellText(cell).toHtmlEscaped() + QStringLiteral("</td>");
        file_.write(out + QStringLiteral("</tr>\r\n"));
    }
    void finish() override
    {
        file_.write(QStringLiteral("</table>\r\n</body>\r\n</html>\r\n"));
        file_.commit();
    }

private:
    EncodedFile file_;
};

// Sheet "sheet1", titles in row 1; numbers as numbers, everything else as its shown text.
class XlsxExportWriter : public ExportWriter {
public:
    explicit XlsxExportWriter(const QString& path) : book_(path, XlsxListWriter::sheetName) {}

    void titles(const QStringList& titles) override
    {
        for (int c = 0; c < titles.size(); ++c)
            book_.text(0, c, titles[c]);
    }
    void row(const QList<ExportCell>& cells) override
    {
        // Rows count from 0 and the titles hold row 0, so the first record goes to row 1, the
        // second line of the sheet.
        ++row_;
        for (int c = 0; c < cells.size(); ++c) {
            // A NULL gives no number, even in a numeric column, and goes in as an empty text.
            if (const std::optional<double> number = exportNumber(cells[c]))
                book_.number(row_, c, *number);
            else
                book_.text(row_, c, exportCellText(cells[c]));
        }
    }
    void finish() override { book_.finish(); }

private:
    XlsxRowWriter book_;
    int row_ = 0;
};

} // namespace

// The type of the value, not of the column, chooses the date form: a date with a time loses the
// time, and a date held as text passes through unchanged.
QString exportCellText(const ExportCell& cell)
{
    if (cell.value.isNull())
        return {};
    if (const std::optional<double> number = exportNumber(cell))
        return numberText(*number);
    if (cell.value.typeId() == QMetaType::QDate)
        return cell.value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (cell.value.typeId() == QMetaType::QDateTime)
        return cell.value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return cell.value.toString();
}

std::unique_ptr<ExportWriter> makeExportWriter(ExportFormat format, const QString& path)
{
    switch (format) {
    case ExportFormat::Excel:
        return std::make_unique<XlsxExportWriter>(path);
    case ExportFormat::Html:
        return std::make_unique<HtmlExportWriter>(path);
    // Leaves the switch for the return below it, so the function also ends with a value on the
    // path after the switch.
    case ExportFormat::Txt:
        break;
    }
    return std::make_unique<TextExportWriter>(path);
}

} // namespace orb
