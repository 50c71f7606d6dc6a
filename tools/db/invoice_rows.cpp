#include "invoice_rows.h"

#include "data/data_module.h"
#include "database_target.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tools {

namespace {

// The invoice rows, lines and customers of the data module hold only the invoice
// asked for, its lines and its customer. The invoice number is the master of the
// invoice rows, which are the master of the lines and of the customer.
void openOnlyTheInvoice(DataModule& module, const QString& invoiceId)
{
    auto* asked = new db::QueryDataSet(module.connection, &module);
    asked->setSql(QStringLiteral("SELECT ? AS invoice_id"));
    asked->setParameters({invoiceId});
    module.invoices->setMasterLink(asked, QStringLiteral("invoice_id"), QStringLiteral("invoice_id"));
    module.customers->setMasterLink(module.invoices, QStringLiteral("customer_id"),
                                    QStringLiteral("customer_id"));
    asked->open();
    for (db::DataSet* set :
         {static_cast<db::DataSet*>(module.invoices), static_cast<db::DataSet*>(module.invoiceLines),
          static_cast<db::DataSet*>(module.customers)})
        set->open();
}

bool sameSum(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}

// The invoice found once under its number, its lines as the file keeps count of
// them (the line count and sums the database keeps per invoice, the browser's
// figures) and its customer found once under its number. A damaged index that
// hides or doubles one of these rows shows here; SQLite itself refuses a page it
// cannot read.
bool whatIsReadAgrees(DataModule& module, const QString& invoiceId)
{
    const db::DataSet& invoices = *module.invoices;
    const db::DataSet& lines = *module.invoiceLines;
    std::array<double, 6> read{};
    read[0] = lines.recordCount();
    const std::array<const char*, 5> summed = {"item_qty", "item_extended", "item_shipping", "item_vatamt",
                                               "item_total"};
    bool linesOfTheInvoice = true;
    const int number = lines.checkedFieldIndex(QStringLiteral("invoice_id"));
    for (int row = 0; row < lines.recordCount(); ++row) {
        linesOfTheInvoice =
            linesOfTheInvoice && db::sameKey(lines.storedValue(row, number).toString(), invoiceId);
        for (size_t i = 0; i < summed.size(); ++i)
            read[i + 1] +=
                lines.storedValue(row, lines.checkedFieldIndex(QLatin1String(summed[i]))).toDouble();
    }
    std::array<double, 6> kept{};
    db::Statement keptSums = module.connection->query(
        QStringLiteral("SELECT line_count, sum_qty, sum_extended, sum_shipping, sum_vatamt, sum_total "
                       "FROM tinvoice_line_sums WHERE %1")
            .arg(module.connection->dialect().sameKeyCondition(QStringLiteral("invoice_id"))),
        {invoiceId});
    if (keptSums->next())
        for (size_t i = 0; i < kept.size(); ++i)
            kept[i] = keptSums->value(int(i)).toDouble();
    bool agree =
        invoices.recordCount() == 1 &&
        db::sameKey(
            invoices.storedValue(0, invoices.checkedFieldIndex(QStringLiteral("invoice_id"))).toString(),
            invoiceId) &&
        linesOfTheInvoice;
    for (size_t i = 0; i < kept.size(); ++i)
        agree = agree && sameSum(read[i], kept[i]);
    // Its customer, when the invoice names one that is still there: found once, under that number.
    const db::DataSet& customers = *module.customers;
    const QString customerId =
        invoices.isEmpty()
            ? QString()
            : invoices.storedValue(0, invoices.checkedFieldIndex(QStringLiteral("customer_id"))).toString();
    agree = agree && customers.recordCount() <= 1;
    if (agree && customers.recordCount() == 1)
        agree = db::sameKey(
            customers.storedValue(0, customers.checkedFieldIndex(QStringLiteral("customer_id"))).toString(),
            customerId);
    return agree;
}

} // namespace

InvoiceRows openCheckedInvoice(DataModule& module, const QString& invoiceId)
{
    // What is read is checked as it is read; when anything of it looks wrong (or
    // is not there), SQLite's full check of the file says whether the file is
    // damaged before the answer is given.
    bool found = false;
    bool agrees = false;
    try {
        openOnlyTheInvoice(module, invoiceId);
        found = !module.invoices->isEmpty();
        agrees = found && whatIsReadAgrees(module, invoiceId);
    } catch (const db::DbError&) {
        requireIntactFile(*module.connection);
        throw;
    }
    if (agrees)
        return InvoiceRows::Agree;
    requireIntactFile(*module.connection);
    return found ? InvoiceRows::Disagree : InvoiceRows::Missing;
}

} // namespace tools
