#pragma once

#include "core/schema/Schema.h"
#include "exchange/export/DataExport.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace orb {

// A value as read and the stored type of its column.
struct ExportCell {
    QVariant value;
    ColumnType type = ColumnType::Text;
};

// The text a cell shows: dates yyyy-MM-dd, numbers in general form, nothing for NULL, texts as
// stored.
QString exportCellText(const ExportCell& cell);

// One file format: the titles, then the rows in order, then finish() puts the file in place.
// A writer dropped before finish() leaves nothing behind.
class ExportWriter {
public:
    virtual ~ExportWriter() = default;
    virtual void titles(const QStringList& titles) = 0;
    virtual void row(const QList<ExportCell>& cells) = 0;
    // Throws UserRefusal when the file cannot be written.
    virtual void finish() = 0;
};

// Throws UserRefusal when the file cannot be started.
std::unique_ptr<ExportWriter> makeExportWriter(ExportFormat format, const QString& path);

} // namespace orb
