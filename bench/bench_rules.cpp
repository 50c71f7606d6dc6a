// How many calls per second the business rules manage: the baht text, the Thai
// number words, the display masks, and the line rules both as plain functions and
// on the invoice-line dataset (as the line dialog runs them).
//
//   bench_rules [SECONDS_PER_ROW]     default 0.5

#include "data/app_settings.h"
#include "data/baht_text.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "invoice/line_arithmetic.h"
#include "invoice/line_rules.h"
#include "platform/db/display_format.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

double g_secondsPerRow = 0.5;
qint64 g_sink = 0; // results are summed in here so that no call can be optimised away

// Runs call(i) with i = 0, 1, 2, ... for about g_secondsPerRow and returns the calls per second.
double callsPerSecond(const std::function<qint64(qint64)>& call)
{
    // These 200 warm-up calls also feed g_sink, but they are not counted in the rate.
    for (qint64 i = 0; i < 200; ++i) // warm up caches and lazy initialisation
        g_sink += call(i);
    QElapsedTimer timer;
    timer.start();
    qint64 calls = 0;
    // The budget is in nanoseconds, so the default 0.5 s becomes 500,000,000 ns.
    const qint64 budget = qint64(g_secondsPerRow * 1e9);
    while (timer.nsecsElapsed() < budget) {
        // The clock is read only once per 256 calls, so reading it costs little. A row can run up
        // to 255 calls past the budget, but the rate divides by the time actually measured. The
        // index keeps rising across batches.
        for (int k = 0; k < 256; ++k, ++calls)
            g_sink += call(calls);
    }
    // For example, 1,000,000 calls in 500,000,000 ns gives 2,000,000 calls per second.
    return double(calls) * 1e9 / double(timer.nsecsElapsed());
}

void printRow(const QString& what, double perSecond)
{
    QTextStream out(stdout);
    const QLocale c = QLocale::c();
    // The label is left-aligned in 58 columns and the rate is whole calls in 14 columns, grouped
    // by the C locale. The last column is microseconds per call: 2,000,000 calls/s prints 0.500
    // us.
    out << qSetFieldWidth(58) << Qt::left << what << qSetFieldWidth(14) << Qt::right
        << c.toString(qint64(perSecond)) << qSetFieldWidth(0) << "   "
        << QString::number(1e6 / perSecond, 'f', 3) << " us\n";
    out.flush();
}

// The fixed seed gives the same 4,096 amounts on every run. The baht part has 1 to 7 random
// digits, and leading zeros may make it shorter. Adding 0 to 99 satang brings the largest possible
// amount to 9,999,999.99.
QStringList amountTexts()
{
    // Satang amounts from 0 to 9,999,999.99, written as the printout writes total_invoice.
    QRandomGenerator random(7);
    QStringList texts;
    for (int i = 0; i < 4096; ++i) {
        const int digitsOfBaht = 1 + int(random.bounded(7u));
        qint64 baht = 0;
        for (int d = 0; d < digitsOfBaht; ++d)
            baht = baht * 10 + random.bounded(10u);
        texts << db::shortestDecimalText(double(baht) + random.bounded(100u) / 100.0);
    }
    return texts;
}

// Seed 11 makes the list repeatable. Each text starts with a digit from 1 to 9, so there is never
// a leading zero, followed by up to six more random digits.
QStringList digitTexts()
{
    QRandomGenerator random(11);
    QStringList texts;
    for (int i = 0; i < 4096; ++i) {
        QString t = QString::number(1 + random.bounded(9u));
        const int more = int(random.bounded(7u));
        for (int d = 0; d < more; ++d)
            t += QChar(u'0' + random.bounded(10u));
        texts << t;
    }
    return texts;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Only the first argument is read; any others are ignored.
    if (argc > 1)
        g_secondsPerRow = QString::fromLocal8Bit(argv[1]).toDouble();
    if (g_secondsPerRow <= 0)
        g_secondsPerRow = 0.5;
    loadDefaultSettings(); // VAT 7

    QTextStream out(stdout);
    out << "Business rules, calls per second (" << g_secondsPerRow << " s per row)\n\n";
    out << qSetFieldWidth(58) << Qt::left << "operation" << qSetFieldWidth(14) << Qt::right << "calls/s"
        << qSetFieldWidth(0) << "   per call\n"
        << QString(90, u'-') << "\n";
    out.flush();

    const QStringList amounts = amountTexts();
    const QStringList digits = digitTexts();
    // Masking with 4095 cycles through the 4,096 texts without going out of range, because the
    // list size is a power of two.
    printRow("bahtText (4,096 amounts, 0 to 9,999,999.99)",
             callsPerSecond([&](qint64 i) { return bahtText(amounts[i & 4095]).size(); }));
    printRow("thaiNumberWords (1 to 8 digits)",
             callsPerSecond([&](qint64 i) { return thaiNumberWords(digits[i & 4095]).size(); }));

    QList<double> values;
    // The values run from -1,000,000 at i = 0 up to about 31,429,820.15 at i = 4095, so the masks
    // see both negative numbers and numbers with many groups.
    for (int i = 0; i < 4096; ++i)
        values << (i * 7919.37) - 1e6;
    printRow("formatNumber mask \"#,##0.00\"",
             callsPerSecond([&](qint64 i) { return db::formatNumber(values[i & 4095], "#,##0.00").size(); }));
    printRow("formatNumber mask \"#,#00\"",
             callsPerSecond([&](qint64 i) { return db::formatNumber(values[i & 4095], "#,#00").size(); }));
    printRow("formatDate mask \"dd/mm/yyyy\"", callsPerSecond([&](qint64 i) {
                 // The dates cycle through 1,024 consecutive days starting on 1 January 2024.
                 return db::formatDate(QDate(2024, 1, 1).addDays(i & 1023), "dd/mm/yyyy").size();
             }));

    // The line rules as plain functions.
    const ProductRecord pump{"PRD-0000001", "Water pump", "PCS", 1000, true};
    const ProductRecord hose{"PRD-0000002", "Garden hose", "ROLL", 250, false};
    // Every lambda below captures this one line by reference, so each call starts from the state
    // the previous call left behind.
    InvoiceLine line;
    applyProductToLine(line, pump, 5, 7.0);
    printRow("recalcLine (plain, quantity changed)", callsPerSecond([&](qint64 i) {
                 // The quantity cycles from 1 to 16.
                 line.item_qty = int(1 + (i & 15));
                 recalcLine(line, 7.0, true);
                 return qint64(*line.item_total);
             }));
    printRow("applyProductToLine (plain, product changed)", callsPerSecond([&](qint64 i) {
                 // The low bit of i alternates the product, so every call really changes it.
                 applyProductToLine(line, (i & 1) ? hose : pump, 5, 7.0);
                 return qint64(*line.item_total);
             }));
    printRow("applyDiscountPercent (plain)", callsPerSecond([&](qint64 i) {
                 // The discount text cycles from "0" to "15".
                 QString text = QString::number(i & 15);
                 applyDiscountPercent(line, text, 7.0, true);
                 return qint64(*line.item_total);
             }));

    // The same rules on the current row of the invoice-line dataset.
    QTemporaryDir dir;
    // The database lives in a temporary folder that is removed when dir is destroyed at the end of
    // main.
    const QString path = dir.filePath("bench.mdb");
    data::createDatabaseFile(path);
    auto module = std::make_unique<DataModule>();
    module->connection->setConnectionString("Data Source=" + path);
    module->connection->open();
    // These two rows match pump and hose, so the dataset rows apply the same products as the plain
    // rows.
    module->connection->exec(
        "INSERT INTO tproduct (product_id, product_name, product_desc, product_cost, product_price, "
        "product_uom, product_taxable) VALUES ('PRD-0000001', 'Water pump', NULL, 800, 1000, 'PCS', 1)");
    module->connection->exec(
        "INSERT INTO tproduct (product_id, product_name, product_desc, product_cost, product_price, "
        "product_uom, product_taxable) VALUES ('PRD-0000002', 'Garden hose', NULL, 150, 250, 'ROLL', 0)");
    module->products->open();
    module->invoices->open();
    module->invoiceLines->open();
    db::DataSet& detail = *module->invoiceLines;
    db::DataSet& product = *module->products;
    module->invoices->insert();
    // The invoice and line rows stay in insert mode and are never posted; the cancels at the end
    // discard them.
    detail.insert();
    applyProductToLine(detail, product, 5);

    printRow("recalcLine (dataset, after setValue of the quantity)", callsPerSecond([&](qint64 i) {
                 detail.setValue("item_qty", int(1 + (i & 15)));
                 recalcLine(detail, true);
                 return qint64(detail.asDouble("item_total"));
             }));
    printRow("applyProductToLine (dataset, product row moved)", callsPerSecond([&](qint64 i) {
                 // This moves between the two product rows inserted above, rows 0 and 1.
                 product.setCurrentRow(int(i & 1));
                 applyProductToLine(detail, product, 5);
                 return qint64(detail.asDouble("item_total"));
             }));
    printRow("applyDiscountPercent (dataset)", callsPerSecond([&](qint64 i) {
                 QString text = QString::number(i & 15);
                 applyDiscountPercent(detail, text, true);
                 return qint64(detail.asDouble("item_total"));
             }));
    detail.cancel();
    module->invoices->cancel();

    // The checksum goes to stderr so that stdout holds only the table, and printing it uses every
    // summed result.
    std::fprintf(stderr, "(checksum %lld)\n", static_cast<long long>(g_sink));
    return 0;
}
