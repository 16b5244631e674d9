#include "WorkbookFixtures.h"

#include <QFile>
#include <QStringEncoder>

#include <malloc.h>

#include <minizip/zip.h>
#include <xlsxwriter.h>

namespace orb::sheetfixtures {

const QString leadingBlanks = QStringLiteral("  张三");
const QString fourByte = QStringLiteral("广州\U00020000测试");

const QString foreign = QStringLiteral("无法读取这个文件：它不是有效的 Excel 工作簿或文本表格。");
const QString damaged = QStringLiteral("文件已损坏，无法读取。");
const QString protectedText = QStringLiteral("文件有密码保护，无法读取。");
const QString tooManyRows = QStringLiteral("文件超出导入的上限（最多 1048576 行）。");
const QString tooManyColumns = QStringLiteral("文件超出导入的上限（最多 16384 列）。");
const QString textTooLong = QStringLiteral("文件中有一段文字超出导入的上限（一个单元格最多 32767 个字符）。");

bool isLimitRefusal(const QString& message)
{
    return message.startsWith(QStringLiteral("文件超出导入的上限")) || message == textTooLong
        || message.contains(QStringLiteral("的内容太长（一个单元格最多 32767 个字符）。"));
}

namespace {

long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace

PeakMemory::PeakMemory()
{
    malloc_trim(0);
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    reset_ = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    startKiB_ = statusKiB("VmRSS");
}

long PeakMemory::addedKiB() const
{
    return statusKiB("VmHWM") - startKiB_;
}

Rows commonRows()
{
    return {{leadingBlanks, fourByte, QStringLiteral("13800138000")},
            {QStringLiteral("1234.5"), QString(), QStringLiteral("2024-02-29")}};
}

void writeWithLibxlsxwriter(const QString& path, bool constantMemory, const QString& tmpdir)
{
    QByteArray tmp = QFile::encodeName(tmpdir);
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = tmp.data();
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    worksheet_write_string(sheet, 0, 0, leadingBlanks.toUtf8().constData(), nullptr);
    worksheet_write_string(sheet, 0, 1, fourByte.toUtf8().constData(), nullptr);
    worksheet_write_number(sheet, 0, 2, 13800138000.0, nullptr);
    worksheet_write_formula_num(sheet, 1, 0, "=1234+0.5", nullptr, 1234.5);
    lxw_datetime leapDay{2024, 2, 29, 0, 0, 0.0};
    worksheet_write_datetime(sheet, 1, 2, &leapDay, dateFormat);
    // A formatted but empty row: no part of the used range.
    worksheet_write_blank(sheet, 2, 0, bold);
    if (workbook_close(book) != LXW_NO_ERROR)
        qFatal("libxlsxwriter could not write %s", qPrintable(path));
}

void writeZip(const QString& path, const Parts& parts, const char* password, const RepeatedPart* repeated)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        qFatal("cannot write %s", qPrintable(path));
    for (const auto& [name, bytes] : parts) {
        zip_fileinfo info{};
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
        zipOpenNewFileInZip3(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                             Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                             Z_DEFAULT_STRATEGY, password, crc);
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    if (repeated) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, repeated->name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                              nullptr, Z_DEFLATED, Z_BEST_COMPRESSION, 1);
        zipWriteInFileInZip(zip, repeated->head.constData(), unsigned(repeated->head.size()));
        for (qint64 i = 0; i < repeated->repeats; ++i)
            zipWriteInFileInZip(zip, repeated->chunk.constData(), unsigned(repeated->chunk.size()));
        zipWriteInFileInZip(zip, repeated->tail.constData(), unsigned(repeated->tail.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QByteArray relsXml(const QList<std::tuple<QByteArray, QByteArray, QByteArray>>& relations,
                   const QByteArray& base)
{
    QByteArray xml = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (const auto& [id, type, target] : relations)
        xml += "<Relationship Id=\"" + id + "\" Type=\"" + base + "/" + type + "\" Target=\"" + target + "\"/>";
    return xml + "</Relationships>";
}

QByteArray sheetXml(const QByteArray& rows)
{
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        + rows + "</sheetData></worksheet>";
}

QByteArray workbookXml(const QByteArray& inside, int sheets)
{
    QByteArray xml = "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\""
        + relationships + "\">" + inside + "<sheets>";
    for (int i = 1; i <= sheets; ++i)
        xml += "<sheet name=\"S" + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(i)
            + "\" r:id=\"rId" + QByteArray::number(i) + "\"/>";
    return xml + "</sheets></workbook>";
}

Parts plainParts(const QByteArray& rows, const QByteArray& shared, const QByteArray& styles)
{
    Parts parts{{QStringLiteral("_rels/.rels"), relsXml({{"rId1", "officeDocument", "xl/workbook.xml"}})},
                {QStringLiteral("xl/workbook.xml"), workbookXml({})},
                {QStringLiteral("xl/_rels/workbook.xml.rels"),
                 relsXml({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                          {"rId8", "sharedStrings", "sharedStrings.xml"},
                          {"rId9", "styles", "styles.xml"}})},
                {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(rows)}};
    if (!shared.isEmpty())
        parts.append({QStringLiteral("xl/sharedStrings.xml"),
                      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + shared + "</sst>"});
    if (!styles.isEmpty())
        parts.append({QStringLiteral("xl/styles.xml"),
                      "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + styles
                          + "</styleSheet>"});
    return parts;
}

QByteArray officeBook(const QString& name)
{
    QFile file(QStringLiteral(PLATFORM_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

const char* const officeBookNotMade = "the office suite's workbook is not made here: run tests/platform/data/make-office-books.sh";

bool officeBookMade(const QString& name)
{
    return QFile::exists(QStringLiteral(PLATFORM_TEST_DATA "/") + name);
}

namespace officerecords {

namespace {

// A sheet's record ends in its name: the count of characters, the flags (UTF-16), the name.
QByteArray sheetNamed(const QString& name)
{
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    return QByteArray(1, char(name.size())) + '\x01' + QByteArray(utf16.encode(name));
}

} // namespace

QByteArray window() { return QByteArray("\x3D\x00\x12\x00", 4); }
QByteArray listSheet() { return sheetNamed(QStringLiteral("客户名单")); }
QByteArray notesSheet() { return sheetNamed(QStringLiteral("说明")); }
QByteArray textFormula() { return QByteArray("\x06\x00\x1F\x00\x01\x00\x02\x00", 8); }
QByteArray textResult() { return QByteArray("\x07\x02\x0B\x00\x04\x00\x01", 7); }
QByteArray longTextResult() { return QByteArray("\x07\x02\x1F\x20\xE0\x2E\x01", 7); }
QByteArray typedTrue() { return QByteArray("\x05\x02\x09\x00\x08\x00\x01\x00", 8); }
QByteArray chartCategoryRange() { return QByteArray("\x20\x10\x08\x00", 4); }
QByteArray chartSeries() { return QByteArray("\x03\x10\x0C\x00", 4); }

} // namespace officerecords

QByteArray patched(QByteArray book, const QByteArray& marker, qsizetype offset, const QByteArray& value)
{
    const qsizetype at = book.indexOf(marker);
    if (at < 0 || book.indexOf(marker, at + 1) >= 0 || at + offset < 0 || at + offset + value.size() > book.size())
        qFatal("the saved workbook is not as expected");
    book.replace(at + offset, value.size(), value);
    return book;
}

Parts replaced(Parts parts, const QString& name, const QByteArray& bytes)
{
    for (auto& part : parts)
        if (part.first == name)
            part.second = bytes;
    return parts;
}

} // namespace orb::sheetfixtures
