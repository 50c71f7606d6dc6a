// Save Item on a large file: 100,000 invoice lines in 10,000 invoices. The
// invoice editor is open (its line grid bound) and each of 200 saves goes
// through the line dialog's Save Item: the duplicate check, the line posted, the
// totals query, the invoice row stored and the invoice's lines read again, all
// in one transaction. Reports the median, mean and worst save; with --server, the
// same on a PostgreSQL database beside the file, in the same run. See bench/README.md.

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "data/server_database.h"
#include "invoice/invoice_line_dialog.h"
#include "invoice/invoice_window.h"
#include "invoice/line_rules.h"
#include "platform/db/connection.h"
#include "platform/db/sql_dialect.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

constexpr int kInvoices = 10000;
constexpr int kLinesPerInvoice = 10;
constexpr int kProducts = 20;
constexpr int kSaves = 200;

QString invoiceId(int number)
{
    return QStringLiteral("INV-%1").arg(number, 7, 10, QLatin1Char('0'));
}

QString productId(int number)
{
    return QStringLiteral("PRD-%1").arg(number, 7, 10, QLatin1Char('0'));
}

void check(bool ok, const QSqlQuery& q)
{
    if (!ok) {
        std::fprintf(stderr, "fill failed: %s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// Direct SQL in one transaction: the benchmark measures saving lines, not filling.
void fillDatabase(db::Connection& connection)
{
    QSqlDatabase db = connection.database();
    QSqlQuery q(db);
    if (connection.dialect().engine() == db::SqlDialect::Engine::Sqlite)
        check(q.exec("PRAGMA synchronous=OFF"), q);
    db::Transaction transaction(connection);
    check(q.exec("INSERT INTO tconfig (company_name, vat_rate, format_price, format_qty, format_date, "
                 "invoice_prefix, customer_prefix, product_prefix, startinvoice_no, startcustomer_no, "
                 "startproduct_no) VALUES ('Bench Co', 7, '#,##0.00', '#,##0', 'dd/mm/yyyy', 'INV-', "
                 "'CUS-', 'PRD-', '0000001', '0000001', '0000001')"),
          q);
    check(q.prepare(
              "INSERT INTO tproduct (product_id, product_name, product_desc, product_cost, product_price, "
              "product_uom, product_taxable) VALUES (?, ?, '', 10, ?, 'piece', ?)"),
          q);
    for (int p = 1; p <= kProducts; ++p) {
        q.addBindValue(productId(p));
        q.addBindValue(QStringLiteral("Product number %1").arg(p));
        q.addBindValue(100 + p * 7);
        q.addBindValue(p % 3 != 0);
        check(q.exec(), q);
    }
    QSqlQuery master(db);
    check(master.prepare("INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, method_shipping, "
                         "method_payment) VALUES (?, '2024-01-01', '2024-01-31', 'TRUCK', 'CREDIT 30')"),
          master);
    QSqlQuery line(db);
    check(line.prepare("INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, "
                       "item_discountperunit, item_netprice, item_extended, item_shipping, item_vat, "
                       "item_vatamt, item_uom, item_total, item_discountpercent) "
                       "VALUES (?, ?, 'Product', ?, 100, 0, 100, ?, 0, ?, ?, 'piece', ?, 0)"),
          line);
    // Scrambled order, so that an invoice's rows do not lie together in the file.
    for (int i = 0; i < kInvoices; ++i) {
        const int number = (i * 7919) % kInvoices + 1;
        master.addBindValue(invoiceId(number));
        check(master.exec(), master);
        for (int l = 1; l <= kLinesPerInvoice; ++l) {
            const int qty = 1 + (number + l) % 20;
            line.addBindValue(invoiceId(number));
            line.addBindValue(productId(l));
            line.addBindValue(qty);
            line.addBindValue(qty * 100.0);
            line.addBindValue(true);
            line.addBindValue(qty * 7.0);
            line.addBindValue(qty * 107.0);
            check(line.exec(), line);
        }
    }
    transaction.commit();
    if (connection.dialect().engine() == db::SqlDialect::Engine::Postgres)
        check(q.exec("ANALYZE"), q);
}

bool locateExact(db::DataSet& set, const QString& field, const QString& key)
{
    return set.locate(field, key) && set.asString(field) == key;
}

struct Figures
{
    double median;
    double mean;
    double p90;
    double worst;
};

// 200 saves through the line dialog on the database of this connection string.
Figures timeSaves(const QString& connectionString)
{
    DataModule module;
    module.connection->setConnectionString(connectionString);
    module.connection->open();
    loadDefaultSettings();
    loadSettings(module);
    module.invoices->open();
    module.invoiceLines->open();

    InvoiceWindow editor(module);
    editor.show();
    QApplication::processEvents();

    std::vector<double> times;
    times.reserve(kSaves);
    for (int i = 0; i < kSaves; ++i) {
        // A new line on another invoice each time: a product the invoice does not have yet.
        const QString invoice = invoiceId((i * 37) % kInvoices + 1);
        if (!locateExact(*module.invoices, "invoice_id", invoice) ||
            !locateExact(*module.products, "product_id", productId(kLinesPerInvoice + 1 + i % 10))) {
            std::fprintf(stderr, "cannot find invoice %s\n", qPrintable(invoice));
            std::exit(1);
        }
        module.invoiceLines->insert();
        InvoiceLineDialog dialog(module, &editor);
        applyProductToLine(*module.invoiceLines, *module.products, 0);
        module.invoiceLines->setValue("item_qty", 3);
        recalcLine(*module.invoiceLines, module.invoiceLines->asBoolean("item_vat"));

        QElapsedTimer t;
        t.start();
        dialog.save();
        times.push_back(double(t.nsecsElapsed()) / 1e6);

        if (dialog.result() != QDialog::Accepted || module.invoiceLines->isEditing() ||
            module.invoiceLines->recordCount() != kLinesPerInvoice + 1) {
            std::fprintf(stderr, "save %d did not store its line\n", i);
            std::exit(1);
        }
        QApplication::processEvents(); // the editor repaints between saves, as on screen
    }

    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    return {(sorted[kSaves / 2 - 1] + sorted[kSaves / 2]) / 2,
            std::accumulate(times.begin(), times.end(), 0.0) / kSaves, sorted[kSaves * 9 / 10],
            sorted.back()};
}

void printFigures(const char* where, const Figures& f)
{
    std::printf(
        "Save Item, %s, %d saves: median %.2f ms, mean %.2f ms, 90th percentile %.2f ms, worst %.2f ms\n",
        where, kSaves, f.median, f.mean, f.p90, f.worst);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("database/dbinvoice.mdb"));
    data::createDatabaseFile(path);

    // --wal: the same file in write-ahead-log mode (still synchronous=FULL), to compare.
    const QStringList args = QCoreApplication::arguments();
    const bool wal = args.contains(QStringLiteral("--wal"));
    // --server SERVER: the same data and saves on an empty PostgreSQL database
    // (host=...;port=...;database=...;user=...;password=...;sslmode=...), after the file.
    const int serverAt = int(args.indexOf(QStringLiteral("--server")));
    const QString server = serverAt > 0 && serverAt + 1 < args.size() ? args[serverAt + 1] : QString();

    const QString fileString = QStringLiteral("Data Source=") + path;
    {
        db::Connection connection;
        connection.setConnectionString(fileString);
        connection.open();
        QElapsedTimer fillTimer;
        fillTimer.start();
        fillDatabase(connection);
        std::printf("file made: %d invoices, %d lines, in %lld ms\n", kInvoices, kInvoices * kLinesPerInvoice,
                    fillTimer.elapsed());
        if (wal)
            connection.execDirect(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    std::printf("journal mode: %s, synchronous=FULL, folder %s\n", wal ? "WAL" : "rollback (DELETE)",
                qPrintable(dir.path()));
    printFigures("embedded file", timeSaves(fileString));

    if (!server.isEmpty()) {
        const QString serverString = data::serverConnectionString(server);
        db::Connection connection;
        connection.setConnectionString(serverString);
        connection.open();
        data::createServerSchema(connection);
        QElapsedTimer fillTimer;
        fillTimer.start();
        fillDatabase(connection);
        std::printf("server database made: %d lines, in %lld ms, %s\n", kInvoices * kLinesPerInvoice,
                    fillTimer.elapsed(), qPrintable(connection.databasePath()));
        connection.close();
        printFigures("PostgreSQL server", timeSaves(serverString));
    }
    return 0;
}
