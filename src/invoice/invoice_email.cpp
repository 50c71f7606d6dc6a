#include "invoice/invoice_email.h"

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/tax_document_store.h"
#include "etax/tax_invoice.h"
#include "platform/db/errors.h"
#include "printing/invoice_report.h"

#include <QCoreApplication>

namespace invoice {

namespace {

// The one place where an invoice sent by e-mail becomes issued: once handed to
// the buyer and the timestamp service it is a tax invoice given out, which is
// not changed or deleted any more. A send that failed changed nothing.
void markSentInvoiceIssued(DataModule& module, const QString& invoiceId)
{
    data::markIssued(*module.connection, invoiceId);
}

} // namespace

etax::SentInvoice SendInvoiceByEmail(DataModule& module, const QString& invoiceId)
{
    // The settings in force are those the datasets were opened with (their display
    // formats), so the pages are those a print makes now.
    printing::checkSellerSettings(g_settings);
    if (!module.locateInvoice(invoiceId))
        throw db::DbError(
            QCoreApplication::translate("invoice::InvoiceEmail",
                                        "Invoice %1 no longer exists; there is nothing to send.")
                .arg(invoiceId));
    std::unique_ptr<InvoiceDocument> report = printing::prepareInvoiceReport(module, invoiceId);
    report->setCopies(InvoiceCopies::Original);
    const etax::SentInvoice sent = etax::emailInvoice(*module.connection, *report, invoiceId);
    markSentInvoiceIssued(module, invoiceId);
    return sent;
}

} // namespace invoice
