#pragma once

#include "data/sales_tax_report.h"
#include "platform/grid/grid_column.h"
#include "platform/report/grid_print_definition.h"

#include <QList>
#include <QString>
#include <QStringList>

// The sales tax report as its grid shows it, prints it and exports it: one
// definition for the window (Reports > "Sales Tax Report...") and for
// brimvale-db sales-tax-report, so that both write the same files. It needs no
// widgets: the tool lays the report out on a grid model alone.
namespace printing {

// The report's columns (the widths are proportions: the grid stretches them) and
// its totals under them, written through the price mask.
QList<grid::GridColumn> salesTaxGridColumns();
QList<grid::SummaryItem> salesTaxTotals(const QString& priceMask);

// The name the export offers for a month, without its ending: "sales-tax-2026-01".
QString salesTaxExportName(const data::TaxMonth& month);

// How the sales tax report goes onto paper: A4 landscape (its eleven columns
// need the width), its heading as the title, the totals under the columns,
// the date and time printed and the page number at the foot of every page, in
// a font of its own (the same on screen and from the tool).
report::GridPrintDefinition salesTaxPrintDefinition(const QStringList& heading, const QString& dateMask);

} // namespace printing
