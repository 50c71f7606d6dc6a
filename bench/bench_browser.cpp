// How the invoice browser copes with a large file: ten lines per invoice, 1,000
// customers, written in a scrambled order, at the size given (--lines 10k, 100k,
// 300k or 1M; 100k by default). Reports the start of the main window to its
// first painted grid, a refresh after one invoice was saved, Expand All, the
// painting of a page while scrolling the expanded list, Collapse All and the
// peak memory of the program, each beside what the sqlite3 program needs to run
// the browser's statements on the same file. With --server SERVER
// (host=...;port=...;database=...;user=...;password=...;sslmode=..., an empty
// database) the same data is then made on that PostgreSQL database and the same
// figures are taken there, in the same run, beside the psql program's. See
// bench/README.md.
//
// The file is filled first; the measuring runs in a second process of this
// program, so that its peak memory is the browser's alone. For the server, that
// process starts in a folder of its own whose file names the server, as a desk's
// does.
//
// --latency MS measures the server a second time through the benchmark's delaying
// proxy (each message held MS ms each way, as on a slow network). --server-made
// takes the server database as an earlier run left it (filled, not made again).
// --measure-in FOLDER --first-paint-only measures the start alone on the program
// folder given, for a profiler.

#include "app/database_location.h"
#include "app/main_window.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "data/server_database.h"
#include "large_file.h"
#include "latency_proxy.h"
#include "platform/db/connection.h"
#include "platform/db/grouped_source.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_tree_view.h"
#include "platform/ui/message_service.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace {

constexpr int kLinesPerInvoice = 10;

// No splash and no dialog: the benchmark measures the browser, not four seconds
// of about window. Warnings go to stderr.
class QuietMessages : public ui::MessageService
{
public:
    void warning(const QString& text) override { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); }
    bool confirm(const QString&) override { return true; }
    ui::Answer ask(const QString&) override { return ui::Answer::Yes; }
    void error(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    QString openFileName(QWidget*, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    int execModal(QDialog*) override { return QDialog::Rejected; }
    void showAndWait(QWidget*) override {}
};

double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

long peakMemoryKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Paints the grid's rows now, as the screen would.
void paintGrid(grid::DataGrid* grid)
{
    QApplication::processEvents();
    grid->view()->viewport()->repaint();
}

// The time this thread has spent on a core: beside the time on the clock, what
// the start cost the window's own thread, whatever else ran on the machine.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The yardstick: the engine's own command-line program running a statement on
// the same database, output thrown away, best of 3. The sqlite3 program on the
// file; psql on a server (given by the file's server row), over the same TCP
// connection parameters the program uses. -1 when the program is not installed.
double commandLineMs(const QString& path, const QString& server, const QString& statement)
{
    QString program;
    QStringList arguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (server.isEmpty()) {
        program = QStringLiteral("/usr/bin/sqlite3");
        if (!QFileInfo::exists(program))
            return -1;
        arguments = {path, statement};
    } else {
        program = QStandardPaths::findExecutable(QStringLiteral("psql"));
        if (program.isEmpty())
            return -1;
        const auto value = [&](const char* key) {
            return db::Connection::valueOf(server, QString::fromLatin1(key));
        };
        arguments = {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), value("host"),
                     QStringLiteral("-p"), value("port"),        QStringLiteral("-U"), value("user"),
                     QStringLiteral("-d"), value("database"),    QStringLiteral("-c"), statement};
        environment.insert(QStringLiteral("PGPASSWORD"), value("password"));
        if (value("sslmode").isEmpty())
            environment.remove(QStringLiteral("PGSSLMODE"));
        else
            environment.insert(QStringLiteral("PGSSLMODE"), value("sslmode"));
    }
    double best = 1e18;
    for (int run = 0; run < 3; ++run) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QStringLiteral("/dev/null"));
        QElapsedTimer t;
        t.start();
        process.start(program, arguments);
        process.waitForFinished(-1);
        best = std::min(best, msSince(t));
    }
    return best;
}

int measure(const QString& folder, int invoices, bool firstPaintOnly)
{
    QTextStream out(stdout);
    QuietMessages quiet;
    ui::setMessageService(&quiet);
    setProgramFolderForTesting(folder);
    const QString path = databasePath(folder);
    const QString server = data::serverLinkOfFile(path);

    // The start: the main window opens the database (header, mark, quick check,
    // settings), then showing it opens the datasets of fillOnFirstShow and the browser,
    // and the clock stops when the grid's rows are painted.
    QElapsedTimer timer;
    timer.start();
    const double cpuAtStart = threadCpuMs();
    auto module = std::make_unique<DataModule>();
    auto window = std::make_unique<MainWindow>(*module);
    if (!window->startupSucceeded())
        return 1;
    const double createMs = msSince(timer);
    grid::DataGrid* grid = window->invoiceGrid();
    QElapsedTimer showTimer;
    showTimer.start();
    window->resize(1280, 800);
    window->show();
    paintGrid(grid);
    const double showMs = msSince(showTimer);
    const double firstPaintMs = msSince(timer);
    const double firstPaintCpuMs = threadCpuMs() - cpuAtStart;
    const int statementsAtFirstPaint = module->summaryGroups->statementsRun();
    if (firstPaintOnly) {
        out << QString::asprintf("start to first painted grid:           %8.1f ms\n", firstPaintMs);
        out << QString::asprintf("  of it: main window made (open file):  %8.1f ms\n", createMs);
        out << QString::asprintf("  of it: show to painted grid:          %8.1f ms\n", showMs);
        out << QString::asprintf("  the window's thread on a core meanwhile: %8.1f ms\n", firstPaintCpuMs);
        rusage self{};
        getrusage(RUSAGE_THREAD, &self);
        out << QString::asprintf("  switches: %ld waited, %ld pre-empted\n", self.ru_nvcsw, self.ru_nivcsw);
        // What a first save would wait for: the check of the file beside the first reads.
        module->connection->awaitIntegrityCheck();
        out << QString::asprintf("the file's check done, from the start:  %8.1f ms\n", msSince(timer));
        out.flush();
        window.reset();
        module.reset();
        ui::setMessageService(nullptr);
        return 0;
    }

    // The four table datasets the first show used to open (the editor and the
    // master lists now read them when they open), each timed.
    double tablesMs = 0;
    for (db::DataSet* set : std::initializer_list<db::DataSet*>{module->invoices, module->invoiceLines,
                                                                module->customers, module->products}) {
        set->close();
        timer.start();
        set->open();
        tablesMs += msSince(timer);
    }
    QElapsedTimer groupsTimer;
    groupsTimer.start();
    module->summaryGroups->refresh();
    const double groupsMs = msSince(groupsTimer);

    // A refresh after an invoice was saved (a line added to it), as the editor's
    // closing does it: read anew, the saved invoice focused, painted.
    std::vector<double> refreshes;
    // A file kept from an earlier run (--in) still holds that run's saved lines.
    module->connection->exec(QStringLiteral("DELETE FROM tinvoice_detail WHERE item_name = 'Saved'"));
    for (int run = 0; run < 3; ++run) {
        const QString invoice = bench::invoiceId(invoices / 2 + run);
        module->connection->exec(
            QStringLiteral(
                "INSERT INTO tinvoice_detail (invoice_id, item_id, item_name, item_qty, item_price, "
                "item_extended, item_shipping, item_vatamt, item_total) VALUES (?, ?, 'Saved', 1, "
                "10, 10, 0, 0.7, 10.7)"),
            {invoice, bench::productId(kLinesPerInvoice + 1 + run)});
        timer.start();
        window->refreshInvoiceGrid();
        grid->focusGroup(invoice);
        paintGrid(grid);
        refreshes.push_back(msSince(timer));
    }

    timer.start();
    window->expandAllInvoices();
    paintGrid(grid);
    const double expandMs = msSince(timer);

    timer.start();
    window->refreshInvoiceGrid();
    paintGrid(grid);
    const double refreshExpandedMs = msSince(timer);

    // A page down twenty times from the top, a jump to the middle, then to the end.
    QScrollBar* bar = grid->view()->verticalScrollBar();
    bar->setValue(0);
    paintGrid(grid);
    std::vector<double> pages;
    for (int page = 0; page < 20; ++page) {
        timer.start();
        bar->setValue(bar->value() + bar->pageStep());
        paintGrid(grid);
        pages.push_back(msSince(timer));
    }
    for (const int to : {bar->maximum() / 2, bar->maximum()}) {
        timer.start();
        bar->setValue(to);
        paintGrid(grid);
        pages.push_back(msSince(timer));
    }
    // Back up a page at a time near the end: the rows above are not read yet.
    for (int page = 0; page < 5; ++page) {
        timer.start();
        bar->setValue(bar->value() - bar->pageStep());
        paintGrid(grid);
        pages.push_back(msSince(timer));
    }

    timer.start();
    window->collapseAllInvoices();
    paintGrid(grid);
    const double collapseMs = msSince(timer);
    const long peakKb = peakMemoryKb();

    const double sqliteGroupsMs = commandLineMs(path, server, DataModule::summaryGroupStatement());
    const double sqliteFullMs = commandLineMs(path, server, DataModule::summaryStatement().join(u'\n'));
    const double sqliteKeptSumsMs =
        commandLineMs(path, server, QStringLiteral("SELECT * FROM tinvoice_line_sums"));
    const char* yardstick = server.isEmpty() ? "sqlite3" : "psql";

    out << "groups shown: " << grid->groupCount() << ", lines read at first paint in "
        << statementsAtFirstPaint
        << " statement(s), lines held in the cache at the end: " << module->summaryGroups->cachedRowCount()
        << "\n";
    out << QString::asprintf("start to first painted grid:           %8.1f ms\n", firstPaintMs);
    out << QString::asprintf("  of it: main window made (open file):  %8.1f ms\n", createMs);
    out << QString::asprintf("  of it: show to painted grid:          %8.1f ms\n", showMs);
    out << QString::asprintf("  the window's thread on a core meanwhile: %8.1f ms\n", firstPaintCpuMs);
    out << QString::asprintf("  the four table datasets, not read at first show: %8.1f ms (timed after)\n",
                             tablesMs);
    out << QString::asprintf("  the browser's aggregate, read again:  %8.1f ms\n", groupsMs);
    out << QString::asprintf("refresh after saving an invoice:       %8.1f ms (median of 3, worst %.1f)\n",
                             median(refreshes), *std::max_element(refreshes.begin(), refreshes.end()));
    out << QString::asprintf("Expand All (painted):                  %8.1f ms\n", expandMs);
    out << QString::asprintf("refresh while expanded (painted):      %8.1f ms\n", refreshExpandedMs);
    out << QString::asprintf("a page scrolled, expanded (painted):   %8.1f ms median, %.1f ms worst of %d\n",
                             median(pages), *std::max_element(pages.begin(), pages.end()), int(pages.size()));
    out << QString::asprintf("Collapse All (painted):                %8.1f ms\n", collapseMs);
    out << QString::asprintf("peak memory (ru_maxrss):               %8.1f MB\n", peakKb / 1024.0);
    if (sqliteGroupsMs < 0) {
        out << yardstick << " program: not installed\n";
    } else {
        out << QString::asprintf("%-7s program, the aggregate:        %8.1f ms (best of 3)\n", yardstick,
                                 sqliteGroupsMs);
        out << QString::asprintf("%-7s program, the full statement:   %8.1f ms (best of 3)\n", yardstick,
                                 sqliteFullMs);
        out << QString::asprintf("first paint / %-7s full statement:  %8.2f\n", yardstick,
                                 firstPaintMs / sqliteFullMs);
        out << QString::asprintf("%-7s program, SELECT * FROM tinvoice_line_sums: %8.1f ms (best of 3)\n",
                                 yardstick, sqliteKeptSumsMs);
        out << QString::asprintf("first paint / %-7s kept sums (aim <= 1.5):    %8.2f\n", yardstick,
                                 firstPaintMs / sqliteKeptSumsMs);
    }
    out.flush();

    window.reset();
    module.reset();
    ui::setMessageService(nullptr);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int linesAt = int(args.indexOf(QStringLiteral("--lines")));
    const int lines =
        linesAt > 0 && linesAt + 1 < args.size() ? bench::parseLineCount(args[linesAt + 1]) : 100000;
    if (lines < kLinesPerInvoice) {
        std::fprintf(stderr, "usage: bench_browser [--lines 10k|100k|300k|1M] [--in FOLDER] [--server SERVER "
                             "[--server-made] [--latency MS]]\n");
        return 2;
    }
    const int invoices = lines / kLinesPerInvoice;
    const int serverAt = int(args.indexOf(QStringLiteral("--server")));
    const QString server = serverAt > 0 && serverAt + 1 < args.size() ? args[serverAt + 1] : QString();
    const int measureAt = int(args.indexOf(QStringLiteral("--measure-in")));
    if (measureAt > 0 && measureAt + 1 < args.size())
        return measure(args[measureAt + 1], invoices, args.contains(QStringLiteral("--first-paint-only")));

    // --in FOLDER keeps the file there and measures on it again at the next run
    // (for profiling: the file is made once). The measuring adds a few lines to it.
    const int inAt = int(args.indexOf(QStringLiteral("--in")));
    QTemporaryDir temporary;
    const QString folderPath = inAt > 0 && inAt + 1 < args.size() ? args[inAt + 1] : temporary.path();
    QDir().mkpath(folderPath);
    const QString path = databasePath(folderPath);
    bench::LargeFileShape shape;
    shape.invoices = invoices;
    shape.linesPerInvoice = kLinesPerInvoice;
    QElapsedTimer timer;
    if (QFileInfo::exists(path)) {
        std::printf("database: the file in %s, %lld MB, made before\n", qPrintable(folderPath),
                    QFileInfo(path).size() >> 20);
    } else {
        timer.start();
        data::createDatabaseFile(path);
        bench::fillLargeFile(path, shape);
        std::printf("database: %d lines in %d invoices, %lld MB, made in %lld ms\n",
                    invoices * kLinesPerInvoice, invoices, QFileInfo(path).size() >> 20, timer.elapsed());
    }
    std::fflush(stdout);

    const auto measureInChild = [&](const QString& programFolder) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--lines"), QString::number(lines), QStringLiteral("--measure-in"),
                     programFolder});
        child.waitForFinished(-1);
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
    };
    if (!server.isEmpty())
        std::printf("--- embedded file\n");
    std::fflush(stdout);
    const int fileResult = measureInChild(folderPath);
    if (server.isEmpty() || fileResult != 0)
        return fileResult;

    // The server: the same data on the empty database, then a program folder of
    // its own whose file holds only the row naming the server.
    QTemporaryDir serverFolder;
    try {
        db::Connection connection;
        connection.setConnectionString(data::serverConnectionString(server));
        connection.open();
        if (args.contains(QStringLiteral("--server-made"))) {
            std::printf("--- PostgreSQL server\nserver database: made before, %s\n",
                        qPrintable(connection.databasePath()));
        } else {
            data::createServerSchema(connection);
            timer.start();
            bench::fillLargeDatabase(connection.database(), shape);
            std::printf(
                "--- PostgreSQL server\nserver database: %d lines in %d invoices, made in %lld ms, %s\n",
                invoices * kLinesPerInvoice, invoices, timer.elapsed(),
                qPrintable(connection.databasePath()));
        }
        connection.close();
        const QString linked = databasePath(serverFolder.path());
        data::createDatabaseFile(linked);
        data::writeServerLink(linked, server);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "server: %s\n", error.what());
        return 1;
    }
    std::fflush(stdout);
    const int serverResult = measureInChild(serverFolder.path());
    const int latencyAt = int(args.indexOf(QStringLiteral("--latency")));
    if (serverResult != 0 || latencyAt < 0 || latencyAt + 1 >= args.size())
        return serverResult;

    // The same server again, the desk's link naming the proxy in front of it.
    const int latencyMs = args[latencyAt + 1].toInt();
    const QString portText = db::Connection::valueOf(server, QStringLiteral("port"));
    bench::LatencyProxy proxy(portText.isEmpty() ? 5432 : portText.toInt(),
                              std::chrono::milliseconds(latencyMs));
    QTemporaryDir slowFolder;
    try {
        const QString linked = databasePath(slowFolder.path());
        data::createDatabaseFile(linked);
        data::writeServerLink(linked, bench::serverAtPort(server, proxy.port()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "server: %s\n", error.what());
        return 1;
    }
    std::printf("--- PostgreSQL server through the proxy, each message held %d ms each way\n", latencyMs);
    std::fflush(stdout);
    const int slowResult = measureInChild(slowFolder.path());
    std::printf("round trips of the desk through the proxy: %lld\n", proxy.deskTurns());
    return slowResult;
}
