#pragma once

#include "platform/db/field.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class QueryDataSet;
}

// The monthly sales tax report (รายงานภาษีขาย): every tax document issued in a
// tax month, one row each in number order, with the month's taxable value,
// exempt value and VAT, the figures that go into the month's VAT return (ภ.พ.30).
//
// Which documents and with what figures:
//   - invoices, credit notes and debit notes dated in the month that were issued
//     or cancelled; drafts are no tax documents and are left out;
//   - a document's value is its total before VAT (total_invoice less total_tax:
//     goods after discounts, and shipping), its VAT total_tax;
//   - the taxable value is the value of its lines with VAT; the rest of the value
//     (lines without VAT, shipping, on which no VAT is charged) is exempt. A
//     document without lines (a note that holds only its totals) is taxable when
//     it carries VAT, exempt when not;
//   - a credit note's figures count negative (its totals hold the positive
//     difference), a debit note's positive; each names the invoice it refers to;
//   - a cancelled document keeps its row, with value and VAT 0 and "ยกเลิก".
namespace data {

struct TaxMonth
{
    int year = 0;
    int month = 0;
    QDate firstDay() const { return QDate(year, month, 1); }
    QDate dayAfter() const { return firstDay().addMonths(1); }
};

// A tax month written YYYY-MM ("2026-01"); none for anything else.
std::optional<TaxMonth> parseTaxMonth(const QString& text);

// The month as the report's heading names it, "มกราคม 2569": the year in the
// Buddhist era when the date mask of the settings writes it so, else as is.
QString taxMonthCaption(const TaxMonth& month, const QString& dateMask);

// The seller as the settings name it.
struct SalesTaxSeller
{
    QString name;
    QString taxId;
    QString branch; // "00000" the head office, "00012" a branch, empty for none
};

// The lines above the table: the title, the month, the seller's name, taxpayer
// ID and head office or branch.
QStringList salesTaxReportHeading(const TaxMonth& month, const SalesTaxSeller& seller,
                                  const QString& dateMask);

// One column of the report: its caption, field, width (a proportion) and whether
// the report's total sums it.
struct SalesTaxColumn
{
    QString caption;
    QString fieldName;
    int width = 80;
    bool summed = false;
};
QList<SalesTaxColumn> salesTaxReportColumns();

// The report's rows for a month into a query dataset of the database (either
// engine), the figures shown through the price mask and the dates through the
// date mask. Throws db::DbError when the database cannot be read.
void openSalesTaxReport(db::QueryDataSet& rows, const TaxMonth& month, const QString& priceMask,
                        const QString& dateMask);

} // namespace data
