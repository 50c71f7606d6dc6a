// Save Item on a large file: 100,000 invoice lines in 10,000 invoices. The
// invoice editor is open (its line grid bound) and each of 200 saves goes
// through the line dialog's Save Item: the duplicate check, the line posted, the
// totals query, the invoice row stored and the invoice's lines read again, all
// in one transaction. Reports the median, mean and worst save; with --server, the
// same on a PostgreSQL database beside the file, in the same run. See bench/README.md.
//
// --latency MS puts the benchmark's delaying proxy between the desk and the server
// (each message held MS ms each way, as on a slow network) and counts the desk's
// round trips per save; --server-log FILE (the server's log, with
// log_statement=all) counts the statements each save sent.

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "data/server_database.h"
#include "invoice/invoice_line_dialog.h"
#include "invoice/invoice_window.h"
#include "invoice/line_rules.h"
#include "latency_proxy.h"
#include "platform/db/connection.h"
#include "platform/db/sql_dialect.h"
#include "platform/ui/message_service.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int kInvoices = 10000;
constexpr int kLinesPerInvoice = 10;
constexpr int kProducts = 20;
constexpr int kSaves = 200;
constexpr int kNewInvoices = 20;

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
    double roundTrips = -1; // per save, as the proxy saw them
    double statements = -1; // per save, as the server logged them
    // New Invoice, Save Item on it and the editor closed, medians, and their round trips.
    double newInvoice = 0, firstItem = 0, closeEditor = 0;
    double newTrips = -1, firstItemTrips = -1, closeTrips = -1;
    double newStatements = -1, firstItemStatements = -1, closeStatements = -1;
    // The floor in the same run: one INSERT committed on its own, through the same
    // connection (one round trip), median of as many as there are saves.
    double floorCommit = -1;
};

// Answers the editor's question on closing with Yes, as a user who keeps the invoice.
class YesMessages : public ui::MessageService
{
public:
    void warning(const QString& text) override { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); }
    bool confirm(const QString&) override { return true; }
    ui::Answer ask(const QString&) override { return ui::Answer::Yes; }
    void error(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    QString openFileName(QWidget*, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    int execModal(QDialog*) override { return 0; }
    void showAndWait(QWidget*) override {}
};

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// What the benchmark watches of the saves on a server: the proxy's count of the
// desk's round trips, and the stretches of the server's log each save wrote.
struct Watch
{
    const bench::LatencyProxy* proxy = nullptr;
    QString serverLog;
    long long turns = 0;
    QList<QPair<qint64, qint64>> logStretches;
    qint64 logStart = 0;
    long long turnsStart = 0;

    void begin()
    {
        if (proxy)
            turnsStart = proxy->deskTurns();
        if (!serverLog.isEmpty())
            logStart = QFileInfo(serverLog).size();
    }
    void end()
    {
        if (proxy)
            turns += proxy->deskTurns() - turnsStart;
        if (!serverLog.isEmpty())
            logStretches.append({logStart, QFileInfo(serverLog).size()});
    }
    // The statements logged in the stretches (simple ones and the runs of prepared ones).
    long long statements() const { return statementsIn(logStretches); }
    long long statementsIn(const QList<QPair<qint64, qint64>>& stretches) const
    {
        QFile log(serverLog);
        if (!log.open(QIODevice::ReadOnly))
            return -1;
        long long count = 0;
        for (const auto& [from, to] : stretches) {
            log.seek(from);
            const QByteArray text = log.read(to - from);
            count += text.count("LOG:  statement: ") + text.count("LOG:  execute ");
        }
        return count;
    }
    qint64 logSize() const { return serverLog.isEmpty() ? 0 : QFileInfo(serverLog).size(); }
};

// 200 saves through the line dialog on the database of this connection string.
Figures timeSaves(const QString& connectionString, Watch* watch = nullptr)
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

        if (watch)
            watch->begin();
        QElapsedTimer t;
        t.start();
        dialog.save();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        if (watch)
            watch->end();

        if (dialog.result() != QDialog::Accepted || module.invoiceLines->isEditing() ||
            module.invoiceLines->recordCount() != kLinesPerInvoice + 1) {
            std::fprintf(stderr, "save %d did not store its line\n", i);
            std::exit(1);
        }
        QApplication::processEvents(); // the editor repaints between saves, as on screen
    }
    editor.close();
    QApplication::processEvents();

    // New Invoice as the main window makes it (the editor made, the new row
    // inserted with its number, the editor shown), one Save Item on it, and the
    // editor closed with its question answered Yes.
    YesMessages yes;
    ui::setMessageService(&yes);
    std::vector<double> news, firstItems, closes;
    long long turns[3] = {0, 0, 0};
    QList<QPair<qint64, qint64>> logged[3];
    const auto deskTurns = [&] { return watch && watch->proxy ? watch->proxy->deskTurns() : 0; };
    const auto logAt = [&] { return watch ? watch->logSize() : 0; };
    qint64 logFrom = 0;
    for (int i = 0; i < kNewInvoices; ++i) {
        long long before = deskTurns();
        logFrom = logAt();
        QElapsedTimer t;
        t.start();
        auto newEditor = std::make_unique<InvoiceWindow>(module);
        module.invoices->insert();
        newEditor->show();
        QApplication::processEvents();
        news.push_back(double(t.nsecsElapsed()) / 1e6);
        turns[0] += deskTurns() - before;
        logged[0].append({logFrom, logAt()});

        if (!locateExact(*module.products, "product_id", productId(1 + i % kProducts))) {
            std::fprintf(stderr, "cannot find a product\n");
            std::exit(1);
        }
        module.invoiceLines->insert();
        {
            InvoiceLineDialog dialog(module, newEditor.get());
            applyProductToLine(*module.invoiceLines, *module.products, 0);
            module.invoiceLines->setValue("item_qty", 2);
            recalcLine(*module.invoiceLines, module.invoiceLines->asBoolean("item_vat"));
            before = deskTurns();
            logFrom = logAt();
            t.restart();
            dialog.save();
            firstItems.push_back(double(t.nsecsElapsed()) / 1e6);
            turns[1] += deskTurns() - before;
            logged[1].append({logFrom, logAt()});
            if (dialog.result() != QDialog::Accepted) {
                std::fprintf(stderr, "the first line of a new invoice was not stored\n");
                std::exit(1);
            }
        }
        QApplication::processEvents();
        before = deskTurns();
        logFrom = logAt();
        t.restart();
        newEditor->close();
        QApplication::processEvents();
        closes.push_back(double(t.nsecsElapsed()) / 1e6);
        turns[2] += deskTurns() - before;
        logged[2].append({logFrom, logAt()});
        if (newEditor->isVisible()) {
            std::fprintf(stderr, "the editor of a new invoice did not close\n");
            std::exit(1);
        }
    }
    ui::setMessageService(nullptr);

    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    Figures figures{(sorted[kSaves / 2 - 1] + sorted[kSaves / 2]) / 2,
                    std::accumulate(times.begin(), times.end(), 0.0) / kSaves, sorted[kSaves * 9 / 10],
                    sorted.back()};
    if (watch && watch->proxy)
        figures.roundTrips = double(watch->turns) / kSaves;
    if (watch && !watch->serverLog.isEmpty())
        figures.statements = double(watch->statements()) / kSaves;
    figures.newInvoice = medianOf(news);
    figures.firstItem = medianOf(firstItems);
    figures.closeEditor = medianOf(closes);
    if (watch && !watch->serverLog.isEmpty()) {
        figures.newStatements = double(watch->statementsIn(logged[0])) / kNewInvoices;
        figures.firstItemStatements = double(watch->statementsIn(logged[1])) / kNewInvoices;
        figures.closeStatements = double(watch->statementsIn(logged[2])) / kNewInvoices;
    }
    if (module.connection->dialect().engine() == db::SqlDialect::Engine::Postgres) {
        module.connection->execDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS bench_floor (n integer)"));
        std::vector<double> commits;
        for (int i = 0; i < kSaves; ++i) {
            QElapsedTimer t;
            t.start();
            module.connection->exec(QStringLiteral("INSERT INTO bench_floor VALUES (?)"), {i});
            commits.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        figures.floorCommit = medianOf(commits);
    }
    if (watch && watch->proxy) {
        figures.newTrips = double(turns[0]) / kNewInvoices;
        figures.firstItemTrips = double(turns[1]) / kNewInvoices;
        figures.closeTrips = double(turns[2]) / kNewInvoices;
    }
    return figures;
}

// The floor of a save on the file: one commit of a one-row INSERT flushed to the
// disk (synchronous=FULL, the same journal mode as the program's file) in a small
// file of its own in the same folder, 200 times; the commits' times.
std::vector<double> fsyncedCommits(const QString& folder, bool wal)
{
    const QString name = QStringLiteral("floor");
    std::vector<double> times;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir(folder).filePath(QStringLiteral("floor.db")));
        db.open();
        QSqlQuery q(db);
        check(q.exec(QStringLiteral("PRAGMA synchronous=FULL")), q);
        check(q.exec(wal ? QStringLiteral("PRAGMA journal_mode=WAL")
                         : QStringLiteral("PRAGMA journal_mode=DELETE")),
              q);
        check(q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS t (x INTEGER)")), q);
        check(q.prepare(QStringLiteral("INSERT INTO t VALUES (?)")), q);
        QElapsedTimer t;
        for (int i = 0; i < kSaves; ++i) {
            q.addBindValue(i);
            t.start();
            check(q.exec(), q); // autocommit: one transaction, flushed
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return times;
}

void printFigures(const char* where, const Figures& f)
{
    std::printf(
        "Save Item, %s, %d saves: median %.2f ms, mean %.2f ms, 90th percentile %.2f ms, worst %.2f ms\n",
        where, kSaves, f.median, f.mean, f.p90, f.worst);
    if (f.roundTrips >= 0)
        std::printf("  round trips per save (the proxy's count): %.2f\n", f.roundTrips);
    if (f.statements >= 0)
        std::printf("  statements per save (the server's log): %.2f\n", f.statements);
    std::printf("%s, %d new invoices, medians: New Invoice %.2f ms, Save Item of its first line %.2f ms, "
                "closing the editor (saved) %.2f ms\n",
                where, kNewInvoices, f.newInvoice, f.firstItem, f.closeEditor);
    if (f.newTrips >= 0)
        std::printf("  round trips each (the proxy's count): %.2f / %.2f / %.2f\n", f.newTrips,
                    f.firstItemTrips, f.closeTrips);
    if (f.newStatements >= 0)
        std::printf("  statements each (the server's log): %.2f / %.2f / %.2f\n", f.newStatements,
                    f.firstItemStatements, f.closeStatements);
    if (f.floorCommit >= 0)
        std::printf("floor in the same run: one INSERT committed alone, median of %d: %.2f ms\n", kSaves,
                    f.floorCommit);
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
    const int latencyAt = int(args.indexOf(QStringLiteral("--latency")));
    const int latencyMs = latencyAt > 0 && latencyAt + 1 < args.size() ? args[latencyAt + 1].toInt() : -1;
    const int logAt = int(args.indexOf(QStringLiteral("--server-log")));
    const QString serverLog = logAt > 0 && logAt + 1 < args.size() ? args[logAt + 1] : QString();
    // --server-only: the file is left out. --fill-only: the server's data are made and
    // nothing is timed (a template for later runs: createdb -T). --server-made: the
    // server database is such a copy already, and is not made again.
    const bool serverOnly = args.contains(QStringLiteral("--server-only"));
    const bool fillOnly = args.contains(QStringLiteral("--fill-only"));
    const bool serverMade = args.contains(QStringLiteral("--server-made"));

    const QString fileString = QStringLiteral("Data Source=") + path;
    if (!serverOnly && !fillOnly) {
        {
            db::Connection connection;
            connection.setConnectionString(fileString);
            connection.open();
            QElapsedTimer fillTimer;
            fillTimer.start();
            fillDatabase(connection);
            std::printf("file made: %d invoices, %d lines, in %lld ms\n", kInvoices,
                        kInvoices * kLinesPerInvoice, fillTimer.elapsed());
            if (wal)
                connection.execDirect(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
        std::printf("journal mode: %s, synchronous=FULL, folder %s\n", wal ? "WAL" : "rollback (DELETE)",
                    qPrintable(dir.path()));
        // The floor is taken before and after the saves, on the same disk in the same run.
        std::vector<double> floor = fsyncedCommits(dir.path(), wal);
        const Figures onFile = timeSaves(fileString);
        const std::vector<double> after = fsyncedCommits(dir.path(), wal);
        floor.insert(floor.end(), after.begin(), after.end());
        printFigures("embedded file", onFile);
        const double floorMs = medianOf(floor);
        std::printf(
            "one fsync'd commit (one-row INSERT, same journal mode and folder), %d before and %d after "
            "the saves: median %.2f ms\n",
            kSaves, kSaves, floorMs);
        std::printf("Save Item on the file / one fsync'd commit: %.2f (aim <= 1.5)\n",
                    onFile.median / floorMs);
    }

    if (!server.isEmpty()) {
        const QString serverString = data::serverConnectionString(server);
        if (!serverMade) {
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
        }
        if (fillOnly)
            return 0;
        Watch watch;
        watch.serverLog = serverLog;
        if (latencyMs < 0) {
            printFigures("PostgreSQL server", timeSaves(serverString, &watch));
            return 0;
        }
        const QString portText = db::Connection::valueOf(server, QStringLiteral("port"));
        const int port = portText.isEmpty() ? 5432 : portText.toInt();
        bench::LatencyProxy proxy(port, std::chrono::milliseconds(latencyMs));
        watch.proxy = &proxy;
        std::printf("through the proxy, each message held %d ms each way\n", latencyMs);
        printFigures(
            "PostgreSQL server",
            timeSaves(data::serverConnectionString(bench::serverAtPort(server, proxy.port())), &watch));
    }
    return 0;
}
