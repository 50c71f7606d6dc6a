/*
 * Builds and sends the e-mail that carries a tax invoice. readMailSettings reads the sender, the
 * templates, the CC, the formats and the mail server from the first tconfig row, filling blanks
 * with defaults. emailInvoice reads the invoice, checks the addresses and the server, and renders
 * the report as a PDF/A-3 with the invoice XML embedded as an alternative. It then fills the
 * subject and body templates and sends to the buyer plus the CC. checkMailable runs before any
 * rendering and again inside invoiceMessage, so invoiceMessage refuses by itself when called
 * alone.
 */
#include "etax/invoice_mail.h"

#include "data/bound_query.h"
#include "data/mail_password.h"
#include "etax/pdfa3.h"
#include "etax/tax_invoice_xml.h"
#include "platform/db/display_format.h"
#include "platform/db/errors.h"
#include "platform/report/document_output.h"
#include "platform/report/paged_document.h"

#include <QCoreApplication>
#include <QSqlRecord>
#include <QTimeZone>

namespace etax {

namespace {

// Thailand keeps one offset all year.
QTimeZone thaiTime()
{
    // A fixed offset of seven hours, used only for the PDF's date, so no time zone database is
    // needed.
    return QTimeZone(7 * 3600);
}

} // namespace

QString defaultSubjectTemplate()
{
    // Used when the subject setting is blank. Its braces are placeholders that fillTemplate
    // replaces.
    return QStringLiteral("ใบกำกับภาษี / Tax Invoice {number} ({date})");
}

QString defaultBodyTemplate()
{
    // Used when the body setting is blank. It is written in Thai and English and names the
    // customer, number, date, total and seller.
    return QStringLiteral(
        "เรียน {customer}\n\n"
        "ใบกำกับภาษีเลขที่ {number} ลงวันที่ {date} จำนวนเงินรวม {grand_total} บาท แนบมาพร้อมนี้ "
        "(ไฟล์ PDF/A-3)\n\n"
        "Dear {customer},\n\n"
        "Please find attached tax invoice {number} of {date}, grand total {grand_total} baht "
        "(a PDF/A-3 file).\n\n"
        "{seller}\n");
}

MailSettings readMailSettings(const db::Connection& connection)
{
    // SELECT * and lookup by name let files that lack newer columns still load. Only the first row
    // is read.
    QSqlQuery row = data::runBoundQuery(connection, QStringLiteral("SELECT * FROM tconfig"));
    if (!row.next())
        throw db::DbError(QCoreApplication::translate(
            "etax::InvoiceMail", "The settings were never entered: there is no sender for the e-mail."));
    const QSqlRecord record = row.record();
    // A missing column and a blank value both give an empty string, and values are trimmed.
    auto value = [&](const char* column) {
        const int index = record.indexOf(QLatin1String(column));
        return index < 0 ? QString() : row.value(index).toString().trimmed();
    };
    MailSettings settings;
    settings.sender = value("email_sender");
    settings.subjectTemplate = value("email_subject");
    if (settings.subjectTemplate.isEmpty())
        settings.subjectTemplate = defaultSubjectTemplate();
    settings.bodyTemplate = value("email_body");
    if (settings.bodyTemplate.isEmpty())
        settings.bodyTemplate = defaultBodyTemplate();
    // A file from before the CC setting copies the timestamp service, as a new one does.
    settings.cc = record.indexOf(QLatin1String("email_cc")) < 0
                      ? QString::fromLatin1(kTimestampServiceAddress)
                      : value("email_cc");
    settings.dateMask = value("format_date");
    settings.priceMask = value("format_price");
    settings.server.host = value("email_host");
    const QString port = value("email_port");
    // A file from before the security setting speaks TLS on 465, the port of mail
    // submission over TLS, and STARTTLS on the others.
    const std::optional<mail::ServerEndpoint> endpoint = mail::serverEndpoint(port, value("email_security"));
    // serverEndpoint gives nothing when the port is not a number, and that is refused here before
    // any connection is tried.
    if (!endpoint)
        throw db::DbError(
            QCoreApplication::translate(
                "etax::InvoiceMail", "The mail server's port '%1' is not a port number (Settings, E-mail).")
                .arg(port));
    settings.server.port = endpoint->port;
    settings.server.implicitTls = endpoint->implicitTls;
    settings.server.user = value("email_user");
    const QString authen = value("email_authen").toLower();
    // Login is on for "1" or "true" in any letter case. Anything else, a blank included, sends
    // without login.
    settings.server.login = authen == QLatin1String("1") || authen == QLatin1String("true");
    if (settings.server.login)
        settings.server.password = data::mailPassword(
            settings.server.host, QString::number(settings.server.port), settings.server.user);
    // Empty when the variable is unset.
    settings.server.caFile = qEnvironmentVariable("SSL_CERT_FILE");
    return settings;
}

QString fillTemplate(const QString& text, const TaxInvoice& invoice, const QString& dateMask,
                     const QString& priceMask)
{
    // Placeholders that are not listed here stay in the text as written, and a blank mask falls
    // back to the default shown.
    QString filled = text;
    filled.replace(QLatin1String("{number}"), invoice.number);
    filled.replace(
        QLatin1String("{date}"),
        db::formatDate(invoice.issueDate, dateMask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : dateMask));
    filled.replace(QLatin1String("{customer}"), invoice.buyer.name);
    filled.replace(QLatin1String("{seller}"), invoice.seller.name);
    filled.replace(QLatin1String("{seller_tax_id}"), invoice.seller.taxId);
    filled.replace(
        QLatin1String("{grand_total}"),
        db::formatNumber(invoice.grandTotal, priceMask.isEmpty() ? QStringLiteral("#,##0.00") : priceMask));
    return filled;
}

QString archivalPdfFileName(const TaxInvoice& invoice)
{
    // As "Export PDF..." names it: the number, what a file name cannot hold as "-".
    QString name = invoice.number.trimmed();
    // Example: a number "A/7:B" gives "A-7-B.pdf". Control characters are replaced too, and a
    // blank number gives "invoice.pdf".
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('-');
    return (name.isEmpty() ? QStringLiteral("invoice") : name) + QStringLiteral(".pdf");
}

QString invoiceXmlFileName(const TaxInvoice& invoice)
{
    QString name = archivalPdfFileName(invoice);
    // Removes ".pdf", four characters, so the XML has the same stem as the PDF.
    name.chop(4);
    return name + QStringLiteral(".xml");
}

QByteArray archivalInvoicePdf(report::PagedDocument& report, const TaxInvoice& invoice)
{
    const QByteArray pages = report::renderPdf(report, report::PdfMode::Archival);
    ArchivalInfo info;
    // The report's title names the invoice ("Receipt/Tax Invoice INV-0000002").
    info.title = report.title().isEmpty() ? invoice.number : report.title();
    info.creator = QStringLiteral("Brimvale");
    // An invalid issue date falls back to a fixed day, so the PDF always carries a date, set at
    // midnight in Thai time.
    info.date = QDateTime(invoice.issueDate.isValid() ? invoice.issueDate : QDate(2000, 1, 1), QTime(0, 0),
                          thaiTime());
    AssociatedFile xml;
    xml.fileName = invoiceXmlFileName(invoice);
    xml.data = taxInvoiceXml(invoice);
    xml.mimeType = QStringLiteral("text/xml");
    xml.description = QStringLiteral("Tax invoice %1 (XML)").arg(invoice.number);
    // The XML says what the pages show.
    xml.relationship = QStringLiteral("Alternative");
    // The rendered pages, the document information and the XML become one PDF/A-3 file.
    return makePdfA3(pages, info, xml);
}

void checkMailable(const MailSettings& settings, const TaxInvoice& invoice)
{
    // The checks run in order and the first failure is thrown. A buyer without a name is named by
    // its id.
    if (invoice.buyer.email.isEmpty())
        throw db::DbError(
            QCoreApplication::translate(
                "etax::InvoiceMail",
                "The customer %1 has no e-mail address: enter it in the customer's window first.")
                .arg(invoice.buyer.name.isEmpty() ? invoice.buyer.id : invoice.buyer.name));
    if (!mail::isMailAddress(invoice.buyer.email))
        throw db::DbError(
            QCoreApplication::translate("etax::InvoiceMail",
                                        "The customer's e-mail address '%1' is not an e-mail address.")
                .arg(invoice.buyer.email));
    // An empty sender is refused too, with the blank shown between the quotes.
    if (settings.sender.isEmpty() || !mail::isMailAddress(settings.sender))
        throw db::DbError(QCoreApplication::translate(
                              "etax::InvoiceMail",
                              "The sender's e-mail address '%1' is not an e-mail address (Settings, E-mail).")
                              .arg(settings.sender));
    if (!settings.cc.isEmpty() && !mail::isMailAddress(settings.cc))
        throw db::DbError(
            QCoreApplication::translate("etax::InvoiceMail",
                                        "The CC address '%1' is not an e-mail address (Settings, E-mail).")
                .arg(settings.cc));
    if (settings.server.host.isEmpty())
        throw db::DbError(
            QCoreApplication::translate("etax::InvoiceMail", "No mail server is set (Settings, E-mail)."));
}

mail::Message invoiceMessage(const MailSettings& settings, const TaxInvoice& invoice, const QByteArray& pdf)
{
    checkMailable(settings, invoice);
    mail::Message message;
    message.from = settings.sender;
    message.to = {invoice.buyer.email};
    if (!settings.cc.isEmpty())
        message.cc = {settings.cc};
    message.subject =
        fillTemplate(settings.subjectTemplate, invoice, settings.dateMask, settings.priceMask).simplified();
    message.body = fillTemplate(settings.bodyTemplate, invoice, settings.dateMask, settings.priceMask);
    message.attachments.append({archivalPdfFileName(invoice), QStringLiteral("application/pdf"), pdf});
    message.date = QDateTime::currentDateTime();
    return message;
}

void sendInvoiceMessage(const MailSettings& settings, const mail::Message& message)
{
    // The envelope lists the recipient and the CC together, as the composed message names them in
    // its headers.
    mail::sendMessage(settings.server, message.from, message.to + message.cc, mail::composeMessage(message));
}

SentInvoice emailInvoice(const db::Connection& connection, report::PagedDocument& report,
                         const QString& invoiceId)
{
    const TaxInvoice invoice = readTaxInvoice(connection, invoiceId);
    const MailSettings settings = readMailSettings(connection);
    // Checked before the PDF is rendered, so a bad address or a missing server refuses without
    // that work.
    checkMailable(settings, invoice);
    const mail::Message message = invoiceMessage(settings, invoice, archivalInvoicePdf(report, invoice));
    sendInvoiceMessage(settings, message);
    // Returns the number, the recipients joined by commas (empty CC when none) and the subject as
    // it was sent.
    return {invoice.number, message.to.join(QStringLiteral(", ")), message.cc.join(QStringLiteral(", ")),
            message.subject};
}

} // namespace etax
