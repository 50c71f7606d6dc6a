#include "data/app_settings.h"
#include "data/data_module.h"
#include "database_target.h"
#include "etax/invoice_mail.h"
#include "etax/tax_invoice.h"
#include "invoice_rows.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/report/document_output.h"
#include "printing/invoice_report.h"
#include "tool_commands.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tools {

namespace {

// "--copies original|copy|both", as the preview's choice: the original, the
// seller's copy, or both in one PDF.
InvoiceCopies copiesNamed(const QString& name)
{
    if (name == QLatin1String("original"))
        return InvoiceCopies::Original;
    if (name == QLatin1String("copy"))
        return InvoiceCopies::Copy;
    if (name == QLatin1String("both"))
        return InvoiceCopies::OriginalAndCopy;
    throw db::DbError(
        QCoreApplication::translate("brimvale-db",
                                    "--copies takes original, copy or both, not '%1'; no PDF was written.")
            .arg(name));
}

} // namespace

int runPrintInvoice(const QStringList& arguments, QTextStream& out)
{
    QStringList args = arguments;
    InvoiceCopies copies = InvoiceCopies::Original;
    const qsizetype option = args.indexOf(QStringLiteral("--copies"));
    if (option >= 0) {
        if (option + 1 >= args.size())
            throw db::DbError(
                QCoreApplication::translate("brimvale-db", "--copies needs a value: original, copy or both"));
        copies = copiesNamed(args[option + 1]);
        args.remove(option, 2);
    }
    // The archival tax invoice (PDF/A-3b with the invoice's XML inside), the file
    // email-invoice sends.
    const bool archival = args.removeAll(QStringLiteral("--pdfa")) > 0;
    if (archival && copies != InvoiceCopies::Original)
        throw db::DbError(QStringLiteral("--pdfa writes the original only; no PDF was written."));
    if (args.size() != 3)
        throw db::DbError(QCoreApplication::translate(
            "brimvale-db", "print-invoice takes the file, the invoice number and the PDF's name "
                           "(and --copies original|copy|both or --pdfa)"));
    const QString& file = args[0];
    const QString& invoiceId = args[1];
    const QString& pdf = args[2];
    if (!QFileInfo(file).isFile())
        throw db::DbError(QCoreApplication::translate("brimvale-db", "'%1' does not exist.").arg(file));

    // Without windows, what the data layer would show in a message box goes to
    // standard error (no warning target is installed here).
    DataModule module;
    module.connection->setConnectionString(fileConnectionString(file));
    // The print reads one invoice: it checks what it reads (below), not the whole file.
    module.connection->setIntegrityCheckedByCaller(true);
    module.connection->open();
    loadDefaultSettings();
    // Without the settings row the letterhead would read "Your Company Name": a
    // tax invoice the business cannot hand out. The program asks for the settings
    // at its first start; here the print is refused.
    if (!loadSettings(module))
        throw db::DbError(QCoreApplication::translate(
                              "brimvale-db",
                              "'%1' holds no settings (company, tax ID, VAT rate); start the program "
                              "once to enter them. No PDF was written.")
                              .arg(file));
    printing::checkSellerSettings(g_settings);
    // A tax invoice is not printed from a file whose indexes may hide or double
    // rows: what the print reads is checked (a damaged file is refused there).
    const InvoiceRows rows = openCheckedInvoice(module, invoiceId);
    if (rows == InvoiceRows::Missing)
        throw db::DbError(
            QCoreApplication::translate("brimvale-db", "There is no invoice %1 in '%2'; no PDF was written.")
                .arg(invoiceId, file));
    if (rows == InvoiceRows::Disagree)
        throw db::DbError(QCoreApplication::translate(
                              "brimvale-db", "'%1': invoice %2 and its lines, as read from the file, do not "
                                             "agree with the line count and sums it keeps for them "
                                             "(brimvale-db check tells more). No PDF was written.")
                              .arg(file, invoiceId));

    std::unique_ptr<InvoiceDocument> form = printing::prepareInvoiceReport(module, invoiceId);
    form->setCopies(copies);
    // A document written out is handed out: a draft becomes issued.
    form->beforeOutput();
    if (archival)
        report::writeFileWhole(
            pdf, etax::archivalInvoicePdf(*form, etax::readTaxInvoice(*module.connection, invoiceId)));
    else
        report::exportPdf(*form, pdf);
    out << "wrote invoice " << invoiceId << " to " << pdf << " (" << form->pageCount()
        << (form->pageCount() == 1 ? " page" : " pages") << ")\n";
    return 0;
}

} // namespace tools
