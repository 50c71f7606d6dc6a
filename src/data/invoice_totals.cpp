#include "data/invoice_totals.h"

#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"

namespace data {

namespace {

const QString kTotalsQuery = QStringLiteral("gettotalinvoice");

// The stored query's statement as a sub-query: without the closing semicolons.
QString totalsStatement(const db::Connection& connection)
{
    QString totals = connection.storedQueryStatement(kTotalsQuery).trimmed();
    while (totals.endsWith(u';'))
        totals.chop(1);
    return totals;
}

} // namespace

std::optional<InvoiceTotals> totalsOfLines(const db::Connection& connection, const QString& invoiceId)
{
    try {
        const QString statement = totalsStatement(connection);
        if (statement.isEmpty())
            return std::nullopt;
        db::Statement q = connection.query(statement, {invoiceId});
        InvoiceTotals totals;
        if (!q->next())
            return totals; // no row: nothing to add up
        // By name, as the stored query names its columns; an empty sum is 0.
        const auto sum = [&](const char* column) { return q->value(QLatin1String(column)).toDouble(); };
        totals.beforeDiscount = sum("total_before_discount");
        totals.discount = sum("total_discount");
        totals.afterDiscount = sum("total_after_discount");
        totals.shipping = sum("total_shipping");
        totals.vat = sum("total_vat");
        totals.invoiceTotal = sum("total_invoice") + totals.shipping;
        return totals;
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

TotalsAssignment invoiceTotalsAssignment(const db::Connection& connection, const QString& invoiceId)
{
    const QString totals = totalsStatement(connection);
    // As when the query delivers nothing: the totals read as 0.
    if (totals.isEmpty())
        return {QStringLiteral("total_before_discount = 0, total_discount = 0, total_after_discount = 0, "
                               "total_shipping = 0, total_tax = 0, total_invoice = 0"),
                {}};
    // The left join keeps one row when the query yields none; an empty sum is 0.
    // The invoice total is the lines' amount plus their shipping.
    return {QStringLiteral("(total_before_discount, total_discount, total_after_discount, total_shipping, "
                           "total_tax, total_invoice) = "
                           "(SELECT COALESCE(t.total_before_discount, 0), COALESCE(t.total_discount, 0), "
                           "COALESCE(t.total_after_discount, 0), COALESCE(t.total_shipping, 0), "
                           "COALESCE(t.total_vat, 0), COALESCE(t.total_invoice, 0) + "
                           "COALESCE(t.total_shipping, 0) "
                           "FROM (SELECT 1 AS one) AS o LEFT JOIN (%1) AS t ON 1 = 1)")
                .arg(totals),
            {invoiceId}};
}

void writeInvoiceTotals(db::Connection& connection, const QString& invoiceId)
{
    const TotalsAssignment totals = invoiceTotalsAssignment(connection, invoiceId);
    // The invoice as every key look-up finds it, in any letter case.
    // Bound straight through SQLite on the file (demo writes one per invoice).
    connection.execWrite(
        QStringLiteral("UPDATE tinvoice_master SET %1 WHERE %2")
            .arg(totals.sql, connection.dialect().sameKeyCondition(QStringLiteral("invoice_id"))),
        totals.params + QVariantList{invoiceId});
}

} // namespace data
