#pragma once

#include "etax/invoice_mail.h"

#include <QString>

class QWidget;
class DataModule;

namespace invoice {

// Sends the invoice with this number to its customer as the archival tax
// invoice (see etax/invoice_mail.h), through the settings' mail server, and
// then marks it issued. Throws db::DbError saying what failed; then nothing was
// sent and nothing is written.
etax::SentInvoice SendInvoiceByEmail(DataModule& module, const QString& invoiceId);

// "E-mail Invoice...": asks whether to send the invoice to the customer (naming
// the address and the copy), sends it and says where it went. Errors show in
// the standard error box. An empty number sends nothing.
void EmailInvoice(DataModule& module, const QString& invoiceId, QWidget* parent);

} // namespace invoice
