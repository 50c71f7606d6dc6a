#pragma once

#include "data/sales_tax_report.h"

#include <QString>
#include <optional>

class QWidget;

namespace db {
class Connection;
}

// Reports > "Sales Tax Report...": asks for the tax month and shows the month's
// sales tax report in the preview, from which it is printed or written to a
// PDF, and exported ("Export...") as every grid is.
struct SalesTaxReportSettings
{
    data::SalesTaxSeller seller;
    QString priceMask;
    QString dateMask;
};

// Asks for the tax month (the month before today's at first, the year in the
// Buddhist era when the date mask writes it so); none when the user cancels.
std::optional<data::TaxMonth> AskTaxMonth(const QString& dateMask, const QDate& today, QWidget* parent);

// The whole command: asks the month, reads the report, shows the preview.
// Errors are shown in the error box.
void ShowSalesTaxReport(db::Connection& connection, const SalesTaxReportSettings& settings, QWidget* parent);
