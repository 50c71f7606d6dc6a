// How long exporting the invoice browser takes, and the memory it needs: every
// line of every invoice of a large file (ten lines per invoice, --lines 10k,
// 100k, 300k or 1M; 1M by default) to a CSV file and to an .xlsx, through the
// real main window's grid (lines read group after group through the browser's
// bounded cache, not one of them read before), beside the sqlite3 program
// writing the same rows with -csv in the same run. Each export runs in a process
// of its own started on the file, so that its peak memory is that export's
// alone. See bench/README.md.

#include "app/database_location.h"
#include "app/main_window.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "large_file.h"
#include "platform/db/grouped_source.h"
#include "platform/grid/data_grid.h"
#include "platform/grid/grid_export.h"
#include "platform/ui/message_service.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int kLinesPerInvoice = 10;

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

// One export in this process: the main window shown on the file, its grid
// exported, the time of the export alone and the process's peak memory.
int exportInThisProcess(const QString& folder, const QString& out)
{
    QuietMessages quiet;
    ui::setMessageService(&quiet);
    setProgramFolderForTesting(folder);
    auto module = std::make_unique<DataModule>();
    auto window = std::make_unique<MainWindow>(*module);
    if (!window->startupSucceeded())
        return 1;
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();
    grid::DataGrid* grid = window->invoiceGrid();
    const int cachedBefore = module->summaryGroups->cachedRowCount();

    QElapsedTimer timer;
    timer.start();
    qint64 calls = 0;
    const grid::ExportOutcome outcome =
        grid::writeTable(grid::exportTableOf(*grid), out, [&calls](qint64, qint64) { return ++calls > 0; });
    const double ms = msSince(timer);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%-5s export: %9.0f ms, %6.1f MB file, peak memory %6.1f MB (lines cached before: %d, "
                "after: %d, progress calls: %lld)\n",
                qPrintable(QFileInfo(out).suffix()), ms, QFileInfo(out).size() / 1048576.0,
                usage.ru_maxrss / 1024.0, cachedBefore, module->summaryGroups->cachedRowCount(), calls);
    return outcome == grid::ExportOutcome::Written ? 0 : 1;
}

// The yardstick: the sqlite3 program writing the browser's rows, grouped and
// ordered as the export has them, as CSV into a file beside it; best of 3.
double sqliteCsvMs(const QString& path, const QString& out)
{
    const QString statement =
        DataModule::summaryStatement().join(u'\n') + QStringLiteral("\nORDER BY a.invoice_id");
    double best = 1e18;
    for (int run = 0; run < 3; ++run) {
        QProcess process;
        process.setStandardOutputFile(out);
        QElapsedTimer t;
        t.start();
        process.start(QStringLiteral("/usr/bin/sqlite3"), {QStringLiteral("-csv"), path, statement});
        process.waitForFinished(-1);
        best = std::min(best, msSince(t));
    }
    std::printf("sqlite3 -csv: %9.0f ms, %6.1f MB file (best of 3)\n", best,
                QFileInfo(out).size() / 1048576.0);
    return best;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int exportAt = int(args.indexOf(QStringLiteral("--export-in")));
    if (exportAt > 0 && exportAt + 2 < args.size())
        return exportInThisProcess(args[exportAt + 1], args[exportAt + 2]);

    const int linesAt = int(args.indexOf(QStringLiteral("--lines")));
    const int lines =
        linesAt > 0 && linesAt + 1 < args.size() ? bench::parseLineCount(args[linesAt + 1]) : 1000000;
    if (lines < kLinesPerInvoice) {
        std::fprintf(stderr, "usage: bench_export [--lines 10k|100k|300k|1M] [--in FOLDER]\n");
        return 2;
    }
    // --in FOLDER makes the file there once and keeps it for later runs.
    const int inAt = int(args.indexOf(QStringLiteral("--in")));
    QTemporaryDir temporary;
    const QString folder = inAt > 0 && inAt + 1 < args.size() ? args[inAt + 1] : temporary.path();
    QDir().mkpath(folder);
    const QString path = databasePath(folder);
    bench::makeLargeFileOnce(path, lines, kLinesPerInvoice);
    std::fflush(stdout);

    QTemporaryDir outputs(folder + QStringLiteral("/export-XXXXXX"));
    sqliteCsvMs(path, outputs.filePath(QStringLiteral("sqlite3.csv")));
    std::fflush(stdout);
    for (const char* name : {"browser.csv", "browser.xlsx"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--export-in"), folder, outputs.filePath(QString::fromLatin1(name))});
        child.waitForFinished(-1);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            return 1;
    }
    return 0;
}
