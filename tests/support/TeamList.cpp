/*
 * Computes a made-up customer list from row numbers alone and streams it out as comma text or as a
 * zipped workbook. The cells of a row go into an Output, which hands its buffer on to the file or
 * the open zip entry about a megabyte at a time. The workbook needs two passes over the rows, one
 * for the shared strings and one for the cells that point at them. Both passes have to ask a
 * SharedIndex for the same texts in the same order, or cells would show other texts. A failed open
 * or write throws std::runtime_error.
 */
#include "support/TeamList.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStorageInfo>

#include <minizip/zip.h>

#include <array>
#include <functional>
#include <stdexcept>

namespace orb::test {

namespace {

constexpr int columnCount = 13;
using Cells = std::array<QByteArray, columnCount>;

// The columns whose text belongs to the row's company alone; the others repeat a few values.
constexpr bool ownText[columnCount] = {true, true, false, false, false, false, true, true, false, true, true, true, false};

// The next four lists run in parallel: one index stands for one city throughout, so 3 gives 深圳,
// 南山区, 0755 and 518052. Keep their order and length alike; rowCells() takes the index as row % 10.
const char* const cities[] = {"北京", "上海", "广州", "深圳", "杭州", "成都", "武汉", "南京", "西安", "重庆"};
const char* const districts[] = {"朝阳区", "浦东新区", "天河区", "南山区", "西湖区", "武侯区", "江汉区", "鼓楼区", "雁塔区", "渝中区"};
const char* const areaCodes[] = {"010", "021", "020", "0755", "0571", "028", "027", "025", "029", "023"};
const char* const postCodes[] = {"100020", "200120", "510620", "518052", "310012", "610041", "430015", "210008", "710061", "400010"};
const char* const trades[] = {"机械", "电子", "纺织", "食品", "建材", "医疗", "化工", "文具"};
const char* const brands[] = {"恒远", "华信", "宏达", "金盛", "天成", "永泰", "鑫源"};
const char* const surnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙"};
const char* const givenNames[] = {"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟", "涛", "明"};
const char* const titles[] = {"总经理", "采购经理", "销售主管", "办公室主任", "财务经理", "技术总监"};

// The index wraps round at the list's own length: pick(brands, 9) takes entry 9 % 7 = 2, 宏达.
template <std::size_t N>
QByteArray pick(const char* const (&list)[N], int i)
{
    return QByteArray(list[std::size_t(i) % N]);
}

Cells captionCells()
{
    return {"客户全称", "简称", "负责人", "职务", "地区", "行业", "电话", "手机", "邮编", "EMAIL", "地址", "网址", "简介"};
}

// Row `row` as UTF-8.
Cells rowCells(int row)
{
    // Row 25, for example: city 5 is 成都, brand 25 % 7 = 4 is 天成 and trade 25 / 10 = 2 is 纺织, which
    // makes 成都天成25纺织有限公司. The trade moves on only every ten rows, so each city meets all eight
    // trades; with row % 8 it would meet just four. The given name likewise moves on every 12
    // rows, which gives 12 * 17 = 204 different persons before they repeat. The row number inside
    // the name is what keeps companies apart.
    const int city = row % 10;
    const QByteArray n = QByteArray::number(row);
    const QByteArray brand = pick(brands, row);
    const QByteArray trade = pick(trades, row / 10);
    return {pick(cities, city) + brand + n + trade + "有限公司",
            brand + n,
            pick(surnames, row) + pick(givenNames, row / 12),
            pick(titles, row),
            pick(cities, city),
            trade,
            pick(areaCodes, city) + '-' + QByteArray::number(60000000 + row),
            QByteArray::number(13900000000LL + row),
            pick(postCodes, city),
            "sales@hy" + n + ".com.cn",
            pick(cities, city) + "市" + pick(districts, city) + "建设路" + n + "号",
            "www.hy" + n + ".com.cn",
            "主营" + trade + "，年销售额" + QByteArray::number(100 + row % 9000) + "万元"};
}

Cells cellsOf(int row) { return row == 1 ? captionCells() : rowCells(row); }

QStringList texts(const Cells& cells)
{
    QStringList out;
    for (const QByteArray& cell : cells)
        out.append(QString::fromUtf8(cell));
    return out;
}

// A file written a megabyte at a time.
class Output {
public:
    explicit Output(std::function<void(const QByteArray&)> write) : write_(std::move(write)) {}
    QByteArray& buffer() { return buffer_; }
    // Meant to be called after each row, so the buffer outgrows a megabyte by less than one row.
    // What is left at the end needs a flush() of its own.
    void flushFull()
    {
        if (buffer_.size() >= (1 << 20))
            flush();
    }
    void flush()
    {
        write_(buffer_);
        buffer_.clear();
    }

private:
    std::function<void(const QByteArray&)> write_;
    QByteArray buffer_;
};

// The shared strings' indexes in the order a writer meets the texts: each text of a repeating
// column once, each of a row's own texts anew. Both parts replay the same order.
class SharedIndex {
public:
    // The text's index, and whether it is met for the first time.
    std::pair<qint64, bool> of(const QByteArray& text, bool own)
    {
        // Own texts skip the table, so its size depends on the repeating texts alone and not on
        // the number of rows. The largest share comes from 简介, whose trade and sales figure come
        // round together only after 18000 rows.
        if (own)
            return {next_++, true};
        const auto it = repeated_.constFind(text);
        if (it != repeated_.cend())
            return {*it, false};
        repeated_.insert(text, next_);
        return {next_++, true};
    }

private:
    QHash<QByteArray, qint64> repeated_;
    qint64 next_ = 0;
};

// The list's texts hold no character that XML escapes.
void writePart(zipFile zip, const char* name, const std::function<void(Output&)>& content)
{
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_BEST_SPEED) != ZIP_OK)
        throw std::runtime_error("cannot write the team's list");
    // The buffer's size fits unsigned easily, as content that grows with the rows is passed on at
    // about a megabyte.
    Output out([zip](const QByteArray& bytes) {
        if (zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) != ZIP_OK)
            throw std::runtime_error("cannot write the team's list");
    });
    content(out);
    // Sends the rest that never reached a megabyte; it has to come before the entry is closed. A
    // zip has one entry open at a time, so the parts are written one after another.
    out.flush();
    zipCloseFileInZip(zip);
}

// One letter is enough up to 26 columns; the 13 here run from A to M.
QByteArray columnName(int column) { return QByteArray(1, char('A' + column)); }

} // namespace

QStringList teamListCaptions() { return texts(captionCells()); }

// Goes past cellsOf(), so row 1 would give a company that the written files don't hold.
QStringList teamListRow(int row) { return texts(rowCells(row)); }

void writeTeamListCsv(const QString& path, int lastRow)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the team's list");
    Output out([&file](const QByteArray& bytes) {
        if (file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the team's list");
    });
    for (int row = 1; row <= lastRow; ++row) {
        const Cells cells = cellsOf(row);
        for (int column = 0; column < columnCount; ++column) {
            if (column > 0)
                out.buffer() += ',';
            // Cells go out without quotes, which works because none holds an ASCII comma, a quote
            // or a line break; the comma in 简介 is the full-width one. Text added to the lists
            // above has to keep to this.
            out.buffer() += cells[std::size_t(column)];
        }
        out.buffer() += "\r\n";
        out.flushFull();
    }
    out.flush();
}

void writeTeamListXlsx(const QString& path, int lastRow)
{
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("cannot write the team's list");
    // For the short parts that don't depend on the rows: the whole text becomes the buffer, and
    // writePart() flushes it.
    const auto fixed = [&](const char* name, const QByteArray& bytes) {
        writePart(zip, name, [&](Output& out) { out.buffer() = bytes; });
    };
    fixed("[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
          "</Types>");
    fixed("_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" + relationships + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
          "</Relationships>");
    fixed("xl/workbook.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook " + main + " xmlns:r=\"" + relationships + "\">"
          "<sheets><sheet name=\"客户\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // The ids tie the parts together: rId1 here is the r:id that the sheet names in workbook.xml,
    // and the targets are relative to xl/.
    fixed("xl/_rels/workbook.xml.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" + relationships + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"" + relationships + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
          "</Relationships>");
    writePart(zip, "xl/sharedStrings.xml", [&](Output& out) {
        out.buffer() = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst " + main + ">";
        SharedIndex index;
        for (int row = 1; row <= lastRow; ++row) {
            const Cells cells = cellsOf(row);
            for (int column = 0; column < columnCount; ++column) {
                const QByteArray& text = cells[std::size_t(column)];
                // An entry is written only when its text is first met, so its place in the list,
                // counted from 0, equals the index handed out. The captions take 0 to 12 and row 2
                // takes 13 to 25; row 3 has the trade 机械 again and adds no entry for it. ownText
                // speaks of company rows only, hence the test for row 1.
                if (index.of(text, row > 1 && ownText[column]).second)
                    out.buffer() += "<si><t>" + text + "</t></si>";
            }
            out.flushFull();
        }
        out.buffer() += "</sst>";
    });
    writePart(zip, "xl/worksheets/sheet1.xml", [&](Output& out) {
        out.buffer() = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + main + "><sheetData>";
        // A fresh index counts from 0 again and replays the numbering of the strings part. In row
        // 3 the 行业 cell gets 18, the entry that row 2 made. Any change to the loop order or to the
        // `own` argument must be made in both passes.
        SharedIndex index;
        for (int row = 1; row <= lastRow; ++row) {
            const Cells cells = cellsOf(row);
            const QByteArray r = QByteArray::number(row);
            out.buffer() += "<row r=\"" + r + "\">";
            for (int column = 0; column < columnCount; ++column) {
                const qint64 at = index.of(cells[std::size_t(column)], row > 1 && ownText[column]).first;
                // With t="s" the value is an index into the shared strings and not the text
                // itself.
                out.buffer() += "<c r=\"" + columnName(column) + r + "\" t=\"s\"><v>" + QByteArray::number(at) + "</v></c>";
            }
            out.buffer() += "</row>";
            out.flushFull();
        }
        out.buffer() += "</sheetData></worksheet>";
    });
    // Closing writes the zip's central directory, without which the workbook can't be opened, so a
    // failure here counts as a failed write.
    if (zipClose(zip, nullptr) != ZIP_OK)
        throw std::runtime_error("cannot write the team's list");
}

std::unique_ptr<QTemporaryDir> roomyTempDir(qint64 bytes)
{
    auto dir = std::make_unique<QTemporaryDir>();
    // A temp folder that couldn't be made also leads to the working folder. The folder turned down
    // is removed again when `dir` goes.
    if (dir->isValid() && QStorageInfo(dir->path()).bytesAvailable() > bytes)
        return dir;
    return std::make_unique<QTemporaryDir>(QDir::current().filePath(QStringLiteral("large-XXXXXX")));
}

} // namespace orb::test
