#include "platform/report/ReportRenderer.h"

#include "platform/FailureCause.h"

#include "platform/UserRefusal.h"
#include "platform/report/PdfFile.h"
#include "platform/report/ReportText.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QDeadlineTimer>
#include <QMutex>
#include <QQueue>
#include <QSaveFile>
#include <QScopeGuard>
#include <QThread>
#include <QWaitCondition>
#include <QTextLayout>

#include <atomic>
#include <cerrno>
#include <exception>
#include <optional>

namespace orb {

namespace {

// Texts an object shows again and again (a city, a rep, a date) are shaped once: shaping is a
// large part of painting a line. An object whose texts hardly repeat (names, numbers) soon goes
// back to plain drawing, and none keeps more than the cap.
constexpr qsizetype rendererShapesCap = 4000;
constexpr int rendererShapesTrial = 256;

// A text object's font at the painter's resolution, measured once for all its lines.
struct TextLook {
    QFont font;
    QFontMetricsF metrics{QFont()}; // the font's on the painter's device
    double ascent = 0;
    double height = 0; // one line: ascent and descent
    QHash<QString, QList<QGlyphRun>> shapes; // glyphs with the baseline's start at the origin
    int lookups = 0;
    int repeats = 0;
    bool shapesPay = true;
    // Characters whose line shapes as the characters shaped one by one, set side by side (Han,
    // digits, common punctuation): each shaped once, with its font, glyph and advance.
    struct Char {
        int font = -1; // into charFonts; -1: shaped only with its neighbours
        quint32 glyph = 0;
        double advance = 0;
    };
    QHash<char16_t, Char> chars;
    QList<QRawFont> charFonts;
};

// What the pages of one painting share: the looks of the objects, which thousands of lines of a
// long report use again.
struct PaintCache {
    QHash<const ReportObject*, TextLook> looks;
    // Worth it over many pages on one device only.
    bool keepShapes = false;
};

class PagePainter {
public:
    PagePainter(QPainter& painter, PaintCache& cache)
        : p_(&painter), device_(painter.device()), direction_(painter.layoutDirection()), cache_(cache),
          scale_(painter.device()->logicalDpiX() / 25.4)
    {
    }
    // Straight into a PDF, its texts measured and shaped for `metrics` (a device of the PDF's
    // resolution).
    PagePainter(PdfFile& pdf, QPaintDevice& metrics, PaintCache& cache)
        : pdf_(&pdf), device_(&metrics), cache_(cache), scale_(metrics.logicalDpiX() / 25.4)
    {
    }

    QRectF mm(const QRectF& r) const
    {
        return QRectF(r.left() * scale_, r.top() * scale_, r.width() * scale_, r.height() * scale_);
    }
    QPointF mm(const QPointF& point) const { return point * scale_; }

    QPen pen(const QColor& colour, double widthMm) const
    {
        QPen pen(colour);
        pen.setWidthF(qMax(widthMm * scale_, 1.0));
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    }

    TextLook& lookOf(const ReportObject* object)
    {
        auto it = cache_.looks.find(object);
        if (it == cache_.looks.end()) {
            TextLook look;
            look.font = ReportText::font(object->style);
            look.metrics = QFontMetricsF(look.font, device_);
            look.ascent = look.metrics.ascent();
            look.height = look.metrics.ascent() + look.metrics.descent();
            it = cache_.looks.insert(object, look);
        }
        return *it;
    }

    void text(const ReportDrawItem& item, const QVector<ReportHighlight>& hits)
    {
        const TextStyle& style = item.object->style;
        const QRectF box = mm(item.rect);
        if (style.fill.isValid()) {
            flush();
            fill(box, style.fill);
        }
        if (item.lines.isEmpty() && !style.frameSides)
            return;
        TextLook& look = lookOf(item.object);
        const QFont& font = look.font;
        if (p_ && (!fontSet_ || !(font == lastFont_))) {
            p_->setFont(font);
            lastFont_ = font;
            fontSet_ = true;
        }
        const QFontMetricsF& metrics = look.metrics;
        if (!hits.isEmpty())
            flush();
        for (const ReportHighlight& hit : hits) {
            if (hit.line < 0 || hit.line >= item.lines.size())
                continue;
            const QString& line = item.lines[hit.line];
            const QRectF area = mm(item.lineRect(hit.line));
            const double width = metrics.horizontalAdvance(line);
            double left = area.left();
            if (style.hAlign & Qt::AlignHCenter)
                left += (area.width() - width) / 2;
            else if (style.hAlign & Qt::AlignRight)
                left += area.width() - width;
            const double x = left + metrics.horizontalAdvance(line.left(hit.start));
            const double w = metrics.horizontalAdvance(line.mid(hit.start, hit.length));
            fill(QRectF(x, area.top(), w, area.height()), hit.current ? QColor(255, 150, 50) : QColor(255, 240, 90));
        }
        if (!penSet_ || textColour_ != style.colour) {
            flush();
            if (p_)
                p_->setPen(style.colour);
            textColour_ = style.colour;
            penSet_ = true;
        }
        // Each line on its baseline, centred in its line's height (one line, not clipped).
        for (int i = 0; i < item.lines.size(); ++i) {
            const QString& line = item.lines[i];
            if (line.isEmpty())
                continue;
            const QRectF area = mm(item.lineRect(i));
            const double top = area.top() + (area.height() - look.height) / 2 + look.ascent;
            const auto placed = [&](double width) {
                double x = area.left();
                if (style.hAlign & Qt::AlignRight)
                    x += area.width() - width;
                else if (style.hAlign & Qt::AlignHCenter)
                    x += (area.width() - width) / 2;
                return QPointF(x, top);
            };
            const bool aligned = style.hAlign & (Qt::AlignHCenter | Qt::AlignRight);
            if (pdf_ && composable(look, line)) {
                double width = 0;
                for (const TextLook::Char& shapedChar : std::as_const(composed_))
                    width += shapedChar.advance;
                QPointF at = placed(width);
                const QPointF start = at;
                for (const TextLook::Char& shapedChar : std::as_const(composed_)) {
                    queue(look.charFonts[shapedChar.font], {}, shapedChar.glyph, at);
                    at.rx() += shapedChar.advance;
                }
                decorate(look, start, width);
                continue;
            }
            const double width = aligned || (pdf_ && !undecorated(look)) ? metrics.horizontalAdvance(line) : 0;
            const QPointF baseline = placed(width);
            const QList<QGlyphRun>* runs = cache_.keepShapes && shapeable(look, line) ? shapesOf(look, line) : nullptr;
            std::optional<QList<QGlyphRun>> once;
            if (!runs && pdf_) {
                if (line.contains(QLatin1Char('\t')))
                    throw PdfFile::Unsupported("tabbed text");
                once = shaped(look, line);
                runs = &*once;
            }
            if (runs) {
                for (const QGlyphRun& run : *runs)
                    queue(baseline, run);
                if (pdf_)
                    decorate(look, baseline, width);
            } else {
                flush();
                p_->drawText(baseline, line);
            }
        }
        if (style.frameSides) {
            flush();
            penSet_ = false;
            const QColor& colour = style.frameColour;
            const double width = style.frameWidth;
            if (style.frameSides & FrameLeft)
                stroke(box.topLeft(), box.bottomLeft(), colour, width);
            if (style.frameSides & FrameTop)
                stroke(box.topLeft(), box.topRight(), colour, width);
            if (style.frameSides & FrameRight)
                stroke(box.topRight(), box.bottomRight(), colour, width);
            if (style.frameSides & FrameBottom)
                stroke(box.bottomLeft(), box.bottomRight(), colour, width);
        }
    }

    static bool undecorated(const TextLook& look)
    {
        return !look.font.underline() && !look.font.strikeOut() && !look.font.overline();
    }

    // A PDF line's underline, strike-out and overline, where the font's metrics put them.
    void decorate(const TextLook& look, const QPointF& baseline, double width)
    {
        if (undecorated(look) || width <= 0)
            return;
        flush();
        const QFontMetricsF& metrics = look.metrics;
        const double thickness = qMax(metrics.lineWidth(), 1.0);
        const auto rule = [&](double y) {
            pdf_->fillRect(QRectF(baseline.x(), y - thickness / 2, width, thickness), textColour_);
        };
        if (look.font.underline())
            rule(baseline.y() + metrics.underlinePos());
        if (look.font.strikeOut())
            rule(baseline.y() - metrics.strikeOutPos());
        if (look.font.overline())
            rule(baseline.y() - metrics.overlinePos());
    }

    // Whether the line may be set from its characters shaped one by one (then `composed_` holds
    // them, in order); shapes the characters not met before.
    bool composable(TextLook& look, const QString& line)
    {
        composed_.clear();
        if (line.isEmpty())
            return false;
        for (const QChar c : line) {
            auto it = look.chars.constFind(c.unicode());
            if (it == look.chars.cend())
                it = look.chars.insert(c.unicode(), shapedChar(look, c));
            if (it->font < 0)
                return false;
            composed_.append(*it);
        }
        return true;
    }

    // Han characters, digits and the punctuation of numbers, dates and addresses shape alike
    // alone and among others: no kerning, ligature or contextual form joins them.
    static bool standsAlone(QChar c)
    {
        const char16_t u = c.unicode();
        if (c.isSurrogate())
            return false;
        if (c.script() == QChar::Script_Han)
            return true;
        if ((u >= u'0' && u <= u'9') || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF01 && u <= 0xFF5E))
            return true;
        return QStringView(u" -:./,()#@+%*_").contains(c);
    }

    TextLook::Char shapedChar(TextLook& look, QChar c) const
    {
        TextLook::Char shapedChar;
        if (!standsAlone(c))
            return shapedChar;
        // Twice, so the second glyph's place gives the advance as a line sets it.
        const QList<QGlyphRun> runs = setOnOneLine(look, QString(2, c));
        if (runs.size() != 1 || runs.first().glyphIndexes().size() != 2 || runs.first().flags())
            return shapedChar;
        const QList<quint32> glyphs = runs.first().glyphIndexes();
        const QList<QPointF> positions = runs.first().positions();
        if (glyphs[0] != glyphs[1] || positions[0].y() != positions[1].y())
            return shapedChar;
        const QRawFont font = runs.first().rawFont();
        qsizetype index = look.charFonts.indexOf(font);
        if (index < 0) {
            look.charFonts.append(font);
            index = look.charFonts.size() - 1;
        }
        shapedChar.font = int(index);
        shapedChar.glyph = runs.first().glyphIndexes().first();
        shapedChar.advance = positions[1].x() - positions[0].x();
        return shapedChar;
    }

    // drawText places an underline a hair apart from a glyph run's: such texts stay drawn.
    static bool shapeable(const TextLook& look, const QString& line)
    {
        return !look.font.underline() && !look.font.strikeOut() && !look.font.overline()
            && !line.contains(QLatin1Char('\t'));
    }

    // The line shaped as drawText shapes it, kept for the next time; null where keeping does
    // not pay or the cap is reached.
    const QList<QGlyphRun>* shapesOf(TextLook& look, const QString& line)
    {
        if (!look.shapesPay)
            return nullptr;
        ++look.lookups;
        auto it = look.shapes.constFind(line);
        if (it != look.shapes.cend()) {
            ++look.repeats;
            return &*it;
        }
        if (look.lookups >= rendererShapesTrial && look.repeats * 2 < look.lookups) {
            look.shapesPay = false;
            look.shapes.clear();
            return nullptr;
        }
        if (look.shapes.size() >= rendererShapesCap)
            return nullptr;
        return &*look.shapes.insert(line, shaped(look, line));
    }

    // The text set on one line on this device, as drawText sets it (the line's top left at the
    // origin); `ascent` gets the line's ascent. Empty where no line could be set.
    QList<QGlyphRun> setOnOneLine(const TextLook& look, const QString& text, double* ascent = nullptr) const
    {
        QTextLayout layout(text, look.font, device_);
        QTextOption option;
        option.setTextDirection(direction_);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine only = layout.createLine();
        layout.endLayout();
        if (!only.isValid())
            return {};
        if (ascent)
            *ascent = only.ascent();
        return layout.glyphRuns();
    }

    // The line shaped as drawText shapes it on this device, the baseline's start at the origin.
    QList<QGlyphRun> shaped(const TextLook& look, const QString& line) const
    {
        double ascent = 0;
        QList<QGlyphRun> runs = setOnOneLine(look, line, &ascent);
        const QPointF toBaseline(0, -ascent);
        for (QGlyphRun& run : runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position += toBaseline;
            run.setPositions(positions);
        }
        return runs;
    }

    // Glyphs that follow one another in one font and colour (the cells of a row) go out as one
    // run: the PDF then has one text object where it had one per cell, each glyph where it was.
    void queue(const QPointF& baseline, const QGlyphRun& run)
    {
        const QRawFont font = run.rawFont();
        // A PDF's decorations are drawn apart (decorate).
        start(font, pdf_ ? QGlyphRun::GlyphRunFlags() : run.flags());
        pendingGlyphs_.append(run.glyphIndexes());
        for (const QPointF& position : run.positions())
            pendingAt_.append(baseline + position);
    }

    void queue(const QRawFont& font, QGlyphRun::GlyphRunFlags flags, quint32 glyph, const QPointF& at)
    {
        start(font, flags);
        pendingGlyphs_.append(glyph);
        pendingAt_.append(at);
    }

    // Glyphs of another font or kind end the run queued so far.
    void start(const QRawFont& font, QGlyphRun::GlyphRunFlags flags)
    {
        if (!pendingGlyphs_.isEmpty() && (!(font == pendingFont_) || flags != pendingFlags_))
            flush();
        if (pendingGlyphs_.isEmpty()) {
            pendingFont_ = font;
            pendingFlags_ = flags;
        }
    }

    // Draws what was queued, before anything else is drawn or the pen changes.
    void flush()
    {
        if (pendingGlyphs_.isEmpty())
            return;
        if (pdf_) {
            pdf_->drawGlyphs(pendingFont_, pendingGlyphs_, pendingAt_, textColour_);
            pendingGlyphs_.clear();
            pendingAt_.clear();
            return;
        }
        QGlyphRun run;
        run.setRawFont(pendingFont_);
        run.setFlags(pendingFlags_);
        run.setGlyphIndexes(pendingGlyphs_);
        run.setPositions(pendingAt_);
        p_->drawGlyphRun(QPointF(0, 0), run);
        pendingGlyphs_.clear();
        pendingAt_.clear();
    }

    void line(const ReportDrawItem& item)
    {
        flush();
        penSet_ = false;
        stroke(mm(item.rect.topLeft()), mm(item.rect.bottomRight()), item.object->lineColour, item.object->lineWidth);
    }

    void stroke(const QPointF& from, const QPointF& to, const QColor& colour, double widthMm)
    {
        if (pdf_) {
            pdf_->strokeLine(from, to, colour, qMax(widthMm * scale_, 1.0));
            return;
        }
        p_->setPen(pen(colour, widthMm));
        p_->drawLine(from, to);
    }

    void fill(const QRectF& box, const QColor& colour)
    {
        if (pdf_)
            pdf_->fillRect(box, colour);
        else
            p_->fillRect(box, colour);
    }

    void picture(const ReportDrawItem& item)
    {
        const QImage& image = item.object->image;
        if (image.isNull())
            return;
        flush();
        QRectF target = mm(item.rect);
        if (item.object->keepAspect) {
            const QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        }
        if (pdf_)
            pdf_->drawImage(target, image);
        else
            p_->drawImage(target, image);
    }

private:
    QPainter* p_ = nullptr;
    PdfFile* pdf_ = nullptr;
    QPaintDevice* device_;
    Qt::LayoutDirection direction_ = Qt::LayoutDirectionAuto;
    PaintCache& cache_;
    double scale_;
    QFont lastFont_;
    bool fontSet_ = false;
    QColor textColour_;
    bool penSet_ = false; // the pen is the text colour's
    QRawFont pendingFont_;
    QGlyphRun::GlyphRunFlags pendingFlags_;
    QList<quint32> pendingGlyphs_;
    QList<QPointF> pendingAt_;
    QList<TextLook::Char> composed_; // the line composable() said yes to
};

void paintWith(PagePainter& pp, const PreparedPage& page, const QVector<ReportHighlight>& highlights)
{
    const QVector<ReportDrawItem>& items = page.items;
    for (int i = 0; i < items.size(); ++i) {
        const ReportDrawItem& item = items[i];
        switch (item.object->kind) {
        case ObjectKind::Text: {
            QVector<ReportHighlight> hits;
            for (const ReportHighlight& h : highlights)
                if (h.item == i)
                    hits.append(h);
            pp.text(item, hits);
            break;
        }
        case ObjectKind::Line:
            pp.line(item);
            break;
        case ObjectKind::Picture:
            pp.picture(item);
            break;
        }
    }
    pp.flush();
}

void paintItems(QPainter& painter, const PreparedPage& page, const QVector<ReportHighlight>& highlights,
                PaintCache& cache)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PagePainter pp(painter, cache);
    paintWith(pp, page, highlights);
    painter.restore();
}

// Pages handed from the layout, on the caller's thread (whose connection reads the rows), to the
// thread that writes them into the file: a few at a time, so that neither side runs far ahead
// and the pages between them stay few.
class PageQueue {
public:
    static constexpr int held = 8;
    // How long a side waits before the caller hears `between` again.
    static constexpr int waitMs = 10;

    // Thrown at the writer when the layout gave up: the file is dropped.
    struct Abandoned {};

    // The layout's side: waits for room, hearing `between` meanwhile. False once the writer has
    // stopped.
    bool put(PreparedPage page, const std::function<void()>& between)
    {
        QMutexLocker lock(&mutex_);
        for (PreparedPage& spent : spent_)
            letGo_.append(std::move(spent));
        spent_.clear(); // its room stays, made on this side
        lock.unlock();
        letGo_.clear();
        lock.relock();
        while (pages_.size() >= held && !stopped_) {
            if (room_.wait(&mutex_, QDeadlineTimer(waitMs)) || !between)
                continue;
            lock.unlock();
            between();
            lock.relock();
        }
        if (stopped_)
            return false;
        pages_.enqueue(std::move(page));
        // A writer waiting for pages is woken for several at once: a thread woken for each page
        // costs more than the page's painting.
        if (pages_.size() >= held / 2)
            ready_.wakeOne();
        return true;
    }

    // The layout's side: no more pages come.
    void close()
    {
        QMutexLocker lock(&mutex_);
        closed_ = true;
        ready_.wakeOne();
    }

    // The writer's side: the next page in place of the one painted, waited for; false after the
    // last one. Throws Abandoned when the layout stopped.
    bool take(PreparedPage& page)
    {
        QMutexLocker lock(&mutex_);
        // The page painted goes back to be let go where it was made: memory freed by another
        // thread than the one that took it keeps the two taking turns at the allocator.
        if (!page.items.isEmpty())
            spent_.append(std::move(page));
        while (pages_.isEmpty() && !closed_ && !stopped_)
            ready_.wait(&mutex_);
        if (stopped_)
            throw Abandoned{};
        if (pages_.isEmpty())
            return false;
        page = pages_.dequeue();
        if (pages_.size() <= held / 2)
            room_.wakeOne();
        return true;
    }

    // Either side stopped (it failed, or the layout gave up): the other stops too.
    void stop()
    {
        QMutexLocker lock(&mutex_);
        stopped_ = true;
        ready_.wakeAll();
        room_.wakeAll();
    }

private:
    QMutex mutex_;
    QWaitCondition ready_; // pages wait, or the queue closed
    QWaitCondition room_;
    QQueue<PreparedPage> pages_;
    // Painted pages on their way back, and those being let go: their room is made once, on the
    // layout's side.
    QList<PreparedPage> spent_ = reserved();
    QList<PreparedPage> letGo_ = reserved();

    static QList<PreparedPage> reserved()
    {
        QList<PreparedPage> pages;
        pages.reserve(4 * held);
        return pages;
    }
    bool closed_ = false;
    bool stopped_ = false;
};

// Writes the pages `next` gives into `file` on the writer's thread; `written` hears each page
// done.
using PageWriter = std::function<void(QIODevice& file, const PageSetup& paper,
                                      const std::function<bool(PreparedPage&)>& next,
                                      const std::function<void()>& written)>;

// The pages straight into a PDF of our own writing (see PdfFile); throws PdfFile::Unsupported
// where a page holds what it does not draw.
void writeOwnPdf(QIODevice& file, const PageSetup& paper, const std::function<bool(PreparedPage&)>& next,
                 const std::function<void()>& written)
{
    // Texts are measured and shaped for a PDF writer's device, as Qt's writer would have them.
    QBuffer nowhere;
    QPdfWriter metrics(&nowhere);
    const QPageLayout layout = ReportRenderer::pageLayout(paper);
    metrics.setPageLayout(layout);
    PdfFile pdf(file, metrics.resolution());
    pdf.setCreator(QStringLiteral("Orbwell"));
    const QSizeF size = layout.fullRectPoints().size();
    PaintCache cache;
    cache.keepShapes = true;
    int pages = 0;
    for (PreparedPage page; next(page); ++pages) {
        pdf.beginPage(size);
        PagePainter pp(pdf, metrics, cache);
        paintWith(pp, page, {});
        pdf.endPage();
        written();
    }
    if (pages == 0) {
        pdf.beginPage(size);
        pdf.endPage();
    }
    pdf.finish();
}

// The pages through Qt's PDF writer, for what our own does not draw.
void writeQtPdf(QIODevice& file, const PageSetup& paper, const std::function<bool(PreparedPage&)>& next,
                const std::function<void()>& written)
{
    QPdfWriter writer(&file);
    writer.setPageLayout(ReportRenderer::pageLayout(paper));
    writer.setCreator(QStringLiteral("Orbwell"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        errno = 0; // the file's own error tells why
        throw std::runtime_error("no PDF painter");
    }
    PaintCache cache;
    cache.keepShapes = true;
    bool firstPage = true;
    // Each page is painted as it comes and let go.
    for (PreparedPage page; next(page);) {
        if (!firstPage)
            writer.newPage();
        firstPage = false;
        paintItems(painter, page, {}, cache);
        written();
    }
    painter.end();
}

// Why a file could not be written, in the words every save uses: the system's error right after
// the failed call, else the file's own.
UserRefusal fileFailure(const QString& path, const QSaveFile& file, int error)
{
    return UserRefusal(fileWriteFailure(path, file, error));
}

// The report laid out page by page on this thread and written into `path` by `write` on a thread
// of its own: painting the pages, ending the document and closing the file take none of this
// thread's time, so a window on it keeps painting through `progress` (the pages written so far,
// heard between pages and while the file is ended). The old file stays whole until the new one is
// complete; a failure on either side stops both and leaves no new file.
void writeOffThread(StreamedReport& report, const QString& path, const std::function<void(int)>& progress,
                    const PageWriter& write)
{
    PageQueue queue;
    std::atomic<int> written{0};
    std::exception_ptr failure;
    const PageSetup paper = report.page();
    const std::unique_ptr<QThread> writer(QThread::create([&] {
        try {
            QSaveFile file(path);
            errno = 0;
            if (!file.open(QIODevice::WriteOnly))
                throw fileFailure(path, file, errno);
            const auto next = [&queue](PreparedPage& page) { return queue.take(page); };
            try {
                errno = 0;
                write(file, paper, next, [&written] { written.fetch_add(1, std::memory_order_relaxed); });
            } catch (const PdfFile::Unsupported&) {
                throw;
            } catch (const std::runtime_error&) {
                throw fileFailure(path, file, errno);
            }
            int error = 0;
            if (!commitSaveFile(file, &error))
                throw fileFailure(path, file, error);
        } catch (const PageQueue::Abandoned&) {
            // the layout failed: its error is the one told
        } catch (...) {
            failure = std::current_exception();
            queue.stop();
        }
    }));
    writer->start();
    // On every way out the writer stops and is waited for: no thread outlives the pages it reads.
    auto stopWriter = qScopeGuard([&] {
        queue.stop();
        writer->wait();
    });
    const std::function<void()> between = [&] {
        if (progress)
            progress(written.load(std::memory_order_relaxed));
    };
    if (progress)
        report.countForPages(between);
    report.forEachPage([&](int, PreparedPage& page) {
        if (!queue.put(std::move(page), between))
            return false;
        between();
        return true;
    });
    queue.close();
    while (!writer->wait(QDeadlineTimer(PageQueue::waitMs)))
        between();
    stopWriter.dismiss();
    if (failure)
        std::rethrow_exception(failure);
    between();
}

} // namespace

void ReportRenderer::paintPage(QPainter& painter, const PreparedReport& report, int page,
                               const QVector<ReportHighlight>& highlights)
{
    if (page < 0 || page >= report.pages.size())
        return;
    paintPage(painter, report.pages[page], highlights);
}

void ReportRenderer::paintPage(QPainter& painter, const PreparedPage& page,
                               const QVector<ReportHighlight>& highlights)
{
    PaintCache cache;
    paintItems(painter, page, highlights, cache);
}

QImage ReportRenderer::pageImage(const PreparedReport& report, int page, double pixelsPerMm,
                                 const QVector<ReportHighlight>& highlights)
{
    static const PreparedPage none;
    return pageImage(report.page, page >= 0 && page < report.pages.size() ? report.pages[page] : none,
                     pixelsPerMm, highlights);
}

QImage ReportRenderer::pageImage(const PageSetup& paper, const PreparedPage& page,
                                 double pixelsPerMm, const QVector<ReportHighlight>& highlights)
{
    const QSizeF size = paper.paperSize() * pixelsPerMm;
    QImage image(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())),
                 QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = qRound(pixelsPerMm * 1000);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, page, highlights);
    return image;
}

QPageLayout ReportRenderer::pageLayout(const PageSetup& page)
{
    return QPageLayout(QPageSize(page.size), page.orientation, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

void ReportRenderer::writePdf(const PreparedReport& report, const QString& path)
{
    StreamedReport held(report);
    writePdf(held, path);
}

void ReportRenderer::writePdf(StreamedReport& report, const QString& path,
                              const std::function<void(int pagesDone)>& progress)
{
    try {
        writeOffThread(report, path, progress, writeOwnPdf);
    } catch (const PdfFile::Unsupported&) {
        // A font or a kind of text it does not draw: the whole document goes through Qt's
        // writer instead (the unfinished file is dropped).
        writeOffThread(report, path, progress, writeQtPdf);
    }
}

} // namespace orb
