#include "data/app_settings.h"
#include "data/data_module.h"
#include "database_target.h"
#include "etax/tax_invoice.h"
#include "invoice/invoice_email.h"
#include "invoice_rows.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "tool_commands.h"

#include <QCoreApplication>

namespace tools {

namespace {

// A tax invoice is not sent from a file whose indexes may hide or double rows.
// The command reads one invoice, so it checks what it sends, as print-invoice
// does, instead of the whole file: the invoice, its lines and its customer as
// the printed pages take them, and the lines the invoice's XML is made of (read
// by a statement of their own, which may go through another index).
void checkWhatIsSent(DataModule& module, const QString& file, const QString& invoiceId)
{
    const InvoiceRows rows = openCheckedInvoice(module, invoiceId);
    if (rows == InvoiceRows::Missing)
        throw db::DbError(
            QCoreApplication::translate("brimvale-db", "There is no invoice %1 in '%2'; nothing was sent.")
                .arg(invoiceId, file));
    bool agrees = rows == InvoiceRows::Agree;
    if (agrees) {
        const etax::TaxInvoice xml = etax::readTaxInvoice(*module.connection, invoiceId);
        const db::DataSet& invoices = *module.invoices;
        agrees =
            xml.lines.size() == module.invoiceLines->recordCount() &&
            db::sameKey(xml.buyer.id,
                        invoices.storedValue(0, invoices.checkedFieldIndex(QStringLiteral("customer_id")))
                            .toString());
        if (!agrees)
            requireIntactFile(*module.connection);
    }
    if (!agrees)
        throw db::DbError(QCoreApplication::translate(
                              "brimvale-db", "'%1': invoice %2 and its lines, as read from the file, do not "
                                             "agree with the line count and sums it keeps for them "
                                             "(brimvale-db check tells more). Nothing was sent.")
                              .arg(file, invoiceId));
}

} // namespace

int runEmailInvoice(const QStringList& arguments, QTextStream& out)
{
    const QString usage =
        QStringLiteral("email-invoice takes the file (or --server SERVER) and the invoice number");
    QStringList rest = arguments;
    const DatabaseTarget target = takeTarget(rest, usage);
    if (rest.size() != 1)
        throw db::DbError(usage);
    const QString& invoiceId = rest[0];

    DataModule module;
    // A file: what is sent is checked below, not the whole file first.
    openTarget(*module.connection, target, FileCheck::WhatIsRead);
    loadDefaultSettings();
    // The settings first: the datasets take their display formats when opened.
    if (!loadSettings(module))
        throw db::DbError(QStringLiteral("The settings were never entered: there is no seller and no sender. "
                                         "Nothing was sent."));
    if (target.server) {
        for (db::DataSet* set :
             {static_cast<db::DataSet*>(module.invoices), static_cast<db::DataSet*>(module.invoiceLines),
              static_cast<db::DataSet*>(module.customers)})
            set->open();
    } else {
        checkWhatIsSent(module, target.text, invoiceId);
    }
    // Marking the invoice issued once it is sent is a save of its own, with the
    // document's check before its first write.
    const etax::SentInvoice sent = invoice::SendInvoiceByEmail(module, invoiceId);
    out << "sent invoice " << sent.number << " to " << sent.to;
    if (!sent.cc.isEmpty())
        out << ", copy to " << sent.cc;
    out << " (subject: " << sent.subject << ")\n";
    return 0;
}

} // namespace tools
