#include "platform/report/ListReport.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportText.h"
#include "platform/ui/Colours.h"

#include <QPointer>
#include <QSqlQuery>

#include <numeric>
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

TextStyle textStyle(Qt::Alignment align = Qt::AlignLeft, double size = 9)
{
    TextStyle style;
    style.fontSize = size;
    style.hAlign = align;
    style.vAlign = Qt::AlignVCenter;
    style.wordWrap = false;
    style.elide = true;
    return style;
}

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
    o.style = textStyle(align, size);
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

// The columns' widths as given, the running number's widened to what the largest number the
// list prints needs, so that none is cut.
QList<double> columnWidths(const ListDefinition& list, int rowCount)
{
    QList<double> widths;
    widths.reserve(list.columns.size());
    for (const ListColumn& column : list.columns) {
        double width = column.width;
        if (column.field.isEmpty() && rowCount > 0)
            width = qMax(width, ReportText::fittingWidth(QString::number(rowCount), textStyle()));
        widths.append(width);
    }
    return widths;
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

// The printed fields of a list's rows in its current order (a sort by a title click applies),
// read as the layout reaches them. A paged list's rows come by their keys through its own
// statement and bound values, a stretch at a time, so that its first page is laid out before the
// rest is read; rows the statement no longer gives, and one being edited, come from the list, as
// do every row of a list held in memory. Rows past the list's end now (it was read again
// meanwhile) print empty.
class ListRows final : public ReportRowSource {
public:
    ListRows(QStringList fields, const Dataset& rows)
        : fields_(std::move(fields))
        , list_(const_cast<Dataset*>(&rows))
        , count_(rows.count())
    {
        Database* db = rows.database();
        const QString key = rows.pageKeyField();
        if (!rows.isPaged() || !db || !Database::isPlainIdentifier(key))
            return;
        // The statement wrapped, as the list pages it: its conditions and bound values apply
        // unchanged, and only the printed columns are worked out.
        QStringList select{QStringLiteral("orb_print.") + key};
        for (const QString& field : std::as_const(fields_)) {
            if (!rows.hasField(field) || !Database::isPlainIdentifier(field))
                return;
            select.append(QStringLiteral("orb_print.") + field);
        }
        key_ = key;
        byKey_ = QStringLiteral("SELECT %1 FROM (%2) orb_print WHERE orb_print.%3 ")
                     .arg(select.join(u','), rows.sql(), key);
    }

    int rowCount() const override { return count_; }

    QVector<QVariantList> rows(int first, int count) const override
    {
        QVector<QVariantList> out;
        const Dataset* list = list_.data();
        const int end = qMin(first + count, list ? list->count() : 0);
        for (int row = first; row < end && byKey_.isEmpty(); ++row)
            out.append(loadedRow(fields_, *list, row));
        if (first < end && !byKey_.isEmpty())
            out = readByKey(*list, first, end);
        while (out.size() < count && first + out.size() < count_)
            out.append(QVariantList(fields_.size()));
        return out;
    }

private:
    QVector<QVariantList> readByKey(const Dataset& list, int first, int end) const
    {
        // The rows' keys; whole numbers rising from row to row (a list in key order) are read
        // as one range of keys where most keys of the range are the list's, any others by the
        // list of them: rows that share a sort value rise by their keys too, spread over the whole
        // table, and a range over them would read it all.
        QVector<QVariant> keys;
        keys.reserve(end - first);
        QList<qint64> numbers; // the keys, where every one is a whole number
        numbers.reserve(end - first);
        bool allWhole = true;
        bool rising = true;
        qint64 lowest = 0;
        qint64 last = 0;
        for (int row = first; row < end; ++row) {
            keys.append(list.keyOfRow(row));
            bool whole = false;
            const qint64 number = keys.constLast().toLongLong(&whole);
            rising = rising && whole && (row == first || number > last);
            if (whole)
                numbers.append(number);
            else if (!keys.constLast().isNull())
                allWhole = false;
            if (row == first)
                lowest = number;
            last = number;
        }
        const bool asRange = rising && double(last) - double(lowest) < 2.0 * keys.size();
        QHash<QString, int> rowOfKey;
        rowOfKey.reserve(keys.size());
        QVariantList params = list.bindsByName() ? QVariantList() : list.boundValues();
        QVariantMap named = list.boundNamedValues();
        const auto bind = [&](const QString& name, const QVariant& value) {
            if (!list.bindsByName()) {
                params.append(value);
                return QStringLiteral("?");
            }
            named.insert(name, value);
            return name;
        };
        // Whole-number keys go as one bound list: a statement of two thousand bound values
        // cost PostgreSQL more to plan than to run.
        const bool asList = !asRange && allWhole && !numbers.isEmpty() && !list.bindsByName();
        QStringList marks;
        for (int i = 0; i < keys.size(); ++i) {
            if (keys.at(i).isNull())
                continue;
            rowOfKey.insert(keys.at(i).toString(), i);
            if (!asRange && !asList)
                marks.append(bind(QStringLiteral(":orb_p%1").arg(i), keys.at(i)));
        }
        QString condition;
        if (asRange) {
            const QString from = bind(QStringLiteral(":orb_from"), keys.constFirst());
            const QString to = bind(QStringLiteral(":orb_to"), keys.constLast());
            condition = QStringLiteral(">= %1 AND orb_print.%2 <= %3").arg(from, key_, to);
        } else if (asList) {
            const Dialect& dialect = list.database()->dialect();
            params.append(dialect.keyListValue(numbers));
            condition = QStringLiteral("IN (SELECT orb_key.id FROM %1 orb_key)").arg(dialect.keyListTable());
        } else if (!marks.isEmpty()) {
            condition = QStringLiteral("IN (%1)").arg(marks.join(u','));
        }
        QVector<QVariantList> read(end - first);
        QVector<bool> found(end - first, false);
        if (!condition.isEmpty() && !failed_) {
            Database& db = *list.database();
            const QString sql = byKey_ + condition;
            // A statement that cannot be wrapped (a column named twice, say) is read through the
            // list; inside a transaction the failed try must not spoil the caller's work.
            std::optional<Transaction> attempt;
            if (db.inTransaction())
                attempt.emplace(db);
            try {
                QStringList names;
                const auto take = [&](QVector<QVariant>& values) {
                    const int at = rowOfKey.value(values.at(0).toString(), -1);
                    if (at < 0 || found.at(at))
                        return;
                    values.removeFirst();
                    read[at] = std::move(values);
                    found[at] = true;
                };
                if (list.bindsByName())
                    db.readRows(sql, named, names, take);
                else
                    db.readRows(sql, params, names, take);
                if (attempt)
                    attempt->commit();
            } catch (const DbError&) {
                failed_ = true;
            }
        }
        const bool editing = list.state() == Dataset::State::Edit || list.state() == Dataset::State::Insert;
        for (int i = 0; i < read.size(); ++i) {
            if (!found.at(i) || (editing && first + i == list.currentRow()))
                read[i] = loadedRow(fields_, list, first + i);
        }
        return read;
    }

    QStringList fields_;
    QPointer<Dataset> list_;
    int count_ = 0;
    QString key_;
    QString byKey_; // the wrapped statement up to its condition on the key; empty: read through the list
    mutable bool failed_ = false;
};

} // namespace

ReportTemplate ListReport::toTemplate(const ListDefinition& list, int rowCount)
{
    ReportTemplate report;
    report.page.size = QPageSize::A4;
    report.page.orientation = QPageLayout::Landscape;
    report.page.left = report.page.top = report.page.right = report.page.bottom = 10;
    const QList<double> widths = columnWidths(list, rowCount);
    const double width = qMin(std::accumulate(widths.cbegin(), widths.cend(), 0.0), pageWidth);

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
        const double w = qMin(widths.at(i), pageWidth - x);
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
    return ReportData::streamed(std::move(columns), std::make_shared<ListRows>(fields, rows));
}

std::unique_ptr<StreamedReport> ListReport::stream(const ListDefinition& list, const Dataset& rows,
                                                   const QDateTime& now)
{
    return std::make_unique<StreamedReport>(toTemplate(list, rows.count()),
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
