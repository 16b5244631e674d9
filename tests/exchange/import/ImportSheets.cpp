/*
 * Writes the workbooks the import tests read, runs either import without the page, and reads back
 * the stored rows. The import tag chooses the class, the captions and the table, so one test body
 * can serve both imports.
 */
#include "ImportSheets.h"

#include "exchange/import/CustomerImport.h"
#include "exchange/import/RawDataImport.h"
#include "platform/PrivateFileCopy.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <stdexcept>

#include <xlsxwriter.h>

namespace orb::test {

Session importSession(const QString& rep)
{
    Session s;
    s.setCurrentRep(rep);
    return s;
}

QStringList importTemplateCaptions(ImportTag tag)
{
    return tag == ImportTag::Customers ? CustomerImport::templateCaptions() : RawDataImport::templateCaptions();
}

QString importedTable(ImportTag tag)
{
    return tag == ImportTag::Customers ? QStringLiteral("customer") : QStringLiteral("material");
}

// Both imports run by the template layout, so the column choices are passed empty. The result is
// whatever run() returns.
int importByTemplate(ImportTag tag, Database& db, const Session& session, const QString& path, int firstRow,
                     const ImportRowProgress& progress, const ImportToldRow& told)
{
    if (tag == ImportTag::Customers)
        return CustomerImport(db, session).run({path, ImportLayout::Template, {}, {}, firstRow, told}, progress);
    return RawDataImport(db, session).run({path, ImportLayout::Template, {}, false, firstRow, told}, progress);
}

// Describes the file as it is at this moment, so it has to be taken after the last write to the
// path.
ImportFileStamp fileStampOf(const QString& path)
{
    const QFileInfo file(path);
    return {file.size(), file.lastModified().toMSecsSinceEpoch(), ImportFileStamp::thisMachine(), fileDigest(path)};
}

// Gives an empty map when no row has the id. Column names are brought to their canonical form and
// lower case, so tests look values up by lower-case keys.
QVariantMap storedImportRow(Database& db, const QString& table, const QString& key, qint64 id)
{
    // `table` and `key` are the tests' own names.
    orb::QueryRows q = db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, key), {id});
    QVariantMap out;
    if (!q.next())
        return out;
    for (int i = 0; i < q.record().count(); ++i)
        out.insert(db.canonicalName(q.record().fieldName(i)).toLower(), q.value(i));
    return out;
}

QList<qint64> storedImportIds(Database& db, const QString& table, const QString& key)
{
    QList<qint64> out;
    orb::QueryRows q = db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, table));
    while (q.next())
        out.append(q.value(0).toLongLong());
    return out;
}

// Indexes count from 0, so rows.at(0) becomes row 1 of the sheet. Empty texts write no cell at
// all, and rows may differ in length.
void writeSheet(const QString& path, const QList<QStringList>& rows)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            if (!rows.at(r).at(c).isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                       rows.at(r).at(c).toUtf8().constData(), nullptr);
        }
    }
    // Closing is what writes the file and frees the workbook, so an unwritable path shows up only
    // here. Throwing stops the test before it imports a missing sheet.
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter could not write the test's sheet");
}

// Fills only the first column, so the first caption has to be the one for the name. With lastRow
// below 2 just the captions are written.
void writeNamedRows(const QString& path, const QStringList& captions, int lastRow)
{
    QList<QStringList> sheet{captions};
    for (int r = 2; r <= lastRow; ++r)
        sheet.append({QStringLiteral("公司%1").arg(r)});
    writeSheet(path, sheet);
}

void importTagRows()
{
    QTest::addColumn<ImportTag>("tag");
    QTest::newRow("原始资料") << ImportTag::RawData;
    QTest::newRow("客户资料") << ImportTag::Customers;
}

} // namespace orb::test
