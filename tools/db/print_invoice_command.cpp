#include "data/app_settings.h"
#include "data/data_module.h"
#include "database_target.h"
#include "etax/invoice_mail.h"
#include "etax/tax_invoice.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/errors.h"
#include "platform/db/sql_dialect.h"
#include "platform/report/document_output.h"
#include "printing/invoice_report.h"
#include "tool_commands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <cmath>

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

// The invoice rows, lines and customers of the data module hold only the invoice
// printed, its lines and its customer: on a file of a million lines the print
// reads what it prints. The invoice number asked for is the master of the invoice
// rows, which are the master of the lines and of the customer.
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

// What the print needs of the file: the invoice found once under its number, its
// lines as the file keeps count of them (the line count and sums the database
// keeps per invoice, the browser's figures) and its customer found once under its
// number. A damaged index that hides or doubles one of these rows shows here;
// SQLite itself refuses a page it cannot read.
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
    // rows. What the print reads is checked as it is read; when anything of it
    // looks wrong (or is not there), SQLite's full check of the file says whether
    // the file is damaged before the answer is given.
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
    if (!agrees) {
        requireIntactFile(*module.connection);
        // The file is sound, and the invoice is not there, or its rows disagree
        // with what the file keeps of them.
        throw db::DbError(
            found ? QCoreApplication::translate(
                        "brimvale-db", "'%1': invoice %2 and its lines, as read from the file, do not "
                                       "agree with the line count and sums it keeps for them "
                                       "(brimvale-db check tells more). No PDF was written.")
                        .arg(file, invoiceId)
                  : QCoreApplication::translate("brimvale-db",
                                                "There is no invoice %1 in '%2'; no PDF was written.")
                        .arg(invoiceId, file));
    }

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
