#include "platform/report/report_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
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

} // namespace report
