#include "core/mainwindow/MainPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace orb {

namespace {

QPixmap blank(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A rounded tile with a light top, the ground of the toolbar pictures.
void tile(QPainter& p, const QRectF& r, const QColor& colour)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colour.lighter(160));
    g.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(130), 1));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void letter(QPainter& p, const QRectF& r, const QString& text, const QColor& colour)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(qMax(8, int(r.height() * 0.55)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace

QPixmap glyph(Glyph kind, const QSize& size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size.width(), size.height());
    const qreal w = r.width();
    const qreal h = r.height();

    switch (kind) {
    case Glyph::ArrowUp:
    case Glyph::ArrowDown: {
        QPainterPath path;
        if (kind == Glyph::ArrowUp) {
            path.moveTo(w / 2, h * 0.2);
            path.lineTo(w * 0.85, h * 0.75);
            path.lineTo(w * 0.15, h * 0.75);
        } else {
            path.moveTo(w / 2, h * 0.8);
            path.lineTo(w * 0.85, h * 0.25);
            path.lineTo(w * 0.15, h * 0.25);
        }
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(menuCaption);
        p.drawPath(path);
        break;
    }
    case Glyph::Telephone: {
        p.setPen(QPen(menuCaption, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(w * 0.2, h * 0.35, w * 0.6, h * 0.5), 2, 2);
        p.drawArc(QRectF(w * 0.1, h * 0.1, w * 0.8, h * 0.5), 0, 180 * 16);
        p.drawEllipse(QPointF(w / 2, h * 0.6), w * 0.1, h * 0.1);
        break;
    }
    case Glyph::Task: {
        p.setPen(QPen(menuCaption, 1.5));
        p.drawRect(QRectF(w * 0.2, h * 0.15, w * 0.6, h * 0.7));
        p.drawLine(QPointF(w * 0.32, h * 0.5), QPointF(w * 0.45, h * 0.65));
        p.drawLine(QPointF(w * 0.45, h * 0.65), QPointF(w * 0.7, h * 0.3));
        break;
    }
    case Glyph::Message: {
        p.setPen(QPen(menuCaption, 1.5));
        const QRectF env(w * 0.12, h * 0.25, w * 0.76, h * 0.5);
        p.drawRect(env);
        p.drawLine(env.topLeft(), QPointF(w / 2, h * 0.52));
        p.drawLine(QPointF(w / 2, h * 0.52), env.topRight());
        break;
    }
    case Glyph::Bell:
    case Glyph::BellLit: {
        const QColor c = kind == Glyph::BellLit ? linkYellow : menuCaption;
        QPainterPath bell;
        bell.moveTo(w * 0.2, h * 0.72);
        bell.cubicTo(w * 0.3, h * 0.6, w * 0.25, h * 0.15, w / 2, h * 0.15);
        bell.cubicTo(w * 0.75, h * 0.15, w * 0.7, h * 0.6, w * 0.8, h * 0.72);
        bell.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPath(bell);
        p.drawEllipse(QPointF(w / 2, h * 0.8), w * 0.09, h * 0.09);
        break;
    }
    case Glyph::Close: {
        tile(p, r, QColor(0x5A, 0x8F, 0xD0));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(w * 0.3, h * 0.3), QPointF(w * 0.7, h * 0.7));
        p.drawLine(QPointF(w * 0.7, h * 0.3), QPointF(w * 0.3, h * 0.7));
        break;
    }
    case Glyph::Search: {
        tile(p, r, QColor(0x2E, 0x8B, 0x57));
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(QPointF(w * 0.44, h * 0.44), w * 0.2, h * 0.2);
        p.drawLine(QPointF(w * 0.58, h * 0.58), QPointF(w * 0.8, h * 0.8));
        break;
    }
    case Glyph::Contact:
        tile(p, r, QColor(0x1E, 0x90, 0xFF));
        letter(p, r, QStringLiteral("联"), Qt::white);
        break;
    case Glyph::Opportunity:
        tile(p, r, QColor(0xFF, 0x8C, 0x00));
        letter(p, r, QStringLiteral("商"), Qt::white);
        break;
    case Glyph::Order:
        tile(p, r, QColor(0xC0, 0x39, 0x2B));
        letter(p, r, QStringLiteral("订"), Qt::white);
        break;
    case Glyph::Customer:
        tile(p, r, QColor(0x27, 0xAE, 0x60));
        letter(p, r, QStringLiteral("客"), Qt::white);
        break;
    case Glyph::Office:
        tile(p, r, QColor(0xF3, 0x9C, 0x12));
        letter(p, r, QStringLiteral("M"), Qt::white);
        break;
    case Glyph::Panel:
        tile(p, r, menuBlue);
        p.setPen(QPen(menuCaption, 1.5));
        for (int i = 0; i < 3; ++i) {
            const qreal y = h * (0.32 + 0.18 * i);
            p.drawLine(QPointF(w * 0.25, y), QPointF(w * 0.75, y));
        }
        break;
    case Glyph::Logo: {
        p.setPen(Qt::NoPen);
        p.setBrush(linkYellow);
        p.drawEllipse(QRectF(w * 0.1, w * 0.1, w * 0.8, w * 0.8));
        letter(p, QRectF(0, 0, w, w), QStringLiteral("Z"), menuBlue);
        break;
    }
    }
    return pixmap;
}

QPixmap groupSlot(const QSize& size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() + 4);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x3A, 0x86, 0xD4));
    g.setColorAt(1, menuBlue);
    p.setPen(QPen(QColor(0x9C, 0xC8, 0xF0), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 5, 5);
    return pixmap;
}

} // namespace orb
