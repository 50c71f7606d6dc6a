// How long the printed invoice takes: the layout alone (generate) and the layout
// plus the PDF (what "Export PDF..." and brimvale-db print-invoice do), for an
// invoice of one line and one of a thousand lines.
//
//   bench_invoice_print [RUNS]     default 5; the best run is reported

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "platform/report/document_output.h"
#include "printing/invoice_report.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <limits>

namespace {

// The master's totals scale with the line count, so they match the lines written below. Each line
// is 3 × 411.5 = 1234.5 before tax, plus 7% tax of 86.415, for 1320.915; 1000 lines give 1234500,
// 86415 and 1320915.
void fill(const QSqlDatabase& database, const QString& invoiceId, int lines)
{
    QSqlQuery q(database);
    q.exec(QStringLiteral(
               "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, "
               "method_payment, total_after_discount, total_tax, total_invoice, contact_name) VALUES "
               "('%1', '2025-12-14', '2026-01-13', 'CUS-0000001', 'CREDIT 30', %2, %3, %4, 'Somchai')")
               .arg(invoiceId)
               .arg(lines * 1234.5)
               .arg(lines * 86.415)
               .arg(lines * 1320.915));
    // Prepared once and executed once per line, with the three varying values bound in the order
    // of the placeholders.
    q.prepare(
        QStringLiteral("INSERT INTO tinvoice_detail (item_id, invoice_id, item_name, item_qty, item_price, "
                       "item_total) VALUES (?, ?, ?, 3, 411.5, 1320.915)"));
    for (int i = 1; i <= lines; ++i) {
        // Zero-padded to seven digits, for example PRD-0000001.
        q.addBindValue(QStringLiteral("PRD-%1").arg(i, 7, 10, QLatin1Char('0')));
        q.addBindValue(invoiceId);
        // Odd lines get a Thai name and even lines an English one, so the layout lays out both
        // scripts.
        q.addBindValue(i % 2 ? QStringLiteral("กระดาษถ่ายเอกสาร A4 80 แกรม (%1)").arg(i)
                             : QStringLiteral("Laser Printer Toner Cartridge (%1)").arg(i));
        q.exec();
    }
}

struct Timing
{
    // Both times start at the largest double, so the first run's time always replaces them when
    // std::min keeps the best run.
    double layoutMs = std::numeric_limits<double>::max();
    double pdfMs = std::numeric_limits<double>::max();
    int pages = 0;
    qint64 pdfBytes = 0;
};

Timing measure(DataModule& module, const QString& invoiceId, const QString& pdf, int runs)
{
    Timing best;
    for (int run = 0; run < runs; ++run) {
        // Positions the invoices table on the invoice before each run's report is prepared from
        // the module.
        module.invoices->locate(QStringLiteral("invoice_id"), invoiceId);
        auto form = printing::prepareInvoiceReport(module, invoiceId);
        QElapsedTimer timer;
        timer.start();
        // Only generate() is timed for the layout; preparing the report is outside both times.
        form->generate();
        best.layoutMs = std::min(best.layoutMs, timer.nsecsElapsed() / 1e6);
        timer.restart();
        report::exportPdf(*form, pdf); // lays out again, then paints every page
        best.pdfMs = std::min(best.pdfMs, timer.nsecsElapsed() / 1e6);
        // The page count comes from the last run, and the PDF size from the last file written.
        best.pages = form->pageCount();
    }
    best.pdfBytes = QFileInfo(pdf).size();
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A count that is not a number, or is below 1, gives one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.mdb"));
    data::createDatabaseFile(file);
    DataModule module;
    module.connection->setConnectionString(QStringLiteral("Data Source=") + file);
    module.connection->open();
    // The default settings are loaded after the connection is open and before any report is
    // prepared.
    loadDefaultSettings();
    QSqlQuery(module.connection->database())
        .exec(QStringLiteral(
            "INSERT INTO tcustomer (customer_id, customer_name, customer_address1, customer_tax_id) "
            "VALUES ('CUS-0000001', 'บริษัท ตัวอย่าง จำกัด', '1 ถนนสีลม บางรัก กรุงเทพฯ', "
            "'0105520922941')"));
    // Both invoices refer to the customer inserted just above, and the tables are opened only
    // after these rows exist, so they show them.
    fill(module.connection->database(), QStringLiteral("INV-0000001"), 1);
    fill(module.connection->database(), QStringLiteral("INV-0001000"), 1000);
    module.customers->open();
    module.invoices->open();
    module.invoiceLines->open();

    out << "invoice lines | pages | layout ms | layout + PDF ms | ms per page | PDF bytes\n";
    for (const auto& [id, lines] :
         {std::pair{QStringLiteral("INV-0000001"), 1}, {QStringLiteral("INV-0001000"), 1000}}) {
        const Timing t = measure(module, id, dir.filePath(id + QStringLiteral(".pdf")), runs);
        out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6\n")
                   .arg(lines)
                   .arg(t.pages)
                   .arg(t.layoutMs, 0, 'f', 1)
                   .arg(t.pdfMs, 0, 'f', 1)
                   .arg(t.pdfMs / std::max(1, t.pages), 0, 'f', 2)
                   .arg(t.pdfBytes);
    }
    return 0;
}
