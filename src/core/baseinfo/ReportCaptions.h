#pragma once

#include "core/baseinfo/GridColumns.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QString>

namespace orb {

class Database;

// The record kinds that reports print: each with its fixed columns under the captions the
// templates know them by, then its user-defined columns under their fieldinfo captions.
enum class ReportRecordKind { Orders, Customer, Opportunity, Material, Source };

// The fixed columns of a kind, in the reports' column order.
QList<ReportColumn> reportFixedColumns(ReportRecordKind kind);

// The user-defined columns of a kind, captioned by the trimmed fieldinfo captions; an empty one
// becomes "自定义字段N" (field columns) or "线索N" (clue columns). `captionKey` is the fieldinfo
// column of each, in the same order.
struct ReportUserColumn {
    QString captionKey; // "d1", "m3", …
    ReportColumn column;
};
QList<ReportUserColumn> reportUserColumns(ReportRecordKind kind, const UserCaptions& captions);

// Fixed, then user-defined columns.
QList<ReportColumn> reportColumns(ReportRecordKind kind, const UserCaptions& captions);

// The same, with the captions read from fieldinfo now. Throws DbError.
QList<ReportColumn> reportColumns(ReportRecordKind kind, Database& db);

// The detail templates show the user captions in text objects named after the fieldinfo column
// ("d1label" …): each gets its caption, printed as it is.
ObjectTexts reportCaptionLabels(ReportRecordKind kind, const UserCaptions& captions);

} // namespace orb
