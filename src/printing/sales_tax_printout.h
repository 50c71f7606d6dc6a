#pragma once

#include "platform/report/grid_print_definition.h"

#include <QStringList>

namespace printing {

// How the sales tax report goes onto paper: A4 landscape (its eleven columns
// need the width), its heading as the title, the totals under the columns,
// the date and time printed and the page number at the foot of every page.
report::GridPrintDefinition salesTaxPrintDefinition(const QStringList& heading, const QString& dateMask);

} // namespace printing
