#pragma once

#include "etax/tax_invoice.h"
#include "platform/mail/mail_message.h"
#include "platform/mail/smtp_sender.h"

#include <QByteArray>
#include <QString>

namespace db {
class Connection;
}

namespace report {
class PagedDocument;
}

namespace etax {

// The timestamp service of the Electronic Transactions Development Agency: a
// tax invoice sent by e-mail with this address in CC is stamped there and
// passed on to the Revenue Department ("e-Tax Invoice by Email").
inline constexpr char kTimestampServiceAddress[] = "csemail@etax.teda.th";

// The templates used while the settings hold none. {number}, {date},
// {customer}, {seller}, {seller_tax_id} and {grand_total} are filled in.
QString defaultSubjectTemplate();
QString defaultBodyTemplate();

// The e-mail settings as a send needs them.
struct MailSettings
{
    QString sender;
    QString subjectTemplate;
    QString bodyTemplate;
    QString cc;
    mail::SmtpServer server;
    QString dateMask;
    QString priceMask;
};

// The e-mail settings of the settings row, the password from the mail password
// file (never from the database file). An empty subject or body template is the
// default one. The certificate authorities are the system's, or the PEM file
// that SSL_CERT_FILE names (as OpenSSL's own tools take it).
MailSettings readMailSettings(const db::Connection& connection);

// A template with the invoice's values in place of its {names}.
QString fillTemplate(const QString& text, const TaxInvoice& invoice, const QString& dateMask,
                     const QString& priceMask);

// The archival tax invoice: the printed pages as PDF/A-3b with the invoice's
// XML inside, dated the invoice's date (so the same invoice makes the same
// file). The report must be the one that prints this invoice.
QByteArray archivalInvoicePdf(report::PagedDocument& report, const TaxInvoice& invoice);

// The file names of the archival PDF and of the XML inside it.
QString archivalPdfFileName(const TaxInvoice& invoice);
QString invoiceXmlFileName(const TaxInvoice& invoice);

// Refuses (db::DbError, in the program's words) what cannot be sent: a customer
// without a valid e-mail address, settings without a valid sender or CC.
void checkMailable(const MailSettings& settings, const TaxInvoice& invoice);

// The message for the buyer, with the timestamp service (or whatever the
// settings name) in CC and the archival PDF attached. Throws db::DbError when the
// customer has no e-mail address or the settings no sender.
mail::Message invoiceMessage(const MailSettings& settings, const TaxInvoice& invoice, const QByteArray& pdf);

// Composes and sends the message through the settings' mail server.
void sendInvoiceMessage(const MailSettings& settings, const mail::Message& message);

// What went where, for the user's confirmation.
struct SentInvoice
{
    QString number;
    QString to;
    QString cc;
    QString subject;
};

// Sends the invoice by e-mail: reads it and the e-mail settings, checks that it
// can be sent, makes the archival PDF from the report (which must print this
// invoice), and sends it. Writes nothing to the database: the caller marks the
// invoice issued once this returns. Throws db::DbError saying what failed.
SentInvoice emailInvoice(const db::Connection& connection, report::PagedDocument& report,
                         const QString& invoiceId);

} // namespace etax
