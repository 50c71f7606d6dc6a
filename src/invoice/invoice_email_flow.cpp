/*
 * Asks the user whether to send an invoice, sends it through SendInvoiceByEmail and then says
 * where it went. The invoice and mail settings are read and checked before the question is asked.
 * The whole command runs as a closure handed to ui::runCommand, which receives anything thrown
 * inside it.
 */
#include "data/data_module.h"
#include "etax/tax_invoice.h"
#include "invoice/invoice_email.h"
#include "platform/ui/message_service.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

// The window side of "E-mail Invoice...": the sending itself needs no window
// (invoice_email.cpp), so brimvale-db sends without widgets.

namespace invoice {

void EmailInvoice(DataModule& module, const QString& invoiceId, QWidget* parent)
{
    (void)parent;
    ui::runCommand([&] {
        if (invoiceId.isEmpty())
            return;
        // Asked before anything leaves: a tax invoice sent cannot be called back.
        const etax::TaxInvoice invoice = etax::readTaxInvoice(*module.connection, invoiceId);
        const etax::MailSettings settings = etax::readMailSettings(*module.connection);
        // This check comes before the question, so an invoice that cannot be mailed is refused
        // without asking first.
        etax::checkMailable(settings, invoice);
        // The copy address is named only when the settings have one.
        const QString question =
            settings.cc.isEmpty()
                ? QCoreApplication::translate("invoice::InvoiceEmail", "Send invoice %1 to %2?")
                      .arg(invoice.number, invoice.buyer.email)
                : QCoreApplication::translate("invoice::InvoiceEmail",
                                              "Send invoice %1 to %2, with a copy to %3?")
                      .arg(invoice.number, invoice.buyer.email, settings.cc);
        if (!ui::messages().confirm(question))
            return;
        // RestoreCursor's destructor restores the cursor whether the send returns or throws, so a
        // failed send does not leave the wait cursor showing.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        struct RestoreCursor
        {
            ~RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        const etax::SentInvoice sent = SendInvoiceByEmail(module, invoiceId);
        // The report names the addresses the send returned (sent.to, sent.cc), not the ones read
        // for the question.
        ui::messages().warning(
            sent.cc.isEmpty()
                ? QCoreApplication::translate("invoice::InvoiceEmail", "Invoice %1 was sent to %2.")
                      .arg(sent.number, sent.to)
                : QCoreApplication::translate("invoice::InvoiceEmail",
                                              "Invoice %1 was sent to %2, with a copy to %3.")
                      .arg(sent.number, sent.to, sent.cc));
    });
}

} // namespace invoice
