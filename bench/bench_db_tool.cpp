// The companion tool's commands on a large file, each beside its floor in the
// same run (three runs, medians; see bench/README.md):
//
//   print   brimvale-db print-invoice of a 10-line invoice from the large file,
//           beside the same from a demo file of 300 invoices
//   check   brimvale-db check of the large file, beside the sqlite3 program
//           running PRAGMA integrity_check and the same logical queries
//   demo    brimvale-db demo --invoices 10000 --lines-per-invoice 10 into a new
//           file, beside the sqlite3 program replaying that file's dump
//
// usage: bench_db_tool --in FOLDER [--lines 1M] [print] [check] [demo]
// The large file (bench/large_file.h, ten lines per invoice, with the invoices'
// totals and a seller's tax ID added so that it prints and checks clean) and the
// demo file are made in FOLDER once and reused.

#include "data/database_file.h"
#include "large_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Each benchmark times this many runs of each side, so the median reported is the second of the
// three sorted times.
constexpr int kRuns = 3;

// The tool is looked for beside this benchmark's own executable, so both must be built into the
// same folder.
QString toolProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brimvale-db"));
}

// Runs a program to its end, its output thrown away (or fed from `input`); the time in ms.
double timedRun(const QString& program, const QStringList& arguments, const QString& input = {},
                bool mustSucceed = true)
{
    // Standard output goes to /dev/null, so a large print or query result is neither read nor
    // buffered by this process and does not add to the time measured here.
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/null"));
    // An empty `input` leaves standard input as QProcess sets it; a path feeds that file to the
    // program, which is how the sqlite3 program gets its script or dump.
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    QElapsedTimer timer;
    // The timer starts before start(), so process launch and program load count in every time, on
    // both sides of each comparison.
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    // nsecsElapsed keeps sub-millisecond precision; for example 41 235 000 ns becomes 41.235 ms.
    const double ms = timer.nsecsElapsed() / 1e6;
    // The time is taken first, then a crash or a nonzero exit code ends the whole benchmark with
    // exit code 1, printing whatever the program wrote to standard error.
    if (mustSucceed && (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)) {
        std::fprintf(stderr, "%s %s failed: %s\n", qPrintable(program), qPrintable(arguments.join(u' ')),
                     process.readAllStandardError().constData());
        std::exit(1);
    }
    return ms;
}

// Takes the vector by value, so sorting leaves the caller's runs in run order for report() to
// print. For example 40.2, 38.1 and 45.0 sort to 38.1, 40.2 and 45.0, and index 3 / 2 = 1 gives
// 40.2; with an even count the upper middle is taken.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* figure, const std::vector<double>& ms, const char* floor,
            const std::vector<double>& floorMs, double aim)
{
    std::printf("%s: runs", figure);
    for (double v : ms)
        std::printf(" %.1f", v);
    std::printf(" ms, median %.1f ms\n%s: runs", median(ms), floor);
    for (double v : floorMs)
        std::printf(" %.1f", v);
    // The ratio divides the figure's median by its floor's median, for example 60 ms against 50 ms
    // gives 1.20; `aim` is only printed beside it and ends nothing.
    std::printf(" ms, median %.1f ms\nratio of the medians: %.2f (aim <= %.1f)\n\n", median(floorMs),
                median(ms) / median(floorMs), aim);
    // Flushing after each report makes the lines appear as soon as a benchmark ends, even when
    // standard output is a pipe and fully buffered.
    std::fflush(stdout);
}

void exec(QSqlQuery& q, const QString& sql)
{
    // Any failed statement ends the process before largeFile renames its .partial file, so a
    // half-made file is never taken as finished.
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s failed\n", qPrintable(sql));
        std::exit(1);
    }
}

// The large file, made once: the benchmark fill, then what a file the program
// wrote holds besides (each invoice's six totals from its lines, the seller's tax
// ID that a printed tax invoice needs).
QString largeFile(const QString& folder, int lines)
{
    // The line count is in the name, so each --lines value gets its own file, for example
    // large-1000000.mdb.
    const QString path = QDir(folder).filePath(QStringLiteral("large-%1.mdb").arg(lines));
    // Only existence is checked; a file found here is reused as it is.
    if (QFileInfo::exists(path))
        return path;
    // The file is built under a .partial name and renamed only once its totals are written, so an
    // interrupted build is not reused; a leftover from an earlier interrupted run is removed
    // first.
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    QElapsedTimer timer;
    timer.start();
    data::createDatabaseFile(partial);
    bench::LargeFileShape shape;
    // Integer division, for example 1000000 lines at ten per invoice gives 100000 invoices; lines
    // short of a whole invoice are dropped, so 1005 gives 100.
    shape.invoices = lines / shape.linesPerInvoice;
    bench::fillLargeFile(partial, shape);
    {
        // A named connection, opened inside its own block, so that db and q are gone before
        // removeDatabase is called on the same name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("totals"));
        db.setDatabaseName(partial);
        db.open();
        QSqlQuery q(db);
        // Sets the same tax ID and branch on every tconfig row.
        exec(q, QStringLiteral("UPDATE tconfig SET tax_id = '0105551234567', branch_no = '00000'"));
        // One correlated subquery per invoice recomputes its six totals from its own lines;
        // coalesce gives 0 rather than NULL to an invoice without lines. total_invoice adds
        // shipping to the lines' totals, for example line totals 100 and 200 with shipping 5 and 0
        // give 305.
        exec(q,
             QStringLiteral(
                 "UPDATE tinvoice_master SET (total_before_discount, total_discount, total_after_discount, "
                 "total_shipping, total_tax, total_invoice) = (SELECT coalesce(SUM(item_price * item_qty), "
                 "0), coalesce(SUM(item_discountperunit * item_qty), 0), coalesce(SUM(item_extended), 0), "
                 "coalesce(SUM(item_shipping), 0), coalesce(SUM(item_vatamt), 0), "
                 "coalesce(SUM(item_total), 0) + coalesce(SUM(item_shipping), 0) FROM tinvoice_detail d "
                 "WHERE d.invoice_id = tinvoice_master.invoice_id)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("totals"));
    // Only after the rename is the file found by the existence check above on later runs.
    QFile::rename(partial, path);
    // Shifting by 20 gives whole megabytes rounded down; elapsed milliseconds over 1000 give
    // seconds.
    std::printf("made %s (%d lines, %lld MB) in %.1f s\n", qPrintable(path), lines,
                QFileInfo(path).size() >> 20, timer.elapsed() / 1000.0);
    return path;
}

QString demoFile(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("demo-300.mdb"));
    // The 300-invoice demo file is made by the tool itself on the first run and reused afterwards;
    // a failed demo run ends the benchmark through timedRun.
    if (!QFileInfo::exists(path))
        timedRun(toolProgram(), {QStringLiteral("demo"), QStringLiteral("--invoices"), QStringLiteral("300"),
                                 QStringLiteral("--lines-per-invoice"), QStringLiteral("10"), path});
    return path;
}

void benchPrint(const QString& folder, const QString& large)
{
    const QString demo = demoFile(folder);
    // The same PDF path is overwritten by every print from either file.
    const QString pdf = QDir(folder).filePath(QStringLiteral("print.pdf"));
    const QString invoice = QStringLiteral("INV-0000001");
    auto print = [&](const QString& file) {
        return timedRun(toolProgram(), {QStringLiteral("print-invoice"), file, invoice, pdf});
    };
    // Once each untimed: the invoice becomes issued (the same state in every
    // timed run) and the files are in the page cache, as for the sqlite3 program.
    print(large);
    print(demo);
    std::vector<double> fromLarge;
    std::vector<double> fromDemo;
    // Each run alternates the large file with the demo file, so any drift in the machine's load
    // falls on both series alike.
    for (int run = 0; run < kRuns; ++run) {
        fromLarge.push_back(print(large));
        fromDemo.push_back(print(demo));
    }
    report("print-invoice INV-0000001 (10 lines) from the large file", fromLarge,
           "the same from the demo file (300 invoices)", fromDemo, 1.5);
}

// The statements brimvale-db check runs on a file, in its order: SQLite's full
// check, then the logical checks (see tools/db/maintenance_commands.cpp,
// data/stored_value_check.cpp and data/tax_document_check.cpp).
QString checkStatements()
{
    // Invoice IDs are matched with COLLATE NOCASE where the checks compare them, and
    // tinvoice_line_sums holds a detail row whose invoice_id is NULL under '', hence the coalesce
    // and the '' cases.
    const QStringList statements = {
        QStringLiteral("PRAGMA integrity_check"),
        QStringLiteral("SELECT invoice_id, total_before_discount,total_discount,total_after_discount,"
                       "total_shipping,total_tax,total_invoice FROM tinvoice_master ORDER BY invoice_id"),
        QStringLiteral("SELECT invoice_id, item_id, item_qty,item_price,item_discountperunit,item_netprice,"
                       "item_extended,item_shipping,item_vatamt,item_total,item_discountpercent FROM "
                       "tinvoice_detail ORDER BY invoice_id, item_id"),
        QStringLiteral(
            "SELECT d.invoice_id, d.item_id FROM tinvoice_detail d WHERE NOT EXISTS (SELECT 1 FROM "
            "tinvoice_master m WHERE m.invoice_id COLLATE NOCASE = d.invoice_id COLLATE NOCASE) "
            "ORDER BY d.invoice_id, d.item_id"),
        QStringLiteral("SELECT m.invoice_id, m.total_before_discount,m.total_discount,m.total_after_discount,"
                       "m.total_shipping,m.total_tax,m.total_invoice, t.b, t.d, t.a, t.s, t.v, t.t FROM "
                       "tinvoice_master m LEFT JOIN (SELECT invoice_id COLLATE NOCASE AS k, SUM(item_price * "
                       "item_qty) AS b, SUM(item_discountperunit * item_qty) AS d, SUM(item_extended) AS a, "
                       "SUM(item_shipping) AS s, SUM(item_vatamt) AS v, SUM(item_total) AS t FROM "
                       "tinvoice_detail GROUP BY invoice_id COLLATE NOCASE) t ON t.k = m.invoice_id COLLATE "
                       "NOCASE ORDER BY m.invoice_id"),
        QStringLiteral(
            "SELECT coalesce(a.invoice_id, ''), s.invoice_id IS NOT NULL, s.line_count, s.sum_qty, "
            "s.sum_extended, s.sum_shipping, s.sum_vatamt, s.sum_total, a.n, a.q, a.e, a.sh, a.v, "
            "a.t FROM (SELECT invoice_id, COUNT(*) AS n, SUM(item_qty) AS q, SUM(item_extended) AS "
            "e, SUM(item_shipping) AS sh, SUM(item_vatamt) AS v, SUM(item_total) AS t FROM "
            "tinvoice_detail GROUP BY invoice_id) a LEFT JOIN tinvoice_line_sums s ON s.invoice_id "
            "= coalesce(a.invoice_id, '') ORDER BY 1"),
        QStringLiteral(
            "SELECT s.invoice_id, s.line_count FROM tinvoice_line_sums s WHERE NOT EXISTS (SELECT 1 "
            "FROM tinvoice_detail d WHERE d.invoice_id = s.invoice_id OR (s.invoice_id = '' AND "
            "d.invoice_id IS NULL)) ORDER BY s.invoice_id"),
        // The stored values read through the tables as the program reads them.
        QStringLiteral("SELECT rowid, * FROM tconfig ORDER BY rowid"),
        QStringLiteral("SELECT rowid, * FROM tcustomer ORDER BY rowid"),
        QStringLiteral("SELECT rowid, * FROM tpayment ORDER BY rowid"),
        QStringLiteral("SELECT rowid, * FROM tproduct ORDER BY rowid"),
        QStringLiteral("SELECT rowid, * FROM tinvoice_master ORDER BY rowid"),
        QStringLiteral("SELECT rowid, * FROM tinvoice_detail ORDER BY rowid"),
        QStringLiteral("SELECT n.doc_type, n.invoice_id, n.ref_invoice_id, i.doc_type FROM tinvoice_master n "
                       "LEFT JOIN tinvoice_master i ON i.invoice_id COLLATE NOCASE = n.ref_invoice_id "
                       "COLLATE NOCASE WHERE n.doc_type IN ('CN', 'DN') ORDER BY n.invoice_id"),
        QStringLiteral(
            "SELECT r.invoice_id, r.replaces_invoice_id, o.doc_state FROM tinvoice_master r LEFT "
            "JOIN tinvoice_master o ON o.invoice_id COLLATE NOCASE = r.replaces_invoice_id COLLATE "
            "NOCASE WHERE r.replaces_invoice_id IS NOT NULL AND r.replaces_invoice_id <> '' ORDER BY "
            "r.invoice_id"),
        QStringLiteral(
            "SELECT m.doc_type, m.invoice_id, m.issued_total, m.issued_line_count, "
            "coalesce(s.line_count, 0), coalesce(s.sum_total, 0) + coalesce(s.sum_shipping, 0) FROM "
            "tinvoice_master m LEFT JOIN tinvoice_line_sums s ON s.invoice_id COLLATE NOCASE = "
            "m.invoice_id COLLATE NOCASE WHERE m.doc_state <> 'draft' AND m.issued_total IS NOT "
            "NULL ORDER BY m.invoice_id"),
        QStringLiteral("SELECT m.invoice_id FROM tinvoice_master m WHERE NOT EXISTS (SELECT 1 FROM "
                       "tinvoice_detail d WHERE d.invoice_id COLLATE NOCASE = m.invoice_id COLLATE NOCASE) "
                       "ORDER BY m.invoice_id"),
        QStringLiteral("SELECT rowid, * FROM tconfig ORDER BY rowid"),
        QStringLiteral("SELECT customer_id FROM tcustomer"),
        QStringLiteral("SELECT product_id FROM tproduct"),
        QStringLiteral("SELECT invoice_id FROM tinvoice_master"),
    };
    // Each statement ends in a semicolon, including the last, so the sqlite3 program reading the
    // script from standard input runs every statement in turn.
    return statements.join(QStringLiteral(";\n")) + QStringLiteral(";\n");
}

void benchCheck(const QString& folder, const QString& large)
{
    const QString script = QDir(folder).filePath(QStringLiteral("check.sql"));
    QFile file(script);
    // Truncate rewrites the script on every run, so it always holds what checkStatements returns
    // now.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(checkStatements().toUtf8());
    file.close();
    // Once each untimed, so that both read the file from the page cache.
    timedRun(toolProgram(), {QStringLiteral("check"), large});
    // The sqlite3 program gets the file as its argument and the script on standard input, and its
    // rows go to /dev/null like the tool's output.
    timedRun(QStringLiteral("/usr/bin/sqlite3"), {large}, script);
    std::vector<double> tool;
    std::vector<double> sqlite;
    for (int run = 0; run < kRuns; ++run) {
        tool.push_back(timedRun(toolProgram(), {QStringLiteral("check"), large}));
        sqlite.push_back(timedRun(QStringLiteral("/usr/bin/sqlite3"), {large}, script));
    }
    report("brimvale-db check of the large file", tool,
           "sqlite3: PRAGMA integrity_check and the same logical queries", sqlite, 1.3);
}

void benchDemo(const QString& folder)
{
    const QString made = QDir(folder).filePath(QStringLiteral("demo-10000.mdb"));
    const QString dump = QDir(folder).filePath(QStringLiteral("demo-10000.sql"));
    const QString replayed = QDir(folder).filePath(QStringLiteral("demo-10000-replayed.mdb"));
    std::vector<double> tool;
    std::vector<double> sqlite;
    for (int run = 0; run < kRuns; ++run) {
        // The file is removed before each run, so every timed demo writes a new file from nothing,
        // as the first run does.
        QFile::remove(made);
        tool.push_back(timedRun(
            toolProgram(), {QStringLiteral("demo"), QStringLiteral("--invoices"), QStringLiteral("10000"),
                            QStringLiteral("--lines-per-invoice"), QStringLiteral("10"), made}));
        // The dump is made from this run's file and is not timed; the sqlite3 program writes it to
        // the dump file instead of /dev/null.
        QProcess dumping;
        dumping.setStandardOutputFile(dump);
        dumping.start(QStringLiteral("/usr/bin/sqlite3"), {made, QStringLiteral(".dump")});
        dumping.waitForFinished(-1);
        // Removed so that each replay builds a new file from the dump, which is fed on standard
        // input.
        QFile::remove(replayed);
        sqlite.push_back(timedRun(QStringLiteral("/usr/bin/sqlite3"), {replayed}, dump));
    }
    report("brimvale-db demo --invoices 10000 --lines-per-invoice 10", tool,
           "sqlite3 replaying the same file's dump into a new file", sqlite, 3.0);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // mid(1) drops the program's own name, leaving only the options and command words.
    QStringList args = QCoreApplication::arguments().mid(1);
    const qsizetype inAt = args.indexOf(QStringLiteral("--in"));
    // --in must be followed by a folder; otherwise the usage line is printed and the exit code is
    // 2.
    if (inAt < 0 || inAt + 1 >= args.size()) {
        std::fprintf(stderr, "usage: bench_db_tool --in FOLDER [--lines 1M] [print] [check] [demo]\n");
        return 2;
    }
    const QString folder = args[inAt + 1];
    // Removing --in and its folder leaves only --lines and the command words to look for; other
    // words are ignored.
    args.remove(inAt, 2);
    int lines = 1000000;
    const qsizetype linesAt = args.indexOf(QStringLiteral("--lines"));
    if (linesAt >= 0 && linesAt + 1 < args.size()) {
        // A k or m suffix multiplies the number, in either case: "1M" becomes "1m", its suffix is
        // chopped to "1", and 1 × 1000000 gives 1000000 lines; "250k" gives 250000 and "500" gives
        // 500.
        QString text = args[linesAt + 1].toLower();
        int factor = 1;
        if (text.endsWith(u'k'))
            factor = 1000;
        else if (text.endsWith(u'm'))
            factor = 1000000;
        if (factor > 1)
            text.chop(1);
        lines = text.toInt() * factor;
        args.remove(linesAt, 2);
    }
    // With no command words, all three benchmarks run.
    if (args.isEmpty())
        args = {QStringLiteral("print"), QStringLiteral("check"), QStringLiteral("demo")};
    QDir().mkpath(folder);
    // The large file is built, or found, only when print or check needs it; demo makes its own
    // files.
    const bool needsLarge = args.contains(QStringLiteral("print")) || args.contains(QStringLiteral("check"));
    const QString large = needsLarge ? largeFile(folder, lines) : QString();
    if (needsLarge)
        std::printf("large file: %s, %lld MB\n\n", qPrintable(large), QFileInfo(large).size() >> 20);
    if (args.contains(QStringLiteral("print")))
        benchPrint(folder, large);
    if (args.contains(QStringLiteral("check")))
        benchCheck(folder, large);
    if (args.contains(QStringLiteral("demo")))
        benchDemo(folder);
    return 0;
}
