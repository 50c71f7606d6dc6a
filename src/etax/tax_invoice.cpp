/*
 * Reads one tax invoice into a TaxInvoice using four queries: the header row, the single settings
 * row as the seller, the customer when the header names one, and the detail lines in stored order.
 * Header, customer and line keys match through the dialect's same-key condition, and every text
 * column is trimmed.
 */
#include "etax/tax_invoice.h"

#include "data/bound_query.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"

#include <QCoreApplication>

namespace etax {

namespace {

// Trimming strips padding from fixed-width text columns, so names and keys compare and print
// without trailing blanks.
QString text(const QSqlQuery& query, int column)
{
    return query.value(column).toString().trimmed();
}

} // namespace

TaxInvoice readTaxInvoice(const db::Connection& connection, const QString& invoiceId)
{
    TaxInvoice invoice;
    // Keys match in any letter case, as the key indexes compare them.
    const db::SqlDialect& dialect = connection.dialect();
    QSqlQuery header = data::runBoundQuery(
        connection,
        QStringLiteral("SELECT invoice_id, issue_date, customer_id, total_after_discount, total_shipping, "
                       "total_tax, total_invoice FROM tinvoice_master WHERE ") +
            dialect.sameKeyCondition(QStringLiteral("invoice_id")),
        {invoiceId});
    // No header row means no invoice, and the error names the id as it was asked for.
    if (!header.next())
        throw db::DbError(
            QCoreApplication::translate("etax::TaxInvoice", "There is no invoice %1.").arg(invoiceId));
    invoice.number = text(header, 0);
    // Only the first ten characters are parsed, so a stored "2026-12-12 00:00:00" reads as that
    // date. Text that does not parse leaves an invalid QDate.
    invoice.issueDate = QDate::fromString(header.value(1).toString().left(10), Qt::ISODate);
    invoice.buyer.id = text(header, 2);
    invoice.total = header.value(3).toDouble();
    invoice.shipping = header.value(4).toDouble();
    invoice.vat = header.value(5).toDouble();
    invoice.grandTotal = header.value(6).toDouble();

    QSqlQuery seller = data::runBoundQuery(
        connection,
        QStringLiteral("SELECT company_name, address1, tax_id, branch_no, email, vat_rate FROM tconfig"));
    // Only the first settings row is read.
    if (!seller.next())
        throw db::DbError(QCoreApplication::translate(
            "etax::TaxInvoice", "The settings were never entered: the seller is unknown."));
    // The fields follow TaxParty's order: an empty id, then name, address, tax id, branch and
    // e-mail.
    invoice.seller = {QString(),       text(seller, 0), text(seller, 1),
                      text(seller, 2), text(seller, 3), text(seller, 4)};
    invoice.vatRate = seller.value(5).toDouble();

    // A header with no customer, or a customer id with no row, leaves the buyer's other fields
    // empty instead of failing.
    if (!invoice.buyer.id.isEmpty()) {
        QSqlQuery buyer = data::runBoundQuery(
            connection,
            QStringLiteral("SELECT customer_name, customer_address1, customer_tax_id, customer_branch_no, "
                           "customer_email FROM tcustomer WHERE ") +
                dialect.sameKeyCondition(QStringLiteral("customer_id")),
            {invoice.buyer.id});
        if (buyer.next()) {
            invoice.buyer.name = text(buyer, 0);
            invoice.buyer.address = text(buyer, 1);
            invoice.buyer.taxId = text(buyer, 2);
            invoice.buyer.branch = text(buyer, 3);
            invoice.buyer.email = text(buyer, 4);
        }
    }

    // Lines are matched on the trimmed number read from the header, not on the argument as given.
    QSqlQuery lines = data::runBoundQuery(
        connection,
        QStringLiteral("SELECT item_id, item_name, item_uom, item_qty, item_price, item_discountperunit, "
                       "item_extended, item_vat, item_vatamt FROM tinvoice_detail WHERE ") +
            dialect.sameKeyCondition(QStringLiteral("invoice_id")) +
            // In the order the printed invoice lists them.
            QStringLiteral(" ORDER BY ") + dialect.rowIdColumn(),
        {invoice.number});
    while (lines.next()) {
        TaxInvoiceLine line;
        line.productId = text(lines, 0);
        line.name = text(lines, 1);
        line.unit = text(lines, 2);
        line.quantity = lines.value(3).toDouble();
        line.unitPrice = lines.value(4).toDouble();
        // The stored discount is per unit, so it is multiplied by the quantity. For example, 5.00
        // off each of 3 units gives 15.00.
        line.discount = lines.value(5).toDouble() * line.quantity;
        line.amount = lines.value(6).toDouble();
        line.withVat = lines.value(7).toBool();
        line.vat = lines.value(8).toDouble();
        (line.withVat ? invoice.taxable : invoice.exempt) += line.amount;
        invoice.lines.append(line);
    }
    return invoice;
}

} // namespace etax
