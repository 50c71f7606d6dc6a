#include "platform/report/banded_report.h"

#include "platform/report/pdf_text_layer.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

namespace report {

namespace {

// Draws the glyphs of one laid-out line word by word (a word: what stands
// between blanks), telling a PDF's text layer, when one records, what each
// run of glyphs says.
void drawLine(QPainter& painter, const QTextLayout& layout, const QTextLine& line, const QPointF& origin,
              PdfTextLayer* textLayer)
{
    const QString& text = layout.text();
    const int end = line.textStart() + line.textLength();
    // Plain Latin letters, digits and signs map one glyph to one character, so the
    // PDF's own mapping is right: the line is drawn in one go (the cheaper way).
    bool plain = true;
    for (int c = line.textStart(); c < end && plain; ++c)
        plain = text[c].unicode() >= 0x20 && text[c].unicode() < 0x7f && text[c] != QLatin1Char('f');
    if (plain) {
        for (const QGlyphRun& run : line.glyphRuns()) {
            const int glyphs = int(run.glyphIndexes().size());
            if (glyphs == 0)
                continue;
            painter.drawGlyphRun(origin, run);
            if (textLayer)
                textLayer->addRun(QString(), glyphs, false);
        }
        return;
    }
    int i = line.textStart();
    while (i < end) {
        while (i < end && text[i].isSpace())
            ++i;
        const int wordStart = i;
        while (i < end && !text[i].isSpace())
            ++i;
        if (i == wordStart)
            break;
        bool first = true;
        for (const QGlyphRun& run : layout.glyphRuns(wordStart, i - wordStart)) {
            const int glyphs = int(run.glyphIndexes().size());
            if (glyphs == 0)
                continue;
            painter.drawGlyphRun(origin, run);
            if (textLayer)
                textLayer->addRun(first ? text.mid(wordStart, i - wordStart) : QString(), glyphs);
            first = false;
        }
    }
}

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
    painter.setPen(item.textColor);
    const QFont font = oversampledFont(item.font);
    const QRectF box(item.rect.x() * k, item.rect.y() * k, item.rect.width() * k, item.rect.height() * k);

    // Laid out as QPainter::drawText lays out a text in a box, top-aligned; an
    // auto-sized item is exactly as wide as its text, and rounding must not wrap
    // it, so a single line may run past its rectangle.
    QTextLayout layout(item.text, font);
    layOutText(layout, box.width(), item.wordWrap, item.alignment);

    PdfTextLayer* textLayer = PdfTextLayer::of(painter.device());
    for (int i = 0; i < layout.lineCount(); ++i)
        drawLine(painter, layout, layout.lineAt(i), box.topLeft(), textLayer);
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
