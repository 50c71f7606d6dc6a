#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

class QTextLayout;

namespace report {

// A font as a report asks for it: a family (often a Windows font), a size in
// points and the weight.
struct FontSpec
{
    QString family = QStringLiteral("Tahoma");
    double pointSize = 10;
    bool bold = false;

    bool operator==(const FontSpec&) const = default;
};

// The installed family that prints in place of a requested one, and the factor
// by which its sizes are multiplied so that text takes the room the requested
// font would take. Debian's Thai fonts stand in for the Windows Thai fonts
// through fontconfig with a scaling matrix that Qt does not apply, so the report
// applies it itself: Browallia laid out in Garuda at full size would print about
// one and a half times too large and run out of its boxes.
struct FontSubstitute
{
    QString family;
    double sizeFactor = 1.0;
};

// The substitute of a requested family (case does not matter). A family without
// an entry, or whose substitute is not installed, stands for itself at factor 1.
FontSubstitute substituteFont(const QString& requestedFamily);

// Text is measured and painted at kFontOversampling times its size in report
// units and scaled down again: QFont takes whole pixel sizes only, and this keeps
// a size to 1/16 of a unit, the same on every device.
inline constexpr int kFontOversampling = 16;

// The font that paints a FontSpec: the substitute family with its factor
// applied, its pixel size in report units times kFontOversampling.
QFont oversampledFont(const FontSpec& requested);

// The advance width of a single line of text in report units.
double textWidth(const FontSpec& font, const QString& text);

// A text as the report paints it in a box: one line, or wrapped at word
// boundaries (line ends in the text kept). `layout` holds the text and the
// oversampled font; `width` is in oversampled units. Returns the height taken.
qreal layOutText(QTextLayout& layout, qreal width, bool wrap, Qt::Alignment alignment);

// The height in report units that a text takes wrapped within `width`.
double wrappedTextHeight(const FontSpec& font, const QString& text, double width);

// The point size at which a text fits a box, never above the font's own size
// nor below `smallest`: on one line within the box's width, or wrapped within
// its width and height. One line that fits not even at `smallest` gets the size
// at which it does: a figure or number is never cut.
double fittingPointSize(const FontSpec& font, const QString& text, const QSizeF& box, bool wrap,
                        double smallest);

} // namespace report
