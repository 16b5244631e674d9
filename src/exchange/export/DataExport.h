#pragma once

#include "core/baseinfo/GridColumns.h"
#include "platform/db/BoundSql.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace orb {

class Database;
class Dialect;

// The record kinds of the data export, in the order of its kind choice; the chooser's Tag is
// the value plus one.
enum class ExportKind { Orders = 0, Opportunities, Customers, RawData, Sources };
constexpr int exportKindCount = 5;

// "订单", "商机", "客户", "原始资料", "资源库".
const QStringList& exportKindTexts();
// The kind's table and its id column.
QString exportTable(ExportKind kind);
QString exportIdColumn(ExportKind kind);

// The captions of the date-range column, of the person column and of the contains-condition
// (query items: the fixed ones, then the kind's non-empty user captions, trimmed).
QStringList exportDateCaptions(ExportKind kind);
QStringList exportPersonCaptions(ExportKind kind);
QStringList exportQueryItems(ExportKind kind, const UserCaptions& captions);
// The captions a user may export, in the order the chooser offers them.
QStringList exportColumnCaptions(ExportKind kind, const UserCaptions& captions);

// The column a caption names, or empty. Captions are trimmed; the fixed captions are compared
// first, then the user captions, and the last match wins; an empty caption names nothing.
QString exportDateColumn(ExportKind kind, const QString& caption);
QString exportPersonColumn(ExportKind kind, const QString& caption);
QString exportQueryColumn(ExportKind kind, const QString& caption, const UserCaptions& captions);
QString exportColumn(ExportKind kind, const QString& caption, const UserCaptions& captions);

// What narrows the exported rows. A condition whose caption the kind does not know, or whose
// value is empty, narrows nothing.
struct ExportConditions {
    bool dateOn = false;
    QString dateCaption;
    QDate from;
    QDate to;
    QString personCaption;
    QString person;
    QString queryItem;
    QString content;
};

class ExportQuery {
public:
    // The kind's rows with an id other than 0 under the conditions, in id order, every value
    // bound; each column named comes from the fixed tables above.
    static BoundSql build(const Dialect& dialect, ExportKind kind, const ExportConditions& conditions,
                          const UserCaptions& captions);
    // The conditions alone, each beginning " AND ".
    static BoundSql conditions(const Dialect& dialect, ExportKind kind,
                               const ExportConditions& conditions, const UserCaptions& captions);
};

enum class ExportFormat { Excel, Html, Txt };

// ".xlsx", ".htm", ".txt".
QString exportSuffix(ExportFormat format);
// The name with the format's extension appended unless it ends so already (letter case aside).
QString exportFileName(const QString& name, ExportFormat format);

struct ExportRequest {
    ExportKind kind = ExportKind::Orders;
    ExportConditions conditions;
    QStringList columns; // chosen captions, in export order
    ExportFormat format = ExportFormat::Excel;
    QString file;        // the whole name, extension included
};

// Writes the rows of a kind into a file: titles first, then one row per record, read from the
// database a page at a time. The file is written beside its place and replaces an older one only
// when complete; a failure leaves neither a partial file nor a changed older one.
class DataExport {
public:
    explicit DataExport(Database& db);

    // The number of rows written. Throws UserRefusal for a chosen caption that no longer names
    // a column, or when the file cannot be written; DbError when the database refuses.
    // `rowsWritten` hears the rows written so far, a page at a time.
    qint64 run(const ExportRequest& request,
               const std::function<void(qint64 rows)>& rowsWritten = {});
    // The number of rows an export of the request writes now.
    qint64 count(const ExportRequest& request);

    // "导出项<caption>已不存在，请重新选择导出的数据项。"
    static QString missingColumnMessage(const QString& caption);
    // Rows read at a time.
    static constexpr int pageSize = 2000;

private:
    Database& db_;
};

} // namespace orb
