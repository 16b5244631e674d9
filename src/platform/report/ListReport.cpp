#include "platform/report/ListReport.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/ListReads.h"
#include "platform/db/ListStatement.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportRowsBeside.h"
#include "platform/report/ReportText.h"
#include "platform/ui/Colours.h"

#include <QPointer>
#include <QSqlQuery>

#include <numeric>
#include <optional>
#include <tuple>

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

// Keys past the list's last one read are read this many at a time at least, as the list reads
// them.
constexpr int keyChunk = 5000;

// What a list printout reads of a paged list, taken from the list when the printout starts: its
// statement and bound values, the key of each row it knows, and the values of the rows the
// database cannot give (one being edited, one not posted yet), in the list's order then (a sort
// by a title click applies). The rows are then read by their keys, a stretch at a time, on any
// connection to the list's database, so that the first page is laid out before the rest is read;
// the keys that a long list in key order had not read yet are read along as the rows reach them.
// Rows the statement no longer gives print empty.
class ListSnapshot final : public ReportRowReader {
public:
    ListSnapshot(QStringList fields, const Dataset& list)
        : fields_(std::move(fields))
        , statement_{list.sql(), {}, list.boundValues(), list.boundNamedValues(), list.bindsByName()}
        , key_(list.pageKeyField())
        , count_(list.count())
        , keys_(list.knownKeys())
    {
        std::tie(unreadFirst_, unreadCount_) = list.unreadKeys();
        unreadEnd_ = unreadFirst_ + unreadCount_;
        keys_.resize(count_);
        // The statement wrapped, as the list pages it: its conditions and bound values apply
        // unchanged, and only the printed columns are worked out.
        QStringList select{QStringLiteral("orb_print.") + key_};
        for (const QString& field : std::as_const(fields_))
            select.append(QStringLiteral("orb_print.") + field);
        columns_ = select.join(u',');
        const bool editing = list.state() == Dataset::State::Edit || list.state() == Dataset::State::Insert;
        const int edited = editing ? list.currentRow() : -1;
        for (int row = 0; row < count_; ++row)
            if (!isUnread(row) && (row == edited || keys_.isNull(row)))
                fromList_.insert(row, loadedRow(fields_, list, row));
    }

    // Whether a list can be printed so: paged, by a key and fields of plain names.
    static bool canRead(const QStringList& fields, const Dataset& list)
    {
        if (!list.isPaged() || !list.database() || !Database::isPlainIdentifier(list.pageKeyField()))
            return false;
        for (const QString& field : fields)
            if (!list.hasField(field) || !Database::isPlainIdentifier(field))
                return false;
        return true;
    }

    int rowCount() const override { return count_; }
    int fieldCount() const { return int(fields_.size()); }

    QVector<QVariantList> rows(Database& db, int first, int count) override
    {
        const int end = qMin(first + count, count_);
        if (first < 0 || first >= end)
            return {};
        readKeysThrough(db, end - 1);
        QVector<QVariantList> read = readByKey(db, first, end);
        for (int i = 0; i < read.size(); ++i)
            if (const auto it = fromList_.constFind(first + i); it != fromList_.cend())
                read[i] = *it;
        return read;
    }

private:
    bool isUnread(int row) const { return row >= unreadFirst_ && row < unreadEnd_; }

    // The keys after the last one known, up to row `row` (and a chunk more), in key order.
    void readKeysThrough(Database& db, int row)
    {
        const int from = unreadFirst_;
        if (unreadCount_ == 0 || row < from || !keys_.areNumbers())
            return;
        const int wanted = qMin(qMax(row + 1 - from, keyChunk), unreadCount_);
        const QString after = from > 0 && !keys_.isNull(from - 1)
            ? QStringLiteral(" WHERE orb_page.%1 > %2").arg(key_).arg(keys_.number(from - 1))
            : QString();
        int got = 0;
        statement_
            .wrapped(key_, QStringLiteral("orb_page.") + key_, {},
                     QStringLiteral("%1 ORDER BY orb_page.%2 LIMIT %3").arg(after, key_).arg(wanted))
            .read(db, [&](QVector<QVariant>& values) {
                if (got < wanted)
                    keys_.set(from + got++, values.at(0));
            });
        unreadFirst_ += got;
        // Fewer than asked for: the rows were deleted since the list's count, and print empty.
        unreadCount_ = got < wanted ? 0 : unreadCount_ - got;
    }

    QVector<QVariantList> readByKey(Database& db, int first, int end)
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
            keys.append(keys_.at(row));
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
        QVariantList params = statement_.byName ? QVariantList() : statement_.params;
        QVariantMap named = statement_.namedParams;
        const auto bind = [&](const QString& name, const QVariant& value) {
            if (!statement_.byName) {
                params.append(value);
                return QStringLiteral("?");
            }
            named.insert(name, value);
            return name;
        };
        // Whole-number keys go as one bound list: a statement of two thousand bound values
        // cost PostgreSQL more to plan than to run.
        const bool asList = !asRange && allWhole && !numbers.isEmpty() && !statement_.byName;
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
            const Dialect& dialect = db.dialect();
            params.append(dialect.keyListValue(numbers));
            condition = QStringLiteral("IN (SELECT orb_key.id FROM %1 orb_key)").arg(dialect.keyListTable());
        } else if (!marks.isEmpty()) {
            condition = QStringLiteral("IN (%1)").arg(marks.join(u','));
        }
        QVector<QVariantList> read(end - first, QVariantList(fields_.size()));
        if (condition.isEmpty())
            return read;
        QVector<bool> found(end - first, false);
        const auto readAs = [&](bool wholeRows) {
            const QString sql = QStringLiteral("SELECT %1 FROM (%2) orb_print WHERE orb_print.%3 %4")
                                    .arg(wholeRows ? QStringLiteral("orb_print.*") : columns_,
                                         statement_.sql, key_, condition);
            QStringList names;
            // Where the key and each printed field stand in what is read.
            QVector<int> at;
            const auto take = [&](QVector<QVariant>& values) {
                if (at.isEmpty())
                    at = wholeRows ? columnsIn(names) : positionsInOrder();
                if (at.at(0) < 0)
                    throw DbError(QStringLiteral("%1: the key field is not in the list").arg(key_));
                const int row = rowOfKey.value(values.at(at.at(0)).toString(), -1);
                if (row < 0 || found.at(row))
                    return;
                QVariantList line;
                line.reserve(fields_.size());
                for (int i = 1; i < at.size(); ++i)
                    line.append(at.at(i) >= 0 ? std::move(values[at.at(i)]) : QVariant());
                read[row] = std::move(line);
                found[row] = true;
            };
            if (statement_.byName)
                db.readRows(sql, named, names, take);
            else
                db.readRows(sql, params, names, take);
        };
        // A statement whose printed columns cannot be picked out (a column named twice, say) is
        // read whole, as the list reads its pages; inside a transaction the failed try must not
        // spoil the caller's work.
        if (!wholeRows_) {
            std::optional<Transaction> attempt;
            if (db.inTransaction())
                attempt.emplace(db);
            try {
                readAs(false);
                if (attempt)
                    attempt->commit();
                return read;
            } catch (const DbError& e) {
                if (e.cause() == DbError::Cause::ConnectionLost)
                    throw;
                wholeRows_ = true;
            }
        }
        readAs(true);
        return read;
    }

    // The key's and the printed fields' columns, as selected.
    QVector<int> positionsInOrder() const
    {
        QVector<int> at(fields_.size() + 1);
        std::iota(at.begin(), at.end(), 0);
        return at;
    }

    // The key's and the printed fields' columns among a whole row's `names` (the first of a name
    // given twice, as the list takes it); -1 where there is none.
    QVector<int> columnsIn(const QStringList& names) const
    {
        QVector<int> at;
        at.reserve(fields_.size() + 1);
        const auto columnOf = [&names](const QString& field) {
            for (int i = 0; i < names.size(); ++i)
                if (names.at(i).compare(field, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        };
        at.append(columnOf(key_));
        for (const QString& field : fields_)
            at.append(columnOf(field));
        return at;
    }

    QStringList fields_;
    ListStatement statement_;
    QString key_;
    QString columns_; // the key and the printed fields, as the wrapped statement selects them
    int count_ = 0;
    DatasetKeys keys_;
    // The rows whose keys the list had not read when the printout started: those from
    // unreadFirst_ on, unreadCount_ of them, are still to be read (in key order).
    int unreadFirst_ = 0;
    int unreadCount_ = 0;
    int unreadEnd_ = 0;
    QHash<int, QVariantList> fromList_;
    bool wholeRows_ = false;
};

// A paged list's rows read through what was taken of it, on the list's own connection, as the
// layout reaches them. Rows past the list's end now (it was read again, or closed meanwhile) print
// empty.
class ListRowsHere final : public ReportRowSource {
public:
    ListRowsHere(std::shared_ptr<ListSnapshot> snapshot, const Dataset& rows)
        : snapshot_(std::move(snapshot))
        , list_(const_cast<Dataset*>(&rows))
        , count_(snapshot_->rowCount())
        , columns_(int(snapshot_->fieldCount()))
    {
    }

    int rowCount() const override { return count_; }

    QVector<QVariantList> rows(int first, int count) const override
    {
        const Dataset* list = list_.data();
        const int end = qMin(first + count, list && list->database() ? list->count() : 0);
        QVector<QVariantList> out;
        if (first < end)
            out = snapshot_->rows(*list->database(), first, end - first);
        while (out.size() < count && first + out.size() < count_)
            out.append(QVariantList(columns_));
        return out;
    }

private:
    std::shared_ptr<ListSnapshot> snapshot_;
    QPointer<Dataset> list_;
    int count_ = 0;
    int columns_ = 0;
};

// The rows of a list held in memory (or of one whose statement cannot be read by its keys) as
// the list has them; rows past its end now print empty.
class LoadedListRows final : public ReportRowSource {
public:
    LoadedListRows(QStringList fields, const Dataset& rows)
        : fields_(std::move(fields))
        , list_(const_cast<Dataset*>(&rows))
        , count_(rows.count())
    {
    }

    int rowCount() const override { return count_; }

    QVector<QVariantList> rows(int first, int count) const override
    {
        QVector<QVariantList> out;
        const Dataset* list = list_.data();
        const int end = qMin(first + count, list ? list->count() : 0);
        for (int row = first; row < end; ++row)
            out.append(loadedRow(fields_, *list, row));
        while (out.size() < count && first + out.size() < count_)
            out.append(QVariantList(fields_.size()));
        return out;
    }

private:
    QStringList fields_;
    QPointer<Dataset> list_;
    int count_ = 0;
};

// The fields of the list's columns and totals, each once.
QStringList printedFields(const ListDefinition& list)
{
    QStringList fields;
    for (const ListColumn& column : list.columns)
        if (!column.field.isEmpty() && !fields.contains(column.field, Qt::CaseInsensitive))
            fields << column.field;
    for (const ListSum& sum : list.sums)
        if (!fields.contains(sum.field, Qt::CaseInsensitive))
            fields << sum.field;
    return fields;
}

QList<ReportColumn> reportColumnsOf(const QStringList& fields)
{
    QList<ReportColumn> columns;
    for (const QString& field : fields)
        columns.append({field, field});
    return columns;
}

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
    const QStringList fields = printedFields(list);
    if (!ListSnapshot::canRead(fields, rows))
        return ReportData::streamed(reportColumnsOf(fields), std::make_shared<LoadedListRows>(fields, rows));
    return ReportData::streamed(reportColumnsOf(fields),
                                std::make_shared<ListRowsHere>(std::make_shared<ListSnapshot>(fields, rows), rows));
}

ReportData ListReport::dataBesideWindow(const ListDefinition& list, const Dataset& rows)
{
    const QStringList fields = printedFields(list);
    // Another connection would not see the writes of the list's transaction.
    if (!ListSnapshot::canRead(fields, rows) || rows.database()->inTransaction() || !ListReads::available())
        return dataOf(list, rows);
    // The totals under the list are added up as the rows come.
    QList<int> totalled;
    for (const ListSum& sum : list.sums)
        for (int i = 0; i < fields.size(); ++i)
            if (fields.at(i).compare(sum.field, Qt::CaseInsensitive) == 0)
                totalled.append(i);
    return ReportData::streamed(reportColumnsOf(fields),
                                std::make_shared<ReportRowsBeside>(*rows.database(),
                                                                   std::make_shared<ListSnapshot>(fields, rows),
                                                                   totalled));
}

std::unique_ptr<StreamedReport> ListReport::stream(const ListDefinition& list, const Dataset& rows,
                                                   const QDateTime& now)
{
    return std::make_unique<StreamedReport>(toTemplate(list, rows.count()),
                                            std::make_shared<const ReportData>(dataOf(list, rows)),
                                            nullptr, ObjectTexts(), now);
}

std::unique_ptr<StreamedReport> ListReport::streamBesideWindow(const ListDefinition& list,
                                                               const Dataset& rows, const QDateTime& now)
{
    return std::make_unique<StreamedReport>(toTemplate(list, rows.count()),
                                            std::make_shared<const ReportData>(dataBesideWindow(list, rows)),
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
