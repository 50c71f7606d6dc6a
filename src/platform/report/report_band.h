#pragma once

#include "platform/report/report_font.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <deque>
#include <functional>

namespace db {
class DataSet;
}

namespace report {

enum class ElementKind
{
    Text,           // fixed text, or a field's text when a field is bound
    LineNumber,     // the running number of the detail row within the report (1, 2, 3 ...)
    Box,            // a rectangle outline, optionally filled
    VerticalRule,   // a line down the horizontal middle of the element's rectangle
    HorizontalRule, // a line across the vertical middle of the element's rectangle
    Picture,        // an image stretched into the rectangle
};

// One thing printed in a band. Its rectangle is in report units (1/96 inch),
// measured from the band's top-left corner.
struct Element
{
    QString name;
    ElementKind kind = ElementKind::Text;
    QRectF rect;

    // Text and line numbers.
    QString text;                   // the text when no field is bound
    db::DataSet* dataSet = nullptr; // with `field`: the field's text in its display format;
    QString field;                  // no dataset bound prints an empty text
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Auto size: the element takes the width of its text, keeping its left edge,
    // its right edge (right-aligned) or its centre (centred). Fixed size keeps the
    // rectangle and clips the text to it, or wraps it at word boundaries.
    bool autoSize = true;
    bool wordWrap = false;
    // Nothing printed is cut off: an auto-sized text wider than maxWidth (when
    // set), and a fixed-size text with shrinkToFit that does not fit its box
    // (wrapped: in its lines), print in a smaller size, down to kSmallestPoints.
    double maxWidth = 0;
    bool shrinkToFit = false;
    QColor textColor = Qt::black;
    QColor background; // an opaque background when valid

    // Boxes and rules.
    QColor penColor = Qt::black;
    QColor fillColor; // boxes: filled when valid

    // Pictures; an empty image prints nothing.
    QImage picture;
};

// The smallest size a text shrinks to so as to stay whole inside its box.
inline constexpr double kSmallestPoints = 4;

enum class BandKind
{
    PageHeader, // top of every page
    Title,      // once, on the first page below the page header
    Detail,     // once per row of the report's dataset
    Child,      // after each detail band
    Summary,    // once, after the last detail row
    PageFooter, // bottom of every page
};

struct BandFrame
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    QColor color = Qt::black;
};

class Band
{
public:
    Band(BandKind kind, const QString& name, double height) : height(height), m_kind(kind), m_name(name) {}

    BandKind kind() const { return m_kind; }
    const QString& name() const { return m_name; }

    double height;
    QColor background; // none when invalid (the paper shows)
    BandFrame frame;

    // Adds an element; the reference stays valid for the band's life. Elements
    // are painted in the order they were added.
    Element& add(Element element);
    Element* element(const QString& name);
    const std::deque<Element>& elements() const { return m_elements; }
    std::deque<Element>& elements() { return m_elements; }

    // Before the band is placed: may change the band's and its elements' heights;
    // returning false leaves the band out this time.
    std::function<bool(Band&)> beforePrint;
    // After the band was placed.
    std::function<void(Band&)> afterPrint;

private:
    BandKind m_kind;
    QString m_name;
    std::deque<Element> m_elements;
};

} // namespace report
