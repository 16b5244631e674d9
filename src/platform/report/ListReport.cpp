#include "platform/report/ListReport.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportExpression.h"
#include "platform/ui/Colours.h"

#include <QSqlQuery>

#include <optional>

namespace orb {

namespace {

constexpr double pageWidth = 277; // A4 landscape less two 10 mm margins
constexpr double headerHeight = 16;
constexpr double headingHeight = 7;
constexpr double lineHeight = 5;
constexpr double summaryHeight = 9;
constexpr double sumWidth = 70;
constexpr int headingFill = 16773345; // the strip's tint, as the lists have always had it

ReportObject text(const QString& name, double x, double y, double width, double height,
                  const QString& content, Qt::Alignment align = Qt::AlignLeft, double size = 9)
{
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.name = name;
    o.x = x;
    o.y = y;
    o.width = width;
    o.height = height;
    o.text = content;
    o.style.fontSize = size;
    o.style.hAlign = align;
    o.style.vAlign = Qt::AlignVCenter;
    o.style.wordWrap = false;
    o.style.elide = true;
    return o;
}

ReportObject rule(const QString& name, double y, double width)
{
    ReportObject o;
    o.kind = ObjectKind::Line;
    o.name = name;
    o.from = QPointF(0, y);
    o.to = QPointF(width, y);
    o.lineWidth = 0.1;
    o.lineColour = QColor(Qt::gray);
    return o;
}

double widthOf(const ListDefinition& list)
{
    double width = 0;
    for (const ListColumn& column : list.columns)
        width += column.width;
    return qMin(width, pageWidth);
}

QString fieldText(const ListColumn& column)
{
    return column.field.isEmpty() ? QStringLiteral("[LINE#]")
                                  : QLatin1Char('[') + column.field + QLatin1Char(']');
}

QVariantList loadedRow(const QStringList& fields, const Dataset& rows, int row)
{
    QVariantList line;
    line.reserve(fields.size());
    for (const QString& field : fields)
        line.append(rows.fieldValue(row, field));
    return line;
}

// The rows of a paged list read once by its own statement and bound values, put in the list's
// order by their keys: a printout of every row would otherwise read them page by page. Rows the
// statement no longer gives, and one being edited, come from the list. Empty when the list
// lacks a field.
QVector<QVariantList> pagedListValues(const QStringList& fields, const Dataset& rows)
{
    Database* db = rows.database();
    const QString key = rows.pageKeyField();
    if (!db || !Database::isPlainIdentifier(key))
        return {};
    // The statement wrapped, as the list pages it: its conditions and bound values apply
    // unchanged, and only the printed columns are worked out.
    QStringList select{QStringLiteral("orb_print.") + key};
    for (const QString& field : fields) {
        if (!rows.hasField(field) || !Database::isPlainIdentifier(field))
            return {};
        select.append(QStringLiteral("orb_print.") + field);
    }
    const QString sql = QStringLiteral("SELECT %1 FROM (%2) orb_print").arg(select.join(u','), rows.sql());
    // A statement that cannot be wrapped (a column named twice, say) is read through the list;
    // inside a transaction the failed try must not spoil the caller's work.
    std::optional<Transaction> attempt;
    if (db->inTransaction())
        attempt.emplace(*db);
    QSqlQuery query;
    try {
        query = rows.bindsByName() ? db->query(sql, rows.boundNamedValues())
                                   : db->query(sql, rows.boundValues());
    } catch (const DbError&) {
        return {};
    }

    QVector<QVariantList> read;
    QHash<QString, int> rowOfKey;
    rowOfKey.reserve(rows.count());
    read.reserve(rows.count());
    const int columns = int(fields.size());
    while (query.next()) {
        QVariantList line;
        line.reserve(columns);
        for (int column = 1; column <= columns; ++column)
            line.append(query.value(column));
        rowOfKey.insert(query.value(0).toString(), int(read.size()));
        read.append(std::move(line));
    }
    query.finish();
    if (attempt)
        attempt->commit();

    const bool editing = rows.state() == Dataset::State::Edit || rows.state() == Dataset::State::Insert;
    QVector<QVariantList> values;
    values.reserve(rows.count());
    // Every key at once rather than a chunk at a time as the loop goes.
    if (rows.count() > 0)
        rows.keyOfRow(rows.count() - 1);
    for (int row = 0; row < rows.count(); ++row) {
        const QVariant id = rows.keyOfRow(row);
        const int at = id.isNull() ? -1 : rowOfKey.value(id.toString(), -1);
        if (at < 0 || (editing && row == rows.currentRow()))
            values.append(loadedRow(fields, rows, row));
        else
            values.append(std::move(read[at]));
    }
    return values;
}

} // namespace

ReportTemplate ListReport::toTemplate(const ListDefinition& list)
{
    ReportTemplate report;
    report.page.size = QPageSize::A4;
    report.page.orientation = QPageLayout::Landscape;
    report.page.left = report.page.top = report.page.right = report.page.bottom = 10;
    const double width = widthOf(list);

    ReportBand header;
    header.type = BandType::PageHeader;
    header.height = headerHeight;
    ReportObject title = text(QStringLiteral("Title"), 0, 0, pageWidth, 9,
                              ReportExpression::literal(list.title), Qt::AlignHCenter, 16);
    title.style.bold = true;
    header.objects << title
                   << text(QStringLiteral("PrintDate"), 0, 9.5, 100, 6,
                           QString::fromUtf8(printDateCaption) + QStringLiteral("[DATE]"))
                   << text(QStringLiteral("PageNo"), pageWidth - 100, 9.5, 100, 6,
                           QString::fromUtf8(pageCaption) + QStringLiteral("[PAGE#]"),
                           Qt::AlignRight);

    ReportBand headings;
    headings.type = BandType::ColumnHeader;
    headings.height = headingHeight;
    ReportObject strip = text(QStringLiteral("HeadingStrip"), 0, 0.5, width, headingHeight - 0.5, {});
    strip.style.fill = colourFromBgr(headingFill);
    strip.style.frameSides = FrameLeft | FrameTop | FrameRight | FrameBottom;
    strip.style.frameColour = QColor(0xC0, 0xC0, 0xC0); // silver
    headings.objects << strip;

    ReportBand line;
    line.type = BandType::MasterData;
    line.height = lineHeight;

    double x = 0;
    for (int i = 0; i < list.columns.size(); ++i) {
        const ListColumn& column = list.columns[i];
        // A column that would leave the page is cut at its edge.
        const double w = qMin(column.width, pageWidth - x);
        if (w <= 0)
            break;
        ReportObject heading = text(QStringLiteral("Heading%1").arg(i + 1), x, 0.5, w,
                                    headingHeight - 0.5, ReportExpression::literal(column.caption),
                                    column.alignment);
        heading.style.bold = true;
        headings.objects << heading;
        line.objects << text(QStringLiteral("Field%1").arg(i + 1), x, 0, w, lineHeight - 0.3,
                             fieldText(column), column.alignment);
        x += w;
    }
    line.objects << rule(QStringLiteral("Rule"), lineHeight - 0.2, width);

    ReportBand summary;
    summary.type = BandType::Summary;
    summary.height = summaryHeight;
    summary.objects << text(QStringLiteral("Count"), 0, 2, sumWidth, 6,
                            QString::fromUtf8(countCaption) + QStringLiteral("[COUNT()]"));
    for (int i = 0; i < list.sums.size(); ++i) {
        const ListSum& sum = list.sums[i];
        summary.objects << text(QStringLiteral("Sum%1").arg(i + 1), sumWidth * (i + 1), 2,
                                sumWidth, 6,
                                ReportExpression::literal(sum.caption)
                                    + QStringLiteral("[SUM(%1)]").arg(sum.field));
    }

    report.bands = {header, headings, line, summary};
    return report;
}

ReportData ListReport::dataOf(const ListDefinition& list, const Dataset& rows)
{
    QStringList fields;
    for (const ListColumn& column : list.columns)
        if (!column.field.isEmpty() && !fields.contains(column.field, Qt::CaseInsensitive))
            fields << column.field;
    for (const ListSum& sum : list.sums)
        if (!fields.contains(sum.field, Qt::CaseInsensitive))
            fields << sum.field;

    QList<ReportColumn> columns;
    for (const QString& field : std::as_const(fields))
        columns.append({field, field});
    QVector<QVariantList> values = rows.isPaged() ? pagedListValues(fields, rows)
                                                  : QVector<QVariantList>();
    if (values.isEmpty() && rows.count() > 0) {
        values.reserve(rows.count());
        for (int row = 0; row < rows.count(); ++row)
            values.append(loadedRow(fields, rows, row));
    }
    return ReportData(std::move(columns), std::move(values));
}

std::unique_ptr<StreamedReport> ListReport::stream(const ListDefinition& list, const Dataset& rows,
                                                   const QDateTime& now)
{
    return std::make_unique<StreamedReport>(toTemplate(list),
                                            std::make_shared<const ReportData>(dataOf(list, rows)),
                                            nullptr, ObjectTexts(), now);
}

PreparedReport ListReport::prepare(const ListDefinition& list, const Dataset& rows,
                                   const QDateTime& now)
{
    return stream(list, rows, now)->prepared();
}

ListColumn listNumberColumn(double width)
{
    return {QStringLiteral("序号"), {}, width, Qt::AlignHCenter};
}

ListColumn listColumn(const char* caption, const char* field, double width)
{
    return {QString::fromUtf8(caption), QLatin1String(field), width, Qt::AlignLeft};
}

} // namespace orb
