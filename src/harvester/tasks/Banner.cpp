/*
 * Paints the banner in code at whatever size is asked for, and paints it anew each time the label
 * showing it changes size. The frond, the web and the title are measured in fractions of the
 * height, so they scale with it, while extra width only stretches the gradient and moves the web
 * to the right. The order of painting is the order of the layers: gradient, frond, web, then the
 * title on top.
 */
#include "harvester/tasks/Banner.h"

#include "harvester/tasks/HarvesterMessages.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orb {

QPixmap bannerPixmap(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, size.width(), 0);
    sky.setColorAt(0.0, QColor(0x1f, 0x4e, 0x79));
    sky.setColorAt(0.6, QColor(0x2e, 0x75, 0xb6));
    sky.setColorAt(1.0, QColor(0x9d, 0xc3, 0xe6));
    // A new QPixmap holds undefined pixels, so this fill must cover the whole picture before
    // anything else is drawn.
    p.fillRect(pixmap.rect(), sky);

    // A fern frond curling into a hook: the program's mark.
    const qreal h = size.height();
    const QPointF base(h * 0.55, h * 0.92);
    QPainterPath stem(base);
    stem.cubicTo(QPointF(h * 0.45, h * 0.45), QPointF(h * 0.95, h * 0.12), QPointF(h * 1.05, h * 0.42));
    stem.cubicTo(QPointF(h * 1.1, h * 0.6), QPointF(h * 0.85, h * 0.62), QPointF(h * 0.86, h * 0.48));
    p.setPen(QPen(QColor(0xc5, 0xe0, 0xb4), h * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(stem);
    p.setPen(QPen(QColor(0xa9, 0xd1, 0x8e), h * 0.035, Qt::SolidLine, Qt::RoundCap));
    // Five pairs of leaflets, shorter towards the tip: i = 1 sits at about 11% of the stem with
    // length 0.25 h, i = 5 at about 54% with 0.14 h. The curled end stays bare.
    for (int i = 1; i <= 5; ++i) {
        const qreal t = i / 6.5;
        const QPointF at = stem.pointAtPercent(t * 0.7);
        const qreal len = h * (0.28 - t * 0.18);
        const qreal angle = stem.angleAtPercent(t * 0.7) * M_PI / 180.0;
        // The path's angle counts counter-clockwise while y grows downwards, hence the minus
        // before the sine. Each leaflet leaves the stem at 1.2 radians, about 69 degrees.
        const QPointF left(std::cos(angle + 1.2) * len, -std::sin(angle + 1.2) * len);
        const QPointF right(std::cos(angle - 1.2) * len, -std::sin(angle - 1.2) * len);
        p.drawLine(at, at + left);
        p.drawLine(at, at + right);
    }

    // Faint threads of a web to the right.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    const QPointF hub(size.width() - h * 0.4, h * 0.15);
    for (int i = 0; i < 9; ++i) {
        // The angle runs from half pi (straight down) through pi (left) to one and a half pi
        // (straight up), so the threads fan out to the left of the hub.
        const qreal a = M_PI * (0.5 + i / 8.0);
        p.drawLine(hub, hub + QPointF(std::cos(a), std::sin(a)) * h * 2.2);
    }
    for (int r = 1; r <= 4; ++r)
        p.drawEllipse(hub, h * 0.45 * r, h * 0.45 * r);

    QFont title(QStringLiteral("WenQuanYi Micro Hei"));
    title.setPixelSize(int(h * 0.38));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(h * 1.35, 0, size.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
               harvesterTitle());
    return pixmap;
}

Banner::Banner(QWidget* parent)
    : QLabel(parent)
{
    // Without an explicit minimum, a label asks for at least its pixmap's width, and the window
    // could not be made narrower than the last banner.
    setMinimumWidth(1);
}

void Banner::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // An empty size would give a null pixmap, which a painter cannot draw on.
    if (!size().isEmpty())
        setPixmap(bannerPixmap(size()));
}

} // namespace orb
