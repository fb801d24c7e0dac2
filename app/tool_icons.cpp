#include "app/tool_icons.h"

#include <QPainter>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPixmap>

#include "viewport/nav_icons.h"

namespace {

constexpr int kSize = 20;

// Every arrow head in these icons uses size 4.5, passed on to the shared DrawIconArrow.
void Arrow(QPainter& p, QPointF from, QPointF to) { DrawIconArrow(p, from, to, 4.5); }

// A mouse pointer with its tip at (5,2). The left edge runs down to (5,16), and the tail reaches
// out to about (11..13, 17..18). The path is filled first so the outline is drawn on top of the
// fill.
void Pointer(QPainter& p, const QColor& fill) {
    QPainterPath path;
    path.moveTo(5, 2);
    path.lineTo(5, 16);
    path.lineTo(8.5, 12.5);
    path.lineTo(11, 18);
    path.lineTo(13, 17);
    path.lineTo(10.5, 11.5);
    path.lineTo(15, 11.5);
    path.closeSubpath();
    p.fillPath(path, fill);
    p.drawPath(path);
}

// Four arrows start at the centre (10,10) and end 1.5 pixels from each edge of the icon.
void FourArrows(QPainter& p) {
    const QPointF c(10, 10);
    Arrow(p, c, {10, 1.5});
    Arrow(p, c, {10, 18.5});
    Arrow(p, c, {1.5, 10});
    Arrow(p, c, {18.5, 10});
}

// drawArc takes angles in sixteenths of a degree. The arc starts at 40 degrees and sweeps 270
// degrees counter-clockwise around (10,10) with radius 7, leaving a gap on the right. The arrow
// head sits near the arc's start, at about (15.4,5.5).
void TurnArrow(QPainter& p) {
    p.drawArc(QRectF(3, 3, 14, 14), 40 * 16, 270 * 16);
    Arrow(p, {15, 4.5}, {17.5, 8});
}

// The circle is filled with whatever brush the caller has set.
void Joint(QPainter& p, QPointF at, double r) {
    p.drawEllipse(at, r, r);
}

}  // namespace

QIcon ToolIcon(rgToolButton button) {
    QPixmap pixmap(kSize, kSize);
    // Filled with transparency before painting, so every pixel the shapes leave untouched stays
    // see-through on the tool bar.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(20, 20, 90);
    const QColor animated(150, 30, 30);
    const bool animation =
        button == rgToolButton::AnimateSelect || button == rgToolButton::AnimateTranslate ||
        button == rgToolButton::AnimateRotate || button == rgToolButton::AnimateIK;
    // One pen serves every shape below unless a case sets its own.
    p.setPen(QPen(animation ? animated : ink, 1.5));
    p.setBrush(Qt::NoBrush);
    switch (button) {
        case rgToolButton::EditSelect:
        case rgToolButton::AnimateSelect:
            Pointer(p, Qt::white);
            break;
        case rgToolButton::EditTranslate:
        case rgToolButton::AnimateTranslate:
            FourArrows(p);
            break;
        case rgToolButton::EditRotate:
        case rgToolButton::AnimateRotate:
            TurnArrow(p);
            break;
        case rgToolButton::EditScale:
            // A small square sits in the lower-left corner of a larger one, with an arrow from the
            // small square toward the far corner.
            p.drawRect(QRectF(2.5, 8.5, 9, 9));
            p.drawRect(QRectF(2.5, 2.5, 15, 15));
            Arrow(p, {8, 12}, {16, 4});
            break;
        case rgToolButton::EditCreateBone:
            // Two light-yellow joints joined by a line, plus a green plus sign at the top left.
            p.setBrush(QColor(255, 255, 200));
            Joint(p, {5, 15}, 2.5);
            Joint(p, {15, 5}, 2.5);
            p.drawLine(QPointF(7, 13), QPointF(13, 7));
            p.setPen(QPen(QColor(0, 120, 0), 2));
            p.drawLine(QPointF(3, 4), QPointF(9, 4));
            p.drawLine(QPointF(6, 1), QPointF(6, 7));
            break;
        case rgToolButton::EditVertexAssign:
            // Four filled dots, with lines joining only the first three.
            p.setBrush(ink);
            for (QPointF v : {QPointF(4, 15), QPointF(9, 6), QPointF(16, 12), QPointF(13, 3)})
                p.drawEllipse(v, 1.5, 1.5);
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(4, 15), QPointF(9, 6));
            p.drawLine(QPointF(9, 6), QPointF(16, 12));
            break;
        case rgToolButton::EditPaintWeights: {
            // A brush over a stroke running from blue to red.
            QLinearGradient heat(QPointF(2, 17), QPointF(12, 11));
            heat.setColorAt(0, QColor(0, 60, 255));
            heat.setColorAt(0.5, QColor(0, 200, 0));
            heat.setColorAt(1, QColor(230, 0, 0));
            p.setPen(QPen(QBrush(heat), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(2.5, 17), QPointF(11, 12));
            // Back to the ink pen for the handle and the diamond-shaped tip, which is filled with
            // a tan brush.
            p.setPen(QPen(ink, 1.5));
            p.setBrush(QColor(200, 160, 90));
            p.drawLine(QPointF(12, 9), QPointF(18, 2));
            QPainterPath tip;
            tip.moveTo(9.5, 9);
            tip.lineTo(13, 12);
            tip.lineTo(10, 14.5);
            tip.lineTo(7.5, 12);
            tip.closeSubpath();
            p.drawPath(tip);
            break;
        }
        case rgToolButton::EditObjectProperties:
            // An information sign: a circle, a vertical stroke and a dot above the stroke.
            p.drawEllipse(QRectF(2.5, 2.5, 15, 15));
            p.drawLine(QPointF(10, 9), QPointF(10, 14.5));
            p.drawPoint(QPointF(10, 6));
            break;
        case rgToolButton::AnimateIK:
            // Three pink joints linked by two lines; each line stops short of the joint circles.
            p.setBrush(QColor(255, 220, 220));
            Joint(p, {4, 16}, 2);
            Joint(p, {10, 8}, 2);
            Joint(p, {16, 14}, 2);
            p.drawLine(QPointF(5, 14.5), QPointF(9, 9.5));
            p.drawLine(QPointF(11.5, 9.5), QPointF(14.8, 12.5));
            break;
        default:
            break;
    }
    return QIcon(pixmap);
}
