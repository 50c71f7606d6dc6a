#include "data/app_settings.h"
#include "data/data_module.h"
#include "database_target.h"
#include "platform/db/errors.h"
#include "platform/report/document_output.h"
#include "printing/invoice_print_flow.h"
#include "printing/invoice_report.h"
#include "tool_commands.h"

#include <QFileInfo>

namespace tools {

int runPrintInvoice(const QStringList& args, QTextStream& out)
{
    if (args.size() != 3)
        throw db::DbError(
            QStringLiteral("print-invoice takes the file, the invoice number and the PDF's name"));
    const QString& file = args[0];
    const QString& invoiceId = args[1];
    const QString& pdf = args[2];
    if (!QFileInfo(file).isFile())
        throw db::DbError(QStringLiteral("'%1' does not exist.").arg(file));

    // Without windows, what the data layer would show in a message box goes to
    // standard error (no warning target is installed here).
    TDtmd module;
    Dtmd = &module;
    module.ADOConn->setConnectionString(FileConnectionString(file));
    module.ADOConn->open();
    // A tax invoice is not printed from a file whose indexes may hide or double rows.
    RequireIntactFile(*module.ADOConn);
    LoadDefaultSettings();
    // Without the settings row the letterhead would read "Your Company Name": a
    // tax invoice the business cannot hand out. The program asks for the settings
    // at its first start; here the print is refused.
    if (!LoadSettings())
        throw db::DbError(
            QStringLiteral("'%1' holds no settings (company, tax ID, VAT rate); start the program "
                           "once to enter them. No PDF was written.")
                .arg(file));
    printing::CheckSellerSettings(AppSettings);
    for (db::DataSet* set : {static_cast<db::DataSet*>(module.ADOTbInvoice),
                             static_cast<db::DataSet*>(module.ADOTbInvoiceDetail),
                             static_cast<db::DataSet*>(module.ADOTbCustomer)})
        set->open();
    if (!module.ADOTbInvoice->locateKey(QStringLiteral("invoice_id"), invoiceId))
        throw db::DbError(
            QStringLiteral("There is no invoice %1 in '%2'; no PDF was written.").arg(invoiceId, file));

    std::unique_ptr<TFInvoice1> form = printing::PrepareInvoiceReport(invoiceId);
    report::exportPdf(*form, pdf);
    out << "wrote invoice " << invoiceId << " to " << pdf << " (" << form->pageCount()
        << (form->pageCount() == 1 ? " page" : " pages") << ")\n";
    Dtmd = nullptr;
    return 0;
}

} // namespace tools
