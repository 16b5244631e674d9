#include "platform/report/ReportRenderer.h"

#include "platform/UserRefusal.h"
#include "platform/report/ReportText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QTextLayout>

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
        : p_(painter), cache_(cache), scale_(painter.device()->logicalDpiX() / 25.4)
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
            look.metrics = QFontMetricsF(look.font, p_.device());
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
            p_.fillRect(box, style.fill);
        }
        if (item.lines.isEmpty() && !style.frameSides)
            return;
        TextLook& look = lookOf(item.object);
        const QFont& font = look.font;
        if (!fontSet_ || !(font == lastFont_)) {
            p_.setFont(font);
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
            p_.fillRect(QRectF(x, area.top(), w, area.height()),
                        hit.current ? QColor(255, 150, 50) : QColor(255, 240, 90));
        }
        if (!penSet_ || textColour_ != style.colour) {
            flush();
            p_.setPen(style.colour);
            textColour_ = style.colour;
            penSet_ = true;
        }
        // Each line on its baseline, centred in its line's height (one line, not clipped).
        for (int i = 0; i < item.lines.size(); ++i) {
            const QString& line = item.lines[i];
            if (line.isEmpty())
                continue;
            const QRectF area = mm(item.lineRect(i));
            double x = area.left();
            if (style.hAlign & (Qt::AlignHCenter | Qt::AlignRight)) {
                const double width = metrics.horizontalAdvance(line);
                x += (style.hAlign & Qt::AlignRight) ? area.width() - width : (area.width() - width) / 2;
            }
            const QPointF baseline(x, area.top() + (area.height() - look.height) / 2 + look.ascent);
            if (const QList<QGlyphRun>* runs = cache_.keepShapes && shapeable(look, line) ? shapesOf(look, line) : nullptr) {
                for (const QGlyphRun& run : *runs)
                    queue(baseline, run);
            } else {
                flush();
                p_.drawText(baseline, line);
            }
        }
        if (style.frameSides) {
            flush();
            p_.setPen(pen(style.frameColour, style.frameWidth));
            penSet_ = false;
            if (style.frameSides & FrameLeft)
                p_.drawLine(box.topLeft(), box.bottomLeft());
            if (style.frameSides & FrameTop)
                p_.drawLine(box.topLeft(), box.topRight());
            if (style.frameSides & FrameRight)
                p_.drawLine(box.topRight(), box.bottomRight());
            if (style.frameSides & FrameBottom)
                p_.drawLine(box.bottomLeft(), box.bottomRight());
        }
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

    // The line shaped as drawText shapes it on this device, the baseline's start at the origin.
    QList<QGlyphRun> shaped(const TextLook& look, const QString& line) const
    {
        QTextLayout layout(line, look.font, p_.device());
        QTextOption option;
        option.setTextDirection(p_.layoutDirection());
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine only = layout.createLine();
        layout.endLayout();
        if (!only.isValid())
            return {};
        QList<QGlyphRun> runs = layout.glyphRuns();
        const QPointF toBaseline(0, -only.ascent());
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
        if (!pendingGlyphs_.isEmpty() && (!(run.rawFont() == pendingFont_) || run.flags() != pendingFlags_))
            flush();
        if (pendingGlyphs_.isEmpty()) {
            pendingFont_ = run.rawFont();
            pendingFlags_ = run.flags();
        }
        pendingGlyphs_.append(run.glyphIndexes());
        for (const QPointF& position : run.positions())
            pendingAt_.append(baseline + position);
    }

    // Draws what was queued, before anything else is drawn or the pen changes.
    void flush()
    {
        if (pendingGlyphs_.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(pendingFont_);
        run.setFlags(pendingFlags_);
        run.setGlyphIndexes(pendingGlyphs_);
        run.setPositions(pendingAt_);
        p_.drawGlyphRun(QPointF(0, 0), run);
        pendingGlyphs_.clear();
        pendingAt_.clear();
    }

    void line(const ReportDrawItem& item)
    {
        flush();
        p_.setPen(pen(item.object->lineColour, item.object->lineWidth));
        penSet_ = false;
        p_.drawLine(mm(item.rect.topLeft()), mm(item.rect.bottomRight()));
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
        p_.drawImage(target, image);
    }

private:
    QPainter& p_;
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
};

void paintItems(QPainter& painter, const PreparedPage& page, const QVector<ReportHighlight>& highlights,
                PaintCache& cache)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PagePainter pp(painter, cache);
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
    painter.restore();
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
    const UserRefusal failed(QStringLiteral("无法写入文件：%1").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw failed;
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(pageLayout(report.page()));
        writer.setCreator(QStringLiteral("Orbwell"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw failed;
        // Each page is painted as it is laid out and let go.
        PaintCache cache;
        cache.keepShapes = true;
        report.forEachPage([&](int index, PreparedPage& page) {
            if (index > 0)
                writer.newPage();
            paintItems(painter, page, {}, cache);
            if (progress)
                progress(index + 1);
            return true;
        });
        painter.end();
    }
    if (!file.commit())
        throw failed;
}

} // namespace orb
