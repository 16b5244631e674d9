#pragma once

// The import tab in the main window, as the page's tests drive it: a logged-in user, the tab's
// controls, lists of named rows, and the records the imports leave.

#include "exchange/import/ExcelImportPage.h"
#include "exchange/import/ImportRunRecord.h"
#include "support/Builders.h"
#include "support/GuiTestBase.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class QLineEdit;
class QSpinBox;
class QToolButton;

namespace orb {
class Database;
class Tmain;
} // namespace orb

namespace orb::test {

// 张三, the user every page test logs in as.
QString importingRep();

struct PageFixture {
    explicit PageFixture(const QStringList& rights = allRights());
    Tmain& main();
    Database& db();
    ExcelImportPage& page();
    void openSettings();
    // Both imports' chosen lists and the raw-data import's chosen text filled in.
    void fillChoices();
    bool choicesEmpty();
    // The rows of raw data.
    qint64 rows();

    GuiTestBase gui;
};

// A record a killed program left (its lock held by nobody): the user's own import. With a stamp,
// as this program leaves it (the import from row 2); without one, as an older program left it.
void addNeverEnded(Database& db, qint64 userId, const QString& file, qint64 written, int nextRow,
                   ImportTag tag = ImportTag::RawData, const std::optional<ImportFileStamp>& stamp = {});

// Every right, but 数据删重 without `tidyUp`.
QStringList rightsWithTidyUp(bool tidyUp);
// The rows "tag", "tidyUp" (the right to 数据删重) and "said" (the easy way out is told).
void tidyUpRightRows();

// The controls of one import's tab.
struct ImportTabControls {
    QLineEdit* file;
    QSpinBox* firstRow;
    QToolButton* import;
    QToolButton* browse;
};
ImportTabControls tabControls(ExcelImportPage& page, ImportTag tag);

// Row 1 the import's captions, rows 2 … lastRow named 公司r.
void writeNamedList(const QString& path, ImportTag tag, int lastRow);
// writeNamedList's list saved again with 100 rows on top: 新公司1 … 新公司100, then 公司2 … 公司lastRow.
void writeWithRowsOnTop(const QString& path, int lastRow);
// The names the import wrote, each with how often.
QMap<QString, int> namesWritten(Database& db, ImportTag tag);
// Each of rows first … lastRow of writeNamedList's list once.
QMap<QString, int> namedRowsOnce(int first, int lastRow);
qint64 recordsLeft(Database& db);
// The tab of `tag` with writeNamedList's list of `lastRow` rows saved at `path` and typed in.
ImportTabControls tabWithList(PageFixture& f, ImportTag tag, const QString& path, int lastRow);

// 导入数据 pressed again after a stop that left `stays` rows of writeNamedList's list written and
// the row after them in the box: the rest is written, each row once, the box goes back to 2, no
// record is left, and the page shown then tells nothing.
void goOnAfterAStop(PageFixture& f, ImportTag tag, qint64 stays, int lastRow);

// A raw-data list of rows 2 … 3001 written at `path` and imported from the tab, stopped half-way
// by a refused row while the import's record is refused its delete too (as a full disk refuses
// both): the record stays, with the row in the box. The database is mended afterwards. Returns
// the rows written.
qint64 stopLeavingTheRecord(PageFixture& f, const ImportTabControls& tab, const QString& path);

} // namespace orb::test
