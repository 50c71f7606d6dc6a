#pragma once

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace report {

// How the grid's rows, headings and footers are drawn on paper.
enum class GridDrawingStyle
{
    Standard, // headings raised like buttons
    Flat      // headings and footers as plain filled boxes
};

// The fixed settings of one printed grid: paper, margins, title, fonts, the
// page footer and what of the grid goes onto the pages.
//
// The page footer's lines may hold two fields, filled in at every print:
// "[Date & Time Printed]" (the moment the pages were laid out) and
// "[Page # of Pages #]" ("2 of 3", written below or after "Page:").
struct GridPrintDefinition
{
    QPageSize paper{QPageSize::Letter};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginMm = 12.7;               // on every side
    double headerFooterDistanceMm = 6.35; // from the paper's edge to the page footer's bottom
    QString reportTitle;                  // printed above the grid on the first page
    std::optional<QFont> titleFont;       // none: the cell font's family, 12 pt, bold
    std::optional<QFont> cellFont;        // none: the grid's own font
    QStringList pageFooterLeft;
    QStringList pageFooterRight;
    bool printFooters = true; // the grid footer and the group footers
    GridDrawingStyle drawingStyle = GridDrawingStyle::Standard;
    QString dateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm");
    // When set, the date printed goes through this date mask of the settings
    // ("dd/mm/bbbb": the Buddhist era included), followed by the time as hh:mm.
    QString dateMask;
};

// The two page footer fields.
inline const QString kDateTimePrintedField = QStringLiteral("[Date & Time Printed]");
inline const QString kPageOfPagesField = QStringLiteral("[Page # of Pages #]");

} // namespace report
