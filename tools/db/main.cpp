// brimvale-db: creates and fills Brimvale database files.
//
//   brimvale-db init [--if-missing] [FILE]  create FILE from the schema (refuses an existing file)
//   brimvale-db demo [--invoices N] [--lines-per-invoice N] [FILE]
//                                          fill FILE (made when missing) with a demo data set:
//                                          N invoices (300) of 1 to 8 lines, or N lines each
//   brimvale-db check [FILE]               whether FILE is an intact Brimvale database whose data
//                                          agree (lines have their invoice, stored totals their lines)
//   brimvale-db backup [FILE] COPY         a consistent copy of FILE (COPY must not exist)
//   brimvale-db migrate [FILE]             bring FILE up to the newest schema (a copy is kept beside it)
//   brimvale-db print-invoice [FILE] INVOICE_ID OUT.pdf
//                                          the printed invoice as a PDF, without a window
//   brimvale-db export [FILE] invoices|customers|products OUT.xlsx|OUT.csv
//                                          a list as the program's grid exports it
//   brimvale-db sales-tax-report [FILE] YYYY-MM OUT.pdf|OUT.xlsx|OUT.csv
//                                          the month's sales tax report, printed or exported
//   brimvale-db pg-init SERVER             make the schema in an empty PostgreSQL database
//   brimvale-db link [FILE] SERVER         FILE names SERVER: the program works there
//   brimvale-db unlink [FILE]              FILE names no server any more
//   brimvale-db copy-to-pg [FILE] SERVER   copy FILE's data to a server fresh from pg-init
//
// SERVER is host=...;port=...;database=...;user=...;password=...;sslmode=...; check,
// backup and migrate take "--server SERVER" in place of FILE; a FILE is always a
// file, whatever its name holds. A FILE left out is the database the program
// beside the tool uses (data/database_place.h); --help after the tool or a command
// says so (command_line.cpp holds the texts and options).

#include "command_line.h"
#include "data/database_file.h"
#include "data/database_place.h"
#include "data/display_language.h"
#include "platform/db/errors.h"
#include "tool_commands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Whether the command line asks for help, which needs no GUI.
bool asksForHelp(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

// Printing needs fonts, hence a GUI application; without a display it runs on
// the offscreen platform. The other commands need no GUI at all.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char* argv[])
{
    // The commands that paint a document need Qt Gui (fonts, the PDF writer).
    if (argc > 1 &&
        (qstrcmp(argv[1], "print-invoice") == 0 || qstrcmp(argv[1], "email-invoice") == 0 ||
         qstrcmp(argv[1], "sales-tax-report") == 0) &&
        !asksForHelp(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char* argv[])
{
#ifdef __GLIBC__
    // A statement with a temporary table in SQLite (the totals of an invoice are
    // worked out through one) takes a block of memory and frees it at every run;
    // glibc gave the top of the heap back to the system each time, a system call
    // and an address-space flush per invoice: most of demo's time. Freed memory up
    // to 64 MB is kept for the next statement instead.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    // Messages in the user's language, as in the program; --help stays English (the man page).
    data::installTranslations(*app, data::effectiveLanguage(data::storedUiLanguage(), QLocale::system()));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const tools::CommandLine line = tools::parseCommandLine(
        app->arguments().mid(1), data::databasePathForProgram(QCoreApplication::applicationDirPath()));
    if (line.action == tools::CommandLine::Action::Show) {
        out << line.text;
        return 0;
    }
    if (line.action == tools::CommandLine::Action::Refuse) {
        err << line.text;
        return 2;
    }
    const QString& command = line.command;
    QStringList args = line.arguments;
    try {
        // The user's own database of an installed program may not have its
        // folder yet; the commands that make the file make it too.
        if (line.fileLeftOut && (command == QLatin1String("init") || command == QLatin1String("demo")) &&
            !data::isBuildFolder(QCoreApplication::applicationDirPath()))
            data::makeUserDatabaseFolder();
        if (command == QLatin1String("init")) {
            const bool ifMissing = args.removeAll(QStringLiteral("--if-missing")) > 0;
            if (args.size() != 1)
                throw db::DbError(QCoreApplication::translate("brimvale-db", "init takes one file"));
            if (ifMissing && QFileInfo::exists(args[0])) {
                out << "kept the existing " << args[0] << "\n";
                return 0;
            }
            data::createDatabaseFile(args[0]);
            out << "created " << args[0] << "\n";
            return 0;
        }
        if (command == QLatin1String("demo"))
            return tools::runDemo(args, out);
        if (command == QLatin1String("check"))
            return tools::runCheck(args, out);
        if (command == QLatin1String("backup"))
            return tools::runBackup(args, out);
        if (command == QLatin1String("migrate"))
            return tools::runMigrate(args, out);
        if (command == QLatin1String("print-invoice"))
            return tools::runPrintInvoice(args, out);
        if (command == QLatin1String("email-invoice"))
            return tools::runEmailInvoice(args, out);
        if (command == QLatin1String("export"))
            return tools::runExport(args, out);
        if (command == QLatin1String("sales-tax-report"))
            return tools::runSalesTaxReport(args, out);
        if (command == QLatin1String("pg-init"))
            return tools::runPgInit(args, out);
        if (command == QLatin1String("link"))
            return tools::runLink(args, out);
        if (command == QLatin1String("unlink"))
            return tools::runUnlink(args, out);
        if (command == QLatin1String("copy-to-pg"))
            return tools::runCopyToPg(args, out);
    } catch (const db::DbError& e) {
        err << "brimvale-db: " << e.text() << "\n";
        return 1;
    }
    err << "brimvale-db: unknown command '" << command << "'\n";
    return 2;
}
