#pragma once

// The six totals of an invoice, worked out from its stored lines by the stored
// query gettotalinvoice, which the database keeps (a query of the file's
// catalogue, a function on a server). The invoice store writes them after every
// change of a line; the tool compares them with what an invoice holds.

#include <QString>
#include <QVariantList>

#include <optional>

namespace db {
class Connection;
}

namespace data {

struct InvoiceTotals
{
    double beforeDiscount = 0;
    double discount = 0;
    double afterDiscount = 0;
    double shipping = 0;
    double vat = 0;
    double invoiceTotal = 0; // the lines' total and their shipping
};

// The totals of the invoice's stored lines (all 0 for an invoice without lines),
// or nothing when the stored query cannot be run.
std::optional<InvoiceTotals> totalsOfLines(const db::Connection& connection, const QString& invoiceId);

// The six totals of an invoice worked out from its stored lines, as the SET items
// of one UPDATE of its row, with their parameters: all 0 without the stored query.
struct TotalsAssignment
{
    QString sql;
    QVariantList params;
};
TotalsAssignment invoiceTotalsAssignment(const db::Connection& connection, const QString& invoiceId);

// Writes the six totals of the stored invoice from its stored lines by one
// statement, so that no other write comes between reading the lines and writing
// their sums. Without the stored query the totals are written as 0. Throws
// db::DbError when the statement fails.
void writeInvoiceTotals(db::Connection& connection, const QString& invoiceId);

} // namespace data
