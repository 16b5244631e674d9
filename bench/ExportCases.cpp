// The data export's paths: a whole customer table with 40 columns into each file format,
// from the button to the file in place.
#include "Bench.h"

#include "exchange/export/DataExport.h"

#include <QTemporaryDir>

namespace orb::bench {

namespace {

constexpr int exportColumnCount = 40;

// The first 40 captions the chooser offers for customers (its fixed ones, then the user's),
// starting over when the user has named fewer fields.
QStringList exportedCaptions(const Fixture& f)
{
    const QStringList offered = exportColumnCaptions(ExportKind::Customers, f.captions);
    QStringList chosen;
    while (chosen.size() < exportColumnCount)
        chosen.append(offered.at(chosen.size() % offered.size()));
    return chosen;
}

// The same columns, each at most once, for the bare read.
QString exportedColumnList(const Fixture& f)
{
    QStringList columns{exportIdColumn(ExportKind::Customers)};
    for (const QString& caption : exportedCaptions(f))
        columns.append(exportColumn(ExportKind::Customers, caption, f.captions));
    return columns.join(QStringLiteral(", "));
}

Case exportCase(const QString& name, ExportFormat format, Budget budget)
{
    return {name,
            [format](Fixture& f) {
                static QTemporaryDir dir;
                ExportRequest request;
                request.kind = ExportKind::Customers;
                request.columns = exportedCaptions(f);
                request.format = format;
                request.file = dir.filePath(exportFileName(QStringLiteral("customers"), format));
                return DataExport(f.db).run(request);
            },
            [](Fixture& f) {
                return f.bare.rows(QStringLiteral("SELECT %1 FROM customer WHERE custID <> 0 ORDER BY custID")
                                       .arg(exportedColumnList(f)));
            },
            budget};
}

} // namespace

void registerExportCases(QList<Case>& cases)
{
    cases.append(exportCase(QStringLiteral("data export: 100 000 customers, 40 columns, .xlsx"),
                            ExportFormat::Excel, {0, 15000, 400}));
    cases.append(exportCase(QStringLiteral("data export: 100 000 customers, 40 columns, .txt"),
                            ExportFormat::Txt, {0, 5000, 0}));
}

} // namespace orb::bench
