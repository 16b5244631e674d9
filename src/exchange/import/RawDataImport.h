#pragma once

#include "exchange/import/ImportRows.h"

#include <QString>
#include <QStringList>

namespace orb {

class Database;
class Session;

struct RawDataImportRequest {
    QString path;
    ImportLayout layout = ImportLayout::Template;
    QStringList chosen; // Chosen: the caption of sheet column k + 1 at position k
    bool shared = false; // into the shared raw-data pool instead of the rep's own
    int firstRow = 2;    // later when going on after an import that never ended
    ImportToldRow told = {}; // where the program told firstRow, if it did (ImportSource)
};

// The Excel import of raw data: each sheet row from row 2 with a full name becomes a row of
// material owned by the current rep, in committed parts after a check of the whole file (see
// importInParts): a refused file or a too long cell writes nothing.
class RawDataImport {
public:
    // `log`: how far the embedded database's log may grow while the rows are written.
    RawDataImport(Database& db, const Session& session, const SqliteLogLimits& log = {})
        : db_(db), session_(session), log_(log)
    {
    }

    static QStringList templateCaptions(); // the template's columns, in order
    static QString templateText();         // as the tab shows them

    // Returns the rows written. Throws UserRefusal (no file name, no chosen list, the reader's
    // refusals, a too long cell; then nothing is written) or DbError (what it leaves written,
    // its context says).
    int run(const RawDataImportRequest& request, const ImportRowProgress& progress = {});

private:
    Database& db_;
    const Session& session_;
    SqliteLogLimits log_;
};

} // namespace orb
