#include "platform/report/ReportLayout.h"

#include "platform/Clock.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportText.h"

#include "platform/UserRefusal.h"

#include <QSet>

#include <optional>

#include <cmath>

namespace orb {

// A text that shows the page count: how it was worked out, to work it out again with the count,
// and which of its lines the item shows (a text cut at a page's foot shows a part of them).
struct DeferredText {
    ExpressionScope scope;
    bool stretch = false;
    int firstLine = 0;
    int lineCount = 0;
};

// BandPiece and PageStart stay outside the anonymous namespace: StreamedReport's state, declared
// in the header, keeps page starts.

// A band made ready for one place on a page: its items measured from the band's top left
// corner, and the height it takes.
struct BandPiece {
    QVector<ReportDrawItem> items;
    double height = 0;
};

// Where a page begins: the step being placed when the page before it filled up, what of that
// step's band went on to this page, and the master row the headers read.
struct PageStart {
    int row = 0; // the master row of the step; the table's row count for the closing steps
    int sub = 0; // a row's bands (master, then each detail row's), or 0 the column footer and
                 // 1… the summary bands after the last row
    bool carried = false;
    bool carriedData = false;
    // The part carried over; empty where the whole band of the step went on, which is laid out
    // again from its row: a report of tens of thousands of pages keeps no band's texts per page.
    BandPiece piece;
    int currentRow = 0;
    bool wholeStep = false;
};

namespace {

constexpr double epsilon = 1e-6;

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

// The lines from `first` on, `count` of them, of a text that waits for the page count.
std::shared_ptr<const DeferredText> partOf(const std::shared_ptr<const DeferredText>& whole,
                                          int first, int count)
{
    if (!whole)
        return whole;
    DeferredText part = *whole;
    part.firstLine += first;
    part.lineCount = count;
    return std::make_shared<const DeferredText>(std::move(part));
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
        upper.deferred = partOf(item.deferred, 0, fit);
        first.items.append(upper);
        if (fit < item.lines.size()) {
            ReportDrawItem lower = item;
            lower.lines = item.lines.mid(fit);
            lower.deferred = partOf(item.deferred, fit, int(lower.lines.size()));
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

bool showsPageCount(const ReportObject& object)
{
    return object.kind == ObjectKind::Text
        && object.text.contains(QLatin1String("TOTALPAGES#"), Qt::CaseInsensitive);
}

// A text's lines for its box: a stretching band's box grows to hold them all, a fixed box shows
// those that fit, at least the first.
QStringList fittedLines(const ReportObject& object, bool stretch, const QString& text, QRectF& rect)
{
    QStringList lines = ReportText::breakLines(text, object.style, object.width);
    const double lineHeight = ReportText::lineHeight(object.style);
    const double needed = lines.size() * lineHeight + 2 * ReportText::paddingY;
    if (stretch) {
        rect.setHeight(qMax(object.height, needed));
    } else if (needed > object.height + epsilon) {
        const int fit = int(std::floor((object.height - 2 * ReportText::paddingY) / lineHeight + epsilon));
        lines = lines.mid(0, qMax(fit, 1));
    }
    return lines;
}

// Thrown by a sink that has the pages it wanted: ends the pass where it stands.
struct StopLayoutPass {};

// One pass over the data: bands placed page by page, each page handed on when it is full.
class Paginator {
public:
    // Takes each finished page with where the next one begins (null after the last page);
    // false stops the pass.
    using Sink = std::function<bool(PreparedPage& page, const PageStart* next)>;

    Paginator(const ReportTemplate& report, const ReportData& table, const ReportData& contact,
              const QDateTime& now, QStringList& warnings)
        : report_(report), table_(table), contact_(contact), now_(now), warnings_(warnings)
    {
        for (const ReportBand& band : report.bands) {
            bands_[int(band.type)].append(&band);
            for (const ReportObject& object : band.objects)
                if (showsPageCount(object))
                    countShown_.insert(&object);
        }
        const QSizeF paper = report.page.paperSize();
        paperHeight_ = paper.height();
        columnFooterReserve_ = templateHeight(BandType::ColumnFooter);
        const double pageFooter = templateHeight(BandType::PageFooter);
        bodyBottom_ = paperHeight_ - report.page.bottom - pageFooter;
        freshBodyTop_ = report.page.top + templateHeight(BandType::PageHeader)
                      + templateHeight(BandType::ColumnHeader);
    }

    // Lays pages out from `from`, the start of page `pageIndex` (from 0), until the last page
    // or until the sink stops it.
    void run(const PageStart& from, int pageIndex, const Sink& sink)
    {
        sink_ = &sink;
        pageNo_ = pageIndex;
        currentRow_ = from.currentRow;
        row_ = from.row;
        sub_ = from.sub;
        if (!from.carried)
            settle();
        try {
            // A whole band is laid out again as it was, on the page before this one.
            const BandPiece carried = from.carried && from.wholeStep ? stepPiece() : from.piece;
            startPage();
            if (from.carried) {
                place(carried, from.carriedData);
                advance();
            }
            for (; !finished(); advance())
                placeStep();
            finishPage();
            emitPage(nullptr);
        } catch (const StopLayoutPass&) {
        }
    }

private:
    const QVector<const ReportBand*>& bandsOf(BandType type) const { return bands_[int(type)]; }

    double templateHeight(BandType type) const
    {
        double height = 0;
        for (const ReportBand* band : bandsOf(type))
            height += band->height;
        return height;
    }

    int stepsOfRow() const
    {
        return int(bandsOf(BandType::MasterData).size())
             + contact_.rowCount() * int(bandsOf(BandType::DetailData).size());
    }

    bool finished() const
    {
        return row_ >= table_.rowCount() && sub_ > bandsOf(BandType::Summary).size();
    }

    void advance()
    {
        ++sub_;
        settle();
    }

    // Past a row's last band to the next row's first (a row may have none).
    void settle()
    {
        const int steps = stepsOfRow();
        while (row_ < table_.rowCount() && sub_ >= steps) {
            ++row_;
            sub_ = 0;
        }
    }

    // A master row's bands, then after each of them the detail bands once per detail row; after
    // the last row the column footer and the summary.
    void placeStep()
    {
        if (row_ < table_.rowCount()) {
            currentRow_ = row_;
            place(stepPiece(), true);
            return;
        }
        if (sub_ == 0) {
            placeColumnFooter();
            currentRow_ = table_.rowCount() - 1;
            return;
        }
        place(stepPiece(), false);
    }

    // The band of a step with a band: a row's (master or detail) or a summary's.
    BandPiece stepPiece()
    {
        if (row_ < table_.rowCount()) {
            const QVector<const ReportBand*>& masters = bandsOf(BandType::MasterData);
            if (sub_ < masters.size())
                return evaluate(*masters[sub_], table_, row_, row_ + 1);
            const QVector<const ReportBand*>& details = bandsOf(BandType::DetailData);
            const int detail = (sub_ - int(masters.size())) / int(details.size());
            const int band = (sub_ - int(masters.size())) % int(details.size());
            return evaluate(*details[band], contact_, detail, detail + 1);
        }
        return evaluateOnTable(*bandsOf(BandType::Summary)[sub_ - 1]);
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
        scope.page = pageNo_;
        scope.totalPages = 0; // measured so; filled in when the count is known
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
                item.lines = fittedLines(object, band.stretch, text, item.rect);
                if (countShown_.contains(&object))
                    item.deferred = std::make_shared<const DeferredText>(
                        DeferredText{scope, band.stretch, 0, int(item.lines.size())});
            }
            if (band.stretch)
                piece.height = qMax(piece.height, item.rect.normalized().bottom());
            piece.items.append(std::move(item));
        }
        return piece;
    }

    void put(const BandPiece& piece, double top)
    {
        for (ReportDrawItem item : piece.items) {
            item.rect.translate(report_.page.left, top);
            page_.items.append(std::move(item));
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
        if (pageNo_ >= maxReportPages)
            throw UserRefusal(tooManyPagesText());
        ++pageNo_;
        page_ = PreparedPage{};
        cursor_ = report_.page.top;
        if (pageNo_ == 1)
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
        const QVector<const ReportBand*>& footers = bandsOf(BandType::PageFooter);
        for (auto it = footers.rbegin(); it != footers.rend(); ++it) {
            const BandPiece piece = evaluateOnTable(**it);
            bottom -= piece.height;
            put(piece, bottom);
        }
    }

    void emitPage(const PageStart* next)
    {
        if (!(*sink_)(page_, next))
            throw StopLayoutPass{};
    }

    // The page is full: `piece` of the step being placed goes on overleaf (`whole`: all of it).
    void newPage(const BandPiece& piece, bool data, bool whole)
    {
        finishPage();
        const PageStart next{row_, sub_, true, data, whole ? BandPiece{} : piece, currentRow_, whole};
        emitPage(&next);
        startPage();
    }

    void place(BandPiece piece, bool data)
    {
        const double reserve = data ? columnFooterReserve_ : 0;
        const double limit = bodyBottom_ - reserve;
        const double freshRoom = limit - freshBodyTop_;
        bool whole = true;
        for (;;) {
            const double room = limit - cursor_;
            const bool pageHasBody = cursor_ > bodyTop_ + epsilon;
            if (piece.height <= room + epsilon) {
                putAtCursor(piece);
                break;
            }
            if (pageHasBody && piece.height <= freshRoom + epsilon) {
                newPage(piece, data, whole);
                continue;
            }
            // Taller than any page: fill this one up to a line boundary and go on overleaf.
            const double cut = cutAtLineBoundary(piece, room);
            if (cut <= epsilon) {
                if (pageHasBody) {
                    newPage(piece, data, whole);
                    continue;
                }
                putAtCursor(piece); // not even one line fits an empty page
                break;
            }
            auto [first, rest] = splitAt(piece, cut);
            putAtCursor(first);
            if (data)
                dataOnPage_ = true;
            piece = std::move(rest);
            whole = false;
            newPage(piece, data, whole);
        }
        if (data)
            dataOnPage_ = true;
    }

    const ReportTemplate& report_;
    const ReportData& table_;
    const ReportData& contact_;
    QDateTime now_;
    QStringList& warnings_;
    QVector<const ReportBand*> bands_[int(BandType::PageFooter) + 1];
    QSet<const ReportObject*> countShown_;
    const Sink* sink_ = nullptr;

    double paperHeight_ = 0;
    double bodyBottom_ = 0;
    double freshBodyTop_ = 0;
    double columnFooterReserve_ = 0;

    PreparedPage page_;
    int pageNo_ = 0; // the page being laid out, from 1
    int row_ = 0;
    int sub_ = 0;
    double cursor_ = 0;
    double bodyTop_ = 0;
    bool dataOnPage_ = false;
    int currentRow_ = 0;
};

bool usesTotalPages(const ReportTemplate& report)
{
    for (const ReportBand& band : report.bands)
        for (const ReportObject& object : band.objects)
            if (showsPageCount(object))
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

void fillPageCount(PreparedPage& page, int totalPages, QStringList& warnings)
{
    for (ReportDrawItem& item : page.items) {
        if (!item.deferred)
            continue;
        ExpressionScope scope = item.deferred->scope;
        scope.totalPages = totalPages;
        QRectF measured = item.rect;
        const QStringList lines = fittedLines(*item.object, item.deferred->stretch,
                                              ReportExpression::expand(item.object->text, scope, warnings),
                                              measured);
        item.lines = lines.mid(item.deferred->firstLine, item.deferred->lineCount);
        item.deferred.reset();
    }
}

struct StreamedReport::State {
    std::shared_ptr<const ReportTemplate> source;
    std::shared_ptr<const ReportData> table;
    std::shared_ptr<const ReportData> contact;
    QDateTime now;
    QStringList missing;
    QStringList warnings;
    bool usesCount = false;
    QVector<PageStart> starts; // where each page counted so far begins
    bool counted = false;
    std::optional<PreparedReport> held;

    // A pass from the start of page `from`: records where the pages after it begin, and hands
    // each page to `take` (false stops).
    void pass(int from, const std::function<bool(int, PreparedPage&)>& take)
    {
        QStringList scratch;
        // Warnings are those of the counting pass; a page laid out again adds none.
        const bool counting = !counted;
        Paginator paginator(*source, *table, *contact, now, counting ? warnings : scratch);
        int index = from;
        const Paginator::Sink sink = [&](PreparedPage& page, const PageStart* next) {
            if (next && index + 1 == starts.size())
                starts.append(*next);
            if (!next && index + 1 == starts.size())
                counted = true;
            return take(index++, page);
        };
        paginator.run(starts.at(from), from, sink);
    }
};

StreamedReport::StreamedReport(ReportTemplate report, std::shared_ptr<const ReportData> table,
                               std::shared_ptr<const ReportData> tableContact,
                               const ObjectTexts& objectTexts, const QDateTime& now)
    : d_(std::make_unique<State>())
{
    for (auto it = objectTexts.cbegin(); it != objectTexts.cend(); ++it)
        if (!report.setText(it.key(), it.value()))
            d_->missing << QStringLiteral("模板中没有对象：") + it.key();
    d_->usesCount = usesTotalPages(report);
    d_->source = std::make_shared<const ReportTemplate>(std::move(report));
    d_->table = table ? std::move(table) : std::make_shared<const ReportData>();
    d_->contact = tableContact ? std::move(tableContact) : std::make_shared<const ReportData>();
    d_->now = now.isValid() ? now : Clock::now();
    d_->starts.append(PageStart{});
}

StreamedReport::StreamedReport(PreparedReport prepared)
    : d_(std::make_unique<State>())
{
    d_->source = prepared.source ? prepared.source : std::make_shared<const ReportTemplate>();
    d_->warnings = prepared.warnings;
    d_->counted = true;
    d_->held = std::move(prepared);
}

StreamedReport::~StreamedReport() = default;

const ReportTemplate& StreamedReport::source() const
{
    return *d_->source;
}

const PageSetup& StreamedReport::page() const
{
    return d_->held ? d_->held->page : d_->source->page;
}

QStringList StreamedReport::warnings() const
{
    return d_->missing + d_->warnings;
}

bool StreamedReport::usesPageCount() const
{
    return d_->usesCount;
}

bool StreamedReport::counted() const
{
    return d_->counted;
}

int StreamedReport::pagesCounted() const
{
    return d_->held ? int(d_->held->pages.size()) : int(d_->starts.size());
}

bool StreamedReport::countOn(int pages)
{
    if (d_->counted)
        return true;
    const int from = int(d_->starts.size()) - 1;
    d_->pass(from, [from, pages](int index, PreparedPage&) { return index - from < pages; });
    return d_->counted;
}

int StreamedReport::pageCount()
{
    while (!countOn(1000)) {
    }
    return pagesCounted();
}

void StreamedReport::countForPages(const std::function<void()>& between)
{
    if (!d_->usesCount || !between)
        return;
    while (!countOn(20))
        between();
}

PreparedPage StreamedReport::pageAt(int index)
{
    PreparedPage found;
    forEachPage(
        [&found](int, PreparedPage& page) {
            found = std::move(page);
            return false;
        },
        index);
    return found;
}

PreparedPage StreamedReport::pageSoFar(int index)
{
    if (d_->held || !d_->usesCount || d_->counted)
        return pageAt(index);
    while (index >= d_->starts.size() && !d_->counted)
        countOn(qMax(1, index - int(d_->starts.size()) + 1));
    if (d_->counted)
        return pageAt(index);
    PreparedPage found;
    if (index < 0 || index >= d_->starts.size())
        return found;
    d_->pass(index, [&found](int, PreparedPage& page) {
        found = std::move(page);
        return false;
    });
    QStringList scratch;
    fillPageCount(found, -1, scratch);
    return found;
}

void StreamedReport::forEachPage(const PageVisitor& visit, int from)
{
    if (d_->held) {
        for (int i = qMax(from, 0); i < d_->held->pages.size(); ++i) {
            PreparedPage page = d_->held->pages[i];
            if (!visit(i, page))
                return;
        }
        return;
    }
    const int total = d_->usesCount ? pageCount() : 0;
    // A page not yet counted: count up to it.
    while (from >= d_->starts.size() && !d_->counted)
        countOn(qMax(1, from - int(d_->starts.size()) + 1));
    if (from < 0 || from >= d_->starts.size())
        return;
    QStringList scratch;
    d_->pass(from, [&](int index, PreparedPage& page) {
        if (d_->usesCount)
            fillPageCount(page, total, scratch);
        return visit(index, page);
    });
}

PreparedReport StreamedReport::prepared()
{
    if (d_->held)
        return *d_->held;
    PreparedReport prepared;
    prepared.source = d_->source;
    prepared.page = d_->source->page;
    const bool wasCounted = d_->counted;
    d_->pass(0, [&prepared](int, PreparedPage& page) {
        prepared.pages.append(std::move(page));
        return true;
    });
    // Laid out once, counted on the way: the count goes in afterwards.
    QStringList scratch;
    for (PreparedPage& page : prepared.pages)
        fillPageCount(page, int(prepared.pages.size()), wasCounted ? scratch : d_->warnings);
    prepared.warnings = warnings();
    return prepared;
}

std::shared_ptr<const ReportData> borrowedData(const ReportData& data)
{
    return std::shared_ptr<const ReportData>(std::shared_ptr<const ReportData>(), &data);
}

PreparedReport prepareReport(ReportTemplate report, const ReportData& table,
                             const ReportData& tableContact, const ObjectTexts& objectTexts,
                             const QDateTime& now)
{
    // The caller's data outlive the report's preparation.
    StreamedReport streamed(std::move(report), borrowedData(table), borrowedData(tableContact),
                            objectTexts, now);
    return streamed.prepared();
}

} // namespace orb
