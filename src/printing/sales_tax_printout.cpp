#include "printing/sales_tax_printout.h"

namespace printing {

QList<grid::GridColumn> salesTaxGridColumns()
{
    QList<grid::GridColumn> columns;
    for (const data::SalesTaxColumn& column : data::salesTaxReportColumns())
        columns.append({column.caption, column.fieldName, column.width});
    return columns;
}

QList<grid::SummaryItem> salesTaxTotals(const QString& priceMask)
{
    QList<grid::SummaryItem> totals;
    for (const data::SalesTaxColumn& column : data::salesTaxReportColumns())
        if (column.summed)
            totals.append({column.fieldName, grid::SummaryKind::Sum, priceMask});
    return totals;
}

QString salesTaxExportName(const data::TaxMonth& month)
{
    return QStringLiteral("sales-tax-%1").arg(month.firstDay().toString(QStringLiteral("yyyy-MM")));
}

report::GridPrintDefinition salesTaxPrintDefinition(const QStringList& heading, const QString& dateMask)
{
    report::GridPrintDefinition definition;
    definition.paper = QPageSize(QPageSize::A4);
    definition.orientation = QPageLayout::Landscape;
    definition.marginMm = 10;
    definition.reportTitle = heading.join(u'\n');
    // The printed lists' font, named here so that the preview and brimvale-db
    // (which has no grid on screen to take a font from) lay out the same pages.
    definition.cellFont = QFont(QStringLiteral("Tahoma"), 8);
    definition.pageFooterLeft = {QStringLiteral("Date&Time Printed:"), report::kDateTimePrintedField};
    definition.pageFooterRight = {QStringLiteral("Page:"), report::kPageOfPagesField};
    definition.drawingStyle = report::GridDrawingStyle::Flat;
    definition.dateMask = dateMask;
    return definition;
}

} // namespace printing
