// brimvale-db export FILE invoices OUT.csv / OUT.xlsx on the large file, as a
// script runs it (a process of its own, no window), beside the sqlite3 program
// writing the browser's rows with -csv: three runs of each, in turn, with the
// wall time and the peak memory of each process.
//
//   bench_db_tool_export [--lines 10k|100k|300k|1M] [--in FOLDER]
//
// The tool is the brimvale-db beside this program (the build's bin/).

#include "app/database_location.h"
#include "data/data_module.h"
#include "data/database_file.h"
#include "large_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kLinesPerInvoice = 10;

struct Measured
{
    double ms = 0;
    double peakMb = 0;
    bool ok = false;
};

// Runs a program to its end, its standard output into `out` when given, and
// measures it: the wall time and the peak resident memory (wait4's ru_maxrss).
Measured runProgram(const QString& program, const QStringList& arguments, const QString& out = QString())
{
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString& a : arguments)
        words.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray outPath = out.toLocal8Bit();
    if (!out.isEmpty())
        posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    Measured m;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            m.ms = timer.nsecsElapsed() / 1e6;
            m.peakMb = usage.ru_maxrss / 1024.0;
            m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return m;
}

double megabytes(const QString& path)
{
    return QFileInfo(path).size() / 1048576.0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int linesAt = int(args.indexOf(QStringLiteral("--lines")));
    const int lines =
        linesAt > 0 && linesAt + 1 < args.size() ? bench::parseLineCount(args[linesAt + 1]) : 1000000;
    if (lines < kLinesPerInvoice) {
        std::fprintf(stderr, "usage: bench_db_tool_export [--lines 10k|100k|300k|1M] [--in FOLDER]\n");
        return 2;
    }
    // --in FOLDER makes the file there once and keeps it for later runs.
    const int inAt = int(args.indexOf(QStringLiteral("--in")));
    QTemporaryDir temporary;
    const QString folder = inAt > 0 && inAt + 1 < args.size() ? args[inAt + 1] : temporary.path();
    QDir().mkpath(folder);
    const QString path = databasePath(folder);
    bench::makeLargeFileOnce(path, lines, kLinesPerInvoice);
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/brimvale-db");
    // The browser's rows, grouped and ordered as the export has them.
    const QString statement =
        DataModule::summaryStatement().join(u'\n') + QStringLiteral("\nORDER BY a.invoice_id");
    QTemporaryDir outputs(folder + QStringLiteral("/tool-export-XXXXXX"));
    const QString sqliteOut = outputs.filePath(QStringLiteral("sqlite3.csv"));
    const QString csvOut = outputs.filePath(QStringLiteral("invoices.csv"));
    const QString xlsxOut = outputs.filePath(QStringLiteral("invoices.xlsx"));
    std::printf("run | sqlite3 -csv | export .csv | export .xlsx\n");
    for (int run = 1; run <= 3; ++run) {
        const Measured sqlite =
            runProgram(QStringLiteral("/usr/bin/sqlite3"), {"-csv", path, statement}, sqliteOut);
        const Measured csv =
            runProgram(tool, {"export", path, "invoices", csvOut}, QStringLiteral("/dev/null"));
        const Measured xlsx =
            runProgram(tool, {"export", path, "invoices", xlsxOut}, QStringLiteral("/dev/null"));
        if (!sqlite.ok || !csv.ok || !xlsx.ok) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        std::printf("%d | %.1f s, %.0f MB | %.1f s (%.1fx), %.0f MB | %.1f s (%.1fx), %.0f MB\n", run,
                    sqlite.ms / 1000, sqlite.peakMb, csv.ms / 1000, csv.ms / sqlite.ms, csv.peakMb,
                    xlsx.ms / 1000, xlsx.ms / sqlite.ms, xlsx.peakMb);
        std::fflush(stdout);
    }
    std::printf("files: sqlite3 %.1f MB, csv %.1f MB, xlsx %.1f MB\n", megabytes(sqliteOut),
                megabytes(csvOut), megabytes(xlsxOut));
    return 0;
}
