#include "printing/sales_tax_printout.h"

namespace printing {

report::GridPrintDefinition salesTaxPrintDefinition(const QStringList& heading, const QString& dateMask)
{
    report::GridPrintDefinition definition;
    definition.paper = QPageSize(QPageSize::A4);
    definition.orientation = QPageLayout::Landscape;
    definition.marginMm = 10;
    definition.reportTitle = heading.join(u'\n');
    definition.pageFooterLeft = {QStringLiteral("Date&Time Printed:"), report::kDateTimePrintedField};
    definition.pageFooterRight = {QStringLiteral("Page:"), report::kPageOfPagesField};
    definition.drawingStyle = report::GridDrawingStyle::Flat;
    definition.dateMask = dateMask;
    return definition;
}

} // namespace printing
