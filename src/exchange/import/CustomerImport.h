#pragma once

#include "exchange/import/RawDataImport.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace orb {

class Database;
class Session;

// The states every imported customer starts in, as the tab sets them.
struct CustomerImportStates {
    bool closed = false;  // 成交 instead of 潜在
    QString pool;         // empty: the rep's own (个人跟踪); else 协同跟踪 or 储备
    QString followstep;   // the combos' texts, stored trimmed
    QString relation;
    QString sort;
    QString lateset;
    QString followset;
    QDate backdate;       // invalid: none picked
};

struct CustomerImportRequest {
    QString path;
    ImportLayout layout = ImportLayout::Template;
    QStringList chosen; // Chosen: the caption of sheet column k + 1 at position k
    CustomerImportStates states;
    int firstRow = 2; // later when going on after an import that never ended
    ImportToldRow told = {}; // where the program told firstRow, if it did (ImportSource)
};

// The Excel import of customers: each sheet row from row 2 with a full name becomes a customer
// of the current rep's making, in the pool and states chosen, with one contact person. The whole
// file is checked first, then customers and persons are written together in committed parts
// (see importInParts): a refused file, a too long cell or a value a column cannot take writes
// nothing. Ids follow the sheet rows: within each part custID = base + the rows since the last
// row written before it, over the largest id of customers, orders and hand-overs, ctcID the
// same over the persons; both read under the tables' write locks.
class CustomerImport {
public:
    // `log`: how far the embedded database's log may grow while the rows are written.
    CustomerImport(Database& db, const Session& session, const SqliteLogLimits& log = {})
        : db_(db), session_(session), log_(log)
    {
    }

    static QStringList templateCaptions(); // the template's columns, in order
    static QString templateText();         // as the tab shows it (with its trailing blank)

    // Returns the customers written. Throws UserRefusal (no file name, no chosen list, the
    // reader's refusals, a too long cell; then nothing is written) or DbError (what it leaves
    // written, its context says).
    int run(const CustomerImportRequest& request, const ImportRowProgress& progress = {});

private:
    Database& db_;
    const Session& session_;
    SqliteLogLimits log_;
};

} // namespace orb
