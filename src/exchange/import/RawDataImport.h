#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

namespace orb {

class Database;
class Session;

// Which sheet column holds what: the fixed template order, or the order the user chose.
enum class ImportLayout { Template, Chosen };

struct RawDataImportRequest {
    QString path;
    ImportLayout layout = ImportLayout::Template;
    QStringList chosen; // Chosen: the caption of sheet column k + 1 at position k
    bool shared = false; // into the shared raw-data pool instead of the rep's own
};

// How far an import is: the rows it has taken from the sheet so far (those it writes), how many
// of them are written, and how much of the file is read, in thousandths.
struct ImportCount {
    qint64 read = 0;
    qint64 written = 0;
    int permille = 0;
};
using ImportRowProgress = std::function<void(const ImportCount& count)>;

// What both Excel imports share: the checks before the file is read, and the rows read.

// A template's sheet column: its caption and the column it fills.
struct ImportTemplateColumn {
    const char16_t* caption;
    const char* column;
};
// The captions of a template, in order.
QStringList importTemplateCaptions(std::span<const ImportTemplateColumn> columns);

// A sheet column (from 1) an import reads, and whether it fills a one-line text column (at most
// lineTextMaxLength characters).
struct ImportCell {
    int sheetColumn = 0;
    bool limited = false;
};

// Refuses (UserRefusal) an empty file name, and in chosen order an empty list or one without
// the caption 客户全称 itself, before the file is read. Returns the full name's sheet column.
int importNameColumn(const QString& path, ImportLayout layout, const QStringList& chosen);

// An import's rows as the file is read, holding only the row being read: each row an import
// writes (from row 2, with a non-blank trimmed name) goes to `row` with the cells asked for,
// untrimmed and checked. Throws the reader's refusals or, for a too long cell, tooLongMessage.
// `count` hears the rows taken and the part of the file read; the rows written are the caller's.
using ImportRowHandler = std::function<void(int sheetRow, const QStringList& cells)>;
void readImportRows(const QString& path, int nameColumn, const QList<ImportCell>& cells,
                    const ImportRowHandler& row, ImportCount& count, const ImportRowProgress& progress);

// The Excel import of raw data: each sheet row from row 2 with a full name becomes a row of
// material owned by the current rep. The rows are written as the file is read, all in one
// transaction: a refused file, a too long cell or a failing row writes nothing.
class RawDataImport {
public:
    RawDataImport(Database& db, const Session& session) : db_(db), session_(session) {}

    static QStringList templateCaptions(); // the template's columns, in order
    static QString templateText();         // as the tab shows them
    static QString ignoredColumn();        // （忽略此列）: a column the import skips
    static QString fullNameCaption();      // 客户全称
    static QString noFileMessage();
    static QString noChosenListMessage();
    static QString doneMessage();
    // "第r行第c列的内容太长（最多255个字符）。"
    static QString tooLongMessage(int row, int column);

    // Returns the rows written. Throws UserRefusal (no file name, no chosen list, the reader's
    // refusals, a too long cell) or DbError; then nothing is written.
    int run(const RawDataImportRequest& request, const ImportRowProgress& progress = {});

private:
    Database& db_;
    const Session& session_;
};

} // namespace orb
