/*
 * Paints the pictures of the program with QPainter, so no image files are needed. DrawPage and
 * DrawArrow paint shapes into a rectangle given by the caller; DrawPicture sets two pages and an
 * arrow on a tinted panel, and VerbenaIcon sets one page on a green disc. All sizes are fractions
 * of the given rectangle, which lets the same code serve different pixel sizes. TPicture holds
 * just its kind and asks DrawPicture for a new pixmap at each paint, so a resize needs no extra
 * handling.
 */
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A sheet of paper with a folded corner and a few lines of text, in a box of the given rectangle.
void DrawPage(QPainter& p, const QRectF& r, const QColor& ink)
{
    // The fold is a square of 30% of the width, and the lines of text start below it. The page
    // must be clearly taller than that for the lines to have room.
    const qreal fold = r.width() * 0.3;
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1.0));
    p.setBrush(QColor(255, 255, 250));
    p.drawPath(page);
    // The corner stays an open path: the brush fills it as a triangle, while its slanted side was
    // already stroked as part of the page.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(220, 220, 210));
    p.drawPath(corner);
    p.setPen(QPen(ink, std::max<qreal>(1.0, r.height() / 16)));
    const int lines = 4;
    for (int i = 0; i < lines; ++i) {
        // Spreads the lines over the height below the fold: the first lies at 0.6 / 4.4, about 14%
        // of it, and the last at 3.6 / 4.4, about 82%, so none touches an edge.
        const qreal y = r.top() + fold + (r.height() - fold) * (i + 0.6) / (lines + 0.4);
        const qreal right = r.right() - r.width() * (i % 2 ? 0.35 : 0.18);
        p.drawLine(QPointF(r.left() + r.width() * 0.18, y), QPointF(right, y));
    }
}

// A thick arrow along the middle of r, pointing right or left.
void DrawArrow(QPainter& p, const QRectF& r, bool right, const QColor& colour)
{
    const qreal cy = r.center().y();
    const qreal shaft = r.height() * 0.16;
    const qreal head = r.height() * 0.34;
    const qreal headLen = r.width() * 0.42;
    QPainterPath arrow;
    arrow.moveTo(r.left(), cy - shaft);
    arrow.lineTo(r.right() - headLen, cy - shaft);
    arrow.lineTo(r.right() - headLen, cy - head);
    arrow.lineTo(r.right(), cy);
    arrow.lineTo(r.right() - headLen, cy + head);
    arrow.lineTo(r.right() - headLen, cy + shaft);
    arrow.lineTo(r.left(), cy + shaft);
    arrow.closeSubpath();
    if (!right) {
        // Sends x to left + right - x: with r from 10 to 30 the tip moves from 30 to 10, and the
        // arrow stays inside r.
        QTransform mirror;
        mirror.translate(r.left() + r.right(), 0);
        mirror.scale(-1, 1);
        arrow = mirror.map(arrow);
    }
    p.setPen(QPen(colour.darker(150), 1.0));
    p.setBrush(colour);
    p.drawPath(arrow);
}

} // namespace

QPixmap DrawPicture(TPictureKind kind, QSize size)
{
    QPixmap pixmap(size);
    // A new QPixmap has undefined contents; without this the area outside the rounded corners
    // would show garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp and
    // inside the pixmap.
    const QRectF all(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    const bool konvert = kind == TPictureKind::Konvert;
    const QColor tint = konvert ? QColor(46, 139, 87) : QColor(205, 102, 29);

    QLinearGradient back(all.topLeft(), all.bottomLeft());
    back.setColorAt(0, tint.lighter(185));
    back.setColorAt(1, tint.lighter(135));
    p.setPen(QPen(tint.darker(130), 1.0));
    p.setBrush(back);
    p.drawRoundedRect(all, size.height() * 0.15, size.height() * 0.15);

    const qreal h = all.height() * 0.78;
    const qreal w = h * 0.72;
    const qreal top = all.top() + (all.height() - h) / 2;
    const QRectF left(all.left() + all.width() * 0.06, top, w, h);
    const QRectF right(all.right() - all.width() * 0.06 - w, top, w, h);
    DrawPage(p, left, konvert ? QColor(60, 60, 160) : QColor(160, 40, 40));
    DrawPage(p, right, konvert ? QColor(160, 40, 40) : QColor(60, 60, 160));
    // The arrow gets what is left between the pages, less 4% of the width on each side. At 93 x 44
    // the pages end at about 30.2 and begin at 62.8, which leaves a lane about 25.3 wide.
    const QRectF lane(left.right() + all.width() * 0.04, top,
                      right.left() - left.right() - all.width() * 0.08, h);
    DrawArrow(p, lane, konvert, tint);
    return pixmap;
}

QIcon VerbenaIcon()
{
    QIcon icon;
    for (int side : {16, 32, 48, 64, 128}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        {
            // The inner block destroys the painter, ending its work on the pixmap, before the icon
            // takes it.
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            const QRectF r(0.5, 0.5, side - 1.0, side - 1.0);
            p.setPen(QPen(QColor(31, 94, 59), std::max(1.0, side / 32.0)));
            p.setBrush(QColor(46, 139, 87));
            p.drawEllipse(r);
            const QRectF page(side * 0.27, side * 0.18, side * 0.46, side * 0.64);
            DrawPage(p, page, QColor(205, 102, 29));
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

TPicture::TPicture(TPictureKind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void TPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!isEnabled())
        p.setOpacity(0.35);
    p.drawPixmap(rect(), DrawPicture(kind_, size()));
    // Opacity is set anew here, not multiplied, and the 20% black covers the picture already
    // painted.
    if (isDown()) {
        p.setOpacity(0.2);
        p.fillRect(rect(), Qt::black);
    }
}
