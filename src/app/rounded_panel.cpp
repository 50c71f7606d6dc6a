/*
 * Draws a widget as one filled path, with an optional one-pixel edge, all four corners rounded or
 * only the lower two. Each setter stores its value and calls update(), so a change shows at the
 * next repaint and the setters can be called in any order.
 */
#include "app/rounded_panel.h"

#include <QPainter>
#include <QPainterPath>

RoundedPanel::RoundedPanel(QWidget* parent) : QWidget(parent)
{
}

void RoundedPanel::setFillColor(const QColor& color)
{
    m_fill = color;
    update();
}

void RoundedPanel::setEdgeColor(const QColor& color)
{
    m_edge = color;
    update();
}

void RoundedPanel::setRadius(double radius)
{
    m_radius = radius;
    update();
}

void RoundedPanel::setRoundedCorners(Corners corners)
{
    m_corners = corners;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shrinking the box by half a pixel on every side puts the one-pixel edge on pixel centres;
    // without it, antialiasing would blur the edge and its outer half would be clipped at the
    // widget's border.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    if (m_corners == Corners::All) {
        path.addRoundedRect(box, m_radius, m_radius);
    } else {
        // Square on top, where the bar meets the panel above it.
        const double r = std::min(m_radius, box.height() / 2);
        // The top edge is straight; each lower corner is a quadratic curve whose control point is
        // the corner itself. The radius is capped at half the height, so a radius of 30 on a
        // 20-pixel bar curves over 10 pixels.
        path.moveTo(box.topLeft());
        path.lineTo(box.topRight());
        path.lineTo(box.right(), box.bottom() - r);
        path.quadTo(box.bottomRight(), QPointF(box.right() - r, box.bottom()));
        path.lineTo(box.left() + r, box.bottom());
        path.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - r));
        path.closeSubpath();
    }
    painter.fillPath(path, m_fill);
    if (m_edge.isValid()) {
        painter.setPen(QPen(m_edge, 1));
        painter.drawPath(path);
    }
}
