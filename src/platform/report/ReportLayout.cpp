#include "platform/report/ReportLayout.h"

#include "platform/Clock.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportText.h"

#include <cmath>

namespace orb {

namespace {

constexpr double epsilon = 1e-6;

// A band made ready for one place on a page: its items measured from the band's top left
// corner, and the height it takes.
struct BandPiece {
    QVector<ReportDrawItem> items;
    double height = 0;
};

bool isText(const ReportDrawItem& item)
{
    return item.object->kind == ObjectKind::Text;
}

double lineHeightOf(const ReportDrawItem& item)
{
    return ReportText::lineHeight(item.object->style);
}

// Where the bottom of a text's first `count` lines lies, from the band's top.
double linesBottom(const ReportDrawItem& item, int count)
{
    return item.rect.top() + ReportText::paddingY + count * lineHeightOf(item);
}

// The highest cut at or above `wanted` that runs between lines of every text it crosses and
// above every line or picture it would cross.
double cutAtLineBoundary(const BandPiece& piece, double wanted)
{
    double cut = wanted;
    for (bool moved = true; moved;) {
        moved = false;
        for (const ReportDrawItem& item : piece.items) {
            const QRectF r = item.rect.normalized();
            if (r.top() >= cut - epsilon || r.bottom() <= cut + epsilon)
                continue;
            double boundary = r.top();
            if (isText(item)) {
                const int fit = int(std::floor((cut - linesBottom(item, 0)) / lineHeightOf(item) + epsilon));
                if (fit >= item.lines.size())
                    continue; // the box crosses, its lines do not
                if (fit > 0)
                    boundary = linesBottom(item, fit);
            }
            if (boundary < cut - epsilon) {
                cut = boundary;
                moved = true;
            }
        }
    }
    return cut;
}

// Splits a piece at a cut found by cutAtLineBoundary: what lies above goes into the first part,
// the rest moves up into the second; a text cut through keeps its upper lines in the first.
std::pair<BandPiece, BandPiece> splitAt(const BandPiece& piece, double cut)
{
    BandPiece first;
    BandPiece rest;
    first.height = cut;
    for (const ReportDrawItem& item : piece.items) {
        const QRectF r = item.rect.normalized();
        if (r.bottom() <= cut + epsilon) {
            first.items.append(item);
            continue;
        }
        if (r.top() >= cut - epsilon) {
            ReportDrawItem moved = item;
            moved.rect.translate(0, -cut);
            rest.items.append(moved);
            continue;
        }
        if (!isText(item)) {
            ReportDrawItem moved = item;
            moved.rect.translate(0, -r.top());
            rest.items.append(moved);
            continue;
        }
        const int fit = qBound(0, int(std::floor((cut - linesBottom(item, 0)) / lineHeightOf(item) + epsilon)),
                               int(item.lines.size()));
        ReportDrawItem upper = item;
        upper.rect.setBottom(cut);
        upper.lines = item.lines.mid(0, fit);
        first.items.append(upper);
        if (fit < item.lines.size()) {
            ReportDrawItem lower = item;
            lower.lines = item.lines.mid(fit);
            const double needed = lower.lines.size() * lineHeightOf(item) + 2 * ReportText::paddingY;
            lower.rect = QRectF(r.left(), 0, r.width(), qMax(needed, r.bottom() - cut));
            rest.items.append(lower);
        }
    }
    rest.height = qMax(piece.height - cut, 0.0);
    for (const ReportDrawItem& item : std::as_const(rest.items))
        rest.height = qMax(rest.height, item.rect.normalized().bottom());
    return {first, rest};
}

// One pass over the data: bands placed page by page.
class Paginator {
public:
    Paginator(const ReportTemplate& report, const ReportData& table, const ReportData& contact,
              int totalPages, const QDateTime& now, QStringList& warnings)
        : report_(report), table_(table), contact_(contact), totalPages_(totalPages), now_(now),
          warnings_(warnings)
    {
        const QSizeF paper = report.page.paperSize();
        paperHeight_ = paper.height();
        columnFooterReserve_ = templateHeight(BandType::ColumnFooter);
        const double pageFooter = templateHeight(BandType::PageFooter);
        bodyBottom_ = paperHeight_ - report.page.bottom - pageFooter;
        freshBodyTop_ = report.page.top + templateHeight(BandType::PageHeader)
                      + templateHeight(BandType::ColumnHeader);
    }

    QVector<PreparedPage> run()
    {
        startPage();
        for (int row = 0; row < table_.rowCount(); ++row) {
            currentRow_ = row;
            for (const ReportBand* band : bandsOf(BandType::MasterData))
                place(evaluate(*band, table_, row, row + 1), true);
            for (int detail = 0; detail < contact_.rowCount(); ++detail)
                for (const ReportBand* band : bandsOf(BandType::DetailData))
                    place(evaluate(*band, contact_, detail, detail + 1), true);
        }
        placeColumnFooter();
        currentRow_ = table_.rowCount() - 1;
        for (const ReportBand* band : bandsOf(BandType::Summary))
            place(evaluateOnTable(*band), false);
        finishPage();
        return pages_;
    }

private:
    QVector<const ReportBand*> bandsOf(BandType type) const
    {
        QVector<const ReportBand*> list;
        for (const ReportBand& band : report_.bands)
            if (band.type == type)
                list.append(&band);
        return list;
    }

    double templateHeight(BandType type) const
    {
        double height = 0;
        for (const ReportBand* band : bandsOf(type))
            height += band->height;
        return height;
    }

    // Bands other than the data bands read the master row printed last (the first one before
    // any, the last one in the summary).
    BandPiece evaluateOnTable(const ReportBand& band)
    {
        const int row = qMin(qMax(currentRow_, 0), table_.rowCount() - 1);
        return evaluate(band, table_, row, row + 1);
    }

    BandPiece evaluate(const ReportBand& band, const ReportData& data, int row, int line)
    {
        ExpressionScope scope;
        scope.report = &report_;
        scope.data = &data;
        scope.row = row;
        scope.line = row >= 0 ? line : 0;
        scope.page = int(pages_.size());
        scope.totalPages = totalPages_;
        scope.now = now_;

        BandPiece piece;
        piece.height = band.height;
        piece.items.reserve(band.objects.size());
        for (const ReportObject& object : band.objects) {
            ReportDrawItem item;
            item.object = &object;
            if (object.kind == ObjectKind::Line) {
                item.rect = QRectF(object.from, object.to);
            } else {
                item.rect = QRectF(object.x, object.y, object.width, object.height);
            }
            if (object.kind == ObjectKind::Text) {
                scope.objectName = object.name;
                const QString text = ReportExpression::expand(object.text, scope, warnings_);
                item.lines = ReportText::breakLines(text, object.style, object.width);
                const double lineHeight = ReportText::lineHeight(object.style);
                const double needed = item.lines.size() * lineHeight + 2 * ReportText::paddingY;
                if (band.stretch) {
                    item.rect.setHeight(qMax(object.height, needed));
                } else if (needed > object.height + epsilon) {
                    // A fixed box shows the lines that fit in it, at least the first.
                    const int fit = int(std::floor((object.height - 2 * ReportText::paddingY) / lineHeight + epsilon));
                    item.lines = item.lines.mid(0, qMax(fit, 1));
                }
            }
            if (band.stretch)
                piece.height = qMax(piece.height, item.rect.normalized().bottom());
            piece.items.append(item);
        }
        return piece;
    }

    void put(const BandPiece& piece, double top)
    {
        PreparedPage& page = pages_.last();
        for (ReportDrawItem item : piece.items) {
            item.rect.translate(report_.page.left, top);
            page.items.append(item);
        }
    }

    void putAtCursor(const BandPiece& piece)
    {
        put(piece, cursor_);
        cursor_ += piece.height;
    }

    void startPage()
    {
        // A huge data set, or a band meant to fill kilometres, would run on for minutes.
        if (pages_.size() >= maxReportPages)
            throw UserRefusal(tooManyPagesText());
        pages_.append(PreparedPage{});
        cursor_ = report_.page.top;
        if (pages_.size() == 1)
            for (const ReportBand* band : bandsOf(BandType::Title))
                putAtCursor(evaluateOnTable(*band));
        for (const ReportBand* band : bandsOf(BandType::PageHeader))
            putAtCursor(evaluateOnTable(*band));
        for (const ReportBand* band : bandsOf(BandType::ColumnHeader))
            putAtCursor(evaluateOnTable(*band));
        bodyTop_ = cursor_;
        dataOnPage_ = false;
    }

    void placeColumnFooter()
    {
        if (!dataOnPage_)
            return;
        for (const ReportBand* band : bandsOf(BandType::ColumnFooter))
            putAtCursor(evaluateOnTable(*band));
        dataOnPage_ = false;
    }

    void finishPage()
    {
        placeColumnFooter();
        double bottom = paperHeight_ - report_.page.bottom;
        const QVector<const ReportBand*> footers = bandsOf(BandType::PageFooter);
        for (auto it = footers.rbegin(); it != footers.rend(); ++it) {
            const BandPiece piece = evaluateOnTable(**it);
            bottom -= piece.height;
            put(piece, bottom);
        }
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    void place(BandPiece piece, bool data)
    {
        const double reserve = data ? columnFooterReserve_ : 0;
        const double limit = bodyBottom_ - reserve;
        const double freshRoom = limit - freshBodyTop_;
        for (;;) {
            const double room = limit - cursor_;
            const bool pageHasBody = cursor_ > bodyTop_ + epsilon;
            if (piece.height <= room + epsilon) {
                putAtCursor(piece);
                break;
            }
            if (pageHasBody && piece.height <= freshRoom + epsilon) {
                newPage();
                continue;
            }
            // Taller than any page: fill this one up to a line boundary and go on overleaf.
            const double cut = cutAtLineBoundary(piece, room);
            if (cut <= epsilon) {
                if (pageHasBody) {
                    newPage();
                    continue;
                }
                putAtCursor(piece); // not even one line fits an empty page
                break;
            }
            auto [first, rest] = splitAt(piece, cut);
            putAtCursor(first);
            if (data)
                dataOnPage_ = true;
            piece = rest;
            newPage();
        }
        if (data)
            dataOnPage_ = true;
    }

    const ReportTemplate& report_;
    const ReportData& table_;
    const ReportData& contact_;
    int totalPages_;
    QDateTime now_;
    QStringList& warnings_;

    double paperHeight_ = 0;
    double bodyBottom_ = 0;
    double freshBodyTop_ = 0;
    double columnFooterReserve_ = 0;

    QVector<PreparedPage> pages_;
    double cursor_ = 0;
    double bodyTop_ = 0;
    bool dataOnPage_ = false;
    int currentRow_ = 0;
};

bool usesTotalPages(const ReportTemplate& report)
{
    for (const ReportBand& band : report.bands)
        for (const ReportObject& object : band.objects)
            if (object.kind == ObjectKind::Text
                && object.text.contains(QLatin1String("TOTALPAGES#"), Qt::CaseInsensitive))
                return true;
    return false;
}

} // namespace

QString tooManyPagesText()
{
    return QStringLiteral("报表超过了%1页，没有生成。").arg(maxReportPages);
}

QRectF ReportDrawItem::lineRect(int index) const
{
    const QRectF inner = rect.adjusted(ReportText::paddingX, ReportText::paddingY,
                                       -ReportText::paddingX, -ReportText::paddingY);
    const double lineHeight = ReportText::lineHeight(object->style);
    const double spare = qMax(0.0, inner.height() - lines.size() * lineHeight);
    double offset = 0;
    if (object->style.vAlign & Qt::AlignVCenter)
        offset = spare / 2;
    else if (object->style.vAlign & Qt::AlignBottom)
        offset = spare;
    return QRectF(inner.left(), inner.top() + offset + index * lineHeight, inner.width(), lineHeight);
}

QString PreparedReport::textDump() const
{
    QString dump;
    for (int i = 0; i < pages.size(); ++i) {
        dump += QStringLiteral("page %1\n").arg(i + 1);
        for (const ReportDrawItem& item : pages[i].items)
            for (const QString& line : item.lines)
                dump += item.object->name + QLatin1Char(' ') + line + QLatin1Char('\n');
    }
    return dump;
}

PreparedReport prepareReport(ReportTemplate report, const ReportData& table,
                             const ReportData& tableContact, const ObjectTexts& objectTexts,
                             const QDateTime& now)
{
    QStringList missing;
    for (auto it = objectTexts.cbegin(); it != objectTexts.cend(); ++it)
        if (!report.setText(it.key(), it.value()))
            missing << QStringLiteral("模板中没有对象：") + it.key();

    PreparedReport prepared;
    auto source = std::make_shared<const ReportTemplate>(std::move(report));
    prepared.source = source;
    prepared.page = source->page;
    const QDateTime moment = now.isValid() ? now : Clock::now();

    prepared.pages = Paginator(*source, table, tableContact, 0, moment, prepared.warnings).run();
    // The page count is known only after a first pass.
    if (usesTotalPages(*source)) {
        const int total = int(prepared.pages.size());
        prepared.warnings.clear();
        prepared.pages = Paginator(*source, table, tableContact, total, moment, prepared.warnings).run();
    }
    prepared.warnings = missing + prepared.warnings;
    return prepared;
}

} // namespace orb
