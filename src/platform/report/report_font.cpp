#include "platform/report/report_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>
#include <cmath>

namespace report {

namespace {

// The scaling factors are those of the fonts-thai-tlwg fontconfig rules
// (fc-match -v BrowalliaUPC shows "matrix: [0.68 0; 0 0.68]").
struct SubstituteEntry
{
    const char* requested;
    const char* family;
    double sizeFactor;
};

const SubstituteEntry kSubstitutes[] = {
    {"browalliaupc", "Garuda", 0.68}, {"browallia new", "Garuda", 0.68},     {"angsanaupc", "Kinnari", 0.67},
    {"angsana new", "Kinnari", 0.67}, {"cordiaupc", "Umpush", 0.65},         {"cordia new", "Umpush", 0.65},
    {"tahoma", "DejaVu Sans", 1.0},   {"ms sans serif", "DejaVu Sans", 1.0},
};

bool isInstalled(const QString& family)
{
    static QHash<QString, bool> known;
    auto found = known.constFind(family);
    if (found != known.constEnd())
        return found.value();
    const bool installed = QFontDatabase::families().contains(family, Qt::CaseInsensitive);
    known.insert(family, installed);
    return installed;
}

} // namespace

FontSubstitute substituteFont(const QString& requestedFamily)
{
    const QString key = requestedFamily.trimmed().toLower();
    for (const SubstituteEntry& entry : kSubstitutes) {
        if (key == QLatin1String(entry.requested)) {
            const QString family = QString::fromLatin1(entry.family);
            if (isInstalled(family))
                return {family, entry.sizeFactor};
            break;
        }
    }
    return {requestedFamily, 1.0};
}

QFont oversampledFont(const FontSpec& requested)
{
    const FontSubstitute substitute = substituteFont(requested.family);
    QFont font(substitute.family);
    // A point is 1/72 inch and a report unit 1/96 inch.
    const double units = requested.pointSize * substitute.sizeFactor * 96.0 / 72.0;
    font.setPixelSize(std::max(1, int(std::lround(units * kFontOversampling))));
    font.setBold(requested.bold);
    // Outlines as drawn, not fitted to a screen's pixel grid: the layout's widths
    // then hold on paper, in the PDF and in the preview alike.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

double textWidth(const FontSpec& font, const QString& text)
{
    return QFontMetricsF(oversampledFont(font)).horizontalAdvance(text) / kFontOversampling;
}

namespace {

QString printedText(const QString& text, bool wrap)
{
    QString printed = text;
    // Line ends break a wrapped text; one line shows them as blanks.
    for (QChar& c : printed)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = wrap && c == QLatin1Char('\n') ? QChar(QChar::LineSeparator) : QChar(QLatin1Char(' '));
    if (wrap)
        printed.remove(QLatin1Char('\r'));
    return printed;
}

} // namespace

qreal layOutText(QTextLayout& layout, qreal width, bool wrap, Qt::Alignment alignment)
{
    layout.setText(printedText(layout.text(), wrap));
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(layout.font()).leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return std::max<qreal>(0, height);
}

double wrappedTextHeight(const FontSpec& font, const QString& text, double width)
{
    QTextLayout layout(text, oversampledFont(font));
    return layOutText(layout, width * kFontOversampling, true, Qt::AlignLeft) / kFontOversampling;
}

double fittingPointSize(const FontSpec& font, const QString& text, const QSizeF& box, bool wrap,
                        double smallest)
{
    auto fits = [&](double points) {
        FontSpec f = font;
        f.pointSize = points;
        if (!wrap)
            return textWidth(f, text) <= box.width();
        QTextLayout layout(text, oversampledFont(f));
        const double height =
            layOutText(layout, box.width() * kFontOversampling, true, Qt::AlignLeft) / kFontOversampling;
        // A word longer than the line runs past it rather than break.
        for (int i = 0; i < layout.lineCount(); ++i)
            if (layout.lineAt(i).naturalTextWidth() > box.width() * kFontOversampling)
                return false;
        return height <= box.height();
    };
    if (text.isEmpty() || fits(font.pointSize))
        return font.pointSize;
    // Half a point at a time down to the smallest; a text that fits not even
    // then prints at the smallest size.
    for (double points = std::floor(font.pointSize * 2) / 2 - 0.5; points > smallest; points -= 0.5)
        if (fits(points))
            return points;
    if (wrap || fits(smallest))
        return smallest;
    // One line too long even then still prints whole, as small as it takes.
    FontSpec f = font;
    f.pointSize = smallest;
    return smallest * box.width() / textWidth(f, text) * 0.98;
}

} // namespace report
