#include "platform/report/ReportExport.h"

#include "platform/FailureCause.h"
#include "platform/UserRefusal.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace orb {

namespace {

// Texts whose tops lie this close stand in one row.
constexpr double sameRowMm = 0.1;

const QByteArray byteOrderMark("\xEF\xBB\xBF");

struct TypeInfo {
    ReportExport::Format format;
    const char* type;
    const char* extension;
};

const TypeInfo types[] = {
    {ReportExport::Format::Csv, "CSV文件 (*.csv)", ".csv"},
    {ReportExport::Format::Html, "网页文件 (*.htm)", ".htm"},
    {ReportExport::Format::Text, "文本文件 (*.txt)", ".txt"},
    {ReportExport::Format::Rtf, "RTF文件 (*.rtf)", ".rtf"},
};

QString cellText(const ReportDrawItem& item)
{
    return item.lines.join(QLatin1Char(' '));
}

using ItemRow = QVector<const ReportDrawItem*>;

// The page's text items in rows: a row runs from its highest text to the last one that starts
// within 0.1 mm of it, left to right.
QList<ItemRow> itemRows(const PreparedPage& page)
{
    ItemRow texts;
    for (const ReportDrawItem& item : page.items)
        if (item.object->kind == ObjectKind::Text)
            texts.append(&item);
    std::stable_sort(texts.begin(), texts.end(), [](const ReportDrawItem* a, const ReportDrawItem* b) {
        return a->rect.top() < b->rect.top();
    });
    QList<ItemRow> out;
    for (qsizetype first = 0; first < texts.size();) {
        qsizetype end = first + 1;
        while (end < texts.size() && texts[end]->rect.top() - texts[first]->rect.top() <= sameRowMm)
            ++end;
        ItemRow row(texts.begin() + first, texts.begin() + end);
        std::stable_sort(row.begin(), row.end(), [](const ReportDrawItem* a, const ReportDrawItem* b) {
            return a->rect.left() < b->rect.left();
        });
        out.append(row);
        first = end;
    }
    return out;
}

// A page's rows, each row's cells through `cell`, joined into lines.
template <typename CellFn>
QString delimitedPage(const PreparedPage& page, const QString& separator, CellFn cell)
{
    QString out;
    for (const QStringList& row : ReportExport::rows(page)) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += separator;
            out += cell(row[i]);
        }
        out += QLatin1String("\r\n");
    }
    return out;
}

QString csvCell(const QString& text)
{
    static const QString special = QStringLiteral(";\"\r\n");
    if (!std::any_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); }))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// RTF is 7-bit: every other character as its UTF-16 units, each a signed 16-bit \u with "?" for
// readers that do not know \u.
QByteArray rtfEscaped(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// A cell's right edge in twips from the page's left margin.
int twips(double mm)
{
    return int(std::lround(mm * 1440.0 / 25.4));
}

QString plainCell(const QString& cell)
{
    return cell;
}

// A file of a format in the order it is written: what stands before the first page, each page's
// part, and what closes it; a page's part does not depend on the other pages.
struct ExportParts {
    ReportExport::Format format;
    const PageSetup& paper;

    QByteArray head(const QString& title) const
    {
        switch (format) {
        case ReportExport::Format::Csv:
        case ReportExport::Format::Text:
            return byteOrderMark;
        case ReportExport::Format::Html:
            return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n"
                                  "<style>table { border-collapse: collapse; margin-bottom: 2em; } "
                                  "td { border: 1px solid #999; padding: 2px 6px; }</style>\n</head>\n<body>\n")
                .arg(title.toHtmlEscaped())
                .toUtf8();
        case ReportExport::Format::Rtf:
            return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 WenQuanYi Micro Hei;}}\n"
                   "\\uc1\\pard\\plain\\f0\\fs20\n";
        }
        return {};
    }

    QByteArray page(int index, const PreparedPage& page) const
    {
        switch (format) {
        case ReportExport::Format::Csv:
            return delimitedPage(page, QStringLiteral(";"), csvCell).toUtf8();
        case ReportExport::Format::Text:
            return ((index > 0 ? QStringLiteral("\f") : QString())
                    + delimitedPage(page, QStringLiteral("\t"), plainCell))
                .toUtf8();
        case ReportExport::Format::Html: {
            QString out = QStringLiteral("<table>\n");
            for (const QStringList& row : ReportExport::rows(page)) {
                out += QLatin1String("<tr>");
                for (const QString& cell : row)
                    out += QLatin1String("<td>") + cell.toHtmlEscaped() + QLatin1String("</td>");
                out += QLatin1String("</tr>\n");
            }
            out += QLatin1String("</table>\n");
            return out.toUtf8();
        }
        case ReportExport::Format::Rtf:
            return rtfPage(index, page);
        }
        return {};
    }

    QByteArray tail() const
    {
        switch (format) {
        case ReportExport::Format::Html:
            return "</body>\n</html>\n";
        case ReportExport::Format::Rtf:
            return "\\pard\n}\n";
        default:
            return {};
        }
    }

    QByteArray rtfPage(int index, const PreparedPage& page) const
    {
        QByteArray out;
        if (index > 0) {
            // A paragraph of its own between the tables: readers drop a bare page break there.
            out += "\\pard\\page\\par\n";
        }
        for (const ItemRow& row : itemRows(page)) {
            // Each cell ends where its text's box ends on the page.
            out += "\\trowd\\trgaph57";
            int edge = 0;
            for (const ReportDrawItem* item : row) {
                edge = qMax(edge + 1, twips(item->rect.right() - paper.left));
                out += "\\cellx" + QByteArray::number(edge);
            }
            out += "\n\\pard\\intbl ";
            for (const ReportDrawItem* item : row)
                out += rtfEscaped(cellText(*item)) + "\\cell ";
            out += "\\row\n";
        }
        return out;
    }

    QByteArray whole(const PreparedReport& report, const QString& title) const
    {
        QByteArray out = head(title);
        for (qsizetype p = 0; p < report.pages.size(); ++p)
            out += page(int(p), report.pages[p]);
        return out + tail();
    }
};

// The title an HTML file shows, from the first page when there is one.
QString titleOfPage(const PreparedPage* first, const QString& path)
{
    if (first)
        for (const ReportDrawItem& item : first->items)
            if (item.object->kind == ObjectKind::Text
                && item.object->name.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0)
                return cellText(item);
    return QFileInfo(path).completeBaseName();
}

} // namespace

QStringList ReportExport::fileTypes()
{
    QStringList list;
    for (const TypeInfo& t : types)
        list.append(QString::fromUtf8(t.type));
    return list;
}

QString ReportExport::extension(Format format)
{
    for (const TypeInfo& t : types)
        if (t.format == format)
            return QString::fromLatin1(t.extension);
    return {};
}

ReportExport::Format ReportExport::formatOfType(const QString& fileType)
{
    for (const TypeInfo& t : types)
        if (fileType == QString::fromUtf8(t.type))
            return t.format;
    return Format::Csv;
}

QString ReportExport::withExtension(const QString& path, Format format)
{
    const QString ext = extension(format);
    return path.endsWith(ext, Qt::CaseInsensitive) ? path : path + ext;
}

QList<QStringList> ReportExport::rows(const PreparedPage& page)
{
    QList<QStringList> out;
    for (const ItemRow& items : itemRows(page)) {
        QStringList row;
        for (const ReportDrawItem* item : items)
            row.append(cellText(*item));
        out.append(row);
    }
    return out;
}

QByteArray ReportExport::csv(const PreparedReport& report)
{
    return ExportParts{Format::Csv, report.page}.whole(report, {});
}

QByteArray ReportExport::text(const PreparedReport& report)
{
    return ExportParts{Format::Text, report.page}.whole(report, {});
}

QByteArray ReportExport::html(const PreparedReport& report, const QString& title)
{
    return ExportParts{Format::Html, report.page}.whole(report, title);
}

QByteArray ReportExport::rtf(const PreparedReport& report)
{
    return ExportParts{Format::Rtf, report.page}.whole(report, {});
}

QString ReportExport::titleOf(const PreparedReport& report, const QString& path)
{
    return titleOfPage(report.pages.isEmpty() ? nullptr : &report.pages.first(), path);
}

void ReportExport::write(const PreparedReport& report, Format format, const QString& path)
{
    StreamedReport held(report);
    write(held, format, path);
}

void ReportExport::write(StreamedReport& report, Format format, const QString& path,
                         const std::function<void(int pagesDone)>& progress)
{
    const ExportParts parts{format, report.page()};
    QSaveFile file(path);
    // Why it failed, in the words every save uses: the system's error right after the failed
    // call, else the file's own.
    const auto failed = [&path, &file](int error) {
        return UserRefusal(fileWriteFailure(path, file, error));
    };
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw failed(errno);
    const auto put = [&file, &failed](const QByteArray& bytes) {
        errno = 0;
        if (file.write(bytes) != bytes.size())
            throw failed(errno);
    };
    bool any = false;
    // Each page goes to the file as it is laid out; the title is the first page's.
    if (progress)
        report.countForPages([&progress] { progress(0); });
    report.forEachPage([&](int index, PreparedPage& page) {
        if (!any)
            put(parts.head(titleOfPage(&page, path)));
        any = true;
        put(parts.page(index, page));
        if (progress)
            progress(index + 1);
        return true;
    });
    if (!any)
        put(parts.head(titleOfPage(nullptr, path)));
    put(parts.tail());
    int error = 0;
    if (!commitSaveFile(file, &error))
        throw failed(error);
}

} // namespace orb
