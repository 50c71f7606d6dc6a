#include "platform/report/banded_report.h"

#include <QPainter>

namespace report {

namespace {

void paintText(const PlacedItem& item, QPainter& painter)
{
    if (item.background.isValid())
        painter.fillRect(item.rect, item.background);
    if (item.text.isEmpty())
        return;
    painter.save();
    if (item.clip)
        painter.setClipRect(item.rect, Qt::IntersectClip);
    // The text is drawn at kFontOversampling times its size, so its font keeps a
    // fractional size (see report_font.h).
    const double k = kFontOversampling;
    painter.scale(1.0 / k, 1.0 / k);
    painter.setFont(oversampledFont(item.font));
    painter.setPen(item.textColor);
    const QRectF box(item.rect.x() * k, item.rect.y() * k, item.rect.width() * k, item.rect.height() * k);
    int flags = int(item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    if (item.wordWrap)
        flags |= Qt::TextWordWrap;
    else
        flags |= Qt::TextSingleLine;
    // An auto-sized item is exactly as wide as its text; rounding must not wrap or
    // clip it, so it may draw past its rectangle.
    if (!item.clip)
        flags |= Qt::TextDontClip;
    painter.drawText(box, flags, item.text);
    painter.restore();
}

QPen pen(const QColor& color)
{
    // One unit (1/96 inch), square ends so that frames meet at their corners.
    QPen p(color, 1.0);
    p.setCapStyle(Qt::SquareCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

} // namespace

void paintItems(const QVector<PlacedItem>& items, QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PlacedItem& item : items) {
        switch (item.kind) {
        case PlacedItem::Text:
            paintText(item, painter);
            break;
        case PlacedItem::Rect:
            if (item.fillColor.isValid())
                painter.fillRect(item.rect, item.fillColor);
            if (item.penColor.isValid()) {
                painter.setPen(pen(item.penColor));
                painter.setBrush(Qt::NoBrush);
                // The outline runs half a unit inside the rectangle, as a frame
                // of width 1 drawn within its box.
                painter.drawRect(item.rect.adjusted(0.5, 0.5, -0.5, -0.5));
            }
            break;
        case PlacedItem::Line:
            painter.setPen(pen(item.penColor));
            painter.drawLine(item.line);
            break;
        case PlacedItem::Image:
            painter.drawImage(item.rect, item.image);
            break;
        }
    }
    painter.restore();
}

} // namespace report
