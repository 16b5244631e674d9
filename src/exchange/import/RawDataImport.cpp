#include "exchange/import/RawDataImport.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/GridColumns.h"
#include "core/rawdata/RawDataService.h"
#include "core/schema/LineText.h"
#include "core/session/Session.h"
#include "exchange/import/ImportChoices.h"
#include "platform/Clock.h"
#include "platform/TextLimits.h"
#include "platform/TrimmedText.h"
#include "platform/UserRefusal.h"
#include "platform/db/Transaction.h"
#include "platform/excel/SpreadsheetReader.h"

#include <optional>

namespace orb {

namespace {

const QString material = QStringLiteral("material");

constexpr ImportTemplateColumn templateColumns[] = {
    {u"客户全称", "namefull"}, {u"地区", "city"},     {u"行业", "calling"},   {u"联系人", "keyman"},
    {u"职务", "keytitle"},     {u"电话", "tel"},      {u"传真", "fax"},       {u"EMAIL", "email"},
    {u"邮编", "postcode"},     {u"地址", "addr"},     {u"网址", "website"},   {u"简介", "resume"},
};

// A sheet column (from 1) and the material column it fills.
struct SheetColumn {
    int sheetColumn;
    QString column;
    bool limited; // a one-line text column: at most lineTextMaxLength characters
};

SheetColumn sheetColumn(int sheetColumn, const QString& column)
{
    return {sheetColumn, column, !lineTextCaption(material, column).isEmpty()};
}

QList<SheetColumn> templateLayout()
{
    QList<SheetColumn> out;
    int k = 1;
    for (const ImportTemplateColumn& c : templateColumns)
        out.append(sheetColumn(k++, QString::fromLatin1(c.column)));
    return out;
}

// The chosen captions through fieldtoM: an ignored column, a caption without a column, a column
// the import fills itself and a column already filled by an earlier caption are skipped.
QList<SheetColumn> chosenLayout(Database& db, const QStringList& chosen)
{
    const UserCaptions captions = readUserCaptions(db);
    QList<SheetColumn> out;
    QStringList taken = RawDataService::importFixedColumns();
    for (int k = 0; k < chosen.size(); ++k) {
        if (chosen.at(k) == RawDataImport::ignoredColumn())
            continue;
        const QString column = fieldtoM(chosen.at(k).trimmed(), captions);
        if (column.isEmpty() || taken.contains(column, Qt::CaseInsensitive))
            continue;
        taken.append(column);
        out.append(sheetColumn(k + 1, column));
    }
    return out;
}

} // namespace

QStringList importTemplateCaptions(std::span<const ImportTemplateColumn> columns)
{
    QStringList out;
    for (const ImportTemplateColumn& c : columns)
        out.append(QString::fromUtf16(c.caption));
    return out;
}

QStringList RawDataImport::templateCaptions() { return importTemplateCaptions(templateColumns); }

QString RawDataImport::templateText() { return templateCaptions().join(QStringLiteral("  ")); }
QString RawDataImport::ignoredColumn() { return QStringLiteral("（忽略此列）"); }
QString RawDataImport::fullNameCaption() { return QStringLiteral("客户全称"); }
QString RawDataImport::noFileMessage() { return QStringLiteral("请先选择导入的EXCEL文件。"); }
QString RawDataImport::noChosenListMessage() { return QStringLiteral("请先点击<设置>选择导入项。"); }
QString RawDataImport::doneMessage() { return QStringLiteral("数据导入完毕。"); }

QString RawDataImport::tooLongMessage(int row, int column)
{
    return QStringLiteral("第%1行第%2列的内容太长（最多%3个字符）。").arg(row).arg(column).arg(lineTextMaxLength);
}

int importNameColumn(const QString& path, ImportLayout layout, const QStringList& chosen)
{
    if (path.trimmed().isEmpty())
        throw UserRefusal(RawDataImport::noFileMessage());
    if (layout == ImportLayout::Template)
        return 1;
    if (chosen.isEmpty())
        throw UserRefusal(RawDataImport::noChosenListMessage());
    const int nameColumn = int(chosen.indexOf(RawDataImport::fullNameCaption())) + 1;
    if (nameColumn == 0)
        throw UserRefusal(missingRequiredCaption(ImportTag::RawData, {}));
    return nameColumn;
}

void readImportRows(const QString& path, int nameColumn, const QList<ImportCell>& cells,
                    const ImportRowHandler& row, ImportCount& count, const ImportRowProgress& progress)
{
    QStringList values;
    readSheetRows(
        path.trimmed(),
        [&](const SheetRow& sheetRow) {
            const int r = sheetRow.number();
            if (r < 2 || trimmedText(sheetRow.cell(nameColumn)).isEmpty())
                return true;
            values.clear();
            for (const ImportCell& c : cells) {
                QString value = sheetRow.cell(c.sheetColumn);
                if (c.limited && trimmedText(value).size() > lineTextMaxLength)
                    throw UserRefusal(RawDataImport::tooLongMessage(r, c.sheetColumn));
                values.append(std::move(value));
            }
            row(r, values);
            ++count.read;
            if (progress)
                progress(count);
            return true;
        },
        {},
        [&](qint64 done, qint64 total) {
            count.permille = total > 0 ? int(done * 1000 / total) : 1000;
            if (progress)
                progress(count);
        });
}

int RawDataImport::run(const RawDataImportRequest& request, const ImportRowProgress& progress)
{
    const int nameColumn = importNameColumn(request.path, request.layout, request.chosen);
    const QList<SheetColumn> layout =
        request.layout == ImportLayout::Chosen ? chosenLayout(db_, request.chosen) : templateLayout();
    QList<ImportCell> cells;
    RawDataImportShape shape;
    for (const SheetColumn& c : layout) {
        cells.append({c.sheetColumn, c.limited});
        shape.columns.append(c.column);
    }
    shape.rep = session_.currentRep();
    shape.shared = request.shared;
    shape.today = Clock::today();

    // The rows are written as they are read, in one transaction begun at the first of them.
    ImportCount count;
    std::optional<Transaction> tx;
    std::optional<RawDataImportWriter> writer;
    readImportRows(
        request.path, nameColumn, cells,
        [&](int sheetRow, const QStringList& values) {
            if (!writer) {
                tx.emplace(db_);
                writer.emplace(db_, shape, [&](qint64 written) {
                    count.written = written;
                    if (progress)
                        progress(count);
                });
            }
            writer->add(sheetRow - 1, values);
        },
        count, progress);
    if (!writer)
        return 0;
    const int written = writer->finish();
    tx->commit();
    return written;
}

} // namespace orb
