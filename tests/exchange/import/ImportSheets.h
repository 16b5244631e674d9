#pragma once

// Sheets for the import tests, written by libxlsxwriter as a user's spreadsheet program would.

#include "core/session/Session.h"
#include "exchange/import/ImportRows.h"

#include <QList>
#include <QVariantMap>
#include <QString>
#include <QStringList>

namespace orb {
class Database;
}

namespace orb::test {

// A session of the rep, as a login leaves it.
Session importSession(const QString& rep);
// The captions of the import's template, and the table its rows go to.
QStringList importTemplateCaptions(ImportTag tag);
QString importedTable(ImportTag tag);
// The import of the sheet at `path` in the template's order, from sheet row `firstRow` on (told
// as `told` says), as `session` (raw data as the rep's own): the rows written. Throws what the
// import throws.
int importByTemplate(ImportTag tag, Database& db, const Session& session, const QString& path, int firstRow = 2,
                     const ImportRowProgress& progress = {}, const ImportToldRow& told = {});
// The file at `path` on this machine now, as an import's record keeps it.
ImportFileStamp fileStampOf(const QString& path);
// The row of `table` whose `key` is `id`, lower-case column → value; empty when there is none.
QVariantMap storedImportRow(Database& db, const QString& table, const QString& key, qint64 id);
// The keys of `table` in order.
QList<qint64> storedImportIds(Database& db, const QString& table, const QString& key);


// Row 1 is the header. An empty text leaves its cell out.
void writeSheet(const QString& path, const QList<QStringList>& rows);
// Row 1 `captions`, rows 2 … lastRow named 公司r: row r is the (r − 1)th written.
void writeNamedRows(const QString& path, const QStringList& captions, int lastRow);

// A test's data rows for each of the two imports: the column "tag".
void importTagRows();

} // namespace orb::test
