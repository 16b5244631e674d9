#include "exchange/import/RawDataImport.h"

#include "core/baseinfo/FieldInfo.h"
#include "core/baseinfo/GridColumns.h"
#include "core/rawdata/RawDataService.h"
#include "core/schema/LineText.h"
#include "core/session/Session.h"
#include "exchange/import/ImportTexts.h"
#include "platform/Clock.h"

#include <memory>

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
        if (chosen.at(k) == importIgnoredColumn())
            continue;
        const QString column = fieldtoM(chosen.at(k).trimmed(), captions);
        if (column.isEmpty() || taken.contains(column, Qt::CaseInsensitive))
            continue;
        taken.append(column);
        out.append(sheetColumn(k + 1, column));
    }
    return out;
}

// Raw data's writer: each part locks the table and reads the id base anew.
class RawDataRowsWriter final : public ImportWriter {
public:
    RawDataRowsWriter(Database& db, const RawDataImportShape& shape, const std::function<void(qint64)>& written)
        : writer_(db, shape, written)
    {
    }
    void beginPart() override { writer_.takeIds(); }
    void add(qint64 offset, const QStringList& cells) override { writer_.add(offset, cells); }
    void finishPart() override { writer_.finish(); }

private:
    RawDataImportWriter writer_;
};

} // namespace

QStringList RawDataImport::templateCaptions() { return importTemplateCaptions(templateColumns); }

QString RawDataImport::templateText() { return templateCaptions().join(QStringLiteral("  ")); }

int RawDataImport::run(const RawDataImportRequest& request, const ImportRowProgress& progress)
{
    const int nameColumn = importNameColumn(request.path, request.layout, request.chosen);
    const QList<SheetColumn> layout =
        request.layout == ImportLayout::Chosen ? chosenLayout(db_, request.chosen) : templateLayout();
    ImportSource source{request.path, nameColumn, {},
                        importCaptions(request.layout, request.chosen, templateCaptions()), request.firstRow,
                        request.told};
    RawDataImportShape shape;
    for (const SheetColumn& c : layout) {
        source.cells.append({c.sheetColumn, c.limited});
        shape.columns.append(c.column);
    }
    shape.rep = session_.currentRep();
    shape.shared = request.shared;
    shape.today = Clock::today();
    // Raw data keeps every cell as text: the check is the cells' lengths, made as rows are read.
    return int(importInParts(
        db_, source, {session_.userId(), ImportTag::RawData}, {},
        [&](const std::function<void(qint64)>& written) -> std::unique_ptr<ImportWriter> {
            return std::make_unique<RawDataRowsWriter>(db_, shape, written);
        },
        progress, log_));
}

} // namespace orb
