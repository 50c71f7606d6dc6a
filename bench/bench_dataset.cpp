// How the dataset layer copes with a large file: reading whole tables of invoices
// and of invoice lines into table datasets beside the sqlite3 program and a bare
// sqlite3 C loop over the same statement, opening the browser's summary query over
// them, the memory that takes, and numbering a new invoice when 100,000 invoices
// are stored.
//
//   bench_dataset [--lines N] [--invoices N] [--numbering-invoices N] [--repeats N]
//   defaults:      100000       10000           100000                  3

#include "data/app_settings.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "invoice/line_arithmetic.h"
#include "platform/db/dataset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <malloc.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Two readings in megabytes: residentMb is what the process holds at the moment of the call, and
// peakMb comes from ru_maxrss, which never falls, so it only moves when a step sets a new high.
struct Memory
{
    double residentMb = 0; // now
    double peakMb = 0;     // ru_maxrss: the most the process has held so far
};

Memory memoryNow()
{
    // Hand freed heap back to the system first, so that the resident size shows what is held.
    malloc_trim(0);
    Memory m;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    m.peakMb = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    QFile statm("/proc/self/statm");
    if (statm.open(QIODevice::ReadOnly)) {
        // The second field of statm is the resident size in pages, so it is multiplied by the page
        // size: 25,600 pages of 4,096 bytes gives 100.0 MB. If the file cannot be opened,
        // residentMb stays 0.
        const QList<QByteArray> fields = statm.readAll().split(' ');
        if (fields.size() > 1)
            m.residentMb = fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    }
    return m;
}

// Prints a fixed-width table to stdout: a header, then one row per step. Each row samples memory
// when it is printed, so the memory columns show the state after the step. It flushes after every
// line so that progress shows during long steps.
class Report
{
public:
    Report()
    {
        m_out << qSetFieldWidth(52) << Qt::left << "step" << qSetFieldWidth(12) << Qt::right << "time ms"
              << qSetFieldWidth(10) << "rows" << qSetFieldWidth(12) << "RSS MB" << qSetFieldWidth(12)
              << "peak MB" << qSetFieldWidth(0) << "\n"
              << QString(98, u'-') << "\n";
        m_out.flush();
    }
    // A negative ms or rows prints "-". Times under 10 ms get three decimals (2.5 prints "2.500")
    // and longer ones get one (123.46 prints "123.5"). Rows use C-locale grouping, so 100000
    // prints "100,000". The memory sample, with its malloc_trim, is taken after ms was measured
    // and is not part of it.
    void row(const QString& step, double ms, qint64 rows)
    {
        const Memory m = memoryNow();
        m_out << qSetFieldWidth(52) << Qt::left << step << qSetFieldWidth(12) << Qt::right
              << (ms < 0 ? QString("-") : QString::number(ms, 'f', ms < 10 ? 3 : 1)) << qSetFieldWidth(10)
              << (rows < 0 ? QString("-") : QLocale::c().toString(rows)) << qSetFieldWidth(12)
              << QString::number(m.residentMb, 'f', 1) << qSetFieldWidth(12)
              << QString::number(m.peakMb, 'f', 1) << qSetFieldWidth(0) << "\n";
        m_out.flush();
    }
    void note(const QString& text)
    {
        m_out << "  " << text << "\n";
        m_out.flush();
    }

private:
    QTextStream m_out{stdout};
};

double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

QString invoiceId(int n)
{
    // Zero-padded to seven digits, so 42 gives "INV-0000042". Numbers above 9,999,999 simply grow
    // longer.
    return QStringLiteral("INV-%1").arg(n, 7, 10, QChar(u'0'));
}

// Invoices, their lines and the customers they name, written straight through SQL in
// one transaction; the line values come from the plain line arithmetic.
void fillInvoices(db::Connection& connection, int firstInvoice, int invoices, int linesEach)
{
    db::Transaction transaction(connection);
    QSqlQuery master(connection.database());
    master.prepare(
        "INSERT INTO tinvoice_master (invoice_id, issue_date, due_date, customer_id, method_shipping, "
        "method_payment, total_before_discount, total_discount, total_after_discount, total_shipping, "
        "total_tax, total_invoice) VALUES (?, ?, ?, ?, 'TRUCK', 'CASH', ?, ?, ?, 0, ?, ?)");
    QSqlQuery detail(connection.database());
    detail.prepare(
        "INSERT INTO tinvoice_detail (item_id, invoice_id, item_name, item_qty, item_price, "
        "item_discountperunit, item_netprice, item_extended, item_shipping, item_vat, item_vatamt, "
        "item_uom, item_total, item_discountpercent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 'PCS', ?, ?)");
    const QDate start(2024, 1, 1);
    // Invoice numbers run from firstInvoice to firstInvoice + invoices - 1. With linesEach 0, as
    // the numbering fill passes, the inner loop is skipped and the master row carries zero totals.
    for (int n = firstInvoice; n < firstInvoice + invoices; ++n) {
        const QString id = invoiceId(n);
        double before = 0, discount = 0, after = 0, vat = 0, total = 0;
        for (int k = 0; k < linesEach; ++k) {
            // Product numbers cycle through 1..200. For example, n = 3 and k = 2 gives 1 + 23 %
            // 200 = 24, so the fourth record value is 10 + 24 * 13 = 322. Every fifth product
            // number gets false as the last record value.
            const int productNo = 1 + (n * 7 + k) % 200;
            InvoiceLine line;
            ProductRecord product{QStringLiteral("PRD-%1").arg(productNo, 7, 10, QChar(u'0')),
                                  QStringLiteral("Product %1").arg(productNo), QStringLiteral("PCS"),
                                  10 + productNo * 13, productNo % 5 != 0};
            // The third argument cycles 0, 5, 10 with the invoice number (n % 3 times 5).
            applyProductToLine(line, product, (n % 3) * 5, 7.0);
            // The quantity is set after the product is applied, so recalcLine must follow to bring
            // the line's derived figures in step with it. Quantities run 1..12.
            line.item_qty = 1 + (n + k) % 12;
            recalcLine(line, 7.0, *line.item_vat);
            // Twelve values are bound by position, in the order of the twelve placeholders;
            // item_shipping and item_uom are literals in the statement.
            detail.addBindValue(line.item_id);
            detail.addBindValue(id);
            detail.addBindValue(line.item_name);
            detail.addBindValue(*line.item_qty);
            detail.addBindValue(*line.item_price);
            detail.addBindValue(*line.item_discountperunit);
            detail.addBindValue(*line.item_netprice);
            detail.addBindValue(*line.item_extended);
            detail.addBindValue(*line.item_vat ? 1 : 0);
            detail.addBindValue(*line.item_vatamt);
            detail.addBindValue(*line.item_total);
            detail.addBindValue(*line.item_discountpercent);
            if (!detail.exec())
                qFatal("cannot write a line");
            // The invoice totals are built from its own lines: before-discount is price times
            // quantity, discount is per-unit discount times quantity, and the rest sum the line's
            // computed fields.
            before += *line.item_price * *line.item_qty;
            discount += *line.item_discountperunit * *line.item_qty;
            after += *line.item_extended;
            vat += *line.item_vatamt;
            total += *line.item_total;
        }
        // Issue dates cycle over the 366 days of 2024 (a leap year), with the due date 30 days
        // later. For example, n = 400 gives 34 days, which is 2024-02-04.
        const QDate issued = start.addDays(n % 366);
        master.addBindValue(id);
        master.addBindValue(issued.toString(Qt::ISODate));
        master.addBindValue(issued.addDays(30).toString(Qt::ISODate));
        // Customer numbers cycle through 1..100, the same range that main writes with
        // fillCustomers(100), so every invoice names a stored customer. For example, n = 250 gives
        // CUS-0000051.
        master.addBindValue(QStringLiteral("CUS-%1").arg(1 + n % 100, 7, 10, QChar(u'0')));
        // These five values fill the remaining placeholders in column order: before, discount,
        // after, tax, invoice. total_shipping is the literal 0.
        for (double v : {before, discount, after, vat, total})
            master.addBindValue(v);
        if (!master.exec())
            qFatal("cannot write an invoice");
    }
    transaction.commit();
}

void fillCustomers(db::Connection& connection, int customers)
{
    db::Transaction transaction(connection);
    QSqlQuery q(connection.database());
    q.prepare("INSERT INTO tcustomer (customer_id, customer_name, customer_discount, customer_payment) "
              "VALUES (?, ?, 0, 'CASH')");
    // Customer ids run CUS-0000001 upward, in the same padding fillInvoices uses.
    for (int c = 1; c <= customers; ++c) {
        q.addBindValue(QStringLiteral("CUS-%1").arg(c, 7, 10, QChar(u'0')));
        q.addBindValue(QStringLiteral("Customer %1 Co., Ltd.").arg(c));
        if (!q.exec())
            qFatal("cannot write a customer");
    }
    transaction.commit();
}

QString queryPlan(db::Connection& connection, const QString& statement)
{
    QSqlQuery q(connection.database());
    QStringList steps;
    // Each plan row's fourth column (index 3) is its detail text. A statement that fails gives an
    // empty result.
    if (q.exec("EXPLAIN QUERY PLAN " + statement))
        while (q.next())
            steps << q.value(3).toString();
    return steps.join("; ");
}

// The statement a table dataset runs to read a whole table.
QString wholeTableStatement(db::Connection& connection, const QString& table)
{
    QSqlQuery q(connection.database());
    q.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
    QStringList columns;
    while (q.next())
        columns << '"' + q.value(0).toString() + '"';
    return QStringLiteral("SELECT rowid, %1 FROM \"%2\" ORDER BY rowid").arg(columns.join(','), table);
}

// The floor: the same statement stepped through the sqlite3 C interface on a
// connection of its own, every column read in its stored kind and nothing kept.
double bareSqliteRead(const QString& path, const QString& statement, qint64& rows)
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("cannot open the file with sqlite3");
    QElapsedTimer timer;
    // The clock starts after the file is opened and stops after finalize, so opening and closing
    // the connection are not counted.
    timer.start();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, statement.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("cannot prepare the statement");
    const int columns = sqlite3_column_count(stmt);
    double sum = 0;
    qint64 bytes = 0;
    rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            // Integers and floats are summed and text lengths added up. NULLs and blobs fall to
            // default and are not read.
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                sum += double(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                sum += sqlite3_column_double(stmt, c);
                break;
            case SQLITE_TEXT:
                bytes += qstrlen(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    const double ms = msSince(timer);
    sqlite3_close(handle);
    if (sum < 0 || bytes < 0) // keeps the reads from being optimised away
        qFatal("impossible");
    return ms;
}

// The sqlite3 program running the statement and printing every row to /dev/null;
// -1 when the program is not installed.
double sqliteProgramRead(const QString& path, const QString& statement)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (program.isEmpty())
        return -1;
    QProcess process;
    // A single run is timed, so the figure includes starting the program. No exit status is read.
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, {QStringLiteral("-batch"), QStringLiteral("-readonly"), path, statement});
    process.waitForFinished(-1);
    return msSince(timer);
}

int optionValue(const QStringList& args, const QString& name, int fallback)
{
    const int i = int(args.indexOf(name));
    // Gives the fallback when the option is absent or is the last argument. A value that is not a
    // number gives toInt's 0.
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int lines = optionValue(args, "--lines", 100000);
    // The lower bound of 1 on invoices keeps the division below from dividing by zero.
    const int invoices = std::max(1, optionValue(args, "--invoices", 10000));
    // Raised to at least invoices, so the later fill never has to remove invoices.
    const int numberingInvoices = std::max(invoices, optionValue(args, "--numbering-invoices", 100000));
    const int linesEach = std::max(1, lines / invoices);

    // The temporary folder and the file in it are removed when dir goes out of scope at the end of
    // main.
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.mdb");
    data::createDatabaseFile(path);
    auto module = std::make_unique<DataModule>();
    module->connection->setConnectionString("Data Source=" + path);
    module->connection->open();
    loadDefaultSettings();

    QTextStream out(stdout);
    out << "Dataset layer on " << QLocale::c().toString(invoices * linesEach) << " lines in "
        << QLocale::c().toString(invoices) << " invoices (SQLite file in " << dir.path() << ")\n\n";
    out.flush();
    Report report;
    // A baseline row with no time or rows, only the memory before anything is written.
    report.row("start", -1, -1);

    QElapsedTimer timer;
    timer.start();
    fillCustomers(*module->connection, 100);
    fillInvoices(*module->connection, 1, invoices, linesEach);
    report.row("write the file (direct SQL, one transaction)", msSince(timer), qint64(invoices) * linesEach);

    // Whole tables read into table datasets, beside the same statement stepped by a
    // bare sqlite3 C loop and printed by the sqlite3 program.
    const int repeats = std::max(1, optionValue(args, "--repeats", 3));
    // Runs the step repeats times and keeps the fastest. A step that returns -1, such as a missing
    // sqlite3 program, keeps fastest at -1 on every pass, so the row prints "-".
    auto best = [repeats](const std::function<double()>& run) {
        double fastest = -1;
        for (int i = 0; i < repeats; ++i) {
            const double ms = run();
            fastest = fastest < 0 ? ms : std::min(fastest, ms);
        }
        return fastest;
    };
    const QString bestOf = QStringLiteral(" (best of %1)").arg(repeats);
    std::vector<std::unique_ptr<db::TableDataSet>> held;
    // Sampled once before either table is opened, so the note after the loop covers both tables
    // together.
    const Memory beforeTables = memoryNow();
    for (const QString& tableName : {QStringLiteral("tinvoice_master"), QStringLiteral("tinvoice_detail")}) {
        const QString statement = wholeTableStatement(*module->connection, tableName);
        qint64 rows = 0;
        // Each run sets rows, and the program row below reuses this count because the program's
        // output is discarded.
        const double bare = best([&] { return bareSqliteRead(path, statement, rows); });
        report.row("sqlite3 C loop over " + tableName + bestOf, bare, rows);
        report.row("sqlite3 program, same statement" + bestOf,
                   best([&] { return sqliteProgramRead(path, statement); }), rows);

        auto table = std::make_unique<db::TableDataSet>(module->connection, tableName);
        const Memory before = memoryNow();
        timer.restart();
        table->open();
        const double first = msSince(timer);
        const Memory after = memoryNow();
        report.row("open TableDataSet " + tableName + " (first)", first, table->recordCount());
        // Resident growth divided by the row count, with max(1, …) guarding an empty table. For
        // example, 20 MB over 100,000 rows gives about 210 bytes a row.
        report.note(
            QStringLiteral("held: %1 MB, %2 bytes a row")
                .arg(after.residentMb - before.residentMb, 0, 'f', 1)
                .arg((after.residentMb - before.residentMb) * 1024 * 1024 / std::max(1, table->recordCount()),
                     0, 'f', 0));
        // Closing before each open makes every timed open read the whole table again. The first
        // open is reported on its own row, apart from these.
        const double again = best([&] {
            table->close();
            timer.restart();
            table->open();
            return msSince(timer);
        });
        report.row("open TableDataSet " + tableName + bestOf, again, table->recordCount());
        timer.restart();
        table->refresh();
        report.row("refresh it", msSince(timer), table->recordCount());
        // The same rows value by value through the Qt driver, as on a database other than SQLite.
        {
            // Scoped so that this second copy of the rows is released before the next table is
            // read.
            db::TableDataSet throughDriver(module->connection, tableName);
            throughDriver.setDirectReading(false);
            const double ms = best([&] {
                throughDriver.close();
                timer.restart();
                throughDriver.open();
                return msSince(timer);
            });
            report.row("open it through the Qt driver" + bestOf, ms, throughDriver.recordCount());
        }
        if (tableName == QLatin1String("tinvoice_detail")) {
            timer.restart();
            table->last();
            // invoiceId(invoices) is the last invoice written, since numbering starts at 1. The
            // locate starts from the last record.
            table->locate({"invoice_id", "item_id"}, {invoiceId(invoices), "PRD-"});
            report.row("locate an invoice's line (last invoice)", msSince(timer), -1);
        }
        held.push_back(std::move(table));
    }
    const Memory withTables = memoryNow();
    // held[0] is the invoice table and held[1] the line table, in loop order.
    report.row("both tables held", -1, held[0]->recordCount() + held[1]->recordCount());
    report.note(QStringLiteral("held together: %1 MB")
                    .arg(withTables.residentMb - beforeTables.residentMb, 0, 'f', 1));
    timer.restart();
    // Clearing the vector destroys both datasets, and that time is what the row reports as
    // closing.
    held.clear();
    report.row("close both", msSince(timer), 0);

    db::DataSet& summary = *module->lineSummary;
    timer.restart();
    summary.open();
    report.row("open lineSummary (lines joined to invoices, customers)", msSince(timer),
               summary.recordCount());
    timer.restart();
    summary.refresh();
    report.row("refresh lineSummary", msSince(timer), summary.recordCount());
    summary.close();
    report.row("close lineSummary", -1, 0);

    db::DataSet& invoice = *module->invoices;
    // The lines dataset is opened before invoices. The row after last() reports its record count,
    // not that of invoices.
    module->invoiceLines->open();
    timer.restart();
    invoice.open();
    report.row("open invoices (and its lines)", msSince(timer), invoice.recordCount());
    timer.restart();
    invoice.last();
    report.row("move to the last invoice (lines follow)", msSince(timer),
               module->invoiceLines->recordCount());
    invoice.close();
    module->invoiceLines->close();

    // The first call is timed on its own; then the mean of 1,000 calls is reported. The label
    // shows the id returned by the last call.
    auto timeNumbering = [&](const QString& label) {
        QString next;
        timer.restart();
        next = module->nextInvoiceId();
        const double first = msSince(timer);
        const int repeats = 1000;
        timer.restart();
        for (int i = 0; i < repeats; ++i)
            next = module->nextInvoiceId();
        report.row(label + " -> " + next, msSince(timer) / repeats, -1);
        report.note(QStringLiteral("(first call %1 ms; the time shown is the mean of %2 calls)")
                        .arg(QString::number(first, 'f', 3))
                        .arg(repeats));
    };
    timeNumbering(QStringLiteral("nextInvoiceId, %1 invoices").arg(QLocale::c().toString(invoices)));

    // Adds invoices without lines from invoices + 1 up to numberingInvoices; with the defaults
    // that is 90,000 more, 10,001 through 100,000.
    if (numberingInvoices > invoices) {
        timer.restart();
        fillInvoices(*module->connection, invoices + 1, numberingInvoices - invoices, 0);
        report.row(QStringLiteral("add invoices up to %1 (direct SQL)")
                       .arg(QLocale::c().toString(numberingInvoices)),
                   msSince(timer), numberingInvoices - invoices);
        timeNumbering(
            QStringLiteral("nextInvoiceId, %1 invoices").arg(QLocale::c().toString(numberingInvoices)));
    }
    report.note("plan of getmaxinvoice: " + queryPlan(*module->connection, "SELECT * FROM getmaxinvoice"));

    // The series' own highest number when the highest id is not the series' own: one id
    // sorting above the prefix, then the same ids without a prefix.
    module->connection->exec("INSERT INTO tinvoice_master (invoice_id) VALUES ('ZZ-0000001')");
    timeNumbering(QStringLiteral("nextInvoiceId, %1 invoices and one id above the prefix")
                      .arg(QLocale::c().toString(numberingInvoices)));
    module->connection->exec("DELETE FROM tinvoice_master WHERE invoice_id = 'ZZ-0000001'");
    // substr from position 5 drops the four characters "INV-", so "INV-0000042" becomes "0000042".
    // Clearing the prefix then makes the series these bare numbers.
    module->connection->exec("UPDATE tinvoice_master SET invoice_id = substr(invoice_id, 5)");
    g_settings.invoice_prefix.clear();
    timeNumbering(QStringLiteral("nextInvoiceId, %1 invoices, empty prefix")
                      .arg(QLocale::c().toString(numberingInvoices)));
    // The bounds keep seven-character ids that start from '0' up to ':' (the character after '9').
    // The GLOB rejects any non-digit, and DESC LIMIT 1 takes the highest.
    report.note(
        "plan of the series look-up: " +
        queryPlan(*module->connection,
                  "SELECT invoice_id FROM tinvoice_master WHERE length(invoice_id) = 7 AND invoice_id >= "
                  "'0' AND invoice_id < ':' AND substr(invoice_id, 1) NOT GLOB '*[^0-9]*' "
                  "ORDER BY invoice_id DESC LIMIT 1"));
    return 0;
}
