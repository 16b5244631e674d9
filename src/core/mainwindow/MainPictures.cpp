/*
 * Paints the window's small signs and the login pictures with QPainter, each into a new
 * transparent pixmap of the size asked for. Nearly all positions are fractions of width and
 * height, so one drawing serves many sizes; pen widths and fonts often have a lower limit to stay
 * readable when small. The public functions share three helpers: one makes the empty pixmap, one
 * paints a rounded ground, one centres a text on it. Order matters within each picture, as later
 * strokes cover earlier ones and the helpers leave their pen, brush or font set on the painter.
 */
#include "core/mainwindow/MainPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace orb {

namespace {

// A new QPixmap holds undefined pixels until it is filled; the transparent fill also gives it an
// alpha channel, so what lies behind shows around the drawing.
QPixmap blank(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A rounded tile with a light top, the ground of the toolbar pictures.
void tile(QPainter& p, const QRectF& r, const QColor& colour)
{
    // The gradient is fixed to the tile's own coordinates and remains the painter's brush
    // afterwards. A shape filled later without a new brush therefore takes on the colours of the
    // ground beneath it.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colour.lighter(160));
    g.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(130), 1));
    p.setBrush(g);
    // The inset of half a pixel puts the 1-pixel outline on pixel centres, which keeps it sharp
    // and wholly inside the picture.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void letter(QPainter& p, const QRectF& r, const QString& text, const QColor& colour)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    // 55 % of the height, cut to whole pixels but at least 8: a height of 22 gives 12, a height of
    // 14 would give 7 and is raised to 8.
    font.setPixelSize(qMax(8, int(r.height() * 0.55)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace

// Draws the sign in a box from (0, 0) to (w, h). Width and height scale separately, so a size that
// is not square stretches most signs.
QPixmap glyph(Glyph kind, const QSize& size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size.width(), size.height());
    const qreal w = r.width();
    const qreal h = r.height();

    // There is no default: a Glyph added to the enum without a case here comes back as a fully
    // transparent picture.
    switch (kind) {
    case Glyph::ArrowUp:
    case Glyph::ArrowDown: {
        // At 20 x 20 the upward arrow has its tip at (10, 4) and its base at y = 15, from x = 3 to
        // 17; the downward one is the same shape mirrored, tip at y = 16 and base at y = 5.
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
        // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock, so 0
        // and 180 * 16 give the upper half. Its ends lie at 0.35 h, level with the top of the
        // body, and stick out 0.1 w on each side.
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
        // The flap's two lines meet at 0.52 h, just below the envelope's middle at 0.5 h.
        p.drawLine(env.topLeft(), QPointF(w / 2, h * 0.52));
        p.drawLine(QPointF(w / 2, h * 0.52), env.topRight());
        break;
    }
    case Glyph::Bell:
    case Glyph::BellLit: {
        const QColor c = kind == Glyph::BellLit ? linkYellow : menuCaption;
        QPainterPath bell;
        // Two curves mirrored about w / 2: the x values 0.2, 0.3 and 0.25 on the left answer to
        // 0.8, 0.7 and 0.75 on the right, so change them in pairs. The clapper's top at 0.71 h
        // overlaps the rim at 0.72 h and leaves no gap.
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
        // The lens is filled with the brush left by tile() and so blends into the ground. The
        // handle starts on its rim: 0.44 + 0.2 * 0.707 is about 0.58 along the diagonal.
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
            // The three lines lie at 0.32, 0.50 and 0.68 of the height, evenly about the middle.
            const qreal y = h * (0.32 + 0.18 * i);
            p.drawLine(QPointF(w * 0.25, y), QPointF(w * 0.75, y));
        }
        break;
    case Glyph::Logo: {
        p.setPen(Qt::NoPen);
        p.setBrush(linkYellow);
        // Both axes use w, so the disc stays round; in a picture taller than wide, the part below
        // the square stays transparent.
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
    // The shape reaches 4.5 pixels below the picture, so its lower rounding is cut off and only
    // the top corners look round. The gradient runs on as far, so the full menuBlue is not quite
    // reached inside.
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() + 4);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x3A, 0x86, 0xD4));
    g.setColorAt(1, menuBlue);
    p.setPen(QPen(QColor(0x9C, 0xC8, 0xF0), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 5, 5);
    return pixmap;
}

QPixmap loginBanner(const QSize& size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    QLinearGradient sky(0, 0, w, 0);
    sky.setColorAt(0, menuBlue);
    sky.setColorAt(1, QColor(0x3A, 0x86, 0xD4));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0, 0, w, h), 6, 6);

    // Sound waves leaving a handset at the right.
    p.setPen(QPen(QColor(255, 255, 255, 150), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The arcs' centre depends on h alone, measured from the right edge. With h = 100 the radii
    // are 14, 28 and 42, so the widest wave ends 13 pixels short of that edge.
    const QPointF source(w - h * 0.55, h / 2);
    for (int i = 1; i <= 3; ++i) {
        const qreal r = h * 0.14 * i;
        // From -45 degrees over 90: the quarter that opens to the right, away from the handset.
        p.drawArc(QRectF(source.x() - r, source.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(linkYellow);
    p.drawEllipse(QRectF(source.x() - h * 0.22, source.y() - h * 0.16, h * 0.2, h * 0.32));

    QFont big(QStringLiteral("WenQuanYi Micro Hei"));
    // Both font sizes follow the height while the text boxes follow the width, so a banner made
    // narrower at the same height leaves the texts less room.
    big.setPixelSize(int(h * 0.42));
    big.setBold(true);
    p.setFont(big);
    p.setPen(linkYellow);
    const QRectF nameBox(h * 0.3, 0, w * 0.4, h);
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ZELVO!"));
    QFont small(QStringLiteral("WenQuanYi Micro Hei"));
    small.setPixelSize(int(h * 0.26));
    p.setFont(small);
    p.setPen(Qt::white);
    p.drawText(QRectF(w * 0.38, 0, w * 0.45, h), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Tessaly电话销售系统"));
    return pixmap;
}

QPixmap loginStage(int index, const QSize& size)
{
    struct Stage {
        const char* caption;
        QColor colour;
    };
    static const Stage stages[] = {
        {"资源", QColor(0x16, 0xA0, 0x85)}, {"线索", QColor(0x29, 0x80, 0xB9)},
        {"客户", QColor(0x27, 0xAE, 0x60)}, {"商机", QColor(0xE6, 0x7E, 0x22)},
        {"订单", QColor(0xC0, 0x39, 0x2B)},
    };
    // Keeps the array access in range: an index of 9 takes colour and caption of entry 4, and the
    // default of the switch below draws the matching sign.
    const Stage& stage = stages[qBound(0, index, 4)];
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    tile(p, QRectF(0, 0, w, h), stage.colour);

    // A white sign of the stage over its caption.
    const QRectF sign(w / 2 - h * 0.22, h * 0.1, h * 0.44, h * 0.44);
    // The sign is a square of 0.44 h centred across the width: at h = 50 it is 22 pixels wide,
    // from y = 5 to 27, clear of the caption that starts at y = 30. The pen is 2.5 there and stays
    // at 1.5 below h = 30.
    p.setPen(QPen(Qt::white, qMax(1.5, h * 0.05), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (index) {
    case 0: // the web: a globe
        p.drawEllipse(sign);
        // Taking 30 % off each side leaves a narrow ellipse of full height, which reads as the
        // globe's meridians.
        p.drawEllipse(sign.adjusted(sign.width() * 0.3, 0, -sign.width() * 0.3, 0));
        p.drawLine(QPointF(sign.left(), sign.center().y()), QPointF(sign.right(), sign.center().y()));
        break;
    case 1: // looking for leads: a magnifier
        p.drawEllipse(sign.adjusted(0, 0, -sign.width() * 0.3, -sign.height() * 0.3));
        p.drawLine(QPointF(sign.left() + sign.width() * 0.62, sign.top() + sign.height() * 0.62),
                   sign.bottomRight());
        break;
    case 2: // a person
        p.drawEllipse(QRectF(sign.center().x() - sign.width() * 0.18, sign.top(),
                             sign.width() * 0.36, sign.height() * 0.36));
        // Only the upper half of this ellipse is drawn, so the shoulders end at 0.9 of the sign's
        // height although the box reaches to 1.35.
        p.drawArc(QRectF(sign.left() + sign.width() * 0.1, sign.top() + sign.height() * 0.45,
                         sign.width() * 0.8, sign.height() * 0.9),
                  0, 180 * 16);
        break;
    case 3: { // a chance taken: a rising arrow
        QPainterPath arrow;
        arrow.moveTo(sign.bottomLeft());
        arrow.lineTo(sign.left() + sign.width() * 0.4, sign.top() + sign.height() * 0.5);
        arrow.lineTo(sign.left() + sign.width() * 0.6, sign.top() + sign.height() * 0.7);
        arrow.lineTo(sign.topRight());
        p.drawPath(arrow);
        p.drawLine(sign.topRight(), sign.topRight() + QPointF(-sign.width() * 0.3, 0));
        p.drawLine(sign.topRight(), sign.topRight() + QPointF(0, sign.height() * 0.3));
        break;
    }
    default: { // an order: a sheet with a tick
        const QRectF sheet = sign.adjusted(sign.width() * 0.15, 0, -sign.width() * 0.15, 0);
        p.drawRect(sheet);
        p.drawLine(QPointF(sheet.left() + sheet.width() * 0.2, sheet.center().y()),
                   QPointF(sheet.center().x(), sheet.bottom() - sheet.height() * 0.2));
        p.drawLine(QPointF(sheet.center().x(), sheet.bottom() - sheet.height() * 0.2),
                   QPointF(sheet.right() - sheet.width() * 0.15, sheet.top() + sheet.height() * 0.2));
        break;
    }
    }
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    // At h = 50 this gives 12 pixels; small pictures stop at 9.
    font.setPixelSize(qMax(9, int(h * 0.24)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, h * 0.6, w, h * 0.36), Qt::AlignCenter,
               QString::fromUtf8(stage.caption));
    return pixmap;
}

QPixmap loginCorner(const QSize& size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();

    // A soft disc as the ground.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD6, 0xEA, 0xFA));
    p.drawEllipse(QRectF(w * 0.08, h * 0.04, w * 0.9, h * 0.92));

    // Sales rising: four bars and an arrow.
    const QColor bars[] = {QColor(0x9C, 0xC8, 0xF0), QColor(0x5A, 0x9F, 0xE0),
                           QColor(0x2E, 0x7B, 0xD0), menuBlue};
    // The bars stand on this line and grow upwards, so each top is base minus height. At h = 200
    // the base is 164, the heights are 32, 56, 80 and 104, and the last bar's top is at 60.
    const qreal base = h * 0.82;
    const qreal barWidth = w * 0.09;
    for (int i = 0; i < 4; ++i) {
        const qreal barHeight = h * (0.16 + 0.12 * i);
        p.setBrush(bars[i]);
        p.drawRoundedRect(QRectF(w * 0.46 + i * barWidth * 1.3, base - barHeight, barWidth,
                                 barHeight),
                          2, 2);
    }
    // Drawn after the bars so that the line runs over them. The two short strokes further down
    // start at the line's last point, (0.9 w, 0.22 h), and must move with it.
    p.setPen(QPen(QColor(0xF3, 0x9C, 0x12), qMax(2.0, w * 0.022), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath trend;
    trend.moveTo(w * 0.44, h * 0.6);
    trend.lineTo(w * 0.6, h * 0.5);
    trend.lineTo(w * 0.7, h * 0.54);
    trend.lineTo(w * 0.9, h * 0.22);
    p.drawPath(trend);
    p.drawLine(QPointF(w * 0.9, h * 0.22), QPointF(w * 0.83, h * 0.24));
    p.drawLine(QPointF(w * 0.9, h * 0.22), QPointF(w * 0.89, h * 0.3));

    // A telephone handset at the left, with its cord.
    const qreal pen = w * 0.075;
    p.setPen(QPen(menuBlue, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF arc(w * 0.1, h * 0.2, w * 0.36, h * 0.56);
    // From 110 degrees over 140 to 250 degrees, passing 180: the left side of the ellipse, open to
    // the right.
    p.drawArc(arc, 110 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(menuBlue);
    // Sets one end piece at the given angle on the handle's ellipse. The sine is subtracted
    // because y grows downwards in a picture while the angles run anticlockwise.
    auto piece = [&p, &arc, w](qreal degrees) {
        const qreal rad = qDegreesToRadians(degrees);
        const QPointF at(arc.center().x() + arc.width() / 2 * std::cos(rad),
                         arc.center().y() - arc.height() / 2 * std::sin(rad));
        // Ear and mouth pieces point inwards from the handle's ends.
        p.save();
        p.translate(at);
        // rotate() turns clockwise, hence the minus. The local x axis then points outwards, and
        // the piece reaches 0.1 w inwards but only 0.03 w beyond the handle. save() and restore()
        // keep this shift and turn from adding up for the second piece and the cord.
        p.rotate(-degrees);
        p.drawRoundedRect(QRectF(-w * 0.1, -w * 0.06, w * 0.13, w * 0.12), w * 0.03, w * 0.03);
        p.restore();
    };
    piece(110);
    piece(250);
    p.setPen(QPen(QColor(0x5A, 0x9F, 0xE0), qMax(1.5, w * 0.012)));
    p.setBrush(Qt::NoBrush);
    QPainterPath cord;
    // The cord starts at the handle's lower end, so 250 has to match the arc's end angle above.
    cord.moveTo(arc.center().x() + arc.width() / 2 * std::cos(qDegreesToRadians(250.0)),
                arc.center().y() - arc.height() / 2 * std::sin(qDegreesToRadians(250.0)));
    for (int i = 1; i <= 6; ++i) {
        const QPointF last = cord.currentPosition();
        // Each bend goes on 0.05 w to the right, six of them 0.3 w in all. Odd bends bulge upwards
        // and even ones downwards, as the control point lies 0.035 h above or below the line.
        cord.quadTo(last + QPointF(w * 0.025, (i % 2 ? -1 : 1) * h * 0.035),
                    last + QPointF(w * 0.05, 0));
    }
    p.drawPath(cord);
    return pixmap;
}

} // namespace orb
